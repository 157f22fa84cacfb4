#!/usr/bin/python3
"""Writes structure_factors_cctbx.txt: squared structure factors of three small structures,
computed by cctbx (python3-cctbx) by direct summation over the whole space group.

  xray_anomalous   X-rays, P 21 21 21, four-Gaussian form factors with f' and f'', one atom
                   with an anisotropic displacement tensor
  neutron_centred  neutrons, C 1 2/c 1 (centre at the origin, C-centred), one negative length
  xray_off_origin  X-rays without anomalous terms, P n n n in origin choice 1 (Hall
                   "P 2 2 -1n": the centre of symmetry away from the origin)

For every reflection the file gives h k l, s^2 = 1/(4 d^2) and the mean of |F(h)|^2 and
|F(-h)|^2 (the powder value). Atoms are on general positions: the occupancy is the weight of
each symmetry copy. Betas are exp(-h^T beta h) coefficients (beta = 2 pi^2 U*).
Run from the repository root: /usr/bin/python3 tests/refinement/calc/data/make_structure_factor_fixture.py
"""
import math
import os

from cctbx import crystal, miller, sgtbx, xray
from cctbx.array_family import flex
from cctbx.eltbx import xray_scattering

OUT = os.path.join("tests", "refinement", "calc", "data", "structure_factors_cctbx.txt")

# label, (a1..a4), (b1..b4), c, f', f'', (x, y, z), Biso, Occ, betas (b11 b22 b33 b12 b13 b23) or None
XRAY_ATOMS = [
    ("PB", (31.06, 13.06, 18.44, 5.97), (0.69, 2.36, 8.62, 47.26), 13.41, -4.07, 8.51,
     (0.1213, 0.2347, 0.3419), 0.81, 1.0, None),
    ("S", (6.905, 5.203, 1.438, 1.586), (1.468, 22.21, 0.254, 56.17), 0.867, 0.32, 0.56,
     (0.6105, 0.0518, 0.7827), 1.13, 0.75, None),
    ("O", (3.049, 2.287, 1.546, 0.867), (13.28, 5.701, 0.324, 32.91), 0.251, 0.047, 0.032,
     (0.3311, 0.7093, 0.0912), 0.0, 1.0, (0.0041, 0.0032, 0.0019, 0.0005, -0.0004, 0.0003)),
]
NEUTRON_ATOMS = [
    ("FE", (0, 0, 0, 0), (0, 0, 0, 0), 0.0, 0.945, 0.0, (0.1180, 0.3312, 0.2107), 0.45, 1.0, None),
    ("MN", (0, 0, 0, 0), (0, 0, 0, 0), 0.0, -0.373, 0.0, (0.3704, 0.0611, 0.8183), 0.62, 0.5, None),
    ("O", (0, 0, 0, 0), (0, 0, 0, 0), 0.0, 0.5803, 0.0, (0.2491, 0.1716, 0.5372), 0.0, 1.0,
     (0.0030, 0.0042, 0.0110, 0.0004, 0.0007, -0.0006)),
]
OFF_ORIGIN_ATOMS = [
    ("CU", (13.34, 7.168, 5.616, 1.673), (3.583, 0.247, 11.4, 64.81), 1.191, 0.0, 0.0,
     (0.0613, 0.1809, 0.3104), 0.52, 1.0, None),
    ("O", (3.049, 2.287, 1.546, 0.867), (13.28, 5.701, 0.324, 32.91), 0.251, 0.0, 0.0,
     (0.4012, 0.0371, 0.1517), 1.27, 1.0, (0.0052, 0.0031, 0.0044, 0.0, 0.0011, 0.0)),
]

STRUCTURES = [
    ("xray_anomalous", "X", "HM", "P 21 21 21", (5.1013, 6.3177, 7.7359, 90, 90, 90), XRAY_ATOMS, 1.35),
    ("neutron_centred", "N", "HM", "C 1 2/c 1", (9.2112, 8.9034, 5.3168, 90, 105.37, 90), NEUTRON_ATOMS, 1.45),
    ("xray_off_origin", "X", "HALL", "P 2 2 -1n", (6.1031, 6.8820, 7.3351, 90, 90, 90), OFF_ORIGIN_ATOMS, 1.5),
]


