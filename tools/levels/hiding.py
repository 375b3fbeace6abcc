# hiding.py -- the scenery of a hidden-object scene: each object lies on a bed and half behind a cover
# of its own tone, look-alike pebbles that no goal counts lie about, and later scenes hide smaller objects
import math
import os
import random

from levelkit import DEFINITIONS, entity_half, under_meter, write_script

# The scenery tone of each object picture (see tools/texgen/HiddenArt.cpp): close to its mean colour.
TONES = {"shell_01": "sand", "snail_01": "slate", "snail_02": "mud", "anchor_01": "iron", "bottle_01": "moss",
         "crab_01": "coral", "starfish_01": "amber", "seahorse_01": "straw", "compass_01": "brass",
         "lantern_01": "straw", "fish_01": "lagoon", "jellyfish_01": "rose", "ring_01": "rust", "key_01": "rust",
         "chest_01": "wood", "chest_02": "wood", "oyster_01": "lilac", "oyster_02": "sand"}

# The pictures of a scenery kind: (width, height) and where the object sits on it.
BED = (224, 160)
COVER = (192, 192)
DECOY = 144  # the largest look-alike, kept this far from the meters

# The object size (units) by episode: the first scenes keep the pictures' own 96, later ones shrink them.
# Where between the water's dark and bright colours the light of an object lies on the whole.
LIGHT = 0.5

SIZES = {"1": 96, "2": 84, "3": 76, "4": 68}

# The kinds that shrink: the clickable finds. Chests and oysters keep their size (their contents show).
SHRINKING = ("shell_01", "snail_01", "snail_02", "anchor_01", "bottle_01", "crab_01", "starfish_01", "seahorse_01",
             "compass_01", "lantern_01", "fish_01", "jellyfish_01", "ring_01", "key_01")


def sized(definition, size):
    """The definition of an object at a smaller size, written beside the full-size one."""
    base = definition.split("/", 1)[1]
    if size == 96 or base not in SHRINKING:
        return definition
    name = "hidden/%s_%d" % (base, size)
    with open(os.path.join(DEFINITIONS, definition + ".vsc"), encoding="latin-1") as f:
        lines = [l.rstrip("\r\n") for l in f]
    out = []
    for line in lines:
        if line.startswith('sp "Size"'):
            line = 'sp "Size" %d' % size
        elif line.startswith('sp "GroundCenter"'):
            line = 'sp "GroundCenter" %g %g 0' % (size / 2, size / 2)
        elif line.startswith('sp "Radius"'):
            line = 'sp "Radius" %g' % (size * 0.4)
        out.append(line)
    write_script(os.path.join(DEFINITIONS, name + ".vsc"), out)
    return name


def scenery(kind, tone, width):
    """The definition of a scenery picture at a width: no type the level counts, never clicked."""
    image = "hidden/scn_%s_%s" % (kind, tone)
    name = "%s_%d" % (image, width)
    pw, ph = {"bed": BED, "cover": COVER, "decoy": (DECOY, DECOY)}[kind]
    height = width * ph / pw
    write_script(os.path.join(DEFINITIONS, name + ".vsc"),
                 ['sp "Image" "%s"' % image, 'sp "Type" "image"', 'sp "Size" %d' % width,
                  'sp "GroundCenter" %g %g 0' % (width / 2, height / 2)])
    return name


def light(dark, bright):
    """The light the level gives its hidden objects: the water's colour about half way from its dark
    to its bright end (captured frames show 0.35 to 0.85 as the waves pass). Scenery is lit the same,
    so that it keeps the objects' colours."""
    a, b = int(dark[2:], 16), int(bright[2:], 16)
    return "FF" + "".join("%02X" % round(((a >> s) & 255) + (((b >> s) & 255) - ((a >> s) & 255)) * LIGHT)
                          for s in (16, 8, 0))

