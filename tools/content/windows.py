#!/usr/bin/env python3
"""Writes the layouts of the windows of a level: the level result window
td/ui_levelresult, the pause menu td/data/ingame and the unlock message
td/data/message with one icon per id the unlock table opens.

Each is a parchment sheet in a wooden frame with its title on a red ribbon
(docs/art-direction.md). Text places are rectangles without a picture,
named exactly as the game asks for them (camel case included: the game
finds them by listing the "text" folder). Buttons are pictures only: their
words, where they have any, come from the string table.

The result window: the two backs "back_win" and "back_lose" (the game hides
the other one), three star sockets on each and the stars "star0" to "star2"
over them, the round buttons "menu", "restart" and "done" on the bottom
edge and "close" in the top right corner.

The pause menu: hover buttons in the "button" folder, one sub-folder per
button named style, underscore, name, with its "pos" and "label" places and
the style's "_normal" and "_over" pictures: "go" (green) for resume, "menu"
(wood) for restart, levels, options and the main menu, "x" (red, no label)
for close; the icon "main_menu_ico" hangs over the top of the sheet.

The unlock message: its button "ok" with the label place "button" over it,
the caption and message places, and "icons/id<id>": a gold medallion with
the tower (a small gold arrow for an upgrade level), the spell, or one of
the rules of hardcore play."""
import math
import sys

from PIL import Image

import cartoon as c
import contentlib
import layerfolder
import spell_buttons
import sprites
import support_towers
import towers
import ui_parts

RESULT = "td/ui_levelresult"
INGAME = "td/data/ingame"
MESSAGE = "td/data/message"

FRAME = 14              # wood round the parchment
RIBBON_H = 96
WOOD_DARK = (c.rgb("#6b4424"), c.rgb("#4d2f17"), c.rgb("#8a5a32"))
SLATE = (c.rgb("#8d8a93"), c.rgb("#67646d"), c.rgb("#b3b0b8"))
NIGHT = (c.rgb("#4e5a7a"), c.rgb("#363f58"), c.rgb("#7482a6"))
PARCHMENT_GREY = (c.rgb("#ddd3c0"), c.rgb("#bdb09a"), c.rgb("#efe7d8"))
DUSK = (c.rgb("#5f6882"), c.rgb("#4a5168"), c.rgb("#737c97"))
SOCKET = (c.rgb("#7a5a3a"), c.rgb("#5a4028"), c.rgb("#93714c"))


def place(width, height):
    return layerfolder.Place(width, height)


# ---------------------------------------------------------------- pieces
def sheet(ctx, x, y, w, h, paper=c.PARCHMENT, wood=c.WOOD):
    """A parchment plate inside a wooden frame, gold rivets in its corners."""
    c.toon(ctx, c.rounded(x + 3, y + 3, w - 6, h - 6, 24), wood, ink=3, shade=7, light=3)
    c.toon(ctx, c.rounded(x + FRAME, y + FRAME, w - 2 * FRAME, h - 2 * FRAME, 14), paper, ink=2.4, shade=6,
           light=3)
    for rx in (x + FRAME - 6, x + w - FRAME + 6):
        for ry in (y + FRAME - 6, y + h - FRAME + 6):
            c.toon(ctx, c.ellipse(rx, ry, 5, 5), c.GOLD, ink=1.6, shade=1, light=1)


def ribbon(ctx, x, y, w, h, cloth=c.ROOF_RED):
    """A title ribbon: a straight band with notched tails folded behind."""
    tail = h * 0.42
    for side in (-1, 1):
        ex = x if side < 0 else x + w
        inner = ex - side * tail * 1.6
        pts = [(inner, y + h * 0.28), (ex + side * 4, y + h * 0.28), (ex - side * tail * 0.45, y + h * 0.64),
               (ex + side * 4, y + h), (inner, y + h)]
        c.toon(ctx, c.poly(pts), (cloth[1], cloth[1], cloth[0]), ink=2.6, shade=3, light=1)
    band = c.poly([(x + tail, y), (x + w - tail, y), (x + w - tail * 0.8, y + h * 0.78),
                   (x + tail * 0.8, y + h * 0.78)])
    c.toon(ctx, band, cloth, ink=3, shade=6, light=3)
    c.line(ctx, [(x + tail + 8, y + 9), (x + w - tail - 8, y + 9)], cloth[2][:3] + (0.8,), 2.0)


