"""Episode 1, level 4: the lake. The road comes down from the north-west,
runs along the shore below a wide blue lake and climbs back up to the
north-east; the spots on the shore see both slopes. It brings in the
troll, who heals his own wounds, and the summoner, whose portals let out
spawnlings along the way. Wolf packs run behind the summoners."""
import roadgeom
from wavekit import (DRUMMER, GHOST, GOBLIN, GOLEM, NECROMANCER, OGRE, SHAMAN, SUMMONER, TROLL, WOLF, WYVERN, line,
                     wave)

SCENERY = "l0104"
EPISODE, LEVEL = 1, 4

POINTS = {}
LINKS = roadgeom.smooth_road([(4, 170), (250, 170), (170, 650), (850, 660), (800, 170), (1205, 170)], POINTS, 0)

SPOTS = [
    (904, 357, 0, {}),
    (304, 513, 0, {}),
    (124, 285, 0, {}),
    (736, 501, 0, {"damage_mult": 1.5}),
    (976, 285, 1, {"cost_gold": 50}),
    (748, 369, 0, {}),
    (652, 561, 0, {}),
    (844, 621, 0, {"radius_mult": 1.25}),
    (808, 213, 2, {"cost_real": 8}),
    (184, 621, 1, {"cost_gold": 40}),
    (136, 525, 0, {}),
    (404, 570, 0, {"income_mult": 1.5}),
]

DECOR = [
    ("cave", 0, 184, 0),
    ("gate", 1120, 86, 0),
    ("pond", 520, 380, (170, 95)),
    ("house", 500, 200, 0), ("logs", 620, 210, 0), ("fence", 380, 230, 0),
    ("rock", 640, 470, 1), ("bush", 400, 470, 0),
]
SCATTER = {"tree": 16, "bush": 8, "rock": 5, "stump": 2}

FX = [(420, 300), (640, 300), (980, 640), (80, 720)]


# In one-life play these kinds walk as others: a single one that slips
# through would end the level.
ONE_LIFE = {WYVERN: GOBLIN, GHOST: GOLEM, TROLL: GOLEM, WOLF: GOBLIN}


def _waves(scale, size, swaps={}):
    """The waves, `scale` times as far apart and `size` times as many in
    every line of several mobs, with the kinds `swaps` names replaced."""
    n = lambda count: max(1, round(count * size))
    k = lambda unit: swaps.get(unit, unit)
    return [
        wave(8, 30, line(GOBLIN, n(6), 35, lanes=(-65, -45, -85)), line(GOLEM, 1, 0, start=200), scale=scale),
        wave(3, 45, line(k(TROLL), 1, 0), line(GOBLIN, n(6), 30, start=40, lanes=(-50, -80)), scale=scale),
        wave(3, 60, line(k(WYVERN), n(3), 50), line(DRUMMER, n(2), 60, start=40), line(GOBLIN, n(6), 24, start=60),
             scale=scale),
        wave(3, 60, line(k(SUMMONER), 1, 0), line(GOBLIN, n(6), 26, start=60, lanes=(-40, -90)),
             line(k(WOLF), n(4), 28, start=220, lanes=(-50, -80)), scale=scale),
        wave(3, 75, line(k(TROLL), n(2), 120), line(SHAMAN, 1, 0, start=60), line(k(GHOST), n(2), 60, start=90),
             scale=scale),
        wave(3, 90, line(OGRE, n(2), 100), line(NECROMANCER, 1, 0, start=150), line(GOBLIN, n(8), 20, start=40),
             scale=scale),
        wave(3, 105, line(k(SUMMONER), n(2), 150), line(GOLEM, n(3), 70, start=40), line(k(WYVERN), n(3), 40, start=80),
             line(k(WOLF), n(6), 24, start=260, lanes=(-45, -85)), scale=scale),
        wave(4, 150, line(k(TROLL), n(2), 100), line(SHAMAN, n(2), 120, start=40), line(DRUMMER, n(3), 50, start=20),
             line(GOBLIN, n(10), 18, start=60, lanes=(-35, -65, -95)), scale=scale),
    ]


MODES = {
    "normal": {"budget": 420, "waves": _waves(1.0, 0.4)},
    "hardcore": {"budget": 400, "waves": _waves(0.9, 0.7, ONE_LIFE)},
}
