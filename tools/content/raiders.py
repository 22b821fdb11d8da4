"""The later episodes' raiders: the dragon (a big flyer that goes straight
for the goal; the game draws the dragon shadow under it), the sapper (a
kobold with a powder keg on its back that blows up when it dies) and the
wolf (a fast runner). Each is drawn facing right on a canvas of its own
with its feet anchor, walk and death like the other enemies
(tools/content/enemies.py); sizes and colours follow
docs/art-direction.md."""
import math
import random

import cartoon as c
import enemies
from enemies import Kind, eyes, falling, limb

DRAGON_BODY = (c.rgb("#d2452f"), c.rgb("#9a2c1f"), c.rgb("#f27c5e"))
DRAGON_WING = (c.rgb("#8a2a3a"), c.rgb("#5e1a27"), c.rgb("#b8475a"))
DRAGON_BELLY = (c.rgb("#f2c25a"), c.rgb("#c8912c"), c.rgb("#ffe59a"))
KOBOLD = (c.rgb("#8d7a9e"), c.rgb("#655672"), c.rgb("#b7a6c6"))
KEG = (c.rgb("#3a3440"), c.rgb("#231f28"), c.rgb("#6e6778"))
FUSE_FIRE = (c.rgb("#ffd34a"), c.rgb("#ff7a1a"), c.rgb("#fff6c0"))
SOOT = c.rgb("#2b2522", 0.55)
SMOKE = c.rgb("#c9c2b8", 0.85)
WOLF = (c.rgb("#7e8796"), c.rgb("#59606e"), c.rgb("#aeb6c4"))
WOLF_PALE = (c.rgb("#e9e2d2"), c.rgb("#c2b9a4"), c.rgb("#ffffff"))
SCARF = (c.rgb("#e0483a"), c.rgb("#a83028"), c.rgb("#ff8a72"))

DRAGON = Kind("dragon", 136, 120, (68, 84))
BOMBER = Kind("bomber", 64, 92, (30, 66))
WOLF_KIND = Kind("wolf", 100, 76, (48, 56))

DEATHS = (0.15, 0.35, 0.55, 0.75, 0.9, 1.0)


