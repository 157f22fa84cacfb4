#!/usr/bin/python3
"""Writes tests/refinement/setup/data/gaussian_fit_reference.txt: least-squares fits of
f(s^2) = sum_k a_k exp(-b_k s^2) to small scattering tables, computed independently with
scipy.optimize.curve_fit (python3-scipy, MINPACK in double precision), so that the tests do not
need scipy.

The model and start are those of the set-up's fit: for N points the first min(N, 9) parameters
(a1, b1, a2, b2, ...) are free and start at 1, 2, 3, ...; the others are held at 0, so that a
fifth term (N >= 9) is the constant c.

Per case:
  case NAME N
  N lines: x y fitted_y
  ssr SUM_OF_SQUARED_RESIDUALS
  params p1 ... p9
Run from the top of the tree:  /usr/bin/python3 scripts/refinement/gaussian_fit_reference.py
"""
import math
import pathlib

import numpy as np
from scipy import optimize

OUT = pathlib.Path(__file__).resolve().parents[2] / "tests" / "refinement" / "setup" / "data" / "gaussian_fit_reference.txt"


def form_factor(a, b, c, x):
    s2 = x * x
    return sum(ai * math.exp(-bi * s2) for ai, bi in zip(a, b)) + c


def cases():
    # Oxygen, International Tables Vol. C, Table 6.1.1.4.
    oa, ob, oc = (3.0485, 2.2868, 1.5463, 0.867), (13.2771, 5.7011, 0.3239, 32.9089), 0.2508
    # Iron, same table.
    fa, fb, fc = (11.7695, 7.3573, 3.5222, 2.3045), (4.7611, 0.3072, 15.3535, 76.8805), 1.0369
    # Four points of two Gaussians: the fit of two terms passes through them.
    xs4 = [0.0, 0.25, 0.5, 1.0]
    yield "four_points", [(x, form_factor((2.0, 5.0), (3.0, 0.5), 0.0, x)) for x in xs4]
    xs7 = [0.0, 0.1, 0.2, 0.35, 0.5, 0.8, 1.2]
    yield "seven_points", [(x, form_factor(oa, ob, oc, x)) for x in xs7]
    xs20 = [0.075 * i for i in range(20)]
    yield "oxygen_twenty", [(x, form_factor(oa, ob, oc, x)) for x in xs20]
    xs30 = [0.05 * i for i in range(30)]
    yield "iron_thirty", [(x, form_factor(fa, fb, fc, x)) for x in xs30]


def fit(points):
    n = len(points)
    free = min(n, 9)
    x = np.array([p[0] for p in points])
    y = np.array([p[1] for p in points])
    s2 = x * x

    def model(s2v, *q):
        p = list(q) + [0.0] * (10 - free)
        terms = (free + 1) // 2
        return sum(p[2 * k] * np.exp(-p[2 * k + 1] * s2v) for k in range(terms))

    start = [float(j + 1) for j in range(free)]
    q, _ = optimize.curve_fit(model, s2, y, p0=start, method="lm", maxfev=100000, xtol=1e-14, ftol=1e-14)
    fitted = model(s2, *q)
    ssr = float(np.sum((y - fitted) ** 2))
    params = list(q) + [0.0] * (9 - free)
    return fitted, ssr, params[:9]


def main():
    lines = []
    for name, points in cases():
        fitted, ssr, params = fit(points)
        lines.append(f"case {name} {len(points)}")
        for (x, y), f in zip(points, fitted):
            lines.append(f"{x:.6f} {y:.8f} {f:.8f}")
        lines.append(f"ssr {ssr:.6e}")
        lines.append("params " + " ".join(f"{p:.8g}" for p in params))
    OUT.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
