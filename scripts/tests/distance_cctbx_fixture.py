#!/usr/bin/python3
"""Writes distance_cctbx_pairs.txt: every neighbour within the distance limit of every atom of three
small structures, as cctbx's pair_asu_table finds them, and the standard uncertainty of each of
those distances propagated from the coordinate and cell uncertainties through a numerical Jacobian
(central differences in double precision; the coordinates of different atoms and the cell
parameters taken as independent, an image's coordinates as the operator's image of its atom's, so
that the distance from an atom to its own image depends on that atom's coordinates at both ends).

The structures are chosen where a neighbour search is easy to get wrong: an oblique triclinic cell
with one short and one long axis, atoms on inversion centres, near the cell faces and outside the
cell; a C-centred monoclinic cell with atoms on two-fold axes and inversion centres; a rhombohedral
group on hexagonal axes (centring vectors) with an atom on the three-fold axis; two groups in their
origin-choice-1 settings, whose inversion centres lie away from the origin (an orthorhombic one with
a general atom whose shortest contact is through such a centre, a tetragonal one with an atom on the
four-fold axis).

One line per neighbour: structure, central atom number, neighbour atom number, distance, its
uncertainty, the neighbour's fractional position. Needs python3-cctbx and numpy (Debian); run from
any directory."""
import io
import os
import re

import numpy as np
from cctbx import crystal, sgtbx, xray
from cctbx.array_family import flex

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "geometry", "data",
                      "distance_cctbx_pairs.txt")

# name, group, cell, cell uncertainties (a, b, c in A; angles in degrees), dmax,
# atoms (label, fractional position, its uncertainties)
STRUCTURES = [
    ("oblique", "P -1", (3.05, 12.4, 5.6, 61.3, 118.7, 73.2), (0.001, 0.004, 0.002, 0.02, 0.03, 0.01), 4.0,
     [("Fe", (0.0, 0.0, 0.0), (0.0, 0.0, 0.0)),
      ("O1", (0.5, 0.5, 0.0), (0.0, 0.0, 0.0)),
      ("O2", (0.998, 0.25, 0.13), (0.0004, 0.0002, 0.0003)),
      ("O3", (-0.03, 0.97, 1.02), (0.0006, 0.0001, 0.0005)),
      ("C1", (0.31, 0.77, 0.49), (0.0009, 0.0003, 0.0007))]),
    ("centred", "C 1 2/c 1", (9.71, 8.86, 5.25, 90.0, 105.8, 90.0), (0.002, 0.002, 0.001, 0.0, 0.02, 0.0), 3.3,
     [("Si", (0.0, 0.3071, 0.25), (0.0, 0.0002, 0.0)),
      ("Mg", (0.25, 0.25, 0.0), (0.0, 0.0, 0.0)),
      ("O1", (0.1152, 0.0871, 0.1425), (0.0003, 0.0004, 0.0006)),
      ("O2", (0.3599, 0.9921, 0.9958), (0.0002, 0.0003, 0.0005))]),
    ("rhombohedral", "R -3 m :H", (4.98, 4.98, 17.06, 90.0, 90.0, 120.0), (0.001, 0.001, 0.003, 0.0, 0.0, 0.0), 3.6,
     [("Ca", (0.0, 0.0, 0.0), (0.0, 0.0, 0.0)),
      ("C", (0.0, 0.0, 0.25), (0.0, 0.0, 0.0)),
      ("O", (0.2578, 0.0, 0.25), (0.0004, 0.0, 0.0))]),
    ("origin1_orthorhombic", "P n n n :1", (5.1, 5.3, 5.5, 90.0, 90.0, 90.0), (0.001, 0.002, 0.001, 0.0, 0.0, 0.0), 4.0,
     [("Ni", (0.11, 0.22, 0.33), (0.0003, 0.0002, 0.0004)),
      ("O", (0.0, 0.0, 0.0), (0.0, 0.0, 0.0))]),
    ("origin1_tetragonal", "P 4/n :1", (6.2, 6.2, 4.1, 90.0, 90.0, 90.0), (0.002, 0.002, 0.001, 0.0, 0.0, 0.0), 3.5,
     [("Ca", (0.0, 0.5, 0.2), (0.0, 0.0, 0.0005)),
      ("O", (0.13, 0.31, 0.71), (0.0004, 0.0003, 0.0006))]),
]


