#!/usr/bin/python3
"""Writes the single-crystal X-ray jobs (Mo, 0.71073 A) of the extinction refinements:

  urea_bc_exact.int, urea_bc_noisy.int, urea_bc_noisy_fit.txt, urea_bc.rcf
      urea, CO(NH2)2, P -4 21 m (a = 5.565, c = 4.684 A), whose F^2 carry the Becker-Coppens
      type I extinction of a Gaussian mosaic (Ext-Model 2) with Ext1 = 0.013 and Ext2 = 0.0023,
      which takes 26 % off the strongest F^2. The .int files ask the reader for the
      per-reflection coefficients (Iext 1); the control file refines the scale, Ext1 and Ext2
      and starts them at 0.09, 0.0065 and 0.004 (the tests change the extinction start).
  forsterite_noext.int, forsterite_ext1.rcf
      forsterite, Mg2SiO4, P b n m (a = 4.756, b = 10.207, c = 5.980 A), F^2 without
      extinction, with normal errors of sigma (seed 4: the data want Ext1 a little below 0,
      -0.0006 with a deviation of 0.0011); the control file refines the scale, the
      coordinates, the B and the Shelx-like isotropic Ext1 (Ext-Model 1) from 0.01.
  monoclinic_bc_exact.int, monoclinic_bc_noisy.int, monoclinic_bc.rcf
      a molecular crystal in P 21/n (a = 9.12, b = 11.46, c = 12.38 A, beta = 101.3 deg; 14
      atoms in general positions, P, S, 3 O, N, 8 C) whose F^2 carry the same Gaussian-mosaic
      extinction (Ext1 0.013, Ext2 0.0023); scale 0.01, sigma and noise as for urea (seed 2).
      The control file starts where a refinement usually does: every coordinate moved by
      +-0.02, every B 1.2 times the true one, the scale 0.008, Ext1 0.0065 and Ext2 0.004, the
      relaxation factors 0.5; it refines the scale, Ext1, Ext2 and x, y, z, B of every atom.

F^2 is computed by cctbx (python3-cctbx): the direct structure-factor sum of cctbx.xray with
the four-Gaussian form factors of International Tables Vol. C ("it1992") and f', f'' of the
Sasaki (1989) tables of cctbx.eltbx at the wavelength. The Becker-Coppens factor is applied
here in double precision with the coefficients the intensity reader forms (Iext 1):
  Q = 2000 lambda^3 / (V^2 sin 2theta), A = 0.58 + 0.48 c + 0.24 c^2, B = 0.02 - 0.025 c
  (c = cos 2theta), w = lambda / sin 2theta, a = 1.5 Ext1 / w,
  phi = (1 + a^2 / (2 Ext2^2))^(-1/2), x = (Q F^2 / 1.5) a phi,
  y = (1 + 2x + A x^2 / (1 + B x))^(-1/2),  F^2_obs = K y F^2  (K = 0.1).
The exact file has sigma = 1 % of F^2 + 0.05 and no noise; the noisy one draws normal errors
of that sigma (fixed seed), and urea_bc_noisy_fit.txt gives the scale, Ext1 and Ext2 that a
weighted least-squares fit by scipy (python3-scipy) finds on it, with their deviations.

Run from the top of the tree:  /usr/bin/python3 scripts/refinement/extinction_intensity_jobs.py
Writes to tests/refinement/data.
"""
import math
import pathlib
import random

from cctbx import crystal, miller
from cctbx.array_family import flex

from anomalous_intensity_jobs import control_head, control_tail, structure

OUT = pathlib.Path(__file__).resolve().parents[2] / "tests" / "refinement" / "data"
WAVELENGTH = 0.71073
S_MAX = 0.65  # sin(theta)/lambda of the shortest d
SCALE = 0.1
EXT1, EXT2 = 0.013, 0.0023
FORSTERITE_SEED = 4
MONOCLINIC_SCALE = 0.01
MONOCLINIC_SEED = 2

