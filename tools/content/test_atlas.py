"""Tests of the atlas packer and the layer-folder writer (python3 -m unittest
test_atlas, from tools/content/; ctest runs it as ContentPipeline.Atlas).
The placement tests need nothing but the interpreter; the pixel tests need
Pillow and are skipped without it."""
import os
import random
import tempfile
import unittest
import xml.etree.ElementTree as ET

import atlas

try:
    from PIL import Image
    HAVE_PIL = True
except ImportError:
    HAVE_PIL = False

G = atlas.GUTTER


def is_power_of_two(n):
    return n > 0 and n & (n - 1) == 0


def mixed_sizes(count, seed, largest):
    rnd = random.Random(seed)
    return [(rnd.randint(1, largest), rnd.randint(1, largest)) for _ in range(count)]


class Placement(unittest.TestCase):
    def check_pages(self, sizes, pages):
        """Every image on one page, inside it with its gutter, no two cells
        overlapping, pages a power of two wide and no taller than their
        lowest cell."""
        seen = []
        for width, height, placed in pages:
            self.assertTrue(is_power_of_two(width), (width, height))
            self.assertLessEqual(max(width, height), atlas.MAX_SIDE)
            self.assertEqual(height, max(y + sizes[i][1] + G for i, (x, y) in placed.items()), (width, height))
            cells = []
            for i, (x, y) in placed.items():
                w, h = sizes[i]
                cell = (x - G, y - G, x + w + G, y + h + G)
                self.assertTrue(cell[0] >= 0 and cell[1] >= 0 and cell[2] <= width and cell[3] <= height,
                                (i, cell, width, height))
                for j, other in cells:
                    apart = cell[2] <= other[0] or other[2] <= cell[0] or cell[3] <= other[1] or other[3] <= cell[1]
                    self.assertTrue(apart, "cells of %d and %d overlap" % (i, j))
                cells.append((i, cell))
            seen += placed
        self.assertEqual(sorted(seen), list(range(len(sizes))))

    def test_every_image_lands_once_inside_its_page_apart_from_the_others(self):
        cases = [
            ("one anchor", [(1, 1)]),
            ("a walk cycle", [(56, 72)] * 30),
            ("frames and anchors", [(110, 164)] * 24 + [(1, 1)] * 6 + [(30, 10)]),
            ("mixed", mixed_sizes(120, 7, 200)),
            ("more than a page holds", [(600, 500)] * 40),
            ("the largest image a page holds", [(atlas.MAX_SIDE - 2 * G, atlas.MAX_SIDE - 2 * G), (3, 3)]),
        ]
        for name, sizes in cases:
            with self.subTest(name):
                self.check_pages(sizes, atlas.pack(sizes))

    def test_the_page_is_the_smallest_power_of_two_that_holds_the_images_and_their_gutters_cut_below(self):
        cases = [
            ([(1, 1)], (8, 5)),
            ([(60, 60)], (64, 64)),
            ([(61, 60)], (128, 64)),
            ([(60, 61)], (64, 65)),
            ([(60, 60)] * 2, (128, 64)),
            ([(60, 60)] * 3, (128, 128)),
            ([(60, 60)] * 2 + [(30, 20)], (128, 88)),
            ([(1020, 2044)], (1024, 2048)),
        ]
        for sizes, page in cases:
            with self.subTest(sizes=sizes):
                pages = atlas.pack(sizes)
                self.assertEqual([p[:2] for p in pages], [page])

    def test_images_that_overflow_a_page_start_the_next_and_only_the_last_page_is_smaller(self):
        sizes = [(1000, 1000)] * 9
        pages = atlas.pack(sizes)
        self.assertEqual([p[:2] for p in pages], [(2048, 2008), (2048, 2008), (1024, 1004)])
        self.assertEqual([len(p[2]) for p in pages], [4, 4, 1])

    def test_an_image_too_big_for_a_page_is_refused(self):
        for size in [(atlas.MAX_SIDE - 2 * G + 1, 4), (4, atlas.MAX_SIDE), (0, 5)]:
            with self.subTest(size=size):
                with self.assertRaises(ValueError):
                    atlas.pack([(8, 8), size])

    def test_texture_corners_run_v_upwards(self):
        # A 100 x 40 image 256 from the left and 128 from the top of a 512 x
        # 512 page: its upper edge is v 0.75, its lower edge v 0.671875.
        self.assertEqual(atlas.texture_corners(256, 128, 100, 40, 512, 512), (0.5, 0.671875, 0.6953125, 0.75))
        self.assertEqual(atlas.texture_corners(0, 0, 64, 32, 64, 32), (0.0, 0.0, 1.0, 1.0))


