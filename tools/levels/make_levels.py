#!/usr/bin/env python3
# make_levels.py -- writes the level scripts, layouts and level texts of data/scripts from the design table
#
# Run from anywhere: python3 tools/levels/make_levels.py. It rewrites data/scripts/levels/level_*.vsc,
# data/scripts/layouts/level_[1-5p]*.vsc, level_a_*.vsc and level_b_*.vsc, the cut-scene pages' picture
# entities data/scripts/story/*.vsc, and the block of level texts in
# data/scripts/lang0.lang between its two marker lines; nothing else in lang0.lang is touched.
# The drop and time limits of the story levels come from pars.py, which set_pars.py writes from the
# difficulty report's seeds of the default base; after a layout changes, measure again before regenerating.
# check_levels.py (the ctest LevelGenerator.WritesTheCommittedData) fails when the committed data is
# not what this writes.
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import episodes  # noqa: E402
import extras  # noqa: E402
import hiding  # noqa: E402
import story  # noqa: E402
from levelkit import Layout, write_script  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPTS = os.path.join(ROOT, "data", "scripts")
LANG = os.path.join(SCRIPTS, "lang0.lang")
BEGIN = "# Levels: titles, instructions and the story (tools/levels/make_levels.py writes this block)"
END = "# End of the levels' block"

texts = []  # (id, text) in the order written


def text(tid, value):
    texts.append((tid, value))
    return tid


def task_lines(tasks):
    return ["extratask %d %s %d" % (i, word, target) for i, (word, target) in enumerate(tasks)]


def colour_lines(colours):
    return ["orbelchance %d %d" % (c - 1, w) for c, w in sorted(colours.items())]


# The ambient bed of each kind of level.
AMBIENCE = {"orbels": "sfx/ambient_sea", "quest": "sfx/ambient_deep", "hidden": "sfx/ambient_grotto",
            "cinematics": "sfx/ambient_tide", "normal": "sfx/ambient_calm"}


def look_lines(ep, bg, music=None, ambient=None):
    e = episodes.EPISODES[ep]
    image = e["bgs"][bg % len(e["bgs"])]
    return [
        'sp "ImageA" "%s"' % image,
        'sp "ImageB" "%s"' % image,
        'sp "Music" "%s"' % (music or e["music"]),
        'sp "AmbientSfx" "%s"' % (ambient or e["ambient"]),
        'sp "ColorMode" "simple"',
        'sp "ColorBright" "%s"' % e["bright"],
        'sp "ColorDark" "%s"' % e["dark"],
        'sp "ColorBottom" "%s"' % e["bottom"],
        'sp "ColorSpecial" "ffffffff"',
        'sp "WaveFrequency" 1',
        'sp "WaveScale" 1',
    ]


def next_of(name, names):
    i = names.index(name)
    return names[i + 1] if i + 1 < len(names) else "level_m_01"


def two_lines(words):
    """A long instruction broken into two even lines: wrapped at the tutorial's full width its first
    line would run under the power-up offer at the right edge. A design's own line break is kept."""
    if "\n" in words:
        return words.replace("\n", "\\n")
    if len(words) <= 52:
        return words
    middle = len(words) // 2
    spaces = [i for i, c in enumerate(words) if c == " "]
    at = min(spaces, key=lambda i: abs(i - middle))
    return words[:at] + "\\n" + words[at + 1 :]


def write_level(design, next_level):
    name = design["name"]
    ep = int(name[6])
    title = text(name.upper(), design["title"])
    inst = text(name.upper() + "_INST", two_lines(design["inst"]))
    end = design.get("end")
    if end:
        text(end, story.END_TEXTS[end])
    lines = [
        'sp "NameText" "%s"' % title,
        'sp "InstText" "%s"' % inst,
        'sp "Description" "%s"' % design["title"],
        'sp "Type" "%s"' % design["type"],
        'sp "EndText" "%s"' % (end or "NONE"),
        'sp "NextLevel" "%s"' % next_level,
    ]
    if design.get("pachinko"):
        lines.append('sp "Pachinko" 1')
    lines += look_lines(ep, design.get("bg", 0), design.get("music"), design.get("ambient", AMBIENCE[design["type"]]))
    lines += task_lines(design["tasks"])
    lines += colour_lines(design["colours"])
    lines += ['Script "fade 00000000 1.5"', 'Script "startmusic"',
              'Script "godrays %s"' % episodes.EPISODES[ep]["rays"],
              'Script "cornercolors %s"' % episodes.EPISODES[ep]["corners"], 'Script "wait 1"']
    # A character's saying waits until the title band has gone (the talk panel stood through all of
    # it); the level starts once the saying has been read, as before.
    if name in story.SAYINGS:
        portrait, words = story.SAYINGS[name]
        lines.append('Script "wait 5"')
        lines.append('Script "say 800 750 %s 0 %d"' % (text(name.upper() + "_SAY", words), portrait))
    # The tutorial line waits until the title band, which shows the instruction, has gone: both
    # stand at the same height over the playfield.
    lines += ['Script "start"', 'Script "starttimer"', 'Script "wait 5"',
              'Script "tutorial %s 6"' % design.get("tutorial", inst)]
    write_script(os.path.join(SCRIPTS, "levels", name + ".vsc"), lines)
    layout = design["layout"]
    if design["type"] == "hidden":
        e = episodes.EPISODES[ep]
        hiding.hide(name, layout, e["dark"], e["bright"])
    layout.check(name)
    write_script(os.path.join(SCRIPTS, "layouts", name + ".vsc"), layout.lines())


