# episodes.py -- the design table of the story: per episode its look and sound, per level its type,
# tasks, colours, texts and playfield. make_levels.py turns it into level and layout scripts.
from levelkit import QUEST_GEAR_BOTTOM, QUEST_GEAR_TOP, STAR_COIN_Y, Layout, figure_gears, quest_gears
from pars import PARS

# Look and sound of each episode: background pictures, water colours, light rays, music, ambience.
# The rays' bright ends stay faint: they pass over the launcher, and a strong warm light there would
# turn the orange orbel yellow and wash the loaded orbel out.
EPISODES = {
    1: dict(bgs=["backgrounds/bg_episode_1", "backgrounds/bg_ziraro2_01"], music="game1",
            ambient="sfx/ambient_sea", bright="ff60c0e0", dark="ff104060", bottom="ff082030",
            rays="0 18C08020 68FF9050 00C08040 74FFD090", corners="30FFE0A0 30FFE0A0 3060C0FF 3060C0FF"),
    2: dict(bgs=["backgrounds/bg_episode_2", "backgrounds/bg_ziraro2_08"], music="game2",
            ambient="sfx/ambient_sea", bright="ffff9c88", dark="ff5a2034", bottom="ff2c1020",
            rays="1 18FF8060 68FF9070 00FF8060 74FFC0A0", corners="30FFC0A0 30FFC0A0 30FF8080 30FF8080"),
    3: dict(bgs=["backgrounds/bg_episode_3", "backgrounds/bg_ziraro2_06"], music="game3",
            ambient="sfx/ambient_deep", bright="ff7ce0b8", dark="ff10382c", bottom="ff081a14",
            rays="2 1880C0A0 68C0FFB0 0080C0A0 74E0FFD0", corners="3080FFC0 3080FFC0 3040A080 3040A080"),
    4: dict(bgs=["backgrounds/bg_episode_4", "backgrounds/bg_ziraro2_07"], music="game4",
            ambient="sfx/ambient_deep", bright="ffa488ff", dark="ff221046", bottom="ff100820",
            rays="3 188060C0 68A080FF 008060C0 74C0A0FF", corners="30C0A0FF 30C0A0FF 306040C0 306040C0"),
}

# Portraits of the talk panel: 0 Maren the turtle, 1 Professor Octavo, 2 Captain Pinch, 3 Puff,
# 4 Lumi the jellyfish, 5 Sela the seal, 6 Oriel the whale. Story panel pictures: 0 the harbour,
# 1 the storm, 2 the sunken city, 3 the treasure.

LEVELS = []


def level(name, kind, title, inst, tasks, colours, layout, **extra):
    """One story level: kind is its Type; tasks are (kind word, target) for slots 0-2; colours the
    colour numbers 1-18 with their draw weights. A level set_pars.py has measured takes its drop and
    time limits from pars.py; the ones written in its tasks hold until then."""
    if name in PARS:
        limit = dict(zip(("orbels", "time"), PARS[name]))
        tasks = [(kind_word, limit.get(kind_word, target)) for kind_word, target in tasks]
    LEVELS.append(dict(name=name, type=kind, title=title, inst=inst, tasks=tasks, colours=colours,
                       layout=layout, **extra))


def plain(colours, weight=100):
    return {c: weight for c in colours}


def trio(left, right, bottom, top_y=750, bottom_y=1000, on_left=None, on_right=None, on_bottom=None):
    """Three combs of free orbels: upper left and upper right (up to five each) and the lower middle
    (up to six), placed so that no comb's pegs stand above another comb's pockets and the upper left
    comb's end stays below the treasure meter."""
    return (Layout().comb(300, top_y, left, on_left).comb(1300, top_y, right, on_right)
            .comb(800, bottom_y, bottom, on_bottom))


def throw_outs(layout, y=1110):
    """Ramps in the lower corners that roll stray orbels off the sides."""
    return layout.tile("ramp_a", 20, y).tile("ramp_a", 1324, y, 1)


