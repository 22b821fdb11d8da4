#!/usr/bin/env python3
"""Writes td/options, the layout of the options dialog, and the two
animation files of its show and hide effects in data/dialogs (data/game.xml
names them for the dialog "Options").

The dialog is a parchment plate in a wooden frame in the middle of the
1024 x 768 design screen ("title", which carries the red title ribbon),
with from top to bottom: the title on the ribbon, the caption of the volume
rows, a row each for the sound effects (a speaker) and the music (a note):
a minus button, a slider in its wooden trough and a plus button; the
caption of the screen mode over the window and full-screen switches and a
note under them; a round back button and the OK plank. A tiny gem in the
frame's top-right corner is the developer switch.

The game draws a slider's bar only up to its thumb, so the bar is the lit
part of the slider and the trough shows a dark groove where the bar lies.
Every push button of the dialog takes "buttons/menu/menu_sh" as its shadow
at that one place: it is a transparent pixel, and the buttons carry their
own shadow. Caption places carry a transparent picture of their size: the
game reads only their rectangles and writes the texts."""
import math
import struct
import sys

from PIL import Image

import cartoon as c
import contentlib
import layerfolder

LAYOUT = "td/options"
ANIM_FOLDER = "data/dialogs"

# The dialog sits low enough that its ribbon clears the main menu's title
# ribbon (down to y = 128), which it is opened over.
DY = 50
PANEL = (192, 118 + DY, 640, 552)     # x, y, width, height of the wooden frame
FRAME = 14                            # wood round the parchment
RIBBON = (292, 84 + DY, 440, 86)      # the title ribbon, over the frame's top
TITLE_IMAGE = (PANEL[0] - 6, RIBBON[1], PANEL[2] + 12, PANEL[1] + PANEL[3] + 8 - RIBBON[1])

STEP = 52                             # round step buttons
TROUGH_W, TROUGH_H = 400, 60
BAR_W, BAR_H = 324, 22
THUMB_W, THUMB_H = 30, 46
ROW_X = 512 - (STEP + 12 + TROUGH_W + 12 + STEP) // 2
SOUND_Y, MUSIC_Y = 262 + DY, 336 + DY   # row centres
SWITCH_W, SWITCH_H = 226, 72
SWITCH_Y = 446 + DY
SWITCH_GAP = 24
MENU = 64
OK_W, OK_H = 230, 84
BOTTOM_Y = 576 + DY
CHEAT = 26

CAPTIONS = {
    "main_options/options_title": (RIBBON[0] + 30, RIBBON[1] + 2, RIBBON[2] - 60, 74),
    "main_options/sounds_and_music": (252, 196 + DY, 520, 40),
    "main_options/game_type": (252, 376 + DY, 520, 40),
    "main_options/window_type": (252, 528 + DY, 520, 36),
}


# ---------------------------------------------------------------- pictures
def panel():
    x0, y0, w, h = TITLE_IMAGE
    s, ctx = c.surface(w, h)
    px, py = PANEL[0] - x0, PANEL[1] - y0
    c.toon(ctx, c.rounded(px + 3, py + 3, PANEL[2] - 6, PANEL[3] - 6, 18), c.WOOD, ink=3, shade=7, light=3)
    c.toon(ctx, c.rounded(px + FRAME, py + FRAME, PANEL[2] - 2 * FRAME, PANEL[3] - 2 * FRAME, 12), c.PARCHMENT,
           ink=2.4, shade=6, light=3)
    # Rules under the two section captions, in the parchment's shade.
    for rule_y in (244 + DY, 422 + DY):
        c.line(ctx, [(252 - x0, rule_y - y0), (772 - x0, rule_y - y0)], c.PARCHMENT[1], 2.0)
    for cx in (px + 12, px + PANEL[2] - 12):
        for cy in (py + 12, py + PANEL[3] - 12):
            c.toon(ctx, c.ellipse(cx, cy, 5, 5), c.GOLD, ink=1.6, shade=1, light=1)
    ribbon(ctx, RIBBON[0] - x0, RIBBON[1] - y0, RIBBON[2], RIBBON[3])
    return c.to_image(s)


