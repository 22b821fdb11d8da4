#!/usr/bin/env python3
"""Writes the unit and tower sprite folders: the atlases td/units/t1units
(enemies), td/units/t2units (enemies with abilities and the sprites of
their and the spells' effects), td/units/t3units (the dragon, the sapper
and the wolf), td/towers/dart (archer and frost towers and their shots),
td/towers/cannon and td/towers/artillery (tools/content/towers.py) and
td/towers/support (the booster and the gold mine), each a layer folder
whose sub-folders are the sprite folders the unit sheets name.

Enemies face right (the game mirrors them), every frame is the whole canvas
(x 0, y 0), and the root image is a 1 x 1 anchor at the feet: the game puts
that point on the road. Towers stand on their "base_point" anchor; their
"s_point" anchor is where arrows leave. Sizes and frame counts are those of
docs/art-direction.md."""
import math
import random
import sys

import cartoon as c
import casters
import contentlib
import effect_sprites
import enemies
import layerfolder
import raiders
import support_towers
import towers

WALK_FRAMES = 8
DEATH_FRAMES = 6
IDLE_FRAMES = 4
BLAST_FRAMES = 4


anchor = towers.anchor


# ---------------------------------------------------------------- enemies
class Unit:
    """An enemy's canvas and the point its feet stand on."""

    def __init__(self, name, width, height, feet):
        self.name, self.width, self.height, self.feet = name, width, height, feet


# The ear swings up past the head: the canvas leaves it room above.
WALKER = Unit("walker", 72, 80, (38, 56))
GOLEM = Unit("golem", 84, 112, (42, 84))


def limb(x0, y0, length, angle, width):
    """A rounded limb hanging from (x0, y0), swung by angle (radians,
    positive forward)."""
    x1 = x0 + math.sin(angle) * length
    y1 = y0 + math.cos(angle) * length

    def path(ctx):
        ctx.save()
        ctx.new_sub_path()
        ang = math.atan2(y1 - y0, x1 - x0)
        ctx.arc(x0, y0, width / 2, ang + math.pi / 2, ang - math.pi / 2)
        ctx.arc(x1, y1, width / 2, ang - math.pi / 2, ang + math.pi / 2)
        ctx.close_path()
        ctx.restore()
    return path, (x1, y1)


