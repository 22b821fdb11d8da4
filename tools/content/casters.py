"""The enemy kinds with abilities: the shaman that heals its neighbours, the
drummer that hastens them, the ghost that walks unseen, the summoner that
opens portals and the imps it calls through them, the troll that heals
itself, the totem bearer that blocks towers near it and the hexer that
slows their fire. Each is drawn facing right on a canvas of its own with its
feet anchor, like the other enemies; every kind has its own dominant colour
and a silhouette that reads at its drawn size (docs/art-direction.md)."""
import math

import cartoon as c
import enemies
from enemies import Kind, eyes, falling, lean, limb, walker

DEATH_FRAMES = 6
SPECIAL_FRAMES = 6
DEATHS = (0.15, 0.35, 0.55, 0.75, 0.9, 1.0)

TEAL = (c.rgb("#2fa89a"), c.rgb("#1d776d"), c.rgb("#6fd8c8"))
SHAMAN_SKIN = (c.rgb("#c98b5a"), c.rgb("#9a6340"), c.rgb("#eab58a"))
DRUMMER_SKIN = (c.rgb("#e8893a"), c.rgb("#b8621f"), c.rgb("#ffb774"))
DRUM = (c.rgb("#d94a4a"), c.rgb("#a33232"), c.rgb("#f58a7a"))
GHOST = (c.rgb("#cfe6ff"), c.rgb("#93b6e0"), c.rgb("#ffffff"))
CRIMSON = (c.rgb("#9c2236"), c.rgb("#6e1626"), c.rgb("#d25a6a"))
EMBER = c.rgb("#ff9a3a")
EMBER_GLOW = c.rgb("#ff9a3a", 0.35)
SPAWN = (c.rgb("#d2457a"), c.rgb("#9c2d58"), c.rgb("#f488b0"))
TROLL = (c.rgb("#7c8fc0"), c.rgb("#586894"), c.rgb("#aebde6"))
MOSS = (c.rgb("#5f8f3a"), c.rgb("#44692a"), c.rgb("#8fbf5a"))
TOTEM_SKIN = (c.rgb("#b07a4a"), c.rgb("#80552f"), c.rgb("#d9a577"))
RUNE = c.rgb("#5ff0ff")
RUNE_GLOW = c.rgb("#5ff0ff", 0.35)
HEX = (c.rgb("#c63fb8"), c.rgb("#8f2a86"), c.rgb("#ee86e2"))
HEX_SKIN = (c.rgb("#9fc46a"), c.rgb("#789a48"), c.rgb("#c8e79a"))
CURSE = c.rgb("#e05cff")
CURSE_GLOW = c.rgb("#e05cff", 0.35)
HEAL = c.rgb("#7dff8a")
HEAL_GLOW = c.rgb("#7dff8a", 0.38)
BONE = (c.rgb("#ede6cf"), c.rgb("#c4b99a"), c.rgb("#ffffff"))
LEATHER = (c.rgb("#7a5232"), c.rgb("#553720"), c.rgb("#a5774f"))


SHAMAN = Kind("shaman", 80, 116, (38, 80))
DRUMMER = Kind("drummer", 64, 80, (30, 56))
GHOST_KIND = Kind("ghost", 64, 88, (32, 62))
SUMMONER = Kind("summoner", 84, 104, (40, 72))
SPAWNLING = Kind("spawnling", 44, 52, (22, 38))
TROLL_KIND = Kind("troll", 108, 116, (52, 80))
TOTEM = Kind("totem", 84, 132, (38, 92))
HEXER = Kind("hexer", 76, 100, (36, 70))


def glow(ctx, x, y, r, colour, core):
    c.flat(ctx, c.ellipse(x, y, r, r), colour)
    c.flat(ctx, c.ellipse(x, y, r * 0.45, r * 0.45), core, ink=1.4)


