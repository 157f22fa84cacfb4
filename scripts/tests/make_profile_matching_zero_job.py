#!/usr/bin/python3
"""Makes the observed pattern of the profile-matching job whose background starts too high.

Writes tests/refinement/console/data/profile_matching/pnma_zero.dat: an orthorhombic P n m a
phase (a 8.480, b 5.400, c 6.960 A), Cu K-alpha1,2 (1.54056 and 1.54439 A, ratio 0.5), 10 to
90 degrees 2theta in steps of 0.02. The reflections and their multiplicities come from gemmi's
space group (systematic absences, the mmm point group); each reflection's intensity is drawn
from an exponential distribution (Wilson's acentric statistics) times its multiplicity, about
one in four of them made weak, and spread by a Thompson-Cox-Hastings pseudo-Voigt of the
job's U V W Y (area normalised). The background slopes from 144 counts at 10 degrees to 89 at
90 (129 - 20 t, t = 2theta / 40 - 1, the control file's polynomial); the counts are Poisson
draws around the sum. The control file pnma_zero_flat.rcf beside it is written by hand.

Usage: /usr/bin/python3 scripts/tests/make_profile_matching_zero_job.py (the Debian python3, for python3-gemmi)
"""
import math
import pathlib
import sys

import gemmi
import numpy as np

CELL = (8.480, 5.400, 6.960, 90.0, 90.0, 90.0)
LAMBDA1, LAMBDA2, RATIO = 1.54056, 1.54439, 0.5
U, V, W, Y = 0.020, -0.015, 0.005, 0.050
THMIN, STEP, THMAX = 10.0, 0.02, 90.0
BKPOS, B0, B1 = 40.0, 129.0, -20.0


def reflections():
    """The (d, multiplicity) of every allowed reflection with 2theta(K-alpha2) within reach."""
    group = gemmi.SpaceGroup("P n m a")
    ops = group.operations()
    cell = gemmi.UnitCell(*CELL)
    d_min = LAMBDA2 / (2.0 * math.sin(math.radians(THMAX + 2.0) / 2.0))
    top = [int(cell.parameters[i] / d_min) + 1 for i in range(3)]
    unique = {}
    for h in range(-top[0], top[0] + 1):
        for k in range(-top[1], top[1] + 1):
            for l in range(-top[2], top[2] + 1):
                if (h, k, l) == (0, 0, 0) or ops.is_systematically_absent([h, k, l]):
                    continue
                d = cell.calculate_d([h, k, l])
                if d < d_min:
                    continue
                key = (abs(h), abs(k), abs(l))
                unique.setdefault(key, [d, 0])[1] += 1
    return sorted(unique.items(), key=lambda item: -item[1][0])


def pseudo_voigt(x, centre, theta):
    """The area-normalised Thompson-Cox-Hastings pseudo-Voigt at x (degrees)."""
    tan = math.tan(theta)
    hg = math.sqrt(max(U * tan * tan + V * tan + W, 1e-8))
    hl = Y / math.cos(theta)
    h = (hg**5 + 2.69269 * hg**4 * hl + 2.42843 * hg**3 * hl**2 + 4.47163 * hg**2 * hl**3 +
         0.07842 * hg * hl**4 + hl**5) ** 0.2
    q = hl / h
    eta = 1.36603 * q - 0.47719 * q * q + 0.11116 * q**3
    z = (x - centre) / h
    gauss = 2.0 / h * math.sqrt(math.log(2.0) / math.pi) * np.exp(-4.0 * math.log(2.0) * z * z)
    lorentz = 2.0 / (math.pi * h) / (1.0 + 4.0 * z * z)
    return eta * lorentz + (1.0 - eta) * gauss


def main() -> int:
    rng = np.random.default_rng(136)
    x = THMIN + STEP * np.arange(int(round((THMAX - THMIN) / STEP)) + 1)
    y = B0 + B1 * (x / BKPOS - 1.0)
    for _, (d, multiplicity) in reflections():
        area = 4.0 * multiplicity * rng.exponential(1.0)
        if rng.random() < 0.25:
            area *= 0.2
        for wavelength, share in ((LAMBDA1, 1.0), (LAMBDA2, RATIO)):
            s = wavelength / (2.0 * d)
            if s >= 1.0:
                continue
            theta = math.asin(s)
            centre = math.degrees(2.0 * theta)
            if centre > THMAX + 2.0:
                continue
            y = y + share * area * pseudo_voigt(x, centre, theta)
    counts = rng.poisson(y)
    target = pathlib.Path(__file__).resolve().parents[2] / "tests" / "refinement" / "console" / "data" / \
        "profile_matching" / "pnma_zero.dat"
    lines = [f"{THMIN:16.6f}{STEP:16.6f}{THMAX:16.6f}  orthorhombic P n m a: simulated X-ray pattern (Cu K-alpha1,2)"]
    for i in range(0, len(counts), 8):
        lines.append("".join(f"{c:10d}" for c in counts[i:i + 8]))
    target.write_text("\n".join(lines) + "\n")
    print(f"wrote {target}: {len(counts)} points, {len(reflections())} reflections")
    return 0


if __name__ == "__main__":
    sys.exit(main())