def draw_walker(phase, fall=0.0):
    """A goblin scout: big head, long ears, red tunic, quick short steps.
    phase: 0..1 through the walk cycle; fall: 0 standing to 1 lying."""
    u = WALKER
    s, ctx = c.surface(u.width, u.height)
    fx, fy = u.feet
    swing = math.sin(phase * 2 * math.pi)
    bob = -abs(math.cos(phase * 2 * math.pi)) * 2.0
    c.shadow(ctx, fx, fy, 15 * (1 - fall * 0.2), 4)
    ctx.save()
    # Falling backwards about the heels, sliding forward so that the body
    # lies on the canvas.
    ctx.translate(fall * 22, 0)
    ctx.translate(fx - 4, fy)
    ctx.rotate(-fall * math.pi * 0.46)
    ctx.translate(-(fx - 4), -fy + fall * 3)
    ctx.translate(0, bob * (1 - fall))
    hip = (fx, fy - 12)
    legs = []
    for sign in (-1, 1):
        path, foot = limb(hip[0] + sign * 2, hip[1], 10, sign * swing * 0.55 * (1 - fall), 6)
        legs.append((path, foot, sign))
    for path, foot, sign in legs:
        if sign < 0:
            c.toon(ctx, path, c.GOBLIN, **c.PART)
            c.toon(ctx, c.ellipse(foot[0] + 2, foot[1] + 1, 4.5, 2.6), c.WOOD, **c.TINY)
    back_arm, _ = limb(fx - 6, fy - 24, 11, -swing * 0.6 * (1 - fall) - fall * 1.2, 5)
    c.toon(ctx, back_arm, c.GOBLIN, **c.ARM)
    # Tunic (the body).
    c.toon(ctx, c.poly([(fx - 9, fy - 28), (fx + 8, fy - 28), (fx + 11, fy - 11), (fx - 12, fy - 11)]),
           c.CLOTH_RED, ink=2.4, shade=3, light=2)
    c.line(ctx, [(fx - 11, fy - 16), (fx + 10, fy - 16)], c.WOOD[1], 2.2)
    for path, foot, sign in legs:
        if sign > 0:
            c.toon(ctx, path, c.GOBLIN, **c.PART)
            c.toon(ctx, c.ellipse(foot[0] + 2, foot[1] + 1, 4.5, 2.6), c.WOOD, **c.TINY)
    # Head: round skull, long ear swept back, big nose forward.
    hx, hy = fx + 2, fy - 36
    c.toon(ctx, c.poly([(hx - 6, hy - 2), (hx - 24, hy - 10 + swing * 1.5), (hx - 8, hy + 5)]), c.GOBLIN,
           ink=2.2, shade=2, light=1.2)
    c.toon(ctx, c.ellipse(hx, hy, 11, 10), c.GOBLIN, ink=2.4, shade=3, light=2)
    c.toon(ctx, c.ellipse(hx + 11, hy + 2, 4.5, 3.5), c.GOBLIN, ink=2.0, shade=1.5, light=1)
    if fall < 0.7:
        c.flat(ctx, c.ellipse(hx + 4, hy - 2, 3.2, 3.6), c.WHITE, ink=1.4)
        c.flat(ctx, c.ellipse(hx + 5.2, hy - 1.6, 1.4, 1.8), c.INK)
    else:
        c.line(ctx, [(hx + 2, hy - 4), (hx + 6, hy)], c.INK, 1.6)
        c.line(ctx, [(hx + 6, hy - 4), (hx + 2, hy)], c.INK, 1.6)
    c.line(ctx, [(hx + 2, hy + 6), (hx + 8, hy + 5)], c.INK, 1.6)
    front_arm, hand = limb(fx + 4, fy - 25, 11, swing * 0.6 * (1 - fall) - fall * 1.3, 5)
    c.toon(ctx, front_arm, c.GOBLIN, **c.ARM)
    # A little knife in the front hand.
    c.line(ctx, [(hand[0], hand[1]), (hand[0] + 7, hand[1] - 5)], c.INK, 4.2)
    c.line(ctx, [(hand[0] + 1, hand[1] - 1), (hand[0] + 7, hand[1] - 5)], c.STONE[2], 2.0)
    ctx.restore()
    return s


