/*
 * Builds the interface pieces the scenes are put together from: screens, stacks, texts, pictures,
 * buttons and popups. A builder makes a rect under the parent it is given, adds the engine
 * components and returns the rect or the parts a caller needs to wire. Larger pieces are made of
 * smaller ones, so a change to Stack, PreferredSize, PlainText or Rounded reaches nearly every
 * screen. Sizes inside a stack are asked for through one LayoutElement per rect, while pieces
 * outside a stack are placed by anchors and offsets. No state is kept here between calls.
 */
#include "scenes/UiBuilders.h"

#include <algorithm>

#include "platform/localization/Localize.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiObjects.h"
#include "scenes/UiMotion.h"

namespace Scenes::Ui {

namespace {

using Engine::Color;
using Engine::Vector2;

template <class T>
T* Add(RectTransform* p_rect) {
  return p_rect->gameObject()->AddComponent<T>();
}

// Reuses the rect's element when it has one, so calls add up: Spacer sets a height through
// PreferredSize, and a later Flexible adds its weight to the same element.
Engine::LayoutElement* ElementOf(RectTransform* p_rect) {
  auto* element = p_rect->gameObject()->GetComponent<Engine::LayoutElement>();
  return element ? element : Add<Engine::LayoutElement>(p_rect);
}

// A group that sizes its children's widths to its own and their heights to what they ask.
template <class Group>
Group* Stack(RectTransform* p_rect, float p_spacing) {
  auto* group = Add<Group>(p_rect);
  group->spacing(p_spacing);
  group->childControlWidth(true);
  group->childControlHeight(true);
  // Only a column forces its children to its full width. In a row they keep the width they ask,
  // and spare width goes to those with a flexibleWidth.
  group->childForceExpandWidth(std::is_same_v<Group, Engine::VerticalLayoutGroup>);
  // Children keep the size they ask across the stack, so a row never claims spare height.
  group->childForceExpandHeight(false);
  group->childAlignment(Engine::TextAnchor::UpperCenter);
  return group;
}

// The shared body of the primary and secondary buttons. Both faces start as Rounded; the secondary
// one then swaps the sprite for the outline and keeps the sliced drawing that Rounded set. The
// label takes no presses, so they land on the face.
Engine::Button* LabelledButton(RectTransform* p_parent, const std::string& p_name, const std::string& p_term,
                               bool p_primary) {
  RectTransform* rect = Node(p_name, p_parent);
  Engine::Image* face = nullptr;
  if (p_primary) {
    face = Rounded(rect, Theme::kAccentForText);
  } else {
    face = Rounded(rect, Theme::kSecondaryOutline);
    face->sprite(Theme::OutlineSprite());
  }
  auto* element = ElementOf(rect);
  // The minimum and the preferred height are set apart here, unlike in PreferredSize, so a crowded
  // stack can squeeze a button down to the touch target but no further.
  element->minHeight(Theme::kTouchTarget);
  element->preferredHeight(Theme::kButtonHeight);
  // The label keeps clear of the rounded corners; it may wrap to two lines in long languages.
  Engine::Text* label = TermText(rect, "Label", p_term, Theme::kLabelText);
  Stretch(label->rectTransform(), {Theme::kPadding, 8});
  return Pressable(rect, face);
}

}  // namespace

// --- Screen --------------------------------------------------------------------------------

Engine::Canvas* FittedCanvas(const std::string& p_name, int p_sortingOrder) {
  Engine::Canvas* canvas = Engine::CreateCanvas(p_name, p_sortingOrder);
  if (auto* scaler = canvas->gameObject()->GetComponent<Engine::CanvasScaler>()) {
    scaler->referenceResolution(Theme::kReferenceResolution);
    scaler->screenMatchMode(Engine::CanvasScaler::ScreenMatchMode::Expand);
  }
  return canvas;
}

// Builds the canvas, the background, the top bar and a scrolling content column, in that order:
// later siblings draw over earlier ones, so the background must come first. Callers place their
// controls under content, or directly under root when they bring their own view, as the tutorial
// screen does.
ScreenParts Screen(const std::string& p_name, int p_sortingOrder) {
  ScreenParts parts;
  parts.canvas = FittedCanvas(p_name, p_sortingOrder);
  parts.root = parts.canvas->rectTransform();
  auto* background = Add<Engine::Image>(Engine::CreateStretched("Background", parts.root));
  background->sprite(Theme::BackgroundSprite());
  background->raycastTarget(false);
  parts.topBar = InColumn(AtTop("TopBar", parts.root, Theme::kTopBarTop, Theme::kTopBarHeight, Theme::kMargin));
  // The content keeps clear of the gesture bar at the bottom. It fills its view, the spare room
  // going to its flexible gaps, and scrolls when it asks for more than the view has.
  RectTransform* view = Engine::CreateUiObject("Viewport", parts.root);
  view->anchorMin({0, 0});
  view->anchorMax({1, 1});
  view->offsetMin({Theme::kMargin, Theme::kGestureBar});
  view->offsetMax({-Theme::kMargin, -Theme::kContentTop});
  // After the offsets are set, since InColumn works from them.
  InColumn(view);
  view->gameObject()->AddComponent<Engine::RectMask2D>();
  auto* catcher = Add<Engine::Image>(view);
  catcher->color(Color::clear());  // takes the drags between the controls
  RectTransform* content = Engine::CreateUiObject("Content", view);
  // Pinned to the top edge of the view and as wide as it. The height starts at zero and comes from
  // the fitter below, so the content grows downwards.
  content->anchorMin({0, 1});
  content->anchorMax({1, 1});
  content->pivot({0.5f, 1});
  content->offsetMin({0, 0});
  content->offsetMax({0, 0});
  parts.content = content;
  parts.column = Stack<Engine::VerticalLayoutGroup>(content, Theme::kTargetGap);
  auto* fitter = Add<Engine::ContentSizeFitter>(content);
  fitter->verticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
  fitter->atLeastParent(true);
  auto* scroll = Add<Engine::ScrollRect>(view);
  scroll->content(content);
  scroll->horizontal(false);
  scroll->movementType(Engine::ScrollRect::MovementType::Clamped);
  return parts;
}

// --- Placement -----------------------------------------------------------------------------

RectTransform* Node(const std::string& p_name, RectTransform* p_parent) {
  return Engine::CreateUiObject(p_name, p_parent);
}

// A band hung from the parent's top edge, where offsets run downwards as negative numbers. With
// p_top 40, p_height 100 and p_sideInset 24 the offsets are (24, -140) and (-24, -40): the band
// lies 40 to 140 units under the edge.
RectTransform* AtTop(const std::string& p_name, RectTransform* p_parent, float p_top, float p_height,
                     float p_sideInset) {
  RectTransform* rect = Node(p_name, p_parent);
  rect->anchorMin({0, 1});
  rect->anchorMax({1, 1});
  rect->pivot({0.5f, 1});
  rect->offsetMin({p_sideInset, -p_top - p_height});
  rect->offsetMax({-p_sideInset, -p_top});
  return rect;
}

RectTransform* AtBottom(const std::string& p_name, RectTransform* p_parent, float p_bottom, float p_height,
                        float p_sideInset) {
  RectTransform* rect = Node(p_name, p_parent);
  rect->anchorMin({0, 0});
  rect->anchorMax({1, 0});
  rect->pivot({0.5f, 0});
  rect->offsetMin({p_sideInset, p_bottom});
  rect->offsetMax({-p_sideInset, p_bottom + p_height});
  return rect;
}

// Leaves the anchors as CreateUiObject made them. A layout group sizes its children itself, so
// callers that may sit in one also set PreferredSize.
RectTransform* Centred(const std::string& p_name, RectTransform* p_parent, Vector2 p_size, Vector2 p_offset) {
  RectTransform* rect = Node(p_name, p_parent);
  rect->sizeDelta(p_size);
  rect->anchoredPosition(p_offset);
  return rect;
}

RectTransform* Column(const std::string& p_name, RectTransform* p_parent, float p_spacing) {
  RectTransform* rect = Node(p_name, p_parent);
  Stack<Engine::VerticalLayoutGroup>(rect, p_spacing);
  return rect;
}

RectTransform* Row(const std::string& p_name, RectTransform* p_parent, float p_spacing) {
  RectTransform* rect = Node(p_name, p_parent);
  auto* group = Stack<Engine::HorizontalLayoutGroup>(rect, p_spacing);
  group->childAlignment(Engine::TextAnchor::MiddleCenter);
  return rect;
}

// The cell size is fixed, so what a child asks for is not used. The columns are fixed and the rows
// follow: ten children in three columns make four rows, the last with one child.
RectTransform* Grid(const std::string& p_name, RectTransform* p_parent, Vector2 p_cell, int p_columns,
                    float p_spacing) {
  RectTransform* rect = Node(p_name, p_parent);
  auto* grid = Add<Engine::GridLayoutGroup>(rect);
  grid->cellSize(p_cell);
  grid->spacing({p_spacing, p_spacing});
  grid->constraint(Engine::GridLayoutGroup::Constraint::FixedColumnCount);
  grid->constraintCount(p_columns);
  grid->childAlignment(Engine::TextAnchor::UpperCenter);
  return rect;
}

// Turns a rect that stretches across its parent into one of fixed width around the parent's
// middle, keeping its side insets and its vertical placement. With a column width of 1000 and
// insets of 40, the offsets 40 and -40 become -460 and 460, a width of 920. Call it once, after
// the offsets are set: a second call would add the half width again and give 1920. The offsets are
// read before the anchors move, so the result does not depend on what that move does to them.
RectTransform* InColumn(RectTransform* p_rect) {
  const float half = Theme::kColumnWidth / 2;
  const Vector2 low = p_rect->offsetMin();
  const Vector2 high = p_rect->offsetMax();
  p_rect->anchorMin({0.5f, p_rect->anchorMin().y});
  p_rect->anchorMax({0.5f, p_rect->anchorMax().y});
  p_rect->offsetMin({low.x - half, low.y});
  p_rect->offsetMax({high.x + half, high.y});
  return p_rect;
}

RectTransform* Stretch(RectTransform* p_rect, Vector2 p_inset) {
  p_rect->anchorMin({0, 0});
  p_rect->anchorMax({1, 1});
  p_rect->pivot({0.5f, 0.5f});
  p_rect->offsetMin({p_inset.x, p_inset.y});
  p_rect->offsetMax({-p_inset.x, -p_inset.y});
  return p_rect;
}

RectTransform* Spacer(RectTransform* p_parent, float p_height, const std::string& p_name) {
  RectTransform* rect = Node(p_name, p_parent);
  PreferredSize(rect, p_height);
  return rect;
}

// Takes the height first, then the width. The minimum is set equal to the preferred size, so a
// crowded stack cannot squeeze the rect. A negative p_width leaves the width to the group, while
// zero is a real width. A later call replaces the earlier sizes.
void PreferredSize(RectTransform* p_rect, float p_height, float p_width) {
  auto* element = ElementOf(p_rect);
  element->preferredHeight(p_height);
  element->minHeight(p_height);
  if (p_width >= 0) {
    element->preferredWidth(p_width);
    element->minWidth(p_width);
  }
}

// Sets only the share of spare height, by weight against the siblings: weights 1 and 2 get a third
// and two thirds. The minimum and preferred heights stay as they were.
void Flexible(RectTransform* p_rect, float p_flexibleHeight) { ElementOf(p_rect)->flexibleHeight(p_flexibleHeight); }

// --- Texts ---------------------------------------------------------------------------------

Engine::Text* PlainText(RectTransform* p_parent, const std::string& p_name, std::string p_text,
                        const TextStyle& p_style) {
  RectTransform* rect = Node(p_name, p_parent);
  auto* text = Add<Engine::Text>(rect);
  text->text(std::move(p_text));
  text->fontSize(p_style.size);
  text->fontStyle(p_style.bold ? Engine::FontStyle::Bold : Engine::FontStyle::Normal);
  text->color(p_style.color);
  text->alignment(p_style.alignment);
  text->lineSpacing(p_style.lineSpacing);
  // Long text wraps, and lines that do not fit the rect's height are cut, so a rect must be high
  // enough for its longest translation. Taking no presses lets the button under a label get them.
  text->horizontalOverflow(Engine::HorizontalWrapMode::Wrap);
  text->verticalOverflow(Engine::VerticalWrapMode::Truncate);
  text->raycastTarget(false);
  return text;
}

// The text starts empty and the words come through the Localize component, which keeps the term.
// TermOf finds that component again when a screen needs to change the term.
Engine::Text* TermText(RectTransform* p_parent, const std::string& p_name, const std::string& p_term,
                       const TextStyle& p_style) {
  Engine::Text* text = PlainText(p_parent, p_name, "", p_style);
  text->gameObject()->AddComponent<Localization::Localize>()->SetTerm(p_term);
  return text;
}

Engine::Text* Title(RectTransform* p_parent, const std::string& p_term, const std::string& p_name) {
  return TermText(p_parent, p_name, p_term, Theme::kTitleText);
}

Engine::Text* Body(RectTransform* p_parent, const std::string& p_term, const std::string& p_name) {
  return TermText(p_parent, p_name, p_term, Theme::kBodyText);
}

Engine::Text* Caption(RectTransform* p_parent, const std::string& p_term, const std::string& p_name) {
  return TermText(p_parent, p_name, p_term, Theme::kCaptionText);
}

// Null for a null text, and for one made by PlainText alone, which has no Localize.
Localization::Localize* TermOf(Engine::Text* p_text) {
  return p_text ? p_text->gameObject()->GetComponent<Localization::Localize>() : nullptr;
}

// --- Pictures ------------------------------------------------------------------------------

Engine::Image* Icon(RectTransform* p_parent, const std::string& p_name, const std::string& p_icon, float p_size,
                    const Color& p_color) {
  // The size is given twice on purpose: the rect's own size counts where no group lays it out, as
  // in IconButton, and the preferred size counts inside a stack, as in ListRow.
  RectTransform* rect = Centred(p_name, p_parent, {p_size, p_size});
  PreferredSize(rect, p_size, p_size);
  auto* image = Add<Engine::Image>(rect);
  image->sprite(Theme::IconSprite(p_icon));
  image->color(p_color);
  image->preserveAspect(true);
  image->raycastTarget(false);
  return image;
}

Engine::Image* ConsolePicture(RectTransform* p_parent, const std::string& p_name, Console p_console, float p_height) {
  RectTransform* rect = Centred(p_name, p_parent, {p_height * 2, p_height});
  PreferredSize(rect, p_height);
  auto* image = Add<Engine::Image>(rect);
  image->sprite(Theme::ConsoleSprite(p_console));
  image->preserveAspect(true);
  image->raycastTarget(false);
  return image;
}

// A console's picture over its name. The heights of the badge, the picture and the single line of
// the name are fixed, so badges side by side line up whichever consoles they show. The second
// PreferredSize on the picture replaces the height ConsolePicture set and adds a width of twice
// the height.
ConsoleBadgeParts ConsoleBadge(RectTransform* p_parent, const std::string& p_name, Console p_console) {
  ConsoleBadgeParts parts;
  parts.rect = Column(p_name, p_parent, Theme::kConsoleNameGap);
  PreferredSize(parts.rect, Theme::kConsoleBadgeHeight);
  parts.rect->gameObject()->GetComponent<Engine::VerticalLayoutGroup>()->childAlignment(
      Engine::TextAnchor::MiddleCenter);
  parts.picture = ConsolePicture(parts.rect, "Picture", p_console);
  PreferredSize(parts.picture->rectTransform(), Theme::kConsolePictureHeight, 2 * Theme::kConsolePictureHeight);
  parts.name = PlainText(parts.rect, "ConsoleName", Theme::ConsoleDisplayName(p_console), Theme::kLabelText);
  PreferredSize(parts.name->rectTransform(), Theme::kLabelText.LinesHeight(1));
  return parts;
}

// Adds the rect's Image, so the rect must not have one yet. Sliced drawing keeps the corners'
// shape at any size. The image is left able to take presses, which buttons need; pieces that must
// let them through turn that off, as PinBox does.
Engine::Image* Rounded(RectTransform* p_rect, const Color& p_color) {
  auto* image = Add<Engine::Image>(p_rect);
  image->sprite(Theme::RoundedSprite());
  image->type(Engine::Image::Type::Sliced);
  image->color(p_color);
  return image;
}

// --- Controls ------------------------------------------------------------------------------

Engine::ColorBlock ButtonColors() {
  // These tint the face by multiplying its colour, so white leaves it as it is. The pressed tint
  // darkens it: a channel of 200 becomes 156 at 0.78. The disabled tint only fades it.
  Engine::ColorBlock colors;
  colors.normalColor = Color::white();
  colors.highlightedColor = Color::white();
  colors.selectedColor = Color::white();
  colors.pressedColor = Color{0.78f, 0.78f, 0.82f, 1};
  colors.disabledColor = Color::white().WithAlpha(Theme::kDisabledAlpha);
  colors.fadeDuration = 0.1f;
  return colors;
}

Engine::Button* Pressable(RectTransform* p_rect, Engine::Graphic* p_face) {
  auto* button = Add<Engine::Button>(p_rect);
  button->targetGraphic(p_face);
  button->colors(ButtonColors());
  return button;
}

Engine::Button* PrimaryButton(RectTransform* p_parent, const std::string& p_name, const std::string& p_term) {
  return LabelledButton(p_parent, p_name, p_term, true);
}

Engine::Button* SecondaryButton(RectTransform* p_parent, const std::string& p_name, const std::string& p_term) {
  return LabelledButton(p_parent, p_name, p_term, false);
}

// The disc is the face that takes the presses, over the whole touch target; the smaller icon lets
// them through.
Engine::Button* IconButton(RectTransform* p_parent, const std::string& p_name, const std::string& p_icon) {
  RectTransform* rect = Centred(p_name, p_parent, {Theme::kTouchTarget, Theme::kTouchTarget});
  PreferredSize(rect, Theme::kTouchTarget, Theme::kTouchTarget);
  auto* face = Add<Engine::Image>(rect);
  face->sprite(Theme::DiscSprite());
  face->color(Theme::kSurface);
  face->preserveAspect(true);
  Icon(rect, "Icon", p_icon, Theme::kIconSize * 0.75f);
  return Pressable(rect, face);
}

// A non-empty p_icon wins and p_digit is then not shown. The digit is plain text, as it needs no
// translation.
Engine::Button* KeypadKey(RectTransform* p_parent, const std::string& p_name, const std::string& p_digit,
                          const std::string& p_icon) {
  RectTransform* rect = Node(p_name, p_parent);
  Engine::Image* face = Rounded(rect, Theme::kSurface);
  if (!p_icon.empty()) {
    Icon(rect, "Icon", p_icon);
  } else {
    Engine::Text* label = PlainText(rect, "Label", p_digit, Theme::kKeypadDigitText);
    Stretch(label->rectTransform());
  }
  return Pressable(rect, face);
}

// The outline needs a child of its own, because the box already has its Image. It starts in the
// box's own colour and is returned with the digit so that a screen can recolour the one and fill
// in the other. The digit is made last and draws over both.
PinBoxParts PinBox(RectTransform* p_parent, const std::string& p_name) {
  RectTransform* box = Node(p_name, p_parent);
  PreferredSize(box, Theme::kPinBoxHeight, Theme::kPinBoxWidth);
  Rounded(box, Theme::kSurface)->raycastTarget(false);
  PinBoxParts parts;
  parts.outline = Rounded(Engine::CreateStretched("Frame", box), Theme::kSurface);
  parts.outline->sprite(Theme::OutlineSprite());
  parts.outline->raycastTarget(false);
  parts.digit = PlainText(box, "Digit", "", Theme::kPinDigitText);
  Stretch(parts.digit->rectTransform());
  return parts;
}

RectTransform* Card(RectTransform* p_parent, const std::string& p_name, const Color& p_color) {
  RectTransform* rect = Node(p_name, p_parent);
  Rounded(rect, p_color);
  auto* column = Stack<Engine::VerticalLayoutGroup>(rect, Theme::kTargetGap);
  column->padding({Theme::kPadding, Theme::kPadding, Theme::kPadding, Theme::kPadding});
  return rect;
}

// The whole card is the button. Its face is the Image that Card added through Rounded, and since
// the badge's picture and name take no presses, a press on them reaches the card.
Engine::Button* ConsoleCard(RectTransform* p_parent, const std::string& p_name, Console p_console) {
  RectTransform* rect = Card(p_parent, p_name);
  auto* column = rect->gameObject()->GetComponent<Engine::VerticalLayoutGroup>();
  column->childAlignment(Engine::TextAnchor::MiddleCenter);
  ConsoleBadge(rect, "Console", p_console);
  return Pressable(rect, rect->gameObject()->GetComponent<Engine::Image>());
}

// With p_plain set, p_text is shown as it stands; otherwise it is a term to translate. The row is
// set up by hand rather than by Stack, as it is left-aligned with side padding. The label's
// flexible width takes what the icon leaves.
Engine::Button* ListRow(RectTransform* p_parent, const std::string& p_name, const std::string& p_text,
                        const std::string& p_icon, bool p_plain) {
  RectTransform* rect = Node(p_name, p_parent);
  Engine::Image* face = Rounded(rect);
  PreferredSize(rect, Theme::kRowHeight);
  auto* row = Add<Engine::HorizontalLayoutGroup>(rect);
  row->padding({Theme::kPadding, Theme::kPadding, 0, 0});
  row->spacing(Theme::kPadding);
  row->childControlWidth(true);
  row->childControlHeight(true);
  row->childForceExpandWidth(false);
  row->childForceExpandHeight(false);
  row->childAlignment(Engine::TextAnchor::MiddleLeft);
  if (!p_icon.empty()) Icon(rect, "Icon", p_icon, Theme::kIconSize * 0.75f);
  const TextStyle style = Theme::kBodyText.Aligned(Engine::TextAnchor::MiddleLeft);
  Engine::Text* text = p_plain ? PlainText(rect, "Label", p_text, style) : TermText(rect, "Label", p_text, style);
  ElementOf(text->rectTransform())->flexibleWidth(1);
  return Pressable(rect, face);
}

// --- Bars and overlays ---------------------------------------------------------------------

TopBarParts TopBar(const ScreenParts& p_screen, bool p_back, bool p_help, const std::string& p_backIcon) {
  // Makes only the buttons asked for; the other member of the parts stays as it was initialised.
  // The bar has no layout group, so each button is pinned by anchors. Equal anchors make sizeDelta
  // the full size, and a pivot on the same edge puts the button flush with it.
  TopBarParts parts;
  const Vector2 size{Theme::kTouchTarget, Theme::kTouchTarget};
  if (p_back) {
    parts.back = IconButton(p_screen.topBar, "ExitButton", p_backIcon);
    auto* rect = parts.back->gameObject()->GetComponent<RectTransform>();
    rect->anchorMin({0, 0.5f});
    rect->anchorMax({0, 0.5f});
    rect->pivot({0, 0.5f});
    rect->anchoredPosition({0, 0});
    rect->sizeDelta(size);
  }
  if (p_help) {
    parts.help = IconButton(p_screen.topBar, "HelpButton", Theme::kIconHelp);
    auto* rect = parts.help->gameObject()->GetComponent<RectTransform>();
    rect->anchorMin({1, 0.5f});
    rect->anchorMax({1, 0.5f});
    rect->pivot({1, 0.5f});
    rect->anchoredPosition({0, 0});
    rect->sizeDelta(size);
  }
  return parts;
}

// The width covers the dots and the gaps between them: with dots of 10 and gaps of 6 it is 3 * 10
// + 2 * 6 = 42.
PulsingDots* Spinner(RectTransform* p_parent, const std::string& p_name) {
  constexpr int kDots = 3;
  const float width = kDots * Theme::kDotSize + (kDots - 1) * Theme::kDotGap;
  RectTransform* rect = Centred(p_name, p_parent, {width, Theme::kDotSize});
  PreferredSize(rect, Theme::kDotSize, width);
  auto* dots = Add<PulsingDots>(rect);
  dots->period(Theme::kPulseSeconds);
  for (int i = 0; i < kDots; ++i) {
    RectTransform* dot = Engine::CreateUiObject("Dot", rect);
    dot->anchorMin({0.5f, 0.5f});
    dot->anchorMax({0.5f, 0.5f});
    dot->sizeDelta({Theme::kDotSize, Theme::kDotSize});
    // Steps of -1, 0 and 1 around the middle. The 1 is the middle index of three dots, so it must
    // change along with kDots.
    dot->anchoredPosition({(static_cast<float>(i) - 1) * (Theme::kDotSize + Theme::kDotGap), 0});
    auto* image = Add<Engine::Image>(dot);
    image->sprite(Theme::DiscSprite());
    image->color(Theme::kAccent2);
    image->raycastTarget(false);
    dots->AddDot(image);
  }
  return dots;
}

InfoLineParts InfoLine(RectTransform* p_parent, const std::string& p_name, const std::string& p_term) {
  InfoLineParts parts;
  parts.rect = Row(p_name, p_parent);
  parts.spinner = Spinner(parts.rect);
  parts.text = Caption(parts.rect, p_term, "Text");
  return parts;
}

// A count below one still gives one dot. Dots are spread around the middle by their index less
// half the last index: four dots sit at -1.5, -0.5, 0.5 and 1.5 steps. The cast to float comes
// before the division, or an even count would lose its half step.
PageDots* PageIndicator(RectTransform* p_parent, const std::string& p_name, int p_count) {
  const int count = std::max(p_count, 1);
  const float step = Theme::kDotSize + Theme::kDotGap;
  RectTransform* rect = Centred(p_name, p_parent, {step * static_cast<float>(count), Theme::kDotSize});
  PreferredSize(rect, Theme::kDotSize);
  auto* dots = Add<PageDots>(rect);
  for (int i = 0; i < count; ++i) {
    RectTransform* dot = Engine::CreateUiObject("Dot", rect);
    dot->anchoredPosition({(static_cast<float>(i) - static_cast<float>(count - 1) / 2) * step, 0});
    auto* image = Add<Engine::Image>(dot);
    image->sprite(Theme::DiscSprite());
    image->raycastTarget(false);
    dots->AddDot(image);
  }
  dots->current(0);
  return dots;
}

// Stacks three layers under one root: the dim layer, a frame with the shadow, and the card. The
// root's CanvasGroup covers them all, so the popup can be faded as one. It is returned active,
// with its button not yet wired; both are left to the caller.
PopupParts Popup(RectTransform* p_parent, const std::string& p_name, const std::string& p_icon,
                 const std::string& p_titleTerm, const std::string& p_bodyTerm, const std::string& p_buttonTerm) {
  PopupParts parts;
  RectTransform* root = Engine::CreateStretched(p_name, p_parent);
  parts.root = root->gameObject();
  parts.group = Add<Engine::CanvasGroup>(root);
  // The dim layer takes the presses meant for the screen under it.
  Add<Engine::Image>(root)->color(Theme::kDim);

  // The frame sizes itself to the card; the shadow is left out of the layout and spreads past it.
  RectTransform* frame = Centred("Frame", root, {Theme::kContentWidth, 0});
  auto* frameColumn = Stack<Engine::VerticalLayoutGroup>(frame, 0);
  frameColumn->childAlignment(Engine::TextAnchor::MiddleCenter);
  Add<Engine::ContentSizeFitter>(frame)->verticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
  // A negative inset pushes the edges outwards: a spread of 20 makes the shadow reach 20 units
  // past the frame on each side.
  RectTransform* shadow = Engine::CreateStretched("Shadow", frame, {-Theme::kShadowSpread, -Theme::kShadowSpread});
  shadow->anchoredPosition({0, -12});  // light from above: the shadow falls a little lower
  // Without this the frame's stack would place the shadow as a second item and count it in the
  // height.
  ElementOf(shadow)->ignoreLayout(true);
  auto* shadowImage = Add<Engine::Image>(shadow);
  shadowImage->sprite(Theme::ShadowSprite());
  shadowImage->type(Engine::Image::Type::Sliced);
  shadowImage->color(Theme::kShadow);
  shadowImage->raycastTarget(false);

  // Made after the shadow so that it draws over it.
  parts.card = Card(frame, "Card");
  auto* cardColumn = parts.card->gameObject()->GetComponent<Engine::VerticalLayoutGroup>();
  cardColumn->padding({Theme::kPadding + 8, Theme::kPadding + 8, Theme::kSectionGap, Theme::kPadding + 8});
  parts.icon = Icon(parts.card, "Icon", p_icon, Theme::kIconSize * 1.25f, Theme::kWarn);
  parts.title = TermText(parts.card, "Title", p_titleTerm, Theme::kHeadingText);
  parts.body = TermText(parts.card, "Body", p_bodyTerm, Theme::kSupportText);
  Spacer(parts.card, 8);
  parts.ok = PrimaryButton(parts.card, "OkButton", p_buttonTerm);
  return parts;
}

}  // namespace Scenes::Ui
