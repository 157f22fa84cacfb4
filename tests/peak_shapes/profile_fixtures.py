#!/usr/bin/python3
"""Writes the reference tables of the peak-shape tests (tests/peak_shapes/data/profile_*.txt).

Independent of the library: exp(z) E1(z) from mpmath at 40 digits, and the back-to-back
exponential x pseudo-Voigt profile by numerical convolution (scipy.integrate.quad) of the
normalised two-sided exponential with the normalised Gaussian and Lorentzian.
Run from the repository root: /usr/bin/python3 tests/peak_shapes/profile_fixtures.py
"""
import math
import os

import mpmath
import numpy as np
from scipy import integrate

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")


def write_e1():
    rows = []
    for r in (0.01, 0.3, 1.0, 2.5, 5.0, 9.0, 10.0, 11.0, 15.0, 19.5, 21.0, 40.0, 120.0):
        for deg in (0, 30, 60, 89, 90, 100, 135, 160, 175, 179):
            for sign in (1, -1):
                if sign < 0 and deg == 0:
                    continue
                z = r * np.exp(1j * math.radians(sign * deg))
                rows.append(z)
    rows += [complex(-15, 0), complex(-25, 0), complex(-5, 0), complex(10, 0), complex(10, 1)]
    # both sides of the changes of method: |z| + Re z = 10, |z| = 50 near the negative axis
    for x in (-5.0, -20.0, -100.0, -400.0):
        for m in (9.99, 10.01):
            rows.append(complex(x, math.sqrt((m - x) ** 2 - x * x)))
    rows += [complex(-49.9, 0.5), complex(-50.1, 0.5), complex(-300.0, 0.5), complex(-800.0, 3.0)]
    mpmath.mp.dps = 40
    with open(os.path.join(DATA, "profile_scaled_e1.txt"), "w") as f:
        f.write("# exp(z) E1(z) from mpmath: Re z, Im z, Re result, Im result\n")
        for z in rows:
            w = complex(mpmath.exp(z) * mpmath.e1(z))
            f.write(f"{z.real:.17g} {z.imag:.17g} {w.real:.17g} {w.imag:.17g}\n")


C = 1.0 / (8.0 * math.log(2.0))


def gauss(x, H):
    s2 = C * H * H
    return math.exp(-x * x / (2 * s2)) / math.sqrt(2 * math.pi * s2)


def lorentz(x, H):
    return (2.0 / math.pi) * H / (4 * x * x + H * H)


def b2b_convolution(delta, alpha, beta, H, shape):
    """Integral of E(t) shape(delta - t) dt, E(t) = ab/(a+b) exp(a t) for t < 0, exp(-b t) above."""
    n = alpha * beta / (alpha + beta)
    opts = dict(epsabs=0.0, epsrel=1e-12, limit=1000)
    lo, hi = -45.0 / alpha, 45.0 / beta  # exp(-45) is below the tables' last digit
    near = [p for p in (delta - H, delta, delta + H) if lo < p < hi]
    left, _ = integrate.quad(lambda t: math.exp(alpha * t) * shape(delta - t, H), lo, 0.0,
                             points=[p for p in near if p < 0.0] or None, **opts)
    right, _ = integrate.quad(lambda t: math.exp(-beta * t) * shape(delta - t, H), 0.0, hi,
                              points=[p for p in near if p > 0.0] or None, **opts)
    return n * (left + right)


def write_tof():
    cases = [
        # alpha, beta, H  (time-of-flight like units)
        (0.5, 0.05, 20.0),
        (2.0, 0.2, 3.0),
        (0.05, 0.02, 50.0),
        (5.0, 1.0, 0.3),
        (10.0, 5.0, 20.0),  # Gaussian far wider than both decay lengths
    ]
    with open(os.path.join(DATA, "profile_tof_convolution.txt"), "w") as f:
        f.write("# back-to-back exponentials convoluted with a Gaussian (PG) and a Lorentzian (PL) of FWHM H\n")
        f.write("# alpha beta H delta PG PL\n")
        for alpha, beta, H in cases:
            for m in (-4.0, -2.0, -1.0, -0.3, 0.0, 0.4, 1.0, 2.5, 5.0):
                delta = m * max(H, 1.0 / beta)
                pg = b2b_convolution(delta, alpha, beta, H, gauss)
                pl = b2b_convolution(delta, alpha, beta, H, lorentz)
                f.write(f"{alpha:.17g} {beta:.17g} {H:.17g} {delta:.17g} {pg:.17g} {pl:.17g}\n")


if __name__ == "__main__":
    os.makedirs(DATA, exist_ok=True)
    write_e1()
    write_tof()
