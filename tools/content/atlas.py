"""Atlas pages: many small images packed into a few power-of-two pages, so
the game draws every sprite of a folder from one texture.

Each image gets a cell of its own size plus GUTTER pixels on every side.
The gutter holds the image's edge pixels stretched outwards (its corners
repeat the corner pixels), so that linear filtering at the image's border
reads what a texture of the image alone would read with its edges clamped,
and never a neighbour's pixels; beyond the gutters the page is transparent.

Placement is a shelf packer, the same layout for the same sizes every time:
images taller first (then wider first, then in the order given), left to
right along a shelf as tall as its first image, a new shelf below when the
next image does not fit the width. A page is the smallest power-of-two
rectangle (by area, then the squarer, then the wider) that holds all the
images left; when not even MAX_SIDE x MAX_SIDE does, one such page is filled
with those that fit, in that order, and the rest go on to the next page.
The page is then cut to the bottom of its lowest cell: the rows below hold
nothing but would be decoded and kept in the texture all the same (the
renderer takes any size; a 2048 x 2048 page of units once held pixels only
in its top 1060 rows).

Placement needs only the interpreter; the pixels need Pillow."""
GUTTER = 2
MAX_SIDE = 2048


def page_sizes():
    """Every power-of-two page up to MAX_SIDE a side, in the order tried."""
    sides = [1 << k for k in range(MAX_SIDE.bit_length()) if 1 << k <= MAX_SIDE]
    return sorted(((w, h) for w in sides for h in sides), key=lambda s: (s[0] * s[1], max(s), -s[0]))


def fits_a_page(size):
    w, h = size
    return 0 < w and 0 < h and w + 2 * GUTTER <= MAX_SIDE and h + 2 * GUTTER <= MAX_SIDE


def shelves(cells, order, width, height):
    """Places the cells (w, h) named by `order` on shelves of a width x
    height page. Returns ({index: (x, y) of the cell}, [indices left over])."""
    placed, left = {}, []
    x = y = shelf_h = 0
    for i in order:
        cw, ch = cells[i]
        px, py, top = x, y, shelf_h
        if px + cw > width:
            px, py, top = 0, y + shelf_h, 0
        if cw > width or py + ch > height:
            left.append(i)
            continue
        placed[i] = (px, py)
        x, y, shelf_h = px + cw, py, max(top, ch)
    return placed, left


def pack(sizes):
    """Pages for images of the given sizes [(w, h), ...]: a list of
    (page width, page height, {index into sizes: (x, y) of the image's top
    left corner on that page}), every index on exactly one page."""
    for i, size in enumerate(sizes):
        if not fits_a_page(size):
            raise ValueError("image %d of %d x %d does not fit a %d x %d page" % ((i,) + tuple(size) + (MAX_SIDE,) * 2))
    cells = [(w + 2 * GUTTER, h + 2 * GUTTER) for w, h in sizes]
    remaining = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    pages = []
    while remaining:
        for width, height in page_sizes():
            placed, left = shelves(cells, remaining, width, height)
            if not left:
                break
        else:
            width = height = MAX_SIDE
            placed, left = shelves(cells, remaining, width, height)
        height = max(y + cells[i][1] for i, (x, y) in placed.items())
        pages.append((width, height, {i: (x + GUTTER, y + GUTTER) for i, (x, y) in placed.items()}))
        remaining = left
    return pages


def with_gutter(image):
    """The image on a canvas GUTTER pixels larger on every side, its edge
    pixels repeated out to the canvas's border."""
    from PIL import Image

    image = image.convert("RGBA")
    w, h, g = image.width, image.height, GUTTER
    out = Image.new("RGBA", (w + 2 * g, h + 2 * g), (0, 0, 0, 0))
    out.paste(image, (g, g))
    out.paste(image.crop((0, 0, w, 1)).resize((w, g), Image.NEAREST), (g, 0))
    out.paste(image.crop((0, h - 1, w, h)).resize((w, g), Image.NEAREST), (g, g + h))
    # The columns are taken after the rows, so the corners repeat the corner pixels.
    out.paste(out.crop((g, 0, g + 1, h + 2 * g)).resize((g, h + 2 * g), Image.NEAREST), (0, 0))
    out.paste(out.crop((g + w - 1, 0, g + w, h + 2 * g)).resize((g, h + 2 * g), Image.NEAREST), (g + w, 0))
    return out


def compose(width, height, images):
    """A transparent width x height page with each (image, x, y) at its
    place and its gutter around it."""
    from PIL import Image

    page = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for image, x, y in images:
        page.paste(with_gutter(image), (x - GUTTER, y - GUTTER))
    return page


def texture_corners(x, y, w, h, page_w, page_h):
    """(tu1, tv1, tu2, tv2) of an image's rectangle on a page as layers.xml
    gives them: u runs left to right, v bottom to top (tv1 is the image's
    lower edge, tv2 its upper one)."""
    return x / page_w, 1.0 - (y + h) / page_h, (x + w) / page_w, 1.0 - y / page_h
