#pragma once
// The ring menu on a build spot or a tower, as far as the level map knows it
// yet: at most one is open, and the map deletes it when a level loads and
// when the map goes.
class TDTowerMenu
{};
