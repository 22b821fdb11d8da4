"""Short animations the game plays as map sprites: the poison bubble of
damage over time ("mob_dot"), the heal a shaman gives ("mob_heal"), the seal
over a tower blocked by a totem ("disabletower"), the curse over a tower a
hexer weakens ("tower_debuff"), and the after-effects of the spells
("spell_fire", "spell_frost", "spell_acid").

Each is a sprite folder of its own images (played at 20 frames a second,
once or looping) with an "s_point" anchor: the game puts that point where
the sprite is shown (an enemy's feet, a tower's foot, the point a spell was
cast at), so each anchor sits where its picture must stand."""
import math
import random

import cairo

import cartoon as c

POISON = (c.rgb("#8fe03a"), c.rgb("#5fa82a"), c.rgb("#d4ff8a"))
HEAL = c.rgb("#7dff8a")
HEAL_DEEP = c.rgb("#2fbf4a")
RUNE = c.rgb("#5ff0ff")
CURSE = (c.rgb("#c63fb8"), c.rgb("#8f2a86"), c.rgb("#ee86e2"))
FIRE = (c.rgb("#ff8a2a"), c.rgb("#d9501a"), c.rgb("#ffd36a"))
FROST = (c.rgb("#9ee4ff"), c.rgb("#5bb5e2"), c.rgb("#e8fbff"))
ACID = (c.rgb("#d2f53a"), c.rgb("#8cb01e"), c.rgb("#f6ffa8"))


def anchor():
    s, _ = c.surface(1, 1)
    return c.to_image(s)


def alpha_ctx(ctx, alpha, draw):
    """Draws with draw(ctx) at the given opacity."""
    ctx.push_group()
    draw(ctx)
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(max(0.0, min(1.0, alpha)))


def plus(cx, cy, size, bar):
    h = bar / 2
    return c.poly([(cx - h, cy - size), (cx + h, cy - size), (cx + h, cy - h), (cx + size, cy - h),
                   (cx + size, cy + h), (cx + h, cy + h), (cx + h, cy + size), (cx - h, cy + size),
                   (cx - h, cy + h), (cx - size, cy + h), (cx - size, cy - h), (cx - h, cy - h)])


# ---------------------------------------------------------------- poison
DOT_W, DOT_H = 40, 48
DOT_FRAMES = 10


def draw_dot(t):
    """A poison bubble swelling over the enemy and bursting into droplets;
    t from 0 to 1."""
    s, ctx = c.surface(DOT_W, DOT_H)
    cx = DOT_W / 2
    if t < 0.65:
        k = t / 0.65
        y = DOT_H - 12 - k * 18
        r = 5 + k * 8

        def bubble(ctx):
            c.toon(ctx, c.ellipse(cx, y, r, r * 0.95), POISON, ink=2.0, shade=r * 0.3, light=r * 0.2)
            c.flat(ctx, c.ellipse(cx - r * 0.35, y - r * 0.4, r * 0.25, r * 0.18), c.WHITE)
            c.flat(ctx, c.ellipse(cx + 6, y + r + 3, 2.2, 2.2), POISON[0], ink=1.2)
        alpha_ctx(ctx, 0.5 + k, bubble)
    else:
        k = (t - 0.65) / 0.35
        y = DOT_H - 30
        for i in range(6):
            a = i * math.pi / 3 + 0.3
            d = 6 + k * 13
            x1, y1 = cx + math.cos(a) * d, y + math.sin(a) * d * 0.8 + k * k * 8
            alpha_ctx(ctx, 1 - k, lambda ctx, x1=x1, y1=y1: c.flat(ctx, c.ellipse(x1, y1, 2.6 - k, 2.6 - k),
                                                                   POISON[0], ink=1.2))
        alpha_ctx(ctx, 1 - k, lambda ctx: c.flat(ctx, c.ellipse(cx, y, 8 + 8 * k, 8 + 8 * k), POISON[2][:3] + (0.35,)))
    return c.to_image(s)


