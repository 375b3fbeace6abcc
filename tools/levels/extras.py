# extras.py -- the levels outside the story: menu backdrop, endless and relaxed levels, the power-up
# previews and the halves of the relaxed layouts
import math
import os
import random

import relaxed

from levelkit import COMB_PITCH


def distinct_colours(spots, colours=7, reach=180):
    """A colour for each spot, none shared with a spot nearer than reach: nothing matches by itself,
    even when the heap settles after the power-up has taken some of it."""
    chosen = []
    for i, (x, y) in enumerate(spots):
        near = {chosen[j] for j, (x2, y2) in enumerate(spots[:i]) if math.hypot(x - x2, y - y2) < reach}
        chosen.append(next(c for c in [(i + k) % colours + 1 for k in range(colours)] if c not in near))
    return chosen


def heap(L, y, widths, x=800):
    """Loose orbels piled over a comb of pegs: widths[0] orbels held in the comb at y, then each layer
    in the notches of the one below. Loose, so what a power-up collects dissolves (a locked orbel is
    only released); pegs, so the base is nothing a power-up takes."""
    pitch = COMB_PITCH
    rise = math.sqrt((2 * 42.4) ** 2 - (pitch / 2) ** 2)
    spots = []
    for k, n in enumerate(widths):
        x0 = x - (n - 1) * pitch / 2.0
        spots += [(x0 + i * pitch, y - 1.0 - k * rise) for i in range(n)]
    colours = distinct_colours(spots)
    L.comb(x, y, " ".join(str(c) for c in colours[:widths[0]]))
    for (sx, sy), c in list(zip(spots, colours))[widths[0]:]:
        L.orbel(str(c), round(sx, 2), round(sy - 1.0, 2))
    return L


def bouncy_box(L):
    """A walled box of loose orbels under a lid with a gap: the bouncy drop falls in and cannot leave, so
    each of its bounces lands on another orbel. Neighbours differ in colour, so the heap it stirs up
    hardly matches by itself."""
    for y in (716, 844, 972):
        L.tile("block_a", 412, y).tile("block_a", 1060, y)
    for x in (412, 540, 668, 796, 924, 1060):
        L.tile("block_a", x, 1100)
    L.tile("plank_b", 469, 656).tile("plank_b", 875, 656)
    rows = [(1057, [585, 671, 757, 843, 929, 1015]), (983, [628, 714, 800, 886, 972]),
            (909, [671, 757, 843, 929]), (835, [714, 886])]
    spots = [(x, y) for y, xs in rows for x in xs]
    for (x, y), c in zip(spots, distinct_colours(spots)):
        L.orbel(str(c), x, y)
    return L


# Power-up previews "level_p_0N": a drop of power-up N falls onto a small playfield of its own. The
# orbels a power-up acts on are loose: a collected locked orbel would only be released and stay.
PREVIEWS = {
    1: ("Beam", "The beam clears a whole row of orbels.",
        # The drop comes to rest in the empty pocket, level with the orbels beside it.
        lambda L: L.comb(800, 700, "1 2 3 4 . 1 2 3 4")),
    2: ("Lightning", "Lightning strikes eight orbels around the place it lands.",
        lambda L: heap(L, 1000, [8, 7, 6])),
    3: ("Swap", "The swap trades the orbel it touches with the lowest figure.",
        # The drop lands on a lone orbel: the figure takes its place and falls free, the orbel completes a
        # match under the figure's old place.
        lambda L: L.comb(400, 1000, "1 1", on={0: "f2"}).orbel("1", 1200, 700, True)),
    4: ("Bomb", "The bomb blows up every orbel near the place it lands.",
        lambda L: heap(L, 1060, [7, 6, 5, 4])),
    5: ("Ghost", "The ghost falls through everything and takes every orbel in its way.",
        # The top lies low enough for the ghost to fire before it touches anything.
        lambda L: heap(L, 1060, [5, 4, 3, 2, 1])),
    6: ("Bouncy", "The bouncy orbel bounces from orbel to orbel and takes each one it hits.",
        lambda L: bouncy_box(L)),
    7: ("Rainbow", "The rainbow takes every orbel of the colour it touches.",
        # The drop lands on a 1 in the middle; the side combs hold more of them.
        lambda L: L.comb(800, 1060, "1 2 1 3 1 4 1 2 1").comb(230, 850, "1 3 1 4").comb(1370, 850, "2 1 3 1")),
}

# Seconds the script waits after the drop before the preview may end: the level ends soon after the
# first orbel is collected, and the bouncy drop needs longer than that for its eleven bounces.
PREVIEW_HOLD = {6: 6}


