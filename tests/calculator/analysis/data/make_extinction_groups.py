# Writes extinction_groups.txt: for ten space groups with screw axes and glide planes, a
# reflection set computed by cctbx from a random structure (every index of a box, absent ones
# included), with cctbx's systematic-absence flag per reflection.
# Run with /usr/bin/python3 (cctbx installed); the tests read only the text file.
import random

from cctbx import crystal, miller, sgtbx
from cctbx.array_family import flex
from cctbx.development import random_structure

# (space-group symbol for cctbx, crystal-system code of the search, cell)
GROUPS = [
    ("P 1 21/c 1", "MONO", (7.1, 8.3, 9.2, 90, 104.5, 90)),
    ("C 1 2/c 1", "MONO", (12.4, 6.3, 9.7, 90, 112.0, 90)),
    ("P 21 21 21", "ORTHO", (6.2, 7.5, 8.8, 90, 90, 90)),
    ("P n m a", "ORTHO", (8.1, 6.4, 9.3, 90, 90, 90)),
    ("P b c a", "ORTHO", (7.4, 8.6, 9.9, 90, 90, 90)),
    ("P 41 21 2", "TETRA", (6.6, 6.6, 10.2, 90, 90, 90)),
    ("I 41/a :2", "TETRA", (7.3, 7.3, 11.1, 90, 90, 90)),
    ("P 61 2 2", "HEXA", (6.9, 6.9, 12.5, 90, 90, 120)),
    ("R -3 c :H", "TRIG", (6.4, 6.4, 15.8, 90, 90, 120)),
    ("F d -3 m :2", "CUB", (8.4, 8.4, 8.4, 90, 90, 90)),
]
HMAX = 5

random.seed(20261228)
flex.set_random_seed(20261228)
with open("extinction_groups.txt", "w") as out:
    for symbol, system, cell in GROUPS:
        info = sgtbx.space_group_info(symbol)
        symmetry = crystal.symmetry(unit_cell=cell, space_group_info=info)
        structure = random_structure.xray_structure(
            space_group_info=info, unit_cell=symmetry.unit_cell(), elements=["C"] * 6 + ["O"] * 2,
            use_u_iso=True, u_iso=0.01, min_distance=1.2)
        indices = flex.miller_index([(h, k, l) for h in range(-HMAX, HMAX + 1) for k in range(-HMAX, HMAX + 1)
                                     for l in range(-HMAX, HMAX + 1) if (h, k, l) != (0, 0, 0)])
        ms = miller.set(symmetry, indices, anomalous_flag=True)
        ms = ms.select(ms.d_spacings().data() > 0.9)
        absent = ms.sys_absent_flags().data()
        fc = ms.structure_factors_from_scatterers(structure, algorithm="direct").f_calc().data()
        out.write("GROUP %d %s %s\n" % (info.type().number(), system, str(info).replace(" ", "_")))
        for i, hkl in enumerate(ms.indices()):
            f2 = abs(fc[i]) ** 2
            if absent[i]:
                f2 = 0.0
            sig = 0.5 + 0.03 * f2
            obs = f2 + random.gauss(0.0, sig)
            out.write("%4d%4d%4d %12.3f %10.3f %d\n" % (hkl[0], hkl[1], hkl[2], obs, sig, 1 if absent[i] else 0))
        out.write("END\n")
