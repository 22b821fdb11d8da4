#!/usr/bin/env python3
"""Writes the front of the game: the splash images with their list
"logo/logo.ini", and the main menu's layout "td/main_menu".

Splashes: the game's emblem (a blue shield with a little keep, its name
"Tower Keep" on a red ribbon) and its title ("Tower Keep" over the keep),
each on transparent ground: the game shows them centred on black.

Main menu (1024 x 768 design pixels, its art 1366 wide from x = -171, so
that a wide screen shows scenery, not black bars, beside it): a meadow under
a morning sky with the keep and its wall on the left and the forest on the
right, a wooden board in the middle
that carries the buttons, the title ribbon at the top in one frame per
language ("en", "de", "ru"; the game shows the one of its language), and a
plank along the bottom where the greeting stands: any click in that band
opens the profiles. The game plays four effects over the art: fog at
(401, 263) (it settles on the meadow at the board's foot, clear of the
buttons), glints at (335, 28) and (509, 100) on the title ribbon and at
(380, 615) on the board's left gold boss.

Buttons are hover-button folders: "button/b2_play" (the big green one) and
"button/b4_shop", "b4_options", "b4_cloze" (blue), each with a "pos" and a
"label" place; the styles' pictures "button/b2_normal", "b2_over",
"b4_normal", "b4_over" are as large as their buttons. Places carry a
transparent picture of their size: the game reads only their rectangles."""
import math
import random
import sys

import cairo
from PIL import Image

import cartoon as c
import contentlib
import layerfolder

LOGO_FOLDER = "logo"
LOGO_LIST = LOGO_FOLDER + "/logo.ini"
EMBLEM_FILE = "kr-pv.png"
TITLE_FILE = "tower_keep.png"
LAYOUT = "td/main_menu"

W, H = 1024, 768
# A wide screen shows 1366 x 768 of the design space, x from -171.
WIDE_X, WIDE_W = -171, 1366
TITLE_FACE = "Leckerli One"
LABEL_FACE = "Cabin"

# The board and its buttons: (folder, x, y, width, height).
BOARD = (332, 168, 360, 470)
PLAY = ("b2_play", 372, 200, 280, 100)
SMALL_BUTTONS = [("b4_shop", 392, 336, 240, 68), ("b4_options", 392, 424, 240, 68),
                 ("b4_cloze", 392, 512, 240, 68)]
BOSSES = [(380, 615), (644, 615)]   # gold bosses on the board; the left one glints
TITLE_RIBBON = (252, 14, 520, 118)
GAME_NAME = "Tower Keep"
TITLES = [("en", GAME_NAME), ("de", "Turmwacht"), ("ru", "Башня")]
BAND_TOP = 721                      # the profile band, to the bottom of the screen
GREET = (60, 722, 904, 46)
LABEL_INSET = (14, 8)

SKY_TOP, SKY_BOTTOM = c.rgb("#7fc4ef"), c.rgb("#d9f0fb")
HILL_FAR = (c.rgb("#8ccf7a"), c.rgb("#74b866"), c.rgb("#a9e094"))
HILL_NEAR = (c.rgb("#7ac45a"), c.rgb("#62a948"), c.rgb("#9bdc74"))
FOREST = (c.rgb("#2e7f35"), c.rgb("#22662b"), c.rgb("#4f9f45"))
CLOUD = (c.rgb("#ffffff"), c.rgb("#dcebf5"), c.rgb("#ffffff"))


# --- drawing helpers -----------------------------------------------------------

