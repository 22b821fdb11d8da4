#pragma once
// The bullets and spells in flight, as far as the level map knows them yet:
// one list the map owns for its whole life.
class TDBullets
{};
