#!/usr/bin/env python3
"""Writes every level described in tools/content/levels/level_EE_LL.py:
the level files td/levels_normal/level_EE_LL.xml and
td/levels_hardcore/level_EE_LL.xml, and the level's scenery folder
td/data/levels/<scenery>/ (painted by scenery.py from the same road), so the
road drawn is the road walked.

A description that breaks a rule the game relies on (links oriented from
the spawn towards the goal, a spot on the road or on another spot, a wave
without mobs) stops the generator with a message."""
import glob
import importlib.util
import math
import os
import sys

import contentlib
import roadgeom
import scenery

HERE = os.path.dirname(os.path.abspath(__file__))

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


def level_xml(level, mode):
    spawn = level.__road.role("spawn")[0]
    data = level.MODES[mode]
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<map>"]
    out.append("  <li>art/td/data/levels/%s/layers.xml</li>" % level.SCENERY)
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
    for timeout, award, scale, linked, mobs in data["waves"]:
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


def main(argv):
    out = contentlib.output_from_argv(argv)
    for path in sorted(glob.glob(os.path.join(HERE, "levels", "level_*.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        level = load(path)
        road = roadgeom.Road(level.POINTS, level.LINKS)
        level.__road = road
        check(name, level, road)
        out.write_text("td/levels_normal/%s.xml" % name, level_xml(level, "normal"))
        out.write_text("td/levels_hardcore/%s.xml" % name, level_xml(level, "hardcore"))
        scenery.paint(level, road, out, "td/data/levels/%s" % level.SCENERY)


if __name__ == "__main__":
    main(sys.argv)
