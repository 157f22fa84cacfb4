#!/usr/bin/python3
"""Writes polyhedron_volumes_scipy.txt: convex polyhedra whose faces hold five or more coplanar
vertices (prisms, antiprisms, the truncated octahedron, the Al site of AlB2 as the calculator lists it)
and a few with triangular and quadrilateral faces, the model solids turned by a fixed rotation and
moved off the origin, with the volume scipy.spatial.ConvexHull gives. A block is "name n cx cy cz volume" and then n lines
"x y z". Needs python3-scipy (Debian); run from any directory."""
import math
import os

import numpy as np
from scipy.spatial import ConvexHull
from scipy.spatial.transform import Rotation

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "maths", "data",
                      "polyhedron_volumes_scipy.txt")


def prism(sides, radius, height, twist=0.0):
    top = [(radius * math.cos(2 * math.pi * k / sides), radius * math.sin(2 * math.pi * k / sides), height / 2)
           for k in range(sides)]
    bottom = [(radius * math.cos(2 * math.pi * k / sides + twist), radius * math.sin(2 * math.pi * k / sides + twist),
               -height / 2) for k in range(sides)]
    return top + bottom


def truncated_octahedron():
    pts = set()
    for perm in [(0, 1, 2), (0, 2, 1), (1, 0, 2), (1, 2, 0), (2, 0, 1), (2, 1, 0)]:
        for s1 in (-1, 1):
            for s2 in (-1, 1):
                v = [0, s1 * 1, s2 * 2]
                pts.add(tuple(v[p] for p in perm))
    return sorted(pts)


def alb2_al_site():
    # The twelve B round Al at 0,0,0 in AlB2 (P 6/m m m, a = 3.009, c = 3.262, B at 0.33333,0.66667,0.5),
    # Cartesian as the calculator's CONN lists them: centred on Al only to the rounding of 1/3.
    xy = [(-1.504515, -0.868615), (1.504485, -0.868615), (-0.000015, 1.737256), (-0.000015, -1.737256),
          (-1.504515, 0.868615), (1.504485, 0.868615)]
    return [(x, y, z) for x, y in xy for z in (-1.631, 1.631)]


def cube_with_face_centres():
    pts = [(x, y, z) for x in (0, 1) for y in (0, 1) for z in (0, 1)]
    return pts + [(0.5, 0.5, 0), (0.5, 0.5, 1), (0.5, 0, 0.5), (0.5, 1, 0.5), (0, 0.5, 0.5), (1, 0.5, 0.5)]


def bipyramid(sides):
    return prism(sides, 1.0, 0.0)[:sides] + [(0, 0, 1.3), (0, 0, -0.9)]


SHAPES = [
    ("hexagonal prism", prism(6, 1.0, 2.0)),
    ("pentagonal prism", prism(5, 1.0, 2.0)),
    ("octagonal prism", prism(8, 1.7, 0.8)),
    ("hexagonal antiprism", prism(6, 1.2, 1.5, math.pi / 6)),
    ("square antiprism", prism(4, 1.0, 1.1, math.pi / 4)),
    ("truncated octahedron", truncated_octahedron()),
    ("AlB2 Al site", alb2_al_site()),
    ("cube with face centres", cube_with_face_centres()),
    ("pentagonal bipyramid", bipyramid(5)),
]

# Taken round its central atom as listed, the others turned and moved.
AS_LISTED = {"AlB2 Al site"}
TURN = Rotation.from_euler("ZYZ", (23, 41, -67), degrees=True)
SHIFT = np.array([0.7, -1.3, 2.1])

with open(OUTPUT, "w") as out:
    out.write("# scipy.spatial.ConvexHull volumes; written by scripts/tests/polyhedron_volume_scipy.py\n")
    for name, pts in SHAPES:
        if name in AS_LISTED:
            v = np.array(pts, dtype=float)
            centre = np.zeros(3)
        else:
            v = TURN.apply(np.array(pts, dtype=float)) + SHIFT
            centre = v.mean(axis=0)
        out.write("%s|%d %.9f %.9f %.9f %.9f\n" % (name, len(v), *centre, ConvexHull(v).volume))
        for p in v:
            out.write("%.9f %.9f %.9f\n" % tuple(p))
