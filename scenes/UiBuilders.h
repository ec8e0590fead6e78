// Declarative helpers that scene builders use to lay out a screen in the house style (see
// Theme.h): a screen root, a top bar, texts from terms, buttons, cards, list rows, icons, a
// waiting animation and a popup. Each helper creates objects under a parent and returns the
// piece a scene wires; every size and colour comes from the theme.
//
// Layout: a screen's content is a column (a vertical layout group) between the top bar and the
// gesture bar, in a phone-wide column centred on the window; it scrolls when it needs more room.
// Helpers give their objects a preferred height, so inside a column they stack, and a scene may
// also place them itself with AtTop/AtBottom/Centred (InColumn keeps a piece on the root to the
// phone-wide column). A scene reads like this:
//
//   Ui::ScreenParts screen = Ui::Screen("GameSelectionCanvas");
//   Ui::TopBarParts bar = Ui::TopBar(screen);                 // "ExitButton", "HelpButton"
//   Ui::ConsoleBadge(screen.content, "Console", Console::PS4);
//   Ui::Title(screen.content, "SELECT_GAME_TITLE");
//   Engine::Button* newer = Ui::PrimaryButton(screen.content, "NewerButton", "GAME_2021_AND_LATER");
//   Ui::Flexible(Ui::Spacer(screen.content, 0), 1);           // pushes what follows down
//   Ui::InfoLine(screen.content, "Information", "CONNECTING");
//   newer->onClick().AddListener([controller] { controller->QX2021Newer(); });
#pragma once

#include <string>

#include "app/GlobalTypes.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/Theme.h"

namespace Localization {
class Localize;
}

