#!/usr/bin/python3
"""Writes tests/refinement/setup/data/reflections/powder_generation_reference.txt: for a few
groups (hexagonal, trigonal on both axes, acentric, centred monoclinic) the unique reflections
with 2theta <= Thmax at lambda = 1.5406 A that cctbx generates (Friedel mates merged, absences
removed), with their powder multiplicities.  Thmax is put 0.002 degrees past the last
reflection below 120 degrees so that the reflection at the limit is in the list.

A case: a line "case;symbol;a b c alpha beta gamma;thmax;count", then one line per
reflection "2theta multiplicity" in ascending 2theta.

Run from the repository root:  /usr/bin/python3 scripts/refinement/powder_generation_reference.py
"""
import math

from cctbx import crystal, miller

OUT = "tests/refinement/setup/data/reflections/powder_generation_reference.txt"
LAMBDA = 1.5406
CASES = [
    # symbol for cctbx, symbol for the program, cell
    ("P 63/m m c", "P 63/m m c", (3.21, 3.21, 5.21, 90, 90, 120)),
    ("R -3 m :H", "R -3 m", (4.91, 4.91, 13.6, 90, 90, 120)),
    ("R -3 m :R", "R -3 m:R", (5.3, 5.3, 5.3, 55, 55, 55)),
    ("P 21 21 21", "P 21 21 21", (5.1, 6.3, 7.2, 90, 90, 90)),
    ("C 1 2/c 1", "C 1 2/c 1", (9.7, 8.9, 5.3, 90, 105.6, 90)),
]

with open(OUT, "w") as out:
    for cctbx_symbol, symbol, cell in CASES:
        cs = crystal.symmetry(unit_cell=cell, space_group_symbol=cctbx_symbol)
        d_min = LAMBDA / (2 * math.sin(math.radians(60.0)))
        ms = miller.build_set(cs, anomalous_flag=False, d_min=d_min).remove_systematic_absences()
        d = ms.d_spacings().data()
        m = ms.multiplicities().data()
        rows = sorted((2 * math.degrees(math.asin(LAMBDA / (2 * d[i]))), m[i]) for i in range(ms.size()))
        thmax = rows[-1][0] + 0.002
        out.write("case;%s;%s;%.4f;%d\n" % (symbol, " ".join("%g" % x for x in cell), thmax, len(rows)))
        for tt, mult in rows:
            out.write("%.5f %d\n" % (tt, mult))
