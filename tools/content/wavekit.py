"""Shorthands for the waves of the level descriptions in
tools/content/levels/: the units sheet's enemy ids and lines of mobs.

A mob is (unit id, time offset in 1/45 s, lane from -130 to 0 with -65 on
the road's centre line)."""

GOBLIN, GOLEM, WYVERN, OGRE, NECROMANCER = 1, 2, 3, 4, 5
SHAMAN, DRUMMER, GHOST, SUMMONER = 6, 7, 8, 9
DRAGON, TROLL, TOTEM, HEXER, SAPPER, WOLF = 10, 12, 13, 14, 15, 16

SECOND = 45     # offsets are in 1/45 s


def line(unit, count, gap, start=0, lanes=(-65,)):
    """`count` mobs of a unit, `gap` apart from offset `start`, taking the
    lanes in turn; no mobs for the unit None (a kind a mode leaves out)."""
    if unit is None:
        return []
    return [(unit, start + i * gap, lanes[i % len(lanes)]) for i in range(count)]


def wave(timeout, award, *groups, scale=1.0, linked=None, spawn=None):
    """A wave of the level file: its timeout in seconds, its wipe award,
    its mobs (lines joined), and optionally its scale, the wave it joins
    and its spawn point."""
    mobs = [mob for group in groups for mob in group]
    entry = (timeout, award, scale, linked, mobs)
    return entry + (spawn,) if spawn is not None else entry
