#!/usr/bin/env python3
"""Writes every level described in tools/content/levels/level_EE_LL.py:
the level files td/levels_normal/level_EE_LL.xml and
td/levels_hardcore/level_EE_LL.xml, and the level's scenery folders
td/data/levels/<scenery>/ and, for hardcore play, td/data/levels/<scenery>h/
(the same land at a red dusk), painted by scenery.py from the same road, so
the road drawn is the road walked. Beside each level file goes its path cache
file level_EE_LL.cache: the lanes the game would cut at the level's start,
cut by the game's own code (the tool td-pathcache of the build in
$BUILD_DIR, default build/, which this generator brings up to date first),
so that a level start reads them instead of computing them.

A description that breaks a rule the game relies on (links oriented from
the spawn towards the goal, a spot on the road or on another spot, a wave
without mobs) stops the generator with a message."""
import glob
import importlib.util
import math
import os
import random
import subprocess
import sys

import contentlib
import roadgeom
import scenery

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
PATHCACHE_TARGET = "td-pathcache"

# A spot's pad must clear the road's edge and the next pad.
MIN_SPOT_TO_ROAD = 70.0
MAX_SPOT_TO_ROAD = 100.0     # the shortest tower range reaches the road's centre
MIN_SPOT_TO_SPOT = 86.0
# Every multiplier is written, 1 where the spot has no bonus: the map
# shows a badge for any value other than 1, a missing one included.


def number(v):
    if isinstance(v, float) and not v.is_integer():
        return ("%.4f" % v).rstrip("0").rstrip(".")
    return "%d" % int(v)


