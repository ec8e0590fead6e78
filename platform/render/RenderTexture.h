// A texture that cameras and blits draw into. It exists on the graphics side only between
// Create and Release; one render texture at a time is the active target.
#pragma once

#include "platform/render/Texture.h"

namespace Engine {

class RenderTexture : public Texture {
 public:
  RenderTexture(int p_width, int p_height);
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;
  ~RenderTexture() override;

  bool Create();
  void Release();
  bool IsCreated() const { return created_; }
  // Only while released: a created texture keeps its size (an error line, false).
  bool SetSize(int p_width, int p_height);

  static RenderTexture* active();
  static void active(RenderTexture* p_target);

 private:
  bool created_ = false;
};

// Copies a texture over another, stretched to its size (nearest pixel).
class Graphics {
 public:
  static void Blit(const Texture& p_source, Texture& p_target);
};

}  // namespace Engine
