#!/usr/bin/python3
"""Writes trigonal_equivalents.txt: for the three trigonal Laue classes with mirrors (index 7
-3m R in hexagonal axes, 9 -3m1, 10 -31m), reflections of a general kind with every index of
their Laue group, as cctbx's symmetry (python3-cctbx) gives them; the strain tests check that the
harmonic broadening is the same over each set.

Line layout: "group <Laue index> <Hermann-Mauguin symbol>" opens a group; each following line
holds one set of equivalent indices, "h k l" triples separated by ";".
Run from this folder: /usr/bin/python3 make_trigonal_equivalents.py
"""
from cctbx import crystal, miller

GROUPS = [(7, "R -3 m :H", (5.1, 5.1, 13.7, 90, 90, 120)),
          (9, "P -3 m 1", (5.1, 5.1, 7.7, 90, 90, 120)),
          (10, "P -3 1 m", (5.1, 5.1, 7.7, 90, 90, 120))]
# general reflections and ones on the special directions of the classes (h 0 l, h h l, h -h l)
REFLECTIONS = [(1, 0, 1), (0, 1, 1), (2, 1, 3), (3, 1, 2), (1, 2, 4), (2, 0, 5), (1, 1, 3), (2, -1, 1),
               (4, 1, 1), (1, -2, 2), (3, 0, 4), (2, 2, 1)]

with open("trigonal_equivalents.txt", "w") as out:
    for index, symbol, cell in GROUPS:
        cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
        group = cs.space_group()
        out.write("group %d %s\n" % (index, symbol))
        for h in REFLECTIONS:
            if group.is_sys_absent(h):
                continue
            eq = miller.sym_equiv_indices(group, h)
            # the Laue group: the equivalents and their Friedel mates
            indices = set()
            for e in eq.indices():
                indices.add(e.h())
                indices.add(tuple(-x for x in e.h()))
            out.write("; ".join("%d %d %d" % t for t in sorted(indices)) + "\n")
