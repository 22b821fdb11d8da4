#!/usr/bin/env python3
"""Writes the two selection screens' layouts: td/level_select (the grid of
level plates of one episode) and td/episode_select (the carousel of episode
plates).

Both are a parchment board in a wooden frame filling the 1024 x 768 design
screen, with a red ribbon for the title and wooden counter boards for the
stars and the crystals. Buttons carry symbols, not words, so that they read
in every language; the game writes every text with its bitmap fonts into the
text places, which carry a transparent picture of their size (the game reads
only their rectangles).

Level select. The game lays the plates out itself, seven a row from (77, 188)
130 pixels apart, so a plate face is a little smaller than that (PLATE); the
stars row hangs under a won plate and the "new" badge sits on its top-right
corner. The hardcore switch ("locked_d" or "unlocked_d") is moved by the game
to (857, 448), the grid's seventh column of the third row. The frame
"skulls" shows only in hardcore.

Episode select. The selected plate rests in the middle at (512, 384); the
game shrinks the others. One picture per episode, "plates/chapter_0" + n (n
from 1), a painted landscape of the episode's world; "plates/lock" is a veil
with a padlock over the upper part, leaving the middle for the text with the
stars that open the episode."""
import math
import random
import sys

import cairo
from PIL import Image

import cartoon as c
import contentlib
import layerfolder
import scenery
import ui_parts

LEVEL_LAYOUT = "td/level_select"
EPISODE_LAYOUT = "td/episode_select"

W, H = 1024, 768
FRAME = 18
RIBBON = (202, 22, 620, 92)          # the title's red ribbon
TITLE = (232, 34, 560, 64)           # its text place
COUNTER_H = 56
STARS_BOARD = (36, 98, 200)          # x, y, width of the stars board
GEMS_BOARD = (1024 - 36 - 200, 98, 200)
TEXT_H = 44
ROUND = 76                           # round buttons: back, upgrade, shop, arrows
CORNER_Y = 768 - FRAME - 14 - ROUND

PLATE = 110
STAR = 33
STARS_PLATE = (3 * STAR, 36)
BADGE = (92, 38)                     # the label wraps at its width
SWITCH = PLATE

CAROUSEL_PLATE = 360
EPISODE_PLATES = 6                   # pictures for episodes 1 to 6
PLAY = (200, 76)
PLAY_Y = 596
EPISODE_BADGE = (200, 84)

WOOD_DARK = (c.rgb("#5a3519"), c.rgb("#432611"), c.rgb("#6e4422"))
SKULL_BONE = (c.rgb("#efe6d0"), c.rgb("#c4b592"), c.WHITE)
HARD_RED = (c.rgb("#8e1f1f"), c.rgb("#611212"), c.rgb("#c23a32"))


def transparent(width, height):
    return Image.new("RGBA", (int(width), int(height)), (0, 0, 0, 0))


# ---------------------------------------------------------------- the board
def board_art(counters, plates_band=None, land=False):
    """The full-screen board: wood round parchment, the title ribbon and
    the counter boards with their icons (counters: of "star", "gem").
    plates_band, (y0, y1), darkens a band of the parchment for the
    carousel; land paints the level select's map on the parchment."""
    s, ctx = c.surface(W, H)
    c.toon(ctx, c.rounded(2, 2, W - 4, H - 4, 26), c.WOOD, ink=3, shade=8, light=4)
    # Planks of the frame.
    for y in range(40, H, 64):
        c.line(ctx, [(6, y), (FRAME - 2, y)], c.WOOD[1], 2)
        c.line(ctx, [(W - FRAME + 2, y), (W - 6, y)], c.WOOD[1], 2)
    c.toon(ctx, c.rounded(FRAME, FRAME, W - 2 * FRAME, H - 2 * FRAME, 18), c.PARCHMENT, ink=2.6, shade=10,
           light=5)
    # A few faint fibres in the parchment.
    for k in range(26):
        x = FRAME + 30 + (k * 181) % (W - 2 * FRAME - 100)
        y = FRAME + 150 + (k * 97) % (H - 2 * FRAME - 200)
        c.line(ctx, [(x, y), (x + 40 + k % 5 * 9, y + (k % 3 - 1) * 3)], c.PARCHMENT[1][:3] + (0.35,), 1.6)
    if plates_band is not None:
        y0, y1 = plates_band
        band = cairo.LinearGradient(0, y0, 0, y1)
        band.add_color_stop_rgba(0, 0.55, 0.40, 0.22, 0.0)
        band.add_color_stop_rgba(0.15, 0.55, 0.40, 0.22, 0.18)
        band.add_color_stop_rgba(0.85, 0.55, 0.40, 0.22, 0.18)
        band.add_color_stop_rgba(1, 0.55, 0.40, 0.22, 0.0)
        ctx.rectangle(FRAME + 2, y0, W - 2 * FRAME - 4, y1 - y0)
        ctx.set_source(band)
        ctx.fill()
    if land:
        level_map(ctx)
    ribbon(ctx)
    for (x, y, w), icon in ((STARS_BOARD, "star"), (GEMS_BOARD, "gem")):
        if icon in counters:
            counter_board(ctx, x, y, w, icon)
    for corner_x in (FRAME + 12, W - FRAME - 12):
        for corner_y in (FRAME + 12, H - FRAME - 12):
            c.toon(ctx, c.ellipse(corner_x, corner_y, 6, 6), c.GOLD, ink=1.6, shade=1.5, light=1)
    return c.to_image(s)