# ---------------------------------------------------------------------------------------------
# Episode 1: The Shallows. Each level brings one new thing.

# Make a match: the level ends at the first one.
level("level_1_01", "orbels", "First Dive",
      "Drop an orbel onto two of its colour: three that touch are collected.",
      [("atonce", 3), ("time", 120), ("orbels", 18)], plain([1, 2, 3, 4]),
      throw_outs(Layout().row(560, 1000, "1 1 2 2").row(1040, 1000, "3 3 4 4")
                 .tile("plank_b", 40, 560).tile("plank_b", 1304, 560, 1)
                 .tile("peg_a", 180, 800).tile("peg_a", 1356, 800).tile("block_a", 736, 1140)),
      bg=1, tutorial="LEVEL_1_01_INST")

# Clear the playfield.
level("level_1_02", "quest", "The Sunken Chest",
      "Collect every orbel on the field to open the chest.",
      [("clear", 0), ("time", 240), ("orbels", 12)], plain([1, 2, 3]),
      throw_outs(trio("2 2 3 3", "1 1 3 3", "1 1 2 2")),
      bg=1, tutorial="LEVEL_1_02_INST", intro="CS_1_02")

# Hidden objects (and a star coin).
# Hidden-object instructions keep to one line: the tutorial stands at the bottom there, and a second
# line would run under the task icons.
level("level_1_03", "hidden", "The Quiet Reef",
      "Find the hidden shells and snails, and be quick.",
      [("hidden", 0), ("time", 120), ("time", 75)], {},
      Layout()
      .entity("shell1", "hidden/shell_01", 320, 700).entity("shell2", "hidden/shell_01", 1210, 540)
      .entity("shell3", "hidden/shell_01", 760, 980).entity("snail1", "hidden/snail_01", 540, 420)
      .entity("snail2", "hidden/snail_01", 1040, 860).entity("coin1", "controls/ho_starcoin", 1400, STAR_COIN_Y)
      .after("hiddengoal 0 exact 3 3 hidden/hid_shell_01")
      .after("hiddengoal 1 autoremove 1 2 hidden/hid_snail_01"),
      bg=0, tutorial="LEVEL_1_03_INST")

# Gears: motor gears beside and under the combs fling away whatever lands on them.
level("level_1_04", "quest", "Turning Tides",
      "Gears turn when orbels push them; the motor gears turn by themselves and throw orbels off.",
      [("clear", 0), ("time", 180), ("atonce", 4)], plain([1, 2, 3, 4]),
      quest_gears(trio("1 1 2 2", "3 3 4 4", "2 2 3 3 4 4", top_y=QUEST_GEAR_TOP, bottom_y=QUEST_GEAR_BOTTOM)),
      bg=1, tutorial="LEVEL_1_04_INST")

# Stones: they never match and stay where they are.
level("level_1_05", "quest", "Stone Garden",
      "Grey stones never match. Clear every coloured orbel around them.",
      [("clear", 0), ("time", 240), ("orbels", 55)], plain([1, 2, 3, 5]),
      throw_outs(trio("1 1 S 2 2", "3 3 S 5 5", "5 5 S 1 1 S"))
      .tile("block_a", 330, 1140).tile("block_a", 1142, 1140),
      bg=0, tutorial="LEVEL_1_05_INST", end="END_1_05")

# Figures: bring them down to the sea floor.
level("level_1_06", "orbels", "Little Friends",
      "Figures sit on the orbels. Take the orbels away and let every figure reach the bottom.",
      [("complete", 0), ("time", 240), ("orbels", 14)], plain([1, 2, 3, 4]),
      throw_outs(Layout()
                 .row(430, 900, "1 1 S 2 2", on={1: "f3"}).row(1170, 900, "3 3 S 4 4", on={2: "f1"})
                 .row(800, 620, "4 4 S 1 1", on={1: "f2"})),
      bg=1, tutorial="LEVEL_1_06_INST", intro="CS_1_06")

