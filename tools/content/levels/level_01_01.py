"""Episode 1, level 1: the meadow road. One winding road from the cave on
the left, past the town's watchtower, off the right edge, described once: the level files'
points and links and the scenery's road are both made from ROAD.

Coordinates are map pixels of the 1024 x 768 design; the wide screen shows
x from -171 to 1195 as well."""

from wavekit import GOBLIN, GOLEM, NECROMANCER, OGRE, WYVERN, line, wave

SCENERY = "l0101"            # td/data/levels/<SCENERY>/
EPISODE, LEVEL = 1, 1

# Points: id -> (x, y, role). Links: (from id, to id, Bezier control point),
# oriented from the spawn towards the goal. Consecutive control points are
# kept in line with their shared point so the road has no kinks.
POINTS = {
    0: (4, 236, "spawn"),
    1: (180, 236, None),
    2: (330, 456, None),
    3: (520, 566, None),
    4: (706, 392, None),
    5: (846, 226, None),
    6: (986, 394, None),
    7: (1205, 560, "goal"),
}
LINKS = [
    (0, 1, (92, 236)),
    (1, 2, (330, 236)),
    (2, 3, (330, 566)),
    (3, 4, (706, 566)),
    (4, 5, (706, 226)),
    (5, 6, (986, 226)),
    (6, 7, (986, 560)),
]

# Build spots: (x, y, type, extras). type picks the pad picture: 0 plain,
# 1 bought with gold, 2 bought with crystals. Extras are the spot's
# name/value list beyond the neutral multipliers.
SPOTS = [
    (213, 325, 0, {"tower_id": 10000}),
    (246, 163, 0, {}),
    (412, 446, 0, {}),
    (609, 456, 0, {"radius_mult": 1.25}),
    (520, 648, 1, {"cost_gold": 40}),
    (846, 308, 0, {"damage_mult": 2}),
    (635, 300, 2, {"cost_real": 5}),
    (767, 507, 0, {}),
    (917, 480, 0, {"income_mult": 1.5}),
]

# Scenery: (kind, x, y, variant). x, y is where the piece stands on the
# ground (its foot); kinds are drawn by tools/content/scenery.py.
DECOR = [
    ("cave", 0, 250, 0),
    ("gate", 1120, 476, 0),
    ("tree", -120, 420, 0), ("tree", -40, 640, 1), ("tree", 40, 470, 2),
    ("tree", 60, 720, 0), ("tree", 150, 600, 1), ("tree", 250, 740, 2),
    ("tree", 470, 130, 0), ("tree", 380, 200, 1), ("tree", 560, 150, 2),
    ("tree", 720, 120, 1), ("tree", 1120, 250, 0), ("tree", 1160, 390, 2),
    ("tree", 800, 720, 0), ("tree", 1000, 730, 1), ("tree", 1150, 720, 2),
    ("bush", 300, 110, 0), ("bush", 610, 716, 1), ("bush", 700, 650, 0),
    ("bush", 860, 600, 1), ("bush", 180, 470, 0), ("bush", 1030, 130, 1),
    ("rock", 520, 380, 0), ("rock", 90, 340, 2),
    ("rock", 330, 680, 1), ("rock", 1060, 300, 0),
    ("fence", 140, 300, 0), ("stump", 480, 300, 0), ("stump", 990, 640, 0),
]

# Ambient-effect markers (butterflies in the first episode).
FX = [(260, 600), (560, 250), (880, 660), (140, 120)]

# Waves: per mode the start money and the waves (see tools/content/wavekit.py).


def _waves(scale, size, first_time=False):
    """The waves, `scale` times as far apart and `size` times as many in
    every line of several mobs. For the first time (normal play, where the
    tutorial teaches and a newcomer builds a handful of towers) the heavy
    ones are fewer: one ogre, half the golems, the last golems further
    apart."""
    n = lambda count: max(1, round(count * size))
    heavy = (lambda count: max(1, count // 2)) if first_time else n
    ogre = None if first_time else OGRE
    return [
        wave(8, 30, line(GOBLIN, n(5), 45, lanes=(-65, -45, -85)), scale=scale),
        wave(3, 45, line(GOBLIN, n(6), 36, lanes=(-50, -80)), line(WYVERN, n(2), 90, start=60), scale=scale),
        wave(3, 60, line(GOBLIN, n(6), 40, lanes=(-40, -90)), line(GOLEM, heavy(2), 120, start=60),
             line(OGRE, 1, 0, start=150), scale=scale),
        wave(3, 75, line(GOBLIN, n(10), 22, lanes=(-30, -65, -100)), line(NECROMANCER, 1, 0, start=120),
             scale=scale),
        wave(3, 90, line(GOLEM, heavy(4), 70, lanes=(-55, -75)), line(GOBLIN, n(6), 30, start=40, lanes=(-35, -95)),
             line(WYVERN, n(3), 50, start=20), scale=scale),
        wave(4, 120, line(GOBLIN, n(12), 20, lanes=(-30, -65, -100)), line(ogre, n(2), 120, start=60),
             line(NECROMANCER, 1, 0, start=200), scale=scale),
        wave(0, 120, line(GOLEM, heavy(5), 100 if first_time else 60, start=90, lanes=(-50, -80)), scale=scale,
             linked=5),
    ]


MODES = {
    # A newcomer who follows the tutorial and builds three towers of their
    # own wins with most lives (tests/Src/td/map/TDBundledLevelSetTest.cpp).
    "normal": {"budget": 420, "waves": _waves(1.0, 1.0, first_time=True)},
    "hardcore": {"budget": 460, "waves": _waves(0.8, 0.7)},
}