# ---------------------------------------------------------------- heal
HEAL_W, HEAL_H = 64, 80
HEAL_FRAMES = 12


def draw_heal(t):
    """Green crosses rising around the healed enemy in a swirl of light."""
    s, ctx = c.surface(HEAL_W, HEAL_H)
    cx = HEAL_W / 2
    ring_y = HEAL_H - 14
    fade = 1 - max(0.0, (t - 0.7) / 0.3)

    def ring(ctx):
        ctx.save()
        ctx.translate(cx, ring_y)
        ctx.scale(1, 0.35)
        ctx.new_path()
        ctx.arc(0, 0, 14 + t * 12, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgba(*HEAL)
        ctx.set_line_width(3)
        ctx.stroke()
    alpha_ctx(ctx, fade * 0.8, ring)
    rnd = random.Random(5)
    for i in range(4):
        start = i * 0.16
        k = (t - start) / 0.6
        if k <= 0 or k >= 1:
            continue
        x = cx + rnd.uniform(-16, 16)
        y = ring_y - 6 - k * 48
        size = 4 + 3 * math.sin(k * math.pi)

        def cross(ctx, x=x, y=y, size=size):
            c.flat(ctx, c.ellipse(x, y, size * 2, size * 2), HEAL[:3] + (0.3,))
            c.flat(ctx, plus(x, y, size, size * 0.8), HEAL, ink=1.4)
        alpha_ctx(ctx, math.sin(k * math.pi) * 1.2, cross)
    for i in range(6):
        a = t * 5 + i * math.pi / 3
        x, y = cx + math.cos(a) * 16, ring_y - 20 - i * 6 - t * 12 + math.sin(a) * 4
        alpha_ctx(ctx, fade * 0.9, lambda ctx, x=x, y=y: c.flat(ctx, c.ellipse(x, y, 1.8, 1.8), c.rgb("#eaffea")))
    return c.to_image(s)


# ---------------------------------------------------------------- blocked tower
SEAL_W, SEAL_H = 96, 88
SEAL_FRAMES = 8
SEAL_ABOVE = 52   # the seal's centre, above the tower's foot


def draw_seal(t):
    """A cyan rune ring turning round the tower with chains and a stone
    padlock across it: the tower is sealed (looping; t from 0 to 1)."""
    s, ctx = c.surface(SEAL_W, SEAL_H)
    cx, cy = SEAL_W / 2, SEAL_H / 2
    pulse = 0.5 + 0.5 * math.sin(t * 2 * math.pi)
    ctx.save()
    ctx.translate(cx, cy + 12)
    ctx.scale(1, 0.4)
    ctx.new_path()
    ctx.arc(0, 0, 40, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(*RUNE[:3], 0.35 + 0.3 * pulse)
    ctx.set_line_width(5)
    ctx.stroke()
    for i in range(6):
        a = t * 2 * math.pi + i * math.pi / 3
        x, y = cx + math.cos(a) * 40, cy + 12 + math.sin(a) * 16
        size = 3.5 + 1.5 * math.sin(a)
        c.flat(ctx, c.poly([(x, y - size), (x + size * 0.7, y), (x, y + size), (x - size * 0.7, y)]), RUNE,
               ink=1.2)
    # Two chains crossing, then the padlock.
    for sign in (-1, 1):
        for k in range(7):
            x = cx - 30 + k * 10
            y = cy - 14 + sign * (x - cx) * 0.5
            c.toon(ctx, c.ellipse(x, y, 5, 3, sign * 0.45), c.STONE, ink=1.6, shade=1, light=0.6)
    c.toon(ctx, c.rounded(cx - 10, cy - 20, 20, 18, 4), c.STONE, ink=2.4, shade=2.5, light=1.5)
    ctx.save()
    ctx.new_path()
    ctx.arc(cx, cy - 20, 6, math.pi, 2 * math.pi)
    ctx.set_source_rgba(*c.INK)
    ctx.set_line_width(5)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*c.STONE[0])
    ctx.set_line_width(2.4)
    ctx.stroke()
    ctx.restore()
    c.flat(ctx, c.ellipse(cx, cy - 12, 3, 3), RUNE[:3] + (0.5 + 0.5 * pulse,), ink=1.2)
    return c.to_image(s)


# ---------------------------------------------------------------- weakened tower
CURSE_W, CURSE_H = 72, 64
CURSE_FRAMES = 8
CURSE_ABOVE = 110   # the curse cloud's centre, above the tower's foot


def draw_curse(t):
    """A small magenta cloud over the tower's roof with a slow hourglass
    in it and curse drops falling from it (looping)."""
    s, ctx = c.surface(CURSE_W, CURSE_H)
    cx, cy = CURSE_W / 2, 22
    bob = math.sin(t * 2 * math.pi) * 2
    c.toon(ctx, c.blob(cx, cy + bob, 20, 7, 8, 0.15), CURSE, ink=2.2, shade=4, light=2)
    # The hourglass: time runs slow for the tower under it.
    hx, hy = cx, cy + bob
    glass = c.poly([(hx - 6, hy - 8), (hx + 6, hy - 8), (hx + 1, hy), (hx + 6, hy + 8), (hx - 6, hy + 8), (hx - 1, hy)])
    c.flat(ctx, glass, c.rgb("#fff4d6"), ink=1.6)
    sand = 1 - t
    c.flat(ctx, c.poly([(hx - 4 * sand, hy - 1 - 6 * sand), (hx + 4 * sand, hy - 1 - 6 * sand), (hx, hy)]),
           c.GOLD[0])
    c.flat(ctx, c.poly([(hx - 5 * (1 - sand), hy + 7), (hx + 5 * (1 - sand), hy + 7), (hx, hy + 7 - 6 * (1 - sand))]),
           c.GOLD[0])
    for i in range(3):
        k = (t + i / 3) % 1
        x = cx - 12 + i * 12
        y = cy + 18 + k * 22
        size = 2.6 * (1 - k * 0.5)
        alpha_ctx(ctx, 1 - k, lambda ctx, x=x, y=y, size=size: c.flat(
            ctx, c.poly([(x, y - size * 1.8), (x + size, y), (x, y + size), (x - size, y)]), CURSE[2], ink=1.2))
    return c.to_image(s)


# ---------------------------------------------------------------- spells
SPELL_W, SPELL_H = 112, 112
SPELL_FRAMES = 14
SPELL_GROUND = (56, 84)   # where the spell's point is on the picture


FIRE_W, FIRE_H = 150, 160
FIRE_FRAMES = 20
FIRE_GROUND = (75, 124)
# The layers of a flame, outside in: deep red, orange, yellow, a white-hot
# core.
FLAME_OUTER = (c.rgb("#e8452a"), c.rgb("#b82a1a"), c.rgb("#ff7a4a"))
FLAME_MID = (c.rgb("#ff9a2a"), c.rgb("#e86a1a"), c.rgb("#ffc05a"))
FLAME_CORE = (c.rgb("#ffe27a"), c.rgb("#ffc83a"), c.rgb("#fff8d0"))
SCORCH = c.rgb("#2a140a")


def flame(x, base, w, h, lean):
    """A tongue of flame: round at its foot, licking up to a tip that
    leans by `lean` pixels."""
    def path(ctx):
        ctx.move_to(x - w, base)
        ctx.curve_to(x - w * 1.05, base - h * 0.45, x - w * 0.2 + lean * 0.4, base - h * 0.7, x + lean, base - h)
        ctx.curve_to(x + w * 0.35 + lean * 0.5, base - h * 0.62, x + w * 1.05, base - h * 0.42, x + w, base)
        ctx.curve_to(x + w * 0.9, base + w * 0.55, x - w * 0.9, base + w * 0.55, x - w, base)
        ctx.close_path()
    return path


def glow_disc(ctx, x, y, rx, ry, colour, alpha):
    """A soft round glow of light, strongest in the middle."""
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(1.0, ry / rx)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, rx)
    g.add_color_stop_rgba(0, colour[0], colour[1], colour[2], alpha)
    g.add_color_stop_rgba(0.5, colour[0], colour[1], colour[2], alpha * 0.45)
    g.add_color_stop_rgba(1, colour[0], colour[1], colour[2], 0)
    ctx.set_source(g)
    ctx.arc(0, 0, rx, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()


def layered_flame(ctx, x, base, w, h, lean):
    """Three nested flames, each inside the one before, the outer outlined."""
    c.toon(ctx, flame(x, base, w, h, lean), FLAME_OUTER, ink=2.0, shade=w * 0.3, light=w * 0.15)
    c.toon(ctx, flame(x + lean * 0.1, base, w * 0.68, h * 0.74, lean * 0.75), FLAME_MID, outline=False,
           shade=w * 0.2, light=w * 0.1)
    c.toon(ctx, flame(x + lean * 0.15, base + w * 0.05, w * 0.38, h * 0.46, lean * 0.5), FLAME_CORE,
           outline=False, shade=w * 0.1, light=w * 0.08)


def draw_fire(t):
    """A fireball drops from above and bursts on the ground into a fire of
    layered flames over a hot glow, throwing embers up; it dies down to
    glowing coals and a wisp of smoke."""
    s, ctx = c.surface(FIRE_W, FIRE_H)
    gx, gy = FIRE_GROUND
    if t < 0.15:
        k = t / 0.15
        y = gy - 96 + k * 96
        x = gx + 34 - k * 34
        glow_disc(ctx, x, y, 24, 24, FLAME_MID[0], 0.55)
        for i, (dx, dy, r) in enumerate(((16, -22, 5), (11, -15, 7), (6, -8, 8))):
            c.flat(ctx, c.ellipse(x + dx, y + dy, r, r), FLAME_OUTER[0][:3] + (0.35 + 0.15 * i,))
        c.toon(ctx, c.ellipse(x, y, 11, 11), FLAME_OUTER, ink=2.0, shade=3, light=1.5)
        c.flat(ctx, c.ellipse(x - 1, y - 1, 6.5, 6.5), FLAME_MID[0])
        c.flat(ctx, c.ellipse(x - 2, y - 2, 3.5, 3.5), FLAME_CORE[2])
        return c.to_image(s)
    k = (t - 0.15) / 0.85
    # Up at once, burning high, dying down over the last third.
    envelope = min(1.0, k / 0.1) * (1 - max(0.0, (k - 0.6) / 0.4)) ** 1.3
    c.flat(ctx, c.ellipse(gx, gy + 2, 46, 15), SCORCH[:3] + (0.55 * (1 - k * 0.4),))
    glow_disc(ctx, gx, gy - 14, 74, 56, FLAME_MID[0], 0.95 * envelope + 0.2 * (1 - k))
    glow_disc(ctx, gx, gy - 8, 40, 26, FLAME_CORE[0], 0.7 * envelope)
    if k < 0.2:
        # The burst: a flash ring on the ground.
        q = k / 0.2
        ctx.save()
        ctx.translate(gx, gy)
        ctx.scale(1.0, 0.36)
        ctx.arc(0, 0, 20 + q * 52, 0, 2 * math.pi)
        ctx.set_line_width(8 * (1 - q) + 1)
        ctx.set_source_rgba(*(FLAME_CORE[2][:3] + (0.9 * (1 - q),)))
        ctx.stroke()
        ctx.restore()
    # Glowing coals on the scorched ground.
    rnd = random.Random(5)
    for i in range(9):
        cx, cy = gx + rnd.uniform(-36, 36), gy + rnd.uniform(-6, 8)
        r = rnd.uniform(2.5, 4.5)
        heat = 0.5 + 0.5 * math.sin(k * 18 + i * 1.7)
        c.flat(ctx, c.ellipse(cx, cy, r, r * 0.7), (1.0, 0.45 + 0.35 * heat, 0.15, 0.9 * (1 - k * 0.5)),
               ink=1.2)
    # The flames, back row first.
    tongues = []
    for i in range(7):
        x = gx + (i - 3) * 11 + rnd.uniform(-4, 4)
        tall = (34 + rnd.uniform(0, 20)) * (1.35 - abs(i - 3) * 0.17)
        tongues.append((gy - 4 + abs(i - 3) * 2 + rnd.uniform(-3, 3), x, tall, 12 + rnd.uniform(0, 4), i))
    for base_y, x, tall, w, i in sorted(tongues, key=lambda f: (abs(f[4] - 3) == 0, f[0])):
        flicker = 0.82 + 0.18 * math.sin(k * 26 + i * 2.1)
        height = tall * envelope * flicker
        if height < 4:
            continue
        lean = math.sin(k * 14 + i * 1.3) * 6 + (i - 3) * 1.5
        layered_flame(ctx, x, base_y, w * (0.6 + 0.4 * envelope), height, lean)
    # Embers thrown up, glowing, fading as they rise.
    for i in range(10):
        start = rnd.uniform(0.0, 0.6)
        q = (k - start) / 0.4
        if not 0 < q < 1:
            continue
        x = gx + rnd.uniform(-30, 30) + math.sin(q * 6 + i) * 6
        y = gy - 30 - q * rnd.uniform(50, 80)
        r = 2.4 * (1 - q * 0.5)
        alpha_ctx(ctx, 1 - q, lambda ctx, x=x, y=y, r=r: (
            glow_disc(ctx, x, y, r * 3, r * 3, FLAME_MID[0], 0.6),
            c.flat(ctx, c.ellipse(x, y, r, r), FLAME_CORE[2])))
    # A wisp of smoke once the fire is low.
    if k > 0.55:
        q = (k - 0.55) / 0.45
        for i in range(3):
            x, y = gx - 10 + i * 10 + math.sin(q * 4 + i) * 5, gy - 30 - q * 50 - i * 10
            alpha_ctx(ctx, 0.55 * (1 - q), lambda ctx, x=x, y=y, i=i: c.flat(
                ctx, c.blob(x, y, 8 + q * 8, 7, i + 61, 0.2), c.rgb("#6a5a52")))
    return c.to_image(s)


def draw_frost(t):
    """Ice shards bursting out of the ground in a ring and melting away."""
    s, ctx = c.surface(SPELL_W, SPELL_H)
    gx, gy = SPELL_GROUND
    grow = min(1.0, t / 0.35)
    melt = max(0.0, (t - 0.6) / 0.4)
    c.flat(ctx, c.ellipse(gx, gy, 40 * grow, 14 * grow), c.rgb("#dff6ff", 0.55 * (1 - melt)))
    rnd = random.Random(9)
    shards = []
    for i in range(8):
        a = i * math.pi / 4 + rnd.uniform(-0.2, 0.2)
        d = 22 + rnd.uniform(-4, 8)
        shards.append((gx + math.cos(a) * d, gy + math.sin(a) * d * 0.38, 14 + rnd.uniform(0, 14),
                       math.cos(a) * 0.4))
    shards.append((gx, gy - 2, 30, 0.0))
    for x, y, h, lean in sorted(shards, key=lambda p: p[1]):
        hh = h * grow * (1 - melt * 0.7)
        if hh < 2:
            continue
        w = 4 + h * 0.15

        def shard(ctx, x=x, y=y, hh=hh, lean=lean, w=w):
            c.toon(ctx, c.poly([(x - w, y), (x + lean * hh, y - hh), (x + w, y)]), FROST, ink=1.8, shade=1.5,
                   light=1.2)
        alpha_ctx(ctx, 1 - melt, shard)
    return c.to_image(s)


ACID_FUME = (c.rgb("#8fae2a"), c.rgb("#5f7a18"), c.rgb("#c4e05a"))


def draw_acid(t):
    """A splash of acid spreads into a bubbling puddle with a dark rim, and
    a sickly cloud of fumes boils up from it and thins away."""
    s, ctx = c.surface(SPELL_W, SPELL_H)
    gx, gy = SPELL_GROUND
    spread = min(1.0, t / 0.3)
    dry = max(0.0, (t - 0.7) / 0.3)

    def puddle(ctx):
        c.toon(ctx, c.blob(gx, gy, 32 * spread + 4, 9, 12, 0.2), ACID, ink=2.4, shade=5, light=2)
        for i, (dx, dy, r) in enumerate(((-12, 2, 7), (10, -3, 6), (2, 6, 5))):
            c.flat(ctx, c.ellipse(gx + dx * spread, gy + dy * spread, r * spread, r * spread),
                   ACID[1][:3] + (0.6,))
    ctx.save()
    ctx.translate(gx, gy)
    ctx.scale(1, 0.42)
    ctx.translate(-gx, -gy)
    c.flat(ctx, c.blob(gx + 3, gy + 6, 34 * spread + 6, 9, 12, 0.2), c.rgb("#1d2a08", 0.35 * (1 - dry)))
    alpha_ctx(ctx, 1 - dry, puddle)
    ctx.restore()
    rnd = random.Random(21)
    # Fumes: round puffs that rise, swell and thin.
    for i in range(6):
        start = 0.12 + i * 0.1
        k = (t - start) / 0.45
        if 0 < k < 1:
            x = gx + (i % 3 - 1) * 14 + math.sin(k * 5 + i) * 5
            y = gy - 8 - k * 46
            r = 8 + k * 10
            alpha_ctx(ctx, 0.85 * (1 - k) ** 0.7, lambda ctx, x=x, y=y, r=r, i=i: c.toon(
                ctx, c.blob(x, y, r, 7, i + 81, 0.2), ACID_FUME, ink=1.6, shade=r * 0.3, light=r * 0.15))
    for i in range(7):
        start = rnd.uniform(0.1, 0.75)
        k = (t - start) / 0.22
        if 0 < k < 1:
            x, y = gx + rnd.uniform(-24, 24), gy + rnd.uniform(-6, 6)
            r = 2 + 4 * k
            alpha_ctx(ctx, 1 - k * 0.6, lambda ctx, x=x, y=y, r=r: (
                c.flat(ctx, c.ellipse(x, y - r, r, r), ACID[2][:3] + (0.9,), ink=1.4),
                c.flat(ctx, c.ellipse(x - r * 0.35, y - r * 1.35, r * 0.3, r * 0.3), c.WHITE)))
    if t < 0.3:
        for i in range(7):
            a = math.pi + i * math.pi / 6
            d = 8 + t * 80
            x, y = gx + math.cos(a) * d, gy + math.sin(a) * d * 0.9 - 10
            c.flat(ctx, c.ellipse(x, y, 3.5, 3.5), ACID[0], ink=1.6)
    return c.to_image(s)


STORM = (c.rgb("#fff27a"), c.rgb("#e0b020"), c.rgb("#ffffff"))
CLOUD = (c.rgb("#5c6478"), c.rgb("#3e4454"), c.rgb("#8a93a8"))


def bolt_path(x0, y0, x1, y1, seed, kinks=5):
    """A zig-zag lightning bolt from (x0, y0) down to (x1, y1), as a thin
    polygon that narrows towards its end."""
    rnd = random.Random(seed)
    spine = [(x0, y0)]
    for i in range(1, kinks):
        k = i / kinks
        spine.append((x0 + (x1 - x0) * k + rnd.uniform(-9, 9), y0 + (y1 - y0) * k))
    spine.append((x1, y1))
    left, right = [], []
    for i, (x, y) in enumerate(spine):
        w = 4.5 * (1 - i / len(spine)) + 1
        left.append((x - w, y))
        right.append((x + w, y))
    return c.poly(left + right[::-1])


def draw_storm(t):
    """A thunder cloud gathers over the point, two bolts strike it, the
    scorched ground sparks and the cloud drifts off."""
    s, ctx = c.surface(SPELL_W, SPELL_H)
    gx, gy = SPELL_GROUND
    gather = min(1.0, t / 0.2)
    leave = max(0.0, (t - 0.7) / 0.3)
    cy = gy - 70
    if t > 0.25:
        c.flat(ctx, c.ellipse(gx, gy, 30, 10), c.rgb("#2b2522", 0.45 * (1 - leave)))

    def cloud(ctx):
        for i, (dx, dy, r) in enumerate(((-18, 2, 12), (0, -4, 15), (18, 2, 12), (-8, 6, 11), (10, 7, 11))):
            c.toon(ctx, c.blob(gx + dx, cy + dy, r * (0.5 + 0.5 * gather), 7, i + 30, 0.15), CLOUD, ink=2.0,
                   shade=3, light=1.5)
    alpha_ctx(ctx, 1 - leave, cloud)
    for start, dx, seed in ((0.25, -6, 41), (0.45, 8, 43)):
        k = (t - start) / 0.15
        if 0 <= k < 1:
            c.flat(ctx, c.ellipse(gx + dx, gy, 20, 8), STORM[0][:3] + (0.6 * (1 - k),))
            c.toon(ctx, bolt_path(gx + dx * 0.5, cy + 8, gx + dx, gy, seed), STORM, ink=2.0, shade=1.5, light=1)
    if 0.3 < t < 0.8:
        rnd = random.Random(int(t * 100))
        for i in range(5):
            a = rnd.uniform(math.pi, 2 * math.pi)
            d = rnd.uniform(8, 26)
            x, y = gx + math.cos(a) * d, gy + math.sin(a) * d * 0.5
            c.line(ctx, [(x, y), (x + math.cos(a) * 5, y + math.sin(a) * 4)], STORM[0], 2.0)
    return c.to_image(s)


def sprite(folder, name, frames, draw, anchor_at, loop=False):
    """The frames of an animation (t over [0, 1), or over [0, 1] when it
    plays once so its last frame is the end) and its anchor."""
    for i in range(frames):
        t = i / frames if loop else i / (frames - 1)
        folder.add("%s/%02d" % (name, i + 1), 0, 0, draw(t))
    folder.add("%s/s_point/p" % name, anchor_at[0], anchor_at[1], anchor())


def add_all(folder):
    sprite(folder, "mob_dot", DOT_FRAMES, draw_dot, (DOT_W // 2, DOT_H + 24))
    sprite(folder, "mob_heal", HEAL_FRAMES, draw_heal, (HEAL_W // 2, HEAL_H - 14))
    sprite(folder, "disabletower", SEAL_FRAMES, draw_seal, (SEAL_W // 2, SEAL_H // 2 + SEAL_ABOVE), loop=True)
    sprite(folder, "tower_debuff", CURSE_FRAMES, draw_curse,
           (CURSE_W // 2, 22 + CURSE_ABOVE), loop=True)
    sprite(folder, "spell_fire", FIRE_FRAMES, draw_fire, FIRE_GROUND)
    sprite(folder, "spell_frost", SPELL_FRAMES, draw_frost, SPELL_GROUND)
    sprite(folder, "spell_acid", SPELL_FRAMES, draw_acid, SPELL_GROUND)
    sprite(folder, "spell_storm", SPELL_FRAMES, draw_storm, SPELL_GROUND)