UREA = {
    "cell": (5.565, 5.565, 4.684, 90.0, 90.0, 90.0),
    "symbol": "P -4 21 m",
    # label, element, site, B (A^2), occupancy of the control file (site multiplicity / 8)
    "atoms": [
        ("C", "C", (0.0, 0.5, 0.3260), 1.5, 0.25),
        ("O", "O", (0.0, 0.5, 0.5953), 1.8, 0.25),
        ("N", "N", (0.1459, 0.6459, 0.1766), 2.2, 0.5),
        ("H1", "H", (0.2575, 0.7575, 0.2827), 3.5, 0.5),
        ("H2", "H", (0.1441, 0.6441, -0.0380), 3.5, 0.5),
    ],
}

FORSTERITE = {
    "cell": (4.756, 10.207, 5.980, 90.0, 90.0, 90.0),
    "symbol": "P b n m",
    "atoms": [
        ("Mg1", "Mg", (0.0, 0.0, 0.0), 0.40, 0.5),
        ("Mg2", "Mg", (0.9915, 0.2774, 0.25), 0.45, 0.5),
        ("Si", "Si", (0.4262, 0.0940, 0.25), 0.30, 0.5),
        ("O1", "O", (0.7657, 0.0913, 0.25), 0.45, 0.5),
        ("O2", "O", (0.2215, 0.4474, 0.25), 0.50, 0.5),
        ("O3", "O", (0.2777, 0.1628, 0.0331), 0.50, 1.0),
    ],
}

MONOCLINIC = {
    "cell": (9.12, 11.46, 12.38, 90.0, 101.3, 90.0),
    "symbol": "P 1 21/n 1",
    "atoms": [
        ("P1", "P", (0.3238, 0.1508, 0.6509), 2.2, 1.0),
        ("S1", "S", (0.0724, 0.5359, 0.3657), 2.6, 1.0),
        ("O1", "O", (0.4245, 0.8269, 0.1238), 3.1, 1.0),
        ("O2", "O", (0.5771, 0.3967, 0.9763), 3.4, 1.0),
        ("O3", "O", (0.0466, 0.8585, 0.2896), 2.9, 1.0),
        ("N1", "N", (0.1443, 0.1178, 0.3085), 2.7, 1.0),
        ("C1", "C", (0.8161, 0.1807, 0.5816), 2.5, 1.0),
        ("C2", "C", (0.6389, 0.3724, 0.5477), 2.8, 1.0),
        ("C3", "C", (0.0628, 0.0596, 0.2060), 3.0, 1.0),
        ("C4", "C", (0.6804, 0.4276, 0.3141), 2.4, 1.0),
        ("C5", "C", (0.7944, 0.6990, 0.2441), 3.2, 1.0),
        ("C6", "C", (0.5744, 0.5252, 0.8751), 2.6, 1.0),
        ("C7", "C", (0.7294, 0.2879, 0.9802), 3.3, 1.0),
        ("C8", "C", (0.1181, 0.4181, 0.7571), 2.9, 1.0),
    ],
}


def squared_structure_factors(model):
    xs = structure(WAVELENGTH, model["cell"], model["symbol"], model["atoms"])
    indices = miller.build_set(xs.crystal_symmetry(), anomalous_flag=False, d_min=0.5 / S_MAX)
    f2 = indices.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().intensities()
    d = f2.d_spacings().data()
    return xs.unit_cell().volume(), sorted(zip(f2.indices(), f2.data(), d))


def becker_coppens_gaussian(f2, d, volume, ext1=EXT1, ext2=EXT2):
    sin_t = WAVELENGTH / (2.0 * d)
    theta = math.asin(sin_t)
    sin_2t = math.sin(2.0 * theta)
    c = math.cos(2.0 * theta)
    q = 2000.0 * WAVELENGTH ** 3 / (volume * volume * sin_2t)
    a_coef = 0.58 + 0.48 * c + 0.24 * c * c
    b_coef = 0.02 - 0.025 * c
    w = WAVELENGTH / sin_2t
    a = 1.5 * ext1 / w
    phi = 1.0 / math.sqrt(1.0 + a * a / (2.0 * ext2 * ext2))
    x = (q * f2 / 1.5) * a * phi
    return 1.0 / math.sqrt(1.0 + 2.0 * x + a_coef * x * x / (1.0 + b_coef * x))


