#!/usr/bin/python3
# Principal mean-square displacements of a U_ij set in a triclinic cell and the angles of each
# principal axis with a, b and c, computed in double precision in a Cartesian frame of our own
# (a along x): both are independent of the frame. One line per principal axis, largest first:
# the mean-square displacement (A2), then the angles (degrees) with a, b, c, taken between
# 0 and 90 since an eigenvector's sign is arbitrary.
# /usr/bin/python3 adp_conversions_principal.py > adp_conversions_principal.txt
import numpy as np

a, b, c, al, be, ga = 5.1, 6.3, 8.7, 84.0, 97.5, 101.2
u11, u22, u33, u12, u13, u23 = 0.021, 0.034, 0.018, 0.004, -0.003, 0.002

r = np.radians
ca, cb, cg, sg = np.cos(r(al)), np.cos(r(be)), np.cos(r(ga)), np.sin(r(ga))
av = np.array([a, 0.0, 0.0])
bv = np.array([b * cg, b * sg, 0.0])
cx = c * cb
cy = c * (ca - cb * cg) / sg
cv = np.array([cx, cy, np.sqrt(c * c - cx * cx - cy * cy)])
L = np.column_stack([av, bv, cv])          # columns: a, b, c
Rec = np.linalg.inv(L).T                    # columns: a*, b*, c*
N = np.diag(np.linalg.norm(Rec, axis=0))   # a*, b*, c*
U = np.array([[u11, u12, u13], [u12, u22, u23], [u13, u23, u33]])
Ucart = L @ N @ U @ N @ L.T
w, v = np.linalg.eigh(Ucart)
axes = [av, bv, cv]
for k in np.argsort(w)[::-1]:
    e = v[:, k]
    ang = [np.degrees(np.arccos(abs(np.dot(x, e)) / np.linalg.norm(x))) for x in axes]
    print("%.6f %.4f %.4f %.4f" % (w[k], ang[0], ang[1], ang[2]))
