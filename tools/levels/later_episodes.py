# later_episodes.py -- episodes 2 to 4 of the design table, built from four level patterns
import random

from pars import PARS

from levelkit import under_meter, QUEST_GEAR_BOTTOM, QUEST_GEAR_TOP, STAR_COIN_Y, Layout, deal, figure_gears, quest_gears

# Hidden objects by kind: (definition, goal picture, HiddenGroup).
HIDDEN = {
    "shell": ("hidden/shell_01", "hidden/hid_shell_01", 3), "snail": ("hidden/snail_01", "hidden/hid_snail_01", 1),
    "anchor": ("hidden/anchor_01", "hidden/hid_anchor_01", 4), "bottle": ("hidden/bottle_01", "hidden/hid_bottle_01", 5),
    "crab": ("hidden/crab_01", "hidden/hid_crab_01", 6), "starfish": ("hidden/starfish_01", "hidden/hid_starfish_01", 7),
    "seahorse": ("hidden/seahorse_01", "hidden/hid_seahorse_01", 8),
    "compass": ("hidden/compass_01", "hidden/hid_compass_01", 9),
    "lantern": ("hidden/lantern_01", "hidden/hid_lantern_01", 10), "fish": ("hidden/fish_01", "hidden/hid_fish_01", 11),
    "jellyfish": ("hidden/jellyfish_01", "hidden/hid_jellyfish_01", 12),
    "ring": ("hidden/ring_01", "hidden/hid_ring_01", 13),
}


def throw_outs(layout, y=1110):
    return layout.tile("ramp_a", 20, y).tile("ramp_a", 1324, y, 1)


def quest(rng, colours, stones=0, skull=False, special=None, time_of=(), pickup=None, gears=False, twice=(),
          sides=5, split=0, crown=(), wings=(), crown2=(), apart=False, crown_y=None):
    """Three combs holding a pair of each colour (two pairs of the colours in twice), stones, a skull
    pair, a special pair, time orbels as partners and a power-up pickup as a partner. A side comb holds
    up to sides orbels (six would reach the wall). The last split colours come as two lone orbels dealt apart
    instead of a pair: each then asks for two drops of its colour and a plan where to put them. A
    crown is a locked row of pairs over the lower comb, crown2 a second one above it: their orbels,
    once matched, fall free onto the combs below and must be matched again, and until then they keep
    the lower comb's middle from the drops. Wings are locked rows of pairs over the side combs in the
    same way. Apart leaves a gap between the crowns' pairs, so that a pair holds a drop only in its
    own notch and goes as a whole: side by side, a drop resting between two pairs takes one orbel of
    a pair away, and the other, alone with nothing beside it, holds no drop and is never matched.
    Crown_y moves the crown (a wide one stands high, where no drop can rest between its ends and the
    side combs' orbels, which would break a pair up in the same way)."""
    units = []
    lone = set(colours[len(colours) - split:]) if split else set()
    for c in colours:
        for _ in range(2 if c in twice else 1):
            if c in lone and c not in time_of and c != pickup:
                units += [[str(c)], [str(c)]]
            elif c in time_of:
                units.append([str(c), "t%02d" % c])
            elif pickup and c == pickup:
                units.append([str(c), "p%02d" % c])
                pickup = None
            else:
                units.append([str(c), str(c)])
    units += [["S"]] * stones
    if skull:
        units.append(["K", "K"])
    if special:
        units.append(["x%02d" % special, "x%02d" % special])
    # The raised combs of a gear level keep four pockets a side, so that the outer one stays clear of
    # the treasure meter.
    if gears:
        sides = min(sides, 4)
    left, right, bottom = deal(rng, units, (sides, sides, 6 if gears else 5))
    if gears:
        # Higher combs leave room for the gear under the lower one above the HUD.
        L = Layout().comb(300, QUEST_GEAR_TOP, left).comb(1300, QUEST_GEAR_TOP, right)
        quest_gears(L.comb(800, QUEST_GEAR_BOTTOM, bottom))
    else:
        # The upper combs stand clear of the treasure meter, and their inner posts clear of the drops
        # onto the lower comb.
        L = Layout().comb(340, 720, left).comb(1260, 720, right).comb(800, 1000, bottom)
        throw_outs(L)
    def locked_row(colours):
        return (" . " if apart else " ").join("%d %d" % (c, c) for c in colours)
    if crown:
        L.row(800, crown_y or (480 if gears else 560), locked_row(crown))
    if crown2:
        # Over the crown: it keeps the drops from the crown until it is cleared.
        L.row(800, 300 if gears else 380, locked_row(crown2))
    if wings:
        # A little inwards, so that the outer end stays clear of the treasure meter.
        top = (QUEST_GEAR_TOP if gears else 720) - 230
        for side, x in ((0, 360 if not gears else 330), (1, 1240 if not gears else 1270)):
            L.row(x, top, " ".join(str(c) for c in wings[side::2] for _ in range(2)))
    return L


