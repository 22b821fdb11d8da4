"""Episode 1, level 2: the millpond. The road winds three times across the
meadow from the woods on the left, past the mill's pond and the village
houses, to the town gate on the right; spots between the bends watch two
stretches of road at once. It brings in the drummer, who hastens his
neighbours, the shaman, who heals them, and the wolf pack, which outruns the
towers unless the frost tower (opened here) slows it."""
import roadgeom
from wavekit import DRUMMER, GOBLIN, GOLEM, OGRE, SHAMAN, WOLF, WYVERN, line, wave

SCENERY = "l0102"
EPISODE, LEVEL = 1, 2

POINTS = {}
LINKS = roadgeom.smooth_road([(4, 200), (880, 200), (880, 390), (150, 390), (150, 580), (1205, 580)], POINTS, 0)

SPOTS = [
    (148, 585, 0, {}),
    (880, 189, 0, {}),
    (76, 513, 1, {"cost_gold": 50}),
    (388, 477, 0, {}),
    (952, 261, 0, {"radius_mult": 1.25}),
    (652, 309, 0, {}),
    (100, 405, 0, {}),
    (940, 369, 0, {"damage_mult": 1.5}),
    (508, 477, 0, {}),
    (268, 621, 2, {"cost_real": 5}),
    (544, 297, 0, {"income_mult": 1.5}),
]

DECOR = [
    ("cave", 0, 214, 0),
    ("gate", 1120, 496, 0),
    ("pond", 700, 700, (120, 46)),
    ("house", -90, 720, 0), ("house", 420, 170, 1),
    ("field", -80, 420, (150, 110)),
    ("fence", 320, 180, 0), ("haystack", 1080, 300, 0), ("logs", 560, 150, 0),
]
SCATTER = {"tree": 16, "bush": 10, "rock": 5, "stump": 3}

FX = [(260, 300), (640, 520), (980, 700), (60, 660)]


# In one-life play these kinds walk as others: a single one that slips
# through would end the level.
ONE_LIFE = {WYVERN: GOBLIN, WOLF: GOBLIN}


def _waves(scale, size, swaps={}):
    """The waves, `scale` times as far apart and `size` times as many in
    every line of several mobs, with the kinds `swaps` names replaced."""
    n = lambda count: max(1, round(count * size))
    k = lambda unit: swaps.get(unit, unit)
    return [
        wave(8, 30, line(GOBLIN, n(6), 40, lanes=(-65, -45, -85)), scale=scale),
        wave(3, 45, line(GOBLIN, n(6), 30, lanes=(-50, -80)), line(DRUMMER, 1, 0, start=100), scale=scale),
        wave(3, 60, line(DRUMMER, n(2), 60), line(GOBLIN, n(8), 22, start=20, lanes=(-40, -90)),
             line(k(WYVERN), n(2), 80, start=60), scale=scale),
        wave(3, 60, line(GOLEM, n(3), 70, lanes=(-55, -75)), line(SHAMAN, 1, 0, start=100), scale=scale),
        wave(3, 60, line(k(WOLF), n(6), 30, lanes=(-50, -80)), scale=scale),
        wave(3, 75, line(GOBLIN, n(10), 20, lanes=(-30, -65, -100)), line(SHAMAN, 1, 0, start=120),
             line(DRUMMER, n(2), 90, start=40), scale=scale),
        wave(3, 90, line(OGRE, n(2), 120, lanes=(-55, -75)), line(k(WYVERN), n(3), 50, start=40),
             line(k(WOLF), n(5), 26, start=160, lanes=(-50, -80)), scale=scale),
        wave(4, 120, line(GOLEM, n(4), 60, lanes=(-50, -80)), line(SHAMAN, n(2), 150, start=60),
             line(DRUMMER, n(3), 40, start=20), line(GOBLIN, n(8), 20, start=100, lanes=(-35, -95)),
             scale=scale),
    ]


MODES = {
    "normal": {"budget": 350, "waves": _waves(1.0, 0.7)},
    "hardcore": {"budget": 480, "waves": _waves(0.9, 0.55, ONE_LIFE)},
}
