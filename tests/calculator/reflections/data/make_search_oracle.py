#!/usr/bin/python3
"""Writes search_oracle.txt for reflection_search_test.cpp: for a few space groups, the
equivalents of some reflections (with and without Friedel opposites) and the systematic
absence flag of every index of a small box, all from cctbx (sgtbx). Run with a python3 that
has cctbx; the tests read only the text file.

Layout:
  GROUP <symbol for the calculator, blanks as underscores>
  EQ h k l friedel n  h1 k1 l1 ... hn kn ln
  AB h k l absent
  END
"""
from cctbx import miller, sgtbx

# (cctbx symbol, symbol given to the calculator)
GROUPS = [
    ("P 1", "P_1"),
    ("P -1", "P_-1"),
    ("P 1 21/c 1", "P_1_21/c_1"),
    ("C 1 2/c 1", "C_1_2/c_1"),
    ("P 21 21 21", "P_21_21_21"),
    ("P n m a", "P_n_m_a"),
    ("I 41/a :2", "I_41/a"),
    ("P 61 2 2", "P_61_2_2"),
    ("R -3 c :H", "R_-3_c"),
    ("F d -3 m :2", "F_d_-3_m"),
]
REQUESTS = [(1, 2, 3), (2, 0, 1), (0, 0, 4), (1, 1, 0), (3, -1, 2)]
HMAX = 3


def equivalents(group, hkl, friedel):
    sym = miller.sym_equiv_indices(group, hkl)
    found = []
    for i in range(sym.multiplicity(not friedel)):  # anomalous flag off: -h joins the set
        h = sym(i).h()
        if h not in found:
            found.append(h)
    return sorted(found)


with open("search_oracle.txt", "w") as out:
    for symbol, ours in GROUPS:
        group = sgtbx.space_group_info(symbol).group()
        out.write("GROUP %s\n" % ours)
        for hkl in REQUESTS:
            for friedel in (0, 1):
                eq = equivalents(group, hkl, bool(friedel))
                out.write("EQ %d %d %d %d %d %s\n" % (hkl + (friedel, len(eq), " ".join("%d %d %d" % h for h in eq))))
        for h in range(-HMAX, HMAX + 1):
            for k in range(-HMAX, HMAX + 1):
                for l in range(-HMAX, HMAX + 1):
                    if (h, k, l) == (0, 0, 0):
                        continue
                    out.write("AB %d %d %d %d\n" % (h, k, l, 1 if group.is_sys_absent((h, k, l)) else 0))
        out.write("END\n")