def figures(rng, colours, pickup=None, time_of=(), gears=False, figs=3, split=0, both=0, rows=3, apart=False):
    """Locked rows "a a S b b" (three, or five with two more above the sides), the first figs of them
    with a figure beside its stone; a pickup may sit on the other side of a stone. The last split
    rows read "a b S a b": no pair to start from. The first both rows hold a second figure on the
    stone's other side: both their halves must go. The upper rows keep the drops from the lower
    rows' outer notches until they are cleared; of three, the upper row's ends stand over the lower
    rows' inner notches. Apart sets the lower rows 30 further out, where a drop reaches those notches
    past the upper row: otherwise an orbel of the upper row left alone when its partner went in a
    match keeps every drop from the notch beneath it, and a figure waiting there is never freed.
    With gears, apart rows stand higher, so that the side gears turn under their ends."""
    cs = colours[:]
    rng.shuffle(cs)
    pairs = [(cs[i % len(cs)], cs[(i + 1) % len(cs)]) for i in range(0, 2 * rows, 2)]
    L = Layout()
    out, lift = (30, 120 if gears else 0) if apart else (0, 0)
    places = [(430 - out, 900 - lift), (1170 + out, 900 - lift), (800, 640 - lift), (430, 380), (1170, 380)][:rows]
    fig_kinds = ["f1", "f2", "f3"]
    for k, ((a, b), (x, y)) in enumerate(zip(pairs, places)):
        ta = "t%02d" % a if a in time_of else str(a)
        tokens = "%s %s S %s %s" % (a, ta, b, b)
        if k >= rows - split:
            tokens = "%s %s S %s %s" % (ta, b, a, b)
        on = {}
        if k < figs:
            # A figure of neither neighbour's colour.
            kinds = [f for f in fig_kinds if int(f[1:]) not in (a, b)] or ["f1"]
            on[1] = kinds[k % len(kinds)]
            if k < both:
                on[2] = kinds[(k + 1) % len(kinds)]
        if pickup and k == 0:
            tokens = "%s %s S %s %s" % (a, ta, pickup, pickup)
            on[2] = "p%02d" % pickup
        L.row(x, y, tokens, on=on)
    if gears:
        figure_gears(L, low=bool(lift))
    else:
        throw_outs(L)
    return L