# ---------------------------------------------------------------- dragon
def draw_dragon(phase, fall=0.0):
    """A red dragon twice the wyvern's size: wide bat wings that break its
    outline, horns, a gold belly, a long tail. fall: 0 flying to 1 wings
    folded, limp, head down."""
    k = DRAGON
    s, ctx = c.surface(k.width, k.height)
    fx, fy = k.feet
    beat = math.sin(phase * 2 * math.pi) * (1 - fall)
    bob = beat * 3.0
    cx, cy = fx - 2, fy - 22
    ctx.save()
    ctx.translate(cx, cy + bob + fall * 14)
    ctx.rotate(fall * 0.55)
    ctx.translate(-cx, -cy)
    lift = 12 * beat - 10 * fall

    def wing(dx, scale):
        """A bat wing from the shoulder: three finger bones and the
        membrane between them, scalloped between the tips."""
        sx, sy = cx + 4 + dx, cy - 6
        tips = [(sx - 2 * scale, sy - 30 * scale - lift * scale),
                (sx - 24 * scale, sy - 27 * scale - lift * 0.8 * scale),
                (sx - 40 * scale, sy - 12 * scale - lift * 0.5 * scale)]
        pts = [(sx + 4 * scale, sy), tips[0]]
        for a, b in zip(tips, tips[1:]):
            pts.append(((a[0] + b[0]) / 2 * 0.8 + sx * 0.2, (a[1] + b[1]) / 2 * 0.8 + sy * 0.2))
            pts.append(b)
        pts.append((sx - 22 * scale, sy + 6 * scale))
        return c.poly(pts), (sx, sy), tips

    far, _, _ = wing(10, 1.05)
    c.toon(ctx, far, DRAGON_WING, ink=2.4, shade=3, light=1.5)
    tail = c.poly([(cx - 16, cy + 2), (cx - 38, cy + 10 + beat * 3), (cx - 48, cy + 8 + beat * 4),
                   (cx - 50, cy + 16 + beat * 4), (cx - 36, cy + 18 + beat * 2), (cx - 14, cy + 12)])
    c.toon(ctx, tail, DRAGON_BODY, ink=2.6, shade=2.5, light=1.2)
    c.toon(ctx, c.poly([(cx - 47, cy + 6 + beat * 4), (cx - 58, cy + 10 + beat * 4), (cx - 50, cy + 18 + beat * 4)]),
           DRAGON_WING, ink=2.0, shade=1, light=0.6)
    # Body, belly plates, hind legs.
    c.toon(ctx, c.ellipse(cx, cy + 4, 24, 14, -0.12), DRAGON_BODY, ink=3.0, shade=4, light=2.5)
    c.toon(ctx, c.ellipse(cx + 2, cy + 11, 16, 6, -0.12), DRAGON_BELLY, ink=2.0, shade=1.5, light=1)
    for dx in (-8, -1, 6):
        c.line(ctx, [(cx + dx, cy + 7), (cx + dx + 1, cy + 16)], DRAGON_BELLY[1], 1.6)
    for dx in (-10, 6):
        leg, foot = limb(cx + dx, cy + 12, 10, 0.5 + 0.2 * beat + fall * 0.6, 6)
        c.toon(ctx, leg, DRAGON_BODY, **c.KNOB)
        c.line(ctx, [foot, (foot[0] + 4, foot[1] + 3)], c.INK, 2.4)
    # Neck and head with horns, forward and a little up.
    neck = c.poly([(cx + 14, cy - 6), (cx + 28, cy - 20), (cx + 36, cy - 14), (cx + 22, cy + 6)])
    c.toon(ctx, neck, DRAGON_BODY, ink=2.6, shade=2, light=1.2)
    hx, hy = cx + 38, cy - 22
    for dx, length in ((-8, 14), (-2, 12)):
        c.toon(ctx, c.poly([(hx + dx - 3, hy - 5), (hx + dx - 10, hy - 5 - length), (hx + dx + 3, hy - 6)]),
               DRAGON_BELLY, ink=2.0, shade=1, light=0.8)
    c.toon(ctx, c.poly([(hx - 10, hy - 6), (hx + 6, hy - 8), (hx + 20, hy - 2), (hx + 20, hy + 5), (hx + 4, hy + 8),
                        (hx - 8, hy + 6)]), DRAGON_BODY, **c.LIMB)
    c.line(ctx, [(hx + 6, hy + 3), (hx + 19, hy + 2)], c.INK, 1.8)
    c.flat(ctx, c.ellipse(hx + 17, hy - 3, 1.4, 1.2), c.INK)
    eyes(ctx, hx + 3, hy - 2, fall > 0.6, c.rgb("#ffe27a"), 3.0)
    near, shoulder, tips = wing(0, 1.3)
    c.toon(ctx, near, DRAGON_WING, **c.BODY)
    # The finger bones, from the shoulder to each tip.
    for tip in tips:
        c.line(ctx, [shoulder, tip], DRAGON_BODY[0], 2.4)
    c.toon(ctx, c.ellipse(shoulder[0], shoulder[1], 4, 4), DRAGON_BODY, ink=1.8, shade=1, light=0.6)
    ctx.restore()
    return s


