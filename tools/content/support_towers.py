"""The towers that do not shoot: the war shrine that boosts the towers near
it (a golden hammer over a drum of war, blue banners) and the gold mine that
earns money (a mine mouth with a cart of gold). Each has three levels, one
sprite folder per level ("booster", "booster2", "booster3", "mine", "mine2",
"mine3"), and grows like the archer towers: wood, then stone, then stone
with gold (docs/art-direction.md). Canvas, anchors and frame counts are the
archer towers'. Their "blast" frames play when a mine pays out its gold:
a coin springs out of the cart; the shrine's hammer strikes."""
import math

import cartoon as c
from towers import BASE, BLAST_FRAMES, IDLE_FRAMES, anchor, scaled_surface

BANNER = c.ROOF_BLUE
DARK = (c.rgb("#4a3426"), c.rgb("#2f2018"), c.rgb("#6b4c36"))
IRON = (c.rgb("#6a6a76"), c.rgb("#44444e"), c.rgb("#9a9aa8"))


def banner(ctx, x, y, wave, colour, length=30):
    c.line(ctx, [(x, y), (x, y - length - 10)], c.INK, 3.4)
    c.line(ctx, [(x, y), (x, y - length - 10)], c.WOOD[0], 1.6)
    top = y - length - 8
    c.toon(ctx, c.poly([(x + 1, top), (x + 15, top + 2 + wave), (x + 13, top + length * 0.55 + wave),
                        (x + 8, top + length * 0.45 + wave * 0.5), (x + 1, top + length * 0.6)]), colour, ink=2.0,
           shade=2, light=1)


def hammer(ctx, x, y, angle, gold=True):
    """A war hammer standing on its handle's end at (x, y), tilted by angle."""
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    c.line(ctx, [(0, 0), (0, -42)], c.INK, 7)
    c.line(ctx, [(0, 0), (0, -42)], c.WOOD[2], 3.6)
    c.toon(ctx, c.rounded(-16, -56, 32, 18, 4), c.GOLD if gold else IRON, ink=2.6, shade=3, light=2)
    c.line(ctx, [(-10, -47), (10, -47)], (c.GOLD if gold else IRON)[1], 2)
    ctx.restore()