def hidden(rng, kinds, counts, extra=1, chest=False, oysters=0, coin=True):
    """Hidden objects of the kinds at random places: counts[i] to find of kind i among counts[i] +
    extra placed; a key and its chest, oysters, a star coin and glints."""
    L = Layout()
    taken = []

    def under_hud(x, y):
        # The bottom corners: the menu button at the left, the star coins and task icons at the right.
        return y > 1030 and (x < 280 or x > 940)

    def place(w=120, half=48):
        for _ in range(500):
            x, y = rng.randrange(120, 1480), rng.randrange(330, 1110)
            if under_hud(x, y) or under_meter(x, y, half):
                continue
            if all(abs(x - a) > w or abs(y - b) > w for a, b in taken):
                taken.append((x, y))
                return x, y
        raise ValueError("no room")

    n = 0
    if chest:
        L.entity("chest", "hidden/chest_0%d" % rng.randrange(1, 3), *place(180, 80))
        L.entity("key", "hidden/key_01", *place())
    for k in range(oysters):
        L.entity("oyster%d" % (k + 1), "hidden/oyster_0%d" % rng.randrange(1, 3), *place(150, 64))
    for kind, count in zip(kinds, counts):
        definition = HIDDEN[kind][0]
        for _ in range(count + extra):
            n += 1
            L.entity("%s%d" % (kind, n), definition, *place())
    if coin:
        # Its place is drawn as before, so that the rest of the scene stays; only its height is fixed.
        x, _ = place()
        L.entity("coin1", "controls/ho_starcoin", x, STAR_COIN_Y)
    for k, colour in enumerate(["white", "blue", "gold"][: rng.randrange(1, 4)]):
        L.entity("glint%d" % (k + 1), "hidden/glint_" + colour, *place(60))
    for slot, (kind, count) in enumerate(zip(kinds, counts)):
        _, picture, group = HIDDEN[kind]
        L.after("hiddengoal %d autoremove %d %d %s" % (slot, group, count, picture))
    return L


def pachinko(channels, ys, shifts):
    return Layout().pachinko(channels, ys, shifts)