def draw_golem(phase, crumble=0.0):
    """An ice golem: a broad boulder with ice spikes on its back, a small
    head sunk between the shoulders, long heavy arms. crumble: 0 whole to 1
    a heap of stones and ice."""
    u = GOLEM
    s, ctx = c.surface(u.width, u.height)
    fx, fy = u.feet
    swing = math.sin(phase * 2 * math.pi)
    bob = -abs(math.cos(phase * 2 * math.pi)) * 3.0
    c.shadow(ctx, fx, fy, 28, 7)
    rnd = random.Random(7)

    def piece(dx, dy, spin):
        """Offset of a body part as the golem falls apart."""
        k = crumble
        return (dx * k, dy * k + (fy - 8 - (fy - 8)) * k, spin * k)

    ctx.save()
    ctx.translate(0, bob * (1 - crumble))
    tilt = swing * 0.05 * (1 - crumble)
    ctx.translate(fx, fy)
    ctx.rotate(tilt)
    ctx.translate(-fx, -fy)
    # Legs: short stone pillars.
    for sign in (-1, 1):
        lx = fx + sign * 11 + (sign * swing * 4) * (1 - crumble)
        drop = crumble * 6
        c.toon(ctx, c.rounded(lx - 7, fy - 20 + drop, 14, 20 - drop * 0.5, 5), c.ICE_STONE, ink=2.6, shade=3,
               light=2)
    # Back arm.
    ax, ay = fx - 20, fy - 44
    arm, hand = limb(ax, ay + crumble * 30, 24 - crumble * 10, -swing * 0.35 * (1 - crumble) - crumble * 0.8, 12)
    c.toon(ctx, arm, c.ICE_STONE, ink=2.6, shade=3, light=2)
    # Body and ice spikes, sinking and splitting as it crumbles.
    sink = crumble * 26
    spikes = [(fx - 18, fy - 56, 8, 18, -0.4), (fx - 6, fy - 62, 9, 22, -0.15), (fx + 8, fy - 58, 7, 16, 0.2)]
    for (x, y, w, h, lean) in spikes:
        dx, dy, spin = crumble * (x - fx) * 0.8, sink + crumble * 10, lean + crumble * 0.9
        ctx.save()
        ctx.translate(x + dx, y + dy)
        ctx.rotate(spin)
        c.toon(ctx, c.poly([(-w / 2, 4), (0, -h), (w / 2, 4)]), c.ICE, ink=2.4, shade=2.5, light=2)
        ctx.restore()
    if crumble < 0.6:
        body = c.blob(fx, fy - 40 + sink, 26, 9, 5, 0.12)
        c.toon(ctx, body, c.ICE_STONE, ink=3.0, shade=7, light=4)
        c.line(ctx, [(fx - 10, fy - 48 + sink), (fx - 4, fy - 40 + sink), (fx - 8, fy - 32 + sink)],
               c.ICE_STONE[1], 2.2)
        c.line(ctx, [(fx + 12, fy - 30 + sink), (fx + 18, fy - 26 + sink)], c.ICE_STONE[1], 2.2)
        # Head with glowing eyes.
        hx, hy = fx + 12, fy - 58 + sink * 1.2
        c.toon(ctx, c.rounded(hx - 11, hy - 9, 22, 18, 7), c.ICE_STONE, ink=2.6, shade=3, light=2)
        if crumble < 0.3:
            for ex in (hx - 1, hx + 6):
                c.flat(ctx, c.ellipse(ex, hy - 1, 2.6, 2.0), c.rgb("#7ff6ff"), ink=1.2)
        # Front arm.
        arm, hand = limb(fx + 20, fy - 44 + sink, 24, swing * 0.35 * (1 - crumble), 13)
        c.toon(ctx, arm, c.ICE_STONE, ink=2.6, shade=3, light=2)
        c.toon(ctx, c.ellipse(hand[0] + 1, hand[1] + 2, 8, 7), c.ICE_STONE, **c.LIMB)
    else:
        # The heap: boulders and ice shards where the golem stood.
        for k in range(7):
            bx = fx + rnd.uniform(-26, 26) * crumble
            by = fy - 6 - rnd.uniform(0, 14) * (1.3 - crumble)
            r = rnd.uniform(6, 11)
            c.toon(ctx, c.blob(bx, by, r, 6, k + 20, 0.2), c.ICE_STONE, ink=2.4, shade=2.5, light=1.5)
        for k in range(3):
            bx = fx + rnd.uniform(-20, 20)
            c.toon(ctx, c.poly([(bx - 4, fy - 4), (bx + rnd.uniform(-3, 3), fy - 18), (bx + 4, fy - 4)]), c.ICE,
                   ink=2.0, shade=1.5, light=1)
    ctx.restore()
    return s


def enemy(folder, unit, draw, death_keys):
    """Root anchor at the feet, the walk cycle, the death."""
    folder.add("%s/w0" % unit.name, unit.feet[0], unit.feet[1], anchor())
    for i in range(WALK_FRAMES):
        folder.add("%s/walk/%02d" % (unit.name, i + 1), 0, 0, c.to_image(draw(i / WALK_FRAMES)))
    for i, k in enumerate(death_keys):
        folder.add("%s/death/%02d" % (unit.name, i + 1), 0, 0, c.to_image(draw(0.0, k)))


