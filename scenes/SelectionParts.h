// Pieces the console, game and PIN screens share, built from the theme: the information line
// with its waiting dots, and the few layout sizes of these screens (derived from the theme's).
#pragma once

#include "app/GlobalTypes.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/Theme.h"
#include "scenes/UiBuilders.h"
#include "screens/ConsoleDictionaries.h"
#include "screens/StoredPairingScreen.h"

namespace Scenes {

// A console card: the silhouette over the platform's name, two touch targets and a gap high.
inline constexpr float kConsoleCardHeight = 2 * Theme::kTouchTarget + Theme::kTargetGap;
// A generation choice on the game selection: a large card.
inline constexpr float kChoiceHeight = 2 * Theme::kTouchTarget;
// The console's picture on the game selection, and beside its name on the PIN screen.
inline constexpr float kScreenPictureHeight = Theme::kTouchTarget + Theme::kSectionGap;
inline constexpr float kChipPictureHeight = Theme::kIconSize;
// A PIN box holds one digit at kPinBoxSize.
inline constexpr float kPinBoxWidth = Theme::kPinBoxSize + 2 * Theme::kPadding;
inline constexpr float kPinBoxHeight = Theme::kPinBoxSize + 2 * Theme::kPadding + Theme::kTargetGap;
// A keypad key: a third of the content less the gaps, a touch target high.
inline constexpr float kKeyWidth = (Theme::kContentWidth - 2 * Theme::kTargetGap) / 3;
inline constexpr float kKeyHeight = Theme::kTouchTarget;
// A line of text is about 1.25 of its size high in both font families; the screens keep room
// for the longest language (German) so that nothing moves when a text changes.
inline constexpr float kLineHeight = 1.25f;
inline constexpr float kTwoBodyLines = 2 * Theme::kBodySize * kLineHeight + Theme::kTargetGap / 2;
inline constexpr float kThreeTitleLines = 3 * Theme::kTitleSize * kLineHeight;
// The PIN screen's error line: the longest error in the longest language takes three lines.
inline constexpr float kThreeBodyLines = 3 * Theme::kBodySize * kLineHeight + Theme::kTargetGap / 2;

// Stretches a rectangle over its parent.
void Fill(Engine::RectTransform* p_rect);
// The console pictures of the screens that show the selected console, as stored scene data.
void FillConsoleSprites(ConsoleSpriteDictionary& p_sprites);

// Makes a rectangle with a face pressable in the house style's button colours.
Engine::Button* Pressable(Engine::RectTransform* p_rect, Engine::Image* p_face);

// The top bar of a screen that has a way back: the exit arrow and the help button, wired.
Ui::TopBarParts ExitAndHelp(const Ui::ScreenParts& p_screen, VoidHandler p_exit, VoidHandler p_help);

// The selected console's small picture beside its name, as a row; the picture is returned.
Engine::Image* ConsoleChip(Engine::RectTransform* p_parent, Console p_console);

struct InfoLine {
  Engine::RectTransform* root = nullptr;
  Engine::Text* text = nullptr;          // starts with p_term; the screen changes it
  Engine::GameObject* spinner = nullptr;  // the waiting dots above the text, hidden at first
};

// The screen's information line at the bottom of a column: the waiting dots over a caption.
InfoLine BuildInfoLine(Engine::RectTransform* p_parent, const char* p_term);

// Wires a selection screen's wait for a stored pairing: its information line and the choices
// it locks meanwhile (a control group is added to p_choices).
void WireStoredPairingWait(StoredPairingScreen& p_screen, const InfoLine& p_info, Engine::RectTransform* p_choices);

}  // namespace Scenes