def text_path(ctx, text, face, size, cx, cy, bold=False):
    ctx.select_font_face(face, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ext = ctx.text_extents(text)
    ctx.new_path()
    ctx.move_to(cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing)
    ctx.text_path(text)


def golden_text(ctx, text, face, size, cx, cy, ink=7, bold=False):
    """Gold letters with a thick ink outline and a darker lower half, like the
    game's big font."""
    text_path(ctx, text, face, size, cx, cy, bold)
    ctx.set_source_rgba(*c.INK)
    ctx.set_line_width(ink * 2)
    ctx.stroke_preserve()
    gradient = cairo.LinearGradient(0, cy - size * 0.45, 0, cy + size * 0.45)
    gradient.add_color_stop_rgba(0.0, *c.GOLD[2])
    gradient.add_color_stop_rgba(0.5, *c.GOLD[0])
    gradient.add_color_stop_rgba(1.0, *c.GOLD[1])
    ctx.set_source(gradient)
    ctx.fill()


def ribbon(ctx, x, y, w, h, material=c.ROOF_RED):
    """A banner with folded tails behind both ends."""
    tail = h * 0.42
    for side in (-1, 1):
        ex = x if side < 0 else x + w
        pts = [(ex - side * 20, y + h * 0.28), (ex + side * tail, y + h * 0.22), (ex + side * tail * 0.6, y + h * 0.6),
               (ex + side * tail, y + h * 0.98), (ex - side * 20, y + h * 0.92)]
        c.toon(ctx, c.poly(pts), (material[1], material[1], material[0]), ink=3, shade=4, light=2)
    body = c.rounded(x, y, w, h * 0.82, 18)
    c.toon(ctx, body, material, ink=3, shade=8, light=4)
    c.line(ctx, [(x + 18, y + 10), (x + w - 18, y + 10)], material[2], 2.0)
    c.line(ctx, [(x + 18, y + h * 0.82 - 10), (x + w - 18, y + h * 0.82 - 10)], material[1], 2.0)


def keep(ctx, x, base, scale=1.0):
    """The player's keep: a stone tower with battlements, a red cone roof,
    a gold pennant, a door and two windows. x is its middle, base its foot."""
    s = scale
    tw, th = 150 * s, 300 * s
    left, top = x - tw / 2, base - th
    c.toon(ctx, c.rounded(left, top, tw, th, 8 * s), c.STONE, shade=14 * s, light=7 * s)
    # Stone courses.
    for k in range(1, 7):
        yy = top + k * th / 7
        c.line(ctx, [(left + 6 * s, yy), (left + tw - 6 * s, yy)], c.STONE[1], 2.0)
        for j in range(3):
            xx = left + tw * (0.2 + 0.3 * j) + (12 * s if k % 2 else 0)
            c.line(ctx, [(xx, yy), (xx, yy + th / 7)], c.STONE[1], 2.0)
    # Battlements and the roof.
    bw = tw + 24 * s
    c.toon(ctx, c.rounded(x - bw / 2, top - 26 * s, bw, 34 * s, 5 * s), c.STONE, shade=7 * s, light=4 * s)
    for j in range(5):
        mx = x - bw / 2 + 4 * s + j * (bw - 30 * s) / 4
        c.toon(ctx, c.rounded(mx, top - 50 * s, 22 * s, 28 * s, 4 * s), c.STONE, ink=2.4, shade=4 * s, light=2 * s)
    c.toon(ctx, c.poly([(x - 62 * s, top - 44 * s), (x, top - 190 * s), (x + 62 * s, top - 44 * s)]), c.ROOF_RED,
           shade=12 * s, light=6 * s)
    c.line(ctx, [(x, top - 190 * s), (x, top - 236 * s)], c.INK, 4 * s)
    c.toon(ctx, c.poly([(x + 2 * s, top - 236 * s), (x + 52 * s, top - 222 * s), (x + 2 * s, top - 206 * s)]),
           c.GOLD, ink=2.4, shade=4 * s, light=2 * s)
    # Door and windows.
    c.toon(ctx, c.rounded(x - 28 * s, base - 82 * s, 56 * s, 82 * s, 26 * s), c.WOOD, shade=6 * s, light=3 * s)
    c.line(ctx, [(x, base - 76 * s), (x, base - 4 * s)], c.WOOD[1], 2.0)
    for wx, wy in ((x - 38 * s, top + 70 * s), (x + 18 * s, top + 130 * s)):
        c.toon(ctx, c.rounded(wx, wy, 20 * s, 38 * s, 10 * s), (c.rgb("#3b2a20"), c.rgb("#2b1d14"),
                                                              c.rgb("#5a4030")), ink=2.4, shade=3, light=2)


def tree(ctx, x, base, r, seed):
    c.toon(ctx, c.rounded(x - r * 0.16, base - r * 1.1, r * 0.32, r * 1.1, 4), c.WOOD, shade=4, light=2)
    c.toon(ctx, c.blob(x, base - r * 1.35, r, 9, seed), c.LEAF, shade=r * 0.18, light=r * 0.1)


def cloud(ctx, x, y, r, seed):
    c.toon(ctx, c.blob(x, y, r, 7, seed, wobble=0.12), CLOUD, ink=2.4, shade=r * 0.15, light=0)


def boss(ctx, x, y, r=10):
    c.toon(ctx, c.ellipse(x, y, r, r), c.GOLD, ink=2.2, shade=r * 0.35, light=r * 0.25)


# --- splashes -------------------------------------------------------------------

def emblem():
    """The game's emblem: a shield with the keep, the name on a ribbon."""
    w, h = 560, 500
    s, ctx = c.surface(w, h)
    cx = w / 2
    shield = c.poly([(cx - 150, 40), (cx + 150, 40), (cx + 150, 200), (cx + 100, 300), (cx, 350), (cx - 100, 300),
                     (cx - 150, 200)])
    c.toon(ctx, shield, c.ROOF_BLUE, ink=4, shade=22, light=12)
    inner = c.poly([(cx - 124, 62), (cx + 124, 62), (cx + 124, 194), (cx + 82, 282), (cx, 322), (cx - 82, 282),
                    (cx - 124, 194)])
    c.flat(ctx, inner, (1, 1, 1, 0.12))
    keep(ctx, cx, 300, scale=0.62)
    # Four gold studs on the rim.
    for sx, sy in ((cx - 128, 60), (cx + 128, 60), (cx - 128, 190), (cx + 128, 190)):
        boss(ctx, sx, sy, 9)
    ribbon(ctx, 60, 330, w - 120, 120)
    golden_text(ctx, GAME_NAME, TITLE_FACE, 64, cx, 376, ink=5)
    # A small line under it, in the parchment colour.
    text_path(ctx, "a tower-defence game", LABEL_FACE, 26, cx, 478, bold=True)
    ctx.set_source_rgba(*c.INK)
    ctx.set_line_width(5)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*c.PARCHMENT[2])
    ctx.fill()
    return c.to_image(s)