def ribbon(ctx, x, y, w, h):
    tail = 34
    for side in (-1, 1):
        ex = x if side < 0 else x + w
        c.toon(ctx, c.poly([(ex - side * 20, y + 22), (ex + side * tail, y + 22), (ex + side * (tail - 14), y + h / 2 + 12),
                            (ex + side * tail, y + h + 2), (ex - side * 20, y + h + 2)]),
               c.ROOF_RED, ink=2.6, shade=4, light=1)
    c.toon(ctx, c.rounded(x, y + 6, w, h - 10, 10), c.ROOF_RED, ink=3, shade=6, light=3)
    c.line(ctx, [(x + 14, y + 16), (x + w - 14, y + 16)], c.ROOF_RED[2], 2.0)


def round_button(size, face, icon, lit):
    s, ctx = c.surface(size + 6, size + 6)
    m = size / 2
    c.flat(ctx, c.ellipse(m + 4, m + 5, m - 3, m - 3), (0, 0, 0, 0.28))
    ring = (c.GOLD[2], c.GOLD[0], c.WHITE) if lit else c.GOLD
    c.toon(ctx, c.ellipse(m, m, m - 3, m - 3), ring, ink=3, shade=4, light=2)
    material = (face[2], face[0], c.WHITE) if lit else face
    c.toon(ctx, c.ellipse(m, m, m - 9, m - 9), material, ink=2.2, shade=size * 0.1, light=3)
    icon(ctx, m, m, size)
    return c.to_image(s)


def plus(ctx, x, y, size):
    a = size * 0.2
    for p in ([(x - a, y), (x + a, y)], [(x, y - a), (x, y + a)]):
        c.line(ctx, p, c.INK, 8)
    for p in ([(x - a, y), (x + a, y)], [(x, y - a), (x, y + a)]):
        c.line(ctx, p, c.WHITE, 4.5)


def minus(ctx, x, y, size):
    a = size * 0.2
    c.line(ctx, [(x - a, y), (x + a, y)], c.INK, 8)
    c.line(ctx, [(x - a, y), (x + a, y)], c.WHITE, 4.5)


def back_arrow(ctx, x, y, size):
    r = size * 0.17
    ctx.save()
    ctx.new_path()
    ctx.arc(x + 2, y + 2, r, math.pi * 1.1, math.pi * 2.35)
    ctx.set_source_rgba(*c.INK)
    ctx.set_line_width(9)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*c.WHITE)
    ctx.set_line_width(4.5)
    ctx.stroke()
    ctx.restore()
    tip = (x + 2 - r - 9, y + 2 - 4)
    c.toon(ctx, c.poly([tip, (tip[0] + 11, tip[1] - 9), (tip[0] + 11, tip[1] + 9)]), (c.WHITE, c.PARCHMENT[1], c.WHITE),
           ink=2, shade=1, light=0)


def plank(width, height, face, lit, pressed_look=False):
    s, ctx = c.surface(width + 6, height + 6)
    c.flat(ctx, c.rounded(6, 8, width - 6, height - 6, 18), (0, 0, 0, 0.26))
    rim = (c.GOLD[2], c.GOLD[0], c.WHITE) if lit else c.WOOD
    c.toon(ctx, c.rounded(3, 3, width - 6, height - 6, 18), rim, ink=2.8, shade=3, light=2)
    material = (face[2], face[0], c.WHITE) if lit else face
    c.toon(ctx, c.rounded(10, 9, width - 20, height - 19, 12), material, ink=2, shade=5, light=3)
    if pressed_look:
        for cx in (22, width - 22):
            c.toon(ctx, c.ellipse(cx, height / 2, 5, 5), c.GOLD, ink=1.6, shade=1, light=1)
    return c.to_image(s)


WOOD_FACE = (c.rgb("#c98b52"), c.rgb("#9a6433"), c.rgb("#e8b57c"))


def switch_shadow():
    s, ctx = c.surface(SWITCH_W, SWITCH_H)
    c.flat(ctx, c.rounded(6, 10, SWITCH_W - 8, SWITCH_H - 10, 18), (0, 0, 0, 0.30))
    return c.to_image(s)


def speaker(ctx, x, y):
    c.toon(ctx, c.poly([(x - 12, y - 6), (x - 4, y - 6), (x + 6, y - 14), (x + 6, y + 14), (x - 4, y + 6),
                        (x - 12, y + 6)]), c.STONE, **c.PART)
    for r in (9, 15):
        ctx.save()
        ctx.new_path()
        ctx.arc(x + 6, y, r, -0.7, 0.7)
        ctx.set_source_rgba(*c.INK)
        ctx.set_line_width(2.6)
        ctx.stroke()
        ctx.restore()


