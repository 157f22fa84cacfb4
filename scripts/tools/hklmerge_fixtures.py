#!/usr/bin/python3
"""Writes the reflection data sets of the hklmerge tests (tests/tools/hklmerge/data) from two
known structures, with the merged intensities that gemmi (Debian python3-gemmi, with
python3-numpy) computes from the same observations, so that the tests need neither.

plain.hkm, plain.hkl     an untwinned monoclinic crystal (P 1 21/c 1), free-format reflections
                         (h k l I sigma): every unique reflection measured one to four times at
                         random equivalents (Friedel mates included), systematic absences too.
plain_merged.txt         gemmi's merge of the observations without the absences: h k l, mean
                         intensity (weights 1/sigma^2), its sigma 1/sqrt(sum of weights), count.
twin.hkm, twin.col       a twinned pseudo-tetragonal crystal (P 21 21 21) in the one-line
                         Collacq layout (i6,3i4,2f10.2,4f8.2): three domains, domain 2 turned by
                         90 degrees about c (indices k, -h, l) and domain 3 a second phase with
                         half the c axis, whose reflections meet those of domain 1 with l even
                         (indices h, k, l/2). An observation holds the sum of the intensities of
                         the domains it meets, weighted by their volume fractions.
twin_expected.txt        per unique reflection of domain 1 (merged in P m m m): h k l, gemmi's
                         mean of the observations, the noise-free twinned intensity, and the
                         flag of each domain (1 contributes, 0 indices not integral, -1 absent in
                         P 21 21 21).

The observations carry a multiplicative noise of 5 % (kept within 15 %, so none is negative)
and a sigma drawn between 3.5 % and 6.5 % of the intensity, fixed by the seed.
Run from the top of the tree:  /usr/bin/python3 scripts/tools/hklmerge_fixtures.py
"""
import cmath
import math
import pathlib
import random

import gemmi
import numpy as np

OUT = pathlib.Path(__file__).resolve().parents[2] / "tests" / "tools" / "hklmerge" / "data"
WAVELENGTH = 1.2
SMAX = 0.40  # sin(theta)/lambda limit of the data
B_ISO = 0.5  # displacement parameter of every atom, angstrom^2


