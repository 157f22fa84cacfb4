#!/usr/bin/python3
"""Writes niggli_reference.txt: random cells and their Niggli cells reduced by gemmi.

Each line holds a, b, c, alpha, beta, gamma of a cell (rounded to single precision, as the
library holds them) and the six parameters of its Niggli cell from gemmi's GruberVector
(double precision, Krivy-Gruber with the library's tolerance). The cells are general ones,
special ones (cubic P, F and I primitive, hexagonal, rhombohedral, tetragonal, monoclinic)
and both kinds behind random unimodular changes of basis. Needs python3-gemmi and numpy.

    /usr/bin/python3 tests/crystal/data/niggli_reference.py > tests/crystal/data/niggli_reference.txt
"""
import math
import random

import gemmi
import numpy as np

rng = random.Random(20041)


def f32(x):
    return float(np.float32(x))


def basis_of(p):
    a, b, c = p[:3]
    ca, cb, cg = (math.cos(math.radians(x)) for x in p[3:])
    sg = math.sin(math.radians(p[5]))
    cy = (ca - cb * cg) / sg
    return np.array([[a, 0, 0], [b * cg, b * sg, 0], [c * cb, c * cy, c * math.sqrt(1 - cb * cb - cy * cy)]])


def params_of(m):
    g = m @ m.T
    l = np.sqrt(np.diag(g))
    ang = [math.degrees(math.acos(g[1, 2] / (l[1] * l[2]))), math.degrees(math.acos(g[0, 2] / (l[0] * l[2]))),
           math.degrees(math.acos(g[0, 1] / (l[0] * l[1])))]
    return list(l) + ang


def special():
    a = rng.uniform(2, 20)
    c = rng.uniform(2, 20)
    kind = rng.randrange(7)
    if kind == 0:
        return [a, a, a, 90, 90, 90]
    if kind == 1:
        return [a, a, a, 60, 60, 60]
    if kind == 2:
        t = math.degrees(math.acos(-1 / 3))
        return [a, a, a, t, t, t]
    if kind == 3:
        return [a, a, c, 90, 90, 120]
    if kind == 4:
        t = rng.uniform(65, 115)
        return [a, a, a, t, t, t]
    if kind == 5:
        return [a, a, c, 90, 90, 90]
    return [a, rng.uniform(2, 20), c, 90, rng.uniform(95, 125), 90]


def general():
    while True:
        m = np.array([[rng.uniform(-1, 1) for _ in range(3)] for _ in range(3)])
        n = np.linalg.norm(m, axis=1)
        if min(n) < 0.2:
            continue
        m = m / n[:, None] * np.array([rng.uniform(2, 25) for _ in range(3)])[:, None]
        if abs(np.linalg.det(m)) > 0.3 * np.prod(np.linalg.norm(m, axis=1)):
            return params_of(m)


def unimodular(steps):
    u = np.eye(3, dtype=int)
    for _ in range(steps):
        i = rng.randrange(3)
        j = (i + 1 + rng.randrange(2)) % 3
        u[i] += rng.choice([-1, 1]) * u[j]
    return u


print("# a b c alpha beta gamma (single precision) | Niggli a b c alpha beta gamma (gemmi)")
count = 0
while count < 400:
    p = special() if count % 2 else general()
    m = basis_of(p)
    if count % 4 >= 2:
        m = unimodular(rng.randrange(2, 7)) @ m
        q = params_of(m)
        # keep bases that single precision still carries well
        g = m @ m.T
        if np.linalg.det(g) < 1e-3 * np.prod(np.diag(g)):
            continue
        p = q
    p = [f32(x) for x in p]
    # gemmi's epsilon is absolute; the library compares with 1e-4 (A B C)^(1/6) of the given
    # cell, so that cells near the borders of the conditions are decided alike.
    cell = gemmi.UnitCell(*p)
    eps = 1e-4 * (p[0] * p[1] * p[2]) ** (1 / 3)
    gv = gemmi.GruberVector(cell, None)
    gv.niggli_reduce(epsilon=eps)
    if not gv.is_niggli(eps):
        continue
    r = gv.cell_parameters()
    print(" ".join("%.9g" % x for x in p), " ".join("%.9g" % x for x in r))
    count += 1
