#!/usr/bin/env python3
"""Writes the interface atlas td/data/ui_parts (sprite folders "ui", "spots"
and "enemy_spot") and the single image td/data/context/small_icons/income.

Round buttons are 64 px across (the tower menu hits within 32 px of their
centre), feature icons 24 px, spot badges 30 px, inline glyphs 20 px; the
range circle is 336 px across because the game scales it by range / 336.
Images the game tints (the health bar, the range circle, the road brush)
are white."""
import math
import sys

import cairo

import cartoon as c
import contentlib
import enemies
import layerfolder
import sprites

BUTTON = 64
ICON = 24
BADGE = 30
GLYPH = 20
RADIUS = 336
IRON = (c.rgb("#4a4a52"), c.rgb("#2a2a30"), c.rgb("#8a8a96"))
PALE = (c.WHITE, c.rgb("#d7e2d0"), c.WHITE)     # white symbols on buttons


# ---------------------------------------------------------------- glyphs
def coin(ctx, x, y, r, mark="$"):
    c.toon(ctx, c.ellipse(x, y, r, r), c.GOLD, ink=max(1.4, r * 0.22), shade=r * 0.3, light=r * 0.18)
    c.flat(ctx, c.ellipse(x, y, r * 0.62, r * 0.62), c.GOLD[1][:3] + (0.55,))
    if mark:
        ctx.save()
        ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
        ctx.set_font_size(r * 1.1)
        ext = ctx.text_extents(mark)
        ctx.move_to(x - ext.width / 2 - ext.x_bearing, y - ext.height / 2 - ext.y_bearing)
        ctx.set_source_rgba(*c.GOLD[1])
        ctx.show_text(mark)
        ctx.restore()


def gem(ctx, x, y, r):
    top = [(x - r, y - r * 0.25), (x - r * 0.5, y - r * 0.85), (x + r * 0.5, y - r * 0.85), (x + r, y - r * 0.25),
           (x, y + r)]
    c.toon(ctx, c.poly(top), c.GEM, ink=max(1.4, r * 0.2), shade=r * 0.3, light=r * 0.2)
    c.line(ctx, [(x - r, y - r * 0.25), (x + r, y - r * 0.25)], c.GEM[1], max(1.0, r * 0.1))
    c.line(ctx, [(x - r * 0.3, y - r * 0.25), (x, y + r * 0.9), (x + r * 0.3, y - r * 0.25)], c.GEM[1],
           max(1.0, r * 0.1))


def star(cx, cy, r, points=5, inner=0.45):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return c.poly(pts)


def arrow_up(cx, cy, s):
    return c.poly([(cx, cy - s), (cx + s * 0.9, cy), (cx + s * 0.38, cy), (cx + s * 0.38, cy + s * 0.9),
                   (cx - s * 0.38, cy + s * 0.9), (cx - s * 0.38, cy), (cx - s * 0.9, cy)])


def text(ctx, x, y, size, label, colour=c.WHITE):
    ctx.save()
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    ext = ctx.text_extents(label)
    ctx.move_to(x - ext.width / 2 - ext.x_bearing, y - ext.height / 2 - ext.y_bearing)
    ctx.text_path(label)
    ctx.set_source_rgba(*c.INK)
    ctx.set_line_width(size * 0.22)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*colour)
    ctx.fill()
    ctx.restore()


# ---------------------------------------------------------------- buttons
def button(material, icon):
    """A round menu button: a gold ring, a coloured face with its shade and
    highlight, the icon drawn by `icon(ctx, cx, cy)`."""
    s, ctx = c.surface(BUTTON, BUTTON)
    m = BUTTON / 2
    c.toon(ctx, c.ellipse(m, m, m - 3, m - 3), c.GOLD, ink=3, shade=4, light=2)
    c.toon(ctx, c.ellipse(m, m, m - 9, m - 9), material, ink=2.2, shade=6, light=3)
    icon(ctx, m, m)
    return c.to_image(s)


