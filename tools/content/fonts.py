#!/usr/bin/env python3
"""Writes the game's six bitmap fonts into Resources/td/data/fonts/: for each
a ".fnt" description (the XML variant of the AngelCode format, as the
engine's reader wants it) and its page images, with the outline, the drop
shadow and the fill colours baked into the pages.

Glyphs are rasterised by FreeType through Pillow from freely licensed Debian
faces; each face's licence is copied beside the fonts. The same faces and
package versions give the same bytes: nothing here depends on the time, the
order of a directory listing or a random seed.

Metrics follow the engine's use of them: a font's "size" is also its line
advance, "base" is the baseline's distance from the line top, and a glyph's
offsets place its cell (shadow and outline included) from the pen position
and the line top."""
import os
import shutil
import sys
from dataclasses import dataclass

from fontTools.ttLib import TTFont
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

import contentlib

FONT_FOLDER = "td/data/fonts"


@dataclass(frozen=True)
class Face:
    path: str
    name: str       # the face name written into the description
    package: str    # the Debian package that ships it (licence from its copyright file)
    bold: bool


FACES = {
    "cabin": Face("/usr/share/fonts/opentype/cabin/Cabin-Bold.otf", "Cabin Bold", "fonts-cabin", True),
    "leckerli": Face("/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf", "Leckerli One",
                     "fonts-leckerli-one", False),
    "dejavu": Face("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "DejaVu Sans Bold",
                   "fonts-dejavu-core", True),
}
# Characters a face lacks are taken from this one.
FALLBACK_FACE = "dejavu"


@dataclass(frozen=True)
class Style:
    face: str
    size: int            # line advance in pixels, the number in the font's name
    em: float            # the face's em in pixels, as a fraction of size
    fill_top: tuple      # fill colour at the cap line ...
    fill_bottom: tuple   # ... and at the baseline; a vertical gradient between
    outline: int         # outline width in pixels, 0 for none
    outline_color: tuple
    shadow: tuple        # (dx, dy, blur radius, opacity 0..1); dx = 0, dy = 0 for none
    shadow_color: tuple
    highlight: float = 0.0  # opacity of a light rim along the fill's top edge


# Colours of the art direction (docs/art-direction.md).
INK = (43, 29, 20)        # every outline
SHADOW = (26, 18, 12)
WHITE = (255, 255, 255)
CREAM = (255, 244, 214)   # parchment highlight
GOLD_TOP = (255, 240, 160)     # gold highlight ...
GOLD_BOTTOM = (255, 201, 58)   # ... to gold
PALE = (236, 228, 210)
PALE_BOTTOM = (206, 194, 172)

# The board's six fonts, by their resource names.
FONTS = [
    # HUD buttons, plain button labels, descriptions.
    # Small sizes keep a thin outline, so e, a and s keep their holes.
    ("main_32_1", Style("cabin", 32, 0.92, WHITE, CREAM, 2, INK, (1, 2, 1.2, 0.55), SHADOW)),
    # Spell countdowns, popups, text inputs, the tower menu, health numbers:
    # small text over busy scenery, so a little heavier outline.
    ("main_32_2", Style("cabin", 32, 0.92, WHITE, WHITE, 3, INK, (1, 2, 1.0, 0.6), SHADOW)),
    # The label of the active tab: warm gold.
    ("main_42_1", Style("leckerli", 42, 0.86, GOLD_TOP, GOLD_BOTTOM, 4, INK, (2, 3, 1.5, 0.55), SHADOW, 0.5)),
    # The label of an inactive tab: the same face, muted, no shadow.
    ("main_42_2", Style("leckerli", 42, 0.86, PALE, PALE_BOTTOM, 3, INK, (0, 0, 0.0, 0.0), SHADOW)),
    # Captions, menus and dialog titles: an em well under the line, as the
    # script's swashes, the heavy outline and the shadow need room in the
    # ribbons and buttons they are written on.
    ("main_80", Style("leckerli", 80, 0.70, GOLD_TOP, GOLD_BOTTOM, 7, INK, (3, 5, 2.5, 0.55), SHADOW, 0.5)),
    # Window texts, level titles, prices: the default of every window.
    ("main_42_3", Style("cabin", 42, 0.92, WHITE, CREAM, 4, INK, (2, 3, 1.5, 0.55), SHADOW)),
]

