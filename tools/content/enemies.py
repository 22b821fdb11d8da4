"""The enemy kinds beyond the goblin and the golem: the wyvern (a flyer that
goes straight for the goal), the ogre carrier with the imps it drops when it
dies, the necromancer and the skeletons it raises. Each is drawn facing right
on a canvas of its own with its feet anchor, like the walker and the golem;
sizes and colours are those of docs/art-direction.md."""
import math
import random

import cartoon as c

WALK_FRAMES = 8
DEATH_FRAMES = 6
SPECIAL_FRAMES = 6

WYVERN_BODY = (c.rgb("#8a4fc4"), c.rgb("#62338f"), c.rgb("#b987ec"))
WYVERN_WING = (c.rgb("#f09a3a"), c.rgb("#c46d1f"), c.rgb("#ffc27a"))
OGRE_SKIN = (c.rgb("#d98a52"), c.rgb("#a9623a"), c.rgb("#f3b07e"))
IMP_SKIN = (c.rgb("#f2c23a"), c.rgb("#c8951f"), c.rgb("#ffe27a"))
ROBE = (c.rgb("#4a3a78"), c.rgb("#32285a"), c.rgb("#7566a8"))
BONE = (c.rgb("#ede6cf"), c.rgb("#c4b99a"), c.rgb("#ffffff"))
SOUL = c.rgb("#7cf07a")
SOUL_GLOW = c.rgb("#7cf07a", 0.35)


class Kind:
    """A kind's sprite folder name, canvas and the point its feet stand on."""

    def __init__(self, name, width, height, feet):
        self.name, self.width, self.height, self.feet = name, width, height, feet


WYVERN = Kind("wyvern", 88, 80, (44, 58))
OGRE = Kind("ogre", 104, 112, (52, 76))
IMP = Kind("imp", 44, 56, (22, 40))
NECROMANCER = Kind("necromancer", 84, 104, (42, 72))
SKELETON = Kind("skeleton", 56, 76, (28, 54))


def limb(x0, y0, length, angle, width):
    """A rounded limb from (x0, y0), swung by angle (radians, positive
    forward); the path and where it ends."""
    x1 = x0 + math.sin(angle) * length
    y1 = y0 + math.cos(angle) * length

    def path(ctx):
        ang = math.atan2(y1 - y0, x1 - x0)
        ctx.new_sub_path()
        ctx.arc(x0, y0, width / 2, ang + math.pi / 2, ang - math.pi / 2)
        ctx.arc(x1, y1, width / 2, ang - math.pi / 2, ang + math.pi / 2)
        ctx.close_path()
    return path, (x1, y1)


def eyes(ctx, x, y, dead, colour=c.WHITE, size=3.0, gap=0.0):
    """An eye at (x, y), or two gap apart; crosses when dead."""
    for dx in ((0.0,) if gap == 0 else (-gap / 2, gap / 2)):
        ex = x + dx
        if dead:
            c.line(ctx, [(ex - size, y - size), (ex + size, y + size)], c.INK, 1.6)
            c.line(ctx, [(ex + size, y - size), (ex - size, y + size)], c.INK, 1.6)
        else:
            c.flat(ctx, c.ellipse(ex, y, size, size * 1.1), colour, ink=1.4)
            c.flat(ctx, c.ellipse(ex + size * 0.35, y + size * 0.1, size * 0.45, size * 0.55), c.INK)


def falling(ctx, kind, fall, slide, backwards=True):
    """Tips the drawing over about the heels as fall goes from 0 to 1,
    sliding it by slide pixels the other way so that the body lies on the
    canvas, across the feet."""
    fx, fy = kind.feet
    pivot = fx - 4 if backwards else fx + 4
    ctx.translate(fall * (slide if backwards else -slide), 0)
    ctx.translate(pivot, fy)
    ctx.rotate((-1 if backwards else 1) * fall * math.pi * 0.46)
    ctx.translate(-pivot, -fy + fall * 3)