# ---------------------------------------------------------------- shaman
def draw_shaman(phase, fall=0.0, cast=0.0):
    """A tribal healer in a teal cloak with a leaf crown and a staff whose
    green orb blazes while it heals (cast 0 to 1)."""
    k = SHAMAN
    s, ctx, fx, fy = walker(k, phase, fall, 1.5, (14, 4), 28)
    swing = math.sin(phase * 2 * math.pi) * (1 - fall) * (1 - cast)
    for sign in (-1, 1):
        leg, foot = limb(fx + sign * 4, fy - 16, 12, sign * swing * 0.5, 6)
        c.toon(ctx, leg, SHAMAN_SKIN, **c.ARM)
        c.toon(ctx, c.ellipse(foot[0] + 2, foot[1] + 1, 4.5, 2.4), LEATHER, ink=2.0, shade=1, light=0.6)
    # The cloak: a short cape over a grass skirt.
    c.toon(ctx, c.poly([(fx - 10, fy - 40), (fx + 9, fy - 40), (fx + 13, fy - 14), (fx - 15, fy - 12)]), TEAL,
           ink=2.6, shade=3, light=2)
    for i in range(5):
        x = fx - 12 + i * 6
        c.line(ctx, [(x, fy - 16), (x + 1 + swing, fy - 9)], c.rgb("#c9b25a"), 2.6)
    # Staff held forward, raised high while casting.
    hand = (fx + 17 + cast * 2, fy - 30 - cast * 8)
    top = (hand[0] + 3, hand[1] - 22 - cast * 4)
    c.line(ctx, [(hand[0] - 2, hand[1] + 22 - cast * 10), top], c.INK, 5)
    c.line(ctx, [(hand[0] - 2, hand[1] + 22 - cast * 10), top], c.WOOD[0], 2.6)
    if cast > 0:
        c.flat(ctx, c.ellipse(top[0], top[1] - 4, 6 + 7 * cast, 6 + 7 * cast), HEAL_GLOW)
    glow(ctx, top[0], top[1] - 4, 6, c.rgb("#7dff8a", 0.5), HEAL)
    arm, _ = limb(fx + 5, fy - 36, 13, 1.1 + cast * 0.7 + swing * 0.2, 5.5)
    c.toon(ctx, arm, SHAMAN_SKIN, ink=2.2, shade=1.4, light=0.8)
    # Head with a bone mask and a crown of leaves.
    hx, hy = fx + 3, fy - 48
    for i, a in enumerate((-0.9, -0.4, 0.1, 0.6)):
        lx, ly = hx + math.sin(a) * 11, hy - 6 - math.cos(a) * 9
        c.toon(ctx, c.ellipse(lx, ly, 3.5, 7, a), c.LEAF, ink=1.8, shade=1, light=0.8)
    c.toon(ctx, c.ellipse(hx, hy, 9, 9), SHAMAN_SKIN, ink=2.4, shade=2, light=1.2)
    # White war paint: a stripe over the eyes and two on the cheek.
    c.line(ctx, [(hx - 2, hy - 3), (hx + 8, hy - 3)], c.WHITE, 2.2)
    for dy in (3, 6):
        c.line(ctx, [(hx + 1, hy + dy), (hx + 5, hy + dy)], c.WHITE, 1.4)
    eyes(ctx, hx + 5, hy - 2, fall > 0.6, HEAL if cast > 0 else c.WHITE, 1.9)
    c.toon(ctx, c.ellipse(hx + 9, hy + 1, 2.6, 2.2), SHAMAN_SKIN, ink=1.6, shade=0.8, light=0.5)
    ctx.restore()
    return s


