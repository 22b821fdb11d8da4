#!/usr/bin/env python3
"""Writes td/data/profiles, the layout of the profiles screen: five name
slots on a parchment board, the current profile's slot lit by its slot
button, and the buttons to create, rename and delete a profile and to go
back.

The board stands in the middle of the 1024 x 768 design screen over a
leafy backdrop. Its root picture "art" carries the board and the five empty
slot plates. Text places (a transparent picture of their size; the game
reads only their rectangles): "caption" and "select" at the top, one
"profile<d>" on each slot plate, and "hint", which the game leaves empty:
with it exactly two names sort before "profile1".

Buttons are hover buttons, one folder "button/<style>_<name>" each with its
"pos" and "label" places, over the style's shared "<style>_normal" and
"<style>_over" pictures:
  sel  - the slot buttons p1 .. p5: a lit gold-rimmed plate the size of a
         slot, shown only on the current profile's slot;
  b4   - create, rename, confirm: green planks;
  b5   - delete: a red plank;
  b3   - back: a wooden plank."""
import math
import random
import sys

from PIL import Image

import cartoon as c
import contentlib
import layerfolder

LAYOUT = "td/data/profiles"

BOARD_W, BOARD_H = 640, 700
BOARD_X, BOARD_Y = (1024 - BOARD_W) // 2, (768 - BOARD_H) // 2
FRAME = 14                     # wood round the parchment
CAPTION = (BOARD_X + 60, BOARD_Y + 20, BOARD_W - 120, 76)
SELECT = (BOARD_X + 60, BOARD_Y + 98, BOARD_W - 120, 36)
HINT = (BOARD_X + 60, BOARD_Y + 134, BOARD_W - 120, 8)

SLOT_W, SLOT_H = 500, 60
SLOT_X = 512 - SLOT_W // 2
SLOT_Y0 = BOARD_Y + 150
SLOT_STEP = 72
SLOTS = 5
SLOT_TEXT_INSET = (24, 6)      # the name's place inside a plate

