#include "tests/sdl/SampleScene.h"

#include <string>

namespace Testing {

namespace {

using Engine::RectTransform;

// Anchored at the top centre, p_top units below the top edge.
RectTransform* TopCentred(const std::string& p_name, RectTransform* p_parent, float p_top, Engine::Vector2 p_size) {
  RectTransform* rect = Engine::CreateUiObject(p_name, p_parent);
  rect->anchorMin({0.5f, 1});
  rect->anchorMax({0.5f, 1});
  rect->pivot({0.5f, 1});
  rect->anchoredPosition({0, -p_top});
  rect->sizeDelta(p_size);
  return rect;
}

Engine::Text* AddText(RectTransform* p_rect, std::string p_text, int p_size, Engine::TextAnchor p_alignment) {
  auto* text = p_rect->gameObject()->AddComponent<Engine::Text>();
  text->text(std::move(p_text));
  text->fontSize(p_size);
  text->alignment(p_alignment);
  return text;
}

}  // namespace

SampleScene::SampleScene() {
  canvas = Engine::CreateCanvas("Canvas");
  RectTransform* root = canvas->rectTransform();
  RectTransform* background = Engine::CreateUiObject("Background", root);
  background->anchorMin({0, 0});
  background->anchorMax({1, 1});
  background->sizeDelta({0, 0});
  background->gameObject()->AddComponent<Engine::Image>()->color(kBackground);

  french = AddText(TopCentred("Title", root, 100, {984, 290}), "Où est lancé le jeu ? Choisissez votre console.", 72,
                   Engine::TextAnchor::UpperCenter);
  french->fontStyle(Engine::FontStyle::Bold);
  japanese = AddText(TopCentred("Japanese", root, 400, {984, 160}), "ゲームはどこで動いていますか？", 56,
                     Engine::TextAnchor::MiddleCenter);

  RectTransform* buttonRect = TopCentred("Button", root, 700, {600, 160});
  buttonImage = buttonRect->gameObject()->AddComponent<Engine::Image>();
  buttonImage->color(kAccent);
  button = buttonRect->gameObject()->AddComponent<Engine::Button>();
  RectTransform* labelRect = Engine::CreateUiObject("Label", buttonRect);
  labelRect->anchorMin({0, 0});
  labelRect->anchorMax({1, 1});
  labelRect->sizeDelta({-48, 0});
  label = AddText(labelRect, "Continuer", 44, Engine::TextAnchor::MiddleCenter);
  label->raycastTarget(false);

  RectTransform* meterRect = TopCentred("Meter", root, 1000, {800, 60});
  meterBack = meterRect->gameObject()->AddComponent<Engine::Image>();
  meterBack->color(kSurface);
  RectTransform* fillRect = Engine::CreateUiObject("Fill", meterRect);
  fillRect->anchorMin({0, 0});
  fillRect->anchorMax({1, 1});
  fillRect->sizeDelta({0, 0});
  meter = fillRect->gameObject()->AddComponent<Engine::Image>();
  meter->color(kGood);
  meter->type(Engine::Image::Type::Filled);
  meter->fillMethod(Engine::Image::FillMethod::Horizontal);
  meter->fillAmount(0.6f);

  RectTransform* panel = TopCentred("Dimmed", root, 1300, {600, 300});
  group = panel->gameObject()->AddComponent<Engine::CanvasGroup>();
  group->alpha(0.5f);
  dimmed = panel->gameObject()->AddComponent<Engine::Image>();
  dimmed->color(Engine::Color::white());
}

}  // namespace Testing
