// What this build is: its version and the source-control revision it was built from. One
// generated source file (cmake/BuildInfo.cmake) holds both, refreshed at every build.
#pragma once

#include <string_view>

namespace Engine::BuildInfo {

std::string_view Version();   // the project's version, "0.1.0"
std::string_view Revision();  // the short commit hash, or "unknown" outside a git checkout

}  // namespace Engine::BuildInfo
