"""Episode 2, level 5: the frost gate. Two roads from the western ice caves
join before the frozen town and wind on to its gate in the south-east.
The last level: every kind of enemy, dragons, sappers and wolves among
them, and the longest waves."""
import roadgeom
from wavekit import (DRAGON, DRUMMER, GHOST, GOBLIN, GOLEM, HEXER, NECROMANCER, OGRE, SAPPER, SHAMAN, SUMMONER,
                     TOTEM, TROLL, WOLF, WYVERN, line, wave)

SCENERY = "l0205"
THEME = "winter"
EPISODE, LEVEL = 2, 5

NORTH, SOUTH = 0, 10
POINTS = {}
LINKS = roadgeom.smooth_road([(4, 200), (300, 200), (420, 400), (650, 400), (760, 200), (960, 240), (920, 600),
                              (1205, 620)], POINTS, NORTH)
LINKS += roadgeom.smooth_road([(4, 640), (300, 640), (535, 400)], POINTS, SOUTH, join=2)

SPOTS = [
    (832, 297, 0, {}),
    (376, 429, 0, {}),
    (508, 321, 0, {"damage_mult": 1.5}),
    (268, 321, 0, {}),
    (568, 477, 0, {}),
    (616, 285, 1, {"cost_gold": 50}),
    (424, 249, 0, {}),
    (184, 537, 0, {"radius_mult": 1.25}),
    (292, 489, 1, {"cost_gold": 40}),
    (868, 501, 0, {}),
    (268, 669, 2, {"cost_real": 10}),
    (64, 561, 0, {"income_mult": 1.5}),
]

DECOR = [
    ("cave", 0, 214, 0), ("cave", -60, 654, 0),
    ("gate", 1120, 536, 0),
    ("house", 700, 720, 0), ("house", 1020, 150, 1), ("snowman", 560, 620, 0), ("logs", 820, 690, 0),
    ("pond", 1080, 380, (80, 40)), ("crystal", 640, 160, 1),
]
SCATTER = {"pine": 18, "rock": 6, "crystal": 3, "bush": 4, "stump": 2}

FX = [(160, 420), (700, 520), (1000, 700), (480, 140), (880, 140)]


# In one-life play these kinds walk as others: a single one that slips
# through would end the level.
ONE_LIFE = {WYVERN: GOBLIN, GHOST: GOLEM, TROLL: GOLEM, TOTEM: GOLEM, DRAGON: OGRE}


def _waves(scale, size, swaps={}):
    """The waves, `scale` times as far apart and `size` times as many in
    every line of several mobs, with the kinds `swaps` names replaced."""
    n = lambda count: max(1, round(count * size))
    k = lambda unit: swaps.get(unit, unit)
    return [
        wave(8, 30, line(GOBLIN, n(10), 26, lanes=(-65, -45, -85)), scale=scale),
        wave(3, 45, line(GOLEM, n(3), 70), scale=scale, spawn=SOUTH),
        wave(3, 60, line(OGRE, n(2), 90), line(NECROMANCER, 1, 0, start=60), line(k(WYVERN), n(3), 45, start=30),
             scale=scale),
        wave(0, 60, line(k(GHOST), n(3), 45), line(DRUMMER, n(2), 60), scale=scale, linked=2, spawn=SOUTH),
        wave(3, 75, line(GOLEM, n(3), 70), line(SHAMAN, 1, 0, start=40), line(k(SUMMONER), 1, 0, start=90),
             line(k(WOLF), n(5), 26, start=180, lanes=(-50, -80)), scale=scale),
        wave(3, 90, line(HEXER, n(2), 60), line(GOLEM, n(3), 60, start=30), scale=scale,
             spawn=SOUTH),
        wave(3, 90, line(k(WYVERN), n(5), 35), line(k(GHOST), n(4), 35, start=20), scale=scale),
        wave(0, 90, line(OGRE, n(2), 90), line(DRUMMER, n(3), 40), line(SAPPER, n(4), 50, start=40), scale=scale,
             linked=6, spawn=SOUTH),
        wave(3, 120, line(k(SUMMONER), n(2), 100), line(k(TROLL), n(2), 100, start=40), line(NECROMANCER, 1, 0, start=90),
             scale=scale),
        wave(4, 180, line(k(TROLL), n(2), 90), line(k(TOTEM), 1, 0, start=150), line(HEXER, n(2), 70, start=50),
             line(SHAMAN, n(2), 100, start=20), line(k(GHOST), n(4), 35, start=40),
             line(GOBLIN, n(12), 16, start=80, lanes=(-35, -65, -95)), line(SAPPER, n(3), 50, start=110),
             line(k(WYVERN), n(5), 35, start=60), line(k(DRAGON), 1, 0, start=150), scale=scale),
        wave(0, 120, line(GOLEM, n(4), 55), line(k(WOLF), n(5), 26, start=260, lanes=(-50, -80)), scale=scale, linked=9,
             spawn=SOUTH),
    ]


MODES = {
    "normal": {"budget": 950, "waves": _waves(1.0, 0.3)},
    "hardcore": {"budget": 650, "waves": _waves(0.9, 0.55, ONE_LIFE)},
}
