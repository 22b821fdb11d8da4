"""Layer folders as the game reads them: layers.xml (root "Layers", one
"Layer" per image in layer order, with name, x, y, width, height, opacity
and ind) and the pictures, in the folder itself.

The images are packed into atlas pages "atlas_0.png", "atlas_1.png", ...
(see atlas.py); their Layer names the page ("atlas") and the image's
rectangle on it ("tu1", "tv1", "tu2", "tv2", v running upwards). An image
wider or taller than OWN_FILE_SIDE (a level's ground), or one the game
loads by its path rather than through the folder, is a PNG of its own,
named after its layer."""
from xml.sax.saxutils import quoteattr

import atlas

OWN_FILE_SIDE = 1024
PAGE_FILE = "atlas_%d.png"


def corner_text(value):
    """A texture coordinate written so that it reads back exactly: short
    where it is a short binary fraction (pages are a power of two wide),
    else with every digit a double needs (their heights need not be)."""
    text = format(value, ".12g")
    if float(text) != value:
        text = repr(float(value))
    return text


class Place:
    """A rectangle-only record: a layer with a size and no picture (a text
    place the game must not find an image for)."""

    def __init__(self, width, height):
        self.width, self.height = int(width), int(height)
        self.size = (self.width, self.height)


class LayerFolder:
    def __init__(self):
        self.layers = []

    def add(self, name, x, y, image, ind=None, opacity=255, own_file=False):
        """Appends a layer; image is a Pillow image (an anchor is a 1 x 1
        picture, so the folder stays complete). ind defaults to the layer's
        position. own_file keeps the image out of the pages, for one the
        game loads by its path (folder/name)."""
        # Folder queries lower-case what they look for: stored folders must
        # be lower case to be found. The leaf keeps the case the game asks
        # for (text places such as "text/levelName").
        folder = name.rpartition("/")[0]
        if folder != folder.lower():
            raise ValueError("layer folder of %r is not lower case" % name)
        if any(l[0] == name for l in self.layers):
            raise ValueError("layer %r twice" % name)
        self.layers.append((name, int(x), int(y), image, len(self.layers) if ind is None else int(ind),
                            int(opacity), own_file))

    def names(self):
        return [l[0] for l in self.layers]

    def packed(self):
        """The pages and where each packed layer went: ([(width, height,
        [(image, x, y), ...]), ...], {layer index: (page file, x, y, page
        width, page height)})."""
        indices = [i for i, l in enumerate(self.layers)
                   if not isinstance(l[3], Place) and max(l[3].size) <= OWN_FILE_SIDE and not l[6]]
        pages, where = [], {}
        for number, (width, height, placed) in enumerate(atlas.pack([self.layers[i][3].size for i in indices])):
            page_file = PAGE_FILE % number
            if page_file[:-len(".png")] in self.names():
                raise ValueError("layer %r has the name of an atlas page" % page_file[:-len(".png")])
            images = []
            for k, (x, y) in sorted(placed.items()):
                images.append((self.layers[indices[k]][3], x, y))
                where[indices[k]] = (page_file, x, y, width, height)
            pages.append((width, height, images))
        return pages, where

    def xml(self, where):
        lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Layers>"]
        for index, (name, x, y, image, ind, opacity, _) in enumerate(self.layers):
            line = '  <Layer name=%s x="%d" y="%d" width="%d" height="%d" opacity="%d" ind="%d"' \
                   % (quoteattr(name), x, y, image.width, image.height, opacity, ind)
            if index in where:
                page_file, px, py, page_w, page_h = where[index]
                corners = atlas.texture_corners(px, py, image.width, image.height, page_w, page_h)
                line += ' atlas=%s tu1="%s" tv1="%s" tu2="%s" tv2="%s"' \
                        % ((quoteattr(page_file),) + tuple(corner_text(v) for v in corners))
            lines.append(line + "/>")
        lines.append("</Layers>")
        return "\n".join(lines) + "\n"

    def write(self, out, folder):
        pages, where = self.packed()
        out.write_text(folder + "/layers.xml", self.xml(where))
        for number, (width, height, images) in enumerate(pages):
            out.write_png(folder + "/" + PAGE_FILE % number, atlas.compose(width, height, images))
        for index, (name, _, _, image, _, _, _) in enumerate(self.layers):
            if index not in where and not isinstance(image, Place):
                out.write_png(folder + "/" + name + ".png", image)