def write_all(text, look_lines, write_script, Layout, scripts, rng):
    levels = os.path.join(scripts, "levels")
    layouts = os.path.join(scripts, "layouts")

    # The menus' animated backdrop: light rays and a few glints, nothing to play.
    lines = ['sp "NameText" "NONE"', 'sp "InstText" "NONE"', 'sp "Type" "normal"', 'sp "EndText" "NONE"',
             'sp "NextLevel" "level_m_01"']
    lines += [l.replace('"game1"', '"menu"').replace("bg_episode_1", "bg_menu")
              for l in look_lines(1, 0, ambient="sfx/ambient_calm")]
    lines += ['Script "fade 00000000 1.0"', 'Script "godrays 0 18C08020 68FF9050 00C08040 74FFD090"',
              'Script "cornercolors 30FFE0A0 30FFE0A0 3060C0FF 3060C0FF"']
    write_script(os.path.join(levels, "level_m_01.vsc"), lines)
    menu = Layout()
    for i, (x, y) in enumerate([(180, 980), (1420, 900), (420, 1120), (1240, 1130), (820, 1060)]):
        menu.entity("glint%d" % (i + 1), "hidden/glint_%s" % ["white", "blue", "gold", "red", "white"][i], x, y)
    write_script(os.path.join(layouts, "level_m_01.vsc"), menu.lines())

    # The endless dive: the rows come by themselves; only the walls' first bricks are placed here.
    text("LEVEL_E_01", "The Endless Dive")
    text("LEVEL_E_01_INST", "Dive as deep as you can. Time orbels give you more time.")
    lines = ['sp "NameText" "LEVEL_E_01"', 'sp "InstText" "LEVEL_E_01_INST"', 'sp "Type" "orbels"',
             'sp "EndText" "NONE"', 'sp "NextLevel" "level_m_01"']
    lines += [l.replace("bg_ziraro2_07", "bg_endless") for l in look_lines(4, 1, music="game3")]
    lines += ["orbelchance %d 100" % k for k in range(7)]
    lines += ['Script "fade 00000000 1.5"', 'Script "startmusic"', 'Script "tutorial LEVEL_E_01_INST 6"',
              'Script "start"']
    write_script(os.path.join(levels, "level_e_01.vsc"), lines)

    # The relaxed level: its layout, colours and background come from the relaxed layout rule.
    text("LEVEL_D_01", "Still Waters")
    text("LEVEL_D_01_INST", "No clock, no hurry: clear the orbels at your own pace.")
    lines = ['sp "NameText" "LEVEL_D_01"', 'sp "InstText" "LEVEL_D_01_INST"', 'sp "Type" "orbels"',
             'sp "EndText" "NONE"', 'sp "NextLevel" "level_m_01"']
    lines += look_lines(1, 1, music="game2", ambient="sfx/ambient_calm")
    lines += ["extratask 0 complete 0"] + ["orbelchance %d 100" % k for k in range(5)]
    lines += ['Script "fade 00000000 1.5"', 'Script "startmusic"', 'Script "start"']
    write_script(os.path.join(levels, "level_d_01.vsc"), lines)

    # The halves the relaxed level draws its field from.
    relaxed.write_all(write_script, layouts, random.Random(2027))

    # Power-up previews: the drop falls by itself a moment after the start.
    for n, (title, inst, build) in PREVIEWS.items():
        name = "level_p_%02d" % n
        title_id = text("PREVIEW_%02d" % n, title)
        inst_id = text("PREVIEW_%02d_INST" % n, inst)
        L = build(Layout())
        L.check(name)
        lines = ['sp "NameText" "%s"' % title_id, 'sp "InstText" "%s"' % inst_id, 'sp "Type" "orbels"',
                 'sp "EndText" "NONE"', 'sp "NextLevel" "level_m_01"']
        lines += look_lines(1 + n % 4, n)
        lines += ['Script "fade 00000000 1.0"', 'Script "startmusic"', 'Script "tutorial %s 5"' % inst_id,
                  'Script "start"', 'Script "wait 1.5"',
                  'Script "addorbel orbel_pudrop_%02d %d 160 0"' % (n, 1200 if n == 3 else 800)]
        if n in PREVIEW_HOLD:
            lines.append('Script "wait %g"' % PREVIEW_HOLD[n])
        write_script(os.path.join(levels, name + ".vsc"), lines)
        write_script(os.path.join(layouts, name + ".vsc"), L.lines())
