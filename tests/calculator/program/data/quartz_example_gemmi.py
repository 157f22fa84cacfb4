#!/usr/bin/python3
"""The shortest distances of the calculator's alpha-quartz example, computed with gemmi from
the example's own CELL, SPGR and ATOM lines, for example_test.cpp:

  /usr/bin/python3 quartz_example_gemmi.py ../../../../examples/vernadin/quartz.lmk > quartz_example_gemmi.txt

Every image of every atom under the group's operators and the lattice translations is taken;
images closer than 0.01 A to the centre are the centre itself. Lines: "Si-O" with the three
shortest distinct Si-O distances (in quartz the two bonds of the tetrahedron, then an O beyond
3 A), "Si-Si" with the shortest Si-Si distance, in angstroms.
"""
import itertools
import sys

import gemmi

cell = group = None
atoms = {}
for line in open(sys.argv[1]):
    words = line.split()
    if not words:
        continue
    if words[0] == "CELL":
        cell = gemmi.UnitCell(*map(float, words[1:7]))
    elif words[0] == "SPGR":
        group = gemmi.find_spacegroup_by_name(" ".join(words[1:]))
    elif words[0] == "ATOM":
        atoms[words[2]] = [float(v) for v in words[3:6]]


def distances(centre, other):
    p = cell.orthogonalize(gemmi.Fractional(*centre))
    found = set()
    for op in group.operations():
        f = op.apply_to_xyz(other)
        for shift in itertools.product((-2, -1, 0, 1, 2), repeat=3):
            d = p.dist(cell.orthogonalize(gemmi.Fractional(*(f[i] + shift[i] for i in range(3)))))
            if d > 0.01:
                found.add(round(d, 4))
    return sorted(found)


print("Si-O %.4f %.4f %.4f" % tuple(distances(atoms["Si"], atoms["O"])[:3]))
print("Si-Si %.4f" % distances(atoms["Si"], atoms["Si"])[0])
