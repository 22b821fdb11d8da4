"""Episode 2, level 2: the frozen lake. The road leaves an ice cave in the
north-east, runs west along the top of the valley, swings round the frozen
lake and crosses back east below it to the gate. It brings in the sapper,
whose keg blows up when it falls and hurts the enemies around it: first a
few alone, then in the thick of the goblins and beside the trolls.
Summoners and trolls of the first episode come back, now in pairs."""
import roadgeom
from wavekit import DRUMMER, GHOST, GOBLIN, GOLEM, OGRE, SAPPER, SHAMAN, SUMMONER, TROLL, WYVERN, line, wave

SCENERY = "l0202"
THEME = "winter"
EPISODE, LEVEL = 2, 2

POINTS = {}
LINKS = roadgeom.smooth_road([(1020, 190), (500, 180), (200, 420), (560, 650), (1205, 600)], POINTS, 0)

SPOTS = [
    (376, 393, 0, {}),
    (496, 501, 0, {}),
    (472, 321, 0, {"damage_mult": 1.5}),
    (400, 633, 0, {}),
    (388, 189, 1, {"cost_gold": 40}),
    (616, 525, 0, {}),
    (532, 669, 0, {"radius_mult": 1.25}),
    (292, 249, 0, {}),
    (580, 297, 0, {}),
    (760, 537, 2, {"cost_real": 5}),
    (736, 273, 0, {"income_mult": 1.5}),
]

DECOR = [
    ("cave", 1030, 204, 1),
    ("gate", 1120, 516, 0),
    ("pond", 700, 410, (140, 60)),
    ("house", 120, 700, 1), ("snowman", 860, 400, 0), ("crystal", 110, 240, 1), ("logs", 240, 640, 0),
    ("fence", 980, 720, 0),
]
SCATTER = {"pine": 18, "bush": 5, "rock": 6, "crystal": 3, "stump": 2}

FX = [(300, 520), (620, 140), (900, 680), (80, 400), (1000, 330)]


# In one-life play these kinds walk as others: a single one that slips
# through would end the level.
ONE_LIFE = {WYVERN: GOBLIN, GHOST: GOLEM, TROLL: GOLEM}


def _waves(scale, size, swaps={}):
    """The waves, `scale` times as far apart and `size` times as many in
    every line of several mobs, with the kinds `swaps` names replaced."""
    n = lambda count: max(1, round(count * size))
    k = lambda unit: swaps.get(unit, unit)
    return [
        wave(8, 30, line(GOBLIN, n(8), 30, lanes=(-65, -45, -85)), line(DRUMMER, 1, 0, start=100), scale=scale),
        wave(3, 45, line(k(TROLL), 1, 0), line(GOBLIN, n(8), 24, start=40), scale=scale),
        wave(3, 45, line(SAPPER, n(5), 60, lanes=(-50, -80)), scale=scale),
        wave(3, 60, line(k(SUMMONER), 1, 0), line(k(WYVERN), n(3), 45, start=40), scale=scale),
        wave(3, 75, line(k(GHOST), n(3), 50), line(GOLEM, n(3), 70, start=20), line(SHAMAN, 1, 0, start=80),
             scale=scale),
        wave(3, 75, line(k(SUMMONER), n(2), 120), line(GOBLIN, n(10), 20, start=30, lanes=(-30, -65, -100)),
             line(SAPPER, n(4), 50, start=60), scale=scale),
        wave(3, 90, line(k(TROLL), n(2), 90), line(DRUMMER, n(2), 60, start=30), line(k(WYVERN), n(3), 40, start=60),
             line(SAPPER, n(3), 40, start=20), scale=scale),
        wave(3, 105, line(OGRE, n(3), 80), line(k(GHOST), n(3), 40, start=40), line(SHAMAN, 1, 0, start=100),
             scale=scale),
        wave(4, 135, line(k(SUMMONER), n(2), 100), line(k(TROLL), n(2), 100, start=50), line(GOLEM, n(3), 60, start=20),
             line(GOBLIN, n(10), 18, start=60, lanes=(-35, -95)), scale=scale),
    ]


MODES = {
    "normal": {"budget": 680, "waves": _waves(1.0, 0.4)},
    "hardcore": {"budget": 460, "waves": _waves(0.9, 0.3, ONE_LIFE)},
}
