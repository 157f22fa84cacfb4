#!/usr/bin/python3
"""Writes tests/refinement/calc/data/search_rigid_body_cctbx.txt: powder F^2 of three rigid-body
phases computed by cctbx (python3-cctbx) by direct summation over the whole space group.

Every phase holds one standard rigid group of four atoms given by Cartesian internal
coordinates, an origin and the angles THETA, PHI, CHI (the group's frame turned by
Rz(PHI) Ry(THETA) Rz(CHI)), a free atom with a displacement tensor on a general position and a
free isotropic atom on a special position:

  hexagonal_p63     P 63: acentric, hexagonal cell, special atom on 2b (1/3, 2/3, z)
  centred_i41       I 41: acentric, body-centred, special atom on 4a (0, 0, z)
  centric_p21c      P 1 21/c 1: centric, special atom on the centre 2a (0, 0, 0)

The group atoms' fractional positions are computed here in the program's Cartesian frame of
the cell (c along z, b in the bc plane). cctbx takes the chemical occupancy of the special atom;
the program's occupancy of it is that times (site multiplicity / general multiplicity), written
in the file. For every reflection: h k l, s^2 = 1/(4 d^2) and the mean of |F(h)|^2 and
|F(-h)|^2. Betas are exp(-h^T beta h) coefficients (beta = 2 pi^2 U*).
Run from the repository root: /usr/bin/python3 scripts/refinement/search_rigid_body_reference.py
"""
import math
import os
import sys

import numpy as np
from cctbx import crystal, sgtbx, xray
from cctbx.array_family import flex
from cctbx.eltbx import xray_scattering

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "refinement", "calc",
                                "data"))
from make_structure_factor_fixture import powder_f2_lines  # noqa: E402

OUT = os.path.join("tests", "refinement", "calc", "data", "search_rigid_body_cctbx.txt")

# Form factors: a1..a4, b1..b4, c, f', f''.
SPECIES = {
    "C": ((2.31, 1.02, 1.589, 0.865), (20.84, 10.21, 0.569, 51.65), 0.216, 0.017, 0.009),
    "N": ((12.21, 3.132, 2.013, 1.166), (0.0057, 9.893, 28.99, 0.583), -11.53, 0.029, 0.018),
    "O": ((3.049, 2.287, 1.546, 0.867), (13.28, 5.701, 0.324, 32.91), 0.251, 0.047, 0.032),
    "S": ((6.905, 5.203, 1.438, 1.586), (1.468, 22.21, 0.254, 56.17), 0.867, 0.319, 0.557),
}

GROUP_INTERNAL = [(0.3, -0.2, 0.1), (1.4, 0.2, -0.3), (1.9, 1.5, 0.2), (-0.6, 1.1, 0.9)]
GROUP_SPECIES = ["N", "C", "C", "O"]
GROUP_BISO = [0.8, 1.1, 1.3, 0.6]
GROUP_OCC = [1.0, 0.9, 1.0, 0.85]
BETA = (0.0061, 0.0044, 0.0052, 0.0007, -0.0011, 0.0004)

# name, symbol, cell, group origin, THETA, PHI, CHI, free site, special site, site/general
PHASES = [
    ("hexagonal_p63", "P 63", (7.61, 7.61, 9.12, 90, 90, 120), (0.21, 0.34, 0.58), 1.1, -0.7, 0.45,
     (0.6131, 0.1877, 0.0912), (1.0 / 3.0, 2.0 / 3.0, 0.2741), 2.0 / 6.0),
    ("centred_i41", "I 41", (8.33, 8.33, 6.47, 90, 90, 90), (0.13, 0.41, 0.27), 2.3, 1.9, -1.2,
     (0.3711, 0.0823, 0.6630), (0.0, 0.0, 0.3822), 4.0 / 8.0),
    ("centric_p21c", "P 1 21/c 1", (7.1, 9.3, 8.6, 90, 104, 90), (0.29, 0.18, 0.36), 0.7, 2.6, 0.9,
     (0.1542, 0.7031, 0.4288), (0.0, 0.0, 0.0), 2.0 / 4.0),
]


def cell_matrix(cell):
    """Fractional to Cartesian: c along z, b in the bc plane (columns a, b, c)."""
    a, b, c, al, be, ga = cell
    ca, cb, cg = (math.cos(math.radians(v)) for v in (al, be, ga))
    sa, sb = math.sin(math.radians(al)), math.sin(math.radians(be))
    cgs = (ca * cb - cg) / (sa * sb)
    sgs = math.sqrt(1.0 - cgs * cgs)
    return np.array([[a * sb * sgs, 0.0, 0.0], [-a * sb * cgs, b * sa, 0.0], [a * cb, b * ca, c]])


