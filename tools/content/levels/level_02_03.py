"""Episode 2, level 3: the pine forest. Two roads, from an ice cave in the
north-east and from the woods in the north-west, meet in a clearing of the
forest and leave it to the south-west, through the gate at the left edge.
Ghosts and necromancers haunt the woods; wolves run the western road,
sappers march among the ogres and goblins and a dragon crosses the
clearing."""
import roadgeom
from wavekit import (DRAGON, DRUMMER, GHOST, GOBLIN, GOLEM, HEXER, NECROMANCER, OGRE, SAPPER, SHAMAN, WOLF,
                     WYVERN, line, wave)

SCENERY = "l0203"
THEME = "winter"
EPISODE, LEVEL = 2, 3

EAST, WEST = 0, 10
POINTS = {}
LINKS = roadgeom.smooth_road([(1020, 180), (720, 180), (600, 380), (300, 380), (200, 600), (-181, 600)], POINTS,
                             EAST)
LINKS += roadgeom.smooth_road([(4, 170), (300, 170), (450, 380)], POINTS, WEST, join=2)

SPOTS = [
    (292, 333, 0, {}),
    (484, 297, 0, {"damage_mult": 1.5}),
    (172, 465, 0, {}),
    (736, 309, 0, {}),
    (352, 489, 0, {}),
    (592, 237, 1, {"cost_gold": 50}),
    (256, 597, 0, {"radius_mult": 1.25}),
    (676, 165, 0, {}),
    (184, 273, 2, {"cost_real": 5}),
    (832, 273, 0, {}),
    (460, 465, 1, {"cost_gold": 40}),
    (76, 501, 0, {"income_mult": 1.5}),
]

DECOR = [
    ("cave", 1030, 194, 1), ("cave", 0, 184, 0),
    ("gate", -100, 516, 0),
    ("pond", 700, 560, (110, 50)),
    ("logs", 560, 640, 0), ("snowman", 880, 600, 0), ("crystal", 420, 690, 2),
]
SCATTER = {"pine": 26, "bush": 4, "rock": 5, "crystal": 2, "stump": 4}

FX = [(600, 460), (880, 420), (300, 700), (940, 720), (160, 120)]


# In one-life play these kinds walk as others: a single one that slips
# through would end the level.
ONE_LIFE = {WYVERN: GOBLIN, GHOST: GOLEM, DRAGON: OGRE, WOLF: GOBLIN}


def _waves(scale, size, swaps={}):
    """The waves, `scale` times as far apart and `size` times as many in
    every line of several mobs, with the kinds `swaps` names replaced."""
    n = lambda count: max(1, round(count * size))
    k = lambda unit: swaps.get(unit, unit)
    return [
        wave(8, 30, line(GOBLIN, n(8), 30, lanes=(-65, -45, -85)), scale=scale),
        wave(3, 45, line(k(GHOST), n(3), 45), line(GOBLIN, n(6), 24, start=30), scale=scale, spawn=WEST),
        wave(3, 60, line(NECROMANCER, 1, 0), line(GOBLIN, n(10), 20, start=40, lanes=(-40, -90)), scale=scale),
        wave(0, 45, line(k(WYVERN), n(3), 45), line(k(WOLF), n(4), 28, start=100, lanes=(-50, -80)), scale=scale,
             linked=2, spawn=WEST),
        wave(3, 75, line(k(GHOST), n(4), 40), line(NECROMANCER, 1, 0, start=60), line(GOLEM, n(2), 80, start=30),
             scale=scale, spawn=WEST),
        wave(3, 75, line(HEXER, 1, 0, start=40), line(OGRE, n(2), 90, start=20), line(SAPPER, n(3), 60, start=50),
             scale=scale),
        wave(3, 90, line(k(GHOST), n(4), 35), line(SHAMAN, 1, 0, start=60), line(DRUMMER, n(2), 60, start=20),
             scale=scale, spawn=WEST),
        wave(0, 90, line(GOLEM, n(3), 60), line(k(WYVERN), n(3), 40, start=50), line(k(DRAGON), 1, 0, start=120),
             scale=scale, linked=6),
        wave(4, 135, line(NECROMANCER, n(2), 120), line(k(GHOST), n(4), 40, start=30), line(OGRE, n(2), 90, start=20),
             line(GOBLIN, n(12), 16, start=60, lanes=(-35, -65, -95)), line(SAPPER, n(3), 50, start=90),
             line(k(WOLF), n(5), 26, start=300, lanes=(-50, -80)), scale=scale),
    ]


MODES = {
    "normal": {"budget": 650, "waves": _waves(1.0, 0.6)},
    "hardcore": {"budget": 880, "waves": _waves(0.9, 0.55, ONE_LIFE)},
}