BUTTON_W, BUTTON_H = 180, 56
BUTTON_GAP = 16
LABEL_INSET = 10
ROW1_Y = SLOT_Y0 + SLOTS * SLOT_STEP + 14
ROW2_Y = ROW1_Y + BUTTON_H + 16
ROW1 = (("b4_create", 512 - BUTTON_W - BUTTON_GAP - BUTTON_W // 2), ("b4_rename", 512 - BUTTON_W // 2),
        ("b5_delete", 512 + BUTTON_W // 2 + BUTTON_GAP))
ROW2 = (("b3_back", 512 - BUTTON_GAP - BUTTON_W), ("b4_confirm", 512 + BUTTON_GAP))

PLATE_EMPTY = (c.rgb("#ead0a0"), c.rgb("#d2b27a"), c.rgb("#f7e6c2"))
PLATE_LIT = (c.rgb("#fff1c4"), c.rgb("#f0cf7a"), c.rgb("#fffbe8"))
BACKDROP = (c.rgb("#2f6b2a"), c.rgb("#24561f"), c.rgb("#3f8a36"))


def slot_rect(index):
    return SLOT_X, SLOT_Y0 + index * SLOT_STEP, SLOT_W, SLOT_H


def backdrop(ctx):
    """Deep leafy green with a few darker bushes along the edges: the board
    is what the eye goes to."""
    ctx.set_source_rgba(*BACKDROP[0])
    ctx.paint()
    rnd = random.Random(19)
    for side_x in (90, 934):
        for k in range(6):
            cx = side_x + rnd.uniform(-70, 70)
            cy = 40 + k * 140 + rnd.uniform(-30, 30)
            c.toon(ctx, c.blob(cx, cy, rnd.uniform(60, 90), 9, seed=k * 7 + side_x), BACKDROP, ink=2.5)
    for k in range(40):
        x, y = rnd.uniform(0, 1024), rnd.uniform(0, 768)
        if BOARD_X - 20 < x < BOARD_X + BOARD_W + 20:
            continue
        c.line(ctx, [(x, y), (x + 4, y - 10)], c.rgb("#4f9a36"), 2.0)


def plate(ctx, x, y, w, h, material):
    c.toon(ctx, c.rounded(x, y, w, h, 14), material, ink=2.4, shade=4, light=3)


def art():
    s, ctx = c.surface(1024, 768)
    backdrop(ctx)
    c.toon(ctx, c.rounded(BOARD_X, BOARD_Y, BOARD_W, BOARD_H, 26), c.WOOD, ink=3, shade=7, light=3)
    c.toon(ctx, c.rounded(BOARD_X + FRAME, BOARD_Y + FRAME, BOARD_W - 2 * FRAME, BOARD_H - 2 * FRAME, 16),
           c.PARCHMENT, ink=2.4, shade=6, light=3)
    # A rule under the caption and gold studs in the corners.
    rule_y = SELECT[1] - 6
    c.line(ctx, [(BOARD_X + 70, rule_y), (BOARD_X + BOARD_W - 70, rule_y)], c.PARCHMENT[1], 2.0)
    for cx in (BOARD_X + FRAME + 12, BOARD_X + BOARD_W - FRAME - 12):
        for cy in (BOARD_Y + FRAME + 12, BOARD_Y + BOARD_H - FRAME - 12):
            c.toon(ctx, c.ellipse(cx, cy, 6, 6), c.GOLD, ink=1.6, shade=1, light=1)
    for i in range(SLOTS):
        x, y, w, h = slot_rect(i)
        plate(ctx, x, y, w, h, PLATE_EMPTY)
    return c.to_image(s)


def lit_slot(pressed):
    """The current profile's slot: a bright plate in a gold rim with a gold
    star at its left end."""
    s, ctx = c.surface(SLOT_W, SLOT_H)
    drop = 2 if pressed else 0
    c.toon(ctx, c.rounded(1, 1 + drop, SLOT_W - 2, SLOT_H - 2 - drop, 15), c.GOLD, ink=2.4, shade=3, light=2)
    plate(ctx, 6, 6 + drop, SLOT_W - 12, SLOT_H - 12 - drop, PLATE_LIT)
    cx, cy, r = 26, SLOT_H / 2 + drop / 2, 11
    points = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        points.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    c.toon(ctx, c.poly(points), c.GOLD, ink=1.8, shade=2, light=1)
    return c.to_image(s)


def plank(material, pressed):
    """A button face: a coloured plank in a wooden rim, darker and lower
    when pressed."""
    s, ctx = c.surface(BUTTON_W, BUTTON_H)
    base, dark, bright = material
    face = (dark, dark, base) if pressed else material
    drop = 2 if pressed else 0
    c.toon(ctx, c.rounded(3, 3 + drop, BUTTON_W - 6, BUTTON_H - 6 - drop, 16), c.WOOD, ink=2.6, shade=3, light=2)
    c.toon(ctx, c.rounded(9, 8 + drop, BUTTON_W - 18, BUTTON_H - 17 - drop, 11), face, ink=2, shade=4, light=3)
    return c.to_image(s)


def transparent(width, height):
    return Image.new("RGBA", (int(width), int(height)), (0, 0, 0, 0))


def add_button(ui, folder, x, y, w, h, label_inset=(LABEL_INSET, 4)):
    ui.add("button/" + folder + "/pos", x, y, transparent(w, h))
    ui.add("button/" + folder + "/label", x + label_inset[0], y + label_inset[1],
           transparent(w - 2 * label_inset[0], h - 3 * label_inset[1]))


def layout():
    ui = layerfolder.LayerFolder()
    # A picture of its own: the whole screen would crowd an atlas page.
    ui.add("art", 0, 0, art(), own_file=True)
    ui.add("text/caption", CAPTION[0], CAPTION[1], transparent(CAPTION[2], CAPTION[3]))
    ui.add("text/select", SELECT[0], SELECT[1], transparent(SELECT[2], SELECT[3]))
    ui.add("text/hint", HINT[0], HINT[1], transparent(HINT[2], HINT[3]))
    for i in range(SLOTS):
        x, y, w, h = slot_rect(i)
        ui.add("text/profile%d" % (i + 1), x + SLOT_TEXT_INSET[0], y + SLOT_TEXT_INSET[1],
               transparent(w - 2 * SLOT_TEXT_INSET[0], h - 2 * SLOT_TEXT_INSET[1]))
    ui.add("button/sel_normal", SLOT_X, SLOT_Y0, lit_slot(False))
    ui.add("button/sel_over", SLOT_X, SLOT_Y0, lit_slot(True))
    for i in range(SLOTS):
        x, y, w, h = slot_rect(i)
        add_button(ui, "sel_p%d" % (i + 1), x, y, w, h, SLOT_TEXT_INSET)
    styles = (("b4", c.BUTTON_GREEN), ("b5", c.BUTTON_RED), ("b3", c.WOOD))
    for style, material in styles:
        ui.add("button/%s_normal" % style, 0, 0, plank(material, False))
        ui.add("button/%s_over" % style, 0, 0, plank(material, True))
    for row_y, row in ((ROW1_Y, ROW1), (ROW2_Y, ROW2)):
        for folder, x in row:
            add_button(ui, folder, x, row_y, BUTTON_W, BUTTON_H)
    assert ROW2_Y + BUTTON_H <= BOARD_Y + BOARD_H - FRAME - 8, "the buttons leave the board"
    return ui


def main(argv):
    out = contentlib.output_from_argv(argv)
    layout().write(out, LAYOUT)


if __name__ == "__main__":
    main(sys.argv)