# ---------------------------------------------------------------- bomber
def draw_bomber(phase, fall=0.0):
    """A kobold sapper hurrying under a black powder keg whose fuse fizzes.
    Its death is the blast: fall 0.15 the fuse flares, 0.35 the flash,
    0.55 and 0.75 the cloud, then the soot mark with its singed helmet."""
    k = BOMBER
    s, ctx = c.surface(k.width, k.height)
    fx, fy = k.feet
    if fall >= 0.3:
        return bomber_blast(s, ctx, fall)
    swing = math.sin(phase * 2 * math.pi)
    bob = -abs(math.cos(phase * 2 * math.pi)) * 2.0
    c.shadow(ctx, fx, fy, 15, 4)
    ctx.save()
    ctx.translate(0, bob)
    # Leaning into its hurry.
    ctx.translate(fx, fy)
    ctx.rotate(0.12)
    ctx.translate(-fx, -fy)
    for sign in (-1, 1):
        leg, foot = limb(fx + sign * 3, fy - 12, 10, sign * swing * 0.6, 5.5)
        c.toon(ctx, leg, KOBOLD, **c.KNOB)
        c.toon(ctx, c.ellipse(foot[0] + 2, foot[1] + 1, 4.5, 2.5), c.WOOD, ink=2.0, shade=1, light=0.6)
    # The keg on its back: a round black bomb in a rope sling.
    kx, ky = fx - 11, fy - 31
    c.toon(ctx, c.ellipse(kx, ky, 13, 13), KEG, ink=2.8, shade=4, light=2.5)
    c.line(ctx, [(kx - 9, ky - 8), (kx + 11, ky + 7)], c.WOOD[2], 2.2)
    c.toon(ctx, c.rounded(kx - 4, ky - 17, 8, 5, 2), c.STONE, ink=1.8, shade=1, light=0.6)
    # The fuse curls up and fizzes; the flame flickers with the steps.
    flare = 1.0 + (0.6 if fall > 0 else 0.0)
    fuse = [(kx, ky - 17), (kx - 3, ky - 21), (kx + 2, ky - 25)]
    c.line(ctx, fuse, c.INK, 3.4)
    c.line(ctx, fuse, c.WOOD[2], 1.6)
    flicker = 1.0 + 0.25 * math.sin(phase * 6 * math.pi)
    fire_x, fire_y = fuse[-1]
    c.flat(ctx, c.ellipse(fire_x, fire_y - 2, 6 * flicker * flare, 6 * flicker * flare), FUSE_FIRE[1][:3] + (0.45,))
    c.toon(ctx, star_path(fire_x, fire_y - 2, 4.5 * flicker * flare), FUSE_FIRE, ink=1.4, shade=0.8, light=0.5)
    # Body in a leather vest, head with a dented iron helmet, snout forward.
    c.toon(ctx, c.rounded(fx - 7, fy - 30, 15, 19, 6), KOBOLD, ink=2.4, shade=2.5, light=1.5)
    c.toon(ctx, c.rounded(fx - 7, fy - 26, 15, 10, 3), c.WOOD, ink=2.0, shade=1.5, light=1)
    hx, hy = fx + 4, fy - 38
    c.toon(ctx, c.poly([(hx - 2, hy - 4), (hx + 16, hy), (hx + 16, hy + 5), (hx, hy + 6)]), KOBOLD, ink=2.2,
           shade=1.5, light=1)
    c.toon(ctx, c.ellipse(hx, hy, 8, 7.5), KOBOLD, ink=2.4, shade=2, light=1.2)
    c.toon(ctx, c.poly([(hx - 9, hy - 2), (hx - 7, hy - 9), (hx + 1, hy - 12), (hx + 8, hy - 8), (hx + 9, hy - 2)]),
           c.STONE, **c.KNOB)
    c.flat(ctx, c.ellipse(hx + 15, hy + 1.5, 1.4, 1.2), c.INK)
    eyes(ctx, hx + 4, hy, False, c.rgb("#ffe27a"), 2.3)
    arm, hand = limb(fx + 3, fy - 27, 10, 0.9 + swing * 0.3, 4.5)
    c.toon(ctx, arm, KOBOLD, **c.TINY)
    ctx.restore()
    return s


def star_path(x, y, r, points=6):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((x + math.cos(a) * rr, y + math.sin(a) * rr))
    return c.poly(pts)


