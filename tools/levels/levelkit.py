# levelkit.py -- building blocks of the level generator: orbel rows, tiles, entities and the script writer
import math
import os
import re

DEFINITIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "scripts")

ROW_PITCH = 86.0  # centre distance of neighbours in a locked row (radius 42.4): a notch between each two
NOTCH_RISE = 74.0  # an orbel resting in the notch of two row neighbours sits this much higher
TOUCH = 88.0  # centres closer than this count as touching when the layout is checked
COMB_PITCH = 84.5  # orbels in a comb of pegs touch their neighbours
COMB_DROP = 55.7  # pegs (radius 28) sit this far below the orbels they hold


# Picture sizes of the tile kinds; gears are placed by their pin (the picture's centre), the others
# by the picture's top-left corner, or top-right when mirrored.
TILE_SIZES = {"block_a": (128, 128), "brick_a": (124, 128), "gear_a": (512, 512), "gear_a_motor": (512, 512),
              "gear_b": (256, 256), "gear_b_motor": (256, 256), "peg_a": (64, 64), "plank_a": (512, 64),
              "plank_b": (256, 64), "rail_a": (512, 32), "ramp_a": (256, 128), "slab_a": (256, 64)}


def is_gear(kind):
    return kind.startswith("gear_")


# The playfield is 1600 by 1200; in its lower corners the HUD's buttons cover it from HUD_TOP down,
# left of HUD_LEFT and right of HUD_RIGHT.
PLAYFIELD_WIDTH = 1600
PLAYFIELD_HEIGHT = 1200
HUD_TOP = 1080
HUD_LEFT = 260
HUD_RIGHT = 950

# The HUD's meters over the playfield at 4:3 (at 16:9 both stand beside it): the treasure meter's
# column at the left and the depth meter at the bottom right, as (left, top, right, bottom).
HUD_METERS = [(0, 192, 128, 704), (1328, 1072, 1584, 1200)]
ORBEL_RADIUS = 42.4

# The launcher's bumpers are rocky pillars drawn over both sides of the field: tools/texgen's Bumper,
# 256 wide, whose face wanders within 17 of x 236 (of 20 mirrored) with 2 of soft edge, resting at x -103
# and 1447 (cLevel::UpdateBumpers). Left of WALL_LEFT or right of WALL_RIGHT a picture may lie under them.
WALL_LEFT = -103 + 236 + 17 + 2
WALL_RIGHT = 1447 + 20 - 17 - 2


def entity_half(definition, cache={}):
    """Half the picture size of a game entity's definition ("Size", 128 when it names none)."""
    if definition not in cache:
        with open(os.path.join(DEFINITIONS, definition + ".vsc"), encoding="latin-1") as f:
            m = re.search(r'"Size" ([0-9.]+)', f.read())
        cache[definition] = float(m.group(1)) / 2 if m else 64.0
    return cache[definition]


def beside_walls(x, half_w):
    """Whether a picture centred at x of the given half width reaches under a side wall's picture."""
    return x - half_w < WALL_LEFT or x + half_w > WALL_RIGHT


def under_meter(x, y, half_w, half_h=None):
    """Whether a body centred at (x, y) of the given half extents reaches under a HUD meter."""
    half_h = half_w if half_h is None else half_h
    return any(x + half_w > l and x - half_w < r and y + half_h > t and y - half_h < b for (l, t, r, b) in HUD_METERS)


# Quest levels with gears: the combs stand higher than usual so that the gear under the lower comb
# turns in sight above the HUD.
QUEST_GEAR_TOP = 600
QUEST_GEAR_BOTTOM = 840

# A star coin of a scene is a bubble that rises off the top of the screen within seconds once the
# level runs: placed low, it crosses the whole scene before it is gone.
STAR_COIN_Y = 1020


def quest_gears(layout):
    """Motor gears below the ends of the upper combs and under the lower comb (at QUEST_GEAR_BOTTOM)."""
    return (layout.tile("gear_b_motor", 20, 752).tile("gear_b_motor", 1324, 752)
            .tile("gear_b_motor", 672, 942))


def figure_gears(layout, low=False):
    """Motor gears for the three rows of figure levels: one between the lower rows, under the upper
    row's stone, and one at each side above the lower rows' ends, clear of the drops onto their
    notches and of the launcher's tube; low puts the side gears under the ends of raised rows."""
    y = 812 if low else 662
    return (layout.tile("gear_b_motor", 672, 922).tile("gear_b_motor", 0, y)
            .tile("gear_b_motor", 1344, y))


