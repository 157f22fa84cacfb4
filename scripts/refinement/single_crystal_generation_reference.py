#!/usr/bin/python3
"""Writes tests/refinement/setup/data/single_crystal/cctbx_unique_sets.txt: the symmetry-unique
reflections of a set of phases between two sin(theta)/lambda limits taken from a 2theta range,
from cctbx (miller.build_set without anomalous flag, systematic absences left out), with the
multiplicity of each and every member of its orbit under the Laue class (the rotations of the
group and the inversion), so that a test can tell whether another list picks one reflection of
each orbit whatever asymmetric unit it uses.

Lines:  case <symbol>|a b c alpha beta gamma|lambda|2theta min|2theta max|count
        s multiplicity h k l h k l ...   (one line per orbit, all members)
Run from the top of the tree:  /usr/bin/python3 scripts/refinement/single_crystal_generation_reference.py
"""
import math
import pathlib

from cctbx import crystal, miller

OUT = (pathlib.Path(__file__).resolve().parents[2] / "tests" / "refinement" / "setup" / "data" /
       "single_crystal" / "cctbx_unique_sets.txt")

# Oblique, hexagonal, rhombohedral on hexagonal axes, centred with glides, and acentric groups;
# 2theta limits that fall between reflections.
CASES = [
    ("P -1", (4.1, 5.3, 6.2, 82.0, 97.0, 104.0), 0.71073, 7.3, 38.9),
    ("P 63/m m c", (3.21, 3.21, 5.21, 90.0, 90.0, 120.0), 0.71073, 4.1, 52.7),
    ("P 3 1 2", (5.0, 5.0, 6.1, 90.0, 90.0, 120.0), 1.5406, 11.0, 88.0),
    ("P 6", (6.2, 6.2, 4.4, 90.0, 90.0, 120.0), 1.5406, 12.0, 95.0),
    ("R -3 c", (4.76, 4.76, 12.99, 90.0, 90.0, 120.0), 0.71073, 6.2, 44.4),
    ("I 41/a", (5.2, 5.2, 11.4, 90.0, 90.0, 90.0), 0.71073, 3.3, 41.1),
    ("F d -3 m", (5.4309, 5.4309, 5.4309, 90.0, 90.0, 90.0), 0.71073, 9.9, 61.3),
    ("P 21 21 21", (5.1, 6.3, 7.7, 90.0, 90.0, 90.0), 1.5406, 18.0, 99.0),
    ("C 1 2/c 1", (9.8, 5.6, 7.2, 90.0, 108.3, 90.0), 0.71073, 5.0, 35.0),
    ("P 4 3 2", (4.3, 4.3, 4.3, 90.0, 90.0, 90.0), 0.71073, 2.0, 48.0),
    ("P 1 21 1", (6.1, 4.9, 7.3, 90.0, 95.5, 90.0), 1.5406, 15.0, 70.0),
]


def main():
    lines = []
    for symbol, cell, lam, t1, t2 in CASES:
        smin = max(math.sin(math.radians(t1 / 2)) / lam, 0.001)
        smax = math.sin(math.radians(t2 / 2)) / lam
        cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
        ms = miller.build_set(cs, anomalous_flag=False, d_min=0.5 / smax * 0.999, d_max=0.5 / smin * 1.001)
        d = ms.d_spacings().data()
        mult = ms.multiplicities().data()
        sg = cs.space_group()
        rows = []
        for i, h in enumerate(ms.indices()):
            s = 0.5 / d[i]
            if not (smin <= s <= smax):
                continue
            members = set()
            for e in miller.sym_equiv_indices(sg, h).indices():
                members.add(e.h())
                members.add(tuple(-x for x in e.h()))
            assert len(members) == mult[i], (symbol, h)
            rows.append((s, mult[i], sorted(members)))
        rows.sort()
        lines.append("case %s|%s|%.5f|%.3f|%.3f|%d" % (symbol, " ".join("%.4f" % c for c in cell), lam, t1, t2, len(rows)))
        for s, m, members in rows:
            lines.append("%.7f %d %s" % (s, m, " ".join("%d %d %d" % h for h in members)))
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
