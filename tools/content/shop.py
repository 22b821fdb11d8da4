#!/usr/bin/env python3
"""Writes td/shop, the layout of the upgrade shop.

The screen is a wooden wall. A beam along the top ("back_header") carries the
caption's red ribbon and the row of section tabs; a beam along the bottom
("back_footer") carries the crystal counter and the back or return button.
Between them a dark recessed column holds the upgrade plates, which the game
scrolls under the two beams, and to its right the scroll bar with its two
arrow buttons.

The game builds each plate from the "item_plate" entries: the parchment
plate "item_plate/Layer_1" marks where the first plate stands, and the
other entries are placed relative to it. The game puts the plate's icon,
name, description and price at fixed points of the plate (icon centred on
(58, 60), name on (271, 43), description on (279, 79), price on (750, 60)),
so the plate's picture leaves room there. The plate stands at
x = half the buy button's width: the buy button's hit area then equals the
drawn button whether it is measured on the screen or on the plate.

Upgrade icons are "icons/<icon>" for every icon named in td/upgrades.xml.
Text places carry a transparent picture of their size: the game reads only
their rectangles."""
import math
import re
import sys

from PIL import Image

import cartoon as c
import contentlib
import hud
import layerfolder
import ui_parts

LAYOUT = "td/shop"
UPGRADES = "Resources/td/upgrades.xml"

W, H = 1024, 768
HEADER_H = 176                  # the tabs stand on its bottom edge
FOOTER_Y = 578
COLUMN = (30, 160, 922, 432)    # the recessed column behind the plates
ART_Y, ART_H = 150, 450         # the wall behind the column, under both beams

# Plates: 99 pixels apart in the game; the first one here.
BUY_W, BUY_H = 96, 58
PLATE_X, PLATE_Y = BUY_W // 2, 172
PLATE_W, PLATE_H = 900, 104
BOARD_TOP = 10                  # the plate's board within its picture
BUY_X, BUY_Y = 790, 60 - BUY_H // 2 + 2   # in plate pixels
ICON = 72
STAR = 24
STAR_X, STAR_Y, STAR_STEP = 470, 48, 21
STARS = 10
RIBBON = (462, 42, 222, 36)     # the star row's ribbon ("clear_star")
GEM_AT = (684, 45)              # the price's crystal, left of the price
GEM = 30

TAB_W, TAB_H = 184, 52
TAB_CENTRE = 336

SCROLL_X = 962
TRACK = (SCROLL_X + 6, 224, 22, 312)
SLIDER_W, SLIDER_H = 32, 62
ARROW = 44
UP_AT = (SCROLL_X - 4, 176)
DOWN_AT = (SCROLL_X - 4, 536)

CAPTION = (297, 22, 429, 80)
GEMS = (472, 636, 200, 60)
WELL = (400, 628, 280, 76)
BACK = (44, 640, 180, 80)

WOOD_DARK = (c.rgb("#6b4322"), c.rgb("#4d2f17"), c.rgb("#8a5a30"))
WALL = (c.rgb("#8c5a31"), c.rgb("#6e4424"), c.rgb("#a8703f"))


def transparent(width, height):
    return Image.new("RGBA", (int(width), int(height)), (0, 0, 0, 0))