def small(material, icon, size=ICON):
    s, ctx = c.surface(size, size)
    m = size / 2
    c.toon(ctx, c.ellipse(m, m, m - 2, m - 2), material, ink=2.0, shade=size * 0.12, light=size * 0.07)
    icon(ctx, m, m, size)
    return c.to_image(s)


FAMILY = {
    "archer": (c.rgb("#4aa83c"), c.rgb("#337a2a"), c.rgb("#86d466")),
    "cannon": (c.rgb("#c0573a"), c.rgb("#8e3b28"), c.rgb("#e88a66")),
    "artillery": (c.rgb("#2f9c8f"), c.rgb("#1f7168"), c.rgb("#6cd0c2")),
    "mine": (c.rgb("#d9a227"), c.rgb("#a8771a"), c.rgb("#f5cf68")),
    "frost": (c.rgb("#5fb8e0"), c.rgb("#3a86b0"), c.rgb("#a6e0f6")),
    "support": (c.rgb("#3f7fd8"), c.rgb("#2b5aa6"), c.rgb("#86b6f2")),
}


def icon_bow(variant):
    def draw(ctx, x, y):
        ctx.save()
        ctx.new_path()
        ctx.arc(x - 6, y, 16, -1.2, 1.2)
        ctx.set_source_rgba(*c.INK)
        ctx.set_line_width(6)
        ctx.stroke_preserve()
        ctx.set_source_rgba(*c.WOOD[2])
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.restore()
        c.line(ctx, [(x - 6 + 16 * math.cos(-1.2), y + 16 * math.sin(-1.2)),
                     (x - 6 + 16 * math.cos(1.2), y + 16 * math.sin(1.2))], c.WHITE, 1.4)
        c.line(ctx, [(x - 14, y), (x + 14, y)], c.INK, 4.5)
        c.line(ctx, [(x - 14, y), (x + 14, y)], c.WOOD[2], 2.2)
        c.toon(ctx, c.poly([(x + 12, y - 5), (x + 20, y), (x + 12, y + 5)]), c.STONE, ink=1.8, shade=1, light=1)
        if variant == 1:
            c.toon(ctx, star(x - 12, y - 12, 6), c.GOLD, ink=1.6, shade=1.5, light=1)
        if variant == 2:
            for k in (-6, 6):
                c.line(ctx, [(x - 16, y + k - 4), (x + 4, y + k - 4)], c.INK, 3)
    return draw


def icon_cannon(variant):
    """An iron cannon on its wooden wheel, aimed up and right: a tapered
    barrel with a breech knob and a muzzle ring, the bore dark."""
    def draw(ctx, x, y):
        ctx.save()
        ctx.translate(x - 2, y + 2)
        ctx.rotate(-0.45)
        c.toon(ctx, c.ellipse(-15, 0, 4.5, 4.5), IRON, ink=2.0, shade=1.2, light=1)
        c.toon(ctx, c.poly([(-14, -8), (12, -5.5), (12, 5.5), (-14, 8)]), IRON, ink=2.4, shade=3, light=2)
        c.toon(ctx, c.rounded(10, -8, 7, 16, 2.5), IRON, **c.KNOB)
        c.flat(ctx, c.ellipse(17, 0, 1.8, 4.2), c.INK)
        ring = c.GOLD if variant == 1 else c.STONE
        c.toon(ctx, c.rounded(-6, -7.5, 4, 15, 1.5), ring, ink=1.6, shade=1, light=0.6)
        ctx.restore()
        c.toon(ctx, c.ellipse(x - 6, y + 10, 8, 8), c.WOOD, **c.PART)
        for a in range(3):
            ang = a * math.pi / 3
            c.line(ctx, [(x - 6 - 6 * math.cos(ang), y + 10 - 6 * math.sin(ang)),
                         (x - 6 + 6 * math.cos(ang), y + 10 + 6 * math.sin(ang))], c.WOOD[1], 1.6)
        c.toon(ctx, c.ellipse(x - 6, y + 10, 2.2, 2.2), IRON, ink=1.2, shade=0.6, light=0.4)
        if variant == 2:
            c.toon(ctx, c.ellipse(x + 16, y - 15, 5, 5), IRON, ink=1.8, shade=1.5, light=1)
    return draw


