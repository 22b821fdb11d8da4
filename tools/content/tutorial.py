"""The tutorial of the first level: the step file td/tutorial.xml and the
layer folder td/data/tutorial its steps show from (one folder per step: a
parchment plate, an arrow where the step points, and the text place on the
plate, a record without a picture), with the skip button's own folder
td/data/tutorial/skip (button/b4_normal and button/b4_over).

The steps teach, in order: build a tower on the marked spot, call a wave
early, upgrade a tower, cast a spell. Steps 0 to 1 and 3 to 4 are the two
chains the game starts over at every restart of the level until each is
finished."""
import math
import sys

import cartoon as c
import contentlib
import layerfolder

LAYOUT = "td/data/tutorial"
SKIP = "td/data/tutorial/skip"
STEPS = "td/tutorial.xml"

PLATE = (292, 96, 440, 118)      # x, y, width, height of the text plate
TEXT_INSET = (26, 8)             # the text place inside the plate: three lines
ARROW = (52, 68)
SKIP_BUTTON = (862, 150, 150, 48)

# The second spot of the first level (the first holds the level's own tower) (its centre) and the spell tray's first
# ring, where steps point.
SPOT1 = (246, 163)
TRAY0 = (48, 726)
WAVE_HINT = (64, 300)

# id, activate, complete, string key, arrow target (or None), commands on
# activation, commands on completion. The first lesson waits until the
# level's unlock message has been closed, which the first level always
# opens, so that its plate never covers that window.
STEP_TABLE = [
    (0, "unlock_window_close", "tower_built", "tut_build", SPOT1,
     [("spot", 1), ("blockUI", 2)], [("spot", -1), ("blockUI", 0)]),
    (1, "tower_built", "wave_forced", "tut_wave", WAVE_HINT,
     [("dropChanceOverride", 0)], []),
    (3, "wave_1_spawned_10", "tower_upgraded", "tut_upgrade", None,
     [("addMoney", 100)], []),
    (4, "tower_upgraded", "spell_casted", "tut_spell", TRAY0,
     [("resetSpell", 0)], [("addGems", 5)]),
]


def plate():
    x, y, w, h = PLATE
    s, ctx = c.surface(w, h)
    c.toon(ctx, c.rounded(4, 4, w - 8, h - 8, 18), c.PARCHMENT, ink=3, shade=5, light=3)
    ctx.new_path()
    c.rounded(12, 12, w - 24, h - 24, 12)(ctx)
    ctx.set_source_rgba(*c.WOOD[1])
    ctx.set_line_width(2)
    ctx.stroke()
    return c.to_image(s)


def arrow():
    """A gold arrow pointing down, its tip at the bottom centre."""
    w, h = ARROW
    s, ctx = c.surface(w, h)
    m = w / 2

    def shape(ctx):
        ctx.move_to(m - 11, 4)
        ctx.line_to(m + 11, 4)
        ctx.line_to(m + 11, h * 0.52)
        ctx.line_to(w - 4, h * 0.52)
        ctx.line_to(m, h - 4)
        ctx.line_to(4, h * 0.52)
        ctx.line_to(m - 11, h * 0.52)
        ctx.close_path()

    c.toon(ctx, shape, c.GOLD, ink=3, shade=4, light=2)
    return c.to_image(s)


def skip_button(over):
    w, h = SKIP_BUTTON[2], SKIP_BUTTON[3]
    s, ctx = c.surface(w, h)
    material = c.BUTTON_RED if over else c.WOOD
    c.toon(ctx, c.rounded(3, 3, w - 6, h - 6, 14), material, ink=3, shade=4, light=3)
    return c.to_image(s)


def layout():
    ui = layerfolder.LayerFolder()
    board = plate()
    picture = arrow()
    for step_id, _, _, _, target, _, _ in STEP_TABLE:
        folder = "step%d" % step_id
        ui.add(folder + "/plate", PLATE[0], PLATE[1], board)
        if target is not None:
            ui.add(folder + "/arrow", target[0] - ARROW[0] // 2, target[1] - ARROW[1] - 16, picture)
        ui.add(folder + "/text1", PLATE[0] + TEXT_INSET[0], PLATE[1] + TEXT_INSET[1],
               layerfolder.Place(PLATE[2] - 2 * TEXT_INSET[0], PLATE[3] - 2 * TEXT_INSET[1]))
    return ui


def skip_layout():
    ui = layerfolder.LayerFolder()
    ui.add("button/b4_over", SKIP_BUTTON[0], SKIP_BUTTON[1], skip_button(True))
    ui.add("button/b4_normal", SKIP_BUTTON[0], SKIP_BUTTON[1], skip_button(False))
    return ui


def batch(tag, commands):
    if not commands:
        return ""
    cmds = "".join('<cmd param="%s" value="%d"/>' % (name, value) for name, value in commands)
    return "    <%s>%s</%s>\n" % (tag, cmds, tag)


def steps_xml():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<tutorial>"]
    for step_id, activate, complete, key, _, on, off in STEP_TABLE:
        lines.append('  <step id="%d" activate="%s" complete="%s">' % (step_id, activate, complete))
        lines.append('    <condition shop="-1" episode="0" level="0"/>')
        lines.append('    <show folder="step%d"><text place="step%d/text1" string="%s"/></show>'
                     % (step_id, step_id, key))
        text = batch("cmds", on) + batch("onComplete", off)
        if text:
            lines.append(text.rstrip("\n"))
        lines.append("  </step>")
    lines.append("</tutorial>")
    return "\n".join(lines) + "\n"


def main(argv):
    out = contentlib.output_from_argv(argv)
    layout().write(out, LAYOUT)
    skip_layout().write(out, SKIP)
    out.write_text(STEPS, steps_xml())


if __name__ == "__main__":
    main(sys.argv)
