#!/usr/bin/python3
"""Writes data/kvector_group_stars.txt: the little group and the star of propagation vectors
computed from gemmi's space-group operators (python3-gemmi), independently of the library.

Two vectors are equivalent when their difference d is integral and d.c is an integer for every
centring vector c of the group (d is then a vector of the reciprocal lattice). The star is the
set of classes of k R over the point-group rotations R (k a row vector); |Gk| the number of
rotations that keep the class of k. Run: /usr/bin/python3 kvector_group_fixtures.py
"""
from fractions import Fraction as F
import os

import gemmi

GROUPS = ["P 1", "P -1", "P 1 21/c 1", "C 1 2/c 1", "P n m a", "P m m 2", "C m c m", "F d d d :2",
          "I m m a", "P 4/m m m", "I 4/m m m", "I 41/a m d :2", "P 4 m m", "R -3 m:H", "R 3 m:H", "P -3 m 1",
          "P 63/m m c", "P 6 m m", "P m -3 m", "F m -3 m", "I m -3 m", "F d -3 m :2", "P 21 3", "I -4 3 d"]
VECTORS = [(0, 0, 0), (F(1, 2), 0, 0), (0, F(1, 2), 0), (0, 0, F(1, 2)), (F(1, 2), F(1, 2), 0),
           (F(1, 2), F(1, 2), F(1, 2)), (1, 0, 0), (0, 0, 1), (F(1, 10), 0, 0), (0, 0, F(1, 10)),
           (F(1, 10), F(1, 10), 0), (F(1, 10), F(1, 5), F(3, 10)), (F(1, 3), F(1, 3), 0), (0, 0, F(3, 2)),
           (F(1, 2), 0, F(1, 2)), (F(1, 4), F(1, 4), F(1, 4))]


def is_integer(v):
    return all(F(x).denominator == 1 for x in v)


def equivalent(a, b, centrings):
    d = [F(x) - F(y) for x, y in zip(a, b)]
    return is_integer(d) and all((d[0] * c[0] + d[1] * c[1] + d[2] * c[2]).denominator == 1 for c in centrings)


def main():
    out = []
    for symbol in GROUPS:
        sg = gemmi.SpaceGroup(symbol)
        ops = sg.operations()
        centrings = [[F(t, gemmi.Op.DEN) for t in c] for c in ops.cen_ops]
        rotations = []
        for op in ops.sym_ops:
            r = [[F(x, gemmi.Op.DEN) for x in row] for row in op.rot]
            if r not in rotations:
                rotations.append(r)
        for k in VECTORS:
            k = [F(x) for x in k]
            arms, ngk = [], 0
            for r in rotations:
                kr = [sum(k[i] * r[i][j] for i in range(3)) for j in range(3)]
                if equivalent(kr, k, centrings):
                    ngk += 1
                if not any(equivalent(kr, a, centrings) for a in arms):
                    arms.append(kr)
            minus = equivalent(k, [-x for x in k], centrings)
            out.append("%-16s| %12.8f %12.8f %12.8f %3d %3d %d %s" % (
                sg.hall, *[float(x) for x in k], ngk, len(arms), int(minus), symbol.replace(" ", "_")))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "kvector_group_stars.txt")
    with open(path, "w") as f:
        f.write("# Hall symbol (up to the bar), k, |Gk|, arms of the star, k equivalent to -k, group (gemmi %s)\n" % gemmi.__version__)
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