# ---------------------------------------------------------------- drummer
def draw_drummer(phase, fall=0.0):
    """A wiry orange imp with a red war drum on its belly, leaning into a
    quick march and beating the drum with both sticks."""
    k = DRUMMER
    s, ctx, fx, fy = walker(k, phase, fall, 2.0, (12, 3.5), 20)
    swing = math.sin(phase * 2 * math.pi) * (1 - fall)
    beat = math.sin(phase * 4 * math.pi) * (1 - fall)
    lean(ctx, fx, fy, 0.18 * (1 - fall))
    for sign in (-1, 1):
        leg, foot = limb(fx + sign * 3, fy - 14, 11, sign * swing * 0.7, 5)
        c.toon(ctx, leg, DRUMMER_SKIN, ink=2.0, shade=1.4, light=0.8)
    c.toon(ctx, c.ellipse(fx, fy - 22, 9, 10), DRUMMER_SKIN, ink=2.4, shade=2.5, light=1.5)
    # The drum with its cords and white skin.
    dx, dy = fx + 8, fy - 20
    c.toon(ctx, c.rounded(dx - 8, dy - 8, 16, 16, 3), DRUM, ink=2.4, shade=2, light=1.2)
    c.line(ctx, [(dx - 7, dy - 6), (dx + 7, dy + 6)], c.GOLD[0], 1.4)
    c.line(ctx, [(dx + 7, dy - 6), (dx - 7, dy + 6)], c.GOLD[0], 1.4)
    c.toon(ctx, c.ellipse(dx, dy - 8, 8, 2.6), c.PARCHMENT, ink=1.8, shade=0.6, light=0.4)
    # Two sticks taking turns.
    for sign, lift in ((-1, beat), (1, -beat)):
        ax, ay = fx + 2 + sign * 3, fy - 28
        arm, hand = limb(ax, ay, 9, 1.6 + lift * 0.5 - fall, 4)
        c.toon(ctx, arm, DRUMMER_SKIN, ink=1.8, shade=1, light=0.6)
        c.line(ctx, [hand, (hand[0] + 5, hand[1] - 6 - lift * 3)], c.INK, 3.4)
        c.line(ctx, [hand, (hand[0] + 5, hand[1] - 6 - lift * 3)], c.WOOD[2], 1.6)
    # Head with a feathered headband.
    hx, hy = fx + 4, fy - 38
    c.toon(ctx, c.poly([(hx - 4, hy - 6), (hx - 14, hy - 20 + swing * 2), (hx - 2, hy - 8)]), c.GOLD, ink=1.8,
           shade=1, light=0.8)
    c.toon(ctx, c.ellipse(hx, hy, 8.5, 8), DRUMMER_SKIN, ink=2.4, shade=2, light=1.2)
    c.line(ctx, [(hx - 8, hy - 4), (hx + 8, hy - 5)], DRUM[0], 2.6)
    eyes(ctx, hx + 4, hy, fall > 0.6, size=2.2)
    c.line(ctx, [(hx + 3, hy + 5), (hx + 8, hy + 4)], c.INK, 1.4)
    ctx.restore()
    return s


# ---------------------------------------------------------------- ghost
def draw_ghost(phase, fall=0.0):
    """A hooded spectre of pale blue mist that floats along, its ragged
    tail flowing behind; it fades into wisps when it dies."""
    k = GHOST_KIND
    s, ctx = c.surface(k.width, k.height)
    fx, fy = k.feet
    wave = math.sin(phase * 2 * math.pi)
    c.flat(ctx, c.ellipse(fx + 1, fy + 1, 11 * (1 - fall * 0.5), 3), c.SHADOW)
    ctx.save()
    float_y = -8 + wave * 2.5 * (1 - fall)
    ctx.translate(0, float_y + fall * 12)
    cx, cy = fx, fy - 26
    sink = fall * 14
    rag = [(cx - 14, cy + 4)]
    for i in range(5):
        x = cx - 14 - i * 3
        rag.append((x + (i % 2) * 3, cy + 18 + (i % 2) * 5 + wave * (i % 3) - sink))
    lower = [(cx + 13, cy + 10 - sink * 0.5), (cx + 2, cy + 16 - sink)] + list(reversed(rag))

    def body(ctx):
        # A round hood on top, the ragged sheet below.
        ctx.move_to(cx - 13, cy - 8 + sink)
        ctx.curve_to(cx - 13, cy - 30 + sink, cx + 14, cy - 30 + sink, cx + 13, cy - 8 + sink)
        for p in lower:
            ctx.line_to(*p)
        ctx.close_path()
    c.toon(ctx, body, GHOST, ink=2.4, shade=3, light=2)
    # The dark face in its hood and a thin reaching arm.
    if fall < 0.8:
        c.flat(ctx, c.ellipse(cx + 4, cy - 10 + sink, 6, 6.5), c.rgb("#24304a"))
        for ex in (cx + 2, cx + 6.5):
            c.flat(ctx, c.ellipse(ex, cy - 11 + sink, 1.3, 1.6), c.rgb("#8ff3ff"))
        arm, hand = limb(cx + 4, cy + 4 + sink * 0.5, 13, 0.9 + wave * 0.15 - fall, 5)
        c.toon(ctx, arm, GHOST, **c.TINY)
        for k in range(3):
            c.line(ctx, [hand, (hand[0] + 4, hand[1] + 2 + k * 2 - 2)], c.INK, 1.4)
    ctx.restore()
    return s


