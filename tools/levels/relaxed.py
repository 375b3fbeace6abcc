# relaxed.py -- the halves the relaxed level draws its field from: forty lower halves "level_a_NN" and
# twenty upper halves "level_b_NN"
#
# The relaxed level rains orbels of its own colours in from above for its first seconds; the halves hold
# them on combs of pegs and on trays (a plank with a post at each end), and what misses falls out of the
# bottom. A lower half uses the water below A_TOP; an upper half only lone pegs between B_TOP and
# B_BOTTOM that turn the rain and the player's drops aside, so any two combine and the upper half never
# covers the lower one's pockets. Both keep the lanes along the side walls open.
#
# The colours in play are drawn after the halves are placed, so an orbel the layout placed could be of a
# colour the player never gets and could not be cleared. The lower halves hold none: they only let a few
# orbels fall down the open side lanes and out, which keeps the field from counting as cleared before
# the rain has begun.
import math
import os

from levelkit import COMB_PITCH, COMB_DROP, HUD_LEFT, HUD_RIGHT, HUD_TOP, PLAYFIELD_HEIGHT, Layout

A_TOP = 660  # lower halves: nothing above this
A_LOWEST = 1010  # the lowest orbel row of a lower half (its pegs end above the HUD's corners)
B_TOP = 300  # upper halves: orbel rows between these, so that what rests on them stays under the launcher
B_BOTTOM = 540
LANE = 170  # the side lanes: no tile nearer a side wall than this
BUMPER_APART = 240  # centres of two lone pegs: an orbel passes between them
GAP = 90  # tiles of two structures stay this far apart

TRAY_FLOOR = 10  # a plank's top edge lies this far under its picture's top
ORBEL_RADIUS = 42.4


def comb(L, x, y, pockets):
    """A comb of empty pockets with its end posts; its box."""
    L.comb(x, y, " ".join(["."] * pockets))
    x0 = x - (pockets - 1) * COMB_PITCH / 2.0
    return (x0 - 60 - 32, y - 37 - 32, x0 + (pockets - 1) * COMB_PITCH + 60 + 32, y + COMB_DROP + 32)


def tray(L, x, y):
    """A long plank whose orbels rest at y, held by a peg at each end; its box. (A short plank holds one
    orbel between its posts, which no drop could reach to match it.)"""
    kind, w = "plank_a", 512
    left = round(x - w / 2)
    top = round(y + ORBEL_RADIUS - TRAY_FLOOR)
    L.tile(kind, left, top)
    # The posts stand on the plank's ends, their centres a peg's radius above its top edge.
    for px in (left + 4, left + w - 68):
        L.tile("peg_a", px, top + TRAY_FLOOR - 28 - 32)
    return (left, top + TRAY_FLOOR - 60, left + w, top + 64)


def structure(L, rng, x, y):
    """One comb or tray centred on x with its orbels at y; its box."""
    if rng.random() < 0.6:
        return comb(L, x, y, rng.choice([4, 4, 5, 5, 6, 7]))
    return tray(L, x, y)


def fits(box, boxes, hud):
    l, t, r, b = box
    if l < LANE or r > 1600 - LANE or b > PLAYFIELD_HEIGHT:
        return False
    if hud and b > HUD_TOP and (l < HUD_LEFT or r > HUD_RIGHT):
        return False
    for (l2, t2, r2, b2) in boxes:
        # Apart side by side, or one far enough under the other for what rests on it.
        if not (r + GAP < l2 or r2 + GAP < l or b + 260 < t2 or b2 + 260 < t):
            return False
    return True


def place(rng, count, ys, xs=(250, 1350)):
    """A layout of count structures at random places, each whole on the playfield and clear of the others
    and of the HUD's corners."""
    for _ in range(500):
        L = Layout()
        boxes = []
        for _ in range(count):
            for _ in range(60):
                trial = Layout()
                x = rng.randrange(*xs)
                y = rng.randrange(*ys)
                box = structure(trial, rng, x, y)
                if fits(box, boxes, True):
                    L.tiles += trial.tiles
                    L.boxes += trial.boxes
                    L.notches += trial.notches
                    boxes.append(box)
                    break
        if len(boxes) == count:
            return L
    # Three wide structures may find no room side by side: then two.
    if count > 1:
        return place(rng, count - 1, ys, xs)
    raise ValueError("no room for a structure")


def bumpers(rng, count):
    """Lone pegs that turn falling orbels aside and hold none (no two near enough to wedge an orbel
    between them): over a lower half's combs and trays they hide nothing from the launcher."""
    L = Layout()
    spots = []
    for _ in range(10000):
        if len(spots) == count:
            break
        x, y = rng.randrange(LANE + 60, 1600 - LANE - 60), rng.randrange(B_TOP, B_BOTTOM)
        if all(math.hypot(x - x2, y - y2) > BUMPER_APART for (x2, y2) in spots):
            spots.append((x, y))
            L.tile("peg_a", x - 32, y - 32)
    return L


def starters(L, n):
    """Orbels that fall down the open side lanes and leave the field."""
    for i in range(3):
        side = (n + i) % 2
        L.orbel(str(1 + (n + i) % 5), 100 if side == 0 else 1500, 220 + 90 * i)
    return L


def write_all(write_script, layouts, rng):
    for n in range(1, 41):
        L = place(rng, 2 + rng.randrange(2), (A_TOP + 80, A_LOWEST))
        starters(L, n)
        L.check("level_a_%02d" % n)
        write_script(os.path.join(layouts, "level_a_%02d.vsc" % n), L.lines())
    for n in range(1, 21):
        L = bumpers(rng, 3 + rng.randrange(3))
        L.check("level_b_%02d" % n)
        write_script(os.path.join(layouts, "level_b_%02d.vsc" % n), L.lines())