def kind_of(token):
    """Orbel kind of a layout token: 1-7 colours, S stone, K skull, xNN special, tN time, pN pickup,
    fN figure, dN power-up drop."""
    if token.isdigit():
        return "orbel_%02d" % int(token)
    if token == "S":
        return "orbel_stone"
    if token == "K":
        return "orbel_17"
    head, rest = token[0], token[1:]
    if head == "x":
        return "orbel_%02d" % int(rest)
    if head == "t":
        return "orbel_time_%02d" % int(rest)
    if head == "p":
        return "orbel_pu_%02d" % int(rest)
    if head == "f":
        return "orbel_fig_%02d" % int(rest)
    if head == "d":
        return "orbel_pudrop_%02d" % int(rest)
    raise ValueError("unknown orbel token " + token)


def link_key(kind):
    """Orbels link when the last two characters of their kinds match; stone and drops never link."""
    if kind == "orbel_stone" or kind.startswith("orbel_pudrop"):
        return None
    return kind[-2:]


class Layout:
    """The playfield of one level: orbels, tiles and game entities, written as layout commands."""

    def __init__(self):
        self.orbels = []  # (kind, x, y, locked)
        self.tiles = []  # (kind, x, y, mirrored)
        self.entities = []  # (name, definition, x, y)
        self.lines_after = []  # hidden goals and the like, after the spawns
        self.notches = []  # (x, y) drop targets, kept free of tiles above them
        self.boxes = []  # picture boxes of the tiles (left, top, right, bottom)

    def row(self, x, y, tokens, on=None, locked=True):
        """A row of touching orbels centred on x; 'on' puts free orbels into notches (index i lies
        between row orbels i and i + 1)."""
        tokens = tokens.split()
        x0 = x - (len(tokens) - 1) * ROW_PITCH / 2.0
        for i, t in enumerate(tokens):
            if t != ".":
                self.orbels.append((kind_of(t), x0 + i * ROW_PITCH, y, locked))
        for i in range(len(tokens) - 1):
            self.notches.append((x0 + (i + 0.5) * ROW_PITCH, y - NOTCH_RISE))
        for i, t in (on or {}).items():
            self.orbels.append((kind_of(t), x0 + (i + 0.5) * ROW_PITCH, y - NOTCH_RISE - 1.0, False))
        return self

    def comb(self, x, y, tokens, on=None):
        """Free orbels held in the pockets of a comb of pegs: a match takes them out at once, and
        orbels that miss come to rest on them. '.' leaves a pocket empty."""
        tokens = tokens.split()
        x0 = x - (len(tokens) - 1) * COMB_PITCH / 2.0
        for i in range(len(tokens) + 1):
            self.tile("peg_a", round(x0 + (i - 0.5) * COMB_PITCH - 32), round(y + COMB_DROP - 32))
        # Posts at both ends keep the end orbels from being knocked out sideways.
        for px in (x0 - 60, x0 + (len(tokens) - 1) * COMB_PITCH + 60):
            self.tile("peg_a", min(max(round(px - 32), 0), PLAYFIELD_WIDTH - 64), round(y - 37 - 32))
        for i, t in enumerate(tokens):
            if t != ".":
                self.orbels.append((kind_of(t), x0 + i * COMB_PITCH, y - 1.0, False))
        for i in range(len(tokens) - 1):
            self.notches.append((x0 + (i + 0.5) * COMB_PITCH, y - NOTCH_RISE))
        for i, t in (on or {}).items():
            self.orbels.append((kind_of(t), x0 + (i + 0.5) * COMB_PITCH, y - NOTCH_RISE - 2.0, False))
        return self

    def orbel(self, token, x, y, locked=False):
        self.orbels.append((kind_of(token), x, y, locked))
        return self

    def tile(self, kind, x, y, mirrored=0):
        """A tile whose picture's top-left corner is (x, y), mirrored or not."""
        w, h = TILE_SIZES[kind]
        if is_gear(kind):
            self.tiles.append((kind, x + w / 2, y + h / 2, mirrored))
        else:
            self.tiles.append((kind, x + w if mirrored else x, y, mirrored))
        self.boxes.append((x, y, x + w, y + h))
        return self

    def call(self, build):
        """Applies a building step to this layout (for steps shared between level patterns)."""
        return build(self) or self

    def entity(self, name, definition, x, y):
        self.entities.append((name, definition, x, y))
        return self

    def pachinko(self, channels, ys, shifts=None):
        """A board of pegs with clear channels between the columns; a star in each channel at each
        height. Pegs stand at x = 107 + 204 k, so the channels lie at x = 209 + 204 k. Shifts move each
        height's stars sideways: stars that no longer stand in one column ask for a ball each."""
        for y in (420, 620, 820, 1020):
            for k in range(8):
                self.tile("peg_a", 107 + 204 * k - 32, y - 32)
        # Walls of blocks at both sides keep the balls on the board.
        for y in range(260, 1200, 128):
            self.tile("block_a", -92, y).tile("block_a", 1564, y)
        n = 0
        half = entity_half("hidden/star_collectible")
        for x0 in channels:
            for y, dx in zip(ys, shifts or [0] * len(ys)):
                x = x0 + dx
                # A star stands wholly in sight, or not at all.
                if beside_walls(x, half) or under_meter(x, y, half):
                    continue
                n += 1
                self.entity("star%d" % n, "hidden/star_collectible", x, y)
        return self

    def stars(self):
        """How many stars the board holds."""
        return sum(1 for e in self.entities if e[0].startswith("star"))

    def after(self, line):
        self.lines_after.append(line)
        return self

    def check(self, name, meters=True):
        """No group of three touching orbels of one colour at the start: it would match by itself.
        With meters, nothing lies under a HUD meter (the relaxed level shows none)."""
        # Two locked orbels never touch each other in play (neither moves), so only pairs with a free
        # orbel link.
        for i, (k, x, y, locked) in enumerate(self.orbels):
            key = link_key(k)
            if key is None:
                continue
            same = 0
            for j, (k2, x2, y2, locked2) in enumerate(self.orbels):
                if (i != j and link_key(k2) == key and math.hypot(x2 - x, y2 - y) < TOUCH
                        and not (locked and locked2)):
                    same += 1
            if same >= 2:
                raise ValueError("%s: %s at %.0f,%.0f starts in a match" % (name, k, x, y))
        # A drop falls straight down from the launcher onto each notch: no tile in its way.
        for (nx, ny) in self.notches:
            for (l, t, r, b) in self.boxes:
                if l - 44 < nx < r + 44 and t < ny - 30:
                    print("%s: tile %s blocks the drop onto %.0f,%.0f" % (name, (l, t, r, b), nx, ny))
        # Gears are seen whole: on the playfield and clear of the HUD's corners.
        for (k, x, y, _), (l, t, r, b) in zip(self.tiles, self.boxes):
            if not is_gear(k):
                continue
            under_hud = b > HUD_TOP and (l < HUD_LEFT or r > HUD_RIGHT)
            if l < 0 or t < 0 or r > PLAYFIELD_WIDTH or b > PLAYFIELD_HEIGHT or under_hud:
                raise ValueError("%s: gear at %.0f,%.0f is not in sight" % (name, x, y))
        for (k, x, y, _) in self.orbels:
            if not (40 <= x <= 1560) or not (150 <= y <= 1230):
                raise ValueError("%s: %s at %.0f,%.0f is off the playfield" % (name, k, x, y))
            if meters and under_meter(x, y, ORBEL_RADIUS):
                raise ValueError("%s: %s at %.0f,%.0f lies under a HUD meter" % (name, k, x, y))
        for (n, d, x, y) in self.entities:
            if meters and under_meter(x, y, entity_half(d)):
                raise ValueError("%s: %s at %.0f,%.0f lies under a HUD meter" % (name, n, x, y))

    def lines(self):
        out = []
        for (k, x, y, m) in self.tiles:
            out.append("addtile %s %g %g %d" % (k, x, y, m))
        for (k, x, y, locked) in self.orbels:
            out.append("addorbel %s %g %g %d" % (k, x, y, 1 if locked else 0))
        for (n, d, x, y) in self.entities:
            out.append("SpawnSpecial %s GAMEENTITY %s %g %g 0" % (n, d, x, y))
        out.extend(self.lines_after)
        return out