def bomber_blast(s, ctx, fall):
    """The sapper's death: the flash, the cloud drifting apart, the soot."""
    k = BOMBER
    fx, fy = k.feet
    rnd = random.Random(15)
    # The scorch on the ground grows in and stays.
    c.flat(ctx, c.ellipse(fx, fy - 1, 20 * min(1.0, fall * 1.4), 6 * min(1.0, fall * 1.4)), SOOT)
    if fall < 0.45:
        # The flash: a hot star over the spot where the keg was.
        c.flat(ctx, c.ellipse(fx - 4, fy - 30, 26, 24), FUSE_FIRE[1][:3] + (0.5,))
        c.toon(ctx, star_path(fx - 4, fy - 30, 26, 8), FUSE_FIRE, ink=2.2, shade=3, light=2)
        c.flat(ctx, c.ellipse(fx - 4, fy - 30, 9, 9), FUSE_FIRE[2])
    elif fall < 0.85:
        # The cloud: smoke lobes rising and thinning, a few splinters.
        k_ = (fall - 0.45) / 0.4
        alpha = 1.0 - 0.55 * k_
        for i in range(6):
            ang = i * math.pi / 3 + 0.4
            r = 7 + 4 * k_
            x = fx - 4 + math.cos(ang) * (8 + 6 * k_)
            y = fy - 26 - 8 * k_ + math.sin(ang) * (6 + 4 * k_)
            c.toon(ctx, c.blob(x, y, r, 6, i + 3, 0.2), (SMOKE[:3] + (alpha,), c.rgb("#9d958a", alpha),
                                                         c.rgb("#f1ece4", alpha)), ink=1.8, shade=2, light=1)
        for i in range(5):
            x = fx - 20 + rnd.uniform(0, 36)
            y = fy - 8 - rnd.uniform(0, 10) * (1 - k_)
            c.line(ctx, [(x, y), (x + 5, y - 2)], c.WOOD[1], 2.4)
    else:
        # What is left: the helmet, a few staves of the keg, a last wisp.
        for i in range(4):
            x = fx - 16 + i * 9 + rnd.uniform(-2, 2)
            ctx.save()
            ctx.translate(x, fy - 3)
            ctx.rotate(rnd.uniform(-0.6, 0.6))
            c.toon(ctx, c.rounded(-4, -1.5, 8, 3, 1.2), c.WOOD, ink=1.4, shade=0.6, light=0.4)
            ctx.restore()
        c.toon(ctx, c.poly([(fx + 2, fy - 2), (fx + 4, fy - 9), (fx + 11, fy - 11), (fx + 17, fy - 6), (fx + 18, fy - 2)]),
               c.STONE, ink=2.0, shade=1.5, light=1)
        if fall < 1.0:
            c.flat(ctx, c.blob(fx - 2, fy - 20, 6, 6, 9, 0.25), SMOKE[:3] + (0.4,))
    return s


