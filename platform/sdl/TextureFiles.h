// Reading pictures into textures through SDL2_image: PNG (and the other raster formats it
// reads) at their size, SVG rasterised at a chosen size.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace Engine {

// nullptr with an error line when the file is missing or not a picture.
std::unique_ptr<Texture> LoadTexture(const std::string& p_path, FilterMode p_filter = FilterMode::Bilinear);
// An SVG drawn at p_width x p_height pixels (0 for either keeps the picture's own aspect).
std::unique_ptr<Texture> LoadSvgTexture(const std::string& p_path, int p_width, int p_height);

}  // namespace Engine