def draw_booster(level, t, strike=0.0):
    """The war shrine of level 1, 2 or 3: a drum of war on a platform with a
    golden hammer raised over it, blue banners at its sides. strike: 0 the
    hammer raised to 1 the hammer on the drum."""
    s, ctx = scaled_surface()
    bx, by = BASE
    wave = math.sin(t * 2 * math.pi) * 3
    if level == 1:
        for lx in (-24, 24):
            c.toon(ctx, c.rounded(bx + lx - 5, by - 48, 10, 48, 3), c.WOOD, **c.LIMB)
        top = by - 52
        c.toon(ctx, c.rounded(bx - 34, top, 68, 14, 3), c.WOOD, ink=2.8, shade=3, light=2)
        for x in (-28, 28):
            banner(ctx, bx + x, top, wave * (1 if x > 0 else -1), BANNER)
    elif level == 2:
        c.toon(ctx, c.poly([(bx - 34, by), (bx - 30, by - 50), (bx + 30, by - 50), (bx + 34, by)]), c.STONE, ink=3.0,
               shade=7, light=3)
        for row in range(3):
            y = by - 12 - row * 15
            c.line(ctx, [(bx - 32 + row, y), (bx + 32 - row, y)], c.STONE[1], 2.0)
        top = by - 62
        c.toon(ctx, c.rounded(bx - 38, top, 76, 14, 3), c.WOOD, ink=2.8, shade=3, light=2)
        for x in (-34, 34):
            banner(ctx, bx + x, top, wave * (1 if x > 0 else -1), BANNER, 40)
    else:
        c.toon(ctx, c.poly([(bx - 36, by), (bx - 30, by - 70), (bx + 30, by - 70), (bx + 36, by)]), c.STONE, ink=3.0,
               shade=8, light=3)
        for row in range(4):
            y = by - 14 - row * 16
            c.line(ctx, [(bx - 34 + row, y), (bx + 34 - row, y)], c.STONE[1], 2.0)
        c.toon(ctx, c.rounded(bx - 40, by - 76, 80, 8, 2), c.GOLD, **c.KNOB)
        top = by - 86
        c.toon(ctx, c.rounded(bx - 40, top, 80, 14, 3), c.STONE, ink=2.8, shade=3, light=2)
        for x in (-36, 36):
            banner(ctx, bx + x, top, wave * (1 if x > 0 else -1), BANNER, 50)
            c.toon(ctx, c.ellipse(bx + x, top - 60, 4, 4), c.GOLD, ink=1.8, shade=1, light=0.6)
    # The drum and the hammer over it.
    drum_y = top - 4
    r = 16 + level * 2
    c.toon(ctx, c.rounded(bx - r, drum_y - 22, r * 2, 22, 5), c.BUTTON_RED if level < 3 else c.ROOF_BLUE, ink=2.6,
           shade=3, light=2)
    for k in range(5):
        x = bx - r + 4 + k * (r * 2 - 8) / 4
        c.line(ctx, [(x, drum_y - 20), (x + 4, drum_y - 3)], c.GOLD[1], 1.6)
    c.toon(ctx, c.ellipse(bx, drum_y - 22, r, 5), c.PARCHMENT, ink=2.2, shade=1, light=0.8)
    # Raised beside the drum at rest, its head on the drum at the strike.
    swing = 0.3 + 0.9 * strike + math.sin(t * 2 * math.pi) * 0.06 * (1 - strike)
    hammer(ctx, bx + 30, drum_y - 12, -swing, gold=level > 1)
    if strike > 0.8:
        for k in range(6):
            a = -math.pi / 2 + (k - 2.5) * 0.45
            x0, y0 = bx + math.cos(a) * (r + 2), drum_y - 26 + math.sin(a) * 6
            c.line(ctx, [(x0, y0), (x0 + math.cos(a) * 10, y0 + math.sin(a) * 10)], c.GOLD[2], 2.6)
    return c.to_image(s)


def cart(ctx, x, y, tip, coins=True):
    """A mine cart full of gold, on its little wheels."""
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(-tip * 0.25)
    if coins:
        for k, (dx, dy) in enumerate(((-10, -18), (-2, -21), (6, -19), (12, -16), (-6, -14), (3, -15))):
            c.toon(ctx, c.ellipse(dx, dy, 5, 4), c.GOLD, ink=1.6, shade=1.2, light=0.8)
    c.toon(ctx, c.poly([(-20, -14), (20, -14), (16, 0), (-16, 0)]), IRON, ink=2.4, shade=2, light=1.2)
    c.line(ctx, [(-18, -9), (18, -9)], IRON[1], 1.8)
    for wx in (-10, 10):
        c.toon(ctx, c.ellipse(wx, 2, 4.5, 4.5), DARK, ink=2.0, shade=1, light=0.6)
    ctx.restore()


