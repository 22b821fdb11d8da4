#!/usr/bin/env python3
"""Writes the game's icon, Resources/icons/kr-pv-<N>.png at the hicolor
theme's sizes: a stone tower with a red pennant on a green hill, inside a
rounded badge of evening sky. The window shows the 64-pixel one; an install
puts every size into the hicolor theme, which the desktop entry names.

Drawn once at 1024 pixels with Pillow and scaled down, so each size is the
same picture; the files are the same bytes on every run.
    /usr/bin/python3 scripts/make-icon.py OUT   (OUT stands for Resources/)"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tools", "content"))
import contentlib  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256)
BIG = 1024

SKY_TOP = (38, 52, 110)
SKY_BOTTOM = (232, 140, 84)
HILL = (70, 142, 58)
HILL_DARK = (46, 104, 42)
STONE = (168, 166, 160)
STONE_DARK = (108, 106, 104)
OUTLINE = (34, 30, 36)
WINDOW = (255, 214, 102)
FLAG = (214, 40, 40)


def badge_mask():
    """The rounded square every size is cut to, with a little room around."""
    mask = Image.new("L", (BIG, BIG), 0)
    ImageDraw.Draw(mask).rounded_rectangle((32, 32, BIG - 33, BIG - 33), radius=180, fill=255)
    return mask


def sky():
    """A vertical gradient from night blue to sunset orange."""
    image = Image.new("RGBA", (BIG, BIG))
    draw = ImageDraw.Draw(image)
    for y in range(BIG):
        t = y / (BIG - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM))
        draw.line((0, y, BIG, y), fill=colour + (255,))
    return image


def tower(draw):
    """The tower: a body, a wider top with three merlons, a door, a window
    and a pennant on a pole; thick outlines so it reads at 16 pixels."""
    line = 22
    # Pole and pennant first, behind the top.
    draw.rectangle((500, 120, 524, 330), fill=OUTLINE)
    draw.polygon([(524, 128), (700, 176), (524, 228)], fill=FLAG, outline=OUTLINE, width=line // 2)
    # Body, a little narrower at the top.
    draw.polygon([(352, 860), (672, 860), (640, 430), (384, 430)], fill=STONE, outline=OUTLINE, width=line)
    # Shade on the right third of the body.
    draw.polygon([(566, 850), (660, 850), (631, 440), (566, 440)], fill=STONE_DARK)
    # The top and its merlons.
    draw.rectangle((320, 360, 704, 450), fill=STONE, outline=OUTLINE, width=line)
    for left in (320, 464, 608):
        draw.rectangle((left, 270, left + 96, 372), fill=STONE, outline=OUTLINE, width=line)
    # Door and window.
    draw.rounded_rectangle((452, 690, 572, 860), radius=60, fill=OUTLINE)
    draw.rounded_rectangle((478, 510, 546, 610), radius=34, fill=WINDOW, outline=OUTLINE, width=line // 2)


def picture():
    image = sky()
    draw = ImageDraw.Draw(image)
    # The hill, a wide ellipse whose top shows above the badge's bottom.
    draw.ellipse((-260, 760, BIG + 260, 1500), fill=HILL, outline=HILL_DARK, width=24)
    tower(draw)
    badge = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    badge.paste(image, (0, 0), badge_mask())
    # The badge's rim.
    ImageDraw.Draw(badge).rounded_rectangle((32, 32, BIG - 33, BIG - 33), radius=180, outline=OUTLINE, width=28)
    return badge


def main(argv):
    out = contentlib.output_from_argv(argv)
    big = picture()
    for size in SIZES:
        out.write_png("icons/kr-pv-%d.png" % size, big.resize((size, size), Image.LANCZOS))


if __name__ == "__main__":
    main(sys.argv)
