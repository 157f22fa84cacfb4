#!/usr/bin/python3
# Single-crystal structure factors of alpha-quartz from cctbx, the reference of the SF_HKL test:
# F(hkl) with the it1992 form factors and the f', f'' the calculator takes for the K-alpha1 line
# of the wavelength (Cu 1.5406, Ag 0.55942), and without them. Writes
# cctbx_given_structure_factors.txt beside this script, one "case h k l |F| phase mult" row per
# reflection, the phase in degrees from 0 to 360, the multiplicity counting Friedel mates apart
# when f', f'' are applied and together when not.
import math
import os
from cctbx import crystal, xray, miller
from cctbx.array_family import flex

CELL = (4.9134, 4.9134, 5.4052, 90, 90, 120)
ATOMS = [("Si1", "Si", (0.4697, 0.0, 0.66667), 0.45), ("O1", "O", (0.4135, 0.2669, 0.78577), 0.80)]
# f' and f'' of each element as the calculator's table gives them for the line.
DISPERSION = {
    "none": {"Si": (0.0, 0.0), "O": (0.0, 0.0)},
    "Cu": {"Si": (0.243, 0.330), "O": (0.047, 0.032)},
    "Ag": {"Si": (0.041, 0.043), "O": (0.003, 0.004)},
}
INDICES = [(1, 0, 1), (2, 1, 1), (-2, -1, -1)]

out = []
for case, terms in DISPERSION.items():
    cs = crystal.symmetry(unit_cell=CELL, space_group_symbol="P 32 2 1")
    scatterers = [xray.scatterer(label=label, site=site, b=biso, scattering_type=element,
                                 fp=terms[element][0], fdp=terms[element][1])
                  for label, element, site, biso in ATOMS]
    xs = xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(scatterers))
    xs.scattering_type_registry(table="it1992")
    indices = miller.set(cs, flex.miller_index(INDICES), anomalous_flag=True)
    f = indices.structure_factors_from_scatterers(xs, algorithm="direct").f_calc()
    mult = miller.set(cs, flex.miller_index(INDICES), anomalous_flag=case != "none").multiplicities().data()
    for hkl, value, m in zip(f.indices(), f.data(), mult):
        phase = math.degrees(math.atan2(value.imag, value.real)) % 360.0
        out.append("%s %d %d %d %.5f %.5f %d" % ((case,) + tuple(hkl) + (abs(value), phase, m)))

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "cctbx_given_structure_factors.txt"), "w") as f:
    f.write("\n".join(out) + "\n")
