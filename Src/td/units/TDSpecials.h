#pragma once
// The level's pick-ups, as far as the level map knows them yet: one list the
// map owns for its whole life. No kind of pick-up is ever made, so the list
// stays empty.
class TDSpecials
{};
