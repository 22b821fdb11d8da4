#!/usr/bin/env python3
"""Renders review sheets of the bundled content into build/contact/ (not
committed): every layer folder under Resources/ as a sheet of its images
with their names, grouped by folder and animation group, and each of its
atlas pages as it is and with its records' rectangles outlined; every
bitmap font (.fnt) with its pages and a sample line; every level as its
scenery put together in the game's draw order, with towers of each level
and enemies placed by their anchors (to judge sizes), and with the level
file's road graph, lanes and spots drawn over it.

    contact_sheets.py [--resources DIR] [OUT]   (default Resources/, build/contact)

It reads what is committed, through the same rules the game reads it by
(layers.xml records, names, draw index), so the sheets show what the game
gets."""
import glob
import math
import os
import sys
import xml.etree.ElementTree as ET

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
RESOURCES = os.path.join(REPO, "Resources")
FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BACKDROP = (58, 64, 72)
CHECKER = ((200, 200, 200), (232, 232, 232))
SHEET_WIDTH = 1600
MAX_CELL = 220

sys.path.insert(0, HERE)
import roadgeom  # noqa: E402


def font(size):
    try:
        return ImageFont.truetype(FONT_FILE, size)
    except OSError:
        return ImageFont.load_default()


def page_rect(e, page):
    """The pixel rectangle (left, top, right, bottom) of an atlas record on
    its page; v runs upwards, so tv2 is the top edge."""
    tu1, tv1, tu2, tv2 = (float(e.get(k, d)) for k, d in (("tu1", 0), ("tv1", 0), ("tu2", 1), ("tv2", 1)))
    return (round(tu1 * page.width), round((1 - tv2) * page.height), round(tu2 * page.width),
            round((1 - tv1) * page.height))


def layer_image(folder, e, pages):
    """A record's picture: cut from its atlas page, or its own file; None
    when it has none."""
    page_file = e.get("atlas")
    if page_file is None:
        path = os.path.join(folder, e.get("name") + ".png")
        return Image.open(path).convert("RGBA") if os.path.exists(path) else None
    if page_file not in pages:
        path = os.path.join(folder, page_file)
        pages[page_file] = Image.open(path).convert("RGBA") if os.path.exists(path) else None
    page = pages[page_file]
    return page.crop(page_rect(e, page)) if page is not None else None


def read_layers(folder):
    """The Layer records of a folder's layers.xml, in layer order, as the
    game keeps them (a Layer without a name ends the list; a repeated name
    is skipped)."""
    root = ET.parse(os.path.join(folder, "layers.xml")).getroot()
    layers, seen, pages = [], set(), {}
    for e in root.findall("Layer"):
        name = e.get("name")
        if name is None:
            break
        if name in seen:
            continue
        seen.add(name)
        image = layer_image(folder, e, pages)
        layers.append({"name": name, "x": int(e.get("x", 0)), "y": int(e.get("y", 0)),
                       "w": int(e.get("width", 0)), "h": int(e.get("height", 0)),
                       "ind": int(e.get("ind", 0)), "image": image})
    return layers