@unittest.skipUnless(HAVE_PIL, "needs python3-pil")
class Pixels(unittest.TestCase):
    @staticmethod
    def noise(w, h, seed, clear_border=False):
        rnd = random.Random(seed)
        image = Image.new("RGBA", (w, h))
        image.putdata([(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256), rnd.randrange(256))
                       for _ in range(w * h)])
        if clear_border:
            for x in range(w):
                image.putpixel((x, 0), (0, 0, 0, 0))
        return image

    def test_a_page_holds_each_image_exactly_with_its_edges_repeated_into_the_gutter(self):
        images = [self.noise(w, h, k) for k, (w, h) in enumerate([(1, 1), (5, 3), (17, 9), (2, 30), (40, 40)])]
        ((width, height, placed),) = atlas.pack([im.size for im in images])
        page = atlas.compose(width, height, [(images[i], x, y) for i, (x, y) in placed.items()])
        self.assertEqual(page.mode, "RGBA")
        self.assertEqual(page.size, (width, height))
        covered = set()
        for i, (x, y) in placed.items():
            im = images[i]
            w, h = im.size
            self.assertEqual(list(page.crop((x, y, x + w, y + h)).getdata()), list(im.getdata()), "image %d" % i)
            # The gutter is what clamping to the image's edge would read.
            for gy in range(-G, h + G):
                for gx in range(-G, w + G):
                    covered.add((x + gx, y + gy))
                    if 0 <= gx < w and 0 <= gy < h:
                        continue
                    edge = im.getpixel((min(max(gx, 0), w - 1), min(max(gy, 0), h - 1)))
                    self.assertEqual(page.getpixel((x + gx, y + gy)), edge, "image %d at %d, %d" % (i, gx, gy))
        for py in range(height):
            for px in range(width):
                if (px, py) not in covered:
                    self.assertEqual(page.getpixel((px, py))[3], 0, "outside every cell at %d, %d" % (px, py))

    def test_a_layer_folder_writes_records_that_find_their_pixels_on_the_pages(self):
        import contentlib
        import layerfolder

        folder = layerfolder.LayerFolder()
        images = {}
        for k, (name, x, y, w, h) in enumerate([("walk/01", 0, 0, 56, 72), ("walk/02", 0, 0, 56, 72),
                                                 ("w0", 28, 48, 1, 1), ("ground", -171, 0, 1366, 20),
                                                 ("$tree_01", -30, 400, 120, 150), ("shadows/s", 0, 0, 6, 4)]):
            images[name] = self.noise(w, h, k)
            folder.add(name, x, y, images[name], ind=10 + k, own_file=name.startswith("shadows/"))
        with tempfile.TemporaryDirectory() as out:
            folder.write(contentlib.Output(out), "units")
            root = ET.parse(os.path.join(out, "units", "layers.xml")).getroot()
            records = root.findall("Layer")
            self.assertEqual([e.get("name") for e in records],
                             ["walk/01", "walk/02", "w0", "ground", "$tree_01", "shadows/s"])
            pages = {}
            for k, e in enumerate(records):
                name = e.get("name")
                with self.subTest(name):
                    image = images[name]
                    self.assertEqual((e.get("width"), e.get("height"), e.get("ind")),
                                     (str(image.width), str(image.height), str(10 + k)))
                    if name in ("ground", "shadows/s"):
                        # Wider than a packed image may be, or asked to be:
                        # a file of its own.
                        self.assertIsNone(e.get("atlas"))
                        with Image.open(os.path.join(out, "units", name + ".png")) as own:
                            self.assertEqual(own.convert("RGBA").tobytes(), image.tobytes())
                        continue
                    self.assertEqual(e.get("atlas"), "atlas_0.png")
                    if e.get("atlas") not in pages:
                        with Image.open(os.path.join(out, "units", e.get("atlas"))) as f:
                            pages[e.get("atlas")] = f.convert("RGBA")
                    page = pages[e.get("atlas")]
                    tu1, tv1, tu2, tv2 = (float(e.get(a)) for a in ("tu1", "tv1", "tu2", "tv2"))
                    # The engine's rectangle: (tu1, 1 - tv2, tu2 - tu1, tv2 - tv1), y down.
                    # Pages need not be a power of two tall, so the
                    # corners are whole pixels to within rounding, which
                    # the engine rounds away.
                    exact = (tu1 * page.width, (1 - tv2) * page.height, (tu2 - tu1) * page.width,
                             (tv2 - tv1) * page.height)
                    left, top, w, h = (round(v) for v in exact)
                    for v, whole in zip(exact, (left, top, w, h)):
                        self.assertAlmostEqual(v, whole, delta=1e-6)
                    self.assertEqual((w, h), image.size)
                    crop = page.crop((left, top, left + w, top + h))
                    self.assertEqual(crop.tobytes(), image.tobytes())
            self.assertEqual(sorted(os.listdir(os.path.join(out, "units"))),
                             ["atlas_0.png", "ground.png", "layers.xml", "shadows"])

    def test_a_layer_named_like_a_page_is_refused(self):
        import layerfolder

        folder = layerfolder.LayerFolder()
        folder.add("atlas_0", 0, 0, self.noise(2, 2, 1))
        with self.assertRaises(ValueError):
            folder.packed()


RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Resources")


def invisible_edge_errors(image, tolerance):
    """(x, y, rgb, expected) of the fully transparent pixels next to visible
    ones whose colour is not the mean of their visible neighbours."""
    import numpy as np

    rgba = np.asarray(image.convert("RGBA"), dtype=np.float64)
    h, w = rgba.shape[:2]
    visible = rgba[..., 3] > 0
    colour = np.pad(rgba[..., :3] * visible[..., None], ((1, 1), (1, 1), (0, 0)))
    weight = np.pad(visible.astype(np.float64), 1)
    total = sum(colour[dy:dy + h, dx:dx + w] for dy in range(3) for dx in range(3) if (dx, dy) != (1, 1))
    count = sum(weight[dy:dy + h, dx:dx + w] for dy in range(3) for dx in range(3) if (dx, dy) != (1, 1))
    edge = ~visible & (count > 0)
    expected = np.zeros_like(total)
    expected[edge] = total[edge] / count[edge][:, None]
    wrong = edge & (np.abs(rgba[..., :3] - expected).max(axis=2) > tolerance)
    return [(int(x), int(y), tuple(rgba[y, x, :3]), tuple(expected[y, x])) for y, x in zip(*np.nonzero(wrong))]


@unittest.skipUnless(HAVE_PIL, "needs python3-pil")
class TransparentPixels(unittest.TestCase):
    """A filtered texture mixes an edge pixel with its transparent
    neighbours' colour, so those carry the colour of the shape they border
    (black there would draw a dark fringe)."""

    def test_cairo_images_bleed_their_colour_into_transparent_pixels(self):
        import cairo

        import contentlib

        s = cairo.ImageSurface(cairo.FORMAT_ARGB32, 40, 20)
        ctx = cairo.Context(s)
        ctx.rectangle(4, 4, 8, 8)
        ctx.set_source_rgba(1.0, 0.0, 0.0, 1.0)
        ctx.fill()
        ctx.rectangle(12, 4, 8, 8)
        ctx.set_source_rgba(0.0, 0.0, 1.0, 0.5)
        ctx.fill()
        image = contentlib.cairo_to_image(s)
        self.assertEqual(invisible_edge_errors(image, 1), [])
        # Alpha is kept, a visible half-transparent pixel keeps its colour.
        self.assertEqual(image.getpixel((2, 2)), (255, 0, 0, 0))
        self.assertEqual(image.getpixel((14, 6))[3], 128)
        self.assertEqual(image.getpixel((14, 6))[:3], (0, 0, 255))
        # Far beyond the reach: the mean visible colour, not black.
        self.assertNotEqual(image.getpixel((39, 19))[:3], (0, 0, 0))
        self.assertEqual(image.getpixel((39, 19))[3], 0)

    def test_the_bundled_unit_and_tower_frames_have_no_dark_fringe(self):
        folders = [os.path.join(RESOURCES, "td", kind, name) for kind in ("units", "towers")
                   for name in sorted(os.listdir(os.path.join(RESOURCES, "td", kind)))]
        self.assertTrue(folders)
        for folder in folders:
            pages = {}
            for e in ET.parse(os.path.join(folder, "layers.xml")).getroot():
                if e.get("atlas") is None or int(e.get("width")) < 2:
                    continue
                if e.get("atlas") not in pages:
                    with Image.open(os.path.join(folder, e.get("atlas"))) as f:
                        pages[e.get("atlas")] = f.convert("RGBA")
                page = pages[e.get("atlas")]
                tu1, tv2 = float(e.get("tu1")), float(e.get("tv2"))
                left, top = round(tu1 * page.width), round((1 - tv2) * page.height)
                crop = page.crop((left, top, left + int(e.get("width")), top + int(e.get("height"))))
                errors = invisible_edge_errors(crop, 2)
                self.assertEqual(errors[:3], [], "%s %s" % (os.path.basename(folder), e.get("name")))


if __name__ == "__main__":
    unittest.main()