def rule(ctx, x0, x1, y):
    c.line(ctx, [(x0, y), (x1, y)], c.PARCHMENT[1], 2.4)
    c.toon(ctx, c.poly([(x0 - 8, y), (x0, y - 5), (x0 + 8, y), (x0, y + 5)]), c.GOLD, ink=1.4, shade=1, light=1)
    c.toon(ctx, c.poly([(x1 - 8, y), (x1, y - 5), (x1 + 8, y), (x1, y + 5)]), c.GOLD, ink=1.4, shade=1, light=1)


def round_face(size, material, symbol):
    """A round button: a gold ring round a coloured face with a white
    symbol drawn by symbol(ctx, centre, radius)."""
    s, ctx = c.surface(size, size)
    m = size / 2
    c.toon(ctx, c.ellipse(m, m, m - 3, m - 3), c.GOLD, ink=3, shade=4, light=2)
    c.toon(ctx, c.ellipse(m, m, m - 10, m - 10), material, ink=2.4, shade=size * 0.09, light=size * 0.05)
    symbol(ctx, m, m - 10)
    return c.to_image(s)


def pale(ctx, path, ink=2.4):
    c.toon(ctx, path, ui_parts.PALE, ink=ink, shade=2, light=0)


def symbol_restart(ctx, m, r):
    """A circular arrow: a band round the centre, open at the top, its head
    at the end pointing on round."""
    radius, width = r * 0.5, r * 0.24
    a0, a1 = math.radians(-50), math.radians(215)
    for colour, w in ((c.INK, width + 5), (ui_parts.PALE[0], width)):
        ctx.save()
        ctx.new_path()
        ctx.arc(m, m, radius, a0, a1)
        ctx.set_source_rgba(*colour)
        ctx.set_line_width(w)
        ctx.set_line_cap(0)
        ctx.stroke()
        ctx.restore()
    # The head at the band's end, along the way round (angles grow
    # clockwise on the screen).
    px, py = m + math.cos(a1) * radius, m + math.sin(a1) * radius
    dx, dy = -math.sin(a1), math.cos(a1)
    nx, ny = math.cos(a1), math.sin(a1)
    half, length = width * 1.25, width * 1.5
    pale(ctx, c.poly([(px + nx * half, py + ny * half), (px + dx * length, py + dy * length),
                      (px - nx * half, py - ny * half)]))


def symbol_menu(ctx, m, r):
    """Three lines of a list, each with its dot."""
    for k in (-1, 0, 1):
        y = m + k * r * 0.5
        pale(ctx, c.ellipse(m - r * 0.5, y, r * 0.12, r * 0.12), ink=2)
        pale(ctx, c.rounded(m - r * 0.28, y - r * 0.12, r * 0.86, r * 0.24, r * 0.1), ink=2)


def symbol_next(ctx, m, r):
    pale(ctx, c.poly([(m - r * 0.5, m - r * 0.22), (m + r * 0.05, m - r * 0.22), (m + r * 0.05, m - r * 0.6),
                      (m + r * 0.68, m), (m + r * 0.05, m + r * 0.6), (m + r * 0.05, m + r * 0.22),
                      (m - r * 0.5, m + r * 0.22)]))


def symbol_cross(ctx, m, r):
    """An x: a plus of arms r * 0.62 long turned by 45 degrees."""
    s, w = r * 0.62, r * 0.17
    plus = [(-w, -s), (w, -s), (w, -w), (s, -w), (s, w), (w, w), (w, s), (-w, s), (-w, w), (-s, w), (-s, -w),
            (-w, -w)]
    k = math.sqrt(0.5)
    pale(ctx, c.poly([(m + (x - y) * k, m + (x + y) * k) for x, y in plus]))