def walker(kind, phase, fall, bob, shadow, slide):
    """The start of a walking figure's frame: its canvas and feet, its
    shadow (width, height), and the context saved (the caller restores it),
    tipping over as the figure dies and bobbing by bob with each step."""
    s, ctx = c.surface(kind.width, kind.height)
    fx, fy = kind.feet
    c.shadow(ctx, fx, fy, *shadow)
    ctx.save()
    falling(ctx, kind, fall, slide)
    ctx.translate(0, -abs(math.cos(phase * 2 * math.pi)) * bob * (1 - fall))
    return s, ctx, fx, fy


def lean(ctx, fx, fy, angle):
    """Leans the figure forward by angle about its feet."""
    ctx.translate(fx, fy)
    ctx.rotate(angle)
    ctx.translate(-fx, -fy)


# ---------------------------------------------------------------- wyvern
def draw_wyvern(phase, fall=0.0):
    """A small purple wyvern with orange wings, tail streaming behind.
    phase: the wing beat; fall: 0 flying to 1 wings folded, limp."""
    k = WYVERN
    s, ctx = c.surface(k.width, k.height)
    fx, fy = k.feet
    beat = math.sin(phase * 2 * math.pi) * (1 - fall)
    bob = beat * 2.0
    ctx.save()
    ctx.translate(fx, fy - 16 + bob)
    ctx.rotate(fall * 0.7)
    ctx.translate(-fx, -(fy - 16))
    cx, cy = fx, fy - 16
    # The far wing, then the tail, the body, the head and the near wing.
    lift = 18 * beat - 6 * fall

    def wing(sign, dx):
        tip = (cx - 8 + dx, cy - 22 - lift * sign)
        return c.poly([(cx - 2 + dx, cy - 4), tip, (cx - 20 + dx, cy - 8 - lift * 0.5 * sign),
                       (cx - 26 + dx, cy + 2 - lift * 0.2 * sign), (cx - 8 + dx, cy + 4)])
    c.toon(ctx, wing(1, 6), WYVERN_WING, **c.PART)
    tail = c.poly([(cx - 10, cy), (cx - 34, cy + 6 + beat * 3), (cx - 40, cy + 2 + beat * 4),
                   (cx - 30, cy + 10 + beat * 2), (cx - 8, cy + 7)])
    c.toon(ctx, tail, WYVERN_BODY, **c.PART)
    c.toon(ctx, c.ellipse(cx, cy + 2, 15, 9, -0.15), WYVERN_BODY, ink=2.6, shade=3, light=2)
    # Belly plates and the little hind claws.
    c.line(ctx, [(cx - 6, cy + 8), (cx + 8, cy + 6)], WYVERN_WING[1], 2.0)
    for dx in (-4, 4):
        c.line(ctx, [(cx + dx, cy + 10), (cx + dx + 2, cy + 15)], c.INK, 2.4)
    hx, hy = cx + 18, cy - 8
    c.toon(ctx, c.ellipse(cx + 11, cy - 3, 6, 8, 0.6), WYVERN_BODY, **c.KNOB)
    c.toon(ctx, c.poly([(hx - 8, hy - 4), (hx + 10, hy - 1), (hx + 11, hy + 5), (hx - 6, hy + 6)]), WYVERN_BODY,
           ink=2.4, shade=2, light=1.2)
    c.toon(ctx, c.poly([(hx - 6, hy - 4), (hx - 12, hy - 12), (hx - 2, hy - 5)]), WYVERN_WING, ink=2.0, shade=1,
           light=0.8)
    eyes(ctx, hx + 1, hy, fall > 0.6, c.rgb("#ffe27a"), 2.4)
    c.toon(ctx, wing(-1, 0), WYVERN_WING, ink=2.4, shade=2.5, light=1.5)
    ctx.restore()
    return s


