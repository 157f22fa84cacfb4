#!/usr/bin/python3
"""A P 1 21/c 1 reflection file and the counts the calculator's searches must find on it,
computed with cctbx, for the reflection-file session tests:

  /usr/bin/python3 p21c_reflections_cctbx.py p21c.hkl > p21c_reflections_cctbx.txt

Cell 6 7 8 90 100 90, three atoms; every index with d >= 1.2 A in -5..5 (a full sphere). The
intensities are |Fc|^2 scaled to 1000 at the strongest, the systematically absent ones 0, all
with a fixed pseudo-random noise; sigma = 0.5 + 0.02 |I|. Written as SHELX HKLF 4 (3I4,2F8.2),
ended by 0 0 0. The counts are taken on the values as written in the file.
"""
import random
import sys

from cctbx import crystal, miller, xray
from cctbx.array_family import flex

random.seed(1)
symmetry = crystal.symmetry(unit_cell=(6.0, 7.0, 8.0, 90, 100, 90), space_group_symbol="P 1 21/c 1")
structure = xray.structure(crystal_symmetry=symmetry, scatterers=flex.xray_scatterer([
    xray.scatterer("Fe1", (0.11, 0.23, 0.31), u=0.01),
    xray.scatterer("O1", (0.41, 0.13, 0.07), u=0.01),
    xray.scatterer("O2", (0.27, 0.38, 0.44), u=0.01)]))
indices = flex.miller_index()
for h in range(-5, 6):
    for k in range(-5, 6):
        for l in range(-5, 6):
            if (h, k, l) != (0, 0, 0) and symmetry.unit_cell().d((h, k, l)) >= 1.2:
                indices.append((h, k, l))
full = miller.set(symmetry, indices, anomalous_flag=True)
intensities = flex.norm(full.structure_factors_from_scatterers(structure, algorithm="direct").f_calc().data())
scale = 1000.0 / flex.max(intensities)
absent = full.sys_absent_flags().data()

rows = []
with open(sys.argv[1], "w") as out:
    for (h, k, l), value, is_absent in zip(full.indices(), intensities, absent):
        v = (0.0 if is_absent else value * scale) + random.gauss(0, 0.5)
        s = 0.5 + 0.02 * abs(v)
        line = "%4d%4d%4d%8.2f%8.2f" % (h, k, l, v, s)
        out.write(line + "\n")
        rows.append((float(line[12:20]), float(line[20:28])))
    out.write("%4d%4d%4d%8.2f%8.2f\n" % (0, 0, 0, 0, 0))

print("reflections", len(rows))
print("absent_in_P_1_21/c_1", absent.count(True))
for ratio in (0.05, 0.5, 3.0):
    print("F2_above_%g_sigma" % ratio, sum(1 for f2, sig in rows if f2 > ratio * sig))
# The reflections of Bragg angle 5 to 10 degrees (bounds included) at 0.71073 A, from cctbx's d.
import math
print("theta_5_10_at_0.71073", sum(1 for (h, k, l) in full.indices()
                                   if 5.0 <= math.degrees(math.asin(0.71073 / (2.0 * symmetry.unit_cell().d((h, k, l))))) <= 10.0))