def icon_mine(variant):
    def draw(ctx, x, y):
        coin(ctx, x + 4, y + 4, 11)
        c.line(ctx, [(x - 16, y + 12), (x + 2, y - 12)], c.INK, 5)
        c.line(ctx, [(x - 16, y + 12), (x + 2, y - 12)], c.WOOD[2], 2.6)
        c.toon(ctx, c.poly([(x - 8, y - 16), (x + 10, y - 12), (x + 2, y - 8)]), c.STONE, ink=2, shade=1.5, light=1)
        if variant == 1:
            gem(ctx, x - 10, y + 2, 6)
        if variant == 2:
            c.toon(ctx, star(x + 12, y - 12, 6), c.ICE, ink=1.6, shade=1.5, light=1)
    return draw


def icon_mortar(variant):
    """A squat mortar lobbing its bomb up and over."""
    def draw(ctx, x, y):
        # A wooden bed under a bell-shaped iron pot, its mouth open to the sky.
        c.toon(ctx, c.rounded(x - 17, y + 10, 30, 7, 2.5), c.WOOD, **c.KNOB)

        def pot(ctx):
            ctx.move_to(x - 14, y + 12)
            ctx.curve_to(x - 17, y + 4, x - 13, y - 2, x - 11, y - 3)
            ctx.line_to(x + 7, y - 3)
            ctx.curve_to(x + 9, y - 2, x + 13, y + 4, x + 10, y + 12)
            ctx.close_path()

        c.toon(ctx, pot, IRON, ink=2.4, shade=3.5, light=2)
        c.toon(ctx, c.ellipse(x - 2, y - 3, 10, 3.8), IRON, ink=2.0, shade=1, light=0.8)
        c.flat(ctx, c.ellipse(x - 2, y - 3, 7, 2.2), c.INK)
        band = c.GOLD if variant == 1 else PALE
        c.toon(ctx, c.rounded(x - 13, y + 5, 22, 4, 2), band, ink=1.6, shade=1, light=0.6)
        c.line(ctx, [(x - 2, y - 8), (x + 6, y - 16), (x + 12, y - 14)], c.WHITE, 1.6)
        c.toon(ctx, c.ellipse(x + 14, y - 12, 5.5, 5.5), IRON, ink=1.8, shade=1.5, light=1)
        if variant == 2:
            c.toon(ctx, star(x - 13, y - 13, 6), c.GOLD, ink=1.6, shade=1.5, light=1)
    return draw


def icon_frost(variant):
    """A six-pointed ice crystal."""
    def draw(ctx, x, y):
        c.toon(ctx, c.poly([(x - 7, y + 12), (x - 7, y - 6), (x, y - 18), (x + 7, y - 6), (x + 7, y + 12)]), c.ICE,
               ink=2.4, shade=3, light=1.5)
        for sign in (-1, 1):
            c.toon(ctx, c.poly([(x + sign * 7, y + 12), (x + sign * 16, y + 2), (x + sign * 18, y - 6),
                                (x + sign * 10, y - 2), (x + sign * 7, y + 2)]), c.ICE, ink=2.0, shade=2, light=1)
        c.line(ctx, [(x, y - 12), (x, y + 9)], c.ICE[2], 1.6)
        if variant == 1:
            c.toon(ctx, star(x + 13, y - 13, 6), c.GOLD, ink=1.6, shade=1.5, light=1)
    return draw


def icon_support(variant):
    def draw(ctx, x, y):
        if variant == 0:
            c.toon(ctx, c.rounded(x - 14, y - 14, 20, 12, 3), c.STONE, **c.PART)
            c.line(ctx, [(x - 4, y - 4), (x + 12, y + 14)], c.INK, 5)
            c.line(ctx, [(x - 4, y - 4), (x + 12, y + 14)], c.WOOD[2], 2.6)
        elif variant == 1:
            c.line(ctx, [(x - 8, y + 16), (x - 8, y - 16)], c.INK, 3.6)
            c.toon(ctx, c.poly([(x - 7, y - 16), (x + 16, y - 10), (x - 7, y - 2)]), c.ROOF_RED, ink=2, shade=2,
                   light=1)
        else:
            c.toon(ctx, star(x, y, 15), c.GOLD, ink=2.2, shade=3, light=1.5)
    return draw


