#!/usr/bin/python3
# Powder structure factors of two known structures from cctbx, the reference of the simulated
# pattern test: for every unique reflection of 2theta 10-100 deg (Cu Ka1) the indices, the
# powder multiplicity (Friedel mates counted), d and the powder |F|^2 (the mean of |F(h)|^2 and
# |F(-h)|^2), with the it1992 form factors and the f', f'' of Cu Ka1 that the calculator uses.
# Writes cctbx_powder_intensities.txt beside this script: a line "S name" opens a structure,
# then "h k l mult d F2" rows.
import math
import os
from cctbx import crystal, xray, miller
from cctbx.array_family import flex

WAVE = 1.5406
STRUCTURES = [
    ("NaCl", (5.64, 5.64, 5.64, 90, 90, 90), "F m -3 m",
     [("Na1", "Na", (0, 0, 0), 0.6, 0.13, 0.124), ("Cl1", "Cl", (0.5, 0.5, 0.5), 0.8, 0.347, 0.702)]),
    ("ZnS", (5.41, 5.41, 5.41, 90, 90, 90), "F -4 3 m",
     [("Zn1", "Zn", (0, 0, 0), 0.5, -1.614, 0.678), ("S1", "S", (0.25, 0.25, 0.25), 0.7, 0.319, 0.557)]),
]

out = []
for name, cell, symbol, atoms in STRUCTURES:
    cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    scatterers = []
    for label, element, site, biso, fp, fdp in atoms:
        scatterers.append(xray.scatterer(label=label, site=site, b=biso, scattering_type=element, fp=fp, fdp=fdp))
    xs = xray.structure(crystal_symmetry=cs, scatterers=flex.xray_scatterer(scatterers))
    xs.scattering_type_registry(table="it1992")
    d_min = WAVE / (2 * math.sin(math.radians(50.0)))
    d_max = WAVE / (2 * math.sin(math.radians(5.0)))
    ms = miller.build_set(crystal_symmetry=cs, anomalous_flag=False, d_min=d_min).resolution_filter(d_max=d_max)
    mult = ms.multiplicities().data()
    anomalous = miller.set(cs, ms.indices(), anomalous_flag=True)
    neg = flex.miller_index([(-h, -k, -l) for h, k, l in ms.indices()])
    fp_ = anomalous.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data()
    fm_ = miller.set(cs, neg, anomalous_flag=True).structure_factors_from_scatterers(xs, algorithm="direct").f_calc().data()
    d = ms.d_spacings().data()
    out.append("S %s" % name)
    rows = []
    for i, hkl in enumerate(ms.indices()):
        f2 = 0.5 * (abs(fp_[i]) ** 2 + abs(fm_[i]) ** 2)
        rows.append((d[i], hkl, mult[i], f2))
    rows.sort(key=lambda r: -r[0])
    for dd, hkl, m, f2 in rows:
        out.append("%d %d %d %d %.8f %.6f" % (hkl[0], hkl[1], hkl[2], m, dd, f2))

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "cctbx_powder_intensities.txt"), "w") as f:
    f.write("\n".join(out) + "\n")
