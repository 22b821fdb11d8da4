"""Episode 1, level 3: the farmland. Two roads, one from the woods in the
north-west and one from the marsh in the south-west, meet in the middle of
the fields and go on as one to the gate in the east, so the spots at the
meeting point are worth the most. It brings in the ghost, who walks unseen
until something hits it: splash from cannons and artillery finds it.
Wolves come back up the marsh road behind the ghosts."""
import roadgeom
from wavekit import DRUMMER, GHOST, GOBLIN, GOLEM, OGRE, SHAMAN, WOLF, WYVERN, line, wave

SCENERY = "l0103"
EPISODE, LEVEL = 1, 3

NORTH, SOUTH = 0, 10
POINTS = {}
LINKS = roadgeom.smooth_road([(4, 250), (330, 250), (480, 430), (760, 430), (860, 250), (1205, 250)], POINTS, NORTH)
LINKS += roadgeom.smooth_road([(4, 640), (360, 640), (540, 560), (620, 430)], POINTS, SOUTH, join=2)

SPOTS = [
    (472, 489, 0, {}),
    (892, 369, 0, {}),
    (316, 369, 0, {}),
    (376, 537, 0, {"radius_mult": 1.25}),
    (736, 309, 0, {}),
    (400, 693, 1, {"cost_gold": 40}),
    (664, 513, 0, {"damage_mult": 1.5}),
    (496, 321, 0, {}),
    (808, 237, 2, {"cost_real": 5}),
    (508, 657, 0, {}),
    (400, 237, 0, {"income_mult": 1.5}),
    (640, 345, 1, {"cost_gold": 60}),
]

DECOR = [
    ("cave", 0, 264, 0), ("cave", 0, 654, 0),
    ("gate", 1120, 166, 0),
    ("field", 180, 450, (210, 120)), ("field", 720, 650, (230, 110)), ("field", 1060, 470, (180, 150)),
    ("haystack", 300, 470, 0), ("haystack", 840, 560, 1), ("house", 980, 740, 0), ("house", 600, 200, 1),
    ("fence", 130, 540, 0), ("fence", 1000, 370, 0), ("pond", -90, 460, (60, 36)),
]
SCATTER = {"tree": 12, "bush": 10, "rock": 4, "stump": 3}

FX = [(180, 450), (720, 640), (1000, 520), (560, 140)]


# In one-life play these kinds walk as others: a single one that slips
# through would end the level.
ONE_LIFE = {WYVERN: GOBLIN, GHOST: GOLEM, WOLF: GOBLIN}


def _waves(scale, size, swaps={}):
    """The waves, `scale` times as far apart and `size` times as many in
    every line of several mobs, with the kinds `swaps` names replaced."""
    n = lambda count: max(1, round(count * size))
    k = lambda unit: swaps.get(unit, unit)
    return [
        wave(8, 30, line(GOBLIN, n(5), 40, lanes=(-65, -45, -85)), scale=scale),
        wave(3, 30, line(GOBLIN, n(5), 40, lanes=(-50, -80)), scale=scale, spawn=SOUTH),
        wave(3, 45, line(GOBLIN, n(6), 30), line(k(GHOST), 1, 0, start=80), scale=scale),
        wave(0, 45, line(k(WYVERN), n(2), 60), scale=scale, linked=2, spawn=SOUTH),
        wave(3, 60, line(k(GHOST), n(3), 50, lanes=(-45, -85)), line(GOLEM, n(2), 90, start=30), scale=scale,
             spawn=SOUTH),
        wave(3, 75, line(GOBLIN, n(8), 20, lanes=(-30, -65, -100)), line(DRUMMER, n(2), 60, start=20),
             line(SHAMAN, 1, 0, start=120), scale=scale),
        wave(0, 60, line(k(GHOST), n(3), 45), line(k(WOLF), n(4), 28, start=200, lanes=(-50, -80)), scale=scale,
             linked=5, spawn=SOUTH),
        wave(3, 90, line(OGRE, n(2), 110), line(k(WYVERN), n(3), 40, start=60), line(GOLEM, n(2), 90, start=40),
             scale=scale),
        wave(4, 120, line(GOLEM, n(3), 60), line(k(GHOST), n(4), 40, start=30), line(SHAMAN, 1, 0, start=90),
             scale=scale, spawn=SOUTH),
        wave(0, 120, line(GOBLIN, n(10), 18, start=40, lanes=(-35, -65, -95)), line(DRUMMER, n(2), 80, start=60),
             scale=scale, linked=8),
    ]


MODES = {
    "normal": {"budget": 440, "waves": _waves(1.0, 0.7)},
    "hardcore": {"budget": 380, "waves": _waves(0.9, 0.55, ONE_LIFE)},
}