def intensity_file(name, title, rows, iext):
    lines = [
        title,
        "   (3i4,2f14.4,i3,3f8.4)",
        "!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat  Iext  Inuc",
        "%8.5f   0   0   0.0   0.0   0   %d   0" % (WAVELENGTH, iext),
    ]
    for (h, k, l), v, s in rows:
        lines.append("%4d%4d%4d%14.4f%14.4f%3d%8.4f%8.4f%8.4f" % (h, k, l, v, s, 1, 0.0, 0.0, 0.0))
    lines.append("%4d%4d%4d%14.4f%14.4f%3d" % (0, 0, 0, 0.0, 0.0, 0))
    (OUT / name).write_text("\n".join(lines) + "\n")


def sigma_of(v):
    return 0.01 * v + 0.05


def least_squares_fit(rows, volume):
    """The weighted least-squares fit of the scale, Ext1 and Ext2 to rows (F2 calculated, d,
    observed, sigma) by scipy, with the deviations as the refinement gives them: the inverse of
    the normal matrix times max(1, chi2), chi2 the weighted sum of squares over N - 3."""
    import numpy
    from scipy.optimize import least_squares

    def residuals(p):
        return [(o - p[0] * becker_coppens_gaussian(f2, d, volume, p[1], p[2]) * f2) / s for f2, d, o, s in rows]

    fit = least_squares(residuals, [SCALE, EXT1, EXT2], x_scale=[SCALE, EXT1, EXT2], xtol=1e-14, ftol=1e-14, gtol=1e-14)
    chi2 = float(numpy.sum(fit.fun ** 2)) / (len(rows) - 3)
    covariance = numpy.linalg.inv(fit.jac.T @ fit.jac) * max(1.0, chi2)
    return list(fit.x), list(numpy.sqrt(numpy.diag(covariance)))


def extinct_rows(reflections, volume, scale, rng):
    """The observations of the extinct F^2 above 0.05, exact and noisy; the noisy ones as (F^2
    calculated, d, observed, sigma) for a fit; and the least extinction factor."""
    exact, noisy, fitted, least_y = [], [], [], 1.0
    for hkl, f2, d in reflections:
        y = becker_coppens_gaussian(f2, d, volume)
        least_y = min(least_y, y)
        v = scale * y * f2
        if v < 0.05:
            continue
        s = sigma_of(v)
        exact.append((hkl, v, s))
        noisy.append((hkl, v + rng.gauss(0.0, s), s))
        fitted.append((f2, d, noisy[-1][1], s))
    return exact, noisy, fitted, least_y


def monoclinic_fit(rows, volume, indices):
    """The weighted least-squares fit by scipy of the scale, Ext1, Ext2 and x, y, z, B of every
    atom of the P 21/n crystal to rows (observed, sigma) of the reflections `indices`, from the
    true values; F^2 by cctbx as for the data. The values and deviations (as urea's) of the
    scale, Ext1 and Ext2."""
    import numpy
    from cctbx import adptbx
    from scipy.optimize import least_squares

    xs = structure(WAVELENGTH, MONOCLINIC["cell"], MONOCLINIC["symbol"], MONOCLINIC["atoms"])
    d = indices.d_spacings().data()
    observed = numpy.array([o for o, _ in rows])
    sigma = numpy.array([s for _, s in rows])

    def residuals(p):
        for k, sc in enumerate(xs.scatterers()):
            sc.site = tuple(p[3 + 4 * k: 6 + 4 * k])
            sc.u_iso = adptbx.b_as_u(p[6 + 4 * k])
        f2 = indices.structure_factors_from_scatterers(xs, algorithm="direct").f_calc().intensities().data()
        calc = [p[0] * becker_coppens_gaussian(f, dd, volume, p[1], p[2]) * f for f, dd in zip(f2, d)]
        return (observed - numpy.array(calc)) / sigma

    start = [MONOCLINIC_SCALE, EXT1, EXT2]
    for _, _, site, b, _ in MONOCLINIC["atoms"]:
        start += list(site) + [b]
    fit = least_squares(residuals, start, x_scale=[abs(v) if v else 0.01 for v in start], xtol=1e-12, ftol=1e-12,
                        gtol=1e-12)
    chi2 = float(numpy.sum(fit.fun ** 2)) / (len(rows) - len(start))
    covariance = numpy.linalg.inv(fit.jac.T @ fit.jac) * max(1.0, chi2)
    return list(fit.x[:3]), list(numpy.sqrt(numpy.diag(covariance))[:3])