# ---------------------------------------------------------------- wolf
def draw_wolf(phase, fall=0.0):
    """A grey wolf in a red scarf at full gallop: long and low, stretched
    forward, ears back. fall: 0 running to 1 lying on its side."""
    k = WOLF_KIND
    s, ctx = c.surface(k.width, k.height)
    fx, fy = k.feet
    p = phase * 2 * math.pi
    swing = math.sin(p) * (1 - fall)
    stretch = math.cos(p) * (1 - fall)
    c.shadow(ctx, fx, fy, 24, 4)
    ctx.save()
    if fall > 0:
        # Rolls onto its side about the feet.
        ctx.translate(fx, fy)
        ctx.rotate(-fall * 0.35)
        ctx.translate(-fx, -fy + fall * 6)
    bob = -abs(math.sin(p)) * 3 * (1 - fall)
    ctx.translate(0, bob)
    body_y = fy - 24
    # Far legs, tail, body, near legs: a gallop spreads and gathers them.
    def leg(x, y, angle, material):
        upper, knee = limb(x, y, 12, angle, 7)
        lower, paw = limb(knee[0], knee[1], 11, angle * 0.4 - 0.1 * (1 if angle > 0 else -1), 5)
        c.toon(ctx, upper, material, **c.KNOB)
        c.toon(ctx, lower, material, **c.TINY)
        c.toon(ctx, c.ellipse(paw[0] + 1.5, paw[1], 3.5, 2.2), material, ink=1.6, shade=0.8, light=0.5)

    spread = 0.9 * stretch - fall * 1.2
    leg(fx + 13, body_y + 2, spread * 0.8 + 0.3, WOLF)
    leg(fx - 13, body_y + 2, -spread * 0.8 - 0.2, WOLF)
    tail = c.poly([(fx - 18, body_y - 4), (fx - 36, body_y - 10 + swing * 3), (fx - 40, body_y - 4 + swing * 3),
                   (fx - 20, body_y + 3)])
    c.toon(ctx, tail, WOLF, ink=2.4, shade=2, light=1)
    c.toon(ctx, c.poly([(fx - 36, body_y - 10 + swing * 3), (fx - 42, body_y - 8 + swing * 3),
                        (fx - 40, body_y - 4 + swing * 3)]), WOLF_PALE, ink=1.6, shade=0.6, light=0.4)
    c.toon(ctx, c.ellipse(fx - 2, body_y, 22 + stretch * 2, 10, -0.05), WOLF, ink=2.8, shade=3, light=2)
    c.toon(ctx, c.ellipse(fx + 2, body_y + 5, 13, 4), WOLF_PALE, ink=0, shade=0.8, light=0.4, outline=False)
    leg(fx + 15, body_y + 3, spread + 0.4, WOLF)
    leg(fx - 11, body_y + 3, -spread - 0.3, WOLF)
    # Head low and forward, ears pricked, the scarf streaming.
    hx, hy = fx + 24, body_y - 9
    for dx, lean in ((-6, -5), (1, -2)):
        c.toon(ctx, c.poly([(hx + dx - 3, hy - 4), (hx + dx + lean, hy - 17), (hx + dx + 5, hy - 5)]), WOLF, ink=2.0,
               shade=1, light=0.7)
    c.toon(ctx, c.poly([(hx + 3, hy - 3), (hx + 19, hy + 1), (hx + 19, hy + 6), (hx + 3, hy + 8)]), WOLF, ink=2.4,
           shade=1.5, light=1)
    c.toon(ctx, c.poly([(hx + 5, hy + 4), (hx + 18, hy + 4), (hx + 17, hy + 7), (hx + 5, hy + 8)]), WOLF_PALE,
           ink=1.6, shade=0.6, light=0.4)
    c.toon(ctx, c.ellipse(hx, hy + 1, 9, 8), WOLF, ink=2.6, shade=2, light=1.5)
    c.toon(ctx, c.ellipse(hx - 1, hy + 5, 6, 3.5), WOLF_PALE, ink=0, shade=0.6, light=0.3, outline=False)
    c.flat(ctx, c.ellipse(hx + 19, hy + 1.5, 2.2, 1.8), c.INK)
    eyes(ctx, hx + 3, hy - 1, fall > 0.6, c.rgb("#ffd84a"), 2.2)
    scarf = c.poly([(hx - 12, hy + 2), (hx - 4, hy + 4), (hx - 6, hy + 12), (hx - 14, hy + 10)])
    c.toon(ctx, scarf, SCARF, **c.TINY)
    c.toon(ctx, c.poly([(hx - 13, hy + 6), (hx - 26, hy + 2 + swing * 3), (hx - 24, hy + 8 + swing * 3),
                        (hx - 12, hy + 10)]), SCARF, ink=2.0, shade=1, light=0.6)
    ctx.restore()
    return s


def add_all(folder):
    """Every kind of this module into the raiders' atlas."""
    enemies.add_kind(folder, DRAGON, draw_dragon, DEATHS)
    enemies.add_kind(folder, BOMBER, draw_bomber, (0.15, 0.35, 0.55, 0.75, 0.9, 1.0))
    enemies.add_kind(folder, WOLF_KIND, draw_wolf, DEATHS)
