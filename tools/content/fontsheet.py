#!/usr/bin/env python3
"""Renders the game's bitmap fonts into one review sheet (PNG, not
committed): each font writes sample lines over a light plate and over
scenery green, placed as the engine places glyphs (pen, offsets, advances,
kerning, the size as line advance)."""
import argparse
import os
import sys
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "Resources"))
FONT_FOLDER = os.path.join("td", "data", "fonts")
NAMES = ["main_32_1", "main_32_2", "main_42_1", "main_42_2", "main_80", "main_42_3"]

SAMPLES = [
    "Tower Keep  Wave 3/12  Next wave in 7",
    "0123456789 +25% x2 $1,250 \u2022 100%",
    "Trade 15 crystals for the gold you need?",
    "\u00c0\u00c9\u00ce\u00d5\u00dc \u00e0\u00e9\u00ee\u00f5\u00fc \u00df\u00e7\u00f1 \u00bf\u00a1 \u00ab\u00bb "
    "\u201cquotes\u201d \u2026 \u20ac \u00a9",
    "AVAWATo Ty Wo Yo fi fl ff LT",
]
PLATE = (226, 196, 140)
GRASS = (96, 168, 62)
PANEL = 1200


class BitmapFont:
    def __init__(self, path):
        root = ET.parse(path).getroot()
        self.size = int(root.find("info").get("size"))
        self.base = int(root.find("common").get("base"))
        folder = os.path.dirname(path)
        self.pages = {int(p.get("id")): Image.open(os.path.join(folder, p.get("file"))).convert("RGBA")
                      for p in root.find("pages")}
        self.chars = {}
        for c in root.find("chars"):
            self.chars[int(c.get("id"))] = {k: int(c.get(k)) for k in
                                            ("x", "y", "width", "height", "xoffset", "yoffset", "xadvance", "page")}
        self.kerning = {}
        kernings = root.find("kernings")
        for k in (kernings if kernings is not None else []):
            self.kerning[(int(k.get("first")), int(k.get("second")))] = int(k.get("amount"))

    def draw(self, image, x, y, text):
        """Writes one line with its top at y; returns the pen's end."""
        previous = None
        for char in text:
            glyph = self.chars.get(ord(char), self.chars.get(ord("?")))
            if previous is not None:
                x += self.kerning.get((previous, ord(char)), 0)
            if glyph["width"] > 0:
                cell = self.pages[glyph["page"]].crop((glyph["x"], glyph["y"], glyph["x"] + glyph["width"],
                                                       glyph["y"] + glyph["height"]))
                image.alpha_composite(cell, (x + glyph["xoffset"], y + glyph["yoffset"]))
            x += glyph["xadvance"]
            previous = ord(char)
        return x


def render(root, out):
    fonts = [(name, BitmapFont(os.path.join(root, FONT_FOLDER, name + ".fnt"))) for name in NAMES]
    label_font = fonts[0][1]
    rows = []
    for name, font in fonts:
        height = 40 + font.size * len(SAMPLES) + 20
        panel = Image.new("RGBA", (PANEL * 2, height), PLATE + (255,))
        ImageDraw.Draw(panel).rectangle((PANEL, 0, PANEL * 2, height), fill=GRASS + (255,))
        for side in (0, PANEL):
            label_font.draw(panel, side + 10, 4, name)
            for line, text in enumerate(SAMPLES):
                font.draw(panel, side + 20, 40 + line * font.size, text)
            # The baseline of the first sample line.
            ImageDraw.Draw(panel).line((side, 40 + font.base, side + 14, 40 + font.base), fill=(200, 0, 0, 255))
        rows.append(panel)
    sheet = Image.new("RGBA", (PANEL * 2, sum(r.height for r in rows)), (0, 0, 0, 255))
    y = 0
    for row in rows:
        sheet.paste(row, (0, y))
        y += row.height
    sheet.save(out)
    return out


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=DEFAULT_ROOT)
    parser.add_argument("--out", default="fonts-sheet.png")
    args = parser.parse_args(argv)
    print(render(args.root, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