def urea_files():
    volume, reflections = squared_structure_factors(UREA)
    exact, noisy, fitted, least_y = extinct_rows(reflections, volume, SCALE, random.Random(1))
    title = "Urea, X-ray F2 by cctbx at %.5f A, Becker-Coppens Gaussian extinction Ext1 %.4f Ext2 %.4f" % (
        WAVELENGTH, EXT1, EXT2)
    intensity_file("urea_bc_exact.int", title + ", no noise", exact, 1)
    intensity_file("urea_bc_noisy.int", title + ", normal noise of sigma", noisy, 1)
    # what the noisy data determine: the fit to them with the F^2 of cctbx, to 5 digits (the
    # file's observations are written with 4 decimals)
    fitted = [(f2, d, float("%.4f" % o), float("%.4f" % s)) for f2, d, o, s in fitted]
    values, sigmas = least_squares_fit(fitted, volume)
    lines = ["# urea_bc_noisy.int: scale, Ext1, Ext2 of the least-squares fit by scipy, then their deviations"]
    lines.append(" ".join("%.6g" % v for v in values))
    lines.append(" ".join("%.6g" % v for v in sigmas))
    (OUT / "urea_bc_noisy_fit.txt").write_text("\n".join(lines) + "\n")
    return len(exact), least_y


def atom_lines(model, codes):
    out = ""
    for label, element, (x, y, z), b, occ in model["atoms"]:
        c = codes.get(label, (0.0, 0.0, 0.0, 0.0))
        out += "%-6s %-4s %9.5f%9.5f%9.5f%9.5f%9.5f   0   0   0    0\n" % (label, element.upper(), x, y, z, b, occ)
        out += "            %9.2f%9.2f%9.2f%9.2f      0.00\n" % c
    return out


def control_file(name, title, model, phase_name, ncy, npar, codes, scale, ext, ext_model, ext_codes):
    text = title + "\n" + control_head(0, 1, ncy, npar, phase_name, len(model["atoms"]), 0.0, model["symbol"])
    text += atom_lines(model, codes) + control_tail(scale, 11.0, ext, ext_model, ext_codes, model["cell"][:3])
    (OUT / name).write_text(text)


def forsterite_files(seed=FORSTERITE_SEED):
    _, reflections = squared_structure_factors(FORSTERITE)
    rows = [(hkl, SCALE * f2, sigma_of(SCALE * f2)) for hkl, f2, _ in reflections if SCALE * f2 >= 0.05]
    rng = random.Random(seed)
    rows = [(hkl, v + rng.gauss(0.0, s), s) for hkl, v, s in rows]
    intensity_file("forsterite_noext.int",
                   "Forsterite, X-ray F2 by cctbx at %.5f A, no extinction, normal noise of sigma" % WAVELENGTH, rows, 0)
    # the scale is 1, Ext1 2, then x, y, z, B of each atom as the structure frees them
    codes, n = {}, 3
    for label, _, (x, y, z), _, _ in FORSTERITE["atoms"]:
        c = []
        for free in (label != "Mg1", label != "Mg1", label == "O3", True):
            c.append(10.0 * n + 1.0 if free else 0.0)
            n += 1 if free else 0
        codes[label] = tuple(c)
    control_file("forsterite_ext1.rcf",
                 "Forsterite Mg2SiO4, single-crystal X-ray intensities without extinction: the structure and the "
                 "Shelx-like Ext1 refined", FORSTERITE, "Forsterite", 30, n - 1, codes,
                 0.1, (0.01, 0.0), 1, (21.0, 0.0))
    return len(rows)