# ---------------------------------------------------------------- towers
# The foot of the tower, on the spot's centre, and the towers' canvas.
BASE = towers.BASE
TOWER_SCALE = towers.TOWER_SCALE


def archer_figure(ctx, x, y, draw, look=1.0):
    """The archer on the platform, seen from the waist up. draw: 0 at rest
    to 1 with the bow fully drawn."""
    c.toon(ctx, c.rounded(x - 7, y - 4, 14, 13, 4), (c.rgb("#3f8f3a"), c.rgb("#2d6a2b"), c.rgb("#6cc05a")),
           ink=2.2, shade=2, light=1.2)
    c.toon(ctx, c.ellipse(x, y - 10, 7, 7), (c.rgb("#f2c49a"), c.rgb("#d39a6c"), c.rgb("#ffe1c4")), ink=2.2,
           shade=2, light=1.2)
    c.toon(ctx, c.poly([(x - 8, y - 12), (x, y - 24), (x + 9, y - 12)]),
           (c.rgb("#3f8f3a"), c.rgb("#2d6a2b"), c.rgb("#6cc05a")), **c.PART)
    c.flat(ctx, c.ellipse(x + 3 * look, y - 10, 1.2, 1.5), c.INK)
    # The bow, held out in front.
    bx = x + 10 * look
    ctx.save()
    ctx.new_path()
    ctx.arc(bx - 6 * look, y - 4, 11, -1.1, 1.1) if look > 0 else ctx.arc_negative(bx + 6, y - 4, 11, math.pi + 1.1,
                                                                                      math.pi - 1.1)
    ctx.set_source_rgba(*c.INK)
    ctx.set_line_width(4.2)
    ctx.stroke_preserve()
    ctx.set_source_rgba(*c.WOOD[2])
    ctx.set_line_width(2.0)
    ctx.stroke()
    ctx.restore()
    pull = 2 + draw * 7
    top, bottom = (bx - 6 * look + 11 * math.cos(-1.1) * look, y - 4 + 11 * math.sin(-1.1)), \
                  (bx - 6 * look + 11 * math.cos(1.1) * look, y - 4 + 11 * math.sin(1.1))
    mid = (bx - pull * look, y - 4)
    c.line(ctx, [top, mid, bottom], c.rgb("#f4f0e0"), 1.2)
    if draw > 0.2:
        c.line(ctx, [mid, (mid[0] + 16 * look, mid[1])], c.WOOD[1], 2.0)


def flag(ctx, x, y, wave, colour):
    c.line(ctx, [(x, y), (x, y - 22)], c.INK, 3.0)
    c.toon(ctx, c.poly([(x + 1, y - 22), (x + 16, y - 19 + wave), (x + 1, y - 13)]), colour, ink=2.0, shade=2,
           light=1)