# The treasure meter: special orbels charge it, a full meter fires at the rest.
level("level_1_07", "quest", "Glittering Sand",
      "Golden and blue orbels fill the treasure meter. When it is full, it fires at the last orbels.",
      [("clear", 0), ("time", 240), ("orbels", 16)], {**plain([1, 2, 3, 4]), 9: 40, 11: 40},
      throw_outs(trio("1 1 x09 x09 4", "3 3 x11 x11 2", "4 4 2 2 3 3").row(800, 560, "1 1 4 4")),
      bg=0, tutorial="LEVEL_1_07_INST")

# Chests and keys.
level("level_1_08", "hidden", "The Captain's Chest",
      "Find the anchors, the bottles and the chest's key,\nthen catch the star the chest frees, and be quick.",
      [("hidden", 0), ("time", 150), ("stars", 1)], {},
      Layout()
      .entity("chest", "hidden/chest_01", 1180, 930).entity("key", "hidden/key_01", 300, 380)
      .entity("anchor1", "hidden/anchor_01", 520, 860).entity("anchor2", "hidden/anchor_01", 1020, 420)
      .entity("anchor3", "hidden/anchor_01", 180, 1010).entity("bottle1", "hidden/bottle_01", 800, 640)
      .entity("bottle2", "hidden/bottle_01", 1420, 560).entity("bottle3", "hidden/bottle_01", 640, 1060)
      .entity("coin1", "controls/ho_starcoin", 1480, STAR_COIN_Y)
      .entity("glint1", "hidden/glint_gold", 940, 1000).entity("glint2", "hidden/glint_white", 380, 560)
      .after("hiddengoal 0 exact 4 3 hidden/hid_anchor_01")
      .after("hiddengoal 1 exact 5 3 hidden/hid_bottle_01"),
      bg=1, tutorial="LEVEL_1_08_INST", intro="CS_1_08")

# Skulls: match them.
level("level_1_09", "quest", "Skull Reef",
      "Skull orbels come now and then. Match them: a full treasure meter or the sea floor takes them away.",
      [("clear", 0), ("skull", 0), ("time", 200)], {**plain([1, 2, 3, 4]), 17: 45},
      throw_outs(trio("1 1 K K 4", "3 3 K K 2", "2 2 3 3 1 1").row(800, 560, "4 4 2 2")),
      bg=0, tutorial="LEVEL_1_09_INST")

# Time orbels, under a locked row whose orbels fall free once matched. Its pairs stand apart: side by
# side, a drop resting between two pairs takes one orbel of a pair, and the other waits alone for the
# treasure meter.
level("level_1_10", "quest", "Borrowed Time",
      "Orbels with a clock match their colour and bring a little extra time.",
      [("clear", 0), ("time", 240), ("orbels", 24)], {**plain([1, 2, 3, 4, 5]), 12: 35},
      throw_outs(trio("1 t01 2 t02 5", "t03 3 4 t04 5", "1 t01 3 t03 x12 x12").row(800, 560, "4 4 . 2 2 . 5 5")),
      bg=1, tutorial="LEVEL_1_10_INST", end="END_1_10")

# Collectibles on a Pachinko board; the lowest stars stand aside from the columns above. It asks for
# every star the board holds.
FALLING_STARS = Layout().pachinko(range(100, 1600, 140), [520, 720, 920], [0, 0, 70])
level("level_1_11", "orbels", "Falling Stars",
      "Golden balls bounce between the pegs. Let them touch the stars to collect them.",
      [("stars", FALLING_STARS.stars()), ("orbels", 12), ("time", 240)],
      {}, FALLING_STARS, bg=0, tutorial="LEVEL_1_11_INST", pachinko=True, intro="CS_1_11")