def note(ctx, x, y):
    c.line(ctx, [(x - 4, y + 10), (x - 4, y - 14), (x + 10, y - 10), (x + 10, y + 6)], c.INK, 3.2)
    c.toon(ctx, c.ellipse(x - 8, y + 10, 6, 4.5, -0.4), c.STONE, ink=2, shade=1.5, light=1)
    c.toon(ctx, c.ellipse(x + 6, y + 6, 6, 4.5, -0.4), c.STONE, ink=2, shade=1.5, light=1)


def trough(icon, bar_x):
    s, ctx = c.surface(TROUGH_W, TROUGH_H)
    dark = (c.rgb("#6e4422"), c.rgb("#5a3519"), c.rgb("#8a5a30"))
    c.toon(ctx, c.rounded(3, 3, TROUGH_W - 6, TROUGH_H - 6, 16), dark, ink=2.6, shade=3, light=2)
    c.flat(ctx, c.rounded(bar_x - 4, (TROUGH_H - BAR_H) / 2 - 3, BAR_W + 8, BAR_H + 6, 12), c.rgb("#2b1d14"))
    c.toon(ctx, c.ellipse(30, TROUGH_H / 2, 21, 21), c.PARCHMENT, ink=2, shade=3, light=2)
    icon(ctx, 30, TROUGH_H / 2)
    return c.to_image(s)


def bar():
    s, ctx = c.surface(BAR_W, BAR_H)
    fill = (c.rgb("#7fd24c"), c.rgb("#4f9a36"), c.rgb("#c3ee70"))
    c.toon(ctx, c.rounded(1, 1, BAR_W - 2, BAR_H - 2, 10), fill, ink=1.6, shade=5, light=3)
    return c.to_image(s)


def thumb():
    s, ctx = c.surface(THUMB_W, THUMB_H)
    c.toon(ctx, c.rounded(3, 2, THUMB_W - 6, THUMB_H - 4, 10), c.GOLD, ink=2.4, shade=4, light=2)
    for k in (-6, 0, 6):
        c.line(ctx, [(THUMB_W / 2 - 5, THUMB_H / 2 + k), (THUMB_W / 2 + 5, THUMB_H / 2 + k)], c.GOLD[1], 2.0)
    return c.to_image(s)


def gem(size, lit):
    s, ctx = c.surface(size, size)
    m = size / 2
    pts = [(m, 2), (size - 3, m - 2), (m, size - 2), (3, m - 2)]
    if lit:
        c.toon(ctx, c.poly(pts), c.GEM, ink=1.6, shade=3, light=2)
    else:
        c.flat(ctx, c.poly(pts), (c.WOOD[1][0], c.WOOD[1][1], c.WOOD[1][2], 0.55))
    return c.to_image(s)


def transparent(width, height):
    return Image.new("RGBA", (int(width), int(height)), (0, 0, 0, 0))


def pixel():
    s, _ = c.surface(1, 1)
    return c.to_image(s)


