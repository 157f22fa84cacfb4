#!/usr/bin/python3
"""Writes hull_orientations_qhull.txt: bond-end sets with points on the faces and edges of their
hull that are not corners, turned into random orientations, and the volume scipy's Qhull
(python3-scipy) gives each.

The sets (Angstrom, around a centre away from the origin as bond ends around an atom are):
  cube_faces  the 8 corners of a cube of edge 4.785 and its 6 face centres (14 points);
  grid        a 3 x 3 x 3 grid of spacing 2.2 without its centre (26 points).
Each line: set name, the unit quaternion w x y z of the turn (17 digits), and Qhull's volume
of the points as single precision holds them. The points of a line are, in this order for
each point p of the set: q turned p (the rotation matrix below, products summed left to
right in double precision), plus the centre, then rounded to single precision.
Run in this folder: /usr/bin/python3 make_hull_orientations.py > hull_orientations_qhull.txt
"""
import random

import numpy
from scipy.spatial import ConvexHull

CENTRE = (3.1, -1.7, 5.2)
TURNS = 250


def cube_faces():
    h = 4.785 / 2.0
    points = [(sx * h, sy * h, sz * h) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    for axis in range(3):
        for s in (-1, 1):
            p = [0.0, 0.0, 0.0]
            p[axis] = s * h
            points.append(tuple(p))
    return points


def grid():
    a = 2.2
    return [(i * a, j * a, k * a) for i in (-1, 0, 1) for j in (-1, 0, 1) for k in (-1, 0, 1)
            if (i, j, k) != (0, 0, 0)]


def matrix(w, x, y, z):
    return ((1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)),
            (2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)),
            (2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)))


def turned(points, q):
    r = matrix(*q)
    out = []
    for p in points:
        out.append([numpy.float32(r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2] + CENTRE[i]) for i in range(3)])
    return numpy.array(out, dtype=numpy.float64)


def main():
    rng = random.Random(20240133)
    print("# set w x y z qhull_volume   (scipy %s, Qhull)" % __import__("scipy").__version__)
    for name, points in (("cube_faces", cube_faces()), ("grid", grid())):
        for _ in range(TURNS):
            q = [rng.gauss(0.0, 1.0) for _ in range(4)]
            n = sum(c * c for c in q) ** 0.5
            q = [c / n for c in q]
            volume = ConvexHull(turned(points, q)).volume
            print("%s %s %.10f" % (name, " ".join("%.17g" % c for c in q), volume))


if __name__ == "__main__":
    main()