# ---------------------------------------------------------------- ogre
def draw_ogre(phase, fall=0.0):
    """A heavy ogre with a wicker basket of imps on its back: wide and low,
    slow rolling steps."""
    k = OGRE
    s, ctx, fx, fy = walker(k, phase, fall, 2.5, (26, 6), 36)
    swing = math.sin(phase * 2 * math.pi) * (1 - fall)
    for sign in (-1, 1):
        leg, foot = limb(fx + sign * 9, fy - 18, 14, sign * swing * 0.4, 11)
        c.toon(ctx, leg, OGRE_SKIN, **c.LIMB)
        c.toon(ctx, c.ellipse(foot[0] + 3, foot[1] + 2, 8, 4), c.WOOD, **c.KNOB)
    # The basket and the imps peering out of it.
    bx, by = fx - 20, fy - 62
    for i, dx in enumerate((4, 14, 24)):
        c.toon(ctx, c.ellipse(bx + dx, by + 2 - (i % 2) * 3, 6, 6), IMP_SKIN, ink=2.0, shade=1.5, light=1)
        c.flat(ctx, c.ellipse(bx + dx + 2, by + 1 - (i % 2) * 3, 1.3, 1.5), c.INK)
    c.toon(ctx, c.rounded(bx - 2, by + 2, 32, 30, 6), c.WOOD, ink=2.6, shade=3, light=1.5)
    for y in (by + 10, by + 18, by + 26):
        c.line(ctx, [(bx + 1, y), (bx + 27, y)], c.WOOD[1], 1.8)
    # Belly, back arm, head, front arm with a club.
    c.toon(ctx, c.blob(fx + 4, fy - 36, 20, 7, 3, 0.08), OGRE_SKIN, ink=3.0, shade=5, light=3)
    c.toon(ctx, c.rounded(fx - 14, fy - 30, 34, 10, 4), c.CLOTH_RED, **c.PART)
    hx, hy = fx + 14, fy - 58
    c.toon(ctx, c.ellipse(hx, hy, 11, 10), OGRE_SKIN, ink=2.6, shade=3, light=2)
    c.toon(ctx, c.ellipse(hx + 10, hy + 3, 4, 3.5), OGRE_SKIN, **c.TINY)
    eyes(ctx, hx + 4, hy - 2, fall > 0.6, size=2.6)
    c.line(ctx, [(hx + 1, hy + 6), (hx + 9, hy + 6)], c.INK, 1.8)
    c.flat(ctx, c.poly([(hx + 3, hy + 6), (hx + 4.5, hy + 3), (hx + 6, hy + 6)]), c.WHITE, ink=1.0)
    arm, hand = limb(fx + 16, fy - 46, 20, 0.5 + swing * 0.35 - fall * 1.2, 10)
    c.toon(ctx, arm, OGRE_SKIN, **c.LIMB)
    c.line(ctx, [hand, (hand[0] + 10, hand[1] - 14)], c.INK, 9)
    c.line(ctx, [hand, (hand[0] + 10, hand[1] - 14)], c.WOOD[0], 5.5)
    ctx.restore()
    return s


# ---------------------------------------------------------------- imp
def draw_imp(phase, fall=0.0):
    """A little yellow imp, the carrier's load: small, fast, leaning into
    its run."""
    k = IMP
    s, ctx, fx, fy = walker(k, phase, fall, 1.5, (9, 3), 10)
    swing = math.sin(phase * 2 * math.pi) * (1 - fall)
    lean(ctx, fx, fy, 0.25 * (1 - fall))
    for sign in (-1, 1):
        leg, foot = limb(fx + sign * 2, fy - 9, 8, sign * swing * 0.7, 4.5)
        c.toon(ctx, leg, IMP_SKIN, **c.TINY)
    c.toon(ctx, c.ellipse(fx, fy - 14, 7, 7), IMP_SKIN, ink=2.2, shade=2, light=1.2)
    hx, hy = fx + 2, fy - 24
    c.toon(ctx, c.ellipse(hx, hy, 8, 7.5), IMP_SKIN, ink=2.2, shade=2, light=1.2)
    for dx in (-5, 3):
        c.toon(ctx, c.poly([(hx + dx, hy - 5), (hx + dx + 1, hy - 12), (hx + dx + 4, hy - 5)]), c.CLOTH_RED,
               ink=1.6, shade=0.8, light=0.6)
    eyes(ctx, hx + 3, hy - 1, fall > 0.6, size=2.2)
    arm, _ = limb(fx + 3, fy - 17, 7, swing * 0.8 + 0.6, 3.5)
    c.toon(ctx, arm, IMP_SKIN, ink=1.8, shade=1, light=0.6)
    ctx.restore()
    return s


