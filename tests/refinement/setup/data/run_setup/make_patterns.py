#!/usr/bin/env python3
"""Writes the small observed patterns of the set-up fixtures in tests/refinement/data.

Each pattern is a smooth background with a few Gaussian peaks, written in the layout its
control file's INSTR code selects:
  xray_one_phase.dat            INSTR 0: "Thmin Step Thmax", then free-format intensities
  magnetic_basis_functions.dat  INSTR 0 (its control file names no data file: the job's code)
  xray_neutron_x.dat            INSTR 10: six comment lines, then "x y sigma" lines
  xray_neutron_n.dat            INSTR 1: "Thmin Step Thmax", then ten (I2,F6.0) pairs a line
Run from the repository root: python3 tests/refinement/setup/data/run_setup/make_patterns.py
"""
import math
import os

OUT = os.path.join("tests", "refinement", "data")


def profile(x, background, peaks):
    y = background[0] + background[1] * (x - background[2]) ** 2
    for centre, height, fwhm in peaks:
        s = fwhm / 2.3548
        y += height * math.exp(-0.5 * ((x - centre) / s) ** 2)
    return y


def grid(thmin, step, thmax):
    n = int((thmax - thmin) / step + 1.5)
    return [thmin + i * step for i in range(n)]


def write_free(name, thmin, step, thmax, background, peaks):
    xs = grid(thmin, step, thmax)
    ys = [round(profile(x, background, peaks)) for x in xs]
    with open(os.path.join(OUT, name), "w") as f:
        f.write(f"{thmin:10.4f}{step:10.4f}{thmax:10.4f}\n")
        for i in range(0, len(ys), 10):
            f.write("".join(f"{y:8d}" for y in ys[i:i + 10]) + "\n")


def write_xysigma(name, thmin, step, thmax, background, peaks):
    xs = grid(thmin, step, thmax)
    with open(os.path.join(OUT, name), "w") as f:
        f.write("Silicon, X-ray powder pattern written as X Y sigma\n")
        f.write("Laboratory diffractometer, Cu K-alpha\n")
        f.write("Sample temperature TSAMP 293.0\n")
        f.write("Counting time 5 s per point\n")
        f.write("Columns: 2theta counts sigma\n")
        f.write("End of comments\n")
        for x in xs:
            y = round(profile(x, background, peaks))
            f.write(f"{x:10.4f}{y:12.2f}{math.sqrt(y):10.4f}\n")


def write_pairs(name, thmin, step, thmax, background, peaks):
    xs = grid(thmin, step, thmax)
    with open(os.path.join(OUT, name), "w") as f:
        f.write(f"{thmin:10.4f}{step:10.4f}{thmax:10.4f}\n")
        line = ""
        for i, x in enumerate(xs):
            counters = 1 + i % 3
            line += f"{counters:2d}{round(profile(x, background, peaks)):6d}"
            if (i + 1) % 10 == 0 or i + 1 == len(xs):
                f.write(line + "\n")
                line = ""


# PbSO4 with Cu K-alpha: a few of its strong reflections near their positions.
write_free("xray_one_phase.dat", 10.0, 0.1, 120.0, (150.0, 0.004, 60.0),
           [(20.8, 900, 0.15), (26.7, 1500, 0.16), (29.7, 1800, 0.17), (43.7, 1000, 0.2), (51.6, 600, 0.22)])
# Mn with neutrons of 2.42 angstrom: magnetic and nuclear peaks.
write_free("magnetic_basis_functions.dat", 5.0, 0.1, 120.0, (300.0, 0.002, 60.0),
           [(14.1, 400, 0.5), (28.4, 800, 0.6), (47.0, 600, 0.8)])
# Silicon with Cu K-alpha.
write_xysigma("xray_neutron_x.dat", 10.0, 0.1, 100.0, (120.0, 0.003, 50.0),
              [(28.44, 3000, 0.12), (47.30, 2000, 0.14), (56.12, 1200, 0.15), (69.13, 400, 0.17), (76.38, 500, 0.18),
               (88.03, 600, 0.2)])
# Silicon and NiO with neutrons of 1.594 angstrom.
write_pairs("xray_neutron_n.dat", 5.0, 0.1, 150.0, (200.0, 0.001, 80.0),
            [(29.6, 700, 0.4), (37.8, 900, 0.45), (43.9, 1500, 0.5), (49.4, 600, 0.5), (64.1, 800, 0.6)])