TOWER_ICONS = {
    "tower_01": ("archer", icon_bow(0)), "tower_03": ("archer", icon_bow(1)), "tower_02": ("archer", icon_bow(2)),
    "tower_05": ("cannon", icon_cannon(0)), "tower_04": ("cannon", icon_cannon(1)),
    "tower_06": ("cannon", icon_cannon(2)),
    "tower_09": ("artillery", icon_mortar(0)), "tower_11": ("artillery", icon_mortar(1)),
    "tower_10": ("artillery", icon_mortar(2)),
    "tower_08": ("support", icon_support(0)), "tower_12": ("support", icon_support(1)),
    "tower_07": ("support", icon_support(2)),
    # Families beyond the four of the fixed table: the gold mine and the
    # frost tower.
    "tower_13": ("mine", icon_mine(0)), "tower_14": ("frost", icon_frost(0)),
}


def tower_01():
    """The archer tower's build button shows the tower itself."""
    s, ctx = c.surface(BUTTON, BUTTON)
    m = BUTTON / 2
    c.toon(ctx, c.ellipse(m, m, m - 3, m - 3), c.GOLD, ink=3, shade=4, light=2)
    c.toon(ctx, c.ellipse(m, m, m - 9, m - 9), FAMILY["archer"], ink=2.2, shade=6, light=3)
    tower = sprites.draw_archer(1, 0.0)
    ctx.save()
    ctx.arc(m, m, m - 10, 0, 2 * math.pi)
    ctx.clip()
    scale = 0.42
    ctx.translate(m - sprites.BASE[0] * scale, m + 24 - sprites.BASE[1] * scale)
    ctx.scale(scale, scale)
    ctx.set_source_surface(tower, 0, 0)
    ctx.paint()
    ctx.restore()
    return c.to_image(s)


