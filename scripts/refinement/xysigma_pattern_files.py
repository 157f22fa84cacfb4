#!/usr/bin/python3
"""X, Y, sigma observed-pattern files (INSTR 10) and the values a reader must find in them.

The files follow the published layout of the format: an optional heading of six lines whose
first line starts with "XYDATA" and whose next five lines may hold the keywords
"INTER fx fy mode step" (multipliers of the abscissae and of the intensities and sigmas, the
interpolation mode, the constant step) and "TEMP t" (the sample temperature); without the
"XYDATA" mark every line before the first line of three numbers is a comment (a "TSAMP t"
among them gives the temperature).
Then one point a line: abscissa, intensity, standard deviation; lines starting with "!" or "#"
are comments anywhere.

Files as numpy.savetxt writes them (no heading, or "#" heading lines) must lose no point: the
heading of a file without the "XYDATA" mark ends at its first line of three numbers.

The expected values of the resampled file come from scipy's natural cubic spline, computed in
double precision, independently of the reader. Run from the repository root:
    /usr/bin/python3 scripts/refinement/xysigma_pattern_files.py
It rewrites tests/refinement/setup/data/observed/xysigma_*.
"""
import os

import numpy as np
from scipy.interpolate import CubicSpline

OUT = os.path.join("tests", "refinement", "setup", "data", "observed")


def profile(x):
    """A background of 100 counts with two Gaussian peaks."""
    return (100.0 + 900.0 * np.exp(-(((x - 11.0) / 0.12) ** 2))
            + 400.0 * np.exp(-(((x - 11.6) / 0.08) ** 2)))


def write(name, lines):
    with open(os.path.join(OUT, name), "w", newline="\n") as f:
        for line in lines:
            f.write(line + "\n")


def point_lines(x, y, s):
    return ["%10.4f %12.3f %10.4f" % (a, b, c) for a, b, c in zip(x, y, s)]


def plain_file():
    """No heading: six comment lines, the third with TSAMP; uneven steps; a 0 0 0 line and a
    comment line inside the data."""
    rng = np.random.default_rng(21)
    x = np.round(np.cumsum(np.concatenate(([20.0], rng.uniform(0.02, 0.06, 29)))), 4)
    y = np.round(profile(x - 9.0), 3)
    s = np.round(np.sqrt(y), 4)
    head = ["Powder pattern of a test sample, written as X Y sigma",
            "Instrument: laboratory diffractometer",
            "Sample temperature TSAMP 295.5  K",
            "Counting: 10 s per point",
            "Columns: 2theta  counts  sigma",
            "End of comments"]
    body = point_lines(x[:12], y[:12], s[:12]) + ["    0.0000        0.000     0.0000",
                                                   "! a comment line inside the data"]
    body += point_lines(x[12:], y[12:], s[12:])
    write("xysigma_plain.dat", head + body)
    with open(os.path.join(OUT, "xysigma_plain.expected"), "w", newline="\n") as f:
        f.write("# npts thmin thmax mean_step variance_ratio tsample\n")
        ratio = np.mean(s ** 2 / np.maximum(y, 0.001))
        f.write("%d %.4f %.4f %.8f %.8f %.1f\n" % (len(x), x[0], x[-1], (x[-1] - x[0]) / (len(x) - 1), ratio, 295.5))
        for a, b, c in zip(x, y, s):
            f.write("%.4f %.3f %.6f\n" % (a, b, c * c))


