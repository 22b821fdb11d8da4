"""Layer folders as the game reads them: layers.xml (root "Layers", one
"Layer" per image in layer order, with name, x, y, width, height, opacity
and ind) and one PNG per layer named after it, in the folder itself."""
from xml.sax.saxutils import quoteattr


class LayerFolder:
    def __init__(self):
        self.layers = []

    def add(self, name, x, y, image, ind=None, opacity=255):
        """Appends a layer; image is a Pillow image or None for a layer
        without a picture (an anchor is a 1 x 1 picture instead, so the
        folder stays complete). ind defaults to the layer's position."""
        # Folder queries lower-case what they look for: stored names must be
        # lower case to be found.
        if name != name.lower():
            raise ValueError("layer name %r is not lower case" % name)
        if any(l[0] == name for l in self.layers):
            raise ValueError("layer %r twice" % name)
        self.layers.append((name, int(x), int(y), image, len(self.layers) if ind is None else int(ind),
                            int(opacity)))

    def names(self):
        return [l[0] for l in self.layers]

    def xml(self):
        lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Layers>"]
        for name, x, y, image, ind, opacity in self.layers:
            lines.append('  <Layer name=%s x="%d" y="%d" width="%d" height="%d" opacity="%d" ind="%d"/>'
                         % (quoteattr(name), x, y, image.width, image.height, opacity, ind))
        lines.append("</Layers>")
        return "\n".join(lines) + "\n"

    def write(self, out, folder):
        out.write_text(folder + "/layers.xml", self.xml())
        for name, x, y, image, ind, opacity in self.layers:
            out.write_png(folder + "/" + name + ".png", image)
