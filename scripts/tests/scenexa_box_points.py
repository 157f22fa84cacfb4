#!/usr/bin/python3
"""Points of an atom drawn in a box, by brute force over cctbx's operators.

Writes tests/viewers/structure3d/objects/data/scenexa_box_points.txt for the tests of the
structure viewer's atom positions. For each case every operator of the space group (centring
and inversion included, as cctbx lists them) is applied to the atom, every image is moved by
every lattice translation with components -3..3, and the distinct points (within 1e-4) whose
coordinates all lie within the box limits (within 1e-4) are counted. The number of distinct
positions in the cell (the orbit modulo lattice translations) is written too.

Usage: /usr/bin/python3 scripts/tests/scenexa_box_points.py

Layout, one case a line, '|'-separated:
  group | x y z | xmin xmax ymin ymax zmin zmax | cell positions | points in the box
"""
import itertools
import os

from cctbx import sgtbx

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TARGET = os.path.join(ROOT, 'tests', 'viewers', 'structure3d', 'objects', 'data', 'scenexa_box_points.txt')

UNIT = (0.0, 1.0, 0.0, 1.0, 0.0, 1.0)
DEFAULT = (-0.15, 1.15, -0.15, 1.15, -0.15, 1.15)
WIDE = (-0.5, 1.5, 0.0, 2.0, -1.25, 0.25)

CASES = [
    ('F m -3 m', (0.0, 0.0, 0.0)),
    ('F m -3 m', (0.25, 0.25, 0.25)),
    ('F m -3 m', (0.0, 0.25, 0.5)),
    ('F m -3 m', (0.11, 0.23, 0.37)),
    ('P 63/m m c', (1.0 / 3, 2.0 / 3, 0.25)),
    ('P 63/m m c', (0.0, 0.0, 0.0)),
    ('P 63/m m c', (0.5, 0.0, 0.0)),
    ('P 63/m m c', (0.1, 0.2, 0.3)),
    ('P 1 2/m 1', (0.1, 0.0, 0.3)),
    ('P 1 2/m 1', (0.0, 0.5, 0.0)),
    ('C 1 2/c 1', (0.0, 0.3, 0.25)),
    ('C 1 2/c 1', (0.13, 0.0, 0.41)),
]

TOL = 1e-4


def points(group, xyz, box):
    ops = sgtbx.space_group_info(group).group().all_ops()
    images = [op * xyz for op in ops]
    cell = []
    for p in images:
        q = tuple(c - int(c // 1) for c in p)
        q = tuple(0.0 if abs(c - 1.0) < TOL else c for c in q)
        if not any(sum(min(abs(a - b), 1 - abs(a - b)) for a, b in zip(q, r)) < TOL for r in cell):
            cell.append(q)
    found = []
    for q in cell:
        for t in itertools.product(range(-3, 4), repeat=3):
            p = tuple(c + s for c, s in zip(q, t))
            if all(box[2 * i] - TOL <= p[i] <= box[2 * i + 1] + TOL for i in range(3)):
                if not any(sum(abs(a - b) for a, b in zip(p, r)) < TOL for r in found):
                    found.append(p)
    return len(cell), len(found)


def main():
    lines = ['# Written by scripts/tests/scenexa_box_points.py (cctbx brute force); do not edit.']
    for group, xyz in CASES:
        for box in (UNIT, DEFAULT, WIDE):
            n, m = points(group, xyz, box)
            lines.append('%s | %s | %s | %d | %d' % (group, ' '.join('%.9g' % c for c in xyz),
                                                      ' '.join('%g' % b for b in box), n, m))
    with open(TARGET, 'w') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
