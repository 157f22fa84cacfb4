#!/usr/bin/python3
"""Writes tests/harmonics/data/harmonics_reference.tsv: reference values of the harmonics module
computed independently with scipy (python3-scipy), so that the tests do not need it.

Rows (tab-separated, one value per row):
  legendre   l m x                P_l^m(x) with the Condon-Shortley phase (scipy.special.lpmv)
  harmonic   l m type theta phi   real harmonic from scipy.special.sph_harm: sqrt(2) Re Y (cosine
                                  type) or sqrt(2) Im Y (sine type), Re Y for m = 0; angles in degrees
  density    l m                  2 / int |y_lm| dOmega (1 / ... for l = 0), by adaptive quadrature
                                  between the sign changes of P_l^m(cos theta)
  bessel     n x                  j_n(x) (scipy.special.spherical_jn)
  dbessel    n x                  j_n'(x)
  slater     N L zeta k           int_0^inf r^(2+N) exp(-zeta r) j_L(k r) dr by quadrature
Run from the top of the tree:  /usr/bin/python3 scripts/harmonics/harmonics_reference.py
"""
import math
import pathlib

import numpy as np
import scipy
from scipy import integrate, optimize, special

OUT = pathlib.Path(__file__).resolve().parents[2] / "tests" / "harmonics" / "data" / "harmonics_reference.tsv"


def real_harmonic(l, m, kind, theta, phi):
    y = special.sph_harm(m, l, math.radians(phi), math.radians(theta))
    if m == 0:
        return y.real if kind >= 1 else 0.0
    return math.sqrt(2.0) * (y.real if kind >= 1 else y.imag)


def absolute_integral(l, m):
    """int over the sphere of |y_lm| for the cosine type."""
    f = lambda t: special.lpmv(m, l, math.cos(t))
    grid = np.linspace(0.0, math.pi, 4001)
    values = [f(t) for t in grid]
    points = [optimize.brentq(f, grid[i], grid[i + 1], xtol=1e-15)
              for i in range(len(grid) - 1)
              if values[i] * values[i + 1] < 0.0]
    limits = [0.0] + points + [math.pi]
    theta = 0.0
    for a, b in zip(limits[:-1], limits[1:]):
        piece, _ = integrate.quad(lambda t: abs(f(t)) * math.sin(t), a, b, epsabs=0, epsrel=1e-13, limit=200)
        theta += piece
    if m == 0:
        c, azimuth = math.sqrt((2 * l + 1) / (4 * math.pi)), 2 * math.pi
    else:
        c = math.sqrt((2 * l + 1) / (2 * math.pi) * math.factorial(l - m) / math.factorial(l + m))
        azimuth = 4.0
    return c * azimuth * theta


def slater(N, L, zeta, k):
    f = lambda r: r ** (2 + N) * math.exp(-zeta * r) * special.spherical_jn(L, k * r)
    value, _ = integrate.quad(f, 0.0, np.inf, epsabs=0, epsrel=1e-12, limit=400)
    return value


def main():
    rows = [f"# scipy {scipy.__version__}; written by scripts/harmonics/harmonics_reference.py"]
    for l, m, x in [(0, 0, 0.3), (1, 0, -0.7), (1, 1, 0.4), (2, 1, 0.55), (3, 2, -0.2), (5, 3, 0.9),
                    (6, 6, 0.1), (8, 5, -0.65), (10, 4, 0.35), (10, 10, 0.5), (12, 7, 0.8)]:
        rows.append(f"legendre\t{l}\t{m}\t{x!r}\t{special.lpmv(m, l, x)!r}")
    for l, m, kind, theta, phi in [(1, 0, 1, 30.0, 10.0), (1, 1, 1, 50.0, 20.0), (1, 1, 0, 50.0, 20.0),
                                   (2, 2, 1, 70.0, 35.0), (3, 1, 0, 110.0, 250.0), (4, 3, 1, 25.0, 300.0),
                                   (6, 4, 0, 140.0, 75.0), (8, 8, 1, 90.0, 12.5), (10, 5, 0, 63.0, 191.0),
                                   (16, 14, 1, 80.0, 40.0), (20, 17, 0, 100.0, 33.0), (20, 20, 1, 85.0, 7.0)]:
        rows.append(f"harmonic\t{l}\t{m}\t{kind}\t{theta!r}\t{phi!r}\t{real_harmonic(l, m, kind, theta, phi)!r}")
    for l in range(11):
        for m in range(l + 1):
            target = 1.0 if l == 0 else 2.0
            rows.append(f"density\t{l}\t{m}\t{target / absolute_integral(l, m)!r}")
    for x in [1e-3, 0.1, 1.0, 2.5, 7.3, 15.0, 42.0]:
        for n in range(0, 16):
            rows.append(f"bessel\t{n}\t{x!r}\t{float(special.spherical_jn(n, x))!r}")
            rows.append(f"dbessel\t{n}\t{x!r}\t{float(special.spherical_jn(n, x, derivative=True))!r}")
    for N, L, zeta, k in [(0, 0, 1.5, 2.0), (0, 1, 1.5, 2.0), (1, 0, 2.0, 0.5), (2, 1, 3.2, 4.0),
                          (3, 2, 2.5, 1.0), (4, 4, 5.0, 6.0), (4, 0, 1.0, 3.0), (6, 3, 4.0, 2.0), (-1, 0, 1.0, 1.0)]:
        rows.append(f"slater\t{N}\t{L}\t{zeta!r}\t{k!r}\t{slater(N, L, zeta, k)!r}")
    OUT.write_text("\n".join(rows) + "\n")
    print(OUT, len(rows) - 1, "rows")


if __name__ == "__main__":
    main()
