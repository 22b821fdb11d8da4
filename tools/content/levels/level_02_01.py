"""Episode 2, level 1: the snowy valley. Winter: the road climbs from the
ice cave in the south-west over a snowbound ridge and runs down the valley
to the frozen town's gate in the east. It brings in the dragon, a big
flyer only archers reach: first one with a few goblins, then beside the
wyverns. Goblins, golems and wyverns again, in greater numbers, with the
carriers and necromancers of the first episode."""
import roadgeom
from wavekit import DRAGON, DRUMMER, GOBLIN, GOLEM, NECROMANCER, OGRE, SHAMAN, WYVERN, line, wave

SCENERY = "l0201"
THEME = "winter"
EPISODE, LEVEL = 2, 1

POINTS = {}
LINKS = roadgeom.smooth_road([(4, 620), (330, 640), (420, 330), (640, 200), (860, 340), (1205, 330)], POINTS, 0)

SPOTS = [
    (280, 489, 0, {}),
    (844, 225, 0, {}),
    (676, 321, 0, {}),
    (784, 369, 1, {"cost_gold": 40}),
    (568, 333, 0, {"damage_mult": 1.5}),
    (496, 405, 0, {}),
    (448, 513, 0, {}),
    (388, 609, 2, {"cost_real": 5}),
    (892, 393, 0, {}),
    (184, 537, 0, {"radius_mult": 1.25}),
    (436, 237, 0, {"income_mult": 1.5}),
]

DECOR = [
    ("cave", 0, 634, 0),
    ("gate", 1120, 246, 0),
    ("pond", 760, 600, (150, 70)),
    ("house", 1000, 740, 0), ("snowman", 560, 520, 0), ("crystal", 180, 300, 0), ("logs", 960, 560, 0),
]
SCATTER = {"pine": 18, "bush": 6, "rock": 6, "crystal": 3, "stump": 2}

FX = [(200, 200), (520, 140), (880, 520), (300, 720), (1000, 160)]


# In one-life play these kinds walk as others: a single one that slips
# through would end the level.
ONE_LIFE = {}


def _waves(scale, size, swaps={}):
    """The waves, `scale` times as far apart and `size` times as many in
    every line of several mobs, with the kinds `swaps` names replaced."""
    n = lambda count: max(1, round(count * size))
    k = lambda unit: swaps.get(unit, unit)
    return [
        wave(8, 30, line(GOBLIN, n(8), 30, lanes=(-65, -45, -85)), scale=scale),
        wave(3, 45, line(GOLEM, n(2), 80), line(GOBLIN, n(6), 26, start=40), scale=scale),
        wave(3, 60, line(k(WYVERN), n(4), 40), line(GOBLIN, n(8), 20, start=30, lanes=(-40, -90)), scale=scale),
        wave(3, 75, line(OGRE, n(2), 100), line(DRUMMER, n(2), 60, start=30), scale=scale),
        wave(3, 75, line(NECROMANCER, 1, 0), line(GOBLIN, n(12), 18, start=40, lanes=(-30, -65, -100)),
             scale=scale),
        wave(4, 90, line(k(DRAGON), 1, 0), line(GOBLIN, n(5), 30, start=200), scale=scale),
        wave(3, 90, line(GOLEM, n(4), 60), line(SHAMAN, 1, 0, start=80), line(k(WYVERN), n(3), 40, start=40),
             line(k(DRAGON), 1, 0, start=160), scale=scale),
        wave(4, 120, line(OGRE, n(2), 90), line(NECROMANCER, 1, 0, start=120), line(DRUMMER, n(3), 40, start=20),
             line(GOBLIN, n(10), 18, start=60, lanes=(-35, -95)), scale=scale),
    ]


MODES = {
    "normal": {"budget": 550, "waves": _waves(1.0, 0.7)},
    "hardcore": {"budget": 630, "waves": _waves(0.9, 0.7, ONE_LIFE)},
}