def planks(ctx, x, y, w, h, step=38):
    """Wall planks: horizontal seams and a few knots, in the wood's shade."""
    for k in range(1, int(h // step) + 1):
        yy = y + k * step
        c.line(ctx, [(x, yy), (x + w, yy)], c.WOOD[1][:3] + (0.55,), 2.0)
        c.line(ctx, [(x, yy + 2), (x + w, yy + 2)], c.WOOD[2][:3] + (0.25,), 1.0)
    for k, (kx, ky) in enumerate([(120, 30), (610, 70), (880, 20), (330, 110), (760, 140)]):
        if y <= y + ky < y + h:
            c.flat(ctx, c.ellipse(x + kx, y + ky + k * 3 % step, 7, 4), c.WOOD[1][:3] + (0.6,))


def trim(ctx, y0, y1):
    """A gold strip with rivets along a beam's edge."""
    c.toon(ctx, c.rounded(-4, y0, W + 8, y1 - y0, 3), c.GOLD, ink=2, shade=2, light=1)
    for x in range(24, W, 80):
        c.toon(ctx, c.ellipse(x, (y0 + y1) / 2, 3, 3), c.WOOD, ink=1.2, shade=1, light=0.6)


# ---------------------------------------------------------------- the wall
def art():
    """The wall between the two beams, which cover the rest of the screen,
    with the column and the scroll bar's groove."""
    s, ctx = c.surface(W, ART_H)
    ctx.set_source_rgba(*WALL[0])
    ctx.paint()
    planks(ctx, 0, 0, W, ART_H)
    x, y, w, h = COLUMN
    y -= ART_Y
    c.toon(ctx, c.rounded(x, y, w, h, 14), WOOD_DARK, ink=3, shade=4, light=8)
    c.toon(ctx, c.rounded(SCROLL_X - 8, y, 60, h, 14), WOOD_DARK, ink=3, shade=4, light=6)
    return c.to_image(s)


def ribbon(ctx, cx, y, w, h):
    """The caption's red ribbon with its folded tails."""
    for side in (-1, 1):
        tail = [(cx + side * (w / 2 - 10), y + 14), (cx + side * (w / 2 + 46), y + 14),
                (cx + side * (w / 2 + 28), y + h / 2 + 10), (cx + side * (w / 2 + 46), y + h + 6),
                (cx + side * (w / 2 - 10), y + h + 6)]
        c.toon(ctx, c.poly(tail), c.CLOTH_RED, ink=3, shade=5, light=2)
    c.toon(ctx, c.rounded(cx - w / 2, y, w, h, 10), c.ROOF_RED, ink=3, shade=7, light=4)
    c.line(ctx, [(cx - w / 2 + 12, y + 8), (cx + w / 2 - 12, y + 8)], c.ROOF_RED[2][:3] + (0.7,), 2)


def header():
    s, ctx = c.surface(W, HEADER_H)
    c.toon(ctx, c.rounded(-6, -6, W + 12, HEADER_H + 2, 4), WALL, ink=3, shade=6, light=3, outline=False)
    planks(ctx, 0, 0, W, HEADER_H)
    # A heavy beam behind the caption.
    c.toon(ctx, c.rounded(-6, 8, W + 12, 86, 6), c.WOOD, ink=3, shade=8, light=4)
    ribbon(ctx, 512, 14, 470, 80)
    trim(ctx, HEADER_H - 7, HEADER_H)
    return c.to_image(s)


def footer():
    h = H - FOOTER_Y
    s, ctx = c.surface(W, h)
    ctx.set_source_rgba(*WALL[0])
    ctx.paint()
    planks(ctx, 0, 0, W, h)
    trim(ctx, 0, 7)
    c.toon(ctx, c.rounded(-6, 30, W + 12, 130, 8), c.WOOD, ink=3, shade=8, light=4)
    x, y, w, hh = WELL
    c.toon(ctx, c.rounded(x, y - FOOTER_Y, w, hh, 16), WOOD_DARK, ink=3, shade=3, light=5)
    ui_parts.gem(ctx, x + 44, y - FOOTER_Y + hh / 2 + 2, 24)
    return c.to_image(s)


# ---------------------------------------------------------------- buttons
def pill(w, h, material, symbol, lit):
    s, ctx = c.surface(w, h)
    face = tuple(material) if not lit else (material[2], material[0], material[2])
    c.toon(ctx, c.rounded(3, 3, w - 6, h - 6, (h - 6) / 2), c.GOLD, ink=3, shade=3, light=2)
    c.toon(ctx, c.rounded(9, 9, w - 18, h - 18, (h - 18) / 2), face, ink=2.2, shade=5, light=3)
    symbol(ctx, w / 2, h / 2)
    return c.to_image(s)


WHITE = (c.WHITE, c.rgb("#d7e2d0"), c.WHITE)


def arrow(direction, size):
    """A white arrow pointing left, right, up or down."""
    angle = {"up": 0.0, "right": math.pi / 2, "down": math.pi, "left": -math.pi / 2}[direction]

    def draw(ctx, x, y):
        pts = [(0, -1), (0.9, 0), (0.38, 0), (0.38, 0.9), (-0.38, 0.9), (-0.38, 0), (-0.9, 0)]
        ca, sa = math.cos(angle), math.sin(angle)
        c.toon(ctx, c.poly([(x + (px * ca - py * sa) * size, y + (px * sa + py * ca) * size) for px, py in pts]),
               WHITE, ink=2.2, shade=2, light=0)
    return draw


def buy_button(lit):
    """Crystals for a star: a crystal, a white arrow and the gold star the
    upgrade's row gains, on the green of the buy buttons."""
    def trade(ctx, x, y):
        ui_parts.gem(ctx, x - 22, y + 1, 10)
        c.toon(ctx, c.poly([(x - 8, y - 3), (x + 1, y - 3), (x + 1, y - 8), (x + 9, y), (x + 1, y + 8),
                            (x + 1, y + 3), (x - 8, y + 3)]), WHITE, ink=1.8, shade=1, light=0)
        c.toon(ctx, ui_parts.star(x + 23, y + 1, 12), c.GOLD, ink=2.0, shade=2.5, light=1.5)
    return pill(BUY_W, BUY_H, c.BUTTON_GREEN, trade, lit)


def round_arrow(direction, lit):
    s, ctx = c.surface(ARROW, ARROW)
    m = ARROW / 2
    face = c.ROOF_BLUE if not lit else (c.ROOF_BLUE[2], c.ROOF_BLUE[0], c.ROOF_BLUE[2])
    c.toon(ctx, c.ellipse(m, m, m - 3, m - 3), c.GOLD, ink=2.6, shade=3, light=2)
    c.toon(ctx, c.ellipse(m, m, m - 8, m - 8), face, ink=2, shade=4, light=2)
    arrow(direction, 10)(ctx, m, m + (2 if direction == "up" else -2))
    return c.to_image(s)


# ---------------------------------------------------------------- plates
def plate():
    s, ctx = c.surface(PLATE_W, PLATE_H)
    h = PLATE_H - BOARD_TOP - 2
    c.flat(ctx, c.rounded(8, BOARD_TOP + 5, PLATE_W - 12, h, 14), (0, 0, 0, 0.25))
    c.toon(ctx, c.rounded(3, BOARD_TOP, PLATE_W - 8, h, 14), c.WOOD, ink=3, shade=4, light=2)
    c.toon(ctx, c.rounded(10, BOARD_TOP + 6, PLATE_W - 22, h - 12, 10), c.PARCHMENT, ink=2, shade=4, light=2)
    # The icon's round socket.
    c.toon(ctx, c.ellipse(58, 60, ICON / 2 + 3, ICON / 2 + 3), c.PARCHMENT[1:] + c.PARCHMENT[:1], ink=2, shade=2,
           light=2)
    # A rule between the name and the rest.
    c.line(ctx, [(470, BOARD_TOP + 16), (470, PLATE_H - 18)], c.PARCHMENT[1], 2)
    return c.to_image(s)


def star_ribbon():
    x, y, w, h = RIBBON
    s, ctx = c.surface(w, h)
    c.toon(ctx, c.rounded(2, 2, w - 4, h - 4, h / 2 - 2), (c.rgb("#e9cf98"), c.PARCHMENT[1], c.PARCHMENT[2]),
           ink=2, shade=3, light=2)
    return c.to_image(s)


def gold_star():
    s, ctx = c.surface(STAR, STAR)
    c.toon(ctx, ui_parts.star(STAR / 2, STAR / 2 + 1, STAR / 2 - 1.5), c.GOLD, ink=1.8, shade=2.5, light=1.5)
    return c.to_image(s)


def price_gem():
    s, ctx = c.surface(GEM, GEM)
    ui_parts.gem(ctx, GEM / 2, GEM / 2 + 1, GEM / 2 - 3)
    return c.to_image(s)


# ---------------------------------------------------------------- tabs and scroll bar
def tab(active):
    s, ctx = c.surface(TAB_W, TAB_H)
    material = c.PARCHMENT if active else WOOD_DARK
    c.toon(ctx, c.rounded(3, 3, TAB_W - 6, TAB_H + 20, 16), c.WOOD if active else c.WOOD, ink=3, shade=3,
           light=2)
    c.toon(ctx, c.rounded(10, 9, TAB_W - 20, TAB_H + 10, 11), material, ink=2, shade=3, light=2)
    return c.to_image(s)


def track():
    x, y, w, h = TRACK
    s, ctx = c.surface(w, h)
    c.toon(ctx, c.rounded(2, 2, w - 4, h - 4, (w - 4) / 2), (c.rgb("#3b2412"), c.rgb("#2a190c"),
                                                            c.rgb("#5a3a1e")), ink=2, shade=2, light=3)
    return c.to_image(s)


def slider():
    s, ctx = c.surface(SLIDER_W, SLIDER_H)
    c.toon(ctx, c.rounded(3, 3, SLIDER_W - 6, SLIDER_H - 6, 10), c.GOLD, ink=2.6, shade=4, light=2)
    for k in (-8, 0, 8):
        c.line(ctx, [(10, SLIDER_H / 2 + k), (SLIDER_W - 10, SLIDER_H / 2 + k)], c.GOLD[1], 2.2)
    return c.to_image(s)


# ---------------------------------------------------------------- icons
FAMILY = ui_parts.FAMILY


def snowflake_symbol(ctx, x, y):
    for k in range(3):
        a = k * math.pi / 3
        dx, dy = math.cos(a) * 16, math.sin(a) * 16
        c.line(ctx, [(x - dx, y - dy), (x + dx, y + dy)], c.INK, 6)
        c.line(ctx, [(x - dx, y - dy), (x + dx, y + dy)], c.WHITE, 3)
    c.toon(ctx, c.ellipse(x, y, 5, 5), c.ICE, ink=1.6, shade=1.5, light=1)


def heart_symbol(ctx, x, y):
    hud.heart(ctx, x, y + 2, 15)


def coins_symbol(ctx, x, y):
    for dx, dy in ((-7, 6), (7, 6), (0, -6)):
        ui_parts.coin(ctx, x + dx, y + dy, 10)


def badge_up(ctx, x, y):
    c.toon(ctx, c.ellipse(x, y, 11, 11), c.ROOF_RED, ink=2, shade=2, light=1)
    arrow("up", 7)(ctx, x, y + 1)


def badge_coin(ctx, x, y):
    ui_parts.coin(ctx, x, y, 11)


def badge_ring(ctx, x, y):
    c.toon(ctx, c.ellipse(x, y, 11, 11), c.ROOF_BLUE, ink=2, shade=2, light=1)
    ctx.save()
    ctx.new_path()
    ctx.arc(x, y, 5.5, 0, 2 * math.pi)
    ctx.set_source_rgba(*c.WHITE)
    ctx.set_line_width(2.2)
    ctx.stroke()
    ctx.restore()


def badge_clock(ctx, x, y):
    c.toon(ctx, c.ellipse(x, y, 11, 11), c.PARCHMENT, ink=2, shade=2, light=1)
    c.line(ctx, [(x, y), (x, y - 6)], c.INK, 2)
    c.line(ctx, [(x, y), (x + 5, y + 2)], c.INK, 2)


# icon name: (face material, symbol, badge)
ICONS = {
    "archer_power": ("archer", ui_parts.icon_bow(0), badge_up),
    "archer_price": ("archer", ui_parts.icon_bow(0), badge_coin),
    "archer_reach": ("archer", ui_parts.icon_bow(0), badge_ring),
    "cannon_power": ("cannon", ui_parts.icon_cannon(0), badge_up),
    "cannon_price": ("cannon", ui_parts.icon_cannon(0), badge_coin),
    "mage_focus": ("cannon", ui_parts.icon_cannon(0), badge_clock),
    "mortar_reach": ("cannon", ui_parts.icon_cannon(2), badge_ring),
    "frost_bite": (c.ROOF_BLUE, snowflake_symbol, badge_up),
    "mine_income": ("mine", ui_parts.icon_mine(0), badge_up),
    "booster_reach": ("support", ui_parts.icon_support(1), badge_ring),
    "lives": (c.ROOF_RED, heart_symbol, badge_up),
    "bounty": (c.GOLD, coins_symbol, badge_up),
}


def icon(name):
    face, symbol, badge = ICONS[name]
    material = FAMILY[face] if isinstance(face, str) else face
    s, ctx = c.surface(ICON, ICON)
    m = ICON / 2
    c.toon(ctx, c.ellipse(m, m, m - 3, m - 3), c.GOLD, ink=3, shade=4, light=2)
    c.toon(ctx, c.ellipse(m, m, m - 10, m - 10), material, ink=2.2, shade=6, light=3)
    ctx.save()
    ctx.translate(m - 2, m)
    ctx.scale(1.15, 1.15)
    symbol(ctx, 0, 0)
    ctx.restore()
    badge(ctx, ICON - 15, ICON - 15)
    return c.to_image(s)


def catalogue_icons():
    """The icon names td/upgrades.xml uses, in file order."""
    with open(UPGRADES, encoding="utf-8") as f:
        names = re.findall(r'<upgrade\b[^>]*\bicon="([^"]+)"', f.read())
    missing = sorted(set(names) - set(ICONS))
    if missing:
        raise ValueError("no icon drawn for %s" % ", ".join(missing))
    return list(dict.fromkeys(names))


# ---------------------------------------------------------------- the layout
def layout():
    ui = layerfolder.LayerFolder()
    assert ART_Y < HEADER_H and ART_Y + ART_H > FOOTER_Y, "the wall leaves a gap between the beams"
    ui.add("art", 0, ART_Y, art(), ind=0)
    ui.add("back_header", 0, 0, header(), ind=1)
    ui.add("back_footer", 0, FOOTER_Y, footer(), ind=2)
    ui.add("text/caption", CAPTION[0], CAPTION[1], transparent(CAPTION[2], CAPTION[3]))
    ui.add("text/gems", GEMS[0], GEMS[1], transparent(GEMS[2], GEMS[3]))
    ui.add("button/back_ac", BACK[0], BACK[1], pill(BACK[2], BACK[3], c.BUTTON_RED, arrow("left", 20), False))
    ui.add("button/return_ac", BACK[0], BACK[1],
           pill(BACK[2], BACK[3], c.BUTTON_GREEN, arrow("right", 20), False))
    ui.add("button/up_in", UP_AT[0], UP_AT[1], round_arrow("up", False))
    ui.add("button/down_in", DOWN_AT[0], DOWN_AT[1], round_arrow("down", False))

    # The plate and its parts, at their places for the first plate.
    px, py = PLATE_X, PLATE_Y
    ui.add("item_plate/Layer_1", px, py, plate())
    ui.add("item_plate/stars/clear_star", px + RIBBON[0], py + RIBBON[1], star_ribbon())
    star = gold_star()
    for i in range(1, STARS + 1):
        ui.add("item_plate/stars/star_0%d" % i, px + STAR_X + (i - 1) * STAR_STEP, py + STAR_Y, star)
    ui.add("item_plate/buy_ac", px + BUY_X, py + BUY_Y, buy_button(True))
    ui.add("item_plate/buy_in", px + BUY_X, py + BUY_Y, buy_button(False))
    ui.add("item_plate/grem", px + GEM_AT[0], py + GEM_AT[1], price_gem())
    assert BUY_X + BUY_W <= PLATE_W - 8, "the buy button leaves the plate"
    assert px + PLATE_W <= SCROLL_X - 8, "the plates run into the scroll bar"

    for name in catalogue_icons():
        ui.add("icons/" + name, 0, 0, icon(name))

    ui.add("tabs/up_button_ac", TAB_CENTRE - TAB_W // 2, HEADER_H - TAB_H, tab(True))
    ui.add("tabs/up_button_in", TAB_CENTRE - TAB_W // 2, HEADER_H - TAB_H, tab(False))
    ui.add("scroll/bar", TRACK[0], TRACK[1], track())
    ui.add("scroll/slider_in", TRACK[0] + TRACK[2] // 2 - SLIDER_W // 2, 228, slider())
    # The slider's travel, 228 to 470 for its top, stays on the track.
    assert 470 + SLIDER_H <= TRACK[1] + TRACK[3] + 2 and 228 >= TRACK[1] - 2
    return ui


def main(argv):
    out = contentlib.output_from_argv(argv)
    layout().write(out, LAYOUT)


if __name__ == "__main__":
    main(sys.argv)
