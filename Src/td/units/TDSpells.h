#pragma once
// The level's spells, as far as the level map knows them yet: one list the
// map owns for its whole life.
class TDSpells
{};
