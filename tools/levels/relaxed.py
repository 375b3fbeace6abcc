# relaxed.py -- the halves the relaxed level draws its field from: forty lower halves "level_a_NN" and
# twenty upper halves "level_b_NN"
#
# The relaxed level rains orbels of its own colours in from above for its first seconds; the halves
# hold them in open combs of pegs, and what misses falls out at the bottom or over the sides (the field
# has no side walls). Every orbel they hold must stay within reach of a drop from the launcher,
# whichever upper half stands over the lower one, or the field could never be cleared. So the field is
# cut into columns: a lower half puts a comb in each of two slots, left and right, and a short comb,
# the catch, low in the channel between them; an upper half puts short combs high over the side lanes,
# beside every pocket a lower half has. Nothing stands over anything else, no comb has posts whose tops
# a drop could land on, and every comb has two pockets at least, so that a lone orbel can be given a
# neighbour and matched.
#
# The colours in play are drawn after the halves are placed, so an orbel the layout placed could be of a
# colour the player never gets and could not be cleared. The lower halves hold none: they only let a few
# orbels fall down the side lanes and out, which keeps the field from counting as cleared before the
# rain has begun.
import os

from levelkit import COMB_PITCH, COMB_DROP, NOTCH_RISE, HUD_LEFT, HUD_RIGHT, HUD_TOP, PLAYFIELD_HEIGHT, Layout

# Lower halves: the two slots (the x ranges a comb's box stays in) and its orbel row's height, and the
# catch under the channel between them, which holds what falls off the combs' inner ends.
SLOTS = ((219, 719), (881, 1381))
A_HIGHEST = 760
A_LOWEST = 1000
CATCH_HIGHEST = 1085
CATCH_LOWEST = 1110
# Upper halves: a comb of two pockets over a side lane, the nearer pocket's centre this far from the
# field's side (the field has no side walls: what rolls off there leaves it), between these heights.
# Its inner peg stands more than an orbel's reach (71) beside the slot's outermost pocket.
LANE_POCKET = 95
B_TOP = 300
B_BOTTOM = 620

ORBEL_RADIUS = 42.4


def comb(L, x, y, pockets):
    """A comb of empty pockets, a peg between each two and one at each end; its box. (No posts above
    its ends: a drop that lands on a post's top could roll off either way, and the automatic player,
    which aims by rolling a drop down the still field, cannot tell which.)"""
    x0 = x - (pockets - 1) * COMB_PITCH / 2.0
    for i in range(pockets + 1):
        L.tile("peg_a", round(x0 + (i - 0.5) * COMB_PITCH - 32), round(y + COMB_DROP - 32))
    for i in range(pockets - 1):
        L.notches.append((x0 + (i + 0.5) * COMB_PITCH, y - NOTCH_RISE))
    reach = COMB_PITCH / 2 + 32
    return (x0 - reach, y - ORBEL_RADIUS, x0 + (pockets - 1) * COMB_PITCH + reach, y + COMB_DROP + 32)


def comb_width(pockets):
    return (pockets - 1) * COMB_PITCH + COMB_PITCH + 64


def clear_of_hud(box):
    l, t, r, b = box
    return b <= PLAYFIELD_HEIGHT and not (b > HUD_TOP and (l < HUD_LEFT or r > HUD_RIGHT))


def slot_comb(rng, slot):
    """One comb at a random place inside the slot, clear of the HUD's corners."""
    lo, hi = slot
    for _ in range(200):
        trial = Layout()
        y = rng.randrange(A_HIGHEST, A_LOWEST + 1)
        pockets = rng.choice([4, 5, 5])
        w = comb_width(pockets)
        box = comb(trial, rng.uniform(lo + w / 2 + 1, hi - w / 2 - 1), y, pockets)
        if lo <= box[0] and box[2] <= hi and clear_of_hud(box):
            return trial
    raise ValueError("no room for a comb in the slot %s" % (slot,))


def lower_half(rng):
    """A comb in each slot and the catch: a drop that misses a comb's inner end lands on the field
    instead of leaving it, so the automatic player's next look differs from its last."""
    L = Layout()
    for slot in SLOTS:
        s = slot_comb(rng, slot)
        L.tiles += s.tiles
        L.boxes += s.boxes
        L.notches += s.notches
    box = comb(L, 800, rng.randrange(CATCH_HIGHEST, CATCH_LOWEST + 1), 2)
    assert clear_of_hud(box)
    return L


def lane_combs(rng):
    """A comb of two pockets over one side lane or both, at random heights. Beside the lower halves'
    combs it hides nothing of them from the launcher; whatever rests in it or on it is open to a drop
    from above, and two pockets let a lone orbel get a neighbour to match with."""
    L = Layout()
    for side in rng.choice([(0,), (1,), (0, 1), (0, 1)]):
        y = rng.randrange(B_TOP, B_BOTTOM + 1)
        x = LANE_POCKET + COMB_PITCH / 2
        comb(L, x if side == 0 else 1600 - x, y, 2)
    return L


def starters(L, n):
    """Orbels that fall down the side lanes, under any wall pocket, and leave the field."""
    for i in range(3):
        side = (n + i) % 2
        L.orbel(str(1 + (n + i) % 5), 45 if side == 0 else 1555, 740 + 90 * i)
    return L


def write_all(write_script, layouts, rng):
    for n in range(1, 41):
        L = lower_half(rng)
        starters(L, n)
        L.check("level_a_%02d" % n, meters=False)
        write_script(os.path.join(layouts, "level_a_%02d.vsc" % n), L.lines())
    for n in range(1, 21):
        L = lane_combs(rng)
        L.check("level_b_%02d" % n, meters=False)
        write_script(os.path.join(layouts, "level_b_%02d.vsc" % n), L.lines())