def load(path):
    spec = importlib.util.spec_from_file_location(os.path.splitext(os.path.basename(path))[0], path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def fail(level, message):
    raise SystemExit("levels: %s: %s" % (level, message))


def check(name, level, road):
    if not road.role("spawn") or not road.role("goal"):
        fail(name, "needs a spawn point and a goal point")
    for sid, eid, _ in level.LINKS:
        if sid not in level.POINTS or eid not in level.POINTS:
            fail(name, "link %d-%d names a missing point" % (sid, eid))
    if not road.connects_spawn_to_goal():
        fail(name, "no chain of links oriented from a spawn point reaches the goal")
    for i, (x, y, kind, _) in enumerate(level.SPOTS):
        if kind not in (0, 1, 2):
            fail(name, "spot %d has type %r" % (i, kind))
        d = road.distance(x, y)
        if d < MIN_SPOT_TO_ROAD:
            fail(name, "spot %d at (%d, %d) is %.0f px from the road" % (i, x, y, d))
        if d > MAX_SPOT_TO_ROAD:
            fail(name, "spot %d at (%d, %d) is %.0f px from the road, out of reach" % (i, x, y, d))
        for j, (x2, y2, _, _) in enumerate(level.SPOTS[:i]):
            if math.hypot(x - x2, y - y2) < MIN_SPOT_TO_SPOT:
                fail(name, "spots %d and %d overlap" % (j, i))
    for mode, data in level.MODES.items():
        for i, wave in enumerate(data["waves"]):
            if not wave[4]:
                fail(name, "%s wave %d has no mobs" % (mode, i))
            if len(wave) > 5 and wave[5] not in road.role("spawn"):
                fail(name, "%s wave %d starts at point %r, which is no spawn point" % (mode, i, wave[5]))


# How far each kind of standing piece reaches from its foot (left, up,
# right, down): nothing it covers may be road or a spot with its tower.
PIECE_REACH = {"tree": (58, 150, 58, 8), "pine": (52, 160, 52, 8), "house": (85, 160, 85, 8),
               "bush": (40, 54, 40, 6), "rock": (32, 46, 32, 6), "stump": (25, 40, 25, 6),
               "fence": (55, 52, 55, 6), "snowman": (30, 80, 30, 6), "crystal": (32, 80, 32, 6),
               "haystack": (40, 70, 40, 6), "logs": (40, 56, 40, 6)}
# The cave, the gate and houses, which the strewn pieces keep clear of.
LANDMARK_REACH = {"cave": (170, 200, 100, 20), "gate": (80, 240, 80, 20), "house": (90, 165, 90, 20)}
ROAD_CLEARANCE = 48.0     # the road's half width and its rim
SPOT_BOX = (52, 150, 52, 36)   # a pad and the tallest tower on it
VIEW = (-160, 70, 1185, 790)   # where feet may stand


def piece_free(kind, x, y, road, spots, placed):
    left, up, right, down = PIECE_REACH[kind]
    box = (x - left, y - up, x + right, y + down)
    for px, py in road.samples:
        nx = min(max(px, box[0]), box[2])
        ny = min(max(py, box[1]), box[3])
        if math.hypot(px - nx, py - ny) < ROAD_CLEARANCE:
            return False
    for sx, sy, _, _ in spots:
        if box[0] < sx + SPOT_BOX[2] and box[2] > sx - SPOT_BOX[0] and box[1] < sy + SPOT_BOX[3] \
                and box[3] > sy - SPOT_BOX[1]:
            return False
    for kind2, x2, y2, size in placed:
        if kind2 in ("pond", "field"):
            rx, ry = (size[0] / 2, size[1] / 2) if kind2 == "field" else size
            if box[0] < x2 + rx and box[2] > x2 - rx and box[1] < y2 + ry and box[3] > y2 - ry:
                return False
            continue
        if kind2 in LANDMARK_REACH:
            # Nothing stands in front of or behind a landmark.
            l2, u2, r2, d2 = LANDMARK_REACH[kind2]
            if kind2 == "cave" and size == 1:
                l2, r2 = r2, l2      # the cave turned to face left
            if box[0] < x2 + r2 and box[2] > x2 - l2 and box[1] < y2 + d2 and box[3] > y2 - u2:
                return False
            continue
        if kind2 in PIECE_REACH and math.hypot(x - x2, (y - y2) * 1.6) < 0.9 * (left + PIECE_REACH[kind2][0]):
            return False
    return True


def scatter(name, level, road):
    """The level's hand-placed scenery and, where SCATTER asks for them,
    pieces strewn over the free ground (deterministic per level)."""
    decor = list(level.DECOR)
    rnd = random.Random(name)
    road.samples = [p for line in road.polylines(step=8.0) for p in line]
    for kind, x, y, variant in decor:
        if kind in ("pond", "field"):
            rx, ry = (variant[0] / 2, variant[1] / 2) if kind == "field" else variant
            if any(((px - x) / (rx + ROAD_CLEARANCE)) ** 2 + ((py - y) / (ry + ROAD_CLEARANCE)) ** 2 < 1
                   for px, py in road.samples):
                fail(name, "the %s at (%d, %d) lies on the road" % (kind, x, y))
    for kind, count in getattr(level, "SCATTER", {}).items():
        for k in range(count):
            for attempt in range(400):
                x, y = rnd.uniform(VIEW[0], VIEW[2]), rnd.uniform(VIEW[1], VIEW[3])
                if piece_free(kind, x, y, road, level.SPOTS, decor):
                    decor.append((kind, int(x), int(y), rnd.randrange(3)))
                    break
    # Depth order is the game's business; the file keeps feet top to bottom.
    fixed = decor[:len(level.DECOR)]
    strewn = sorted(decor[len(level.DECOR):], key=lambda d: (d[2], d[1]))
    return fixed + strewn


def scenery_folder(level, mode):
    """Hardcore play has scenery of its own: the same land at a red dusk."""
    return level.SCENERY + ("h" if mode == "hardcore" else "")


def level_xml(level, mode):
    first_spawn = min(level.__road.role("spawn"))
    data = level.MODES[mode]
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<map>"]
    out.append("  <li>art/td/data/levels/%s/layers.xml</li>" % scenery_folder(level, mode))
    out.append("  <budget>%d</budget>" % data["budget"])
    out.append("  <points>")
    for pid in sorted(level.POINTS):
        x, y, role = level.POINTS[pid]
        if role:
            out.append('    <p id="%d" x="%s" y="%s"><a name="%s" value="1"/></p>' % (pid, number(x), number(y), role))
        else:
            out.append('    <p id="%d" x="%s" y="%s"/>' % (pid, number(x), number(y)))
    out.append("  </points>")
    out.append("  <links>")
    for sid, eid, (ax, ay) in level.LINKS:
        out.append('    <l sid="%d" eid="%d" anchor_x="%s" anchor_y="%s"/>' % (sid, eid, number(ax), number(ay)))
    out.append("  </links>")
    out.append("  <spots>")
    for x, y, kind, extras in level.SPOTS:
        values = {"cost_gold": 0, "cost_real": 0, "type": kind, "radius_mult": 1, "damage_mult": 1,
                  "income_mult": 1, "tower_id": 0}
        values.update(extras)
        items = "".join('<a name="%s" value="%s"/>' % (k, number(values[k]))
                        for k in ("cost_gold", "cost_real", "type", "radius_mult", "damage_mult", "income_mult",
                                  "tower_id"))
        out.append('    <spot x="%s" y="%s">%s</spot>' % (number(x), number(y), items))
    out.append("  </spots>")
    out.append('  <waves timeout="0">')
    for wave in data["waves"]:
        # A wave starts at the first spawn point unless it names another.
        timeout, award, scale, linked, mobs = wave[:5]
        spawn = wave[5] if len(wave) > 5 else first_spawn
        attrs = 'timeout="%d" spawn="%d" wipeAward="%d" scale="%s"' % (timeout, spawn, award, number(scale))
        if linked is not None:
            attrs += ' linked="%d"' % linked
        out.append("    <wave %s>" % attrs)
        for unit, offset, lane in mobs:
            out.append('      <m id="%d" upgrade="1" x="%s" y="%s"/>' % (unit, number(offset), number(lane)))
        out.append("    </wave>")
    out.append("  </waves>")
    out.append("</map>")
    return "\n".join(out) + "\n"


def pathcache_tool():
    """The td-pathcache tool of the build, rebuilt when its sources changed."""
    build = os.path.join(REPO, os.environ.get("BUILD_DIR", "build"))
    if not os.path.isfile(os.path.join(build, "build.ninja")):
        raise SystemExit("levels: the path cache files are cut by the build's td-pathcache: "
                         "build the project first (scripts/setup.sh)")
    subprocess.run(["cmake", "--build", build, "--target", PATHCACHE_TARGET],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build, "tools", "pathcache", PATHCACHE_TARGET)


def main(argv):
    out = contentlib.output_from_argv(argv)
    caches = []
    for path in sorted(glob.glob(os.path.join(HERE, "levels", "level_*.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        level = load(path)
        road = roadgeom.Road(level.POINTS, level.LINKS)
        level.__road = road
        check(name, level, road)
        level.DECOR = scatter(name, level, road)
        for mode in ("normal", "hardcore"):
            xml = "td/levels_%s/%s" % (mode, name)
            out.write_text(xml + ".xml", level_xml(level, mode))
            caches += [out.path(xml + ".xml"), out.path(xml + ".cache")]
        for mode in ("normal", "hardcore"):
            scenery.paint(level, road, out, "td/data/levels/%s" % scenery_folder(level, mode),
                          dusk=mode == "hardcore")
    subprocess.run([pathcache_tool()] + caches, check=True)


if __name__ == "__main__":
    main(sys.argv)