# ---------------------------------------------------------------- summoner
def draw_summoner(phase, fall=0.0, cast=0.0):
    """A horned summoner in a crimson robe with an ember orb; while it opens
    a portal (cast 0 to 1) both arms go up and the orb flares."""
    k = SUMMONER
    s, ctx = c.surface(k.width, k.height)
    fx, fy = k.feet
    sway = math.sin(phase * 2 * math.pi) * (1 - fall) * (1 - cast)
    c.shadow(ctx, fx, fy, 16, 4)
    ctx.save()
    falling(ctx, k, fall, 32)
    for sign in (-1, 1):
        c.flat(ctx, c.ellipse(fx + sign * 6 + sway * sign * 3, fy - 1, 5, 2.6), c.INK)
    robe = c.poly([(fx - 9, fy - 44), (fx + 9, fy - 44), (fx + 17 + sway * 2, fy - 2), (fx - 16 + sway * 2, fy - 2)])
    c.toon(ctx, robe, CRIMSON, **c.BODY)
    for y in (fy - 9, fy - 30):
        c.line(ctx, [(fx - 13 + sway * 2 + (fy - y) * 0.1, y), (fx + 14 + sway * 2 - (fy - y) * 0.1, y)],
               c.GOLD[1], 2.0)
    # The orb floats before the hands, and over the head while casting.
    ox, oy = fx + 20 - cast * 18, fy - 36 - cast * 38
    r = 5 + cast * 4
    for sign in (-1, 1):
        sx = fx + sign * 6
        target = (ox - sx, oy - (fy - 38))
        ang = math.atan2(target[0], target[1])
        arm, _ = limb(sx, fy - 38, 13, ang if cast > 0 else (0.8 + sway * 0.2 if sign > 0 else -0.3), 6)
        c.toon(ctx, arm, CRIMSON, **c.ARM)
    # Hood with two curling horns and glowing eyes.
    hx, hy = fx + 2, fy - 50
    for sign in (-1, 1):
        c.toon(ctx, c.poly([(hx + sign * 5, hy - 6), (hx + sign * 14, hy - 20), (hx + sign * 9, hy - 4)]), BONE,
               ink=2.0, shade=1, light=0.8)
    c.toon(ctx, c.poly([(hx - 11, hy + 6), (hx - 7, hy - 9), (hx + 4, hy - 12), (hx + 12, hy + 2), (hx + 6, hy + 8)]),
           CRIMSON, **c.LIMB)
    c.flat(ctx, c.ellipse(hx + 4, hy - 1, 6, 5.5), c.INK)
    if fall < 0.6:
        for ex in (hx + 2.5, hx + 6.5):
            c.flat(ctx, c.ellipse(ex, hy - 1.5, 1.4, 1.2), EMBER)
    c.flat(ctx, c.ellipse(ox, oy, r * 1.9, r * 1.9), EMBER_GLOW)
    glow(ctx, ox, oy, r, c.rgb("#ff9a3a", 0.6), c.rgb("#ffe28a"))
    ctx.restore()
    return s