# ---------------------------------------------------------------- feature icons
def feature(name):
    def acid(ctx, x, y, s):
        c.toon(ctx, c.poly([(x, y - 8), (x + 6, y + 2), (x, y + 8), (x - 6, y + 2)]),
               (c.rgb("#9be832"), c.rgb("#5ea81c"), c.rgb("#d6ff8a")), ink=1.6, shade=1.5, light=1)

    def beam(ctx, x, y, s):
        c.toon(ctx, c.poly([(x + 2, y - 9), (x - 5, y + 1), (x, y + 1), (x - 2, y + 9), (x + 6, y - 2), (x + 1, y - 2)]),
               c.GOLD, ink=1.5, shade=1, light=0.8)

    def aoe(ctx, x, y, s):
        c.toon(ctx, star(x, y, 9, 8, 0.55), (c.rgb("#ff9a2e"), c.rgb("#d0661a"), c.rgb("#ffd07a")), ink=1.5, shade=1.5,
               light=1)

    def burn(ctx, x, y, s):
        flame = c.poly([(x, y - 9), (x + 6, y), (x + 4, y + 7), (x - 4, y + 7), (x - 6, y), (x - 2, y - 3)])
        c.toon(ctx, flame, (c.rgb("#ff6a2a"), c.rgb("#c83e18"), c.rgb("#ffc35a")), ink=1.5, shade=1.5, light=1)

    def dazed(ctx, x, y, s):
        for k, (dx, dy) in enumerate(((-4, -3), (4, -1), (0, 5))):
            c.toon(ctx, star(x + dx, y + dy, 4.2), c.GOLD, ink=1.2, shade=0.8, light=0.5)

    def hammer(ctx, x, y, s):
        c.line(ctx, [(x - 5, y + 7), (x + 3, y - 2)], c.INK, 3.6)
        c.line(ctx, [(x - 5, y + 7), (x + 3, y - 2)], c.WOOD[2], 1.8)
        c.toon(ctx, c.rounded(x - 2, y - 9, 11, 7, 2), c.STONE, ink=1.5, shade=1, light=0.8)

    def money(ctx, x, y, s):
        coin(ctx, x, y, 7)

    def portal(ctx, x, y, s):
        ctx.save()
        ctx.new_path()
        for k in range(40):
            a = k * 0.4
            r = 1 + k * 0.2
            ctx.line_to(x + math.cos(a) * r, y + math.sin(a) * r)
        ctx.set_source_rgba(*c.INK)
        ctx.set_line_width(3.2)
        ctx.stroke_preserve()
        ctx.set_source_rgba(*c.GEM[2])
        ctx.set_line_width(1.6)
        ctx.stroke()
        ctx.restore()

    def wing(ctx, x, y, s):
        c.toon(ctx, c.poly([(x - 8, y + 6), (x - 4, y - 6), (x + 9, y - 8), (x + 5, y - 2), (x + 8, y), (x + 3, y + 3),
                            (x + 5, y + 6)]), (c.WHITE, c.rgb("#c8d4e6"), c.WHITE), ink=1.5, shade=1.5, light=0.5)

    def might1(ctx, x, y, s):
        c.toon(ctx, star(x, y, 8), c.GOLD, ink=1.5, shade=1.5, light=1)

    def might2(ctx, x, y, s):
        c.toon(ctx, star(x - 4, y + 1, 6), c.GOLD, ink=1.3, shade=1, light=0.7)
        c.toon(ctx, star(x + 4, y - 2, 6), c.GOLD, ink=1.3, shade=1, light=0.7)

    table = {"acid_01": (c.rgb("#3c6e2a"), acid), "beam_01": (c.rgb("#3a4f8a"), beam),
             "aoe_01": (c.rgb("#7a3a22"), aoe), "burn_01": (c.rgb("#6e2a1e"), burn),
             "dazed_01": (c.rgb("#4a3a7a"), dazed), "hammer_01": (c.rgb("#5a4a3a"), hammer),
             "money_01": (c.rgb("#6a5420"), money), "portal_01": (c.rgb("#3a2460"), portal),
             "wing_01": (c.rgb("#3a6a9a"), wing), "might_01": (c.rgb("#7a2a2a"), might1),
             "might_02": (c.rgb("#7a2a2a"), might2)}
    face, draw = table[name]
    material = (face, tuple(v * 0.75 for v in face[:3]) + (1,), tuple(min(1, v * 1.35 + 0.05) for v in face[:3]) + (1,))
    return small(material, draw)


FEATURES = ["acid_01", "beam_01", "aoe_01", "burn_01", "dazed_01", "hammer_01", "money_01", "portal_01", "wing_01",
            "might_01", "might_02"]