def reciprocal_metric(a, b, c, alpha, beta, gamma):
    ca, cb, cg = (math.cos(math.radians(x)) for x in (alpha, beta, gamma))
    g = [[a * a, a * b * cg, a * c * cb], [a * b * cg, b * b, b * c * ca], [a * c * cb, b * c * ca, c * c]]
    det = (g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) - g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0])
           + g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]))
    inv = [[0.0] * 3 for _ in range(3)]
    for i in range(3):
        for j in range(3):
            m = [[g[r][s] for s in range(3) if s != i] for r in range(3) if r != j]
            inv[i][j] = (-1) ** (i + j) * (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det
    return inv


def stol(h, gr):
    return 0.5 * math.sqrt(sum(h[i] * gr[i][j] * h[j] for i in range(3) for j in range(3)))


def structure_factor_squared(h, atoms, ops, gr):
    """|F|^2 with neutron scattering lengths (fm) and an isotropic displacement factor."""
    s = stol(h, gr)
    dw = math.exp(-B_ISO * s * s)
    f = 0j
    for b, x in atoms:
        for rot, t in ops:
            y = [sum(rot[i][j] * x[j] for j in range(3)) + t[i] for i in range(3)]
            f += b * dw * cmath.exp(2j * math.pi * sum(h[i] * y[i] for i in range(3)))
    return abs(f) ** 2


def op(text):
    """The operator of a text such as '-x+1/2,y,-z'."""
    rot, t = [], []
    for part in text.split(","):
        row, shift = [0, 0, 0], 0.0
        for term in part.replace("-", "+-").split("+"):
            if not term:
                continue
            sign = -1 if term.startswith("-") else 1
            term = term.lstrip("-")
            if term in "xyz":
                row["xyz".index(term)] = sign
            else:
                num, den = term.split("/")
                shift += sign * int(num) / int(den)
        rot.append(row)
        t.append(shift)
    return rot, t


def indices_within(gr, limit):
    for h in range(-limit, limit + 1):
        for k in range(-limit, limit + 1):
            for l in range(-limit, limit + 1):
                if (h, k, l) != (0, 0, 0) and stol((h, k, l), gr) <= SMAX:
                    yield (h, k, l)


def observe(rng, intensity):
    """A measured value and its sigma."""
    noise = max(-0.15, min(0.15, rng.gauss(0.0, 0.05)))
    return intensity * (1.0 + noise), intensity * rng.uniform(0.035, 0.065)


def gemmi_merge(cell, group, rows):
    data = gemmi.Intensities()
    data.set_data(gemmi.UnitCell(*cell), gemmi.SpaceGroup(group),
                  np.array([r[0] for r in rows], dtype=np.int32),
                  np.array([r[1] for r in rows], dtype=np.float64), np.array([r[2] for r in rows], dtype=np.float64))
    data.remove_systematic_absences()
    data.merge_in_place(gemmi.DataType.Mean)
    return [(tuple(int(c) for c in m), v, s, n)
            for m, v, s, n in zip(data.miller_array, data.value_array, data.sigma_array, data.nobs_array)]


def plain_set(rng):
    cell = (7.10, 9.30, 6.40, 90.0, 104.0, 90.0)
    gr = reciprocal_metric(*cell)
    ops = [op(t) for t in ("x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2")]
    atoms = [(9.45, (0.12, 0.21, 0.33)), (5.80, (0.37, 0.08, 0.71)), (5.13, (0.81, 0.44, 0.17)),
             (-1.90, (0.55, 0.63, 0.92))]

    def equivalents(h):
        a, b, c = h
        return [(a, b, c), (-a, b, -c), (-a, -b, -c), (a, -b, c)]

    seen, rows = set(), []
    for h in indices_within(gr, 8):
        key = max(equivalents(h))
        if key in seen:
            continue
        seen.add(key)
        absent = (h[1] == 0 and h[2] % 2 != 0) or (h[0] == 0 and h[2] == 0 and h[1] % 2 != 0)
        true = 0.0 if absent else max(structure_factor_squared(h, atoms, ops, gr), 1.0)
        for _ in range(rng.randint(1, 4)):
            m = rng.choice(equivalents(key))
            if absent:
                value, sigma = rng.uniform(0.3, 0.8), 1.0
            else:
                value, sigma = observe(rng, true)
            rows.append((m, round(value, 4), round(sigma, 4)))
    rng.shuffle(rows)
    with open(OUT / "plain.hkl", "w") as f:
        for m, v, s in rows:
            f.write(f"{m[0]:4d}{m[1]:4d}{m[2]:4d} {v:12.4f} {s:10.4f}\n")
    (OUT / "plain.hkm").write_text(
        "TITLE untwinned monoclinic test crystal\nINPFIL plain.hkl\nOUTFIL plain\n"
        "CELL 7.10 9.30 6.40 90.0 104.0 90.0\nSPGR P 1 21/c 1\nWAVE 1.2\nHKL_T 1\n")
    with open(OUT / "plain_merged.txt", "w") as f:
        f.write("# gemmi merge of plain.hkl in P 1 21/c 1 without absences: h k l mean sigma count\n")
        for m, v, s, n in gemmi_merge(cell, "P 1 21/c 1", rows):
            f.write(f"{m[0]:4d}{m[1]:4d}{m[2]:4d} {v:.6f} {s:.6f} {n}\n")


def twin_set(rng):
    cell = (5.00, 5.06, 7.10, 90.0, 90.0, 90.0)
    cell_3 = (5.00, 5.06, 3.55, 90.0, 90.0, 90.0)
    gr, gr_3 = reciprocal_metric(*cell), reciprocal_metric(*cell_3)
    ops = [op(t) for t in ("x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "x+1/2,-y+1/2,-z")]
    atoms = [(9.45, (0.07, 0.18, 0.26)), (5.80, (0.31, 0.42, 0.09)), (5.80, (0.66, 0.12, 0.41))]
    atoms_3 = [(6.65, (0.14, 0.37, 0.22)), (5.80, (0.43, 0.05, 0.31))]
    fractions = (0.6, 0.3, 0.1)

    def absent(h):
        """Whether an operator keeps h and gives it a phase h.t that is not integral (fractional
        indices included, as the absence test of the twin treatment takes them)."""
        for rot, t in ops:
            image = [sum(h[i] * rot[i][j] for i in range(3)) for j in range(3)]
            if all(abs(image[j] - h[j]) < 1e-4 for j in range(3)):
                phase = sum(h[i] * t[i] for i in range(3))
                if abs(phase - round(phase)) > 1e-4:
                    return True
        return False

    def domains(h):
        a, b, c = h
        return [(a, b, c), (b, -a, c), (a, b, c / 2)]

    def twinned(h):
        total, flags = 0.0, []
        for n, hd in enumerate(domains(h)):
            if absent(hd):
                flags.append(-1)
                continue
            if any(abs(x - round(x)) > 1e-6 for x in hd):
                flags.append(0)
                continue
            flags.append(1)
            hd = tuple(int(round(x)) for x in hd)
            structure = (atoms, gr) if n < 2 else (atoms_3, gr_3)
            total += fractions[n] * structure_factor_squared(hd, structure[0], ops, structure[1])
        return total, flags

    def equivalents(h):
        a, b, c = h
        return sorted({(sa * a, sb * b, sc * c) for sa in (1, -1) for sb in (1, -1) for sc in (1, -1)})

    seen, rows, expected = set(), [], {}
    numor = 1000
    for h in indices_within(gr, 8):
        key = (abs(h[0]), abs(h[1]), abs(h[2]))
        if key in seen:
            continue
        seen.add(key)
        true, flags = twinned(key)
        if 1 in flags:
            true = max(true, 1.0)
        expected[key] = (true, flags)
        theta = math.degrees(math.asin(WAVELENGTH * stol(key, gr)))
        for _ in range(rng.randint(1, 4)):
            m = rng.choice(equivalents(key))
            if 1 in flags:
                value, sigma = observe(rng, true)
            else:
                value, sigma = rng.uniform(0.3, 0.8), 1.0
            numor += 1
            rows.append((numor, m, round(value, 2), round(sigma, 2), theta, rng.uniform(-180, 180),
                         rng.uniform(-180, 180)))
    rng.shuffle(rows)
    with open(OUT / "twin.col", "w") as f:
        for numor, m, v, s, theta, chi, phi in rows:
            f.write(f"{numor:6d}{m[0]:4d}{m[1]:4d}{m[2]:4d}{v:10.2f}{s:10.2f}{theta:8.2f}{theta:8.2f}"
                    f"{chi:8.2f}{phi:8.2f}\n")
    (OUT / "twin.hkm").write_text(
        "TITLE twinned pseudo-tetragonal test crystal\nINPFIL twin.col\nOUTFIL twin\n"
        "CELL 5.00 5.06 7.10 90 90 90\nSPGR P m m m\nWAVE 1.2\nHKL_T 4\n"
        "TWIN\nTWIN_nam domain 2 turned about c, domain 3 with half the c axis\nTWIN_typ 1\n"
        "TWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_mat 0 1 0 -1 0 0 0 0 1\nTWIN_mat 1 0 0 0 1 0 0 0 0.5\n"
        "TWIN_spg P 21 21 21\nTWIN_end\n")
    merged = {m: (v, s) for m, v, s, _ in gemmi_merge(cell, "P m m m", [(r[1], r[2], r[3]) for r in rows])}
    with open(OUT / "twin_expected.txt", "w") as f:
        f.write("# per unique reflection of domain 1 (P m m m): h k l, gemmi mean of the observations, its\n"
                "# sigma, the noise-free twinned intensity, the flags of domains 1 to 3 (-1 also for fractional\n# domain indices that the phase rule of the absences forbids)\n")
        for key in sorted(expected):
            v, s = merged[key]
            true, flags = expected[key]
            f.write(f"{key[0]:4d}{key[1]:4d}{key[2]:4d} {v:.6f} {s:.6f} {true:.6f} "
                    f"{','.join(str(x) for x in flags)}\n")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    plain_set(random.Random(20240611))
    twin_set(random.Random(20240612))


if __name__ == "__main__":
    main()