def title_splash():
    """The game's title over a hill with the keep and two trees."""
    w, h = 760, 520
    s, ctx = c.surface(w, h)
    # A round patch of morning sky and meadow, so the keep has ground.
    ctx.save()
    ctx.arc(w / 2, 250, 230, 0, 2 * math.pi)
    ctx.clip()
    sky = cairo.LinearGradient(0, 20, 0, 480)
    sky.add_color_stop_rgba(0, *SKY_TOP)
    sky.add_color_stop_rgba(1, *SKY_BOTTOM)
    ctx.set_source(sky)
    ctx.paint()
    cloud(ctx, 250, 120, 40, 3)
    cloud(ctx, 520, 90, 30, 8)
    c.toon(ctx, c.ellipse(w / 2, 480, 330, 150), HILL_NEAR, shade=20, light=10)
    tree(ctx, 250, 400, 48, 4)
    tree(ctx, 520, 410, 42, 9)
    keep(ctx, w / 2, 410, scale=0.8)
    ctx.restore()
    ctx.new_path()
    ctx.arc(w / 2, 250, 230, 0, 2 * math.pi)
    ctx.set_source_rgba(*c.INK)
    ctx.set_line_width(6)
    ctx.stroke()
    ctx.new_path()
    ctx.arc(w / 2, 250, 236, 0, 2 * math.pi)
    ctx.set_source_rgba(*c.GOLD[0])
    ctx.set_line_width(6)
    ctx.stroke()
    ribbon(ctx, 70, 380, w - 140, 130)
    golden_text(ctx, GAME_NAME, TITLE_FACE, 86, w / 2, 428, ink=6)
    return c.to_image(s)


def logo_list():
    """One line per group, "group;image,image"; only the image list counts."""
    return "# The splash screens, shown in this order.\nstudio;%s\ngame;%s\n" % (EMBLEM_FILE, TITLE_FILE)


# --- main menu ------------------------------------------------------------------

