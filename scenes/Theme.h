// The house style of every screen in one place: colours, the type scale and its named text
// styles, radii, spacings and margins at the reference resolution (1080 x 1920 canvas units),
// and the shared pictures made from them (the background gradient, the rounded card, the popup
// shadow, the icons and the console silhouettes). Scene builders take every colour and size
// from here, never as literals.
#pragma once

#include <array>
#include <string>

#include "app/GlobalTypes.h"
#include "platform/engine/Color.h"
#include "platform/engine/Geometry.h"
#include "platform/render/Sprite.h"
#include "platform/ui/TextLayout.h"

namespace Scenes::Theme {

// Canvas.
// The canvas scales so that the whole reference fits the window (the smaller of width / 1080 and
// height / 1920); the room left over makes the canvas taller or wider than the reference, never
// smaller. Screens keep to a phone-wide column centred over the full-width background.
inline constexpr Engine::Vector2 kReferenceResolution{1080, 1920};
inline constexpr float kColumnWidth = kReferenceResolution.x;
inline constexpr float kMargin = 48;      // safe margin on every side
inline constexpr float kNotch = 96;       // nothing important this close to the top
inline constexpr float kGestureBar = 72;  // nor this close to the bottom
inline constexpr float kContentWidth = kColumnWidth - 2 * kMargin;
inline constexpr float kTouchTarget = 144;  // least width and height of anything pressed
inline constexpr float kTargetGap = 24;     // between two targets
inline constexpr float kSectionGap = 48;    // between groups of content
inline constexpr float kTopBarHeight = kTouchTarget;
inline constexpr float kTopBarTop = kNotch;  // the bar sits just under the notch area
inline constexpr float kContentTop = kTopBarTop + kTopBarHeight + kTargetGap;
inline constexpr float kPadding = 40;     // inside cards and popups
inline constexpr float kRowHeight = 160;  // list rows
inline constexpr float kIconSize = 96;    // icons in the bar and in rows
inline constexpr float kButtonWidth = kContentWidth;
inline constexpr float kButtonHeight = 160;

// Shapes.
inline constexpr float kRadius = 32;        // every rounded rectangle
inline constexpr float kShadowSpread = 48;  // the popup shadow reaches this far past the card
inline constexpr float kDotSize = 28;       // the waiting dots
inline constexpr float kDotGap = 20;

// Colour.
inline constexpr Engine::Color kBackgroundTop = Engine::Color::FromRgb(0x0F1226);
inline constexpr Engine::Color kBackgroundBottom = Engine::Color::FromRgb(0x1B1F3B);
inline constexpr Engine::Color kSurface = Engine::Color::FromRgb(0x262B4D);
// The accent itself is for shapes without text (outlines, the slider's fill, the active dot):
// white on it is only 3.4:1. Surfaces that carry text take the darker accent (white 4.95:1).
inline constexpr Engine::Color kAccent = Engine::Color::FromRgb(0xFF3D7F);
inline constexpr Engine::Color kAccentForText = Engine::Color::FromRgb(0xD81B60);
inline constexpr Engine::Color kAccent2 = Engine::Color::FromRgb(0x35C9FF);
inline constexpr Engine::Color kGood = Engine::Color::FromRgb(0x3DDC84);
inline constexpr Engine::Color kWarn = Engine::Color::FromRgb(0xFFB020);
inline constexpr Engine::Color kBad = Engine::Color::FromRgb(0xFF5252);
inline constexpr Engine::Color kText = Engine::Color::FromRgb(0xFFFFFF);
inline constexpr Engine::Color kTextSecondary = Engine::Color::FromRgb(0xB8BCD9);
inline constexpr Engine::Color kPlayerUnassigned = Engine::Color::FromRgb(0xFFFFFF);
inline constexpr Engine::Color kDim = Engine::Color::FromRgb(0x05060F, 0.72f);  // behind popups
inline constexpr Engine::Color kShadow = Engine::Color::FromRgb(0x000000, 0.55f);
inline constexpr Engine::Color kSecondaryOutline = kTextSecondary;
inline constexpr float kDisabledAlpha = 0.4f;  // a disabled control group, never another layout

// Type (canvas units; the faces are chosen per script by the text layer: Inter for Latin
// scripts, Noto Sans CJK for Chinese and Japanese).
// One scale, from the player label down to the caption, each step about 1.28 times the next;
// every text of the screens takes its size from a named style below, never a size of its own.
inline constexpr int kPlayerLabelSize = 200;
inline constexpr int kPinBoxSize = 120;
inline constexpr int kKeypadDigitSize = 96;
inline constexpr int kTitleSize = 72;
inline constexpr int kHeadingSize = 56;  // a card's or popup's own title, the microphone state
inline constexpr int kBodySize = 44;
inline constexpr int kCaptionSize = 34;  // hints, footers, table headers, the version
inline constexpr std::array<int, 7> kTypeScale{kPlayerLabelSize, kPinBoxSize, kKeypadDigitSize, kTitleSize,
                                               kHeadingSize,     kBodySize,   kCaptionSize};
// A line of text is 1.22 of its size high in Inter (DejaVu Sans, its stand-in, 1.16; Noto Sans
// CJK lines are measured with the Latin face), before the line spacing of its style.
inline constexpr float kFontLineHeight = 1.23f;
// Headings are set tight, running text with a little more air.
inline constexpr float kTightLineSpacing = 1.0f;
inline constexpr float kLineSpacing = 1.1f;

// How a text looks: a size of the scale, weight, colour, alignment and line spacing.
struct TextStyle {
  int size = kBodySize;
  bool bold = false;
  Engine::Color color = kText;
  Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter;
  float lineSpacing = kLineSpacing;
  // The same style another way (a left-aligned body in a row, a heading in a state's colour).
  constexpr TextStyle Aligned(Engine::TextAnchor p_alignment) const {
    TextStyle style = *this;
    style.alignment = p_alignment;
    return style;
  }
  constexpr TextStyle Coloured(const Engine::Color& p_color) const {
    TextStyle style = *this;
    style.color = p_color;
    return style;
  }
  // The height p_lines lines of this style take.
  constexpr float LinesHeight(int p_lines) const {
    return static_cast<float>(size) * kFontLineHeight * (1 + static_cast<float>(p_lines - 1) * lineSpacing);
  }
};

// The named styles. Texts on a surface or the background; the accent-for-text surfaces carry
// white only.
inline constexpr TextStyle kTitleText{kTitleSize, true, kText, Engine::TextAnchor::MiddleCenter, kTightLineSpacing};
inline constexpr TextStyle kHeadingText{kHeadingSize, true, kText, Engine::TextAnchor::MiddleCenter, kTightLineSpacing};
inline constexpr TextStyle kBodyText{kBodySize, false, kText};
// Running text that explains what a title says (a page's text, a popup's, an empty state's).
inline constexpr TextStyle kSupportText{kBodySize, false, kTextSecondary};
// A button's label, a list row's or table row's name, a console's name.
inline constexpr TextStyle kLabelText{kBodySize, true, kText};
inline constexpr TextStyle kCaptionText{kCaptionSize, false, kTextSecondary};
// A caption that heads a group (a table's columns, a list), in bold.
inline constexpr TextStyle kCaptionHeadText{kCaptionSize, true, kTextSecondary};
// What the app is doing now (searching), in the accent for links and waiting.
inline constexpr TextStyle kProgressText{kBodySize, false, kAccent2};
inline constexpr TextStyle kErrorText{kBodySize, false, kBad};
inline constexpr TextStyle kKeypadDigitText{kKeypadDigitSize, false, kText};
inline constexpr TextStyle kPinDigitText{kPinBoxSize, true, kText};
// The player label, in the player colour once the game assigns one.
inline constexpr TextStyle kPlayerLabelText{kPlayerLabelSize, true, kPlayerUnassigned, Engine::TextAnchor::MiddleCenter,
                                            kTightLineSpacing};

// The layout sizes that follow from the type.
// A PIN box holds one digit at kPinBoxSize, a square; a keypad key is a third of the content
// less the gaps, a touch target high.
inline constexpr float kPinBoxWidth = kPinBoxSize + 2 * kPadding;
inline constexpr float kPinBoxHeight = kPinBoxWidth;
inline constexpr float kKeyWidth = (kContentWidth - 2 * kTargetGap) / 3;
inline constexpr float kKeyHeight = kTouchTarget;
// The selection screens' layout sizes, from the ones above.
// A console card: the console's picture over its name, two touch targets and a gap high.
inline constexpr float kConsoleCardHeight = 2 * kTouchTarget + kTargetGap;
inline constexpr float kCancelWidth = 2.5f * kTouchTarget;  // the top bar's Cancel: "Abbrechen" fits
inline constexpr float kSkipWidth = 3 * kTouchTarget;       // the tutorials' Skip: "Überspringen" fits
// A generation choice on the game selection: a large card.
inline constexpr float kChoiceHeight = 2 * kTouchTarget;
// A console is shown one way on every screen: its silhouette (twice as wide as high) with its
// name under it in kLabelText.
inline constexpr float kConsolePictureHeight = kIconSize;
inline constexpr float kConsoleNameGap = kTargetGap / 2;
inline constexpr float kConsoleBadgeHeight = kConsolePictureHeight + kConsoleNameGap + kLabelText.LinesHeight(1);
// The screens keep room for the longest language (German) so that nothing moves when a text
// changes.
inline constexpr float kThreeTitleLines = kTitleText.LinesHeight(3);
// The PIN screen's error line: the longest error in the longest language takes three lines.
inline constexpr float kThreeBodyLines = kErrorText.LinesHeight(3);
// The information line under the selection screens' choices: three caption lines.
inline constexpr float kThreeCaptionLines = kCaptionText.LinesHeight(3);

// The in-game microphone state, read at arm's length: the word (a heading) and its icon.
inline constexpr float kStateIconSize = 144;
// Text contrast against what is behind it: 4.5:1, or 3:1 for large bold text (this size and up).
inline constexpr float kTextContrast = 4.5f;
inline constexpr float kLargeTextContrast = 3.0f;
inline constexpr int kLargeTextSize = kHeadingSize;

// Motion (seconds).
inline constexpr float kFadeInSeconds = 0.2f;       // every screen change
inline constexpr float kStateChangeSeconds = 0.2f;  // state changes, 0.15 .. 0.25, ease-out
inline constexpr float kPulseSeconds = 1.2f;        // one round of the waiting dots

// The shared pictures, made once per runtime and held as data assets (so a new runtime in a test
// makes them again). Never null while a runtime is there.
// A vertical gradient from kBackgroundTop to kBackgroundBottom, stretched over the screen.
Engine::Sprite* BackgroundSprite();
// A white rounded rectangle nine-sliced with a kRadius border; tint it with the image colour.
Engine::Sprite* RoundedSprite();
// Its outline only (kept at 4 units), for secondary buttons.
Engine::Sprite* OutlineSprite();
// A soft shadow nine-sliced with a kRadius + kShadowSpread border, drawn under popups only.
Engine::Sprite* ShadowSprite();
// A white disc (dots, the level ring's ends).
Engine::Sprite* DiscSprite();

// The project's own icons, by file name without extension under assets/icons/ ("back",
// "help", "close", "erase", "refresh", "mic_on", "mic_off", "wifi", "signal_1".."signal_3").
// White on transparent, to tint. A missing file gives an error line and nullptr (the image
// then draws as its plain colour).
inline constexpr const char* kIconBack = "back";
inline constexpr const char* kIconHelp = "help";
inline constexpr const char* kIconClose = "close";
inline constexpr const char* kIconErase = "erase";
inline constexpr const char* kIconRefresh = "refresh";
inline constexpr const char* kIconMicOn = "mic_on";
inline constexpr const char* kIconMicOff = "mic_off";
inline constexpr const char* kIconWifi = "wifi";
inline constexpr const char* kIconSignal1 = "signal_1";
inline constexpr const char* kIconSignal2 = "signal_2";
inline constexpr const char* kIconSignal3 = "signal_3";
Engine::Sprite* IconSprite(const std::string& p_name);
// The console family's silhouette under assets/consoles/ (PS4, PS5, XB1, Switch, Steam); nullptr
// for None.
Engine::Sprite* ConsoleSprite(Console p_console);
// The platform's name shown under its silhouette: "PS4", "PS5", "Xbox One", "Switch", "Steam"
// (names, the same in every language); empty for None.
const char* ConsoleDisplayName(Console p_console);

// The folder the pictures are read from.
std::string AssetsFolder();

}  // namespace Scenes::Theme