def scaled_file():
    """XYDATA heading with INTER multipliers 2 and 3, mode 0, and a TEMP line."""
    x = np.round(np.arange(5.0, 5.0 + 12 * 0.05, 0.05), 4)
    y = np.round(profile(x + 6.0), 3)
    s = np.round(np.sqrt(y), 4)
    head = ["XYDATA  scaled test pattern",
            "INTER  2.0  3.0  0  0.0",
            "TEMP   77.0",
            "! abscissae doubled, intensities and sigmas tripled",
            "Columns: x y sigma",
            "Heading ends here"]
    write("xysigma_scaled.dat", head + ["some text that is not data", "# comment"] + point_lines(x, y, s))
    with open(os.path.join(OUT, "xysigma_scaled.expected"), "w", newline="\n") as f:
        f.write("# npts thmin thmax mean_step variance_ratio tsample\n")
        ys, vs = 3.0 * y, (3.0 * s) ** 2
        f.write("%d %.4f %.4f %.8f %.8f %.1f\n" % (len(x), 2 * x[0], 2 * x[-1], 2 * (x[-1] - x[0]) / (len(x) - 1),
                                                   np.mean(vs / ys), 77.0))
        for a, b, c in zip(x, ys, vs):
            f.write("%.4f %.3f %.6f\n" % (2 * a, b, c))


def resampled_file():
    """XYDATA heading with INTER mode 1 and step 0.02 over uneven abscissae; the expected
    pattern is the natural cubic spline through the intensities and through the variances at
    the constant step, each bounded below by 1."""
    rng = np.random.default_rng(7)
    x = np.round(np.cumsum(np.concatenate(([10.0], rng.uniform(0.025, 0.045, 59)))), 4)
    y = np.round(profile(x), 3)
    s = np.round(np.sqrt(y), 4)
    step = 0.02
    head = ["XYDATA resampled test pattern",
            "TEMP 300.0",
            "INTER 1.0 1.0 1 %.2f" % step,
            "! uneven steps between 0.025 and 0.045",
            "! x y sigma",
            "! end"]
    write("xysigma_resampled.dat", head + point_lines(x, y, s))
    npts = int((x[-1] - x[0]) / step + 1.05)
    grid = x[0] + step * np.arange(npts)
    ny = np.maximum(1.0, CubicSpline(x, y, bc_type="natural")(grid))
    nv = np.maximum(1.0, CubicSpline(x, s * s, bc_type="natural")(grid))
    with open(os.path.join(OUT, "xysigma_resampled.expected"), "w", newline="\n") as f:
        f.write("# npts thmin thmax step variance_ratio_of_the_points_read tsample\n")
        f.write("%d %.4f %.6f %.4f %.8f %.1f\n" % (npts, x[0], x[0] + (npts - 1) * step, step,
                                                   np.mean(s * s / np.maximum(y, 0.001)), 300.0))
        for a, b, c in zip(grid, ny, nv):
            f.write("%.6f %.6f %.6f\n" % (a, b, c))


def savetxt_files():
    """Three-column files as numpy.savetxt writes them (the .xye of many programs): one without
    any heading, its first line a point, and one whose heading is savetxt's "#" lines with a
    TSAMP among them. Every point of either must be read; the expected file lists them all."""
    rng = np.random.default_rng(5)
    x = np.round(np.cumsum(np.concatenate(([15.0], rng.uniform(0.015, 0.025, 39)))), 4)
    y = np.round(profile(x - 4.0), 3)
    s = np.round(np.sqrt(y), 4)
    table = np.column_stack([x, y, s])
    np.savetxt(os.path.join(OUT, "xysigma_savetxt_bare.xye"), table, fmt="%.4f %.3f %.4f")
    np.savetxt(os.path.join(OUT, "xysigma_savetxt_heading.xye"), table, fmt="%.4f %.3f %.4f",
               header="written by numpy.savetxt\nTSAMP 150.0\n2theta counts sigma")
    with open(os.path.join(OUT, "xysigma_savetxt.expected"), "w", newline="\n") as f:
        f.write("# npts thmin thmax mean_step variance_ratio tsample_of_the_heading_file\n")
        f.write("%d %.4f %.4f %.8f %.8f %.1f\n" % (len(x), x[0], x[-1], (x[-1] - x[0]) / (len(x) - 1),
                                                   np.mean(s ** 2 / np.maximum(y, 0.001)), 150.0))
        for a, b, c in zip(x, y, s):
            f.write("%.4f %.3f %.6f\n" % (a, b, c * c))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    plain_file()
    scaled_file()
    resampled_file()
    savetxt_files()