def draw_mine(level, t, payout=0.0):
    """The gold mine of level 1, 2 or 3: a timbered mine mouth in a hill,
    a cart of gold on rails before it and a pick; the payout (0 to 1)
    springs a coin out of the cart."""
    s, ctx = scaled_surface()
    bx, by = BASE
    glint = 0.5 + 0.5 * math.sin(t * 2 * math.pi)
    hill = (c.rgb("#9a8a6a"), c.rgb("#75684e"), c.rgb("#c2b28e"))
    height = (56, 76, 96)[level - 1]
    width = 44 + level * 6

    def dome(ctx):
        # A hill standing on the spot: half an ellipse with a flat foot.
        ctx.save()
        ctx.translate(bx - 4, by - 2)
        ctx.scale(width, height)
        ctx.arc(0, 0, 1, math.pi, 2 * math.pi)
        ctx.restore()
        ctx.close_path()
    c.toon(ctx, dome, hill if level == 1 else c.STONE, ink=3.0, shade=8, light=4)
    for k in range(level + 1):
        x = bx - 4 + (k - level / 2) * 22
        y = by - height * (0.55 + 0.1 * (k % 2))
        c.line(ctx, [(x - 6, y), (x + 5, y - 3)], (hill if level == 1 else c.STONE)[1], 2.0)
    # The mine mouth with its timber frame.
    mw, mh = 34 + level * 4, 34 + level * 6
    mx, my = bx - 10, by - 14
    c.flat(ctx, c.rounded(mx - mw / 2, my - mh, mw, mh, 10), c.rgb("#1e140e"))
    frame = c.WOOD if level < 3 else c.STONE
    for sx in (-1, 1):
        c.toon(ctx, c.rounded(mx + sx * mw / 2 - 4, my - mh - 2, 8, mh + 2, 2), frame, ink=2.4, shade=2, light=1)
    c.toon(ctx, c.rounded(mx - mw / 2 - 6, my - mh - 8, mw + 12, 10, 2), frame, ink=2.6, shade=2, light=1.2)
    if level == 3:
        c.toon(ctx, c.rounded(mx - mw / 2 - 6, my - mh - 12, mw + 12, 5, 2), c.GOLD, ink=2.0, shade=1, light=0.8)
        c.toon(ctx, c.ellipse(mx, my - mh - 3, 7, 7), c.GOLD, ink=2.0, shade=1.5, light=1)
    if level >= 2:
        c.flat(ctx, c.ellipse(mx + mw / 2 + 6, my - mh + 6, 5, 5), c.rgb("#ffd36a", 0.4 + 0.4 * glint))
        c.line(ctx, [(mx + mw / 2 + 4, my - mh - 2), (mx + mw / 2 + 6, my - mh + 4)], c.INK, 1.6)
        c.toon(ctx, c.rounded(mx + mw / 2 + 2, my - mh + 2, 8, 9, 2), c.GOLD, ink=1.8, shade=1, light=0.6)
    # Rails, the cart, the pick leaning on the frame.
    c.line(ctx, [(bx - 40, by - 2), (bx + 40, by - 6)], c.INK, 3)
    c.line(ctx, [(bx - 40, by + 4), (bx + 40, by)], c.INK, 3)
    cart(ctx, bx + 18, by - 6, payout)
    if payout > 0:
        k = payout
        x, y = bx + 18 + k * 8, by - 30 - math.sin(k * math.pi) * 36
        c.toon(ctx, c.ellipse(x, y, 7, 7 * abs(math.cos(k * 6)) + 1.5), c.GOLD, ink=2.0, shade=1.5, light=1)
    ctx.save()
    ctx.translate(mx - mw / 2 - 10, by - 6)
    ctx.rotate(0.35)
    c.line(ctx, [(0, 0), (0, -34)], c.INK, 5.6)
    c.line(ctx, [(0, 0), (0, -34)], c.WOOD[2], 2.6)
    c.toon(ctx, c.poly([(-14, -30), (0, -38), (14, -30), (0, -34)]), IRON, ink=2.0, shade=1, light=0.6)
    ctx.restore()
    for k in range(level):
        x = bx + 30 - k * 9
        c.flat(ctx, c.ellipse(x, by - 34 - k * 3, 1.6 + glint, 1.6 + glint), c.GOLD[2])
    return c.to_image(s)


def tower(folder, name, draw, level, blast_keys):
    for i in range(IDLE_FRAMES):
        folder.add("%s/idle/%02d" % (name, i + 1), 0, 0, draw(level, i / IDLE_FRAMES))
    for i, k in enumerate(blast_keys):
        folder.add("%s/blast/%02d" % (name, i + 1), 0, 0, draw(level, 0.0, k))
    folder.add("%s/base_point/p" % name, BASE[0], BASE[1], anchor())
    folder.add("%s/s_point/p" % name, BASE[0], BASE[1] - 60, anchor())


def add_all(folder):
    for level, name in ((1, "booster"), (2, "booster2"), (3, "booster3")):
        tower(folder, name, draw_booster, level, (0.3, 0.7, 1.0, 0.5))
    for level, name in ((1, "mine"), (2, "mine2"), (3, "mine3")):
        tower(folder, name, draw_mine, level, (0.25, 0.5, 0.75, 1.0))
