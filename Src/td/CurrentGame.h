#pragma once
// The running game's map and main board, for the code that needs only
// these and not the application (defined with it in Game.cpp).
class GameWindow;
class TDMap;

namespace td {

// Null without a game (screens and units made on their own in tests) or
// before the board holds a map.
TDMap* CurrentMap();
GameWindow* CurrentBoard();

} // namespace td
