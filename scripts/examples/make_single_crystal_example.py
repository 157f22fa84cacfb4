#!/usr/bin/python3
"""Makes the worked example of docs/single-crystal.md, examples/single-crystal/.

1. tio2.ins: rutile, TiO2, space group P 42/m n m, as a SHELX instruction file: the cell of
   Baur, Acta Cryst. 9 (1956) 515 (a = 4.5937, c = 2.9587 A), O at x, x, 0 with x = 0.3049 and
   round isotropic displacement parameters; Mo K-alpha.
2. tio2.hkl: an HKLF 4 file, (3I4,2F8.2) h k l F2 sigma, ended by 0 0 0. The intensities are
   k |F|^2 of that model, summed here over the orbit of each site with gemmi's X-ray form
   factors (International Tables, no anomalous dispersion) and B = 8 pi^2 U, for every
   reflection up to sin(theta)/lambda = 0.70 A^-1, each measured in one to four of its
   equivalents; sigma = sqrt(I + (0.02 I)^2) + 1 and Gaussian noise of that sigma from a fixed
   seed, so the file is the same at every run.

Run from anywhere with Debian's python3 and gemmi:
    /usr/bin/python3 scripts/examples/make_single_crystal_example.py
"""
import math
import pathlib
import random
import sys

try:
    import gemmi
except ImportError:
    sys.exit("make_single_crystal_example.py needs gemmi (Debian: python3-gemmi)")

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "single-crystal"
A, C = 4.5937, 2.9587
X_O = 0.3049
U_TI, U_O = 0.0060, 0.0075
WAVELENGTH = 0.71073
SCALE = 40.0
LIMIT = 0.70  # sin(theta)/lambda

INS = f"""TITL TiO2 rutile, Mo K-alpha (simulated data)
CELL {WAVELENGTH} {A} {A} {C} 90 90 90
ZERR 2 0.0003 0.0003 0.0002 0 0 0
LATT 1
SYMM -X, -Y, Z
SYMM 1/2-Y, 1/2+X, 1/2+Z
SYMM 1/2+Y, 1/2-X, 1/2+Z
SYMM 1/2-X, 1/2+Y, 1/2-Z
SYMM 1/2+X, 1/2-Y, 1/2-Z
SYMM Y, X, -Z
SYMM -Y, -X, -Z
SFAC TI O
UNIT 2 4
L.S. 10
FVAR 1.0
TI1   1  0.00000  0.00000  0.00000  10.12500  {U_TI:.4f}
O1    2  {X_O:.5f}  {X_O:.5f}  0.00000  10.25000  {U_O:.4f}
HKLF 4
END
"""


def main():
    EXAMPLE.mkdir(parents=True, exist_ok=True)
    (EXAMPLE / "tio2.ins").write_text(INS)

    cell = gemmi.UnitCell(A, A, C, 90, 90, 90)
    ops_all = gemmi.SpaceGroup("P 42/m n m").operations()
    # The orbit of each site (its distinct images in the cell), with its form factor and B.
    sites = []
    for el, xyz, u in (("Ti", (0.0, 0.0, 0.0), U_TI), ("O", (X_O, X_O, 0.0), U_O)):
        orbit = []
        for op in ops_all.sym_ops:
            p = [x % 1.0 for x in op.apply_to_xyz(list(xyz))]
            if not any(all(abs((a - b + 0.5) % 1.0 - 0.5) < 1e-6 for a, b in zip(p, q)) for q in orbit):
                orbit.append(p)
        sites.append((gemmi.Element(el).it92, 8 * math.pi ** 2 * u, orbit))

    def f2_of(hkl):
        s2 = (0.5 / cell.calculate_d(list(hkl))) ** 2
        f = 0j
        for coef, b, orbit in sites:
            amplitude = coef.calculate_sf(s2) * math.exp(-b * s2)
            for p in orbit:
                f += amplitude * complex(math.cos(2 * math.pi * sum(h * x for h, x in zip(hkl, p))),
                                         math.sin(2 * math.pi * sum(h * x for h, x in zip(hkl, p))))
        return abs(f) ** 2

    sg = gemmi.SpaceGroup("P 42/m n m")
    ops = sg.operations()
    hmax = int(2 * LIMIT * A) + 1
    lmax = int(2 * LIMIT * C) + 1
    rng = random.Random(20261231)
    unique = {}
    for h in range(-hmax, hmax + 1):
        for k in range(-hmax, hmax + 1):
            for l in range(-lmax, lmax + 1):
                if (h, k, l) == (0, 0, 0) or ops.is_systematically_absent([h, k, l]):
                    continue
                stol = 0.5 / cell.calculate_d([h, k, l])
                if stol > LIMIT:
                    continue
                key = min(tuple(op.apply_to_hkl([h, k, l])) for op in ops.sym_ops)
                key = min(key, min(tuple(-x for x in op.apply_to_hkl([h, k, l])) for op in ops.sym_ops))
                unique.setdefault(key, []).append((h, k, l))
    lines = []
    for key in sorted(unique):
        f2 = f2_of(key)
        members = sorted(set(unique[key]))
        for hkl in rng.sample(members, min(len(members), rng.randint(1, 4))):
            i = SCALE * f2 / 100.0
            sigma = math.sqrt(i + (0.02 * i) ** 2) + 1.0
            observed = i + rng.gauss(0.0, sigma)
            lines.append(f"{hkl[0]:4d}{hkl[1]:4d}{hkl[2]:4d}{observed:8.2f}{sigma:8.2f}")
    rng.shuffle(lines)
    lines.append(f"{0:4d}{0:4d}{0:4d}{0:8.2f}{0:8.2f}")
    (EXAMPLE / "tio2.hkl").write_text("\n".join(lines) + "\n")
    print(f"{len(unique)} unique reflections, {len(lines) - 1} measured")


if __name__ == "__main__":
    main()
