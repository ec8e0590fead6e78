// Pieces the console, game and PIN screens share, built from the theme: the information line
// with its waiting dots and the top bar with a way back.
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

// Stretches a rectangle over its parent.
void Fill(Engine::RectTransform* p_rect);
// The console pictures of the screens that show the selected console, as stored scene data.
void FillConsoleSprites(ConsoleSpriteDictionary& p_sprites);

// The top bar of a screen that has a way back: the exit arrow and the help button, wired.
Ui::TopBarParts ExitAndHelp(const Ui::ScreenParts& p_screen, VoidHandler p_exit, VoidHandler p_help);

struct InfoLine {
  Engine::RectTransform* parent = nullptr;  // the column the line sits in
  Engine::RectTransform* root = nullptr;
  Engine::Text* text = nullptr;           // starts with p_term; the screen changes it
  Engine::GameObject* spinner = nullptr;  // the waiting dots above the text, hidden at first
};

// The screen's information line at the bottom of a column: the waiting dots over a caption
// (up to three lines: besides "same Wi-Fi" it carries why the last link dropped).
InfoLine BuildInfoLine(Engine::RectTransform* p_parent, const char* p_term);

// Wires a selection screen's wait for a stored pairing: its information line, the choices it
// locks meanwhile (a control group is added to p_choices) and the Cancel button at the left of
// the top bar, shown only while an attempt runs, in place of p_replaced (the exit arrow, if any).
void WireStoredPairingWait(StoredPairingScreen& p_screen, const InfoLine& p_info, Engine::RectTransform* p_choices,
                           const Ui::ScreenParts& p_parts, Engine::Button* p_replaced = nullptr);

// Makes p_card one of the screen's choice cards, picked by p_key: it gets its own control group
// (it dims while another card's attempt runs) and an accent outline, shown while its own runs.
void AddChoiceCard(StoredPairingScreen& p_screen, Engine::Button* p_card, int p_key);

}  // namespace Scenes
