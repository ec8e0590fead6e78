/*
 * Keeps a material's colours and textures in two separate maps, so one name can hold both; setting
 * a name again replaces its earlier value.
 */
#include "platform/render/Material.h"

namespace Engine {

Material::Material(std::string p_shader) : shader_(std::move(p_shader)) {}

bool Material::HasProperty(const std::string& p_name) const {
  // A texture set to nullptr still counts, as its entry stays in the map.
  return colors_.count(p_name) != 0 || textures_.count(p_name) != 0;
}

Color Material::GetColor(const std::string& p_name) const {
  const auto found = colors_.find(p_name);
  return found == colors_.end() ? Color::white() : found->second;
}

void Material::SetColor(const std::string& p_name, const Color& p_color) { colors_[p_name] = p_color; }

Texture* Material::GetTexture(const std::string& p_name) const {
  const auto found = textures_.find(p_name);
  return found == textures_.end() ? nullptr : found->second.Get();
}

void Material::SetTexture(const std::string& p_name, Texture* p_texture) { textures_[p_name] = p_texture; }

}  // namespace Engine
