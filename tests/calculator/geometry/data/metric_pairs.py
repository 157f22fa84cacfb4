#!/usr/bin/python3
"""Distances and angles of fractional points in three cells, computed by gemmi in double
precision, for the metric routines' test. Writes metric_pairs.txt; run from this folder.

Each line: the six cell parameters, then
  D x1 y1 z1 x2 y2 z2 distance
  A x1 y1 z1 x2 y2 z2 x3 y3 z3 angle-at-point-2
"""
import gemmi

cells = [
    (6.1, 7.3, 8.9, 81.2, 95.4, 103.7),
    (12.5, 5.2, 9.8, 90.0, 117.3, 90.0),
    (4.9, 4.9, 5.4, 90.0, 90.0, 120.0),
]
points = [
    (0.1, 0.2, 0.3), (0.25, 0.1, 0.05), (0.31, 0.42, 0.27), (0.7, 0.65, 0.9),
    (-0.4, 1.2, 0.5), (0.0, 0.0, 0.0),
]

with open("metric_pairs.txt", "w") as out:
    for p in cells:
        cell = gemmi.UnitCell(*p)
        cart = [cell.orthogonalize(gemmi.Fractional(*x)) for x in points]
        head = " ".join(f"{v:.4f}" for v in p)
        for i in range(len(points)):
            for j in range(i + 1, len(points)):
                xs = " ".join(f"{v:.4f}" for v in points[i] + points[j])
                out.write(f"{head} D {xs} {cart[i].dist(cart[j]):.6f}\n")
        for i, j, k in [(0, 1, 2), (3, 4, 5), (1, 5, 2), (4, 0, 3)]:
            xs = " ".join(f"{v:.4f}" for v in points[i] + points[j] + points[k])
            angle = gemmi.calculate_angle(cart[i], cart[j], cart[k]) * 180.0 / 3.141592653589793
            out.write(f"{head} A {xs} {angle:.6f}\n")
