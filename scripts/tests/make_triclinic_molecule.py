#!/usr/bin/python3
"""Writes a molecule given as a Z-matrix, placed in an oblique triclinic cell, with the
coordinates every other form must give, computed independently of the library:

  - Cartesian positions built with numpy, each atom checked here against its entry by the
    usual distance, bond-angle and dihedral formulas (the entry's torsion is minus the
    dihedral angle i-N1-N2-N3);
  - spherical coordinates (r, theta, phi in degrees) of those positions;
  - fractional coordinates: centre + fractionalize(E r) with cctbx's unit cell (x along a,
    y in the ab-plane), E = Rz(phi) Ry(theta) Rz(chi) of the polar orientation angles;
  - the fractional coordinates when the same angles are read as Euler angles;
  - every interatomic distance, recomputed from the fractional coordinates with cctbx.

    /usr/bin/python3 scripts/tests/make_triclinic_molecule.py tests/molecules/data/triclinic_molecule.txt
"""
import sys

import numpy as np
from cctbx import uctbx

CELL = (7.1, 8.3, 9.7, 71.3, 102.4, 113.9)
CENTRE = (0.31, 0.62, 0.17)
ANGLES = (37.0, 64.0, -22.0)  # polar phi, theta, chi (letter "P")
# label, distance, bond angle, torsion, N1, N2, N3
ZMATRIX = [
    ("C1", 0.0, 0.0, 0.0, 0, 0, 0),
    ("C2", 1.52, 0.0, 0.0, 1, 0, 0),
    ("O3", 1.43, 109.5, 0.0, 1, 2, 0),
    ("N4", 1.47, 111.0, 60.0, 2, 1, 3),
    ("C5", 1.53, 104.0, -175.0, 4, 2, 1),
    ("H6", 1.09, 121.0, 95.0, 5, 4, 2),
    ("C7", 1.38, 98.0, -33.0, 3, 1, 2),
]


def place(z):
    x = np.zeros((len(z), 3))
    x[1] = (z[1][1], 0, 0)
    d, t = z[2][1], np.radians(z[2][2])
    x[2] = (d * np.cos(t), d * np.sin(t), 0)
    for i in range(3, len(z)):
        _, d, theta, tau, n1, n2, n3 = z[i]
        a, b, c = x[n1 - 1], x[n2 - 1], x[n3 - 1]
        e1 = (b - a) / np.linalg.norm(b - a)
        n = np.cross(b - a, c - b)
        e3 = n / np.linalg.norm(n)
        e2 = np.cross(e3, e1)
        th, ta = np.radians(theta), np.radians(tau)
        x[i] = a + d * (np.cos(th) * e1 + np.sin(th) * np.cos(ta) * e2 + np.sin(th) * np.sin(ta) * e3)
    return x


def dihedral(p0, p1, p2, p3):
    b0, b1, b2 = p0 - p1, p2 - p1, p3 - p2
    b1n = b1 / np.linalg.norm(b1)
    v = b0 - np.dot(b0, b1n) * b1n
    w = b2 - np.dot(b2, b1n) * b1n
    return np.degrees(np.arctan2(np.dot(np.cross(b1n, v), w), np.dot(v, w)))


def angle(p0, p1, p2):
    u, v = p0 - p1, p2 - p1
    return np.degrees(np.arccos(np.dot(u, v) / np.linalg.norm(u) / np.linalg.norm(v)))


def orientation(phi, theta, chi):
    def rz(a):
        c, s = np.cos(np.radians(a)), np.sin(np.radians(a))
        return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])

    c, s = np.cos(np.radians(theta)), np.sin(np.radians(theta))
    ry = np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])
    return rz(phi) @ ry @ rz(chi)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "tests/molecules/data/triclinic_molecule.txt"
    x = place(ZMATRIX)
    for i in range(1, len(ZMATRIX)):
        _, d, theta, tau, n1, n2, n3 = ZMATRIX[i]
        assert abs(np.linalg.norm(x[i] - x[n1 - 1]) - d) < 1e-9
        if i >= 2:
            assert abs(angle(x[i], x[n1 - 1], x[[1, 0][n1 - 1] if i == 2 else n2 - 1]) - theta) < 1e-9
        if i >= 3:
            assert abs(dihedral(x[i], x[n1 - 1], x[n2 - 1], x[n3 - 1]) + tau) < 1e-9
    cell = uctbx.unit_cell(CELL)
    e = orientation(*ANGLES)
    frac = [tuple(np.array(CENTRE) + np.array(cell.fractionalize(tuple(e @ r)))) for r in x]
    # The same angles read as Euler angles (letter "E"): the first turned by +90, the third by -90.
    e_euler = orientation(ANGLES[0] + 90.0, ANGLES[1], ANGLES[2] - 90.0)
    frac_euler = [tuple(np.array(CENTRE) + np.array(cell.fractionalize(tuple(e_euler @ r)))) for r in x]
    cart_cctbx = [np.array(cell.orthogonalize(tuple(np.array(f) - np.array(CENTRE)))) for f in frac]
    distances = []
    for i in range(len(x)):
        for j in range(i + 1, len(x)):
            dij = cell.distance(frac[i], frac[j])
            assert abs(dij - np.linalg.norm(x[i] - x[j])) < 1e-9
            assert abs(np.linalg.norm(cart_cctbx[i] - cart_cctbx[j]) - dij) < 1e-9
            distances.append((i + 1, j + 1, dij))
    with open(out, "w") as f:
        f.write("# cell a b c alpha beta gamma; centre; polar orientation angles\n")
        f.write("cell %s\n" % " ".join(repr(v) for v in CELL))
        f.write("centre %s\n" % " ".join(repr(v) for v in CENTRE))
        f.write("angles %s\n" % " ".join(repr(v) for v in ANGLES))
        f.write("# atom label d theta tau n1 n2 n3 | x y z | r theta phi | x/a y/b z/c\n")
        for i, (label, d, theta, tau, n1, n2, n3) in enumerate(ZMATRIX):
            r = np.linalg.norm(x[i])
            th = np.degrees(np.arccos(np.clip(x[i][2] / r, -1, 1))) if r > 0 else 0.0
            ph = np.degrees(np.arctan2(x[i][1], x[i][0])) if r > 0 else 0.0
            values = [d, theta, tau, n1, n2, n3, *x[i], r, th, ph, *frac[i]]
            f.write("atom %s %s\n" % (label, " ".join(repr(float(v)) for v in values)))
        for i in range(len(x)):
            f.write("euler %d %s\n" % (i + 1, " ".join(repr(float(v)) for v in frac_euler[i])))
        for i, j, dij in distances:
            f.write("distance %d %d %r\n" % (i, j, dij))


if __name__ == "__main__":
    main()
