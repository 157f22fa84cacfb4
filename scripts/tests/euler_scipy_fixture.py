#!/usr/bin/python3
"""Writes euler_scipy.txt: rotation matrices of Euler and diffractometer angles as
scipy.spatial.transform.Rotation builds them, for general angles and for the gimbal-lock cases
(second angle 0 or 180 degrees). Lines "E phi theta chi m11 m12 ... m33" hold Rz(phi) Ry(theta)
Rz(chi) (intrinsic "ZYZ"); lines "D omega chi phi m11 ... m33" hold Rz(-omega) Ry(chi) Rz(-phi).
Matrices row by row. Needs python3-scipy (Debian); run from any directory."""
import os

from scipy.spatial.transform import Rotation

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "geometry", "data", "euler_scipy.txt")

EULER = [(30, 40, 50), (-150, 120, 170), (10, 179.5, -80), (0, 0, -30), (25, 0, 40), (0, 180, -40),
         (70, 180, 20), (-90, 90, -90), (135, 1e-3, -135)]
DIFFRACTOMETER = [(10, 20, 30), (-120, 150, 60), (0, 0, 45), (0, 0, -100), (0, 180, 35), (0, 180, -70),
                  (40, 90, -170)]

with open(OUTPUT, "w") as out:
    out.write("# scipy Rotation.from_euler('ZYZ', degrees=True) matrices, row by row\n")
    for a in EULER:
        m = Rotation.from_euler("ZYZ", a, degrees=True).as_matrix()
        out.write("E %g %g %g %s\n" % (*a, " ".join("%.9f" % v for v in m.ravel())))
    for o, c, p in DIFFRACTOMETER:
        m = Rotation.from_euler("ZYZ", (-o, c, -p), degrees=True).as_matrix()
        out.write("D %g %g %g %s\n" % (o, c, p, " ".join("%.9f" % v for v in m.ravel())))