# A power-up: the bomb. Two orbels resting on the lower comb make its crowd: as a locked pair in the
# water over it, one of them bombed away left the other alone, which held no drop and was never matched.
level("level_1_12", "quest", "Shell Shock",
      "Match the orbel with the bomb sign: the bomb comes into your launcher. Drop it into a crowd.",
      [("clear", 0), ("time", 200), ("atonce", 6)], plain([1, 2, 3, 4]),
      throw_outs(trio("4 p04 1 1 2", "3 3 2 4 4", "1 1 3 3 2 2", on_left={3: "2"}, on_bottom={0: "3", 4: "3"})),
      bg=1, tutorial="LEVEL_1_12_INST")

# Figures, gears and stones together; the middle row carries a figure on each side of its stone, and a
# row above the left side keeps the drops from the lower row's outer notches until it is cleared. With
# a row above each side too, about one play in forty ran out of its five minutes.
level("level_1_13", "orbels", "Reef Rescue",
      "Free the figures. Stones stay put, gears keep turning.",
      [("complete", 0), ("time", 240), ("orbels", 24)], plain([1, 2, 3, 4, 5, 6]),
      Layout()
      .row(430, 900, "1 1 S 2 2", on={1: "f2", 2: "f3"}).row(1170, 900, "3 3 S 6 6", on={2: "f1"})
      .row(800, 640, "4 4 S 5 5", on={1: "f1", 2: "f3"})
      .row(430, 380, "2 2 S 6 6", on={1: "f1"}).call(figure_gears),
      bg=0, tutorial="LEVEL_1_13_INST")

# Oysters open by themselves; glints and a chest.
level("level_1_14", "hidden", "Pearl Beds",
      "Find the crabs, the shells and the chest's key,\nthen catch the star the chest frees, and be quick.",
      [("hidden", 0), ("time", 150), ("stars", 1)], {},
      Layout()
      .entity("oyster1", "hidden/oyster_01", 300, 1040).entity("oyster2", "hidden/oyster_01", 1300, 980)
      .entity("chest", "hidden/chest_01", 820, 1010).entity("key", "hidden/key_01", 1460, 360)
      .entity("crab1", "hidden/crab_01", 560, 760).entity("crab2", "hidden/crab_01", 1120, 600)
      .entity("crab3", "hidden/crab_01", 180, 520).entity("shell1", "hidden/shell_01", 980, 860)
      .entity("shell2", "hidden/shell_01", 420, 340).entity("shell3", "hidden/shell_01", 1380, 760)
      .entity("shell4", "hidden/shell_01", 700, 480)
      .entity("glint1", "hidden/glint_red", 640, 960).entity("glint2", "hidden/glint_blue", 1040, 340)
      .entity("coin1", "controls/ho_starcoin", 120, STAR_COIN_Y)
      .after("hiddengoal 0 exact 6 3 hidden/hid_crab_01")
      .after("hiddengoal 1 autoremove 3 3 hidden/hid_shell_01"),
      bg=1, tutorial="LEVEL_1_14_INST")

# The end of the Shallows: meter, stones, time orbels and two locked rows together. The upper row's
# pairs stand apart, so that each holds a drop in its own notch only.
level("level_1_15", "quest", "The Shallows' Heart",
      "Everything you have learned: clear the field before the tide turns.",
      [("clear", 0), ("time", 300), ("orbels", 24)], {**plain([1, 2, 3, 4, 5, 6]), 10: 35},
      throw_outs(trio("1 1 x10 x10 S", "3 3 S 4 t04", "5 5 2 t02 3 t03", on_left={1: "2"})
                 .row(800, 560, "4 4 1 1 5 5 6 6").row(800, 380, "2 2 . 3 3")),
      bg=0, tutorial="LEVEL_1_15_INST", intro="CS_1_15", end="END_1_15")

import later_episodes  # noqa: E402

later_episodes.add_all(level, plain)