def rz(t):
    return np.array([[math.cos(t), -math.sin(t), 0], [math.sin(t), math.cos(t), 0], [0, 0, 1]])


def ry(t):
    return np.array([[math.cos(t), 0, math.sin(t)], [0, 1, 0], [-math.sin(t), 0, math.cos(t)]])


def main():
    lines = ["# Powder F^2 of rigid-body phases from cctbx (direct summation): written by",
             "# scripts/refinement/search_rigid_body_reference.py. Per phase: its header, cell, symbol,",
             "# the group line (origin THETA PHI CHI), one line per atom (kind label species x y z or",
             "# internal X Y Z, Biso Occ of the program, b11 b22 b33 b12 b13 b23), then h k l s2 F2.",
             "species " + " ".join(SPECIES)]
    for name, (a, b, c, fp, fpp) in SPECIES.items():
        coeff = [v for pair in zip(a, b) for v in pair] + [c, fp, fpp]
        lines.append(f"form {name} " + " ".join(f"{v:.6g}" for v in coeff))
    for name, symbol, cell, origin, theta, phi, chi, free_site, special_site, ratio in PHASES:
        m = cell_matrix(cell)
        rotation = rz(phi) @ ry(theta) @ rz(chi)
        symmetry = crystal.symmetry(unit_cell=cell, space_group_info=sgtbx.space_group_info(symbol=symbol))
        assert np.allclose(m.T @ m, np.array(symmetry.unit_cell().metrical_matrix())[[0, 3, 4, 3, 1, 5, 4, 5, 2]]
                           .reshape(3, 3))
        scatterers = flex.xray_scatterer()
        atoms = []
        for k, v in enumerate(GROUP_INTERNAL):
            x = np.array(origin) + np.linalg.solve(m, rotation @ np.array(v))
            atoms.append(("grouped", f"G{k + 1}", GROUP_SPECIES[k], v, tuple(x), GROUP_BISO[k], GROUP_OCC[k],
                          GROUP_OCC[k], None))
        atoms.append(("free", "F1", "S", free_site, free_site, 0.4, 1.0, 1.0, BETA))
        atoms.append(("free", "W1", "O", special_site, special_site, 0.9, 0.8 * ratio, 0.8, None))
        for kind, label, species, given, site, biso, occ, chem_occ, beta in atoms:
            a4, b4, c0, fp, fpp = SPECIES[species]
            sc = xray.scatterer(label=label, site=site, occupancy=chem_occ, scattering_type=species, fp=fp,
                                fdp=fpp)
            sc.u_iso = biso / (8.0 * math.pi ** 2)
            if beta is not None:
                sc.flags.set_use_u_iso(True)
                sc.flags.set_use_u_aniso(True)
                sc.u_star = tuple(v / (2.0 * math.pi ** 2) for v in beta)
            scatterers.append(sc)
        structure = xray.structure(crystal_symmetry=symmetry, scatterers=scatterers,
                                   non_unit_occupancy_implies_min_distance_sym_equiv_zero=False)
        structure.scattering_type_registry(
            custom_dict={s: xray_scattering.gaussian(list(v[0]), list(v[1]), v[2]) for s, v in SPECIES.items()})
        multiplicities = [structure.site_symmetry_table().get(i).multiplicity() for i in range(structure.scatterers().size())]
        order = symmetry.space_group().order_z()
        assert abs(multiplicities[-1] / order - ratio) < 1e-12, (name, multiplicities[-1], order)
        lines.append(f"phase {name}")
        lines.append("cell " + " ".join(f"{v:.6f}" for v in cell))
        lines.append(f"symbol {symbol.replace('P 1 21/c 1', 'P 21/c')}")
        lines.append("rigid " + " ".join(f"{v:.9g}" for v in list(origin) + [theta, phi, chi]))
        for kind, label, species, given, site, biso, occ, chem_occ, beta in atoms:
            beta = beta or (0, 0, 0, 0, 0, 0)
            lines.append(f"{kind} {label} {species} " + " ".join(f"{v:.9g}" for v in list(given) + [biso, occ] +
                                                                list(beta)))
        lines.extend(powder_f2_lines(structure, symmetry, 1.6))
        lines.append("end")
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