def ribbon(ctx):
    x, y, w, h = RIBBON
    tail = 46
    for side in (-1, 1):
        ex = x if side < 0 else x + w
        pts = [(ex - side * 20, y + 18), (ex + side * tail, y + 18), (ex + side * (tail - 20), y + h / 2 + 9),
               (ex + side * tail, y + h), (ex - side * 20, y + h)]
        c.toon(ctx, c.poly(pts), (c.ROOF_RED[1], c.rgb("#7d231d"), c.ROOF_RED[0]), ink=2.6, shade=3, light=1)
    c.toon(ctx, c.rounded(x, y, w, h - 8, 14), c.ROOF_RED, ink=3, shade=7, light=4)
    c.line(ctx, [(x + 16, y + 10), (x + w - 16, y + 10)], c.ROOF_RED[2][:3] + (0.6,), 2)
    c.line(ctx, [(x + 16, y + h - 20), (x + w - 16, y + h - 20)], c.ROOF_RED[1], 2)


def counter_board(ctx, x, y, w, icon):
    c.toon(ctx, c.rounded(x, y, w, COUNTER_H, 14), c.WOOD, ink=2.6, shade=5, light=3)
    c.toon(ctx, c.rounded(x + 7, y + 7, w - 14, COUNTER_H - 14, 10), WOOD_DARK, ink=1.8, shade=2, light=1)
    cx, cy = x + 30, y + COUNTER_H / 2
    if icon == "star":
        c.toon(ctx, ui_parts.star(cx, cy + 1, 17), c.GOLD, ink=2.2, shade=4, light=2)
    else:
        ui_parts.gem(ctx, cx, cy + 1, 15)