def symbol_pause(ctx, m, r):
    for dx in (-0.3, 0.3):
        pale(ctx, c.rounded(m + dx * r - r * 0.14, m - r * 0.45, r * 0.28, r * 0.9, 3))


def star_image(r, material):
    size = int(r * 2 + 8)
    s, ctx = c.surface(size, size)
    m = size / 2
    c.toon(ctx, ui_parts.star(m, m + r * 0.06, r, inner=0.5), material, ink=3, shade=r * 0.16, light=r * 0.09)
    return c.to_image(s)


def pill(w, h, material, pressed):
    """A pill-shaped plank button, darker and lower when hovered."""
    s, ctx = c.surface(w, h)
    drop = 3 if pressed else 0
    face = (material[1], material[1], material[0]) if pressed else material
    c.toon(ctx, c.rounded(3, 3 + drop, w - 6, h - 6 - drop, h * 0.42), c.WOOD, ink=3, shade=4, light=2)
    c.toon(ctx, c.rounded(10, 9 + drop, w - 20, h - 19 - drop, h * 0.32), face, ink=2.2, shade=6, light=3)
    return c.to_image(s)


# ---------------------------------------------------------------- result
# Everything below the bar's boards (y 60) and clear of the spell tray's
# top right corner.
R_BACK = (172, 60, 680, 610)        # both backs: the sheet from y 148, the stars above it
R_SHEET_TOP = 88                    # in the back's own pixels
R_STARS = [(372, 150, 44), (512, 120, 54), (652, 150, 44)]   # centre x, y and radius
R_RIBBON = (212, 182, 600, RIBBON_H)
R_PANEL = (252, 324, 520, 258)
R_TEXTS = [
    ("levelResult", (252, 186, 520, 76)),
    ("levelName", (232, 278, 560, 44)),
    ("killScore", (272, 330, 480, 44)),
    ("goldBonus", (272, 374, 480, 8)),
    ("lifeBonus", (272, 376, 480, 44)),
    ("totalScore", (272, 434, 480, 44)),
    ("gems", (272, 484, 480, 44)),
    ("bestScore", (272, 528, 480, 44)),
]
R_RULE_Y = 428
R_BUTTON = 88
R_BUTTONS = [("menu", 372, symbol_menu, c.WOOD), ("restart", 468, symbol_restart, c.ROOF_BLUE),
             ("done", 564, symbol_next, c.BUTTON_GREEN)]
R_BUTTON_Y = 640 - R_BUTTON // 2
R_CLOSE = (806, 124, 56)


def result_back(won):
    x0, y0, w, h = R_BACK
    s, ctx = c.surface(w, h)
    paper = c.PARCHMENT if won else PARCHMENT_GREY
    wood = c.WOOD if won else WOOD_DARK
    sheet(ctx, 0, R_SHEET_TOP, w, h - R_SHEET_TOP, paper, wood)
    # The stars' sockets, on a wooden crest over the sheet's top edge.
    crest = c.combine(*(ui_parts.star(sx - x0, sy - y0, r + 14, inner=0.52) for sx, sy, r in R_STARS))
    c.toon(ctx, crest, wood, ink=3, shade=6, light=3)
    for sx, sy, r in R_STARS:
        c.toon(ctx, ui_parts.star(sx - x0, sy - y0 + r * 0.06, r, inner=0.5), SOCKET, ink=2.4, shade=2,
               light=r * 0.12)
    rx, ry, rw, rh = R_RIBBON
    ribbon(ctx, rx - x0, ry - y0, rw, rh, c.ROOF_RED if won else NIGHT)
    px, py, pw, ph = R_PANEL
    # The loss's scores are in the board's pale font: a dark panel under them.
    panel = (paper[2], paper[1], paper[2]) if won else DUSK
    c.toon(ctx, c.rounded(px - x0, py - y0, pw, ph, 16), panel, ink=2, shade=3, light=0)
    rule(ctx, px - x0 + 40, px - x0 + pw - 40, R_RULE_Y - y0)
    return c.to_image(s)


