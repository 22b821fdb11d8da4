#!/usr/bin/env python3
"""Writes the in-game bar td/ui (a screen layout) and the sprite folder
td/spell_cast drawn at the mouse while a spell waits for its target.

The counters keep to the top 60 pixels of the 1024 x 768 design screen: a
wooden board each for the lives, the wave, the money and the crystals.
The corners below carry the spell tray (left) and the speed and option
buttons (right). The game draws the spell buttons under the bar's pictures,
so the tray's rings frame them. Counters are written in the window font (42
px lines): each text place is as tall as a line and wide enough for its
longest text ("100/100", "Wave 10/10", "99999", "9999"), so nothing wraps.

Text places carry a transparent picture of their size: the game reads only
their rectangles. Spell slots carry the dark socket an empty slot shows,
drawn under the spell. A slot's hole is a little smaller than
the 70 pixels the game draws every spell picture at, so the ring covers the
picture's edge."""
import math
import sys

import cairo
from PIL import Image

import cartoon as c
import contentlib
import layerfolder
import sprites
import ui_parts

LAYOUT = "td/ui"
CAST = "td/spell_cast"

BAR_TOP = 4
BAR_HEIGHT = 56
WELL_HEIGHT = 44          # a line of the 42 px font, with its outline
ICON = 40
BUTTON = 52
SLOT = 84                 # a tray ring, outer size
SLOT_HOLE = 64            # what a ring leaves of a spell picture
WOOD_DARK = (c.rgb("#5a3519"), c.rgb("#432611"), c.rgb("#6e4422"))

# The counters: (text place, icon, x of the well, width of the well); a
# well holds its icon and its text place.
COUNTERS = [
    ("mana", "heart", 14, 194),
    ("waves", "wave", 230, 318),
    ("coins", "coin", 570, 190),
    ("crystals", "gem", 782, 166),
]
BOARD_RIM = 8              # wood round a counter's well
TEXT_INSET = ICON + 8      # from a well's left edge to its text place
# The speed and option buttons in the bottom-right corner.
BUTTONS = ["pause_btn", "play_btn", "speed_btn", "options_btn"]
BUTTON_STEP = 56
BUTTON_BOARD = (1024 - 6 - (4 * BUTTON_STEP + 16), 768 - 6 - BAR_HEIGHT, 4 * BUTTON_STEP + 16)
TRAY_X0 = 6
TRAY_Y = 768 - SLOT - 6


# ---------------------------------------------------------------- boards
def board(width, wells):
    """A wooden board with a dark recessed well for each counter; wells
    are (x, width) in board pixels."""
    s, ctx = c.surface(width, BAR_HEIGHT)
    c.toon(ctx, c.rounded(3, 3, width - 6, BAR_HEIGHT - 6, 12), c.WOOD, ink=3, shade=5, light=3)
    for k in range(3):
        y = 14 + k * 14
        c.line(ctx, [(14, y), (width - 14, y)], c.WOOD[1][:3] + (0.35,), 1.4)
    for x, w in wells:
        c.toon(ctx, c.rounded(x, (BAR_HEIGHT - WELL_HEIGHT) / 2, w, WELL_HEIGHT, 9), WOOD_DARK, ink=2, shade=2,
               light=3)
    return c.to_image(s)


def heart(ctx, x, y, r):
    def path(ctx):
        ctx.move_to(x, y + r * 0.9)
        ctx.curve_to(x - r * 1.5, y - r * 0.1, x - r * 0.8, y - r * 1.3, x, y - r * 0.45)
        ctx.curve_to(x + r * 0.8, y - r * 1.3, x + r * 1.5, y - r * 0.1, x, y + r * 0.9)
        ctx.close_path()
    c.toon(ctx, path, c.ROOF_RED, ink=2.4, shade=r * 0.3, light=r * 0.22)
    c.flat(ctx, c.ellipse(x - r * 0.4, y - r * 0.45, r * 0.18, r * 0.12, -0.6), c.WHITE[:3] + (0.8,))


def wave_shield(ctx, x, y, r):
    """The wave marker's look: a skull on a red shield."""
    shield = c.poly([(x - r, y - r * 0.85), (x + r, y - r * 0.85), (x + r * 0.9, y + r * 0.2), (x, y + r),
                     (x - r * 0.9, y + r * 0.2)])
    c.toon(ctx, shield, c.ROOF_RED, ink=2.4, shade=r * 0.25, light=r * 0.18)
    c.toon(ctx, c.ellipse(x, y - r * 0.15, r * 0.5, r * 0.45), c.PARCHMENT, ink=1.8, shade=2, light=1)
    c.flat(ctx, c.rounded(x - r * 0.3, y + r * 0.1, r * 0.6, r * 0.35, 2), c.PARCHMENT[0])
    for dx in (-0.2, 0.2):
        c.flat(ctx, c.ellipse(x + r * dx, y - r * 0.18, r * 0.12, r * 0.14), c.INK)