# ---------------------------------------------------------------- spawnling
def draw_spawnling(phase, fall=0.0, rise=1.0):
    """A small pink horned imp that tumbles out of a portal (rise 0 to 1)
    and scurries on short legs."""
    k = SPAWNLING
    s, ctx = c.surface(k.width, k.height)
    fx, fy = k.feet
    swing = math.sin(phase * 2 * math.pi) * (1 - fall)
    bob = -abs(math.cos(phase * 2 * math.pi)) * 1.5 * (1 - fall)
    c.shadow(ctx, fx, fy, 9 * rise, 3 * rise)
    ctx.save()
    falling(ctx, k, fall, 10)
    ctx.translate(fx, fy)
    ctx.scale(rise, rise)
    ctx.translate(-fx, -fy + bob)
    for sign in (-1, 1):
        leg, _ = limb(fx + sign * 3, fy - 8, 7, sign * swing * 0.7, 4.5)
        c.toon(ctx, leg, SPAWN, ink=2.0, shade=1, light=0.6)
    hx, hy = fx + 1, fy - 17
    for sign in (-1, 1):
        c.toon(ctx, c.poly([(hx + sign * 4, hy - 7), (hx + sign * 9, hy - 16), (hx + sign * 8, hy - 5)]), BONE,
               ink=1.6, shade=0.8, light=0.5)
    c.toon(ctx, c.blob(hx, hy, 11, 6, 5, 0.1), SPAWN, ink=2.4, shade=2.5, light=1.5)
    eyes(ctx, hx + 4, hy - 2, fall > 0.6, c.rgb("#ffe27a"), 2.2, 6)
    c.line(ctx, [(hx + 1, hy + 5), (hx + 4, hy + 3), (hx + 7, hy + 5)], c.INK, 1.4)
    ctx.restore()
    return s


# ---------------------------------------------------------------- troll
def draw_troll(phase, fall=0.0):
    """A big slate-blue troll with moss on its shoulders and a log for a
    club: wide, low and slow; its wounds close by themselves."""
    k = TROLL_KIND
    s, ctx, fx, fy = walker(k, phase, fall, 3, (28, 6), 40)
    swing = math.sin(phase * 2 * math.pi) * (1 - fall)
    for sign in (-1, 1):
        leg, foot = limb(fx + sign * 11, fy - 20, 15, sign * swing * 0.35, 13)
        c.toon(ctx, leg, TROLL, **c.LIMB)
        c.toon(ctx, c.ellipse(foot[0] + 3, foot[1] + 2, 9, 4), TROLL, **c.KNOB)
    back, _ = limb(fx - 18, fy - 56, 24, -swing * 0.3 - fall, 12)
    c.toon(ctx, back, TROLL, **c.LIMB)
    c.toon(ctx, c.blob(fx, fy - 46, 26, 7, 11, 0.08), TROLL, ink=3.0, shade=6, light=3)
    c.toon(ctx, c.rounded(fx - 18, fy - 34, 36, 12, 5), LEATHER, **c.PART)
    for x, y, r in ((fx - 14, fy - 66, 9), (fx - 2, fy - 70, 8), (fx - 22, fy - 58, 6)):
        c.toon(ctx, c.blob(x, y, r, 6, int(x), 0.2), MOSS, ink=2.0, shade=2, light=1)
    hx, hy = fx + 18, fy - 64
    c.toon(ctx, c.ellipse(hx, hy, 12, 10), TROLL, ink=2.6, shade=3, light=2)
    c.toon(ctx, c.ellipse(hx + 11, hy + 2, 5, 6), TROLL, ink=2.0, shade=1.5, light=1)
    for dx in (-2, 6):
        c.flat(ctx, c.poly([(hx + dx, hy + 6), (hx + dx + 2, hy + 1), (hx + dx + 4, hy + 6)]), BONE[0], ink=1.0)
    eyes(ctx, hx + 4, hy - 3, fall > 0.6, c.rgb("#ffe27a"), 2.4)
    arm, hand = limb(fx + 20, fy - 52, 24, 0.4 + swing * 0.35 - fall * 1.2, 12)
    c.toon(ctx, arm, TROLL, **c.LIMB)
    club_end = (hand[0] + 12, hand[1] + 18)
    c.line(ctx, [hand, club_end], c.INK, 13)
    c.line(ctx, [hand, club_end], c.WOOD[0], 9)
    c.toon(ctx, c.ellipse(club_end[0], club_end[1], 6, 6), c.WOOD, **c.KNOB)
    ctx.restore()
    return s


