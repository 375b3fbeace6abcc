#!/usr/bin/env python3
# set_pars.py -- writes tools/levels/pars.py, the drop and time limits of the story's levels,
# from what the automatic player needed in the seeds of the default base, dropping at a person's
# pace (every 3 s):
#   build/release/tools/levels/difficulty/difficulty --seeds 40 --pace 3 --pars | python3 tools/levels/set_pars.py
# then python3 tools/levels/make_levels.py. A level's limit is the drops (or clock seconds) of its k-th
# best seed of every ten, the drops at least two thirds of its worst seed's: the later the episode, the
# fewer plays keep every star. Forty seeds show the worst luck better than ten: a limit from ten left
# room for a play past three times it on one base in nine. Levels it is not fed keep their limits, so one
# episode can be measured again alone. Never feed it another base's seeds: those show how the limits
# hold on luck they were not set on.
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The k-th best seed (1-based) of every ten sets the drops and the time by episode. Episode 2's
# six of ten left two plays in three with every star, too near its most.
KTH = {1: (8, 8), 2: (5, 5), 3: (4, 4), 4: (2, 2)}


def main():
    sys.path.insert(0, HERE)
    from pars import PARS

    pars = dict(PARS)
    for line in sys.stdin:
        words = line.split()
        if len(words) < 2 or words[0] != "par":
            continue
        name = words[1]
        ep = int(name[6])
        if ep not in KTH or "drops 0 0" in line:
            # Hidden-object scenes drop nothing: their limits stay as designed.
            continue
        d = words.index("drops")
        s = words.index("seconds")
        drops = sorted(int(w) for w in words[d + 1 : s])
        seconds = sorted(float(w) for w in words[s + 1 :])
        kd, kt = (max(1, min(round(k * len(drops) / 10), len(drops))) for k in KTH[ep])
        # A limit of 37 s or less plays the low-time music from the start.
        time = max(38, int(seconds[kt - 1] + 4.999) // 5 * 5)
        # No play may pass three times its drop limit: at least two thirds of the worst seed's drops
        # leaves room for luck twice as bad as the worst seed (the figure levels' plays spread widely).
        pars[name] = (max(drops[kd - 1], (2 * drops[-1] + 2) // 3), time)
    with open(os.path.join(HERE, "pars.py"), "w") as f:
        f.write("# pars.py -- written by set_pars.py: (drop limit, time limit in seconds) of the story levels\n")
        f.write("PARS = {\n")
        for name in sorted(pars):
            f.write('    "%s": (%d, %d),\n' % (name, *pars[name]))
        f.write("}\n")
    print("%d pars" % len(pars))


if __name__ == "__main__":
    main()
