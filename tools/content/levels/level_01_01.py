"""Episode 1, level 1: the meadow road. One winding road from the cave on
the left, past the town's watchtower, off the right edge, described once: the level files'
points and links and the scenery's road are both made from ROAD.

Coordinates are map pixels of the 1024 x 768 design; the wide screen shows
x from -171 to 1195 as well."""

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
    ("cave", -60, 250, 0),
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

# Waves: per mode the start money and the waves. A wave: (timeout s,
# wipe award, scale, linked, mobs); a mob: (unit id, time offset in 1/45 s,
# lane from -130 to 0 with -65 on the centre line).
# Unit ids of the units sheet beyond the goblin (1) and the ice golem (2).
WYVERN, CARRIER, NECROMANCER = 3, 4, 5


def _line(unit, count, gap, start=0, lanes=(-65,)):
    return [(unit, start + i * gap, lanes[i % len(lanes)]) for i in range(count)]


MODES = {
    "normal": {
        "budget": 300,
        "waves": [
            (8, 10, 1.0, None, _line(1, 5, 45, lanes=(-65, -45, -85))),
            (3, 15, 1.0, None, _line(1, 8, 36, lanes=(-50, -80)) + _line(WYVERN, 2, 90, start=60)),
            (3, 20, 1.0, None, _line(1, 6, 40, lanes=(-40, -90)) + _line(2, 2, 120, start=60)
             + _line(CARRIER, 1, 0, start=150)),
            (3, 25, 1.0, None, _line(1, 12, 22, lanes=(-30, -65, -100)) + _line(NECROMANCER, 1, 0, start=120)),
            (3, 30, 1.0, None, _line(2, 4, 70, lanes=(-55, -75)) + _line(1, 6, 30, start=40, lanes=(-35, -95))
             + _line(WYVERN, 3, 50, start=20)),
            (4, 40, 1.0, None, _line(1, 14, 20, lanes=(-30, -65, -100)) + _line(CARRIER, 2, 120, start=60)
             + _line(NECROMANCER, 1, 0, start=200)),
            (0, 40, 1.0, 5, _line(2, 5, 60, start=90, lanes=(-50, -80))),
        ],
    },
    "hardcore": {
        "budget": 220,
        "waves": [
            (8, 10, 0.8, None, _line(1, 7, 40, lanes=(-65, -45, -85))),
            (3, 15, 0.8, None, _line(1, 10, 30, lanes=(-50, -80)) + _line(2, 1, 60, start=200)
             + _line(WYVERN, 3, 60, start=40)),
            (3, 20, 0.8, None, _line(1, 8, 32, lanes=(-40, -90)) + _line(2, 3, 90, start=40)
             + _line(CARRIER, 2, 100, start=80)),
            (3, 25, 0.8, None, _line(1, 16, 18, lanes=(-30, -65, -100)) + _line(NECROMANCER, 2, 90, start=60)),
            (3, 30, 0.8, None, _line(2, 6, 55, lanes=(-55, -75)) + _line(1, 10, 24, start=30, lanes=(-35, -95))
             + _line(WYVERN, 4, 40, start=10)),
            (4, 40, 0.8, None, _line(1, 18, 16, lanes=(-30, -65, -100)) + _line(CARRIER, 3, 80, start=40)
             + _line(NECROMANCER, 2, 120, start=100)),
            (0, 40, 0.8, 5, _line(2, 8, 45, start=60, lanes=(-50, -80))),
        ],
    },
}