# ---------------------------------------------------------------- totem bearer
def draw_totem(phase, fall=0.0):
    """A stocky bearer hauling a stone totem on its back; the rune on the
    totem glows cyan, the sign of the spell that seals towers near it."""
    k = TOTEM
    s, ctx, fx, fy = walker(k, phase, fall, 2, (20, 5), 52)
    swing = math.sin(phase * 2 * math.pi) * (1 - fall)
    # The totem: a carved pillar on a wooden frame, strapped to the back.
    tx, ty = fx - 14, fy - 76
    c.toon(ctx, c.rounded(tx - 11, ty, 22, 62, 5), c.STONE, **c.BODY)
    for y in (ty + 20, ty + 40):
        c.line(ctx, [(tx - 10, y), (tx + 10, y)], c.STONE[1], 2.0)
    c.flat(ctx, c.ellipse(tx, ty + 11, 9, 9), RUNE_GLOW)
    c.line(ctx, [(tx - 5, ty + 6), (tx, ty + 16), (tx + 5, ty + 6)], RUNE, 2.4)
    c.line(ctx, [(tx - 5, ty + 30), (tx + 5, ty + 30)], RUNE, 2.0)
    c.toon(ctx, c.poly([(tx - 14, ty - 2), (tx, ty - 12), (tx + 14, ty - 2)]), c.STONE, ink=2.4, shade=2, light=1)
    for sign in (-1, 1):
        leg, foot = limb(fx + sign * 6, fy - 16, 12, sign * swing * 0.45, 9)
        c.toon(ctx, leg, TOTEM_SKIN, ink=2.4, shade=2, light=1)
        c.toon(ctx, c.ellipse(foot[0] + 3, foot[1] + 1, 6, 3), LEATHER, ink=2.0, shade=1, light=0.6)
    c.toon(ctx, c.blob(fx + 2, fy - 30, 15, 6, 4, 0.08), TOTEM_SKIN, **c.BODY)
    c.line(ctx, [(fx - 10, fy - 42), (fx + 10, fy - 22)], LEATHER[1], 3.4)
    hx, hy = fx + 10, fy - 44
    c.toon(ctx, c.ellipse(hx, hy, 9, 8.5), TOTEM_SKIN, ink=2.4, shade=2, light=1.2)
    c.toon(ctx, c.poly([(hx - 9, hy - 3), (hx - 2, hy - 13), (hx + 9, hy - 5)]), c.ROOF_BLUE, ink=2.0, shade=1.2,
           light=0.8)
    eyes(ctx, hx + 4, hy, fall > 0.6, size=2.3)
    arm, hand = limb(fx + 8, fy - 36, 12, 0.3 + swing * 0.4 - fall, 7)
    c.toon(ctx, arm, TOTEM_SKIN, ink=2.2, shade=1.4, light=0.8)
    ctx.restore()
    return s