def menu_art():
    """The scene as wide as a wide screen shows it (x from WIDE_X): the
    design screen in the middle, more meadow, forest and sky in the margins."""
    s, ctx = c.surface(WIDE_W, H)
    ctx.translate(-WIDE_X, 0)
    sky = cairo.LinearGradient(0, 0, 0, 420)
    sky.add_color_stop_rgba(0, *SKY_TOP)
    sky.add_color_stop_rgba(1, *SKY_BOTTOM)
    ctx.rectangle(WIDE_X, 0, WIDE_W, H)
    ctx.set_source(sky)
    ctx.fill()
    for x, y, r, seed in ((120, 110, 46, 1), (210, 90, 34, 2), (860, 140, 52, 5), (760, 210, 30, 7),
                          (-90, 180, 38, 9), (1120, 70, 40, 11)):
        cloud(ctx, x, y, r, seed)
    # Far and near hills, then the meadow.
    c.toon(ctx, c.ellipse(-120, 480, 260, 150), HILL_FAR, shade=18, light=8)
    c.toon(ctx, c.ellipse(1180, 470, 300, 160), HILL_FAR, shade=18, light=8)
    c.toon(ctx, c.ellipse(200, 470, 420, 170), HILL_FAR, shade=18, light=8)
    c.toon(ctx, c.ellipse(860, 460, 380, 150), HILL_FAR, shade=18, light=8)
    c.toon(ctx, c.ellipse(512, 720, 900, 340), c.GRASS, shade=26, light=12)
    rnd = random.Random(17)
    for _ in range(190):
        x, y = rnd.uniform(WIDE_X, WIDE_X + WIDE_W), rnd.uniform(430, BAND_TOP - 6)
        c.line(ctx, [(x - 5, y), (x, y - 5), (x + 5, y)], c.GRASS_DARK, 2.0)
    # The road from the bottom to the keep's door.
    ctx.save()
    ctx.new_path()
    ctx.move_to(600, H + 20)
    ctx.curve_to(560, 640, 300, 680, 190, 560)
    ctx.set_line_width(70)
    ctx.set_source_rgba(*c.EARTH_EDGE)
    ctx.stroke_preserve()
    ctx.set_line_width(58)
    ctx.set_source_rgba(*c.EARTH[0])
    ctx.stroke()
    ctx.restore()
    # The forest on the right running on into the right margin, a grove and
    # the keep on the left; the keep's wall runs off into the left margin.
    for k, (x, base, r) in enumerate(((1150, 500, 62), (1080, 540, 70), (960, 520, 70), (1170, 610, 58),
                                      (880, 560, 60), (1010, 600, 64), (1100, 660, 60), (820, 640, 52),
                                      (940, 690, 58))):
        tree(ctx, x, base, r, 20 + k)
    wall(ctx, WIDE_X - 10, 110, 548)
    for k, (x, base, r) in enumerate(((-140, 640, 46), (-60, 700, 40), (40, 600, 48), (300, 640, 40))):
        tree(ctx, x, base, r, 40 + k)
    c.shadow(ctx, 190, 570, 110, 22)
    keep(ctx, 180, 570, scale=1.05)
    board(ctx)
    band(ctx)
    return c.to_image(s).convert("RGB")


def wall(ctx, x0, x1, base):
    """A low stone curtain wall with merlons, from x0 to the keep at x1."""
    top = base - 86
    c.shadow(ctx, (x0 + x1) / 2, base + 6, (x1 - x0) / 2, 12)
    c.toon(ctx, c.rounded(x0, top, x1 - x0, base - top, 4), c.STONE, shade=12, light=6)
    for k in range(1, 4):
        yy = top + k * (base - top) / 4
        c.line(ctx, [(x0 + 6, yy), (x1 - 6, yy)], c.STONE[1], 2.0)
        for xx in range(int(x0) + (18 if k % 2 else 40), int(x1) - 10, 46):
            c.line(ctx, [(xx, yy), (xx, yy - (base - top) / 4)], c.STONE[1], 2.0)
    for xx in range(int(x0) + 8, int(x1) - 20, 40):
        c.toon(ctx, c.rounded(xx, top - 20, 24, 24, 3), c.STONE, ink=2.4, shade=4, light=2)