def result_layout():
    ui = layerfolder.LayerFolder()
    ui.add("back_win", R_BACK[0], R_BACK[1], result_back(True))
    ui.add("back_lose", R_BACK[0], R_BACK[1], result_back(False))
    for i, (sx, sy, r) in enumerate(R_STARS):
        picture = star_image(r, c.GOLD)
        ui.add("star%d" % i, sx - picture.width // 2, sy - picture.height // 2, picture)
    for name, (x, y, w, h) in R_TEXTS:
        ui.add("text/" + name, x, y, place(w, h))
    for name, x, symbol, material in R_BUTTONS:
        ui.add("button/" + name, x, R_BUTTON_Y, round_face(R_BUTTON, material, symbol))
    cx, cy, size = R_CLOSE
    ui.add("button/close", cx, cy, round_face(size, c.BUTTON_RED, symbol_cross))
    return ui


# ---------------------------------------------------------------- pause menu
# The labels are in the board's 80 pixel font: wide buttons, and the
# menu below the bar's boards with its icon pinned on the ribbon.
P_SHEET = (246, 112, 532, 640)
P_RIBBON = (182, 152, 660, RIBBON_H)
P_CAPTION = (262, 156, 500, 76)
P_ICON = (464, 62, 96)
P_BUTTON = (460, 84)
P_BUTTON_X = 282
P_BUTTONS = [("go", "resume"), ("menu", "restart"), ("menu", "levels"), ("menu", "options"), ("menu", "mmenu")]
P_BUTTON_Y0, P_STEP = 262, 94
P_CLOSE = (744, 84, 56)
LABEL_INSET = (24, 4)


def pause_sheet():
    x0, y0, w, h = P_SHEET
    s, ctx = c.surface(w, h)
    sheet(ctx, 0, 0, w, h)
    return c.to_image(s)


def pause_ribbon():
    w, h = P_RIBBON[2], P_RIBBON[3]
    s, ctx = c.surface(w, h)
    ribbon(ctx, 0, 0, w, h)
    return c.to_image(s)


def pause_icon():
    size = P_ICON[2]
    s, ctx = c.surface(size, size)
    m = size / 2
    c.toon(ctx, c.ellipse(m, m, m - 3, m - 3), c.GOLD, ink=3, shade=5, light=2)
    c.toon(ctx, c.ellipse(m, m, m - 12, m - 12), c.ROOF_BLUE, ink=2.4, shade=7, light=3)
    symbol_pause(ctx, m, m - 12)
    return c.to_image(s)


def pause_layout():
    ui = layerfolder.LayerFolder()
    ui.add("sheet", P_SHEET[0], P_SHEET[1], pause_sheet())
    ui.add("ribbon", P_RIBBON[0], P_RIBBON[1], pause_ribbon())
    ui.add("main_menu_ico", P_ICON[0], P_ICON[1], pause_icon())
    ui.add("text/caption", *P_CAPTION[:2], place(*P_CAPTION[2:]))
    w, h = P_BUTTON
    for style, material in (("go", c.BUTTON_GREEN), ("menu", c.WOOD)):
        ui.add("button/%s_normal" % style, P_BUTTON_X, P_BUTTON_Y0, pill(w, h, material, False))
        ui.add("button/%s_over" % style, P_BUTTON_X, P_BUTTON_Y0, pill(w, h, material, True))
    for k, (style, name) in enumerate(P_BUTTONS):
        folder = "button/%s_%s" % (style, name)
        y = P_BUTTON_Y0 + k * P_STEP
        ui.add(folder + "/pos", P_BUTTON_X, y, place(w, h))
        ui.add(folder + "/label", P_BUTTON_X + LABEL_INSET[0], y + LABEL_INSET[1],
               place(w - 2 * LABEL_INSET[0], h - 2 * LABEL_INSET[1] - 8))
    cx, cy, size = P_CLOSE
    ui.add("button/x_normal", cx, cy, round_face(size, c.BUTTON_RED, symbol_cross))
    ui.add("button/x_over", cx, cy, round_face(size, c.ROOF_RED, symbol_cross))
    ui.add("button/x_close/pos", cx, cy, place(size, size))
    return ui


# ---------------------------------------------------------------- unlock message
M_SHEET = (262, 128, 500, 512)
M_RIBBON = (222, 150, 580, RIBBON_H)
M_CAPTION = (262, 154, 500, 76)
M_ICON = (448, 262, 128)
M_MESSAGE = (302, 398, 420, 124)
M_OK = (412, 538, 200, 84)

# The ids the unlock table opens, by what their icon shows: a tower family
# at a level, or a spell.
TOWER_FAMILIES = {
    10000: sprites.draw_archer, 20000: towers.draw_cannon, 30000: towers.draw_artillery,
    40000: support_towers.draw_booster, 50000: support_towers.draw_mine, 60000: towers.draw_frost,
}
SPELL_ICONS = {3001: "fire", 3002: "frost", 3003: "acid", 3004: "boost", 3005: "storm"}


def message_sheet():
    x0, y0, w, h = M_SHEET
    s, ctx = c.surface(w, h)
    sheet(ctx, 0, 0, w, h)
    # The icon's round window, recessed into the parchment.
    ix, iy, size = M_ICON
    c.toon(ctx, c.ellipse(ix - x0 + size / 2, iy - y0 + size / 2, size / 2 + 6, size / 2 + 6),
           (c.PARCHMENT[1], c.PARCHMENT[1], c.PARCHMENT[0]), ink=2, shade=2, light=3)
    return c.to_image(s)


def message_ribbon():
    w, h = M_RIBBON[2], M_RIBBON[3]
    s, ctx = c.surface(w, h)
    ribbon(ctx, 0, 0, w, h, c.ROOF_BLUE)
    return c.to_image(s)


def ok_button():
    w, h = M_OK[2], M_OK[3]
    return pill(w, h, c.BUTTON_GREEN, False)


def fitted(surface, box):
    """The visible part of a picture (or a cairo surface), scaled to fit a box x box square
    (never enlarged past 1.2), as (surface, width, height)."""
    image = surface if isinstance(surface, Image.Image) else c.to_image(surface)
    bbox = image.getchannel("A").getbbox()
    cropped = image.crop(bbox)
    scale = min(1.2, box / cropped.width, box / cropped.height)
    size = (max(1, round(cropped.width * scale)), max(1, round(cropped.height * scale)))
    return cropped.resize(size, resample=3)


def medallion(face):
    size = M_ICON[2]
    s, ctx = c.surface(size, size)
    m = size / 2
    c.toon(ctx, c.ellipse(m, m, m - 3, m - 3), c.GOLD, ink=3, shade=5, light=2)
    c.toon(ctx, c.ellipse(m, m, m - 11, m - 11), face, ink=2.4, shade=8, light=4)
    return c.to_image(s)


def tower_icon(draw, level):
    picture = medallion(c.PARCHMENT)
    tower = fitted(draw(level, 0.0), 96)
    size = picture.width
    picture.alpha_composite(tower, ((size - tower.width) // 2, (size - tower.height) // 2 + 2))
    if level > 1:
        # An upgrade level: a green badge with a gold arrow per step.
        s, ctx = c.surface(size, size)
        bx, by, br = size - 26, size - 26, 20
        c.toon(ctx, c.ellipse(bx, by, br, br), c.BUTTON_GREEN, ink=2.4, shade=4, light=2)
        for k in range(level - 1):
            dx = (k - (level - 2) / 2) * 13
            c.toon(ctx, ui_parts.arrow_up(bx + dx, by - 2, 9), c.GOLD, ink=1.8, shade=1.5, light=1)
        badge = c.to_image(s)
        picture.alpha_composite(badge)
    return picture


def spell_icon(name):
    picture = medallion(spell_buttons.FACE)
    face = spell_buttons.button(spell_buttons.SPELLS[name])
    size = picture.width
    inner = face.resize((100, 100), resample=3)
    picture.alpha_composite(inner, ((size - 100) // 2, (size - 100) // 2))
    return picture


def hardcore_icon(kind):
    """The rules of hardcore play, which its first level announces: a single
    heart (one life), an upgrade arrow struck through (no permanent
    upgrades), an open padlock (every tower and spell)."""
    picture = medallion(NIGHT)
    size = picture.width
    s, ctx = c.surface(size, size)
    m = size / 2
    if kind == "life":
        hud_heart(ctx, m, m + 4, 30)
    elif kind == "upgrades":
        c.toon(ctx, ui_parts.arrow_up(m, m - 4, 30), c.BUTTON_GREEN, ink=3, shade=4, light=2)
        c.toon(ctx, c.poly([(m - 38, m + 26), (m + 30, m - 34), (m + 38, m - 26), (m - 30, m + 34)]), c.BUTTON_RED,
               ink=2.6, shade=3, light=1)
    else:
        ctx.save()
        ctx.new_path()
        ctx.arc(m + 14, m - 14, 17, math.pi, 2 * math.pi)
        ctx.set_source_rgba(*c.INK)
        ctx.set_line_width(14)
        ctx.stroke()
        ctx.new_path()
        ctx.arc(m + 14, m - 14, 17, math.pi, 2 * math.pi)
        ctx.set_source_rgba(*c.STONE[0])
        ctx.set_line_width(8)
        ctx.stroke()
        ctx.restore()
        c.toon(ctx, c.rounded(m - 30, m - 12, 48, 40, 7), c.GOLD, ink=3, shade=5, light=2)
        c.toon(ctx, c.ellipse(m - 6, m + 4, 5, 5), (c.INK, c.INK, c.INK), ink=1, shade=0, light=0)
    picture.alpha_composite(c.to_image(s))
    return picture


def hud_heart(ctx, x, y, r):
    def path(ctx):
        ctx.move_to(x, y + r * 0.9)
        ctx.curve_to(x - r * 1.5, y - r * 0.1, x - r * 0.8, y - r * 1.3, x, y - r * 0.45)
        ctx.curve_to(x + r * 0.8, y - r * 1.3, x + r * 1.5, y - r * 0.1, x, y + r * 0.9)
        ctx.close_path()
    c.toon(ctx, path, c.ROOF_RED, ink=3, shade=r * 0.3, light=r * 0.2)
    c.flat(ctx, c.ellipse(x - r * 0.4, y - r * 0.45, r * 0.18, r * 0.12, -0.6), c.WHITE[:3] + (0.8,))


# The ids the first hardcore level announces.
HARDCORE_ICONS = {36: "life", 37: "upgrades", 38: "everything"}


def unlock_icons():
    """(id, picture) for what is new to the player: every tower family (its
    first level), every spell and the hardcore rules. The message pages
    only ids with a picture, so a family's higher levels, which the ring
    shows as they open, get none and make no page."""
    icons = []
    for base_id, draw in sorted(TOWER_FAMILIES.items()):
        icons.append((base_id, tower_icon(draw, 1)))
    for spell_id, name in sorted(SPELL_ICONS.items()):
        icons.append((spell_id, spell_icon(name)))
    for rule_id, kind in sorted(HARDCORE_ICONS.items()):
        icons.append((rule_id, hardcore_icon(kind)))
    return icons


def message_layout():
    ui = layerfolder.LayerFolder()
    ui.add("sheet", M_SHEET[0], M_SHEET[1], message_sheet())
    ui.add("ribbon", M_RIBBON[0], M_RIBBON[1], message_ribbon())
    ui.add("button/ok", M_OK[0], M_OK[1], ok_button())
    ui.add("text/caption", M_CAPTION[0], M_CAPTION[1], place(*M_CAPTION[2:]))
    ui.add("text/button", M_OK[0] + 10, M_OK[1] + 2, place(M_OK[2] - 20, M_OK[3] - 18))
    ui.add("text/message", M_MESSAGE[0], M_MESSAGE[1], place(*M_MESSAGE[2:]))
    x, y, _ = M_ICON
    for unlock_id, picture in unlock_icons():
        ui.add("icons/id%d" % unlock_id, x, y, picture)
    return ui


def main(argv):
    out = contentlib.output_from_argv(argv)
    result_layout().write(out, RESULT)
    pause_layout().write(out, INGAME)
    message_layout().write(out, MESSAGE)


if __name__ == "__main__":
    main(sys.argv)
