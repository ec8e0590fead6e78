#include "cli/Demo.h"

#include <filesystem>
#include <iomanip>
#include <iostream>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "scenes/AppScenes.h"

namespace Cli {

int RunDemo(const DemoOptions& p_options) {
  std::filesystem::path dataDir = p_options.dataDir.empty() ? Engine::Paths::UserDataDir()
                                                            : std::filesystem::path(p_options.dataDir);
  Engine::RuntimeOptions options;
  options.prefs = Engine::MakeSqlitePrefsStore(dataDir / "preferences.sqlite3");
  if (p_options.fast) options.clock = std::make_unique<Engine::ManualClock>();
  Engine::Runtime runtime(std::move(options));

  Engine::Subscription<Engine::Scene, Engine::Scene> printer(
      Engine::SceneManager::activeSceneChanged(), [](Engine::Scene, Engine::Scene p_next) {
        std::cout << "[" << std::fixed << std::setprecision(2) << Engine::Time::RealtimeSinceStartup()
                  << " s] scene: " << p_next.name() << std::endl;
      });

  Scenes::RegisterAppScenes();
  runtime.Start();
  const double end = runtime.clock().Now() + p_options.seconds;
  runtime.Run([&] { return runtime.clock().Now() < end; });
  std::cout << "demo: " << Engine::Time::FrameCount() << " frames in " << p_options.seconds
            << " s; last scene: " << Engine::SceneManager::GetActiveScene().name() << std::endl;
  return 0;
}

}  // namespace Cli
