#!/usr/bin/env python3
"""Writes td/data/mm, the layout of the small modal windows: the one-button
message, the two-button dialog (the crystals-for-money offer among them) and
the profile name input, which shows the name field "input" that the others
hide.

A parchment sheet on a wooden frame in the middle of the 1024 x 768 design
screen, a caption place over a message place, the name field, and two
buttons in the "dlg" style: "button/dlg_cancel" left and "button/dlg_ok"
right. The game dresses the cancel button in the wooden "back" style, and
the ok button of a question whose yes cannot be undone in the red "danger"
style. The game addresses the buttons by their listing order (cancel first,
then ok) and moves the ok button 120 pixels to the right when it shows a
message alone, so the sheet is wide enough for the ok button there too.
Text places and the buttons' "pos" and "label" places carry a transparent
picture of their size: the game reads only their rectangles."""
import sys

from PIL import Image

import cartoon as c
import contentlib
import layerfolder

LAYOUT = "td/data/mm"

SHEET_W, SHEET_H = 640, 330
SHEET_X, SHEET_Y = (1024 - SHEET_W) // 2, (768 - SHEET_H) // 2
FRAME = 12                     # wood round the parchment
BUTTON_W, BUTTON_H = 160, 56
BUTTON_Y = SHEET_Y + SHEET_H - FRAME - 22 - BUTTON_H
CANCEL_X = 512 - 20 - BUTTON_W  # the two dialog buttons either side of the middle
OK_X = 512 + 20
MESSAGE_SHIFT = 120            # the game's move of a message's ok button
# The caption, in the big font, takes nearly the whole width of the parchment
# and the height its swashes need; the message below holds three lines.
CAPTION = (SHEET_X + FRAME + 6, SHEET_Y + FRAME + 8, SHEET_W - 2 * FRAME - 12, 72)
RULE_Y = FRAME + 84
MESSAGE = (SHEET_X + 40, SHEET_Y + FRAME + 84, SHEET_W - 80, 130)
INPUT = (SHEET_X + 80, SHEET_Y + FRAME + 128, SHEET_W - 160, 48)
LABEL_INSET = 10


def sheet():
    s, ctx = c.surface(SHEET_W, SHEET_H)
    c.toon(ctx, c.rounded(3, 3, SHEET_W - 6, SHEET_H - 6, 22), c.WOOD, ink=3, shade=6, light=3)
    c.toon(ctx, c.rounded(FRAME, FRAME, SHEET_W - 2 * FRAME, SHEET_H - 2 * FRAME, 14), c.PARCHMENT, ink=2.4,
           shade=5, light=3)
    # A rule under the caption, in the parchment's own shade.
    c.line(ctx, [(FRAME + 40, RULE_Y), (SHEET_W - FRAME - 40, RULE_Y)], c.PARCHMENT[1], 2.0)
    for corner_x in (FRAME + 10, SHEET_W - FRAME - 10):
        for corner_y in (FRAME + 10, SHEET_H - FRAME - 10):
            c.toon(ctx, c.ellipse(corner_x, corner_y, 5, 5), c.GOLD, ink=1.6, shade=1, light=1)
    return c.to_image(s)


def name_field():
    w, h = INPUT[2], INPUT[3]
    s, ctx = c.surface(w, h)
    c.toon(ctx, c.rounded(2, 2, w - 4, h - 4, 10), (c.WHITE, c.PARCHMENT[1], c.WHITE), ink=2, shade=2, light=0)
    return c.to_image(s)


# The styles' faces: green says yes, wood goes back, red says yes to what
# cannot be undone; each a shade darker when pressed.
FACES = {
    "dlg": (c.BUTTON_GREEN, (c.BUTTON_GREEN[1], c.rgb("#2f7a1e"), c.BUTTON_GREEN[0])),
    "back": (c.WOOD, (c.WOOD[1], c.rgb("#5e391c"), c.WOOD[0])),
    "danger": (c.ROOF_RED, (c.ROOF_RED[1], c.rgb("#86261f"), c.ROOF_RED[0])),
}


def button(pressed, style="dlg"):
    """A style's face: a coloured wooden-rimmed plank, darker and lower when
    pressed."""
    s, ctx = c.surface(BUTTON_W, BUTTON_H)
    face = FACES[style][1 if pressed else 0]
    drop = 2 if pressed else 0
    c.toon(ctx, c.rounded(3, 3 + drop, BUTTON_W - 6, BUTTON_H - 6 - drop, 16), c.WOOD, ink=2.6, shade=3, light=2)
    c.toon(ctx, c.rounded(9, 8 + drop, BUTTON_W - 18, BUTTON_H - 17 - drop, 11), face, ink=2, shade=4, light=3)
    return c.to_image(s)


def transparent(width, height):
    return Image.new("RGBA", (int(width), int(height)), (0, 0, 0, 0))


def layout():
    ui = layerfolder.LayerFolder()
    ui.add("sheet", SHEET_X, SHEET_Y, sheet())
    ui.add("input", INPUT[0], INPUT[1], name_field())
    ui.add("text/caption", CAPTION[0], CAPTION[1], transparent(CAPTION[2], CAPTION[3]))
    ui.add("text/message", MESSAGE[0], MESSAGE[1], transparent(MESSAGE[2], MESSAGE[3]))
    for style in ("dlg", "back", "danger"):
        ui.add("button/%s_normal" % style, CANCEL_X, BUTTON_Y, button(False, style))
        ui.add("button/%s_over" % style, CANCEL_X, BUTTON_Y, button(True, style))
    # Cancel first: the game takes the buttons in this order.
    for folder, x in (("button/dlg_cancel", CANCEL_X), ("button/dlg_ok", OK_X)):
        ui.add(folder + "/pos", x, BUTTON_Y, transparent(BUTTON_W, BUTTON_H))
        ui.add(folder + "/label", x + LABEL_INSET, BUTTON_Y + 4, transparent(BUTTON_W - 2 * LABEL_INSET,
                                                                             BUTTON_H - 12))
    assert MESSAGE[1] + MESSAGE[3] <= BUTTON_Y, "the message runs into the buttons"
    assert OK_X + MESSAGE_SHIFT + BUTTON_W <= SHEET_X + SHEET_W - FRAME, "a message's ok button leaves the sheet"
    return ui


def main(argv):
    out = contentlib.output_from_argv(argv)
    layout().write(out, LAYOUT)


if __name__ == "__main__":
    main(sys.argv)
