// A virtual X display (Xvfb) for tests of the real window, the X programs that drive it
// (xdotool) and look at it (xwd), and a reader of xwd's pictures.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/commands/Process.h"

namespace Testing {

class XServer {
 public:
  // Starts Xvfb on a display it picks itself; ok() says whether it came up, why() why not.
  XServer(std::filesystem::path p_folder, int p_width, int p_height);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return !display_.empty(); }
  const std::string& why() const { return why_; }
  // ":N", and "DISPLAY=:N" for a child's environment.
  const std::string& display() const { return display_; }
  std::string environment() const { return "DISPLAY=" + display_; }

  // Runs an X program against this display (killed after p_limit): its status and output.
  Finished Tool(const std::string& p_program, std::vector<std::string> p_args,
                std::chrono::milliseconds p_limit = std::chrono::seconds(5)) const;

 private:
  std::filesystem::path folder_;
  std::unique_ptr<Process> server_;
  std::string display_;
  std::string why_;
  mutable int runs_ = 0;
};

// A picture of xwd's format (ZPixmap, 24 or 32 bits a pixel, true or direct colour).
struct XwdPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row from the top
  std::uint32_t At(int p_x, int p_y) const {
    return rgb[static_cast<std::size_t>(p_y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(p_x)];
  }
};
// The picture, or nothing (with p_error) when the file is not one xwd writes for a true-colour
// display.
std::optional<XwdPicture> ReadXwd(const std::filesystem::path& p_file, std::string& p_error);

}  // namespace Testing
