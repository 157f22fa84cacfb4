#!/usr/bin/python3
"""The constant-wavelength peak fit of a window of a refinement profile file, solved by
scipy.optimize.curve_fit, for the plotter's peak-fit test.

The profile file (tests/data/plotter/quickview/pbso4.prf, written by refx for the bundled
example) carries no standard deviations: the weights are those of counting statistics,
sigma = sqrt(max(|y|, 1)). The model is a straight background between the window's ends and
two pseudo-Voigt Ka1/Ka2 doublets (Ka2/Ka1 ratio 0.5 fixed, one FWHM sqrt(W) and one mixing
Eta0 for every component, no asymmetry). Refined: W, Eta0, the two background intensities,
then position and area of each peak. The window lies between the file's points, so that the
points in it do not depend on the rounding of x. Written: the window (its ends, its number of points and the index of its first point in
the file), the starting values,
the curve_fit values, the standard deviations widened by sqrt(reduced chi-square) when it
exceeds 1, the reduced chi-square, then the window's points (x as in the file, y).

Usage: scripts/make_cw_peak_fit_prf_case.py tests/data/plotter/quickview/pbso4.prf \
           > tests/plotter/fit/data/cw_fit_prf_case.txt
"""
import math
import sys

import numpy as np
from scipy.optimize import curve_fit

L1, L2, RATIO = 1.54056, 1.54439, 0.5
LN2 = math.log(2.0)
X1, X2 = 22.81, 25.09
START = [0.01, 0.5, 450.0, 420.0, 23.29, 4000.0, 24.53, 1500.0]


def pv(x, x0, h, eta):
    d = x - x0
    g = 2.0 * math.sqrt(LN2 / math.pi) / h * np.exp(-4.0 * LN2 * d * d / (h * h))
    l = 2.0 / (math.pi * h) / (1.0 + 4.0 * d * d / (h * h))
    return (1.0 - eta) * g + eta * l


def model(x, w, eta, b1, b2, *peaks):
    h = math.sqrt(w)
    y = b1 + (b2 - b1) * (x - X1) / (X2 - X1)
    for k in range(0, len(peaks), 2):
        pos, area = peaks[k], peaks[k + 1]
        s = L2 / L1 * math.sin(math.radians(pos / 2.0))
        pos2 = 2.0 * math.degrees(math.asin(s))
        y = y + area / (1.0 + RATIO) * (pv(x, pos, h, eta) + RATIO * pv(x, pos2, h, eta))
    return y


def profile_points(path):
    """The observed points of the file: its second line gives their number; they follow the
    column heading, one a line, the fields separated by tabs (x, then the observed y)."""
    with open(path) as f:
        lines = f.read().splitlines()
    count = int(lines[1].split()[1])
    start = next(i for i, line in enumerate(lines) if line.split()[:2] == ["2Theta", "Yobs"]) + 1
    rows = [line.split("\t") for line in lines[start:start + count]]
    return np.array([float(r[0]) for r in rows]), np.array([float(r[1]) for r in rows])


x, y = profile_points(sys.argv[1])
inside = (x > X1) & (x < X2)
first = int(np.argmax(inside))
x, y = x[inside], y[inside]
sigma = np.sqrt(np.maximum(np.abs(y), 1.0))
popt, pcov = curve_fit(model, x, y, p0=START, sigma=sigma, absolute_sigma=True, xtol=1e-12, ftol=1e-12,
                       maxfev=20000)
chi2r = float(np.sum(((y - model(x, *popt)) / sigma) ** 2) / (x.size - len(popt)))
esd = np.sqrt(np.diag(pcov)) * math.sqrt(max(chi2r, 1.0))
out = sys.stdout
out.write(f"window {X1} {X2} {x.size} {first}\n")
out.write("start " + " ".join(f"{v:.8g}" for v in START) + "\n")
out.write("fit " + " ".join(f"{v:.10g}" for v in popt) + "\n")
out.write("esd " + " ".join(f"{v:.10g}" for v in esd) + "\n")
out.write(f"chi2 {chi2r:.10g}\n")
for a, b in zip(x, y):
    out.write(f"{a:.6f} {b:.1f}\n")