# Every page of a cut-scene has a picture of its own (tools/texgen draws "story/<text id>"), shown by
# a game entity 1000 units wide between the panel's title band and its text band.
PAGE_X, PAGE_Y, PAGE_RISE = 800, 505, 14


def write_page_definition(tid):
    picture = "story/" + tid.lower()
    write_script(os.path.join(SCRIPTS, "story", tid.lower() + ".vsc"),
                 ['sp "Image" "%s"' % picture, 'sp "Type" "image"', 'sp "Size" 1000',
                  'sp "GroundCenter" 500 281.25'])
    return picture


def write_cutscene(name, next_level, title_id, title, pages, wait=0.5, bg=None):
    """A cut-scene level: the panel with its title, one click per page of text, each page over its own
    picture, which fades in with its text, drifts up a little and fades out at the next page."""
    ep = int(name[6]) if name[6] in "1234" else 4
    text(title_id, title)
    # The cut-scene panel shows the title itself: no title band over it.
    lines = [
        'sp "NameText" "NONE"',
        'sp "Type" "cinematics"',
        'sp "Cinematics" 1',
        'sp "EndText" "NONE"',
        'sp "NextLevel" "%s"' % next_level,
    ]
    lines += look_lines(ep, bg if bg is not None else 1, music="menu", ambient=AMBIENCE["cinematics"])
    layout = Layout()
    entities = []
    for i in range(len(pages)):
        tid = "%s_%s" % (title_id.replace("_T", ""), chr(ord("A") + i))
        entity = "page%d" % (i + 1)
        layout.entity(entity, write_page_definition(tid), PAGE_X, PAGE_Y)
        entities.append(entity)
    # The pictures wait unseen until their page.
    lines += ['Script "itemfade %s 00FFFFFF 0"' % e for e in entities]
    lines += ['Script "fade 00000000 1.0"', 'Script "startmusic"', 'Script "cstitle %s"' % title_id,
              'Script "wait %g"' % wait]
    for i, page in enumerate(pages):
        tid = text("%s_%s" % (title_id.replace("_T", ""), chr(ord("A") + i)), page)
        if i > 0:
            lines.append('Script "itemfade %s 00FFFFFF 1"' % entities[i - 1])
        lines += ['Script "itemfade %s FFFFFFFF 1"' % entities[i],
                  'Script "itemmovep %s %d %d 12 0"' % (entities[i], PAGE_X, PAGE_Y - PAGE_RISE),
                  'Script "cstext %s"' % tid, 'Script "csnext"']
    # A cut-scene ends once no line is left: this one keeps the last page up until the click.
    lines.append('Script "wait 0.5"')
    write_script(os.path.join(SCRIPTS, "levels", name + ".vsc"), lines)
    # Behind the pictures a few glints catch the light.
    for i, (x, y, colour) in enumerate([(260, 980, "gold"), (1340, 900, "white"), (800, 1120, "blue")]):
        layout.entity("glint%d" % (i + 1), "hidden/glint_" + colour, x, y)
    write_script(os.path.join(SCRIPTS, "layouts", name + ".vsc"), layout.lines())


def main():
    os.makedirs(os.path.join(SCRIPTS, "story"), exist_ok=True)
    names = [s["name"] for s in episodes.LEVELS]
    by_episode = {}
    for s in episodes.LEVELS:
        by_episode.setdefault(s["name"][6], []).append(s["name"])
    for s in episodes.LEVELS:
        ep_names = by_episode[s["name"][6]]
        write_level(s, next_of(s["name"], ep_names))
        if s.get("intro"):
            cs = s["intro"]
            write_cutscene(s["name"] + "c", s["name"], cs + "_T", s["title"], story.CUTSCENES[cs],
                           bg=s.get("bg", 0))
    for name, (tid, title, pages) in story.EPILOGUES.items():
        write_cutscene(name, "level_4_01" if name == "level_3_16c" else "level_m_01", tid + "_T", title, pages, bg=0)
    extras.write_all(text, look_lines, write_script, Layout, SCRIPTS, random.Random(2026))
    write_texts()
    print("%d levels, %d texts" % (len(names), len(texts)))


def write_texts():
    with open(LANG, encoding="latin-1") as f:
        old = f.read().split("\n")
    if BEGIN in old:
        a = old.index(BEGIN)
        b = old.index(END, a)
        head, tail = old[:a], old[b + 1 :]
    else:
        head, tail = old, []
    while head and head[-1] == "":
        head.pop()
    block = ["", BEGIN]
    seen = set()
    for tid, value in texts:
        if tid in seen:
            continue
        seen.add(tid)
        block.append("%-24s%s" % (tid, value))
    block.append(END)
    if tail and tail[0] != "":
        block.append("")
    out = head + block + tail
    if out[-1] != "":
        out.append("")
    with open(LANG, "w", encoding="latin-1", newline="\n") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
