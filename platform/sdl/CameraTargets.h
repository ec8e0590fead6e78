// Cameras before a frame: every active camera's pre-render hook, and for those with a target
// texture, their view drawn into its pixels with a software renderer (raw images and materials
// showing that texture then show the view). A view that did not change since it was last drawn
// into a texture nobody else wrote to is not drawn again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/sdl/SdlFonts.h"

namespace Engine {

class CameraTargets {
 public:
  explicit CameraTargets(SdlFonts& p_fonts);
  ~CameraTargets();
  CameraTargets(const CameraTargets&) = delete;
  CameraTargets& operator=(const CameraTargets&) = delete;

  void RenderAll();
  // Views drawn into textures, and views found unchanged.
  long long drawn() const { return drawn_; }
  long long skipped() const { return skipped_; }

 private:
  struct Target;
  SdlFonts& fonts_;
  std::map<int, std::unique_ptr<Target>> targets_;  // by camera instance id
  long long drawn_ = 0;
  long long skipped_ = 0;
};

}  // namespace Engine
