#!/bin/sh
# Writes the README's pictures with the current build: `./run build`, then
# `docs/screens/make-screens.sh` from the top of the repository.
set -eu
companion=${COMPANION:-build/companion}
out=docs/screens
shot() { "$companion" screenshot "$@" >/dev/null; }

shot --scene TutosScene --size 360x640 "$out/tutorials.png"
shot --scene ConsoleSelectionScene --size 360x640 "$out/console-selection.png"
shot --scene GameSelectionScene --console PS4 --size 360x640 "$out/game-selection.png"
shot --scene PinScene --size 360x640 "$out/pin.png"
shot --scene InGameScene --player "Player 2" --colour '#FF5252' --mic on --size 360x640 "$out/in-game.png"
# A tablet held sideways: the content keeps to its centred column.
shot --scene ConsoleSelectionScene --size 1024x768 "$out/console-selection-tablet.png"
