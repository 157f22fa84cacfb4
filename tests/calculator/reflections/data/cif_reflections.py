#!/usr/bin/python3
"""Reflection loops written by two CIF libraries, for reflection_readers_test.cpp.

  /usr/bin/python3 cif_reflections.py     writes the files below beside this script

gemmi_refln.cif is written by gemmi (gemmi.cif), cctbx_refln.cif by cctbx (iotbx.cif.model):
the same monoclinic cell, wavelength and reflections in a loop of the six items
_refln_index_h .. _refln_scale_group_code, laid out by each library in its own columns
(values of any width, intensities above 100000 and below -10000 among them).
cif_refln_expected.txt holds one line per reflection: h k l F2 sigma code and d
(angstrom) from cctbx's unit_cell.d.
"""
import os

import gemmi
import iotbx.cif.model
from cctbx import uctbx

HERE = os.path.dirname(os.path.abspath(__file__))
CELL = (5.104, 7.318, 9.822, 90.0, 104.53, 90.0)
WAVELENGTH = 0.71073
ROWS = [
    (1, 0, 0, 123.45, 3.21, 1),
    (-2, 1, 3, 1234567.5, 250.75, 2),
    (0, 2, -4, -15000.25, 12.5, 1),
    (3, -1, 2, 0.5, 0.25, 3),
    (-1, -5, 7, 99999.99, 100000.5, 12),
]
ITEMS = ["_refln_index_h", "_refln_index_k", "_refln_index_l", "_refln_F_squared_meas",
         "_refln_F_squared_sigma", "_refln_scale_group_code"]
NAMES = ["length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"]


def values(row):
    return ["%d" % row[0], "%d" % row[1], "%d" % row[2], "%.2f" % row[3], "%.2f" % row[4], "%d" % row[5]]


def write_gemmi(path):
    doc = gemmi.cif.Document()
    block = doc.add_new_block("gemmi")
    block.set_pair("_diffrn_radiation_wavelength", "%.5f" % WAVELENGTH)
    for name, value in zip(NAMES, CELL):
        block.set_pair("_cell_" + name, "%.3f" % value)
    loop = block.init_loop("_refln_", [item[len("_refln_"):] for item in ITEMS])
    for row in ROWS:
        loop.add_row(values(row))
    doc.write_file(path)


def write_cctbx(path):
    block = iotbx.cif.model.block()
    block["_diffrn_radiation_wavelength"] = "%.5f" % WAVELENGTH
    for name, value in zip(NAMES, CELL):
        block["_cell_" + name] = "%.3f" % value
    loop = iotbx.cif.model.loop(header=ITEMS)
    for row in ROWS:
        loop.add_row(values(row))
    block.add_loop(loop)
    model = iotbx.cif.model.cif()
    model["cctbx"] = block
    with open(path, "w") as out:
        out.write(str(model))


write_gemmi(os.path.join(HERE, "gemmi_refln.cif"))
write_cctbx(os.path.join(HERE, "cctbx_refln.cif"))
cell = uctbx.unit_cell(CELL)
with open(os.path.join(HERE, "cif_refln_expected.txt"), "w") as out:
    for row in ROWS:
        out.write("%d %d %d %.2f %.2f %d %.8f\n" % (row + (cell.d(row[:3]),)))
