#pragma once
// The head-up display and the owner of the stack of screens, as far as the
// level map knows it yet: the map owns it when there is one. Until it is
// built the map has none, and the map's hooks stand for it.
class HUD
{};
