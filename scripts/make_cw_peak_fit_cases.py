#!/usr/bin/python3
"""Synthetic constant-wavelength doublet patterns and their least-squares solution by
scipy.optimize.curve_fit, for the plotter's peak-fit test.

Each case: a straight background through (x1, B1) and (x2, B2) plus pseudo-Voigt Ka1/Ka2
doublets (eta fixed, Ka2/Ka1 ratio fixed, FWHM refined per peak), counting noise of a fixed
seed. The fit window is x1 < x < x2; the pattern extends beyond it. Written: the points, the
starting values and, for the refined parameters (B1, B2, then position, area and FWHM of each
peak), the curve_fit values, the unscaled standard deviations and the reduced chi-square.

Usage: scripts/make_cw_peak_fit_cases.py > tests/plotter/fit/data/cw_fit_cases.txt
"""
import math
import sys

import numpy as np
from scipy.optimize import curve_fit

L1, L2, RATIO, ETA = 1.54056, 1.54439, 0.5, 0.4
LN2 = math.log(2.0)


def pv(x, x0, h):
    d = x - x0
    g = 2.0 * math.sqrt(LN2 / math.pi) / h * np.exp(-4.0 * LN2 * d * d / (h * h))
    l = 2.0 / (math.pi * h) / (1.0 + 4.0 * d * d / (h * h))
    v = (1.0 - ETA) * g + ETA * l
    # components further than 80 half-widths are not evaluated
    return np.where(np.abs(2.0 * d / h) < 80.0, v, 0.0)


def model(x, x1, x2, b1, b2, peaks):
    y = b1 + (b2 - b1) * (x - x1) / (x2 - x1)
    for pos, area, h in peaks:
        s = L2 / L1 * math.sin(math.radians(pos / 2.0))
        pos2 = 2.0 * math.degrees(math.asin(s))
        y = y + area / (1.0 + RATIO) * (pv(x, pos, h) + RATIO * pv(x, pos2, h))
    return y


CASES = [
    # name, x1, x2, step, seed, background (B1, B2), true peaks (pos, area, fwhm)
    ("interior", 29.0, 34.0, 0.01, 11, (100.0, 60.0), [(30.0, 400.0, 0.12), (31.2, 900.0, 0.15)]),
    # the second peak stands 0.05 degree inside the window's end: half of it is cut off
    ("edge", 29.0, 34.0, 0.01, 12, (100.0, 60.0), [(30.0, 400.0, 0.12), (33.95, 700.0, 0.14)]),
]

out = sys.stdout
for name, x1, x2, step, seed, (b1, b2), peaks in CASES:
    rng = np.random.default_rng(seed)
    x = np.round(np.arange(x1 - 0.5, x2 + 0.5 + step / 2, step), 6).astype(np.float32).astype(float)
    truth = model(x, x1, x2, b1, b2, peaks)
    y = np.float32(truth + np.sqrt(truth) * rng.standard_normal(x.size)).astype(float)
    var = np.float32(truth).astype(float)
    inside = (x > x1) & (x < x2)
    start = [b1 - 10.0, b2 + 10.0]
    for pos, area, h in peaks:
        start += [pos + 0.02, area * 0.8, h * 1.2]

    def f(xx, *p):
        return model(xx, x1, x2, p[0], p[1], [p[2 + 3 * k:5 + 3 * k] for k in range(len(peaks))])

    popt, pcov = curve_fit(f, x[inside], y[inside], p0=start, sigma=np.sqrt(var[inside]),
                           absolute_sigma=True, xtol=1e-12, ftol=1e-12, maxfev=20000)
    r = (y[inside] - f(x[inside], *popt)) ** 2 / var[inside]
    chi2r = r.sum() / (inside.sum() - len(popt))
    out.write(f"case {name} {x1} {x2} {len(peaks)} {x.size}\n")
    out.write("start " + " ".join(f"{v:.8g}" for v in start) + "\n")
    out.write("fit " + " ".join(f"{v:.10g}" for v in popt) + "\n")
    out.write("esd " + " ".join(f"{v:.10g}" for v in np.sqrt(np.diag(pcov))) + "\n")
    out.write(f"chi2 {chi2r:.10g}\n")
    for a, b, c in zip(x, y, var):
        out.write(f"{a:.9g} {b:.9g} {c:.9g}\n")