def monoclinic_files():
    volume, reflections = squared_structure_factors(MONOCLINIC)
    exact, noisy, _, least_y = extinct_rows(reflections, volume, MONOCLINIC_SCALE, random.Random(MONOCLINIC_SEED))
    title = "P 21/n molecular crystal, X-ray F2 by cctbx at %.5f A, Becker-Coppens Gaussian extinction Ext1 %.4f " \
            "Ext2 %.4f" % (WAVELENGTH, EXT1, EXT2)
    intensity_file("monoclinic_bc_exact.int", title + ", no noise", exact, 1)
    intensity_file("monoclinic_bc_noisy.int", title + ", normal noise of sigma", noisy, 1)
    # what the noisy data determine, from the rows as the file writes them
    indices = miller.set(crystal.symmetry(unit_cell=MONOCLINIC["cell"], space_group_symbol=MONOCLINIC["symbol"]),
                         flex.miller_index([hkl for hkl, _, _ in noisy]), anomalous_flag=False)
    values, sigmas = monoclinic_fit([(float("%.4f" % v), float("%.4f" % s)) for _, v, s in noisy], volume, indices)
    lines = ["# monoclinic_bc_noisy.int: scale, Ext1, Ext2 of the least-squares fit by scipy of them and the structure, "
             "then their deviations"]
    lines.append(" ".join("%.6g" % v for v in values))
    lines.append(" ".join("%.6g" % v for v in sigmas))
    (OUT / "monoclinic_bc_noisy_fit.txt").write_text("\n".join(lines) + "\n")
    # the start: each coordinate +-0.02 (signs drawn once), B 1.2 times the truth
    rng = random.Random(5)
    shifted = dict(MONOCLINIC)
    shifted["atoms"] = [(label, element, tuple(round(v + rng.choice((-0.02, 0.02)), 5) for v in site), round(1.2 * b, 5),
                         occ) for label, element, site, b, occ in MONOCLINIC["atoms"]]
    codes, n = {}, 4
    for label, *_ in MONOCLINIC["atoms"]:
        codes[label] = tuple(10.0 * (n + k) + 1.0 for k in range(4))
        n += 4
    name = "monoclinic_bc.rcf"
    control_file(name, "P 21/n molecular crystal, single-crystal X-ray intensities with Becker-Coppens Gaussian "
                 "extinction: the structure, the scale, Ext1 and Ext2 refined from a shifted start", shifted,
                 "P21n", 60, n - 1, codes, 0.8 * MONOCLINIC_SCALE, (0.0065, 0.004), 2, (21.0, 31.0))
    text = (OUT / name).read_text()
    text = text.replace("P 1 21/n 1  ", "P 21/n      ", 1)
    text = text.replace("  0.01  1.00  1.00  1.00  1.00", "  0.01  0.50  0.50  0.50  0.50", 1)
    text = text.replace("  90.000000  90.000000  90.000000", "  90.000000 %10.6f  90.000000" % MONOCLINIC["cell"][4], 1)
    (OUT / name).write_text(text)
    return len(exact), least_y


def urea_control_file():
    control_file("urea_bc.rcf",
                 "Urea, single-crystal X-ray intensities with Becker-Coppens Gaussian extinction: the scale, "
                 "Ext1 and Ext2 refined", UREA, "Urea", 60, 3, {},
                 0.9 * SCALE, (0.0065, 0.004), 2, (21.0, 31.0))


def main():
    import sys
    if len(sys.argv) > 1:  # another noise for the forsterite file alone
        forsterite_files(int(sys.argv[1]))
        return
    count, least_y = urea_files()
    print("urea", count, "reflections, least extinction factor %.3f" % least_y)
    urea_control_file()
    print("forsterite", forsterite_files(), "reflections")
    count, least_y = monoclinic_files()
    print("P 21/n crystal", count, "reflections, least extinction factor %.3f" % least_y)


if __name__ == "__main__":
    main()