# ---------------------------------------------------------------- layout
def layout():
    ui = layerfolder.LayerFolder()
    ui.add("title", TITLE_IMAGE[0], TITLE_IMAGE[1], panel())
    for name, (x, y, w, h) in CAPTIONS.items():
        ui.add(name, x, y, transparent(w, h))

    trough_x = ROW_X + STEP + 12
    bar_x = trough_x + 60
    for kind, cy, icon in (("sound", SOUND_Y, speaker), ("music", MUSIC_Y, note)):
        folder = "main_options/" + kind + "/" + kind
        ui.add(folder + "_back", trough_x, cy - TROUGH_H // 2, trough(icon, bar_x - trough_x))
        ui.add(folder + "_bar", bar_x, cy - BAR_H // 2, bar())
        ui.add(folder + "_begunok", bar_x + BAR_W - THUMB_W, cy - THUMB_H // 2, thumb())
        for step, x, sign in (("dec", ROW_X, minus), ("inc", trough_x + TROUGH_W + 12, plus)):
            for look, lit in (("b_in", False), ("b_ac", True)):
                ui.add("buttons/%s_%s/%s" % (kind, step, look), x, cy - STEP // 2,
                       round_button(STEP, c.BUTTON_GREEN, sign, lit))

    left_x = 512 - SWITCH_GAP // 2 - SWITCH_W
    right_x = 512 + SWITCH_GAP // 2
    for folder, x, selected, shadow in (("window/window", left_x, "window/window_in", "window/window_sh"),
                                        ("fullscreen/fullscreen", right_x, "fullscreen/main_menu_in",
                                         "fullscreen/main_menu_sh")):
        y = SWITCH_Y - SWITCH_H // 2
        ui.add("main_options/" + shadow, x + 2, y + 3, switch_shadow())
        ui.add("main_options/" + folder + "_nonselected", x, y, plank(SWITCH_W - 6, SWITCH_H - 6, WOOD_FACE, False))
        ui.add("main_options/" + folder + "_ac", x, y, plank(SWITCH_W - 6, SWITCH_H - 6, WOOD_FACE, True))
        ui.add("main_options/" + selected, x, y, plank(SWITCH_W - 6, SWITCH_H - 6, c.BUTTON_GREEN, True, True))

    menu_x, menu_y = PANEL[0] + 44, BOTTOM_Y + (OK_H - MENU) // 2
    ui.add("buttons/menu/menu_in", menu_x, menu_y, round_button(MENU, c.ROOF_BLUE, back_arrow, False))
    ui.add("buttons/menu/menu_ac", menu_x, menu_y, round_button(MENU, c.ROOF_BLUE, back_arrow, True))
    ui.add("buttons/menu/menu_sh", menu_x + MENU // 2, menu_y + MENU // 2, pixel())
    ok_x = 512 - OK_W // 2
    ui.add("buttons/close/ok_in", ok_x, BOTTOM_Y, plank(OK_W, OK_H, c.BUTTON_GREEN, False))
    ui.add("buttons/close/ok_ac", ok_x, BOTTOM_Y, plank(OK_W, OK_H, c.BUTTON_GREEN, True))
    ui.add("buttons/close/close_caption", ok_x + 10, BOTTOM_Y + 6, transparent(OK_W - 20, OK_H - 18))
    cheat_x, cheat_y = PANEL[0] + PANEL[2] - FRAME - CHEAT - 6, PANEL[1] + FRAME + 6
    ui.add("buttons/cheat/cheat_in", cheat_x, cheat_y, gem(CHEAT, False))
    ui.add("buttons/cheat/cheat_ac", cheat_x, cheat_y, gem(CHEAT, True))
    assert BAR_W > THUMB_W + 2, "the slider's thumb needs room on its bar"
    return ui


# ---------------------------------------------------------------- effects
def envelope(keys):
    """One channel: (value, time) keys with linear spans, constant before
    and after."""
    out = struct.pack("<III", len(keys), 1, 1)
    for value, time in keys:
        out += struct.pack("<ffI6f", value, time, 3, 0, 0, 0, 0, 0, 0)
    return out


def string(text):
    data = text.encode("utf-8")
    return struct.pack("<I", len(data)) + data


def animation(name, length, y_keys, dissolve_keys):
    """One object driving the dialog's layer: a vertical slide and a fade."""
    obj = string("dialog") + string("null") + string("null") + struct.pack("<IIII", 0, 1, 1, 0)
    channels = [[(0.0, 0.0)], y_keys, [(0.0, 0.0)], [(0.0, 0.0)], [(0.0, 0.0)], [(0.0, 0.0)],
                [(1.0, 0.0)], [(1.0, 0.0)], [(1.0, 0.0)], dissolve_keys]
    for keys in channels:
        obj += envelope(keys)
    return string(name) + struct.pack("<ffI", 0.0, length, 1) + obj


SHOW = 0.3   # seconds
HIDE = 0.2


def main(argv):
    out = contentlib.output_from_argv(argv)
    layout().write(out, LAYOUT)
    out.write_bytes(ANIM_FOLDER + "/options_show.anim",
                    animation("options_show", SHOW, [(-40.0, 0.0), (0.0, SHOW)], [(1.0, 0.0), (0.0, SHOW)]))
    out.write_bytes(ANIM_FOLDER + "/options_hide.anim",
                    animation("options_hide", HIDE, [(0.0, 0.0), (-30.0, HIDE)], [(0.0, 0.0), (1.0, HIDE)]))


if __name__ == "__main__":
    main(sys.argv)