def ortho(cell):
    a, b, c, al, be, ga = cell
    ca, cb, cg = np.cos(np.radians([al, be, ga]))
    sg = np.sin(np.radians(ga))
    v = np.sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg)
    return np.array([[a, b * cg, c * cb], [0, b * sg, c * (ca - cb * cg) / sg], [0, 0, c * v / sg]])


def distance(cell, x0, x1):
    return float(np.linalg.norm(ortho(cell) @ (np.asarray(x1) - np.asarray(x0))))


def sigma(cell, scell, r, t, x0, s0, xj, sj, same):
    """First-order uncertainty of |R xj + t - x0| by central differences over x0, xj and the cell;
    when the neighbour is an image of the central atom itself (same), x0 and xj are one atom."""
    def d(c, p0, pj):
        return distance(c, p0, r @ pj + t)
    var = 0.0
    h = 1e-6
    for k in range(3):
        for which, s in ((0, s0), (1, sj)):
            if s[k] == 0.0 or (same and which == 0):
                continue
            up, dn = [np.array(x0, float), np.array(xj, float)], [np.array(x0, float), np.array(xj, float)]
            for w in ((0, 1) if same else (which,)):
                up[w][k] += h
                dn[w][k] -= h
            var += ((d(cell, *up) - d(cell, *dn)) / (2 * h) * s[k]) ** 2
    for k in range(6):
        if scell[k] == 0.0:
            continue
        up, dn = list(cell), list(cell)
        up[k] += h
        dn[k] -= h
        var += ((d(up, x0, xj) - d(dn, x0, xj)) / (2 * h) * scell[k]) ** 2
    return float(np.sqrt(var))


line_re = re.compile(r"^\s+(\S+):\s+([0-9.]+)\s.*sym=(\S+)\s*$|^\s+(\S+):\s+([0-9.]+)\s+\(([^)]*)\)\s*$")
with open(OUTPUT, "w") as out:
    out.write("# cctbx pair_asu_table neighbours, sigma by numerical Jacobian (numpy):\n")
    out.write("# structure centre neighbour distance sigma x y z\n")
    for name, group, cell, scell, dmax, atoms in STRUCTURES:
        cs = crystal.symmetry(unit_cell=cell, space_group_symbol=group)
        sps = cs.special_position_settings(min_distance_sym_equiv=0.0001)
        scatterers = flex.xray_scatterer()
        for label, x, _ in atoms:
            scatterers.append(xray.scatterer(label=label, site=x))
        xs = xray.structure(special_position_settings=sps, scatterers=scatterers)
        labels = [a[0] for a in atoms]
        text = io.StringIO()
        xs.pair_asu_table(distance_cutoff=dmax).show_distances(
            site_labels=flex.std_string(labels), sites_frac=xs.sites_frac(), out=text)
        centre = -1
        for row in text.getvalue().splitlines():
            head = re.match(r"^(\S+)\s+pair count:", row)
            if head:
                centre = labels.index(head.group(1))
                continue
            m = re.match(r"^\s+(\S+):\s+([0-9.]+)\s", row)
            if not m:
                continue
            j = labels.index(m.group(1))
            op = re.search(r"sym=(\S+)", row)
            rt = sgtbx.rt_mx(op.group(1) if op else "x,y,z")
            r = np.array(rt.r().as_double()).reshape(3, 3)
            t = np.array(rt.t().as_double())
            x0, xj = np.array(atoms[centre][1], float), np.array(atoms[j][1], float)
            image = r @ xj + t
            d = distance(cell, x0, image)
            assert abs(d - float(m.group(2))) < 6e-5, row
            s = sigma(cell, scell, r, t, x0, np.array(atoms[centre][2]), xj, np.array(atoms[j][2]), j == centre)
            out.write("%s %d %d %.6f %.7f %.6f %.6f %.6f\n" % (name, centre + 1, j + 1, d, s, *image))