namespace Scenes::Ui {

using Engine::RectTransform;

// The parts of a screen: its canvas, the whole screen, and the column of content under the bar.
struct ScreenParts {
  Engine::Canvas* canvas = nullptr;
  RectTransform* root = nullptr;     // the screen, with the background gradient
  RectTransform* topBar = nullptr;   // under the notch area, between the side margins
  RectTransform* content = nullptr;  // a column from under the bar to above the gesture bar; it
                                     // scrolls when its children ask for more height
  Engine::VerticalLayoutGroup* column = nullptr;
};

// A screen root: a canvas scaled so that 1080 x 1920 always fits, the gradient background over
// the whole window, an empty top bar and the content column, both in the phone-wide column
// centred across the window. p_sortingOrder lifts overlays above the screen.
ScreenParts Screen(const std::string& p_name, int p_sortingOrder = 0);
// A root canvas scaled the screens' way (the reference always fits).
Engine::Canvas* FittedCanvas(const std::string& p_name, int p_sortingOrder = 0);

// --- Placement -----------------------------------------------------------------------------
RectTransform* Node(const std::string& p_name, RectTransform* p_parent);
// Spanning the parent's width less p_sideInset each side, p_top below its top edge.
RectTransform* AtTop(const std::string& p_name, RectTransform* p_parent, float p_top, float p_height,
                     float p_sideInset = 0);
// Spanning the parent's width less p_sideInset each side, p_bottom above its bottom edge.
RectTransform* AtBottom(const std::string& p_name, RectTransform* p_parent, float p_bottom, float p_height,
                        float p_sideInset = 0);
// A fixed size at the parent's centre, moved by p_offset (y up).
RectTransform* Centred(const std::string& p_name, RectTransform* p_parent, Engine::Vector2 p_size,
                       Engine::Vector2 p_offset = {});
// A vertical (or horizontal) group laying out its children with p_spacing between them.
RectTransform* Column(const std::string& p_name, RectTransform* p_parent, float p_spacing = Theme::kTargetGap);
RectTransform* Row(const std::string& p_name, RectTransform* p_parent, float p_spacing = Theme::kTargetGap);
// A grid of p_columns columns of p_cell cells, centred.
RectTransform* Grid(const std::string& p_name, RectTransform* p_parent, Engine::Vector2 p_cell, int p_columns,
                    float p_spacing = Theme::kTargetGap);
// Keeps a rectangle that spans its parent's width (less its side offsets) to the phone-wide
// column at the parent's centre instead: on a screen's root, so that a wide window shows one
// centred column.
RectTransform* InColumn(RectTransform* p_rect);
// Makes p_rect fill its parent less p_inset each side (x: left and right, y: top and bottom).
RectTransform* Stretch(RectTransform* p_rect, Engine::Vector2 p_inset = {});
// Empty room in a column.
RectTransform* Spacer(RectTransform* p_parent, float p_height, const std::string& p_name = "Spacer");
// The height (and width, when given) a column or row gives this object; flexible when < 0 ...
void PreferredSize(RectTransform* p_rect, float p_height, float p_width = -1);
// ... and a share of the room left over.
void Flexible(RectTransform* p_rect, float p_flexibleHeight);

// --- Texts (every text a term) -------------------------------------------------------------
using Theme::TextStyle;

// A wrapped text showing p_term in the current language (and again after a language change).
Engine::Text* TermText(RectTransform* p_parent, const std::string& p_name, const std::string& p_term,
                       const TextStyle& p_style);
// A text set by code (a player label, a version number, a host's name): not translated.
Engine::Text* PlainText(RectTransform* p_parent, const std::string& p_name, std::string p_text,
                        const TextStyle& p_style);
Engine::Text* Title(RectTransform* p_parent, const std::string& p_term, const std::string& p_name = "Title");
Engine::Text* Body(RectTransform* p_parent, const std::string& p_term, const std::string& p_name = "Body");
Engine::Text* Caption(RectTransform* p_parent, const std::string& p_term, const std::string& p_name = "Caption");
// The localized text component of a text made by TermText (to change its term later).
Localization::Localize* TermOf(Engine::Text* p_text);

// --- Pictures ------------------------------------------------------------------------------
// A theme icon (Theme::kIcon...), tinted, aspect kept, p_size square.
Engine::Image* Icon(RectTransform* p_parent, const std::string& p_name, const std::string& p_icon,
                    float p_size = Theme::kIconSize, const Engine::Color& p_color = Theme::kText);
// The console's silhouette, p_height high (twice as wide): a picture on its own (a host row's
// computer).
Engine::Image* ConsolePicture(RectTransform* p_parent, const std::string& p_name, Console p_console,
                              float p_height = Theme::kConsolePictureHeight);
// A console as every screen shows it: its silhouette with its name under it, kConsoleBadgeHeight
// high. The picture is "Picture" and the name "ConsoleName" under the badge p_name.
struct ConsoleBadgeParts {
  RectTransform* rect = nullptr;
  Engine::Image* picture = nullptr;
  Engine::Text* name = nullptr;
};
ConsoleBadgeParts ConsoleBadge(RectTransform* p_parent, const std::string& p_name, Console p_console);
// A rounded rectangle of a colour over the rectangle (radius kRadius).
Engine::Image* Rounded(RectTransform* p_rect, const Engine::Color& p_color = Theme::kSurface);

// --- Controls ------------------------------------------------------------------------------
// A full-width rounded button with a label, at least kTouchTarget high: filled with the accent
// (primary) or outlined (secondary). The label object is "Label".
Engine::Button* PrimaryButton(RectTransform* p_parent, const std::string& p_name, const std::string& p_term);
Engine::Button* SecondaryButton(RectTransform* p_parent, const std::string& p_name, const std::string& p_term);
// A round kTouchTarget button showing an icon.
Engine::Button* IconButton(RectTransform* p_parent, const std::string& p_name, const std::string& p_icon);
// A surface card (rounded, kPadding inside) whose children stack in a column.
RectTransform* Card(RectTransform* p_parent, const std::string& p_name, const Engine::Color& p_color = Theme::kSurface);
// A pressable card with a console's silhouette and the platform's name under it.
Engine::Button* ConsoleCard(RectTransform* p_parent, const std::string& p_name, Console p_console);
// A pressable list row: an optional icon on the left and a text (a term, or plain when
// p_plain is set) filling the rest.
Engine::Button* ListRow(RectTransform* p_parent, const std::string& p_name, const std::string& p_text,
                        const std::string& p_icon = "", bool p_plain = false);
// A key of the PIN keypad, sized by its grid (kKeyWidth x kKeyHeight): a surface rounded face
// with a digit (kKeypadDigitSize) or, when p_icon is given, an icon (erase).
Engine::Button* KeypadKey(RectTransform* p_parent, const std::string& p_name, const std::string& p_digit,
                          const std::string& p_icon = "");
// A PIN box (kPinBoxWidth x kPinBoxHeight): a surface rounded box whose text (kPinBoxSize,
// bold) shows a typed digit, and the outline that marks the next box to fill.
struct PinBoxParts {
  Engine::Text* digit = nullptr;
  Engine::Image* outline = nullptr;
};
PinBoxParts PinBox(RectTransform* p_parent, const std::string& p_name);
// Makes a rectangle with a face pressable in the house style's button colours (every button
// of the screens is made so).
Engine::Button* Pressable(RectTransform* p_rect, Engine::Graphic* p_face);
// Colours of a button's transition: pressed darker, disabled at kDisabledAlpha.
Engine::ColorBlock ButtonColors();

// --- Bars and overlays ---------------------------------------------------------------------
struct TopBarParts {
  Engine::Button* back = nullptr;  // "ExitButton", on the left
  Engine::Button* help = nullptr;  // "HelpButton", on the right
};
// Fills the screen's top bar: the back/exit arrow (or p_backIcon, e.g. close) and the help "?".
TopBarParts TopBar(const ScreenParts& p_screen, bool p_back = true, bool p_help = true,
                   const std::string& p_backIcon = Theme::kIconBack);

class PulsingDots;
// Three dots that pulse in turn in the accent-2 colour, while the app waits.
PulsingDots* Spinner(RectTransform* p_parent, const std::string& p_name = "Spinner");

// The information line: the waiting dots beside a caption (a term), centred; hide the object
// to hide both.
struct InfoLineParts {
  RectTransform* rect = nullptr;
  PulsingDots* spinner = nullptr;
  Engine::Text* text = nullptr;
};
InfoLineParts InfoLine(RectTransform* p_parent, const std::string& p_name, const std::string& p_term);

// The page dots of a carousel: p_count discs, the current one in the accent colour.
class PageDots;
PageDots* PageIndicator(RectTransform* p_parent, const std::string& p_name, int p_count);

struct PopupParts {
  Engine::GameObject* root = nullptr;    // the dim layer and the card; hide with SetActive(false)
  Engine::CanvasGroup* group = nullptr;  // on root, for fades
  RectTransform* card = nullptr;         // its column: icon, title, body, button
  Engine::Image* icon = nullptr;
  Engine::Text* title = nullptr;
  Engine::Text* body = nullptr;
  Engine::Button* ok = nullptr;  // "OkButton"
};
// A card over the dimmed screen with a soft shadow: an icon, a title, a text and a button.
// The dim layer takes every press, so nothing under it reacts.
PopupParts Popup(RectTransform* p_parent, const std::string& p_name, const std::string& p_icon,
                 const std::string& p_titleTerm, const std::string& p_bodyTerm, const std::string& p_buttonTerm);

}  // namespace Scenes::Ui
