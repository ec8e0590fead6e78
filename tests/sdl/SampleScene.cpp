/*
 * Builds the scene in one constructor, top to bottom, and leaves pointers to the parts in the
 * struct's members so that tests can change or measure them. Small helpers do the repeated work:
 * one places a rectangle below the top edge, the others add a coloured image or a text to a
 * rectangle. Nothing here runs a frame or draws; the caller does that once the scene stands.
 */
#include "tests/sdl/SampleScene.h"

#include <string>

#include "platform/ui/Layout.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask2D.h"

namespace Testing {

namespace {

using Engine::RectTransform;

// Anchored at the top centre, p_top units below the top edge.
RectTransform* TopCentred(const std::string& p_name, RectTransform* p_parent, float p_top, Engine::Vector2 p_size) {
  RectTransform* rect = Engine::CreateUiObject(p_name, p_parent);
  // Anchors and pivot all sit on the top edge, so p_top measures down to the rectangle's own top;
  // it is negated because y grows upwards. The title, at 60 and 290 high, ends at 350, ten units
  // above the Japanese line at 360.
  rect->anchorMin({0.5f, 1});
  rect->anchorMax({0.5f, 1});
  rect->pivot({0.5f, 1});
  rect->anchoredPosition({0, -p_top});
  rect->sizeDelta(p_size);
  return rect;
}

Engine::Image* AddImage(RectTransform* p_rect, const Engine::Color& p_color) {
  auto* image = p_rect->gameObject()->AddComponent<Engine::Image>();
  image->color(p_color);
  return image;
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
  // Created before its siblings, so that it lies beneath them.
  AddImage(Engine::CreateStretched("Background", root), kBackground);

  french = AddText(TopCentred("Title", root, 60, {984, 290}), "Où est lancé le jeu ? Choisissez votre console.", 72,
                   Engine::TextAnchor::UpperCenter);
  french->fontStyle(Engine::FontStyle::Bold);
  japanese = AddText(TopCentred("Japanese", root, 360, {984, 120}), "ゲームはどこで動いていますか？", 56,
                     Engine::TextAnchor::MiddleCenter);

  RectTransform* buttonRect = TopCentred("Button", root, 520, {600, 160});
  buttonImage = AddImage(buttonRect, kAccent);
  button = buttonRect->gameObject()->AddComponent<Engine::Button>();
  label =
      AddText(Engine::CreateStretched("Label", buttonRect, {24, 0}), "Continuer", 44, Engine::TextAnchor::MiddleCenter);
  // The label lies over the button; with this off, a pointer there hits the button's own image and
  // not the text.
  label->raycastTarget(false);

  RectTransform* meterRect = TopCentred("Meter", root, 720, {800, 60});
  meterBack = AddImage(meterRect, kSurface);
  meter = AddImage(Engine::CreateStretched("Fill", meterRect), kGood);
  meter->type(Engine::Image::Type::Filled);
  meter->fillMethod(Engine::Image::FillMethod::Horizontal);
  // The rectangle stays 800 units wide; the fill shows 0.6 of it, 480 units.
  meter->fillAmount(0.6f);

  RectTransform* sliderRect = TopCentred("Slider", root, 820, {800, 60});
  AddImage(sliderRect, kSurface);
  RectTransform* fillArea = Engine::CreateStretched("Fill Area", sliderRect);
  RectTransform* sliderFillRect = Engine::CreateStretched("Fill", fillArea);
  sliderFill = AddImage(sliderFillRect, kAccent);
  RectTransform* handleArea = Engine::CreateStretched("Handle Area", sliderRect);
  RectTransform* handle = Engine::CreateUiObject("Handle", handleArea);
  // Both anchors share one x, so the size's 60 is the whole width; in height they span the area,
  // so the 20 is added to its 60 and the handle stands 80 high.
  handle->anchorMin({0, 0});
  handle->anchorMax({0, 1});
  handle->sizeDelta({60, 20});
  sliderHandle = AddImage(handle, Engine::Color::white());
  slider = sliderRect->gameObject()->AddComponent<Engine::Slider>();
  slider->fillRect(sliderFillRect);
  slider->handleRect(handle);
  slider->value(0.3f);

  RectTransform* view = TopCentred("Scroll View", root, 920, {800, 580});
  viewport = AddImage(view, kBackground);
  view->gameObject()->AddComponent<Engine::RectMask2D>();
  RectTransform* content = Engine::CreateUiObject("Content", view);
  // Hung from the view's top edge at its full width, so that the height set by the fitter grows
  // downwards.
  content->anchorMin({0, 1});
  content->anchorMax({1, 1});
  content->pivot({0.5f, 1});
  content->sizeDelta({0, 0});
  auto* list = content->gameObject()->AddComponent<Engine::VerticalLayoutGroup>();
  list->padding({16, 16, 16, 16});
  list->spacing(16);
  list->childForceExpandHeight(false);
  content->gameObject()->AddComponent<Engine::ContentSizeFitter>()->verticalFit(
      Engine::ContentSizeFitter::FitMode::PreferredSize);
  // 20 rows of 100, 19 gaps of 16 and 32 of padding make 2336 units in a view of 580, so there is
  // plenty to scroll.
  for (int i = 0; i < 20; ++i) {
    RectTransform* row = Engine::CreateUiObject("Row", content);
    row->gameObject()->AddComponent<Engine::LayoutElement>()->preferredHeight(100);
    rows.push_back(AddImage(row, kSurface));
    rowTexts.push_back(AddText(Engine::CreateStretched("Label", row, {24, 0}), "Hôte " + std::to_string(i + 1), 44,
                               Engine::TextAnchor::MiddleLeft));
  }
  scroll = view->gameObject()->AddComponent<Engine::ScrollRect>();
  scroll->content(content);
  scroll->horizontal(false);

  RectTransform* panel = TopCentred("Dimmed", root, 1560, {600, 300});
  group = panel->gameObject()->AddComponent<Engine::CanvasGroup>();
  group->alpha(0.5f);
  // The image itself is opaque white; only the group above makes it half transparent.
  dimmed = AddImage(panel, Engine::Color::white());
}

}  // namespace Testing
