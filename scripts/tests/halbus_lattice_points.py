#!/usr/bin/python3
"""Counts of the reciprocal-lattice points within a resolution limit, by brute force in numpy.

Writes tests/viewers/reciprocal/proc/data/halbus_lattice_points.txt for the tests of the
reciprocal-space viewer's point lists (plane lists, the 3D list and the electron-diffraction
spots). Each case enumerates every integer combination in a box far larger than any bound
could ask for (|index| <= 80) and counts, by the length of the reciprocal vector computed in
double precision from the six cell parameters (a along x, b in the xy plane), the points
with d = 1/|x| >= dmin, the origin left out. Points whose d lies within a relative 1e-6 of
dmin are counted apart as "boundary" points: the viewer computes in single precision and may
take them either way, so a test accepts any count from `inside` to `inside + boundary`.
The largest |index| along each basis vector among the points within is written too: the
lists must reach that far.

Usage: /usr/bin/python3 scripts/tests/halbus_lattice_points.py

Layout, one case a line, blank-separated:
  plane <name> a b c alpha beta gamma h1(3) h2(3) dmin inside boundary max_i max_j
  volume <name> a b c alpha beta gamma dmin inside boundary max_h max_k max_l
  spots <name> u1 u2 angle dmin inside boundary max_i max_j
(spots: a plane of two measured vectors of lengths u1, u2 in 1/angstrom at `angle` degrees)
"""
import itertools
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TARGET = os.path.join(ROOT, 'tests', 'viewers', 'reciprocal', 'proc', 'data', 'halbus_lattice_points.txt')
BOX = 80
TOLERANCE = 1e-6


def reciprocal_basis(p):
    a, b, c = p[:3]
    al, be, ga = np.radians(p[3:])
    va = np.array([a, 0.0, 0.0])
    vb = np.array([b * np.cos(ga), b * np.sin(ga), 0.0])
    cx = c * np.cos(be)
    cy = c * (np.cos(al) - np.cos(be) * np.cos(ga)) / np.sin(ga)
    vc = np.array([cx, cy, np.sqrt(c * c - cx * cx - cy * cy)])
    volume = va @ np.cross(vb, vc)
    return np.array([np.cross(vb, vc), np.cross(vc, va), np.cross(va, vb)]) / volume


def classify(coefficients, vectors, dmin):
    """Counts inside and on the boundary, and the largest |coefficient| of the points within."""
    lengths = np.linalg.norm(coefficients @ vectors, axis=1)
    keep = lengths > 0
    coefficients, lengths = coefficients[keep], lengths[keep]
    d = 1.0 / lengths
    inside = d >= dmin * (1 + TOLERANCE)
    boundary = np.abs(d - dmin) < dmin * TOLERANCE
    within = inside | boundary
    reach = np.abs(coefficients[within]).max(axis=0)
    if np.abs(coefficients[within]).max() >= BOX:
        raise SystemExit('the enumeration box is too small')
    return int(inside.sum()), int(boundary.sum()), [int(x) for x in reach]


def grid(dimension):
    r = np.arange(-BOX, BOX + 1)
    return np.array(list(itertools.product(r, repeat=dimension)), dtype=float)


def plane(name, cell, h1, h2, dmin):
    basis = np.array([h1, h2], dtype=float) @ reciprocal_basis(np.array(cell, dtype=float))
    inside, boundary, reach = classify(grid(2), basis, dmin)
    fields = ['plane', name] + list(cell) + list(h1) + list(h2) + [dmin, inside, boundary] + reach
    return ' '.join(str(x) for x in fields)


def volume(name, cell, dmin):
    basis = reciprocal_basis(np.array(cell, dtype=float))
    inside, boundary, reach = classify(grid(3), basis, dmin)
    return ' '.join(str(x) for x in ['volume', name] + list(cell) + [dmin, inside, boundary] + reach)


def spots(name, u1, u2, angle, dmin):
    t = np.radians(angle)
    basis = np.array([[u1, 0.0], [u2 * np.cos(t), u2 * np.sin(t)]])
    inside, boundary, reach = classify(grid(2), basis, dmin)
    return ' '.join(str(x) for x in ['spots', name, u1, u2, angle, dmin, inside, boundary] + reach)


def main():
    cubic = [5, 5, 5, 90, 90, 90]
    monoclinic = [10, 6, 12, 90, 120, 90]
    lines = [
        plane('cubic_100_110', cubic, (1, 0, 0), (1, 1, 0), 0.5),
        plane('cubic_100_210', cubic, (1, 0, 0), (2, 1, 0), 0.5),
        plane('cubic_100_010', cubic, (1, 0, 0), (0, 1, 0), 0.5),
        plane('monoclinic_view_b', monoclinic, (1, 0, 0), (0, 0, 1), 0.6),
        volume('monoclinic_135', [8, 9, 10, 90, 135, 90], 0.6),
        volume('triclinic', [5.21, 7.13, 9.37, 70.0, 103.5, 116.2], 0.7),
    ]
    # The monoclinic plane as an electron-diffraction plane: |a*|, |c*| at the angle beta* = 60.
    star = reciprocal_basis(np.array(monoclinic, dtype=float))
    lines.append(spots('monoclinic_a*_c*', round(float(np.linalg.norm(star[0])), 7),
                       round(float(np.linalg.norm(star[2])), 7), 60.0, 0.6))
    lines.append(spots('narrow_25', 0.25, 0.4, 25.0, 1.0))
    with open(TARGET, 'w') as out:
        out.write('# Written by scripts/tests/halbus_lattice_points.py (numpy brute force); do not edit.\n')
        for line in lines:
            out.write(line + '\n')
    print(open(TARGET).read())


if __name__ == '__main__':
    main()