def draw_archer(level, t, draw=0.0):
    """One frame of the archer tower of level 1, 2 or 3; t is the idle
    phase (0..1), draw the bow draw."""
    s, ctx = towers.scaled_surface()
    bx, by = BASE
    wave = math.sin(t * 2 * math.pi) * 3
    if level == 1:
        # A wooden watchtower on four legs with a cloth roof.
        for lx in (-22, -8, 8, 22):
            c.toon(ctx, c.rounded(bx + lx - 4, by - 58, 8, 58, 3), c.WOOD, **c.LIMB)
        c.line(ctx, [(bx - 22, by - 14), (bx + 22, by - 44)], c.WOOD[1], 3.0)
        c.line(ctx, [(bx - 22, by - 44), (bx + 22, by - 14)], c.WOOD[1], 3.0)
        platform_y = by - 62
        c.toon(ctx, c.rounded(bx - 30, platform_y, 60, 12, 3), c.WOOD, ink=2.8, shade=3, light=2)
        archer_figure(ctx, bx + 2, platform_y - 6, draw)
        c.toon(ctx, c.rounded(bx - 32, platform_y - 8, 64, 10, 2), c.WOOD, **c.LIMB)
        for x in (-28, 28):
            c.toon(ctx, c.rounded(bx + x - 3, platform_y - 40, 6, 34, 2), c.WOOD, **c.PART)
        c.toon(ctx, c.poly([(bx - 38, platform_y - 34), (bx, platform_y - 56), (bx + 38, platform_y - 34)]),
               c.ROOF_RED, ink=2.8, shade=5, light=3)
        return s
    if level == 2:
        # Stone base, wooden gallery, red roof; taller and wider.
        c.toon(ctx, c.poly([(bx - 30, by), (bx - 26, by - 56), (bx + 26, by - 56), (bx + 30, by)]), c.STONE,
               ink=3.0, shade=7, light=3)
        for row in range(3):
            y = by - 14 - row * 16
            c.line(ctx, [(bx - 28 + row, y), (bx + 28 - row, y)], c.STONE[1], 2.0)
        c.toon(ctx, c.rounded(bx - 8, by - 26, 16, 24, 7), (c.rgb("#4a3426"), c.rgb("#2f2018"), c.rgb("#6b4c36")),
               ink=2.4, shade=2, light=1)
        platform_y = by - 72
        c.toon(ctx, c.rounded(bx - 34, platform_y, 68, 16, 3), c.WOOD, ink=2.8, shade=3, light=2)
        archer_figure(ctx, bx + 2, platform_y - 6, draw)
        c.toon(ctx, c.rounded(bx - 36, platform_y - 8, 72, 11, 2), c.WOOD, **c.LIMB)
        for x in (-32, 32):
            c.toon(ctx, c.rounded(bx + x - 3, platform_y - 42, 6, 36, 2), c.WOOD, **c.PART)
        c.toon(ctx, c.poly([(bx - 44, platform_y - 36), (bx, platform_y - 64), (bx + 44, platform_y - 36)]),
               c.ROOF_RED, ink=3.0, shade=6, light=3)
        flag(ctx, bx, platform_y - 64, wave, c.GOLD)
        return s
    # Level 3: a tall stone tower with a blue roof, gold trim and banners.
    c.toon(ctx, c.poly([(bx - 32, by), (bx - 27, by - 80), (bx + 27, by - 80), (bx + 32, by)]), c.STONE, ink=3.0,
           shade=8, light=3)
    for row in range(5):
        y = by - 14 - row * 15
        c.line(ctx, [(bx - 30 + row, y), (bx + 30 - row, y)], c.STONE[1], 2.0)
        for k in range(3):
            x = bx - 18 + k * 18 + (9 if row % 2 else 0)
            c.line(ctx, [(x, y), (x, y - 15)], c.STONE[1], 1.6)
    c.toon(ctx, c.rounded(bx - 8, by - 28, 16, 26, 7), (c.rgb("#4a3426"), c.rgb("#2f2018"), c.rgb("#6b4c36")),
           ink=2.4, shade=2, light=1)
    for sign in (-1, 1):
        ctx.save()
        c.toon(ctx, c.poly([(bx + sign * 16 - 6, by - 66), (bx + sign * 16 + 6, by - 66), (bx + sign * 16 + 6, by - 40),
                           (bx + sign * 16, by - 34), (bx + sign * 16 - 6, by - 40)]), c.ROOF_BLUE, ink=2.2,
               shade=2, light=1.2)
        ctx.restore()
    platform_y = by - 92
    c.toon(ctx, c.rounded(bx - 36, platform_y, 72, 16, 3), c.STONE, ink=2.8, shade=3, light=2)
    archer_figure(ctx, bx + 2, platform_y - 6, draw)
    for k in range(5):
        x = bx - 36 + k * 16
        c.toon(ctx, c.rounded(x, platform_y - 9, 10, 12, 2), c.STONE, ink=2.4, shade=2, light=1)
    c.toon(ctx, c.rounded(bx - 38, platform_y + 2, 76, 5, 2), c.GOLD, ink=2.0, shade=1.5, light=1)
    for x in (-34, 34):
        c.toon(ctx, c.rounded(bx + x - 3, platform_y - 40, 6, 32, 2), c.STONE, **c.PART)
    c.toon(ctx, c.poly([(bx - 46, platform_y - 34), (bx, platform_y - 70), (bx + 46, platform_y - 34)]),
           c.ROOF_BLUE, ink=3.0, shade=6, light=3)
    c.toon(ctx, c.ellipse(bx, platform_y - 70, 5, 5), c.GOLD, **c.KNOB)
    flag(ctx, bx, platform_y - 74, wave, c.ROOF_RED)
    return s


