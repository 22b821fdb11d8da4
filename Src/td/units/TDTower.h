#pragma once
// A built tower, as far as the level map knows one yet: the map owns its
// towers and deletes them when a level is cleared and when it goes.
class TDTower
{};
