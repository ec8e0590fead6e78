/*
 * Holds the one GameGlobals, built on the first Instance() call.
 */
#include "app/GameGlobals.h"

GameGlobals& GameGlobals::Instance() {
  static GameGlobals instance;
  return instance;
}
