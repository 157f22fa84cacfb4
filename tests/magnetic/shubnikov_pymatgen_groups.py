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
    # one primed element that the group's products spread to further operators
    ("P2'/m", "P 2'/m"),
    ("P4'", "P 4'"),
    ("Pm'mm", "P m' m m"),
    ("P4_2'/mnm'", "P 42'/m n m'"),
    ("P4'22'", "P 4' 2 2'"),
    ("P2_1'/c", "P 21'/c"),
    ("Pn'ma", "P n' m a"),
    # trigonal and hexagonal groups, their second and third places
    ("P3m'1", "P 3 m' 1"),
    ("R-3'm", "R -3' m"),
    ("R-3c'", "R -3 c'"),
    ("P6'm'm", "P 6' m' m"),
    ("P-6'2'm", "P -6' 2' m"),
    ("P6_3'/m'mc'", "P 63'/m' m c'"),
    # cubic groups: glides, screws and rotoinversions at each place
    ("Fm-3m'", "F m -3 m'"),
    ("Fm'-3'm", "F m' -3' m"),
    ("Pa'-3'", "P a' -3'"),
    ("P4_1'32'", "P 41' 3 2'"),
    ("I-4'3m'", "I -4' 3 m'"),
    ("Ia'-3'd'", "I a' -3' d'"),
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
