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


def cairo_to_image(surface):
    """A cairo ARGB32 image surface as a Pillow RGBA image (cairo stores
    premultiplied BGRA in memory on little-endian machines)."""
    from PIL import Image

    surface.flush()
    w, h = surface.get_width(), surface.get_height()
    return Image.frombuffer("RGBA", (w, h), bytes(surface.get_data()), "raw", "BGRa", surface.get_stride(), 1)
