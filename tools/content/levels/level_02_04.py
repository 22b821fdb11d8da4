"""Episode 2, level 4: the ice cliffs. One long road zigzags down and up
between the frozen cliffs from the ice cave in the north-west to the gate
in the east; the spots in its bends see two legs at once. Totem bearers,
hexers and trolls lead the hardest waves yet, with dragons overhead,
wolves behind the hexers and sappers among the ogres and goblins."""
import roadgeom
from wavekit import (DRAGON, DRUMMER, GHOST, GOBLIN, GOLEM, HEXER, OGRE, SAPPER, SHAMAN, SUMMONER, TOTEM, TROLL,
                     WOLF, WYVERN, line, wave)

SCENERY = "l0204"
THEME = "winter"
EPISODE, LEVEL = 2, 4

POINTS = {}
LINKS = roadgeom.smooth_road([(4, 170), (200, 170), (200, 660), (390, 660), (390, 190), (580, 190), (580, 660),
                              (770, 660), (770, 300), (1205, 300)], POINTS, 0)

SPOTS = [
    (484, 297, 0, {}),
    (292, 561, 0, {}),
    (676, 561, 0, {"damage_mult": 1.5}),
    (868, 441, 0, {}),
    (76, 273, 0, {}),
    (712, 393, 1, {"cost_gold": 50}),
    (292, 453, 0, {}),
    (604, 177, 0, {}),
    (484, 405, 0, {"radius_mult": 1.25}),
    (364, 177, 2, {"cost_real": 8}),
    (784, 309, 0, {"income_mult": 1.5}),
    (112, 420, 1, {"cost_gold": 40}),
]

DECOR = [
    ("cave", 0, 184, 0),
    ("gate", 1120, 216, 0),
    ("crystal", 300, 300, 0), ("crystal", 680, 300, 1), ("crystal", 490, 560, 2),
    ("snowman", 960, 600, 0), ("house", 1000, 760, 1), ("logs", 880, 700, 0),
]
SCATTER = {"pine": 16, "rock": 8, "crystal": 3, "bush": 3}

FX = [(300, 380), (480, 470), (680, 460), (960, 420), (100, 660)]


# In one-life play these kinds walk as others: a single one that slips
# through would end the level.
ONE_LIFE = {WYVERN: GOBLIN, GHOST: GOLEM, TROLL: GOLEM, DRAGON: OGRE}


def _waves(scale, size, swaps={}):
    """The waves, `scale` times as far apart and `size` times as many in
    every line of several mobs, with the kinds `swaps` names replaced."""
    n = lambda count: max(1, round(count * size))
    k = lambda unit: swaps.get(unit, unit)
    return [
        wave(8, 30, line(GOBLIN, n(10), 26, lanes=(-65, -45, -85)), scale=scale),
        wave(3, 45, line(k(TROLL), 1, 0), line(HEXER, 1, 0, start=60), line(GOBLIN, n(8), 22, start=30),
             scale=scale),
        wave(3, 60, line(GOLEM, n(3), 70, start=30), line(k(WYVERN), n(3), 45, start=60),
             scale=scale),
        wave(3, 75, line(k(SUMMONER), 1, 0), line(k(GHOST), n(3), 45, start=40), line(DRUMMER, n(2), 60), scale=scale),
        wave(3, 90, line(k(TROLL), n(2), 100), line(SHAMAN, 1, 0, start=50), line(HEXER, 1, 0, start=100),
             line(k(WOLF), n(5), 26, start=160, lanes=(-50, -80)), scale=scale),
        wave(3, 90, line(OGRE, n(3), 80), line(k(WYVERN), n(4), 35, start=40), line(SAPPER, n(4), 50, start=30),
             scale=scale),
        wave(3, 105, line(GOLEM, n(4), 55), line(k(GHOST), n(4), 35, start=30), line(k(SUMMONER), 1, 0, start=90),
             scale=scale),
        wave(4, 150, line(k(TROLL), n(2), 90), line(k(TOTEM), 1, 0, start=120), line(HEXER, n(2), 80, start=60),
             line(DRUMMER, n(3), 40, start=20), line(GOBLIN, n(12), 16, start=60, lanes=(-35, -65, -95)),
             line(SAPPER, n(3), 50, start=100), line(k(DRAGON), 1, 0, start=200), scale=scale),
    ]


MODES = {
    "normal": {"budget": 760, "waves": _waves(1.0, 0.4)},
    "hardcore": {"budget": 500, "waves": _waves(0.9, 1.0, ONE_LIFE)},
}