def build(symbol_kind, symbol, cell, atoms):
    group = sgtbx.space_group_info(symbol=symbol if symbol_kind == "HM" else "Hall: " + symbol)
    symmetry = crystal.symmetry(unit_cell=cell, space_group_info=group)
    scatterers = flex.xray_scatterer()
    custom = {}
    for label, a, b, c, fp, fdp, site, biso, occ, beta in atoms:
        sc = xray.scatterer(label=label, site=site, occupancy=occ, scattering_type=label, fp=fp, fdp=fdp)
        sc.u_iso = biso / (8.0 * math.pi ** 2)
        if beta is not None:
            # exp(-h^T beta h) with beta = 2 pi^2 U*, times exp(-Biso s^2).
            b11, b22, b33, b12, b13, b23 = beta
            sc.flags.set_use_u_iso(True)
            sc.flags.set_use_u_aniso(True)
            sc.u_star = tuple(v / (2.0 * math.pi ** 2) for v in (b11, b22, b33, b12, b13, b23))
        scatterers.append(sc)
        custom[label] = xray_scattering.gaussian(list(a), list(b), c)
    structure = xray.structure(crystal_symmetry=symmetry, scatterers=scatterers,
                               non_unit_occupancy_implies_min_distance_sym_equiv_zero=False)
    structure.scattering_type_registry(custom_dict=custom)
    return structure, symmetry


def powder_f2_lines(structure, symmetry, d_min):
    """The lines "refl h k l s2 F2" of the reflections not absent to d_min, F2 the mean of
    |F(h)|^2 and |F(-h)|^2 by direct summation."""
    full = miller.build_set(symmetry, anomalous_flag=False, d_min=d_min)
    full = full.select(~full.sys_absent_flags().data())
    indices = list(full.indices())
    both = flex.miller_index(indices + [tuple(-i for i in h) for h in indices])
    pairs = miller.set(symmetry, both, anomalous_flag=True)
    f = pairs.structure_factors_from_scatterers(structure, algorithm="direct").f_calc()
    values = dict(zip(f.indices(), f.data()))
    lines = []
    for h in indices:
        minus = tuple(-i for i in h)
        f2 = 0.5 * (abs(values[h]) ** 2 + abs(values[minus]) ** 2)
        d = symmetry.unit_cell().d(h)
        lines.append(f"refl {h[0]} {h[1]} {h[2]} {1.0 / (4.0 * d * d):.9e} {f2:.9e}")
    return lines


def main():
    lines = ["# Squared structure factors from cctbx (direct summation): written by",
             "# make_structure_factor_fixture.py. Per structure: its header, cell, group, one line per",
             "# atom (label a1 b1 a2 b2 a3 b3 a4 b4 c f' f'' x y z Biso Occ b11 b22 b33 b12 b13 b23),",
             "# then h k l s2 F2 per reflection (F2 the mean of |F(h)|^2 and |F(-h)|^2)."]
    for name, radiation, symbol_kind, symbol, cell, atoms, d_min in STRUCTURES:
        structure, symmetry = build(symbol_kind, symbol, cell, atoms)
        lines.append(f"structure {name} {radiation}")
        lines.append("cell " + " ".join(f"{v:.6f}" for v in cell))
        lines.append(f"group {symbol_kind} {symbol}")
        for label, a, b, c, fp, fdp, site, biso, occ, beta in atoms:
            coeff = [v for pair in zip(a, b) for v in pair] + [c, fp, fdp]
            beta = beta or (0, 0, 0, 0, 0, 0)
            lines.append("atom " + label + " " + " ".join(f"{v:.6g}" for v in coeff + list(site) + [biso, occ] +
                                                          list(beta)))
        lines.extend(powder_f2_lines(structure, symmetry, d_min))
        lines.append("end")
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