def checker(w, h, step=8):
    im = Image.new("RGB", (w, h), CHECKER[0])
    d = ImageDraw.Draw(im)
    for y in range(0, h, step):
        for x in range(0, w, step):
            if (x // step + y // step) % 2:
                d.rectangle([x, y, x + step - 1, y + step - 1], fill=CHECKER[1])
    return im


def group_of(name):
    parts = name.split("/")
    return "/".join(parts[:-1])


def folder_sheet(folder, title):
    """One row of cells per group (the folder part of the names)."""
    layers = read_layers(folder)
    label = font(12)
    heading = font(18)
    groups = []
    for layer in layers:
        g = group_of(layer["name"])
        if not groups or groups[-1][0] != g:
            groups.append((g, []))
        groups[-1][1].append(layer)
    rows = []
    for g, items in groups:
        cells = []
        for layer in items:
            im = layer["image"]
            if im is None:
                cell = Image.new("RGB", (80, 40), (120, 40, 40))
                ImageDraw.Draw(cell).text((4, 12), "missing", fill=(255, 255, 255), font=label)
            else:
                scale = min(1.0, MAX_CELL / max(im.width, im.height)) if max(im.width, im.height) > MAX_CELL \
                    else (2.0 if max(im.width, im.height) <= 48 else 1.0)
                w, h = max(1, int(im.width * scale)), max(1, int(im.height * scale))
                cell = checker(w + 8, h + 8)
                cell.paste(im.resize((w, h), Image.NEAREST if scale > 1 else Image.LANCZOS), (4, 4),
                           im.resize((w, h), Image.NEAREST if scale > 1 else Image.LANCZOS))
            text = "%s  %dx%d @%d,%d" % (layer["name"].split("/")[-1], layer["w"], layer["h"], layer["x"], layer["y"])
            cells.append((cell, text))
        rows.append((g or "(root)", cells))
    # Lay out.
    y = 40
    placed = []
    for g, cells in rows:
        placed.append(("h", g, 10, y))
        y += 24
        x, line_h = 10, 0
        for cell, text in cells:
            w = max(cell.width, 110)
            if x + w > SHEET_WIDTH - 10:
                x, y = 10, y + line_h + 22
                line_h = 0
            placed.append(("c", cell, x, y, text))
            x += w + 12
            line_h = max(line_h, cell.height)
        y += line_h + 30
    sheet = Image.new("RGB", (SHEET_WIDTH, y + 10), BACKDROP)
    d = ImageDraw.Draw(sheet)
    d.text((10, 8), title, fill=(255, 255, 255), font=heading)
    for item in placed:
        if item[0] == "h":
            d.text((item[2], item[3]), item[1], fill=(255, 220, 120), font=heading)
        else:
            _, cell, x, yy, text = item
            sheet.paste(cell, (x, yy))
            d.text((x, yy + cell.height + 3), text, fill=(230, 230, 230), font=label)
    return sheet


def atlas_sheets(folder, title):
    """Each atlas page of the folder twice, side by side: as it is, on a
    checker (gutters and bleeding show), and with every record's rectangle
    outlined and named (what moved or overlaps shows)."""
    root = ET.parse(os.path.join(folder, "layers.xml")).getroot()
    records = {}
    for e in root.findall("Layer"):
        if e.get("name") is None:
            break
        if e.get("atlas") is not None:
            records.setdefault(e.get("atlas"), []).append(e)
    sheets = []
    label = font(11)
    for page_file in sorted(records):
        page = Image.open(os.path.join(folder, page_file)).convert("RGBA")
        w, h = page.size
        sheet = Image.new("RGB", (w * 2 + 30, h + 50), BACKDROP)
        d = ImageDraw.Draw(sheet)
        d.text((10, 8), "%s/%s: %d x %d, %d images" % (title, page_file, w, h, len(records[page_file])),
               fill=(255, 255, 255), font=font(18))
        plain = checker(w, h, 16)
        plain.paste(page, (0, 0), page)
        sheet.paste(plain, (10, 40))
        marked = Image.new("RGB", (w, h), (30, 34, 40))
        marked.paste(page, (0, 0), page)
        md = ImageDraw.Draw(marked)
        for e in records[page_file]:
            left, top, right, bottom = page_rect(e, page)
            md.rectangle([left - 1, top - 1, right, bottom], outline=(255, 0, 255))
            if right - left >= 40 and bottom - top >= 14:
                md.text((left + 2, top + 1), e.get("name").split("/", 1)[-1], fill=(255, 255, 0), font=label)
        sheet.paste(marked, (w + 20, 40))
        sheets.append((page_file, sheet))
    return sheets


def animation_strip(folder, title):
    """The unit's sprites put together on their canvas the way the game
    lays them (each frame at its own x, y), every group side by side, with
    the anchors marked: shows that frames line up."""
    layers = read_layers(folder)
    groups = {}
    for layer in layers:
        parts = layer["name"].split("/")
        key = "/".join(parts[:2]) if len(parts) > 2 else parts[0] + "/"
        groups.setdefault(key, []).append(layer)
    label = font(12)
    cells = []
    for key, items in groups.items():
        frames = [l for l in items if l["image"] is not None and l["w"] > 1]
        if not frames:
            continue
        w = max(l["x"] + l["w"] for l in items) + 8
        h = max(l["y"] + l["h"] for l in items) + 8
        strip = Image.new("RGB", ((w + 4) * len(frames), h + 18), (90, 150, 70))
        for i, l in enumerate(frames):
            strip.paste(l["image"], (i * (w + 4) + l["x"] + 4, l["y"] + 4), l["image"])
            for a in layers:
                if a["w"] == 1 and a["h"] == 1 and a["name"].startswith(key.split("/")[0] + "/"):
                    ax, ay = i * (w + 4) + a["x"] + 4, a["y"] + 4
                    ImageDraw.Draw(strip).ellipse([ax - 2, ay - 2, ax + 2, ay + 2], outline=(255, 0, 255))
        ImageDraw.Draw(strip).text((4, h + 2), key, fill=(255, 255, 255), font=label)
        cells.append(strip)
    if not cells:
        return None
    width = max(c.width for c in cells) + 20
    height = sum(c.height + 10 for c in cells) + 40
    sheet = Image.new("RGB", (max(width, 400), height), BACKDROP)
    ImageDraw.Draw(sheet).text((10, 8), title, fill=(255, 255, 255), font=font(18))
    y = 36
    for cimg in cells:
        sheet.paste(cimg, (10, y))
        y += cimg.height + 10
    return sheet


def font_sheet(fnt_path):
    root = ET.parse(fnt_path).getroot()
    folder = os.path.dirname(fnt_path)
    pages = {int(p.get("id")): Image.open(os.path.join(folder, p.get("file"))).convert("RGBA")
             for p in root.iter("page")}
    chars = {int(ch.get("id")): ch for ch in root.iter("char")}
    common = root.find("common")
    line_h = int(common.get("lineHeight", 32)) if common is not None else 32
    sample = "Wave 3/10  $250  Lives 20  The quick brown fox!"
    x = 10
    width = 10
    for ch in sample:
        e = chars.get(ord(ch))
        width += int(e.get("xadvance")) if e is not None else line_h // 3
    page_w = sum(p.width + 10 for p in pages.values()) + 20
    sheet = Image.new("RGB", (max(page_w, width + 20, 600), line_h * 2 + 60 + max(p.height for p in pages.values())),
                      BACKDROP)
    d = ImageDraw.Draw(sheet)
    d.text((10, 6), os.path.relpath(fnt_path, RESOURCES), fill=(255, 255, 255), font=font(16))
    base_y = 34
    for ch in sample:
        e = chars.get(ord(ch))
        if e is None:
            x += line_h // 3
            continue
        page = pages.get(int(e.get("page", 0)))
        cx, cy, cw, chh = (int(e.get(k)) for k in ("x", "y", "width", "height"))
        if page is not None and cw > 0 and chh > 0:
            glyph = page.crop((cx, cy, cx + cw, cy + chh))
            sheet.paste(glyph, (x + int(e.get("xoffset")), base_y + int(e.get("yoffset"))), glyph)
        x += int(e.get("xadvance"))
    px = 10
    for page in pages.values():
        bg = checker(page.width, page.height, 16)
        bg.paste(page, (0, 0), page)
        sheet.paste(bg, (px, base_y + line_h + 20))
        px += page.width + 10
    return sheet


def parse_level(path):
    root = ET.parse(path).getroot()
    points = {}
    for p in root.find("points"):
        role = None
        for a in p:
            if a.get("value") == "1" and a.get("name") in ("spawn", "goal"):
                role = a.get("name")
        points[int(p.get("id"))] = (float(p.get("x", 0)), float(p.get("y", 0)), role)
    links = [(int(l.get("sid")), int(l.get("eid")), (float(l.get("anchor_x", 0)), float(l.get("anchor_y", 0))))
             for l in root.find("links")]
    spots = []
    first = root.find("spots").find("spot")
    started = False
    for s in root.find("spots"):
        started = started or s is first
        if started:
            values = {a.get("name"): a.get("value") for a in s}
            spots.append((float(s.get("x")), float(s.get("y")), values))
    scenery = root.find("li").text.split("/td/data/")[-1]
    return points, links, spots, "td/data/" + os.path.dirname(scenery), int(root.find("budget").text)


def spot_pictures():
    ui = os.path.join(RESOURCES, "td/data/ui_parts")
    if not os.path.exists(os.path.join(ui, "layers.xml")):
        return {}
    return {l["name"]: l["image"] for l in read_layers(ui) if l["name"].startswith("spots/") and l["image"]}


def compose_scenery(folder, spots, width_from=-171, width=1366):
    """The scenery as the game draws it: background images (plain names) in
    the reverse of their draw order, the build-spot pictures above them,
    the "$" pieces sorted by their bottom edge, the "^" overlays in order."""
    layers = sorted(read_layers(folder), key=lambda l: l["ind"])
    canvas = Image.new("RGBA", (width, 768), (0, 0, 0, 255))

    def put(im, x, y):
        if im is not None:
            canvas.alpha_composite(im, (int(x - width_from), int(y))) if x - width_from >= 0 and y >= 0 else \
                canvas.paste(im, (int(x - width_from), int(y)), im)

    background = [l for l in layers if not l["name"].startswith(("$", "^", "fx/")) and "/" not in l["name"]]
    for l in reversed(background):
        put(l["image"], l["x"], l["y"])
    pictures = spot_pictures()
    for x, y, values in spots:
        pic = pictures.get("spots/" + "sgp"[int(float(values.get("type", 0))) if values.get("type") else 0])
        if pic is not None:
            put(pic, math.trunc(x - pic.width * 0.5), math.trunc(y - pic.height * 0.5))
    for l in sorted([l for l in layers if l["name"].startswith("$")], key=lambda l: l["y"] + l["h"]):
        put(l["image"], l["x"], l["y"])
    for l in [l for l in layers if l["name"].startswith("^")]:
        put(l["image"], l["x"], l["y"])
    return canvas, [l for l in layers if l["name"].startswith("fx/")]


def sprite_frames(atlas, unit, group):
    """The frames of one group of a unit in an atlas, and its anchors."""
    layers = read_layers(os.path.join(RESOURCES, atlas))
    frames = [l for l in layers if l["name"].startswith("%s/%s/" % (unit, group)) and l["image"] is not None]
    anchors = {l["name"].split("/")[1] if l["name"].count("/") == 2 else "origin": l
               for l in layers if l["name"].startswith(unit + "/") and l["w"] == 1 and l["h"] == 1}
    return frames, anchors


def stage(canvas, links, points, spots):
    """Towers of every level on the first spots and enemies along the road
    (the dragon, a flyer, over it), placed by their anchors as the game
    places them, to judge sizes."""
    ox = 171
    items = []
    for k, (x, y, values) in enumerate(spots[:3]):
        frames, anchors = sprite_frames("td/towers/dart", ("archer", "archer2", "archer3")[k], "idle")
        if frames and "base_point" in anchors:
            b = anchors["base_point"]
            items.append((y, frames[0]["image"], x - b["x"], y - b["y"]))
    road = roadgeom.Road(points, links)
    walkers = [("t1units", "walker", 0.5, 0), ("t1units", "golem", 0.3, 1), ("t1units", "walker", 0.8, 2),
               ("t1units", "walker", 0.2, 3), ("t1units", "golem", 0.6, 4), ("t1units", "walker", 0.4, 5),
               ("t3units", "wolf", 0.7, 0), ("t3units", "bomber", 0.6, 2), ("t3units", "dragon", 0.5, 3)]
    for atlas, unit, t, li in walkers:
        if li >= len(links):
            continue
        frames, anchors = sprite_frames("td/units/" + atlas, unit, "walk")
        if not frames:
            continue
        origin = next((l for l in read_layers(os.path.join(RESOURCES, "td/units/" + atlas))
                       if l["name"].startswith(unit + "/") and l["name"].count("/") == 1), None)
        p0, a, p1 = road.ends(links[li])
        x, y = roadgeom.bezier(p0, a, p1, t)
        im = frames[li % len(frames)]["image"]
        if roadgeom.tangent(p0, a, p1, t)[0] < 0:
            im = im.transpose(Image.FLIP_LEFT_RIGHT)
        items.append((y, im, x - origin["x"], y - origin["y"]))
    for _, im, x, y in sorted(items, key=lambda i: i[0]):
        canvas.paste(im, (int(x + ox), int(y)), im)
    return canvas


def level_sheets(path, out):
    points, links, spots, folder, budget = parse_level(path)
    name = os.path.splitext(os.path.basename(path))[0]
    mode = os.path.basename(os.path.dirname(path)).replace("levels_", "")
    canvas, markers = compose_scenery(os.path.join(RESOURCES, folder), spots)
    clean = canvas.convert("RGB")
    clean.save(os.path.join(out, "level_%s_%s_scenery.png" % (name, mode)))
    stage(canvas.copy(), links, points, spots).convert("RGB").save(
        os.path.join(out, "level_%s_%s_stage.png" % (name, mode)))
    over = canvas.copy()
    d = ImageDraw.Draw(over, "RGBA")
    ox = 171
    road = roadgeom.Road(points, links)
    for link in links:
        p0, a, p1 = road.ends(link)
        pts = roadgeom.sample_link(p0, a, p1, step=4.0)
        for side, colour in ((-20, (255, 255, 0, 200)), (20, (255, 255, 0, 200)), (0, (255, 0, 255, 255))):
            line = []
            for i, (x, y) in enumerate(pts):
                tx, ty = roadgeom.tangent(p0, a, p1, i / (len(pts) - 1))
                line.append((x - ty * side + ox, y + tx * side))
            d.line(line, fill=colour, width=3 if side == 0 else 1)
        d.line([(p0[0] + ox, p0[1]), (a[0] + ox, a[1]), (p1[0] + ox, p1[1])], fill=(0, 255, 255, 110), width=1)
        mid = pts[len(pts) // 2]
        tx, ty = roadgeom.tangent(p0, a, p1, 0.5)
        d.polygon([(mid[0] + ox + tx * 8, mid[1] + ty * 8), (mid[0] + ox - tx * 6 - ty * 6, mid[1] - ty * 6 + tx * 6),
                   (mid[0] + ox - tx * 6 + ty * 6, mid[1] - ty * 6 - tx * 6)], fill=(255, 0, 255, 255))
    label = font(14)
    for pid, (x, y, role) in points.items():
        colour = {"spawn": (0, 255, 0, 255), "goal": (255, 60, 60, 255)}.get(role, (255, 255, 255, 255))
        d.ellipse([x + ox - 6, y - 6, x + ox + 6, y + 6], outline=colour, width=3)
        d.text((x + ox + 8, y - 20), "%d%s" % (pid, " " + role if role else ""), fill=colour, font=label)
    for i, (x, y, values) in enumerate(spots):
        d.ellipse([x + ox - 5, y - 5, x + ox + 5, y + 5], fill=(0, 200, 255, 255))
        extras = [k for k in ("cost_gold", "cost_real", "tower_id") if float(values.get(k, 0)) != 0]
        extras += [k for k in ("radius_mult", "damage_mult", "income_mult") if float(values.get(k, 0)) != 1]
        d.text((x + ox + 8, y + 4), "#%d t%s %s" % (i, values.get("type", "0"), " ".join(extras)),
               fill=(0, 230, 255, 255), font=label)
    for m in markers:
        d.rectangle([m["x"] + ox - 4, m["y"] - 4, m["x"] + ox + 4, m["y"] + 4], outline=(255, 128, 255, 255), width=2)
    d.rectangle([ox, 0, ox + 1023, 767], outline=(255, 255, 255, 200), width=2)
    d.text((ox + 8, 744), "%s %s: budget %d, 1024x768 frame in white, wide view whole" % (name, mode, budget),
           fill=(255, 255, 255, 255), font=label)
    over.convert("RGB").save(os.path.join(out, "level_%s_%s_road.png" % (name, mode)))


def main(argv):
    global RESOURCES
    args = argv[1:]
    if args[:1] == ["--resources"]:
        RESOURCES = os.path.abspath(args[1])
        args = args[2:]
    out = args[0] if args else os.path.join(REPO, "build", "contact")
    os.makedirs(out, exist_ok=True)
    for old in glob.glob(os.path.join(out, "*.png")):
        os.remove(old)
    written = []
    for layers_xml in sorted(glob.glob(os.path.join(RESOURCES, "**", "layers.xml"), recursive=True)):
        folder = os.path.dirname(layers_xml)
        rel = os.path.relpath(folder, RESOURCES)
        stem = rel.replace("/", "_")
        sheet = folder_sheet(folder, rel)
        sheet.save(os.path.join(out, "folder_%s.png" % stem))
        written.append("folder_%s.png" % stem)
        for page_file, page_sheet in atlas_sheets(folder, rel):
            name = "atlas_%s_%s" % (stem, page_file)
            page_sheet.save(os.path.join(out, name))
            written.append(name)
        if rel.startswith(("td/units", "td/towers")):
            strip = animation_strip(folder, rel + ": frames on their canvas, anchors in magenta")
            if strip is not None:
                strip.save(os.path.join(out, "frames_%s.png" % stem))
                written.append("frames_%s.png" % stem)
    for fnt in sorted(glob.glob(os.path.join(RESOURCES, "**", "*.fnt"), recursive=True)):
        stem = os.path.relpath(fnt, RESOURCES).replace("/", "_")[:-4]
        font_sheet(fnt).save(os.path.join(out, "font_%s.png" % stem))
        written.append("font_%s.png" % stem)
    for level in sorted(glob.glob(os.path.join(RESOURCES, "td/levels_*/level_*.xml"))):
        level_sheets(level, out)
        written.append(os.path.basename(level))
    print("contact sheets: %d written to %s" % (len(written), out))


if __name__ == "__main__":
    main(sys.argv)
