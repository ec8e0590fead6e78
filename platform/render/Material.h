// What a renderer draws with: a shader name and named colour and texture properties ("_Color"
// is the main colour, "_MainTex" the main texture, "_EmissionMap" the glow).
#pragma once

#include <map>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/Object.h"
#include "platform/render/Texture.h"

namespace Engine {

class Material : public DataAsset {
 public:
  explicit Material(std::string p_shader = "Unlit");

  const std::string& shader() const { return shader_; }
  bool HasProperty(const std::string& p_name) const;
  // An unset colour reads white, an unset texture nullptr.
  Color GetColor(const std::string& p_name) const;
  void SetColor(const std::string& p_name, const Color& p_color);
  Texture* GetTexture(const std::string& p_name) const;
  void SetTexture(const std::string& p_name, Texture* p_texture);

  Color color() const { return GetColor("_Color"); }
  void color(const Color& p_color) { SetColor("_Color", p_color); }
  Texture* mainTexture() const { return GetTexture("_MainTex"); }
  void mainTexture(Texture* p_texture) { SetTexture("_MainTex", p_texture); }

 private:
  std::string shader_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, Ref<Texture>, std::less<>> textures_;
};

}  // namespace Engine
