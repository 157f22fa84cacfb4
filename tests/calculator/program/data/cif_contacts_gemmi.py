#!/usr/bin/python3
"""The contacts a CIF's own cell, operator loop and atom sites give, read with gemmi:

  /usr/bin/python3 cif_contacts_gemmi.py file.cif LABEL [BLOCK]

prints, for each atom label of the block (the last block when none is named), the distances
from LABEL below 3 A to every image of that atom (each operator of the file, neighbouring
cells), sorted, 5 decimals: "distances LABEL-OTHER d1 d2 ...". The operators are the file's
_space_group_symop_operation_xyz rows, not a table group of its name.
"""
import itertools
import sys

import gemmi

doc = gemmi.cif.read_file(sys.argv[1])
block = doc.find_block(sys.argv[3]) if len(sys.argv) > 3 else doc[len(doc) - 1]
structure = gemmi.make_small_structure_from_block(block)
ops = [gemmi.Op(gemmi.cif.as_string(t)) for t in block.find_loop("_space_group_symop_operation_xyz")]
cell = structure.cell
sites = [(s.label, s.fract) for s in structure.sites]
centre = next(cell.orthogonalize(f) for label, f in sites if label == sys.argv[2])
for label, f in sites:
    found = []
    for op in ops:
        image = op.apply_to_xyz([f.x, f.y, f.z])
        for t in itertools.product(range(-2, 3), repeat=3):
            d = centre.dist(cell.orthogonalize(gemmi.Fractional(*(image[k] + t[k] for k in range(3)))))
            if 0.01 < d < 3.0:
                found.append(d)
    print("distances %s-%s" % (sys.argv[2], label), " ".join("%.5f" % d for d in sorted(found)))