# ---------------------------------------------------------------- other ui
def brush():
    """The road-mask stamp: a soft white disc the width of the road."""
    size = 84
    s, ctx = c.surface(size, size)
    g = cairo.RadialGradient(size / 2, size / 2, 0, size / 2, size / 2, size / 2)
    g.add_color_stop_rgba(0.0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.7, 1, 1, 1, 0.9)
    g.add_color_stop_rgba(1.0, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.paint()
    return c.to_image(s)


def radius():
    s, ctx = c.surface(RADIUS, RADIUS)
    m = RADIUS / 2
    c.flat(ctx, c.ellipse(m, m, m - 3, m - 3), (1, 1, 1, 0.16))
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.set_line_width(4)
    ctx.arc(m, m, m - 4, 0, 2 * math.pi)
    ctx.stroke()
    ctx.set_source_rgba(1, 1, 1, 0.35)
    ctx.set_line_width(2)
    ctx.arc(m, m, m - 12, 0, 2 * math.pi)
    ctx.stroke()
    return c.to_image(s)


def bar():
    s, ctx = c.surface(40, 8)
    c.flat(ctx, c.rounded(1, 1, 38, 6, 3), c.WHITE, ink=1.6)
    c.line(ctx, [(5, 3), (35, 3)], (1, 1, 1, 1), 1)
    return c.to_image(s)


def power_buff():
    s, ctx = c.surface(104, 44)
    for k, alpha in ((0, 0.25), (5, 0.35), (10, 0.5)):
        c.flat(ctx, c.ellipse(52, 22, 50 - k, 20 - k * 0.4), c.GOLD[2][:3] + (alpha,))
    ctx.set_source_rgba(*c.GOLD[0])
    ctx.set_line_width(3)
    c.ellipse(52, 22, 44, 16)(ctx)
    ctx.stroke()
    for x, y in ((14, 16), (88, 26), (52, 6), (34, 36), (72, 8)):
        c.toon(ctx, star(x, y, 4.5, 4, 0.35), c.GOLD, ink=1.2, shade=0.8, light=0.5)
    return c.to_image(s)


def level_mark(n):
    s, ctx = c.surface(22, 26)
    c.toon(ctx, c.poly([(2, 2), (20, 2), (20, 14), (11, 24), (2, 14)]), c.ROOF_BLUE, ink=2, shade=2, light=1)
    for k in range(n):
        y = 7 + k * 5 - (n - 1) * 2
        c.line(ctx, [(6, y + 3), (11, y - 1), (16, y + 3)], c.INK, 3.4)
        c.line(ctx, [(6, y + 3), (11, y - 1), (16, y + 3)], c.GOLD[0], 1.8)
    return c.to_image(s)


def upgrade_button(stars):
    def icon(ctx, x, y):
        c.toon(ctx, arrow_up(x, y - 2, 15), PALE, ink=2.6, shade=3,
               light=0)
        for k in range(stars):
            dx = (k - (stars - 1) / 2) * 14
            c.toon(ctx, star(x + dx, y + 17, 7), c.GOLD, ink=1.8, shade=1.5, light=1)
    return button(c.BUTTON_GREEN, icon)


def sell_button():
    """A coin going back: the coin, and a white arrow that bends over it
    from the right and points back down to the left."""
    def icon(ctx, x, y):
        coin(ctx, x + 3, y + 5, 12)
        cx, cy, r = x + 1, y + 3, 16
        start, end = math.radians(-10), math.radians(-165)
        for width, colour in ((7.5, c.INK), (4.0, c.WHITE)):
            ctx.new_path()
            ctx.arc_negative(cx, cy, r, start, end)
            ctx.set_source_rgba(*colour)
            ctx.set_line_width(width)
            ctx.stroke()
        # The head at the arc's left end, pointing down.
        hx, hy = cx + r * math.cos(end), cy + r * math.sin(end)
        c.toon(ctx, c.poly([(hx - 7, hy - 1), (hx + 7, hy - 1), (hx, hy + 9)]), PALE, ink=2, shade=1, light=0)
    return button(c.BUTTON_RED, icon)


def buy_button():
    def icon(ctx, x, y):
        coin(ctx, x - 4, y + 3, 13)
        c.toon(ctx, c.poly([(x + 10, y - 18), (x + 14, y - 18), (x + 14, y - 12), (x + 20, y - 12), (x + 20, y - 8),
                            (x + 14, y - 8), (x + 14, y - 2), (x + 10, y - 2), (x + 10, y - 8), (x + 4, y - 8),
                            (x + 4, y - 12), (x + 10, y - 12)]), PALE, ink=2, shade=1,
               light=0)
    return button(c.BUTTON_GREEN, icon)


def badge(kind):
    def range_icon(ctx, x, y, s):
        for r in (9, 5):
            ctx.save()
            ctx.new_path()
            ctx.arc(x, y, r, 0, 2 * math.pi)
            ctx.set_source_rgba(*c.INK)
            ctx.set_line_width(3.4)
            ctx.stroke_preserve()
            ctx.set_source_rgba(*c.WHITE)
            ctx.set_line_width(1.6)
            ctx.stroke()
            ctx.restore()
        c.flat(ctx, c.ellipse(x, y, 2, 2), c.WHITE, ink=1.2)

    def power_icon(ctx, x, y, s):
        c.line(ctx, [(x - 7, y + 7), (x + 7, y - 7)], c.INK, 5)
        c.line(ctx, [(x - 7, y + 7), (x + 7, y - 7)], c.STONE[2], 2.6)
        c.line(ctx, [(x - 8, y + 2), (x - 2, y + 8)], c.INK, 4.4)
        c.line(ctx, [(x - 8, y + 2), (x - 2, y + 8)], c.GOLD[0], 2.2)

    if kind == "radius_boost":
        return small(c.ROOF_BLUE, range_icon, BADGE)
    return small(c.ROOF_RED, power_icon, BADGE)


def wave_hint():
    """The next-wave marker at the spawn point: a round red shield with a
    skull, square as the game draws it."""
    size = 56
    s, ctx = c.surface(size, size)
    m = size / 2
    c.toon(ctx, c.ellipse(m, m, m - 3, m - 3), c.GOLD, ink=3, shade=3, light=2)
    c.toon(ctx, c.ellipse(m, m, m - 9, m - 9), c.BUTTON_RED, ink=2.2, shade=5, light=3)
    bone = (c.rgb("#f6f0de"), c.rgb("#d4c8a8"), c.WHITE)
    c.toon(ctx, c.combine(c.ellipse(m, m - 3, 11, 10), c.rounded(m - 7, m + 2, 14, 9, 3)), bone, ink=2.2, shade=2,
           light=1)
    for ex in (m - 4.5, m + 4.5):
        c.flat(ctx, c.ellipse(ex, m - 3, 3, 3.4), c.INK)
    for tx in (m - 3, m, m + 3):
        c.line(ctx, [(tx, m + 6), (tx, m + 10)], c.INK, 1.4)
    return c.to_image(s)


def glyph(kind):
    s, ctx = c.surface(GLYPH, GLYPH)
    if kind == "money":
        coin(ctx, GLYPH / 2, GLYPH / 2, GLYPH / 2 - 2, "")
    else:
        gem(ctx, GLYPH / 2, GLYPH / 2 + 1, GLYPH / 2 - 2.5)
    return c.to_image(s)


def immune():
    s, ctx = c.surface(26, 30)
    c.toon(ctx, c.poly([(3, 4), (13, 1), (23, 4), (23, 14), (13, 28), (3, 14)]), c.ICE, ink=2.2, shade=3, light=1.5)
    c.line(ctx, [(7, 20), (19, 6)], c.INK, 3.4)
    c.line(ctx, [(7, 20), (19, 6)], c.BUTTON_RED[0], 1.8)
    return c.to_image(s)


def money():
    s, ctx = c.surface(30, 30)
    coin(ctx, 15, 15, 12)
    return c.to_image(s)


def income():
    s, ctx = c.surface(30, 30)
    sack = c.combine(c.ellipse(15, 19, 11, 9), c.poly([(10, 11), (15, 6), (20, 11)]))
    c.toon(ctx, sack, (c.rgb("#c99a5c"), c.rgb("#9a6f3a"), c.rgb("#ecc88e")), ink=2.2, shade=3, light=1.5)
    coin(ctx, 15, 20, 6)
    return c.to_image(s)


# ---------------------------------------------------------------- spots
def spot(kind):
    """A build pad in three-quarter view: a round stone plate with a lit top
    and a shaded rim; gold and crystal pads carry their price mark."""
    w, h = 96, 62
    s, ctx = c.surface(w, h)
    cx, cy = w / 2, h / 2 - 2
    c.flat(ctx, c.ellipse(cx + 3, cy + 7, 44, 22), c.SHADOW)
    c.toon(ctx, c.ellipse(cx, cy + 5, 43, 21), (c.rgb("#8d7a66"), c.rgb("#6a5a4a"), c.rgb("#a8947c")), ink=3,
           shade=4, light=1)
    top = (c.rgb("#cdb898"), c.rgb("#b09a78"), c.rgb("#e6d6b8"))
    c.toon(ctx, c.ellipse(cx, cy, 40, 18), top, ink=2.6, shade=4, light=3)
    for a in range(0, 360, 45):
        r = math.radians(a)
        c.line(ctx, [(cx + math.cos(r) * 20, cy + math.sin(r) * 9), (cx + math.cos(r) * 36, cy + math.sin(r) * 16)],
               top[1], 1.6)
    c.flat(ctx, c.ellipse(cx, cy, 18, 8), top[1][:3] + (0.5,))
    if kind == "g":
        c.toon(ctx, c.ellipse(cx, cy, 40, 18), c.GOLD, ink=2.6, shade=3, light=2)
        c.toon(ctx, c.ellipse(cx, cy, 33, 14), top, ink=2.0, shade=3, light=2)
        coin(ctx, cx, cy, 9)
    elif kind == "p":
        c.toon(ctx, c.ellipse(cx, cy, 40, 18), c.GEM, ink=2.6, shade=3, light=2)
        c.toon(ctx, c.ellipse(cx, cy, 33, 14), top, ink=2.0, shade=3, light=2)
        gem(ctx, cx, cy - 1, 9)
    return c.to_image(s)


# ---------------------------------------------------------------- selected enemy
ENEMY_SPOT_BOUNCE = (0, -2, -4, -5, -4, -2)
ENEMY_SPOT_LIFT = 10     # the arrow's tip stays this far above the point the game gives


def enemy_spot_frame():
    s, ctx = c.surface(24, 26)
    c.toon(ctx, c.poly([(3, 3), (21, 3), (21, 9), (12, 24), (3, 9)]), c.GOLD, ink=2.4, shade=3, light=2)
    return c.to_image(s)


def main(argv):
    out = contentlib.output_from_argv(argv)
    ui = layerfolder.LayerFolder()
    ui.add("ui/brush", 0, 0, brush())
    ui.add("ui/power_buff", 0, 0, power_buff())
    ui.add("ui/lvl2", 0, 0, upgrade_button(1))
    ui.add("ui/lvl3", 0, 0, upgrade_button(2))
    ui.add("ui/sell", 0, 0, sell_button())
    ui.add("ui/buy", 0, 0, buy_button())
    ui.add("ui/bar", 0, 0, bar())
    ui.add("ui/radius", 0, 0, radius())
    for n in (1, 2, 3):
        ui.add("ui/l%d" % n, 0, 0, level_mark(n))
    for k in range(1, len(TOWER_ICONS) + 1):
        name = "tower_%02d" % k
        family, icon = TOWER_ICONS[name]
        ui.add("ui/" + name, 0, 0, tower_01() if name == "tower_01" else button(FAMILY[family], icon))
    for name in FEATURES:
        ui.add("ui/" + name, 0, 0, feature(name))
    ui.add("ui/radius_boost", 0, 0, badge("radius_boost"))
    ui.add("ui/power_boost", 0, 0, badge("power_boost"))
    ui.add("ui/wave_hint", 0, 0, wave_hint())
    ui.add("ui/context_money", 0, 0, glyph("money"))
    ui.add("ui/context_gem", 0, 0, glyph("gem"))
    ui.add("ui/immune", 0, 0, immune())
    ui.add("ui/money", 0, 0, money())
    # The ground shadow under the wyvern: the game loads it by its path, so
    # it is a file of its own.
    ui.add("shadows/wywern_shadow", 0, 0, enemies.shadow_image(34, 12), own_file=True)
    ui.add("shadows/dragon_shadow", 0, 0, enemies.shadow_image(56, 18), own_file=True)
    for kind in ("s", "g", "p"):
        ui.add("spots/" + kind, 0, 0, spot(kind))
    frame = enemy_spot_frame()
    for i, dy in enumerate(ENEMY_SPOT_BOUNCE):
        ui.add("enemy_spot/%02d" % (i + 1), 0, dy, frame)
    ui.add("enemy_spot/s_point/p", 12, 26 + ENEMY_SPOT_LIFT, sprites.anchor())
    ui.write(out, "td/data/ui_parts")
    out.write_png("td/data/context/small_icons/income.png", income())


if __name__ == "__main__":
    main(sys.argv)