def write_script(path, lines):
    """Scripts are read line by line with CR LF ends."""
    with open(path, "w", newline="") as f:
        for line in lines:
            if '"' in line[line.find('"') + 1 : -1] and line.count('"') % 2:
                raise ValueError("unbalanced quote in " + line)
            f.write(line + "\r\n")


def deal(rng, units, capacities=(6, 6, 6), tries=400):
    """Shares units (lists of tokens that lie side by side) out over rows of the given capacities in
    a random order, filling gaps with empty pockets; returns the rows as token strings."""
    for _ in range(tries):
        order = units[:]
        rng.shuffle(order)
        rows = [[] for _ in capacities]
        ok = True
        for u in order:
            room = [i for i, c in enumerate(capacities) if len(rows[i]) + len(u) <= c]
            if not room:
                ok = False
                break
            i = min(room, key=lambda k: (len(rows[k]) - capacities[k], rng.random()))
            rows[i].extend(u)
        if not ok:
            continue
        # Neighbouring units of one colour would start in a match.
        bad = False
        for r in rows:
            keys = [link_key(kind_of(t)) for t in r]
            for a in range(len(keys) - 2):
                if keys[a] and keys[a] == keys[a + 1] == keys[a + 2]:
                    bad = True
        if not bad and all(rows):
            return [" ".join(r) for r in rows]
    raise ValueError("cannot deal %s" % units)
