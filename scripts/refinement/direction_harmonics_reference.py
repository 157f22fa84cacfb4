#!/usr/bin/python3
"""Writes tests/refinement/broadening/data/direction_harmonics_reference.txt: values of the
symmetry-adapted harmonics of the broadening models at a set of unit vectors, computed
independently from scipy.special.sph_harm (python3-scipy), so that the tests do not need scipy.

Each harmonic is built from the complex spherical harmonics Y_l^m, not from its polynomial:
  Ylm+ / Ylm-   (-1)^m Re / Im Y_l^m (the Condon-Shortley phase removed), Yl0 = Re Y_l^0;
  K41, K61, K81 the average of Y_l^0 over the 48 operations of m3m (the cubic invariants);
  K62           the average of Re Y_6^2 over m3m weighted by the sign of each operation's axis
                permutation (invariant under m3, odd under the fourfold axes).
Each is then scaled so that its largest magnitude over the sphere is 1, which is the
normalisation the broadening models use. The sign is fixed by the Y_l^m convention above; for
K41, K61, K81 the largest-magnitude value is positive, and K62 is taken negative along (1, 2, 3).

Lines:  NAME x y z value
Run from the top of the tree:  /usr/bin/python3 scripts/refinement/direction_harmonics_reference.py
"""
import itertools
import pathlib

import numpy as np
from scipy import optimize
from scipy.special import sph_harm

OUT = (pathlib.Path(__file__).resolve().parents[2] / "tests" / "refinement" / "broadening" / "data"
       / "direction_harmonics_reference.txt")


def angles(u):
    u = np.asarray(u, dtype=float)
    u = u / np.linalg.norm(u, axis=-1, keepdims=True)
    polar = np.arccos(np.clip(u[..., 2], -1.0, 1.0))
    azimuth = np.arctan2(u[..., 1], u[..., 0])
    return azimuth, polar


def tesseral(l, m, part):
    def f(u):
        az, pol = angles(u)
        y = (-1) ** m * sph_harm(m, l, az, pol)
        return y.real if part == "+" else y.imag
    return f


CUBIC = [np.array(p) * np.array(s)[:, None]
         for p in itertools.permutations(np.eye(3)) for s in itertools.product([1, -1], repeat=3)]


def permutation_sign(g):
    perm = [int(np.nonzero(row)[0][0]) for row in np.abs(g)]
    inversions = sum(1 for i in range(3) for j in range(i + 1, 3) if perm[i] > perm[j])
    return -1.0 if inversions % 2 else 1.0


def cubic_average(l, m, weighted):
    base = tesseral(l, m, "+")

    def f(u):
        u = np.atleast_2d(u)
        total = np.zeros(u.shape[0])
        for g in CUBIC:
            w = permutation_sign(g) if weighted else 1.0
            total += w * base(u @ g.T)
        return total / len(CUBIC)
    return f


def fibonacci_sphere(n):
    i = np.arange(n) + 0.5
    z = 1.0 - 2.0 * i / n
    r = np.sqrt(1.0 - z * z)
    phi = np.pi * (1.0 + 5.0 ** 0.5) * i
    return np.stack([r * np.cos(phi), r * np.sin(phi), z], axis=1)


GRID = fibonacci_sphere(60000)


def largest_magnitude(f):
    """Largest |f| over the sphere and the value there: a dense grid, then local refinement."""
    values = f(GRID)
    best = np.argsort(-np.abs(values))[:8]
    top_abs, top_value = 0.0, 0.0
    for k in best:
        az0, pol0 = angles(GRID[k])

        def neg(t):
            u = np.array([np.sin(t[1]) * np.cos(t[0]), np.sin(t[1]) * np.sin(t[0]), np.cos(t[1])])
            return -abs(float(np.atleast_1d(f(u[None, :]))[0]))
        res = optimize.minimize(neg, [az0, pol0], method="Nelder-Mead", options={"xatol": 1e-10, "fatol": 1e-14})
        t = res.x
        u = np.array([np.sin(t[1]) * np.cos(t[0]), np.sin(t[1]) * np.sin(t[0]), np.cos(t[1])])
        v = float(np.atleast_1d(f(u[None, :]))[0])
        if abs(v) > top_abs:
            top_abs, top_value = abs(v), v
    return top_abs, top_value


HARMONICS = {
    "Y00": tesseral(0, 0, "+"), "Y20": tesseral(2, 0, "+"), "Y21+": tesseral(2, 1, "+"),
    "Y21-": tesseral(2, 1, "-"), "Y22+": tesseral(2, 2, "+"), "Y22-": tesseral(2, 2, "-"),
    "Y40": tesseral(4, 0, "+"), "Y42+": tesseral(4, 2, "+"), "Y42-": tesseral(4, 2, "-"),
    "Y43+": tesseral(4, 3, "+"), "Y43-": tesseral(4, 3, "-"), "Y44+": tesseral(4, 4, "+"),
    "Y44-": tesseral(4, 4, "-"), "Y60": tesseral(6, 0, "+"), "Y63+": tesseral(6, 3, "+"),
    "Y63-": tesseral(6, 3, "-"),
    "Y64+": tesseral(6, 4, "+"), "Y64-": tesseral(6, 4, "-"), "Y66+": tesseral(6, 6, "+"),
    "Y66-": tesseral(6, 6, "-"),
    "K41": cubic_average(4, 0, False), "K61": cubic_average(6, 0, False),
    "K62": cubic_average(6, 2, True), "K81": cubic_average(8, 0, False),
}


def directions():
    rng = np.random.default_rng(20261219)
    fixed = [(0, 0, 1), (1, 0, 0), (0, 1, 0), (1, 1, 1), (1, 1, 0), (1, 2, 3), (-2, 1, 0.5)]
    u = np.vstack([np.array(fixed, dtype=float), rng.normal(size=(12, 3))])
    return u / np.linalg.norm(u, axis=1, keepdims=True)


def main():
    dirs = directions()
    lines = []
    for name, f in HARMONICS.items():
        top_abs, top_value = largest_magnitude(f)
        scale = 1.0 / top_abs
        if name in ("K41", "K61", "K81") and top_value < 0:
            scale = -scale
        if name == "K62" and float(f(np.array([[1.0, 2.0, 3.0]]) / np.sqrt(14.0))[0]) * scale > 0:
            scale = -scale
        values = f(dirs) * scale
        for u, v in zip(dirs, values):
            lines.append(f"{name:5s} {u[0]: .9f} {u[1]: .9f} {u[2]: .9f} {v: .9e}")
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