# Printable ASCII, Latin-1 and the typographic marks and letters of
# Windows-1252 that texts in Western languages use.
EXTRA_CHARS = "\u2013\u2014\u2018\u2019\u201a\u201c\u201d\u201e\u2020\u2021\u2022\u2026\u2030\u2039\u203a" \
              "\u20ac\u2122\u0152\u0153\u0160\u0161\u017d\u017e\u0178\u0192\u02c6\u02dc"
CHARACTERS = [chr(c) for c in range(32, 127)] + [chr(c) for c in range(160, 256)] + list(EXTRA_CHARS)
TAB = "\t"
TAB_SPACES = 4
# Drawn as other characters of the same face when the face lacks them.
SUBSTITUTES = {"\u00a0": " ", "\u2026": "..."}
# Pairs among these get kerning records.
KERNED = [chr(c) for c in range(33, 127)]

# Glyph cells are packed with this much empty room around them, so that
# filtering never reads a neighbour.
CELL_GAP = 2
PAGE_SIZES = (256, 512, 1024, 2048)
MAX_PAGE = 2048

# Shaping without ligatures or contextual forms: every character is one glyph.
FEATURES = ["-liga", "-clig", "-calt", "-dlig"]


class FaceAtSize:
    def __init__(self, key, em_px):
        self.key = key
        self.face = FACES[key]
        self.font = ImageFont.truetype(self.face.path, em_px, layout_engine=ImageFont.Layout.RAQM)
        self.cmap = TTFont(self.face.path, lazy=True).getBestCmap()
        self.ascent, self.descent = self.font.getmetrics()
        # Cap height measured on the rendered "H".
        self.cap = -self.font.getbbox("H", anchor="ls", features=FEATURES)[1]

    def has(self, text):
        return all(ord(c) in self.cmap for c in text)

    def length(self, text):
        return self.font.getlength(text, features=FEATURES)


def gradient(height, baseline, cap, top, bottom):
    """An RGB image one pixel wide whose rows run from top (at the cap line)
    to bottom (at the baseline); baseline is the row of the baseline."""
    column = Image.new("RGB", (1, height))
    for y in range(height):
        t = 0.0 if cap <= 0 else (y - (baseline - cap)) / cap
        t = min(1.0, max(0.0, t))
        column.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return column