def icon(kind):
    s, ctx = c.surface(ICON, ICON)
    m = ICON / 2
    if kind == "heart":
        heart(ctx, m, m + 1, 13)
    elif kind == "wave":
        wave_shield(ctx, m, m, 15)
    elif kind == "coin":
        ui_parts.coin(ctx, m, m, 14)
    else:
        ui_parts.gem(ctx, m, m + 1, 15)
    return c.to_image(s)


def counter_board(kind, well_width):
    """A counter's board: its well, with the icon at the well's left end."""
    image = board(well_width + 2 * BOARD_RIM, [(BOARD_RIM, well_width)])
    image.alpha_composite(icon(kind), (BOARD_RIM + 4, (BAR_HEIGHT - ICON) // 2))
    return image


# ---------------------------------------------------------------- buttons
def speed_symbol(name):
    def pause(ctx, x, y):
        for dx in (-7, 7):
            c.toon(ctx, c.rounded(x + dx - 4, y - 11, 8, 22, 2), (c.WHITE, c.rgb("#d7e2d0"), c.WHITE), ink=2,
                   shade=1.5, light=0)

    def play(ctx, x, y):
        c.toon(ctx, c.poly([(x - 7, y - 12), (x + 12, y), (x - 7, y + 12)]), (c.WHITE, c.rgb("#d7e2d0"), c.WHITE),
               ink=2, shade=1.5, light=0)

    def fast(ctx, x, y):
        for dx in (-9, 4):
            c.toon(ctx, c.poly([(x + dx - 5, y - 10), (x + dx + 9, y), (x + dx - 5, y + 10)]),
                   (c.WHITE, c.rgb("#d7e2d0"), c.WHITE), ink=2, shade=1.2, light=0)

    def gear(ctx, x, y):
        def path(ctx):
            teeth = 8
            for i in range(teeth * 2):
                a = i * math.pi / teeth
                r = 13 if i % 2 == 0 else 10
                ctx.line_to(x + math.cos(a) * r, y + math.sin(a) * r)
            ctx.close_path()
        c.toon(ctx, path, (c.WHITE, c.rgb("#d7e2d0"), c.WHITE), ink=2, shade=1.5, light=0)
        c.toon(ctx, c.ellipse(x, y, 4.5, 4.5), c.ROOF_BLUE, ink=1.6, shade=1, light=0.5)

    return {"pause_btn": pause, "play_btn": play, "speed_btn": fast, "options_btn": gear}[name]


def round_button(name, active):
    """A round button: a gold ring around a face. The speed buttons' faces
    are stone, the current speed's (the "_ac" look) green and lit; the option
    button's face is blue."""
    s, ctx = c.surface(BUTTON, BUTTON)
    m = BUTTON / 2
    if active:
        glow = cairo.RadialGradient(m, m, m * 0.55, m, m, m)
        glow.add_color_stop_rgba(0, 1.0, 0.95, 0.6, 0.9)
        glow.add_color_stop_rgba(1, 1.0, 0.95, 0.6, 0.0)
        ctx.set_source(glow)
        ctx.paint()
    face = c.ROOF_BLUE if name == "options_btn" else (c.BUTTON_GREEN if active else c.STONE)
    if name == "options_btn" and active:
        face = c.GOLD
    c.toon(ctx, c.ellipse(m, m, m - 4, m - 4), c.GOLD, ink=2.6, shade=3, light=2)
    c.toon(ctx, c.ellipse(m, m, m - 9, m - 9), face, ink=2, shade=5, light=3)
    speed_symbol(name)(ctx, m, m)
    return c.to_image(s)


def button_board():
    width = BUTTON_BOARD[2]
    s, ctx = c.surface(width, BAR_HEIGHT)
    c.toon(ctx, c.rounded(3, 3, width - 6, BAR_HEIGHT - 6, 12), c.WOOD, ink=3, shade=5, light=3)
    return c.to_image(s)


# ---------------------------------------------------------------- spell tray
def tray_ring():
    """A wooden ring with a gold rim around a square hole: it frames the
    spell picture drawn under it."""
    s, ctx = c.surface(SLOT, SLOT)
    hole = (SLOT - SLOT_HOLE) / 2

    def ring(ctx):
        c.rounded(2, 2, SLOT - 4, SLOT - 4, 16)(ctx)
        c.rounded(hole, hole, SLOT_HOLE, SLOT_HOLE, 10)(ctx)

    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    c.toon(ctx, ring, c.WOOD, ink=2.6, shade=4, light=3)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.new_path()
    c.rounded(hole - 1, hole - 1, SLOT_HOLE + 2, SLOT_HOLE + 2, 11)(ctx)
    ctx.set_source_rgba(*c.GOLD[0])
    ctx.set_line_width(2.4)
    ctx.stroke()
    return c.to_image(s)


def socket():
    """What an empty slot shows through its ring: a dark recess, its shade
    along the top left (the ring's lip over it) and a faint light at the
    bottom right."""
    s, ctx = c.surface(SLOT_HOLE, SLOT_HOLE)
    c.flat(ctx, c.rounded(0, 0, SLOT_HOLE, SLOT_HOLE, 10), c.rgb("#2a2218"))
    c.flat(ctx, c.rounded(9, 9, SLOT_HOLE - 11, SLOT_HOLE - 11, 9), c.rgb("#3a3024"))
    c.flat(ctx, c.rounded(18, 18, SLOT_HOLE - 24, SLOT_HOLE - 24, 8), c.rgb("#45392b"))
    return c.to_image(s)


def transparent(width, height):
    return Image.new("RGBA", (int(width), int(height)), (0, 0, 0, 0))


# ---------------------------------------------------------------- cast marker
CAST_SIZE = 96
CAST_FRAMES = 8


def cast_frame(k):
    """A turning ring of eight gold dashes with a soft light inside."""
    s, ctx = c.surface(CAST_SIZE, CAST_SIZE)
    m = CAST_SIZE / 2
    glow = cairo.RadialGradient(m, m, 4, m, m, m - 6)
    glow.add_color_stop_rgba(0, 1.0, 0.95, 0.7, 0.45)
    glow.add_color_stop_rgba(1, 1.0, 0.85, 0.3, 0.0)
    ctx.set_source(glow)
    ctx.arc(m, m, m - 6, 0, 2 * math.pi)
    ctx.fill()
    turn = k * (2 * math.pi / 8) / CAST_FRAMES
    for i in range(8):
        a0 = turn + i * 2 * math.pi / 8
        for width, colour in ((7.5, c.INK), (4.0, c.GOLD[0])):
            ctx.new_path()
            ctx.arc(m, m, m - 12, a0, a0 + 0.45)
            ctx.set_source_rgba(*colour)
            ctx.set_line_width(width)
            ctx.stroke()
    return c.to_image(s)


# ---------------------------------------------------------------- the layout
def layout():
    ui = layerfolder.LayerFolder()
    for place, kind, x, w in COUNTERS:
        ui.add("board_" + place, x - BOARD_RIM, BAR_TOP, counter_board(kind, w))
    ui.add("board_buttons", BUTTON_BOARD[0], BUTTON_BOARD[1], button_board())
    ring = tray_ring()
    for k in range(5):
        ui.add("tray_%d" % k, TRAY_X0 + k * SLOT, TRAY_Y, ring)
    y = BUTTON_BOARD[1] + (BAR_HEIGHT - BUTTON) // 2
    for k, name in enumerate(BUTTONS):
        x = BUTTON_BOARD[0] + 8 + (BUTTON_STEP - BUTTON) // 2 + k * BUTTON_STEP
        ui.add("button/" + name, x, y, round_button(name, False))
        ui.add("button/" + name + "_ac", x, y, round_button(name, True))
    hole = (SLOT - SLOT_HOLE) // 2
    empty = socket()
    for k in range(5):
        ui.add("spell/s%d" % k, TRAY_X0 + k * SLOT + hole, TRAY_Y + hole, empty)
    for place, _, x, w in COUNTERS:
        ui.add("text/" + place, x + TEXT_INSET, BAR_TOP + (BAR_HEIGHT - WELL_HEIGHT) // 2,
               transparent(w - TEXT_INSET - 6, WELL_HEIGHT))
    return ui


def main(argv):
    out = contentlib.output_from_argv(argv)
    layout().write(out, LAYOUT)
    cast = layerfolder.LayerFolder()
    for k in range(CAST_FRAMES):
        cast.add("f%02d" % (k + 1), 0, 0, cast_frame(k))
    cast.add("s_point/p", CAST_SIZE // 2, CAST_SIZE // 2, sprites.anchor())
    cast.write(out, CAST)


if __name__ == "__main__":
    main(sys.argv)