def board(ctx):
    x, y, w, h = BOARD
    # Two posts into the ground, then the wooden frame and its parchment.
    for px in (x + 50, x + w - 70):
        c.toon(ctx, c.rounded(px, y + h - 40, 20, 120, 5), c.WOOD, shade=5, light=2)
    c.toon(ctx, c.rounded(x, y, w, h, 22), c.WOOD, ink=3, shade=9, light=4)
    c.toon(ctx, c.rounded(x + 14, y + 14, w - 28, h - 28, 14), c.PARCHMENT, ink=2.4, shade=7, light=4)
    # A rule between the big button and the others.
    c.line(ctx, [(x + 50, 318), (x + w - 50, 318)], c.PARCHMENT[1], 2.5)
    for bx, by in BOSSES:
        boss(ctx, bx, by)
    for bx in (x + 24, x + w - 24):
        boss(ctx, bx, y + 24, 8)


def band(ctx):
    """The plank along the bottom that holds the greeting."""
    c.toon(ctx, c.rounded(WIDE_X - 10, BAND_TOP, WIDE_W + 20, H - BAND_TOP + 10, 6), c.WOOD, ink=3, shade=6,
           light=3)
    for x in range(90 - 210, WIDE_X + WIDE_W, 210):
        c.line(ctx, [(x, BAND_TOP + 8), (x, H)], c.WOOD[1], 2.0)
    # A little player figure at the left end: head and shoulders.
    c.toon(ctx, c.ellipse(34, H - 10, 18, 14), c.ROOF_BLUE, ink=2.4, shade=3, light=2)
    c.toon(ctx, c.ellipse(34, BAND_TOP + 17, 10, 10), c.PARCHMENT, ink=2.4, shade=2, light=1)


def title(text):
    x, y, w, h = TITLE_RIBBON
    s, ctx = c.surface(w, h)
    ribbon(ctx, 40, 4, w - 80, h - 6)
    golden_text(ctx, text, TITLE_FACE if text.isascii() else "DejaVu Sans", 66, w / 2, 48, ink=6,
                bold=not text.isascii())
    return c.to_image(s)


def button(w, h, material, pressed):
    """A pill of the material in a gold ring; lower and darker when pressed."""
    s, ctx = c.surface(w, h)
    drop = 3 if pressed else 0
    face = (material[1], material[1], material[0]) if pressed else material
    c.toon(ctx, c.rounded(3, 3 + drop, w - 6, h - 6 - drop, (h - 6) / 2), c.GOLD, ink=3, shade=4, light=2)
    c.toon(ctx, c.rounded(10, 9 + drop, w - 20, h - 19 - drop, (h - 19) / 2), face, ink=2.4, shade=h * 0.1,
           light=h * 0.06)
    return c.to_image(s)


def transparent(width, height):
    return Image.new("RGBA", (int(width), int(height)), (0, 0, 0, 0))


def layout():
    ui = layerfolder.LayerFolder()
    ui.add("art", WIDE_X, 0, menu_art(), own_file=True)
    x, y, _, _ = TITLE_RIBBON
    for name, text in TITLES:
        ui.add(name, x, y, title(text), ind=1)
    _, px, py, pw, ph = PLAY
    ui.add("button/b2_normal", px, py, button(pw, ph, c.BUTTON_GREEN, False))
    ui.add("button/b2_over", px, py, button(pw, ph, c.BUTTON_GREEN, True))
    _, sx, sy, sw, sh = SMALL_BUTTONS[0]
    ui.add("button/b4_normal", sx, sy, button(sw, sh, c.ROOF_BLUE, False))
    ui.add("button/b4_over", sx, sy, button(sw, sh, c.ROOF_BLUE, True))
    for folder, bx, by, bw, bh in [PLAY] + SMALL_BUTTONS:
        ui.add("button/%s/pos" % folder, bx, by, transparent(bw, bh))
        ui.add("button/%s/label" % folder, bx + LABEL_INSET[0], by + LABEL_INSET[1] - 4,
               transparent(bw - 2 * LABEL_INSET[0], bh - 2 * LABEL_INSET[1]))
    ui.add("text/greet", GREET[0], GREET[1], transparent(GREET[2], GREET[3]))
    assert GREET[1] >= BAND_TOP, "the greeting lies outside the profile band"
    return ui


def main(argv):
    out = contentlib.output_from_argv(argv)
    out.write_png(LOGO_FOLDER + "/" + EMBLEM_FILE, emblem())
    out.write_png(LOGO_FOLDER + "/" + TITLE_FILE, title_splash())
    out.write_text(LOGO_LIST, logo_list())
    layout().write(out, LAYOUT)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
