"""Shared helpers of the content generators: files written the same way every
time (fixed PNG settings, no timestamps, "\\n" line ends, sorted where order
would otherwise depend on the machine)."""
import os

PNG_COMPRESS_LEVEL = 9


class Output:
    """Where a generator writes: the folder given on its command line, which
    stands for Resources/."""

    def __init__(self, root):
        self.root = root

    def path(self, rel):
        target = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        return target

    def write_text(self, rel, text):
        with open(self.path(rel), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)

    def write_bytes(self, rel, data):
        with open(self.path(rel), "wb") as f:
            f.write(data)

    def write_png(self, rel, image):
        save_png(image, self.path(rel))


def output_from_argv(argv):
    if len(argv) != 2:
        raise SystemExit("usage: %s OUT (the folder that stands for Resources/)" % argv[0])
    return Output(argv[1])


def save_png(image, path):
    """A Pillow image as an 8-bit RGBA PNG (RGB when the image is opaque and
    says so) with fixed settings and no text, time or gamma chunks."""
    if image.mode not in ("RGBA", "RGB"):
        image = image.convert("RGBA")
    image.save(path, format="PNG", compress_level=PNG_COMPRESS_LEVEL, optimize=False, pnginfo=None)


# How far (in pixels) the colour of visible pixels spreads into the fully
# transparent ones around them: past what texture filtering reaches at the
# sizes the game draws at.
BLEED_PIXELS = 8


def bleed(image, reach=BLEED_PIXELS):
    """The image with every fully transparent pixel given the colour of the
    visible pixels near it (alpha unchanged). A filtered texture mixes a
    visible edge pixel with its transparent neighbours' colour: black there
    draws a dark fringe around every shape, the neighbours' own colour does
    not. Pixels beyond the reach take the mean visible colour."""
    import numpy as np
    from PIL import Image

    rgba = np.asarray(image.convert("RGBA"), dtype=np.float64)
    alpha = rgba[..., 3]
    known = alpha > 0
    if known.all() or not known.any():
        return image
    colour = rgba[..., :3] * known[..., None]
    weight = known.astype(np.float64)
    for _ in range(reach):
        if known.all():
            break
        h, w = weight.shape
        padded_colour = np.pad(colour * weight[..., None], ((1, 1), (1, 1), (0, 0)))
        padded_weight = np.pad(weight, 1)
        total = np.zeros_like(colour)
        count = np.zeros_like(weight)
        for dy in (0, 1, 2):
            for dx in (0, 1, 2):
                if dx != 1 or dy != 1:
                    total += padded_colour[dy:dy + h, dx:dx + w]
                    count += padded_weight[dy:dy + h, dx:dx + w]
        grow = ~known & (count > 0)
        colour[grow] = total[grow] / count[grow][:, None]
        weight = np.where(grow, 1.0, weight)
        known = known | grow
    if not known.all():
        colour[~known] = colour[known].mean(axis=0)
    out = np.dstack([np.clip(np.rint(colour), 0, 255), alpha]).astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def cairo_to_image(surface):
    """A cairo ARGB32 image surface as a Pillow RGBA image (cairo stores
    premultiplied BGRA in memory on little-endian machines), its transparent
    pixels bled (see bleed)."""
    from PIL import Image

    surface.flush()
    w, h = surface.get_width(), surface.get_height()
    return bleed(Image.frombuffer("RGBA", (w, h), bytes(surface.get_data()), "raw", "BGRa", surface.get_stride(), 1))