def tower(folder, name, level):
    shot_y = ({1: 62, 2: 72, 3: 92}[level] + 10) * TOWER_SCALE
    for i in range(IDLE_FRAMES):
        folder.add("%s/idle/%02d" % (name, i + 1), 0, 0, c.to_image(draw_archer(level, i / IDLE_FRAMES)))
    for i, pull in enumerate((0.5, 1.0, 1.0, 0.0)[:BLAST_FRAMES]):
        folder.add("%s/blast/%02d" % (name, i + 1), 0, 0, c.to_image(draw_archer(level, 0.0, pull)))
    folder.add("%s/base_point/p" % name, BASE[0], BASE[1], anchor())
    folder.add("%s/s_point/p" % name, BASE[0] + 11, BASE[1] - shot_y, anchor())


def arrow():
    s, ctx = c.surface(30, 10)
    c.line(ctx, [(3, 5), (24, 5)], c.INK, 4.0)
    c.line(ctx, [(3, 5), (24, 5)], c.WOOD[2], 2.0)
    c.toon(ctx, c.poly([(22, 1.5), (29, 5), (22, 8.5)]), c.STONE, ink=1.6, shade=1, light=0.6)
    c.toon(ctx, c.poly([(1, 1.5), (8, 5), (1, 8.5)]), c.ROOF_RED, ink=1.4, shade=1, light=0.6)
    return c.to_image(s)


def main(argv):
    out = contentlib.output_from_argv(argv)
    units = layerfolder.LayerFolder()
    enemy(units, WALKER, draw_walker, (0.15, 0.35, 0.55, 0.75, 0.9, 1.0))
    enemy(units, GOLEM, draw_golem, (0.1, 0.25, 0.45, 0.65, 0.85, 1.0))
    enemies.add_all(units)
    units.write(out, "td/units/t1units")

    raiding = layerfolder.LayerFolder()
    raiders.add_all(raiding)
    raiding.write(out, "td/units/t3units")

    dart = layerfolder.LayerFolder()
    tower(dart, "archer", 1)
    tower(dart, "archer2", 2)
    tower(dart, "archer3", 3)
    dart.add("arrow/shot/01", 0, 0, arrow())
    # The frost towers aim and home in like the archers.
    towers.add_frost(dart)
    dart.write(out, "td/towers/dart")

    cannon = layerfolder.LayerFolder()
    towers.add_cannons(cannon)
    cannon.write(out, "td/towers/cannon")

    artillery = layerfolder.LayerFolder()
    towers.add_artillery(artillery)
    artillery.write(out, "td/towers/artillery")

    # The enemies with abilities and the sprites of what they and the
    # spells do; the towers that do not shoot.
    casting = layerfolder.LayerFolder()
    casters.add_all(casting)
    effect_sprites.add_all(casting)
    casting.write(out, "td/units/t2units")
    support = layerfolder.LayerFolder()
    support_towers.add_all(support)
    support.write(out, "td/towers/support")


if __name__ == "__main__":
    main(sys.argv)
