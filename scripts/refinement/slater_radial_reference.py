#!/usr/bin/python3
"""Writes tests/refinement/calc/data/slater_radial_integrals.txt: radial integrals
<j_L>(k) = int_0^inf P r^(2n+2) exp(-2 zeta r) j_L(k r) dr of the normalised Slater-type
radial function r^n exp(-zeta r), P = (2 zeta)^(2n+3) / (2n+2)!, by adaptive quadrature
(scipy.integrate.quad with scipy.special.spherical_jn, python3-scipy), so that the tests do not
need scipy. The rows cover the orders that the closed form of the transform leaves out
(L > 2n + 1: <j2>, <j4>, <j6> of power 0, <j4>, <j6> of power 1, <j6> of power 2) and a few it
covers, at small and large k/zeta, and exponents so small that k r reaches 1e4 and more.

Lines:  n L zeta k value
Run from the top of the tree:  /usr/bin/python3 scripts/refinement/slater_radial_reference.py
"""
import math
import pathlib

import numpy as np
from scipy.integrate import quad
from scipy.special import spherical_jn

OUT = pathlib.Path(__file__).resolve().parents[2] / "tests" / "refinement" / "calc" / "data" / "slater_radial_integrals.txt"


def radial_integral(n, L, zeta, k):
    z = 2.0 * zeta
    norm = z ** (2 * n + 3) / math.factorial(2 * n + 2)
    f = lambda r: norm * r ** (2 * n + 2) * math.exp(-z * r) * spherical_jn(L, k * r)
    end = (2 * n + 60.0) / z
    # the oscillations of j_L are followed by cutting the range at its half periods
    points = list(np.linspace(0.0, end, 2 + int(k * end / math.pi)))
    total = 0.0
    for a, b in zip(points[:-1], points[1:]):
        value, _ = quad(f, a, b, epsabs=1e-14, epsrel=1e-12, limit=200)
        total += value
    return total


def main():
    rows = []
    for n, orders in ((0, (0, 2, 4, 6)), (1, (2, 4, 6)), (2, (4, 6)), (3, (6,))):
        for zeta in (1.5, 4.0, 9.0):
            for k in (0.3, 2.5, 6.0, 14.0):
                for L in orders:
                    rows.append((n, L, zeta, k, radial_integral(n, L, zeta, k)))
    # Exponents a hundred times smaller than an atom's, as a slip or a refinement running away
    # gives them: the density then reaches thousands of angstroms and k r of 1e4 and more.
    for n, orders in ((0, (2, 6)), (1, (4, 6)), (2, (6,))):
        for zeta in (0.01, 0.02):
            for k in (2.5, 12.57):
                for L in orders:
                    rows.append((n, L, zeta, k, radial_integral(n, L, zeta, k)))
    with open(OUT, "w") as out:
        out.write("# n L zeta k <j_L> of the Slater function r^n exp(-zeta r), scripts/refinement/slater_radial_reference.py\n")
        for n, L, zeta, k, v in rows:
            out.write(f"{n} {L} {zeta:.2f} {k:.2f} {v:.10e}\n")


if __name__ == "__main__":
    main()
