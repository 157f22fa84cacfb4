#!/usr/bin/python3
"""Writes tests/calculator/analysis/data/powder_multiplicities.txt: for a few acentric and
centric groups, the powder multiplicities (Friedel mates counted) that cctbx gives the unique
reflections with 0.05 <= sin(theta)/lambda <= 0.45, in ascending order, and their sum, the
number of allowed reflections of that shell.  A line: the group symbol, ';', the six cell
parameters, ';', the sum, ';', the multiplicities.

Run from the repository root:  /usr/bin/python3 scripts/make_powder_multiplicities.py
"""
from cctbx import crystal, miller

OUT = "tests/calculator/analysis/data/powder_multiplicities.txt"
CASES = [
    ("P 63 m c", (3.25, 3.25, 5.207, 90, 90, 120)),
    ("P 1", (5.0, 6.0, 7.0, 80, 95, 105)),
    ("F -4 3 m", (5.41, 5.41, 5.41, 90, 90, 90)),
    ("P 21 3", (7.5, 7.5, 7.5, 90, 90, 90)),
    ("C m c 21", (5.2, 9.1, 7.3, 90, 90, 90)),
    ("P -4 b 2", (6.1, 6.1, 4.3, 90, 90, 90)),
    ("R 3 m", (4.9, 4.9, 13.4, 90, 90, 120)),
    ("P 1 21/c 1", (5.1, 6.3, 7.2, 90, 103.5, 90)),
]
SMIN, SMAX = 0.05, 0.45

with open(OUT, "w") as out:
    for symbol, cell in CASES:
        cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
        ms = miller.build_set(cs, anomalous_flag=False, d_min=1 / (2 * SMAX)).remove_systematic_absences()
        ms = ms.select(ms.d_spacings().data() <= 1 / (2 * SMIN))
        mult = sorted(ms.multiplicities().data())
        out.write("%s;%s;%d;%s\n" % (symbol, " ".join("%g" % v for v in cell), sum(mult), " ".join(map(str, mult))))