# ---------------------------------------------------------------- necromancer
def draw_necromancer(phase, fall=0.0, raise_=0.0):
    """A hooded necromancer in a violet robe with a skull staff. raise_: 0
    walking to 1 with the staff held high and its skull blazing."""
    k = NECROMANCER
    s, ctx = c.surface(k.width, k.height)
    fx, fy = k.feet
    sway = math.sin(phase * 2 * math.pi) * (1 - fall) * (1 - raise_)
    c.shadow(ctx, fx, fy, 15, 4)
    ctx.save()
    falling(ctx, k, fall, 30)
    # The robe: a bell that sways with each step, the feet under its hem.
    for sign in (-1, 1):
        c.flat(ctx, c.ellipse(fx + sign * 6 + sway * sign * 3, fy - 1, 5, 2.6), c.INK)
    robe = c.poly([(fx - 8, fy - 42), (fx + 8, fy - 42), (fx + 15 + sway * 2, fy - 2), (fx - 15 + sway * 2, fy - 2)])
    c.toon(ctx, robe, ROBE, **c.BODY)
    c.line(ctx, [(fx - 13 + sway * 2, fy - 8), (fx + 13 + sway * 2, fy - 8)], c.GOLD[1], 2.0)
    # The staff, held forward or raised high.
    hand = (fx + 12 + raise_ * 2, fy - 28 - raise_ * 8)
    top = (hand[0] + 4 - raise_ * 2, hand[1] - 18 - raise_ * 2)
    c.line(ctx, [(hand[0] - 1, hand[1] + 20 - raise_ * 6), top], c.INK, 5)
    c.line(ctx, [(hand[0] - 1, hand[1] + 20 - raise_ * 6), top], c.WOOD[0], 2.6)
    if raise_ > 0:
        c.flat(ctx, c.ellipse(top[0], top[1] - 4, 5 + 5 * raise_, 5 + 5 * raise_), SOUL_GLOW)
    c.toon(ctx, c.ellipse(top[0], top[1] - 4, 5, 5), BONE, **c.TINY)
    c.flat(ctx, c.ellipse(top[0] + 1.5, top[1] - 4, 1.5, 1.5), SOUL if raise_ > 0 else c.INK)
    arm, _ = limb(fx + 4, fy - 38, 12, 0.9 + raise_ * 0.8 + sway * 0.2, 6)
    c.toon(ctx, arm, ROBE, **c.ARM)
    # The hood with two glowing eyes in its shadow.
    hx, hy = fx + 2, fy - 48
    c.toon(ctx, c.poly([(hx - 11, hy + 6), (hx - 6, hy - 10), (hx + 3, hy - 14), (hx + 12, hy + 2),
                        (hx + 6, hy + 8)]), ROBE, **c.LIMB)
    c.flat(ctx, c.ellipse(hx + 4, hy - 1, 6, 5.5), c.INK)
    if fall < 0.6:
        for ex in (hx + 2.5, hx + 6.5):
            c.flat(ctx, c.ellipse(ex, hy - 1.5, 1.4, 1.2), SOUL)
    ctx.restore()
    return s