# Mends measured on the scenes as the OpenGL device draws them: these beds and covers lit like the
# scene made their object glow out of them, so they take the object's own light; and these objects
# hid under a chest's rock or stood where their cover hid too much, so they stand elsewhere.
OWN_LIGHT = {
    "level_1_08": {"bed_key": "FF5CC79C", "cover_key": "FF5CC79C"},
    "level_1_14": {"bed_crab3": "FF5A625A", "cover_crab3": "FF5A625A"},
    "level_2_03": {"bed_starfish3": "FFFF987B", "cover_starfish3": "FFFF987B",
                   "bed_seahorse6": "FFF17C5E", "cover_seahorse6": "FFF17C5E"},
    "level_3_04": {"bed_key": "FF6DD578", "cover_key": "FF6DD578",
                   "bed_compass7": "FF77CD8F", "cover_compass7": "FF77CD8F"},
    "level_3_12": {"bed_bottle5": "FF2E6752", "cover_bottle5": "FF2E6752"},
    "level_4_08": {"bed_shell7": "FFAC84F2", "cover_shell7": "FFAC84F2",
                   "bed_shell9": "FFBB94FF", "cover_shell9": "FFBB94FF"},
}
MOVED = {
    "level_2_08": {"compass3": (1104, 818), "bed_compass3": (1104, 832.7), "cover_compass3": (1033.4, 855)},
    "level_4_08": {"cover_seahorse3": (542.1, 669.9)},
    "level_4_12": {"bottle8": (1057, 906), "bed_bottle8": (1057, 917.9), "cover_bottle8": (999.9, 935.9)},
}


def hide(name, layout, dark, bright):
    """Rewrites a hidden-object scene's entities: each object on its bed, behind its cover, at the
    episode's size, and look-alike pebbles on free ground (drawn in spawn order: bed, object, cover).
    Beds and covers grow with their object, so that a chest is hidden as well as a shell."""
    rng = random.Random("hide/" + name)
    size = SIZES[name[6]]
    beds, out, covers, spots = [], [], [], []
    for (n, d, x, y) in layout.entities:
        base = d.split("/", 1)[1]
        if not d.startswith("hidden/") or base not in TONES:
            out.append((n, d, x, y))
            continue
        tone = TONES[base]
        d = sized(d, size)
        half = entity_half(d)
        # An object so close to a HUD meter that no bed fits beside it moves out a little.
        for _ in range(40):
            if not all(under_meter(x, y + dy, half * 1.4) for dy in (half * 0.35, -half * 0.35)):
                break
            x += 8 if x < 800 else -8
        out.append((n, d, x, y))
        # Scenery under a HUD meter would be hidden itself: near one it moves to another side or
        # shrinks.
        side = rng.choice((-1, 1))
        for k in (4.6, 4.0, 3.4, 2.8):
            bed_w = int(half * k)
            spot = next((by for by in (y + half * 0.35, y - half * 0.35) if not under_meter(x, by, bed_w / 2)), None)
            if spot is not None:
                beds.append(("bed_" + n, scenery("bed", tone, bed_w), x, spot))
                break
        # The cover stands to one side and in front, over about a third of the object.
        for k in (4.0, 3.4, 2.8):
            cover_w = int(half * k)
            spot = next(((cx, cy) for cx, cy in
                         ((x + side * half * 1.05, y + half * 0.55), (x - side * half * 1.05, y + half * 0.55),
                          (x + side * half * 1.05, y - half * 0.3), (x - side * half * 1.05, y - half * 0.3))
                         if not under_meter(cx, cy, cover_w / 2)), None)
            if spot is not None:
                covers.append(("cover_" + n, scenery("cover", tone, cover_w)) + spot)
                break
        spots.append((x, y, tone, half))
    # Every bed lies under every object, every cover over them: a neighbour's bed hides no object.
    out = beds + out + covers
    # Look-alikes in the tones of the objects, clear of every object so that a press on one finds
    # none, and clear of each other.
    decoys = 2 + int(name[6])
    tones = sorted(set(t for (_, _, t, _) in spots), key=[t for (_, _, t, _) in spots].index)
    placed = []
    for _ in range(2000):
        if len(placed) == decoys or not spots:
            break
        x, y = rng.randrange(140, 1460), rng.randrange(360, 1060)
        if under_meter(x, y, DECOY / 2) or (y > 1000 and (x < 300 or x > 920)):
            continue
        if any(math.hypot(x - a, y - b) < 2.6 * h + 60 for (a, b, _, h) in spots):
            continue
        if any(math.hypot(x - a, y - b) < 150 for (a, b) in placed):
            continue
        tone = tones[len(placed) % len(tones)]
        placed.append((x, y))
        out.append(("decoy%d" % len(placed), scenery("decoy", tone, size + 16), x, y))
    moved = MOVED.get(name, {})
    layout.entities = [(n, d) + moved.get(n, (x, y)) for (n, d, x, y) in out]
    tint = light(dark, bright)
    own = OWN_LIGHT.get(name, {})
    for (n, d, _, _) in out:
        if d.startswith("hidden/scn_"):
            layout.after("itemfade %s %s 0" % (n, own.get(n, tint)))
    return layout
