"""Episode 1, level 5: the hill fort. Two roads from the western woods meet
below the old fort and wind on past it to the gate in the south-east. It
brings in the totem bearer, whose totem stills the towers near it, and the
hexer, who slows them; wolf packs run behind the carriers, and the last
waves bring every kind of the episode."""
import roadgeom
from wavekit import (DRUMMER, GHOST, GOBLIN, GOLEM, HEXER, NECROMANCER, OGRE, SHAMAN, SUMMONER, TOTEM, TROLL,
                     WOLF, WYVERN, line, wave)

SCENERY = "l0105"
EPISODE, LEVEL = 1, 5

NORTH, SOUTH = 0, 10
POINTS = {}
LINKS = roadgeom.smooth_road([(4, 170), (280, 170), (360, 400), (620, 420), (700, 200), (930, 220), (900, 600),
                              (1205, 640)], POINTS, NORTH)
LINKS += roadgeom.smooth_road([(4, 620), (300, 620), (490, 410)], POINTS, SOUTH, join=2)

SPOTS = [
    (340, 441, 0, {}),
    (808, 297, 0, {}),
    (232, 297, 0, {}),
    (520, 489, 0, {"damage_mult": 1.5}),
    (532, 333, 0, {}),
    (424, 309, 1, {"cost_gold": 50}),
    (232, 501, 0, {}),
    (844, 489, 0, {"radius_mult": 1.25}),
    (100, 537, 1, {"cost_gold": 40}),
    (904, 597, 2, {"cost_real": 10}),
    (724, 357, 0, {}),
    (364, 609, 0, {"income_mult": 1.5}),
]

DECOR = [
    ("cave", 0, 184, 0), ("cave", -60, 634, 0),
    ("gate", 1120, 556, 0),
    ("house", 620, 690, 0), ("house", 780, 720, 1), ("fence", 480, 700, 0), ("logs", 960, 140, 0),
    ("pond", 1060, 330, (70, 40)),
]
SCATTER = {"tree": 16, "bush": 9, "rock": 6, "stump": 3}

FX = [(130, 400), (600, 610), (1000, 720), (560, 160)]


# In one-life play these kinds walk as others, or stay away (None): a
# single one that slips through would end the level.
ONE_LIFE = {WYVERN: GOBLIN, GHOST: GOLEM, TROLL: GOLEM, TOTEM: GOLEM, WOLF: None}


def _waves(scale, size, swaps={}):
    """The waves, `scale` times as far apart and `size` times as many in
    every line of several mobs, with the kinds `swaps` names replaced."""
    n = lambda count: max(1, round(count * size))
    k = lambda unit: swaps.get(unit, unit)
    return [
        wave(8, 30, line(GOBLIN, n(6), 35, lanes=(-65, -45, -85)), scale=scale),
        wave(3, 45, line(GOBLIN, n(6), 30), line(DRUMMER, 1, 0, start=120), scale=scale, spawn=SOUTH),
        wave(3, 60, line(HEXER, 1, 0), line(GOLEM, n(2), 80, start=40), line(k(WYVERN), n(2), 50, start=60),
             scale=scale),
        wave(3, 60, line(HEXER, 1, 0, start=60), line(GOBLIN, n(8), 22, start=20), scale=scale,
             spawn=SOUTH),
        wave(3, 75, line(k(TROLL), n(1), 0), line(SHAMAN, 1, 0, start=40), line(k(GHOST), n(3), 50, start=60),
             scale=scale),
        wave(0, 60, line(DRUMMER, n(2), 60), line(GOBLIN, n(6), 24, start=30), scale=scale, linked=4, spawn=SOUTH),
        wave(3, 90, line(k(SUMMONER), 1, 0), line(NECROMANCER, 1, 0, start=60), line(OGRE, n(2), 90, start=20),
             line(k(WOLF), n(6), 24, start=160, lanes=(-45, -85)), scale=scale),
        wave(3, 105, line(k(TOTEM), 1, 0, start=120), line(HEXER, n(2), 80, start=40), line(GOLEM, n(3), 60, start=20),
             line(k(WYVERN), n(3), 40, start=80), scale=scale, spawn=SOUTH),
        wave(4, 150, line(k(TROLL), n(2), 110), line(SHAMAN, n(2), 100, start=30), line(k(GHOST), n(3), 40, start=60),
             line(DRUMMER, n(3), 40, start=20), line(GOBLIN, n(10), 18, start=80, lanes=(-35, -65, -95)),
             scale=scale),
        wave(0, 120, line(OGRE, n(2), 120), line(k(WYVERN), n(4), 40, start=60), scale=scale, linked=8, spawn=SOUTH),
    ]


MODES = {
    "normal": {"budget": 650, "waves": _waves(1.0, 0.4)},
    "hardcore": {"budget": 430, "waves": _waves(0.9, 0.7, ONE_LIFE)},
}
