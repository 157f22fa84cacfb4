#!/usr/bin/python3
"""A reflection list of a triclinic and a monoclinic cell, computed with cctbx, for
reflection_readers_test.cpp.

  /usr/bin/python3 cctbx_reflections.py     writes the files below beside this script

For each cell: <name>.hkl, the reflections to a resolution of 0.8 angstrom (one per
asymmetric unit of P-1 or P2/m) with a smooth made-up intensity and sigma, written by
cctbx as SHELX HKLF 4 (ending with the 0 0 0 line); <name>_d.txt, the cell and the
wavelength on its first line, then one line per reflection: h k l, d (angstrom) and
theta (degrees) from cctbx's unit_cell.d and two_theta.
"""
import os

from cctbx import crystal, miller
from cctbx.array_family import flex

HERE = os.path.dirname(os.path.abspath(__file__))
WAVELENGTH = 0.71073
CELLS = {
    "cctbx_triclinic": ((6.21, 7.73, 8.15, 78.3, 83.9, 71.2), "P-1"),
    "cctbx_monoclinic": ((5.104, 7.318, 9.822, 90.0, 104.53, 90.0), "P2/m"),
}

for name, (cell, group) in CELLS.items():
    symmetry = crystal.symmetry(unit_cell=cell, space_group_symbol=group)
    indices = miller.build_set(symmetry, anomalous_flag=False, d_min=0.8)
    d = indices.d_spacings().data()
    intensity = flex.double([1000.0 * x * x for x in d])
    sigma = flex.double([0.5 + 0.01 * x for x in intensity])
    array = miller.array(indices, data=intensity, sigmas=sigma)
    with open(os.path.join(HERE, name + ".hkl"), "w") as out:
        array.export_as_shelx_hklf(out)
    two_theta = symmetry.unit_cell().two_theta(indices.indices(), WAVELENGTH, deg=True)
    with open(os.path.join(HERE, name + "_d.txt"), "w") as out:
        out.write(" ".join("%.4f" % x for x in cell) + " %.5f\n" % WAVELENGTH)
        for hkl, dh, tt in zip(indices.indices(), d, two_theta):
            out.write("%d %d %d %.7f %.6f\n" % (hkl[0], hkl[1], hkl[2], dh, tt / 2.0))