def add_all(level, plain):
    """Episodes 2 to 4: each power-up brought by a level of its own, then everything mixed. Each level
    is the one call below that declares it; only its drop and time limits live apart, in pars.py,
    which set_pars.py writes from what the automatic player needed on the level as declared here.

    The ramp within an episode: a quest level's split colours come as lone orbels, a figure level's
    split rows hold no pair; early levels are short, the last ones ask for a plan. Variant picks
    another draw of the same design (the deal of a quest level's combs, the colours of a figure
    level's rows, the places of a scene's objects): each level draws from its own generator, so that
    redesigning one leaves the others alone. Intro, end and bg are the level's cut-scene, end text
    and background."""
    def R(name, variant):
        return random.Random("%s/%d" % (name, variant))

    def limits(name, drops, time):
        # A new level plays with these until set_pars.py has measured it.
        return PARS.get(name, (drops, time))

    def Q(name, title, inst, colours, variant=0, split=0, crown=0, crown2=0, wings=0, intro=None, end=None,
          bg=None, **kw):
        """A quest level (see quest()); crown, crown2 and wings are counts of locked pairs."""
        drops, time = limits(name, 40, 240)
        tasks = [("clear", 0), ("time", time), ("orbels", drops)]
        w = plain(colours)
        if kw.get("skull"):
            tasks[1:] = [("skull", 0), ("time", time)]
            w[17] = 40
        if kw.get("special"):
            w[kw["special"]] = 35
        # The wing pairs take other colours than the crown's pairs beside them.
        board = quest(R(name, variant), colours, split=split,
                      crown=[colours[(i * 2 + 1) % len(colours)] for i in range(crown)],
                      crown2=[colours[(i * 2) % len(colours)] for i in range(crown2)],
                      wings=[colours[(i * 2) % len(colours)] for i in range(wings)], **kw)
        return level(name, "quest", title, inst, tasks, w, board, **story(intro, end, bg))

    def F(name, title, inst, colours, variant=0, intro=None, end=None, bg=None, **kw):
        """A figure level (see figures())."""
        drops, time = limits(name, 60, 300)
        return level(name, "orbels", title, inst, [("complete", 0), ("time", time), ("orbels", drops)],
                     plain(colours), figures(R(name, variant), colours, **kw), **story(intro, end, bg))

    def H(name, title, inst, kinds, counts, time=150, chest=False, variant=0, intro=None, end=None, bg=None,
          **kw):
        """A hidden-object scene (see hidden()): its clock is its design, it drops nothing."""
        tasks = [("hidden", 0), ("time", time)] + ([("stars", 1)] if chest else [])
        return level(name, "hidden", title, inst, tasks, {},
                     hidden(R(name, variant), kinds, counts, chest=chest, **kw), **story(intro, end, bg))

    def P(name, title, inst, channels, ys, shifts, intro=None, end=None, bg=None):
        """A board of golden balls (see Layout.pachinko): its stars stand in the channels at the
        heights ys, each height's moved aside by its shift; it asks for every star it holds."""
        drops, time = limits(name, 30, 240)
        board = pachinko(channels, ys, shifts)
        return level(name, "orbels", title, inst, [("stars", board.stars()), ("orbels", drops), ("time", time)],
                     {}, board, pachinko=True, **story(intro, end, bg))

    def story(intro, end, bg):
        return {k: v for k, v in (("intro", intro), ("end", end), ("bg", bg)) if v is not None}

    # ----- Episode 2: the Coral Halls. The power-ups, one by one.
    # A colour of two pairs gives the beam a long row to clear.
    Q("level_2_01", "Coral Gate", "Match the orbel with the beam sign: the beam clears a whole row.",
      [1, 2, 3, 4, 5], pickup=1, twice=(3,), split=2, intro="CS_2_01", bg=0)
    # Three rows, one with a figure each side of its stone: with five, the upper rows keep the drops
    # from the lower ones for as long as luck says, and plays ran past three times the limit or out of
    # their five minutes.
    F("level_2_02", "Stranded", "Bring the figures down. Stones hold fast.", [1, 2, 3, 4, 5], both=1)
    H("level_2_03", "Sponge Garden", "Find the starfish, the seahorses and the key,\nthen catch the star the chest frees, and be quick.",
      ["starfish", "seahorse"], [3, 2], chest=True)
    Q("level_2_04", "Spark Reef", "The lightning power-up strikes eight orbels around the place it lands.",
      [1, 2, 3, 4, 6], pickup=2, split=3)
    # A quest level, as level_2_13: as a figure board of five rows it lost four plays in fifty to its
    # five minutes on the default base's seeds 40 to 89.
    Q("level_2_05", "The Gear Hall", "Motor gears turn in the hall. Clear it all the same.",
      [2, 3, 4, 5, 6], special=11, gears=True, split=3, crown=3, crown2=3, wings=4, end="END_2_05")
    Q("level_2_06", "Skulls and Gold", "Skulls and treasure together: match both before time runs out.",
      [1, 2, 3, 4, 5], skull=True, special=9, split=2, crown=2)
    # One figure a row: with a second on its middle row, about one play in thirty ran out of its five
    # minutes.
    F("level_2_07", "Change of Places", "The swap power-up trades the orbel it hits with the lowest figure.",
      [1, 2, 4, 5, 6], pickup=3, split=1)
    H("level_2_08", "The Coral Treasury", "Find the compasses, the rings and the treasury key,\nthen catch the star the chest frees, and be quick.",
      ["compass", "ring"], [3, 3], chest=True, intro="CS_2_08")
    P("level_2_09", "Shooting Stars", "Drop the golden balls through the coral pegs onto the stars.",
      range(100, 1600, 100), [520, 720, 920], [0, 50, 0])
    # The ghost can take one orbel of a locked pair; the treasure meter, once full, unlocks every
    # locked orbel, so that none is left alone for good.
    Q("level_2_10", "Ghost Light", "The ghost falls through everything and takes every orbel below it.",
      [1, 2, 3, 4, 5, 6], pickup=5, special=11, gears=True, split=3, crown=5, crown2=3, wings=4)
    # Three rows, as level_2_02, and one of them split: a lone locked orbel asks two drops of its
    # colour, one resting on the other, and with two split rows about one play in thirty ran out of
    # its five minutes.
    F("level_2_11", "Hourglass Reef", "Clocks on the orbels, figures on top. Bring them down in time.",
      [1, 2, 3, 4, 5, 6], time_of=(2, 6), split=1, both=3)
    Q("level_2_12", "The Skull Throne", "Stones, skulls and treasure: the hardest hall so far.",
      [1, 2, 3, 5], stones=2, skull=True, special=12, gears=True, split=4, crown=3, crown2=3, wings=4,
      end="END_2_12")
    # A quest level among the last five, as level_4_14: as a figure board of five rows about one play
    # in twenty ran out of its five minutes. Its treasure meter, once full, unlocks every locked orbel,
    # so that no lone colour leaves one alone for good.
    Q("level_2_13", "Bounce House", "The bouncy power-up bounces from orbel to orbel and takes each it hits.",
      [1, 2, 3, 4, 6], pickup=6, special=11, gears=True, split=3, crown=3, crown2=3, wings=4)
    H("level_2_14", "Sleeping Oysters", "Find the fish, the lanterns and the chest's key,\nthen catch the star the chest frees, and be quick.",
      ["fish", "lantern"], [3, 3], oysters=2, chest=True)
    # The episode's last level, and its longest but one: two pairs of a second crown over the first.
    Q("level_2_15", "Heart of the Coral", "Everything the halls have taught you, all at once.",
      [1, 2, 3, 4, 5, 6], special=13, time_of=(2,), pickup=4, gears=True, split=5, crown=5, crown2=2,
      wings=4, variant=2, intro="CS_2_15", end="END_2_15")

    # ----- Episode 3: the Sunken City. The hidden-object levels' instructions keep to one line: the
    # tutorial stands at the bottom there, and a second line would run under the task icons.
    Q("level_3_01", "Rainbow Street", "The rainbow power-up takes every orbel of the colour it touches.",
      [1, 2, 3, 4, 5, 6, 7], pickup=7, split=4, intro="CS_3_01")
    # Another draw of its rows' colours: with the first, a wrong colour resting in a pair's notch beside
    # a figure sealed the board in about one play in a hundred.
    F("level_3_02", "Old Statues", "The city's figures are stranded on its roofs. Bring them down.",
      [1, 3, 5, 6], split=1, variant=1)
    # No treasure meter frees its crown: side by side, a drop between the two pairs could take one
    # orbel of a pair and leave the other alone for good, so they stand apart.
    Q("level_3_03", "Market Square", "Clear the square. The beam helps with the long rows.",
      [1, 3, 4, 5, 6], stones=2, pickup=1, split=2, crown=2, wings=2, apart=True)
    H("level_3_04", "The Lamp Maker", "Find the lanterns, the compasses and the key,\nthen catch the star the chest frees, and be quick.",
      ["lantern", "compass"], [4, 3], chest=True)
    Q("level_3_05", "City Walls", "Thick walls of stone: clear every orbel around them.",
      [1, 2, 4, 6], stones=3, special=14, split=2, crown=2, crown2=2, wings=2, variant=1, end="END_3_05")
    # Three rows, as level_2_02: with five, one play in the first five levels asked as much as the last
    # ones. With the draw before this one, a wrong colour in a pair's notch beside a figure sealed the
    # board in about one play in fifty.
    F("level_3_06", "Tower Bells", "Gears ring the bells; figures sit on the beams.", [2, 3, 5, 6], gears=True,
      both=2, variant=4)
    P("level_3_07", "Falling Lanterns", "Guide the golden balls onto the lantern stars.",
      range(100, 1600, 100), [320, 520, 720, 920], [25, 75, 25, 0])
    H("level_3_08", "The Dark Library", "Find the rings, the bottles and the chest's key,\nthen catch the star the chest frees, and be quick.",
      ["ring", "bottle"], [3, 3], chest=True, oysters=1, intro="CS_3_08")
    Q("level_3_09", "Cursed Fountain", "Skulls bubble up from the fountain. Match them.",
      [1, 2, 3, 4, 5, 6], skull=True, time_of=(3, 4), gears=True, split=6, crown=5, crown2=5, wings=4,
      variant=3)
    # A quest level among the last five, as level_2_13: as a figure board of five rows about one play
    # in twenty ran out of its five minutes.
    Q("level_3_10", "The Bridge", "Time orbels and a bomb: clear the old bridge.",
      [1, 2, 4, 5, 6], pickup=4, time_of=(1,), special=14, gears=True, split=4, crown=4, crown2=3, wings=4)
    # Three pairs in its second crown: with five it asked about sixty drops, near what five minutes
    # allow, and some plays ran out of them.
    Q("level_3_11", "Palace Gardens", "Treasure in the gardens: fill the meter and let it fire.",
      [1, 2, 3, 4, 5, 6], special=15, gears=True, split=6, crown=5, crown2=3, wings=4, variant=1,
      end="END_3_11")
    H("level_3_12", "Sunken Kitchen", "Find the fish, the bottles, the snails and the key,\nthen catch the star the chest frees, and be quick.",
      ["fish", "bottle", "snail"], [2, 2, 2], chest=True)
    # Its lone colours could leave one orbel of a locked pair alone, or a free one in a pair's notch,
    # which no drop can free; the treasure meter, once full, unlocks every locked orbel.
    Q("level_3_13", "Clockwork Hall", "Gears everywhere. Clear the hall before the clock stops.",
      [2, 3, 4, 5, 6, 7], gears=True, time_of=(5, 6), special=14, split=6, crown=4, crown2=4, wings=4,
      variant=7)
    # A quest level among the last five, as level_4_14: as a figure board of five rows it asked fewer
    # drops than its neighbours on most luck. Its treasure meter, once full, unlocks every locked
    # orbel, so that no lone colour leaves one alone for good.
    Q("level_3_14", "The Watchtower", "Locked rows guard the old tower. Clear every orbel.",
      [1, 3, 4, 5, 6, 7], special=15, pickup=4, stones=1, split=5, crown=4, crown2=3, wings=4)
    Q("level_3_15", "The Great Lantern", "Light the great lantern: clear the last orbels of the city.",
      [1, 2, 3, 4, 7], special=16, skull=True, split=5, crown=4, crown2=3, wings=4, variant=2,
      intro="CS_3_15")

    # ----- Episode 4: the Heart of the Tide.
    # Every colour but the pickup's as two lone orbels: with one pair more it asked fewer drops than
    # the levels around it.
    Q("level_4_01", "Into the Dark", "Deep water, many colours. Clear them all.",
      [1, 2, 3, 4, 5, 6, 7], pickup=5, split=7, variant=3, intro="CS_4_01")
    # The lower rows apart, where a drop reaches their inner notches past the upper row: under the
    # upper row's ends, an orbel left alone there sealed the board in two plays of ten on some luck.
    # Apart it asked fewer drops; a second row without a pair asks as many as before.
    F("level_4_02", "Lost Souls", "Figures drift in the deep. Bring them down.", [1, 4, 5, 6, 7], split=2, both=2,
      apart=True)
    H("level_4_03", "Jelly Forest", "Find the jellyfish, the starfish and the key,\nthen catch the star the chest frees, and be quick.",
      ["jellyfish", "starfish"], [4, 3], chest=True)
    Q("level_4_04", "Red Water", "The water turns red and warm. Skulls wait in it.",
      [2, 3, 5, 6, 7], skull=True, stones=1, special=18, split=3, crown=2, wings=4, variant=1)
    # Three rows, as level_2_02: with five its plays took 11 to past 99 drops. The lower rows apart,
    # as level_4_02's: under the upper row's ends, a lone orbel kept the drops from a figure's notch and
    # plays ran past three times the limit.
    F("level_4_05", "Turning Deep", "Great gears turn in the deep. Free the figures.",
      [2, 3, 5, 6, 7], gears=True, time_of=(2, 3), both=2, apart=True, end="END_4_05")
    # Two small crowns and wings over the combs, the treasure meter to free them: as combs of lone
    # orbels alone it asked fewer drops than the episode's first levels.
    Q("level_4_06", "Lightning Rift", "Lightning helps in the rift. Clear every orbel.",
      [2, 3, 4, 5, 6, 7], pickup=2, special=10, gears=True, split=3, crown=2, crown2=2, wings=4)
    # Every other height's stars stand right over the pegs, where a ball that takes one glances off
    # the peg below: with every star in a channel it asked fewer balls than the golden-ball boards of
    # the episodes before.
    P("level_4_07", "Star Fall", "Stars fall into the deep. Catch them with the golden balls.",
      range(107, 1600, 204), [320, 520, 720, 920], [0, 102, 0, 102])
    H("level_4_08", "Whale Song", "Find the seahorses, the shells and the chest's key,\nthen catch the star the chest frees, and be quick.",
      ["seahorse", "shell"], [3, 4], oysters=2, chest=True, variant=5, intro="CS_4_08")
    # Four lone colours: with five it asked more than the episode's last levels, near what five
    # minutes allow, and some plays ran out of them.
    Q("level_4_09", "The Deep Treasury", "Treasure orbels come often: fill the meter again and again.",
      [1, 2, 3, 5, 6, 7], special=10, time_of=(1, 5), gears=True, split=4, crown=5, crown2=5, wings=4,
      variant=3)
    # A quest level among the last five, as level_4_14: its figure board of five rows spread its plays
    # by luck. Its treasure meter, once full, unlocks every locked orbel, so that no lone colour
    # leaves one alone for good.
    Q("level_4_10", "Tide Gate", "The gate of the Heart: clear its locked rows.", [1, 2, 3, 4, 6, 7], special=13,
      gears=True, split=6, crown=5, crown2=4, wings=4, end="END_4_10")
    # A quest level among the last five that asks about as much as its neighbours: six lone colours
    # under two crowns and wings, and a treasure meter that, once full, unlocks every locked orbel.
    # Without one, its lone colours broke the crown's pairs up and one play in forty ran out of its
    # five minutes.
    Q("level_4_11", "Black Pearl", "A stone like a black pearl lies in the combs. Clear the orbels around it.",
      [2, 3, 4, 5, 6, 7], stones=1, special=12, split=6, crown=5, crown2=4, wings=4, variant=1)
    H("level_4_12", "The Drowned Ship", "Find the anchors, the compasses, the bottles and the key,\nthen catch the star the chest frees, and be quick.",
      ["anchor", "compass", "bottle"], [2, 2, 2], chest=True)
    # Two full crowns over the lower comb. Another deal left an orbel lodged between the left gear and
    # the wall, out of every drop's reach, in one play of forty.
    Q("level_4_13", "Pulse of the Tide", "The Heart beats faster. Clear the field.",
      [1, 2, 3, 5, 6, 7], skull=True, gears=True, split=6, crown=5, crown2=5, wings=4, variant=1)
    # A quest level among the last five that asks about as much as its neighbours, each play much
    # like the next: six lone colours under two full crowns and wings, and gears, as level_4_10. A
    # figure board of as many drops spread from 20 to past 99, where a play runs out of its five
    # minutes; without gears, with a stone in the combs, it asked fewer drops than its neighbours.
    Q("level_4_14", "Last Keepers", "The deep's last keepers stand locked in rows. Clear every orbel.",
      [1, 2, 4, 5, 6, 7], special=12, pickup=4, gears=True, split=6, crown=5, crown2=5, wings=4)
    # With another deal, its plays spread to the edge of their five minutes.
    Q("level_4_15", "Heart of the Tide", "Free the Heart of the Tide from the storm's last orbels.",
      [2, 3, 4, 6, 7], stones=1, special=11, skull=True, split=5, crown=4, crown2=5, wings=4, variant=1,
      intro="CS_4_15")
