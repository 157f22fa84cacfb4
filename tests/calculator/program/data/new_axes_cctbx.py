#!/usr/bin/python3
"""Structures on new axes that no table setting holds, computed with cctbx, for the calculator's
change-of-axes session tests:

  /usr/bin/python3 new_axes_cctbx.py > new_axes_cctbx.txt

Each case is a cell, a group, two atoms and a change of axes (the new axes as rows in terms of
the old ones, as the MATR keyword takes them). cctbx moves the structure to the new axes
(change_basis) and gives, per case: the group's name there, its operators, the new coordinates
and every distance from O1 below 3 A to the images of O1 and N1 (all operators, neighbouring
cells; sorted), 5 decimals.
"""
import itertools

from cctbx import crystal, sgtbx, xray
from cctbx.array_family import flex

CASES = [
    # name, cell, group, change of axes
    ("R3_reverse", (6, 6, 8, 90, 90, 120), "R 3 :H", "-a,-b,c"),
    ("P4n_turned", (6, 6, 8, 90, 90, 90), "P 4/n :2", "b,-a,c"),
]
ATOMS = [("O1", (0.1, 0.2, 0.3)), ("N1", (0.3, 0.1, 0.05))]

for name, cell, group, axes in CASES:
    symmetry = crystal.symmetry(unit_cell=cell, space_group_symbol=group)
    structure = xray.structure(crystal_symmetry=symmetry, scatterers=flex.xray_scatterer(
        [xray.scatterer(label, site) for label, site in ATOMS]))
    moved = structure.change_basis(sgtbx.change_of_basis_op(axes))
    print("case", name)
    print("group", moved.space_group_info())
    print("operators", " ".join(str(op) for op in moved.space_group()))
    for s in moved.scatterers():
        print("site %s %.5f %.5f %.5f" % ((s.label,) + tuple(s.site)))
    # Every image of each atom (all operators, neighbouring cells) nearer to O1 than 3 A.
    o1 = moved.sites_frac()[0]
    for other, site in zip(("O1", "N1"), moved.sites_frac()):
        found = []
        for op in moved.space_group():
            image = op * site
            for t in itertools.product(range(-2, 3), repeat=3):
                d = moved.unit_cell().distance(o1, tuple(image[k] + t[k] for k in range(3)))
                if 0.01 < d < 3.0:
                    found.append(d)
        print("distances O1-%s" % other, " ".join("%.5f" % d for d in sorted(found)))