def render_glyph(face, text, style):
    """The glyph's RGBA cell and its origin (pen x, baseline y) inside it;
    None for a glyph without ink."""
    dx, dy, blur, opacity = style.shadow
    margin = style.outline + abs(dx) + abs(dy) + int(blur * 3) + 4
    x0, y0, x1, y1 = face.font.getbbox(text, anchor="ls", stroke_width=style.outline, features=FEATURES)
    if x1 <= x0 or y1 <= y0:
        return None
    width = x1 - x0 + 2 * margin
    height = y1 - y0 + 2 * margin
    origin = (margin - x0, margin - y0)

    def mask(stroke):
        image = Image.new("L", (width, height), 0)
        ImageDraw.Draw(image).text(origin, text, font=face.font, fill=255, anchor="ls", stroke_width=stroke,
                                   stroke_fill=255, features=FEATURES)
        return image

    fill = mask(0)
    if fill.getbbox() is None:
        return None
    body = mask(style.outline) if style.outline > 0 else fill
    cell = Image.new("RGBA", (width, height), style.shadow_color + (0,))

    if opacity > 0:
        shadow = ImageChops.offset(body, dx, dy)
        if blur > 0:
            shadow = shadow.filter(ImageFilter.GaussianBlur(blur))
        shadow = shadow.point(lambda v: round(v * opacity))
        cell = Image.alpha_composite(cell, Image.merge("RGBA", Image.new("RGB", (width, height),
                                                                          style.shadow_color).split() + (shadow,)))
    if style.outline > 0:
        ink = Image.new("RGBA", (width, height), style.outline_color + (0,))
        ink.putalpha(body)
        cell = Image.alpha_composite(cell, ink)

    colours = gradient(height, origin[1], face.cap, style.fill_top, style.fill_bottom).resize((width, height))
    if style.highlight > 0:
        # A light rim: the fill minus itself moved down a little.
        rim = ImageChops.subtract(fill, ImageChops.offset(fill, 0, max(1, style.size // 28)))
        rim = rim.point(lambda v: round(v * style.highlight))
        colours = Image.composite(Image.new("RGB", (width, height), WHITE), colours, rim)
    paint = colours.convert("RGBA")
    paint.putalpha(fill)
    cell = Image.alpha_composite(cell, paint)

    box = cell.getchannel("A").getbbox()
    cell = cell.crop(box)
    return cell, (origin[0] - box[0], origin[1] - box[1])


@dataclass
class Glyph:
    code: int
    cell: Image.Image  # None for a glyph without ink
    pen: tuple         # pen position inside the cell
    advance: int
    x: int = 0
    y: int = 0
    page: int = 0


def build_glyphs(style):
    em_px = round(style.size * style.em)
    face = FaceAtSize(style.face, em_px)
    fallback = FaceAtSize(FALLBACK_FACE, em_px)
    glyphs = {}
    for char in CHARACTERS:
        text = SUBSTITUTES.get(char, char)
        source = face if face.has(text) else fallback if fallback.has(char) else None
        if source is fallback:
            text = char
        if source is None:
            continue
        rendered = render_glyph(source, text, style)
        # The outline widens every glyph by its width on both sides; the
        # advance grows by half a width: neighbouring outlines overlap by
        # half (ink on ink) and never reach the next fill, and the text is
        # tracked as the face is, not loosely.
        advance = round(source.length(text)) + (style.outline + 1) // 2
        cell, pen = rendered if rendered else (None, (0, 0))
        # The outline's left half starts at the pen.
        pen = (pen[0] - style.outline, pen[1])
        glyphs[ord(char)] = Glyph(ord(char), cell, pen, advance)
    glyphs[ord(TAB)] = Glyph(ord(TAB), None, (0, 0), glyphs[ord(" ")].advance * TAB_SPACES)
    return face, glyphs


def kerning_pairs(face, glyphs):
    pairs = []
    for second in KERNED:
        if ord(second) not in glyphs or not face.has(second):
            continue
        for first in KERNED:
            if ord(first) not in glyphs or not face.has(first):
                continue
            amount = round(face.length(first + second) - face.length(first) - face.length(second))
            if amount != 0:
                pairs.append((ord(first), ord(second), amount))
    return pairs


def pack(glyphs):
    """Shelf packing, tallest first; returns the page side and page count."""
    inked = sorted((g for g in glyphs.values() if g.cell is not None),
                   key=lambda g: (-g.cell.height, -g.cell.width, g.code))

    def place(side):
        page, x, y, shelf = 0, CELL_GAP, CELL_GAP, 0
        spots = []
        for glyph in inked:
            w, h = glyph.cell.size
            if x + w + CELL_GAP > side:
                x, y, shelf = CELL_GAP, y + shelf + CELL_GAP, 0
            if y + h + CELL_GAP > side:
                page, x, y, shelf = page + 1, CELL_GAP, CELL_GAP, 0
            spots.append((glyph, page, x, y))
            x += w + CELL_GAP
            shelf = max(shelf, h)
        return spots, page + 1

    for side in PAGE_SIZES:
        spots, pages = place(side)
        if pages == 1 or side == MAX_PAGE:
            break
    for glyph, page, x, y in spots:
        glyph.page, glyph.x, glyph.y = page, x, y
    return side, pages


# The letters whose ink spans a line of text: the tallest capitals and
# ascenders and the deepest descenders.
TALL = "Hdlf"
DEEP = "pgy"


def ink_centred_base(style, glyphs):
    """The baseline's distance from the line top that puts the ink of a line
    (ascender top to descender bottom, outline and shadow included) in the
    middle of the line advance: the game centres a text's line boxes on its
    place, so the letters then sit in the middle of the place."""
    above = max(glyphs[ord(ch)].pen[1] for ch in TALL if glyphs[ord(ch)].cell is not None)
    below = max(glyphs[ord(ch)].cell.height - glyphs[ord(ch)].pen[1] for ch in DEEP
                if glyphs[ord(ch)].cell is not None)
    return round((style.size + above - below) / 2)


def write_font(out, name, style):
    face, glyphs = build_glyphs(style)
    side, page_count = pack(glyphs)
    base = ink_centred_base(style, glyphs)

    # Each page is cut below its lowest glyph: the rows under it would be
    # decoded and kept in a texture for nothing. The engine lays glyphs out
    # by the page image's own size; "scaleH" gives the tallest page.
    heights = [CELL_GAP] * page_count
    for glyph in glyphs.values():
        if glyph.cell is not None:
            heights[glyph.page] = max(heights[glyph.page], glyph.y + glyph.cell.height + CELL_GAP)
    pages = [Image.new("RGBA", (side, height), style.shadow_color + (0,)) for height in heights]
    for glyph in glyphs.values():
        if glyph.cell is not None:
            pages[glyph.page].paste(glyph.cell, (glyph.x, glyph.y))
    page_files = []
    for index, image in enumerate(pages):
        file_name = "%s_%d.png" % (name, index)
        out.write_png("%s/%s" % (FONT_FOLDER, file_name), image)
        page_files.append(file_name)

    face_info = FACES[style.face]
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        "<font>",
        '  <info face="%s" size="%d" bold="%d" italic="0" charset="" unicode="1" stretchH="100" smooth="1" '
        'aa="1" padding="0,0,0,0" spacing="%d,%d" outline="%d"/>'
        % (face_info.name, style.size, 1 if face_info.bold else 0, CELL_GAP, CELL_GAP, style.outline),
        '  <common lineHeight="%d" base="%d" scaleW="%d" scaleH="%d" pages="%d" packed="0" alphaChnl="0" '
        'redChnl="4" greenChnl="4" blueChnl="4"/>' % (style.size, base, side, max(heights), page_count),
        "  <pages>",
    ]
    lines += ['    <page id="%d" file="%s"/>' % (i, f) for i, f in enumerate(page_files)]
    lines += ["  </pages>", '  <chars count="%d">' % len(glyphs)]
    for code in sorted(glyphs):
        g = glyphs[code]
        w, h = g.cell.size if g.cell is not None else (0, 0)
        lines.append('    <char id="%d" x="%d" y="%d" width="%d" height="%d" xoffset="%d" yoffset="%d" '
                     'xadvance="%d" page="%d" chnl="15"/>'
                     % (code, g.x, g.y, w, h, -g.pen[0], base - g.pen[1], g.advance, g.page))
    lines.append("  </chars>")
    pairs = kerning_pairs(face, glyphs)
    lines.append('  <kernings count="%d">' % len(pairs))
    lines += ['    <kerning first="%d" second="%d" amount="%d"/>' % p for p in pairs]
    lines += ["  </kernings>", "</font>"]
    out.write_text("%s/%s.fnt" % (FONT_FOLDER, name), "\n".join(lines) + "\n")


def write_licences(out):
    """Each face's Debian copyright file, which holds its licence."""
    used = sorted({s.face for _, s in FONTS} | {FALLBACK_FACE})
    for key in used:
        package = FACES[key].package
        shutil.copyfile("/usr/share/doc/%s/copyright" % package,
                        out.path("%s/LICENSE-%s.txt" % (FONT_FOLDER, package)))


def main(argv):
    out = contentlib.output_from_argv(argv)
    for name, style in FONTS:
        write_font(out, name, style)
    write_licences(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
