#!/usr/bin/python3
"""Pair tables of three published oxide structures, computed with cctbx, for
cctbx_geometry_test.cpp.

  /usr/bin/python3 cctbx_pair_tables.py     writes cctbx_pair_tables.txt beside this script

For each structure the fixture holds the cell, the space group, the atoms and:
  PAIR    every neighbour image within DMAX of every atom (cctbx pair_sym_table, all
          interactions, both directions): centre, neighbour, the operator with its
          translation brought into [0,1), the lattice translation added to it, the image's
          fractional coordinates and the distance (angstrom);
  ANGLE   at each cation, the angle (degrees) between every two of its PAIR images, the
          images given by their numbers among the centre's PAIR lines (from 1);
  BOND    the bonds of each atom's bond-valence sum and their valences s = exp((R0 - d)/b);
  BVS     the sum of each atom.

Bond valences use R0 and b of the bond-valence table the library is generated from
(scripts/tables/bond_valence.tsv, I. D. Brown's accumulated table). A bond joins atoms of
opposite charge no further apart than (r_cation + r_anion) (1 + 20/100): the library's
rule with its tolerance of 20 per cent, the cation radius being the ionic radius of the
element table (scripts/tables/element_given.tsv) for the cation's charge and the anion
radius that of the library's anion list (1.40 for O2-, library/geometry/bond_valence.hpp).
"""

import csv
import math
import os

from cctbx import crystal, xray
from cctbx.array_family import flex

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
DMAX = 3.0
TOLERANCE = 0.20
ANION_RADII = {"O-2": 1.40}

# Each structure: name, cell, cctbx symbol, the symbol the calculator is given, atoms
# (label, species text, x, y, z).
STRUCTURES = [
    # Rutile TiO2, P4_2/mnm, 295 K: J. K. Burdett, T. Hughbanks, G. J. Miller,
    # J. W. Richardson and J. V. Smith (1987), J. Am. Chem. Soc. 109, 3639-3646.
    ("rutile", (4.5937, 4.5937, 2.9587, 90.0, 90.0, 90.0), "P 42/m n m", "P 42/m n m",
     [("Ti1", "Ti4+", 0.0, 0.0, 0.0), ("O1", "O2-", 0.30478, 0.30478, 0.0)]),
    # Corundum alpha-Al2O3, R-3c (hexagonal axes): J. Lewis, D. Schwarzenbach and
    # H. D. Flack (1982), Acta Cryst. A38, 733-739.
    ("corundum", (4.7602, 4.7602, 12.9933, 90.0, 90.0, 120.0), "R -3 c :H", "R -3 c",
     [("Al1", "Al3+", 0.0, 0.0, 0.35216), ("O1", "O2-", 0.30624, 0.0, 0.25)]),
    # Baddeleyite ZrO2, P2_1/c, every atom on the general position: D. K. Smith and
    # H. W. Newkirk (1965), Acta Cryst. 18, 983-991.
    ("baddeleyite", (5.1454, 5.2075, 5.3107, 90.0, 99.23, 90.0), "P 1 21/c 1", "P 21/c",
     [("Zr1", "Zr4+", 0.2758, 0.0411, 0.2082), ("O1", "O2-", 0.0703, 0.3359, 0.3406),
      ("O2", "O2-", 0.4423, 0.7549, 0.4789)]),
]


def species_key(text):
    """'Ti4+' -> ('TI', 4, 'TI+4')."""
    sign = "+" if "+" in text else "-"
    element = text.rstrip("+-0123456789")
    digits = text[len(element):].replace(sign, "")
    charge = int(digits) if digits else 1
    if sign == "-":
        charge = -charge
    key = "%s%s%d" % (element.upper(), "+" if charge > 0 else "-", abs(charge))
    return element.upper(), charge, key


def bond_valence_parameters():
    table = {}
    with open(os.path.join(ROOT, "scripts", "tables", "bond_valence.tsv")) as f:
        for row in csv.DictReader(f, delimiter="\t"):
            if row["R0"]:
                table[(row["cation"], row["anion"])] = (float(row["R0"]), float(row["b"]))
    return table


def cation_radii():
    radii = {}
    with open(os.path.join(ROOT, "scripts", "tables", "element_given.tsv")) as f:
        for row in csv.DictReader(f, delimiter="\t"):
            for k in range(1, 6):
                state = int(row["oxid%d" % k])
                if state > 0:
                    radii["%s+%d" % (row["symbol"].upper(), state)] = float(row["rion%d" % k])
    return radii


def main():
    parameters = bond_valence_parameters()
    radii = cation_radii()
    out = ["# Pair tables of three oxides from cctbx; written by cctbx_pair_tables.py. Do not edit."]
    for name, cell, cctbx_symbol, symbol, atoms in STRUCTURES:
        symmetry = crystal.symmetry(unit_cell=cell, space_group_symbol=cctbx_symbol)
        uc = symmetry.unit_cell()
        scatterers = flex.xray_scatterer([xray.scatterer(a[0], a[2:5]) for a in atoms])
        structure = xray.structure(crystal_symmetry=symmetry, scatterers=scatterers)
        sites = structure.sites_frac()
        table = structure.pair_asu_table(distance_cutoff=DMAX).extract_pair_sym_table(
            skip_j_seq_less_than_i_seq=False, all_interactions_from_inside_asu=True)

        out.append("STRUCTURE %s" % name)
        out.append("CELL " + " ".join("%.4f" % v for v in cell))
        out.append("SPGR %s" % symbol)
        out.append("OPERATORS %d" % symmetry.space_group().order_z())
        for a in atoms:
            out.append("ATOM %s %s %.5f %.5f %.5f" % a)
        out.append("DMAX %.2f" % DMAX)

        keys = [species_key(a[1]) for a in atoms]
        for i, centre in enumerate(atoms):
            images = []
            for j, operators in table[i].items():
                for op in operators:
                    reduced = op.mod_positive()
                    shift = [int(round(t)) for t in (op.t().as_double()[k] - reduced.t().as_double()[k]
                                                     for k in range(3))]
                    x = op * sites[j]
                    images.append((uc.distance(sites[i], x), j, reduced, shift, x))
            images.sort(key=lambda m: (round(m[0], 6), m[1], tuple(round(v, 6) for v in m[4])))
            for d, j, reduced, shift, x in images:
                out.append("PAIR %s %s %s %d %d %d %.6f %.6f %.6f %.6f" % (
                    centre[0], atoms[j][0], reduced.as_xyz(), shift[0], shift[1], shift[2],
                    x[0], x[1], x[2], d))
            if keys[i][1] > 0:
                for p in range(len(images)):
                    for q in range(p + 1, len(images)):
                        angle = uc.angle(images[p][4], sites[i], images[q][4])
                        out.append("ANGLE %s %d %d %.4f" % (centre[0], p + 1, q + 1, angle))
            total = 0.0
            for d, j, reduced, shift, x in images:
                if keys[j][1] * keys[i][1] >= 0:
                    continue
                cation, anion = (keys[i], keys[j]) if keys[i][1] > 0 else (keys[j], keys[i])
                limit = (radii[cation[2]] + ANION_RADII[anion[2]]) * (1.0 + TOLERANCE)
                if d > limit:
                    continue
                r0, b = parameters[(cation[2], anion[2])]
                s = math.exp((r0 - d) / b)
                total += s
                out.append("BOND %s %s %.6f %.6f" % (centre[0], atoms[j][0], d, s))
            out.append("BVS %s %.6f" % (centre[0], total))
        out.append("END")
    with open(os.path.join(HERE, "cctbx_pair_tables.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