# ---------------------------------------------------------------- skeleton
def draw_skeleton(phase, fall=0.0, rise=1.0):
    """A rattling skeleton. rise: 0 under the ground to 1 standing; fall:
    0 standing to 1 a heap of bones."""
    k = SKELETON
    s, ctx = c.surface(k.width, k.height)
    fx, fy = k.feet
    swing = math.sin(phase * 2 * math.pi) * (1 - fall) * rise
    if rise < 1:
        # The ground it climbs out of: a mound of earth at the feet.
        c.toon(ctx, c.ellipse(fx, fy - 1, 14 + 4 * (1 - rise), 5), c.EARTH, **c.KNOB)
    ctx.save()
    if rise < 1:
        ctx.rectangle(0, 0, k.width, fy - 2)
        ctx.clip()
        ctx.translate(0, (1 - rise) * 44)
    if fall > 0:
        rnd = random.Random(39)
        # The bones spill forwards as it collapses.
        ctx.translate(0, fall * 6)
    falling(ctx, k, fall * 0.8, 16)
    for sign in (-1, 1):
        leg, foot = limb(fx + sign * 3, fy - 16, 14, sign * swing * 0.55, 3.2)
        c.toon(ctx, leg, BONE, ink=2.0, shade=1, light=0.6)
        c.toon(ctx, c.ellipse(foot[0] + 2, foot[1], 3.5, 1.8), BONE, ink=1.6, shade=0.8, light=0.5)
    c.toon(ctx, c.ellipse(fx, fy - 17, 6, 3), BONE, ink=2.0, shade=1, light=0.6)
    c.line(ctx, [(fx, fy - 18), (fx + 1, fy - 34)], c.INK, 4.2)
    c.line(ctx, [(fx, fy - 18), (fx + 1, fy - 34)], BONE[0], 2.2)
    for i, y in enumerate((fy - 31, fy - 27, fy - 23)):
        c.toon(ctx, c.ellipse(fx + 1, y, 8 - i, 2), BONE, ink=1.6, shade=0.8, light=0.5)
    back_arm, _ = limb(fx - 4, fy - 33, 13, -swing * 0.6 - fall, 3)
    c.toon(ctx, back_arm, BONE, ink=1.8, shade=0.8, light=0.5)
    hx, hy = fx + 3, fy - 42
    c.toon(ctx, c.ellipse(hx, hy, 8, 7.5), BONE, ink=2.4, shade=2, light=1.2)
    c.toon(ctx, c.rounded(hx - 3, hy + 4, 9, 5, 2), BONE, ink=1.8, shade=0.8, light=0.5)
    for ex in (hx, hx + 5):
        c.flat(ctx, c.ellipse(ex, hy - 1, 2.2, 2.4), c.INK)
        if fall < 0.5 and rise > 0.5:
            c.flat(ctx, c.ellipse(ex + 0.4, hy - 1, 0.9, 1.0), SOUL)
    front_arm, hand = limb(fx + 5, fy - 33, 13, swing * 0.6 + 0.5 - fall, 3)
    c.toon(ctx, front_arm, BONE, ink=1.8, shade=0.8, light=0.5)
    ctx.restore()
    if fall > 0.5:
        # The heap it leaves.
        for i in range(5):
            bx = fx - 12 + i * 6 + rnd.uniform(-2, 2)
            c.toon(ctx, c.rounded(bx, fy - 4 - (i % 2) * 3, 10, 3.5, 1.7), BONE, ink=1.6, shade=0.8, light=0.5)
    return s


def add_kind(folder, kind, draw, deaths, specials=None):
    """The feet anchor, the walk cycle, the death and, for kinds with one,
    the special action (raising, rising)."""
    folder.add("%s/w0" % kind.name, kind.feet[0], kind.feet[1], c.to_image(c.surface(1, 1)[0]))
    for i in range(WALK_FRAMES):
        folder.add("%s/walk/%02d" % (kind.name, i + 1), 0, 0, c.to_image(draw(i / WALK_FRAMES)))
    for i, k in enumerate(deaths):
        folder.add("%s/death/%02d" % (kind.name, i + 1), 0, 0, c.to_image(draw(0.0, k)))
    for i, image in enumerate(specials or []):
        folder.add("%s/special/%02d" % (kind.name, i + 1), 0, 0, c.to_image(image))


def add_all(folder):
    """Every kind of this module into the enemies' atlas."""
    deaths = (0.15, 0.35, 0.55, 0.75, 0.9, 1.0)
    add_kind(folder, WYVERN, draw_wyvern, deaths)
    add_kind(folder, OGRE, draw_ogre, deaths)
    add_kind(folder, IMP, draw_imp, deaths)
    add_kind(folder, NECROMANCER, draw_necromancer, deaths,
             [draw_necromancer(0.0, 0.0, r) for r in (0.2, 0.5, 0.8, 1.0, 1.0, 0.5)])
    add_kind(folder, SKELETON, draw_skeleton, deaths,
             [draw_skeleton(0.0, 0.0, r) for r in (0.1, 0.3, 0.5, 0.7, 0.85, 1.0)])


def shadow_image(width, height):
    """The ground shadow drawn under a flyer."""
    s, ctx = c.surface(width, height)
    c.flat(ctx, c.ellipse(width / 2, height / 2, width / 2 - 1, height / 2 - 1), (0.10, 0.16, 0.05, 0.35))
    return c.to_image(s)
