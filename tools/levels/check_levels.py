#!/usr/bin/env python3
# check_levels.py -- fails when make_levels.py no longer writes the committed data/scripts byte for byte
#
# A copy of the generator runs over a copy of data/scripts whose levels/ and story/ folders (written
# by it alone) are emptied; every file of the two trees must then be the same, and neither tree may
# hold a file the other lacks. The committed tree is never written.
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.normpath(os.path.join(HERE, "..", "..", "data", "scripts"))


def files(root):
    out = set()
    for folder, _, names in os.walk(root):
        out.update(os.path.relpath(os.path.join(folder, n), root) for n in names)
    return out


def main():
    with tempfile.TemporaryDirectory() as tmp:
        tools = os.path.join(tmp, "tools", "levels")
        scripts = os.path.join(tmp, "data", "scripts")
        shutil.copytree(HERE, tools, ignore=shutil.ignore_patterns("__pycache__"))
        shutil.copytree(SCRIPTS, scripts)
        for only_generated in ("levels", "story"):
            shutil.rmtree(os.path.join(scripts, only_generated))
            os.mkdir(os.path.join(scripts, only_generated))
        subprocess.run([sys.executable, os.path.join(tools, "make_levels.py")], check=True,
                       stdout=subprocess.DEVNULL)
        ours, made = files(SCRIPTS), files(scripts)
        wrong = ["only in data/scripts: " + f for f in sorted(ours - made)]
        wrong += ["written but not in data/scripts: " + f for f in sorted(made - ours)]
        for f in sorted(ours & made):
            with open(os.path.join(SCRIPTS, f), "rb") as a, open(os.path.join(scripts, f), "rb") as b:
                if a.read() != b.read():
                    wrong.append("differs: " + f)
    for line in wrong:
        print(line)
    print("%d of %d files as make_levels.py writes them" % (len(ours) - len(wrong), len(ours)))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
