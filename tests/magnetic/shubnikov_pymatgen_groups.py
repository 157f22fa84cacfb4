#!/usr/bin/python3
"""Magnetic space groups from pymatgen's database for the Shubnikov-symbol tests.

For each group named below (BNS label as pymatgen reads it, and the same symbol written with
blanks between its parts as the library's symbol reader takes it), every operator of the whole
group is written with its time reversal: one line "op r11 r12 ... r33 t1 t2 t3 theta", the
rotation by rows and the translation in [0,1) as a fraction text.

Run from the top of the tree:  /usr/bin/python3 tests/magnetic/shubnikov_pymatgen_groups.py
It writes tests/magnetic/data/shubnikov_groups.txt; the build and the tests read only that file.
"""

import os
from fractions import Fraction

import pymatgen.core  # noqa: F401  (loads the package before its symmetry module)
from pymatgen.symmetry.maggroups import MagneticSpaceGroup

GROUPS = [
    ("P-1'", "P -1'"),
    ("P2'/m'", "P 2'/m'"),
    ("P2'2'2", "P 2' 2' 2"),
    ("Pm'm'm", "P m' m' m"),
    ("P4/mm'm'", "P 4/m m' m'"),
    ("P4'/m", "P 4'/m"),
    ("P-3'1m", "P -3' 1 m"),
    ("P-31m'", "P -3 1 m'"),
    ("Fm'-3'm'", "F m' -3' m'"),
]


def frac(x):
    f = Fraction(float(x) % 1.0).limit_denominator(24)
    return f"{f.numerator}/{f.denominator}" if f.denominator != 1 else str(f.numerator % 1)


def main():
    out = os.path.join("tests", "magnetic", "data", "shubnikov_groups.txt")
    with open(out, "w") as f:
        f.write("# Magnetic space groups from pymatgen's MagneticSpaceGroup database\n")
        f.write("# written by tests/magnetic/shubnikov_pymatgen_groups.py\n")
        for label, symbol in GROUPS:
            g = MagneticSpaceGroup(label)
            ops = g.symmetry_ops
            f.write(f"group {len(ops)} {symbol}\n")
            for op in ops:
                r = op.rotation_matrix
                t = op.translation_vector
                rot = " ".join(str(int(round(r[i][j]))) for i in range(3) for j in range(3))
                tr = " ".join(frac(v) for v in t)
                f.write(f"op {rot} {tr} {int(round(op.time_reversal))}\n")


if __name__ == "__main__":
    main()
