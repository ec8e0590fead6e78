// The demo's runs through the app's screens: one app in this process (in a window when there is
// a display), or several app processes against one console; and the demo's store wiped for
// --fresh.
#pragma once

namespace Cli {

struct DemoOptions;

int RunDemoThroughScreens(const DemoOptions& p_options);
int RunManyPhonesDemo(const DemoOptions& p_options);
// Deletes the demo's own folder (its app store, its console's registration, its last pictures).
void ForgetDemoStore();

}  // namespace Cli