# ---------------------------------------------------------------- hexer
def draw_hexer(phase, fall=0.0):
    """A hunched hexer in a magenta robe and a crooked pointed hat, a
    curse bubbling over the bent wand it points ahead."""
    k = HEXER
    s, ctx = c.surface(k.width, k.height)
    fx, fy = k.feet
    sway = math.sin(phase * 2 * math.pi) * (1 - fall)
    c.shadow(ctx, fx, fy, 14, 4)
    ctx.save()
    falling(ctx, k, fall, 30)
    for sign in (-1, 1):
        c.flat(ctx, c.ellipse(fx + sign * 5 + sway * sign * 3, fy - 1, 4.5, 2.4), c.INK)
    ctx.translate(fx, fy)
    ctx.rotate(0.12)
    ctx.translate(-fx, -fy)
    robe = c.poly([(fx - 7, fy - 38), (fx + 8, fy - 36), (fx + 14 + sway * 2, fy - 2), (fx - 14 + sway * 2, fy - 2)])
    c.toon(ctx, robe, HEX, **c.BODY)
    c.line(ctx, [(fx - 12 + sway * 2, fy - 7), (fx + 12 + sway * 2, fy - 7)], c.rgb("#5a1a56"), 2.2)
    hand = (fx + 14, fy - 28)
    tip = (hand[0] + 12, hand[1] - 8 + sway * 2)
    c.line(ctx, [hand, (hand[0] + 6, hand[1] - 1), tip], c.INK, 4.4)
    c.line(ctx, [hand, (hand[0] + 6, hand[1] - 1), tip], c.WOOD[1], 2.2)
    if fall < 0.6:
        c.flat(ctx, c.ellipse(tip[0], tip[1], 7, 7), CURSE_GLOW)
        for i, (dx, dy, r) in enumerate(((0, 0, 2.6), (3, -6, 1.8), (-2, -10, 1.3))):
            c.flat(ctx, c.ellipse(tip[0] + dx, tip[1] + dy - (phase * 6) % 4, r, r), CURSE, ink=1.0)
    arm, _ = limb(fx + 3, fy - 34, 12, 1.2 + sway * 0.15, 5.5)
    c.toon(ctx, arm, HEX, **c.ARM)
    hx, hy = fx + 4, fy - 44
    c.toon(ctx, c.ellipse(hx, hy, 8, 8), HEX_SKIN, ink=2.4, shade=2, light=1.2)
    c.toon(ctx, c.ellipse(hx + 8, hy + 2, 4, 2.6, 0.4), HEX_SKIN, ink=1.8, shade=1, light=0.6)
    eyes(ctx, hx + 3, hy - 1, fall > 0.6, c.rgb("#fff27a"), 2.0)
    # The crooked hat.
    c.toon(ctx, c.ellipse(hx, hy - 6, 14, 3.6, -0.1), HEX, ink=2.2, shade=1.2, light=0.8)
    c.toon(ctx, c.poly([(hx - 8, hy - 7), (hx - 4, hy - 24), (hx - 12, hy - 34), (hx + 2, hy - 24), (hx + 8, hy - 8)]),
           HEX, ink=2.4, shade=2.5, light=1.5)
    c.line(ctx, [(hx - 7, hy - 10), (hx + 7, hy - 11)], c.GOLD[0], 2.2)
    ctx.restore()
    return s


def add_kind(folder, kind, draw, specials=None):
    """The feet anchor, the walk cycle, the death and, for kinds with one,
    the special action (healing, opening a portal, climbing out of it)."""
    enemies.add_kind(folder, kind, draw, DEATHS, specials)



def add_all(folder):
    """Every kind of this module into an enemies' atlas."""
    rising = (0.3, 0.6, 0.9, 1.0, 1.0, 0.6)
    add_kind(folder, SHAMAN, draw_shaman, [draw_shaman(0.0, 0.0, k) for k in rising])
    add_kind(folder, DRUMMER, draw_drummer)
    add_kind(folder, GHOST_KIND, draw_ghost)
    add_kind(folder, SUMMONER, draw_summoner, [draw_summoner(0.0, 0.0, k) for k in rising])
    add_kind(folder, SPAWNLING, draw_spawnling, [draw_spawnling(0.0, 0.0, k) for k in (0.2, 0.4, 0.6, 0.8, 0.9, 1.0)])
    add_kind(folder, TROLL_KIND, draw_troll)
    add_kind(folder, TOTEM, draw_totem)
    add_kind(folder, HEXER, draw_hexer)
