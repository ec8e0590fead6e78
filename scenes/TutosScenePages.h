// The tutorial screen's pages, as object templates the scene's page sets list: each builds one
// page (a picture, a title, a text, and on some pages a table or a button) under the carousel.
#pragma once

#include "platform/engine/ObjectTemplate.h"

namespace Scenes::TutosPages {

// Your phone is the microphone: what the app does.
Engine::ObjectTemplate* Welcome();
// The phone and the console on the same Wi-Fi.
Engine::ObjectTemplate* SameWifi();
// Where the PIN appears, for the selected console.
Engine::ObjectTemplate* WherePin();
// What to do when the game is not found.
Engine::ObjectTemplate* GameNotFound();
// The table of games and the consoles they run on.
Engine::ObjectTemplate* Compatibility();
// How the app reconnects later without a PIN.
Engine::ObjectTemplate* Reconnect();
// The store button for the latest app.
Engine::ObjectTemplate* NewApp();
// Connecting to a game on a computer, and what to do when the list stays empty.
Engine::ObjectTemplate* SteamConnect();
Engine::ObjectTemplate* SteamNotFound();
// Which edition (year) of the game to pick, for the selected console.
Engine::ObjectTemplate* GameEdition();

}  // namespace Scenes::TutosPages