def counter_text(x, y, w):
    """The text place of a counter board: right of its icon."""
    return (x + 48, y + (COUNTER_H - TEXT_H) // 2, w - 52, TEXT_H)


# ---------------------------------------------------------------- symbols
def round_button(face, symbol):
    s, ctx = c.surface(ROUND, ROUND)
    m = ROUND / 2
    c.toon(ctx, c.ellipse(m, m, m - 3, m - 3), c.GOLD, ink=3, shade=4, light=2)
    c.toon(ctx, c.ellipse(m, m, m - 11, m - 11), face, ink=2.2, shade=6, light=3)
    symbol(ctx, m, m)
    return c.to_image(s)


PALE = (c.WHITE, c.rgb("#d7e2d0"), c.WHITE)


def back_arrow(ctx, cx, cy):
    c.toon(ctx, c.poly([(cx - 20, cy), (cx - 2, cy - 17), (cx - 2, cy - 7), (cx + 18, cy - 7), (cx + 18, cy + 7),
                        (cx - 2, cy + 7), (cx - 2, cy + 17)]), PALE, ink=2.2, shade=2, light=0)


def side_arrow(direction):
    def draw(ctx, cx, cy):
        d = direction
        c.toon(ctx, c.poly([(cx + d * 16, cy), (cx - d * 10, cy - 20), (cx - d * 10, cy + 20)]), PALE, ink=2.2,
               shade=2, light=0)
    return draw


def hammer_up(ctx, cx, cy):
    """The upgrade shop: an arrow up over a gem."""
    ui_parts.gem(ctx, cx + 9, cy + 8, 11)
    c.toon(ctx, ui_parts.arrow_up(cx - 7, cy - 2, 15), PALE, ink=2.2, shade=2, light=0)


def play_button():
    w, h = PLAY
    s, ctx = c.surface(w, h)
    c.toon(ctx, c.rounded(3, 3, w - 6, h - 6, 28), c.WOOD, ink=3, shade=4, light=2)
    c.toon(ctx, c.rounded(11, 10, w - 22, h - 21, 22), c.BUTTON_GREEN, ink=2.2, shade=6, light=3)
    cx, cy = w / 2 + 4, h / 2 - 1
    c.toon(ctx, c.poly([(cx + 20, cy), (cx - 14, cy - 20), (cx - 14, cy + 20)]), PALE, ink=2.4, shade=2, light=0)
    return c.to_image(s)


def skull(ctx, cx, cy, r, material=SKULL_BONE):
    c.toon(ctx, c.combine(c.ellipse(cx, cy - r * 0.1, r, r * 0.9),
                          c.rounded(cx - r * 0.55, cy + r * 0.4, r * 1.1, r * 0.7, r * 0.2)), material,
           ink=max(1.6, r * 0.12), shade=r * 0.2, light=r * 0.1)
    for side in (-1, 1):
        c.flat(ctx, c.ellipse(cx + side * r * 0.38, cy, r * 0.24, r * 0.28), c.INK)
    c.flat(ctx, c.poly([(cx, cy + r * 0.22), (cx - r * 0.12, cy + r * 0.46), (cx + r * 0.12, cy + r * 0.46)]), c.INK)
    for k in (-1, 0, 1):
        c.line(ctx, [(cx + k * r * 0.2, cy + r * 0.62), (cx + k * r * 0.2, cy + r * 1.0)], c.INK, max(1.2, r * 0.06))


def padlock(ctx, cx, cy, r, body=c.GOLD):
    ctx.save()
    ctx.new_path()
    ctx.arc(cx, cy - r * 0.25, r * 0.55, math.pi, 2 * math.pi)
    ctx.set_source_rgba(*c.INK)
    ctx.set_line_width(r * 0.42)
    ctx.stroke()
    ctx.new_path()
    ctx.arc(cx, cy - r * 0.25, r * 0.55, math.pi, 2 * math.pi)
    ctx.set_source_rgba(*c.STONE[0])
    ctx.set_line_width(r * 0.24)
    ctx.stroke()
    ctx.restore()
    c.toon(ctx, c.rounded(cx - r * 0.85, cy - r * 0.3, r * 1.7, r * 1.25, r * 0.22), body, ink=max(1.8, r * 0.1),
           shade=r * 0.2, light=r * 0.1)
    c.flat(ctx, c.ellipse(cx, cy + r * 0.2, r * 0.15, r * 0.17), c.INK)
    c.flat(ctx, c.rounded(cx - r * 0.06, cy + r * 0.25, r * 0.12, r * 0.35, r * 0.05), c.INK)


def hardcore_switch(open_):
    """A shield with a skull: red and lit when the hardcore levels are
    open, grey stone with a padlock while they are locked."""
    s, ctx = c.surface(SWITCH, SWITCH)
    m = SWITCH / 2
    if open_:
        glow = cairo.RadialGradient(m, m, m * 0.4, m, m, m)
        glow.add_color_stop_rgba(0, 1.0, 0.45, 0.25, 0.7)
        glow.add_color_stop_rgba(1, 1.0, 0.3, 0.2, 0.0)
        ctx.set_source(glow)
        ctx.paint()
    shield = c.poly([(m - 40, m - 40), (m + 40, m - 40), (m + 40, m + 2), (m, m + 46), (m - 40, m + 2)])
    c.toon(ctx, shield, c.GOLD if open_ else c.STONE, ink=3, shade=5, light=3)
    inner = c.poly([(m - 31, m - 32), (m + 31, m - 32), (m + 31, m), (m, m + 35), (m - 31, m)])
    c.toon(ctx, inner, HARD_RED if open_ else c.STONE, ink=2, shade=5, light=2)
    skull(ctx, m, m - 6, 18, SKULL_BONE if open_ else (c.STONE[2], c.STONE[1], c.WHITE))
    if not open_:
        padlock(ctx, m + 24, m + 24, 16, c.STONE)
    return c.to_image(s)


# ---------------------------------------------------------------- level plates
def plate(face):
    """A square plate: a rim and a face. "incomplete" is the wooden plate in
    gold to play (the next level's number turns green on it), "complete" a
    blue one, "super" gold with a crown (its number is not shown), "locked"
    grey stone with a padlock (nor is its)."""
    s, ctx = c.surface(PLATE, PLATE)
    rim, inner = {"incomplete": (c.GOLD, c.WOOD), "complete": (c.WOOD, c.ROOF_BLUE),
                  "super": (c.GOLD, (c.rgb("#f0a81e"), c.rgb("#c07c10"), c.rgb("#ffd867"))),
                  "locked": (c.STONE, (c.rgb("#8a8f9c"), c.rgb("#6a6e7a"), c.rgb("#b4b8c2")))}[face]
    c.toon(ctx, c.rounded(3, 3, PLATE - 6, PLATE - 6, 20), rim, ink=3, shade=6, light=3)
    c.toon(ctx, c.rounded(12, 11, PLATE - 24, PLATE - 24, 14), inner, ink=2.2, shade=8, light=4)
    m = PLATE / 2
    if face == "super":
        crown = c.poly([(m - 30, m + 16), (m - 34, m - 18), (m - 15, m - 2), (m, m - 26), (m + 15, m - 2),
                        (m + 34, m - 18), (m + 30, m + 16)])
        c.toon(ctx, crown, (c.rgb("#fff2b0"), c.GOLD[0], c.WHITE), ink=2.6, shade=5, light=2)
        for gx, colour in ((m - 14, c.ROOF_RED), (m, c.GEM), (m + 14, c.ROOF_BLUE)):
            c.toon(ctx, c.ellipse(gx, m + 6, 5, 5), colour, ink=1.4, shade=1.5, light=1)
    elif face == "locked":
        padlock(ctx, m, m + 2, 24, c.STONE)
    return c.to_image(s)


def new_badge(size):
    w, h = size
    s, ctx = c.surface(w, h)
    c.toon(ctx, c.rounded(2, 2, w - 4, h - 4, h / 2 - 2), c.GOLD, ink=2.4, shade=2, light=1)
    c.toon(ctx, c.rounded(6, 6, w - 12, h - 12, h / 2 - 6), c.ROOF_RED, ink=1.8, shade=3, light=2)
    return c.to_image(s)


def stars_plate():
    w, h = STARS_PLATE
    s, ctx = c.surface(w, h)
    c.toon(ctx, c.rounded(2, 2, w - 4, h - 4, 12), WOOD_DARK, ink=2.2, shade=3, light=1)
    for k in range(3):
        c.flat(ctx, ui_parts.star(STAR * k + STAR / 2, STAR / 2 + 1, 12), c.INK[:3] + (0.45,))
    return c.to_image(s)


def star_picture():
    s, ctx = c.surface(STAR, STAR)
    c.toon(ctx, ui_parts.star(STAR / 2, STAR / 2 + 1, 14.5), c.GOLD, ink=2.2, shade=3, light=2)
    return c.to_image(s)


SKULLS_H = 140


def skull_frame():
    """Hardcore's mark: a skull at each end of the ribbon, on crossed bones."""
    s, ctx = c.surface(W, SKULLS_H)
    x, y, w, h = RIBBON
    for cx in (x - 72, x + w + 72):
        cy = y + h / 2 - 6
        for angle in (0.7, -0.7):
            ctx.save()
            ctx.translate(cx, cy + 4)
            ctx.rotate(angle)
            c.toon(ctx, c.combine(c.rounded(-30, -4, 60, 8, 4), c.ellipse(-30, -4, 6, 6), c.ellipse(-30, 4, 6, 6),
                                  c.ellipse(30, -4, 6, 6), c.ellipse(30, 4, 6, 6)), SKULL_BONE, ink=2, shade=2,
                   light=1)
            ctx.restore()
        skull(ctx, cx, cy, 22)
    return c.to_image(s)


def level_layout():
    ui = layerfolder.LayerFolder()
    ui.add("art", 0, 0, board_art(("star", "gem"), land=True), own_file=True)
    ui.add("skulls", 0, 0, skull_frame())
    ui.add("button/back", FRAME + 16, CORNER_Y, round_button(c.BUTTON_RED, back_arrow))
    ui.add("button/upgrade", W - FRAME - 16 - ROUND, CORNER_Y, round_button(c.ROOF_BLUE, hammer_up))
    ui.add("button/unlocked_d", 857, 448, hardcore_switch(True))
    ui.add("button/locked_d", 857, 448, hardcore_switch(False))
    ui.add("text/episode", *TITLE[:2], transparent(*TITLE[2:]))
    ui.add("text/stars", *counter_text(*STARS_BOARD)[:2], transparent(*counter_text(*STARS_BOARD)[2:]))
    ui.add("text/gems", *counter_text(*GEMS_BOARD)[:2], transparent(*counter_text(*GEMS_BOARD)[2:]))
    for face in ("super", "complete", "incomplete", "locked"):
        ui.add("plate/" + face, 0, 0, plate(face))
    ui.add("plate/new", 0, 0, new_badge(BADGE))
    ui.add("stars_plate/plate", 0, 0, stars_plate())
    ui.add("stars_plate/star", 0, 0, star_picture())
    return ui


# ---------------------------------------------------------------- the map
# Where the game puts the plates (seven a row from (77, 188), 130 apart) and
# the hardcore switch; the map's road runs through their middles.
PLATE_FIRST, PLATE_PITCH, PLATE_COLUMNS = (77, 188), 130, 7
MAP_LEVELS = 5                       # plates in a row of the bundled episodes
SWITCH_AT = (857, 448)
MAP = (FRAME + 12, FRAME + 12, W - 2 * FRAME - 24, H - 2 * FRAME - 24)
RIVER = (c.rgb("#5fbde8"), c.rgb("#3a92c8"), c.rgb("#b4e8ff"))
CRAG = (c.rgb("#6e6780"), c.rgb("#4b4558"), c.rgb("#948ca6"))


def plate_centre(level):
    x = PLATE_FIRST[0] + (level % PLATE_COLUMNS) * PLATE_PITCH + PLATE // 2
    y = PLATE_FIRST[1] + (level // PLATE_COLUMNS) * PLATE_PITCH + PLATE // 2
    return x, y


def smooth_path(ctx, points):
    """A Catmull-Rom curve through the points, as cubic Bezier pieces."""
    ctx.move_to(*points[0])
    for i in range(len(points) - 1):
        p0 = points[max(0, i - 1)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(len(points) - 1, i + 2)]
        ctx.curve_to(p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6,
                     p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6, p2[0], p2[1])


def stroke_road(ctx, points, width):
    """An earth road with its dark rim, a lit middle and wheel ruts."""
    for w, colour in ((width + 8, c.INK), (width + 4, c.EARTH_EDGE), (width, c.EARTH[0]),
                      (width * 0.45, c.EARTH[2][:3] + (0.6,))):
        ctx.new_path()
        smooth_path(ctx, points)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_width(w)
        ctx.set_source_rgba(*colour)
        ctx.stroke()
    ctx.new_path()
    smooth_path(ctx, points)
    ctx.set_dash([10, 14])
    ctx.set_line_width(3)
    ctx.set_source_rgba(*c.EARTH[1])
    ctx.stroke()
    ctx.set_dash([])


def stamp(ctx, piece, x, base, scale):
    """A scenery piece drawn small, its bottom middle at (x, base)."""
    w, h = piece.get_width(), piece.get_height()
    ctx.save()
    ctx.translate(x, base)
    ctx.scale(scale, scale)
    ctx.set_source_surface(piece, -w / 2, -h)
    ctx.paint()
    ctx.restore()


def level_map(ctx):
    """The land the episode's levels lie in, painted on the parchment: a
    meadow with woods, fields and a lake, a river under a bridge, the road
    from the village on the left through the level plates to the keep on
    the right, and a side road up a dark crag to the hardcore switch."""
    x0, y0, w, h = MAP
    rnd = random.Random(23)
    ctx.save()
    ctx.new_path()
    c.rounded(x0, y0, w, h, 14)(ctx)
    ctx.clip()
    c.flat(ctx, c.rounded(x0, y0, w, h, 0), c.GRASS[0])
    # Lighter and darker patches of meadow, then tufts.
    for k in range(18):
        px, py = rnd.uniform(x0, x0 + w), rnd.uniform(y0, y0 + h)
        tone = c.GRASS[2] if k % 2 else c.GRASS[1]
        c.flat(ctx, c.blob(px, py, rnd.uniform(50, 90), 9, k + 5, 0.25), tone[:3] + (0.35,))
    for _ in range(260):
        px, py = rnd.uniform(x0, x0 + w), rnd.uniform(y0, y0 + h)
        c.line(ctx, [(px - 4, py), (px, py - 4), (px + 4, py)], c.GRASS_DARK, 1.6)
    # Fields of wheat in rows, below the plates on the left.
    for fx, fy, fw, fh, angle in ((270, 470, 130, 80, -0.12), (150, 560, 140, 76, 0.06), (310, 570, 110, 64, 0.1)):
        ctx.save()
        ctx.translate(fx, fy)
        ctx.rotate(angle)
        c.toon(ctx, c.rounded(-fw / 2, -fh / 2, fw, fh, 10), scenery.WHEAT, ink=2.2, shade=4, light=2)
        for row in range(1, int(fh // 12)):
            ry = -fh / 2 + row * 12
            c.line(ctx, [(-fw / 2 + 6, ry), (fw / 2 - 6, ry)], scenery.WHEAT[1], 1.8)
        ctx.restore()
    # The river from the top down under the road's bridge to the lake.
    river = [(470, y0 - 20), (452, 160), (457, 243), (430, 360), (500, 470), (520, 600)]
    for width, colour in ((34, c.INK), (30, RIVER[1]), (24, RIVER[0]), (8, RIVER[2][:3] + (0.7,))):
        ctx.new_path()
        smooth_path(ctx, river)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_width(width)
        ctx.set_source_rgba(*colour)
        ctx.stroke()
    lake = c.blob(540, 640, 110, 11, 7, 0.15)
    ctx.save()
    ctx.translate(540, 640)
    ctx.scale(1.0, 0.55)
    ctx.translate(-540, -640)
    c.toon(ctx, c.blob(540, 640, 124, 11, 7, 0.15), c.EARTH, ink=2.4, shade=6, light=3)
    c.toon(ctx, lake, RIVER, ink=2.0, shade=12, light=6)
    for k in range(3):
        lx = 500 + k * 40
        c.line(ctx, [(lx, 610 + k * 18), (lx + 30, 610 + k * 18)], c.rgb("#ffffff", 0.75), 3.0)
    ctx.restore()
    # The dark crag of the hardcore levels.
    sx, sy = SWITCH_AT[0] + SWITCH // 2, SWITCH_AT[1] + SWITCH // 2
    crag = c.poly([(sx - 130, sy + 120), (sx - 110, sy + 20), (sx - 70, sy - 40), (sx - 20, sy - 70),
                   (sx + 40, sy - 60), (sx + 90, sy - 20), (sx + 120, sy + 50), (sx + 130, sy + 120)])
    c.toon(ctx, crag, CRAG, ink=2.6, shade=26, light=10)
    for crack in ([(sx - 70, sy + 10), (sx - 56, sy + 40), (sx - 60, sy + 70)],
                  [(sx + 70, sy - 4), (sx + 84, sy + 30)]):
        c.line(ctx, crack, CRAG[1], 2.4)
    # Woods, haystacks and the village, drawn small from the level scenery.
    tree = [scenery.piece_tree(v, rnd) for v in range(3)]
    groves = [(70, 680, 6), (300, 680, 4), (700, 560, 7), (760, 700, 5), (330, 360, 2), (640, 380, 4),
              (980, 660, 3), (60, 300, 2)]
    stamps = []
    for gx, gy, count in groves:
        for k in range(count):
            stamps.append((tree[(gx + k) % 3], gx + rnd.uniform(-50, 50), gy + rnd.uniform(-30, 30), 0.42))
    hay = scenery.piece_haystack(0, rnd)
    for hx, hy in ((340, 430), (365, 446), (230, 610)):
        stamps.append((hay, hx, hy, 0.5))
    house = [scenery.piece_house(v, rnd) for v in range(2)]
    for k, (hx, hy) in enumerate(((165, 372), (215, 390), (158, 420))):
        stamps.append((house[k % 2], hx, hy, 0.42))
    # The road: in from the village, through every plate, to the keep; the
    # side road leaves it after the last plate for the crag.
    plates = [plate_centre(k) for k in range(MAP_LEVELS)]
    road = [(x0 - 20, 520), (70, 470), (96, 330)] + [(x, y + (6 if k % 2 else -6)) for k, (x, y) in
                                                     enumerate(plates)]
    fork = (760, 262)
    road += [fork, (860, 300)]
    stroke_road(ctx, [fork, (800, 340), (850, 400), (sx - 6, sy - 40)], 22)
    stroke_road(ctx, road, 30)
    # The bridge where the road crosses the river.
    bx, by = 457, 243
    c.toon(ctx, c.rounded(bx - 22, by - 26, 44, 52, 6), c.WOOD, ink=2.4, shade=4, light=2)
    for k in range(1, 5):
        c.line(ctx, [(bx - 20 + k * 8, by - 24), (bx - 20 + k * 8, by + 24)], c.WOOD[1], 1.6)
    for side in (-1, 1):
        c.toon(ctx, c.rounded(bx - 26, by + side * 26 - 4, 52, 8, 3), c.WOOD, ink=2, shade=2, light=1)
    for piece, px, py, scale in sorted(stamps, key=lambda t: t[2]):
        stamp(ctx, piece, px, py, scale)
    # The keep at the road's end.
    gate = scenery.piece_gate(0, rnd)
    stamp(ctx, gate, 890, 330, 0.62)
    ctx.restore()
    # The map's edge: a thin ink line and a parchment margin inside the frame.
    ctx.new_path()
    c.rounded(x0, y0, w, h, 14)(ctx)
    ctx.set_source_rgba(*c.INK)
    ctx.set_line_width(2.4)
    ctx.stroke()


# ---------------------------------------------------------------- episode plates
# Each world: sky top and bottom, far hills, near ground, road, and the keep's
# roof colour.
WORLDS = [
    ("vale", ("#7fc8f0", "#d9f1ff"), c.LEAF, c.GRASS, c.EARTH, c.ROOF_RED),
    ("frost", ("#8fb4e0", "#eef6ff"), c.ICE_STONE, (c.rgb("#eef6ff"), c.rgb("#c4d8ec"), c.WHITE),
     (c.rgb("#b7c9dc"), c.rgb("#93a8bf"), c.rgb("#d8e4f0")), c.ROOF_BLUE),
    ("dunes", ("#f2b36a", "#fde7b8"), (c.rgb("#d99a52"), c.rgb("#b97a38"), c.rgb("#f0c080")), c.EARTH,
     (c.rgb("#c98f4e"), c.rgb("#a06a33"), c.rgb("#e6b377")), c.ROOF_BLUE),
    ("marsh", ("#6f8a7a", "#b9d0b4"), (c.rgb("#3f6b52"), c.rgb("#2c4f3b"), c.rgb("#5d8f70")),
     (c.rgb("#5f8f4a"), c.rgb("#466f36"), c.rgb("#84b567")), (c.rgb("#7c6a4a"), c.rgb("#5c4c33"), c.rgb("#a08a63")),
     c.GEM),
    ("ember", ("#6b2b2b", "#f08a4a"), (c.rgb("#5a3a36"), c.rgb("#3e2624"), c.rgb("#7a534d")),
     (c.rgb("#6e5450"), c.rgb("#4f3a37"), c.rgb("#937470")), (c.rgb("#e2553d"), c.rgb("#b03a2a"), c.rgb("#ff9278")),
     c.GOLD),
    ("peaks", ("#4a6fc0", "#bcd6ff"), c.STONE, c.GRASS, c.EARTH, c.GOLD),
]


def episode_plate(world):
    name, sky, far, ground, road, roof = world
    size = CAROUSEL_PLATE
    s, ctx = c.surface(size, size)
    inset = 14
    clip = c.rounded(inset, inset, size - 2 * inset, size - 2 * inset, 22)
    c.toon(ctx, c.rounded(3, 3, size - 6, size - 6, 30), c.WOOD, ink=3, shade=8, light=4)
    ctx.save()
    ctx.new_path()
    clip(ctx)
    ctx.clip()
    top, bottom = c.rgb(sky[0]), c.rgb(sky[1])
    grad = cairo.LinearGradient(0, inset, 0, size * 0.62)
    grad.add_color_stop_rgba(0, *top)
    grad.add_color_stop_rgba(1, *bottom)
    ctx.set_source(grad)
    ctx.paint()
    # The sun, or the glow of the volcano.
    c.flat(ctx, c.ellipse(size * 0.76, size * 0.22, 26, 26), c.rgb("#fff4b8", 0.9))
    # Far hills.
    for k, (hx, hr) in enumerate(((0.18, 120), (0.55, 150), (0.92, 110))):
        c.toon(ctx, c.ellipse(size * hx, size * 0.62, hr, hr * 0.62), far, ink=2.4, shade=10, light=4)
    if name in ("frost", "peaks", "ember"):
        for px, ph in ((0.3, 0.24), (0.62, 0.18)):
            peak = c.poly([(size * px - 70, size * 0.6), (size * px, size * ph), (size * px + 70, size * 0.6)])
            c.toon(ctx, peak, far, ink=2.4, shade=10, light=4)
            cap = c.poly([(size * px - 22, size * ph + 38), (size * px, size * ph), (size * px + 22, size * ph + 38),
                          (size * px + 6, size * ph + 30), (size * px - 8, size * ph + 40)])
            c.flat(ctx, cap, c.rgb("#ff8a3a") if name == "ember" else c.WHITE)
    # Near ground and the road winding to the keep.
    c.toon(ctx, c.rounded(-20, size * 0.6, size + 40, size * 0.5, 40), ground, ink=2.4, shade=14, light=6)
    ctx.new_path()
    ctx.move_to(size * 0.15, size + 10)
    ctx.curve_to(size * 0.55, size * 0.85, size * 0.2, size * 0.72, size * 0.62, size * 0.66)
    for width, colour in ((36, c.INK), (30, road[1]), (22, road[0])):
        ctx.set_source_rgba(*colour)
        ctx.set_line_width(width)
        ctx.stroke_preserve()
    ctx.new_path()
    # The keep.
    kx, ky = size * 0.7, size * 0.64
    c.toon(ctx, c.rounded(kx - 24, ky - 52, 48, 56, 4), c.STONE, ink=2.4, shade=6, light=3)
    for bx in (kx - 24, kx - 8, kx + 8):
        c.toon(ctx, c.rounded(bx, ky - 62, 14, 12, 2), c.STONE, ink=2, shade=2, light=1)
    c.toon(ctx, c.poly([(kx - 34, ky - 58), (kx, ky - 96), (kx + 34, ky - 58)]), roof, ink=2.4, shade=5, light=3)
    c.flat(ctx, c.rounded(kx - 8, ky - 22, 16, 26, 7), c.INK)
    # Trees or rocks on the near ground.
    for k, tx in enumerate((0.12, 0.36, 0.88)):
        ty = size * (0.74 + 0.06 * (k % 2))
        if name in ("dunes", "ember", "frost"):
            c.toon(ctx, c.blob(size * tx, ty, 16, 7, k + 3), far, ink=2.2, shade=4, light=2)
        else:
            c.toon(ctx, c.rounded(size * tx - 4, ty, 8, 22, 2), c.WOOD, ink=2, shade=2, light=1)
            c.toon(ctx, c.blob(size * tx, ty - 8, 22, 8, k + 11), c.LEAF, ink=2.4, shade=6, light=3)
    ctx.restore()
    # The painting's gold rim.
    ctx.new_path()
    clip(ctx)
    ctx.set_source_rgba(*c.GOLD[0])
    ctx.set_line_width(4)
    ctx.stroke()
    return c.to_image(s)


def plate_lock():
    size = CAROUSEL_PLATE
    s, ctx = c.surface(size, size)
    c.flat(ctx, c.rounded(6, 6, size - 12, size - 12, 26), c.rgb("#1a1410", 0.62))
    # High on the plate: the stars text takes its middle.
    padlock(ctx, size / 2, size * 0.15, 38)
    return c.to_image(s)


def episode_layout():
    ui = layerfolder.LayerFolder()
    band = (384 - CAROUSEL_PLATE // 2 - 20, 384 + CAROUSEL_PLATE // 2 + 20)
    ui.add("art", 0, 0, board_art(("star",), band), own_file=True)
    ui.add("button/play", 512 - PLAY[0] // 2, PLAY_Y, play_button())
    ui.add("button/arrow_left", FRAME + 22, 384 - ROUND // 2, round_button(c.BUTTON_GREEN, side_arrow(-1)))
    ui.add("button/arrow_right", W - FRAME - 22 - ROUND, 384 - ROUND // 2,
           round_button(c.BUTTON_GREEN, side_arrow(1)))
    ui.add("button/back", FRAME + 16, CORNER_Y, round_button(c.BUTTON_RED, back_arrow))
    ui.add("button/shop", W - FRAME - 16 - ROUND, CORNER_Y, round_button(c.ROOF_BLUE, hammer_up))
    ui.add("text/caption", *TITLE[:2], transparent(*TITLE[2:]))
    ui.add("text/levelName", 262, 118, transparent(500, 44))
    ui.add("text/stars", *counter_text(*STARS_BOARD)[:2], transparent(*counter_text(*STARS_BOARD)[2:]))
    for n, world in enumerate(WORLDS, start=1):
        ui.add("plates/chapter_0%d" % n, 512 - CAROUSEL_PLATE // 2, 384 - CAROUSEL_PLATE // 2, episode_plate(world))
    assert len(WORLDS) == EPISODE_PLATES
    ui.add("plates/lock", 512 - CAROUSEL_PLATE // 2, 384 - CAROUSEL_PLATE // 2, plate_lock())
    ui.add("plates/new", 0, 0, new_badge(EPISODE_BADGE))
    return ui


def main(argv):
    out = contentlib.output_from_argv(argv)
    level_layout().write(out, LEVEL_LAYOUT)
    episode_layout().write(out, EPISODE_LAYOUT)


if __name__ == "__main__":
    main(sys.argv)
