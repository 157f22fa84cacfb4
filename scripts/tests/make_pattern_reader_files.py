#!/usr/bin/python3
"""Writes one small observed-pattern file per layout the pattern readers take, each from the
layout's own description (fixed columns written here column by column), and the pattern each
reader must give, computed here with numpy from the values written.

    /usr/bin/python3 scripts/tests/make_pattern_reader_files.py tests/patterns/data/readers

For every file <name> the script writes <name>.expected (<name>.<k>.expected when several
patterns of one file are checked, k a bank number or a second mode word's bank):
    line 1: "<mode> <bank> <points> <x_min> <x_max> <step>"  (mode "-" for none, bank 0 for a
            single-pattern reader, else the bank of a multi-bank file, counted from 1)
    then one line per point: "<x> <y> <variance>"
The numbers are written with enough digits to stand for single-precision values. Point counts
are chosen so that the last line of every block is a partial one: a reader that drops or
doubles the last point, or reads one line too few, is caught.
"""
import os
import sys

import numpy as np
from scipy.interpolate import CubicSpline

rng = np.random.default_rng(20270101)
out_dir = sys.argv[1] if len(sys.argv) > 1 else "tests/patterns/data/readers"
os.makedirs(out_dir, exist_ok=True)


def f32(v):
    return np.asarray(v, dtype=np.float32)


def write(name, text):
    with open(os.path.join(out_dir, name), "w", newline="\n") as f:
        f.write(text)


def expected(name, mode, bank, x, y, var, x_min, x_max, step):
    x, y, var = f32(x), f32(y), f32(var)
    assert len(x) == len(y) == len(var)
    lines = ["%s %d %d %.9g %.9g %.9g" % (mode, bank, len(x), x_min, x_max, step)]
    lines += ["%.9g %.9g %.9g" % t for t in zip(x, y, var)]
    write(name + ".expected", "\n".join(lines) + "\n")


def chunks(values, k):
    return [values[i:i + k] for i in range(0, len(values), k)]


def grid(x_min, step, n):
    # X(i) = X_Min + (i - 1) Step in single precision, as the readers form it.
    return f32(x_min) + np.arange(n, dtype=np.float32) * f32(step)


def counts(n, low=50, high=9000):
    return rng.integers(low, high, n).astype(np.float64)


# ----------------------------------------------------------------- free format (format 0)
n = 137
y = counts(n)
text = "! TITLE Free-format oracle\n! Legend_Y Counts\n   10.0  0.05  16.8\n"
text += "".join(" ".join("%d" % v for v in row) + "\n" for row in chunks(y, 7))
write("free.dat", text)
expected("free.dat", "-", 0, grid(10.0, 0.05, n), y, y, 10.0, 16.8, 0.05)

# A BANK line: bank and points in columns 5 to 41, start and step in columns 47 to 90.
n = 61
y = counts(n)
bank = "BANK" + ("%6d%8d" % (1, n)).ljust(37) + " " * 5 + "%12.3f%10.3f" % (1000.0, 5.0)
text = "# TITLE time-of-flight bank\n" + bank + "\n"
text += "".join(", ".join("%d" % v for v in row) + "\n" for row in chunks(y, 9))
write("free_bank.dat", text)
expected("free_bank.dat", "-", 0, grid(1000.0, 5.0, n), y, y, 1000.0, 1000.0 + (n - 1) * 5.0, 5.0)

# ----------------------------------------------------------------- XYSIGMA
n = 53
x = np.round(np.sort(rng.uniform(5.0, 60.0, n)), 4)
y = np.round(rng.uniform(10, 5000, n), 3)
s = np.round(np.sqrt(y) * rng.uniform(0.5, 2.0, n), 4)
text = "XY oracle, free header\n! a comment line\nScattering variable: 2theta\n"
text += "".join("%10.4f %12.3f %10.4f\n" % t for t in zip(x, y, s))
write("xysigma_free.xy", text)
expected("xysigma_free.xy", "XYSIGMA", 0, x, y, f32(s) * f32(s), x[0], x[-1], np.mean(np.diff(x)))

# Fixed header with multipliers 2 (abscissa) and 1.5 (intensity and sigma), then a line of
# zeros that ends the data after more than ten points (not a point), then lines not read.
n = 23
x = np.round(np.linspace(1.0, 12.0, n), 4)
y = np.round(rng.uniform(10, 500, n), 3)
s = np.round(rng.uniform(1, 20, n), 4)
text = ("XYDATA\nTITLE fixed header\nCOND: x\nFILE: y\nTEMP   295.000   300.000\n"
        "INTER   2.0000  1.5000  0 0.00000 <- internal multipliers for X, Y-Sigma, Interpol, StepIn\n"
        "! MONITOR & N POINTS         0.00      23\n")
text += "".join("%14.5f%14.5f%14.5f\n" % t for t in zip(x, y, s))
text += "%14.5f%14.5f%14.5f\n" % (0, 0, 0) + "%14.5f%14.5f%14.5f\n" % (99, 99, 99)
write("xysigma_fixed.xy", text)
xm, ym = f32(2.0), f32(1.5)
expected("xysigma_fixed.xy", "XYSIGMA", 0, f32(x) * xm, f32(y) * ym, (ym * f32(s)) ** 2, x[0] * 2, x[-1] * 2,
         np.mean(np.diff(f32(x) * xm)))

# Interpolation code 1: irregular abscissae re-sampled onto the step of the "INTER" line by
# natural cubic splines through the intensities and through the variances (scipy's).
n = 31
spline_rng = np.random.default_rng(31)  # apart from the other files' draws
x = np.round(np.sort(np.concatenate([[20.0, 35.0], spline_rng.uniform(20.0, 35.0, n - 2)])), 3)
y = np.round(1000 + 400 * np.sin(x / 2.0) + 30 * x, 3)
s = np.round(5 + 0.2 * x + np.cos(x), 4)
step_in = 0.35
text = ("XYDATA\nTITLE spline\nCOND: x\nFILE: y\nTEMP   10.000\n"
        "INTER   1.0000  1.0000  1%8.5f <- internal multipliers for X, Y-Sigma, Interpol, StepIn\n" % step_in)
text += "".join("%14.5f%14.5f%14.5f\n" % t for t in zip(x, y, s))
text += "! room for the re-sampled points\n" * 20
write("xysigma_spline.xy", text)
xf, yf, vf = f32(x), f32(y), f32(s) ** 2
m = int(np.float32(np.float32(xf[-1] - xf[0]) / np.float32(step_in)) + np.float32(1.05))
assert m <= 6 + n + 20
xs = grid(xf[0], step_in, m)
ys = CubicSpline(xf.astype(np.float64), yf.astype(np.float64), bc_type="natural")(xs.astype(np.float64))
vs = np.abs(CubicSpline(xf.astype(np.float64), vf.astype(np.float64), bc_type="natural")(xs.astype(np.float64)))
expected("xysigma_spline.xy", "XYSIGMA", 0, xs, ys, vs, xf[0], xs[-1], step_in)

# ----------------------------------------------------------------- GSAS
gsas_head = "GSAS oracle title\nInstrument parameter file: oracle.prm\n"

# STD, constant wavelength: ten (count I2, intensity F6.0) pairs a line; coefficients in
# hundredths of a degree.
n = 47
y = counts(n, 10, 99999)
c = rng.integers(1, 4, n)
c[5] = 0  # a count of 0 is taken as 1
text = gsas_head + "BANK 1 %d %d CONST 1000.0 5.0 0 0 STD\n" % (n, (n + 9) // 10)
text += "".join("".join("%2d%6d" % (a, b) for a, b in zip(cc, yy)) + "\n"
                for cc, yy in zip(chunks(c, 10), chunks(y, 10)))
write("gsas_std.gsa", text)
expected("gsas_std.gsa", "GSAS", 0, grid(10.0, 0.05, n), y, np.abs(y) / np.maximum(c, 1), 10.0,
         10.0 + (n - 1) * 0.05, 0.05)

# ESD, five (intensity F8.0, sigma F8.0) pairs a line.
n = 23
y = np.round(rng.uniform(100, 99999, n), 1)
s = np.round(rng.uniform(1, 400, n), 2)
text = gsas_head + "BANK 1 %d %d CONST 2000.0 2.0 0 0 ESD\n" % (n, (n + 4) // 5)
text += "".join("".join("%8.1f%8.2f" % t for t in zip(yy, ss)) + "\n" for yy, ss in zip(chunks(y, 5), chunks(s, 5)))
write("gsas_esd.gsa", text)
expected("gsas_esd.gsa", "GSAS", 0, grid(20.0, 0.02, n), y, f32(s) ** 2, 20.0, 20.0 + (n - 1) * 0.02, 0.02)

# ALT with RALF: four (abscissa F8.0 in 1/32 us, intensity F7.0, sigma F5.0) triplets a line;
# intensities per 1000 us of channel width, the last channel dropped.
n = 19
t32 = np.cumsum(rng.integers(3000, 3400, n)).astype(np.float64) + 320000
y = np.round(rng.uniform(10, 9999, n), 2)
s = np.round(rng.uniform(0.1, 9.9, n), 2)
text = gsas_head + "BANK 1 %d %d RALF %d 96 0 0 ALT\n" % (n, (n + 3) // 4, int(t32[0]))
text += "".join("".join("%8d%7.2f%5.2f" % t for t in zip(a, b, d)) + "\n"
                for a, b, d in zip(chunks(t32, 4), chunks(y, 4), chunks(s, 4)))
write("gsas_ralf.gsa", text)
x = f32(t32) / f32(32.0)
d = x[1:] - x[:-1]
yy = f32(y[:-1]) * f32(1000.0) / d
ss = f32(s[:-1]) * f32(1000.0) / d
expected("gsas_ralf.gsa", "GSASTOF", 0, x[:-1], yy, ss * ss, t32[0] / 32.0, x[-2], 96 / 32.0)

# Three time-of-flight STD banks (ten F8.0 intensities a line); the second and the last
# are read by their bank numbers.
text = gsas_head
banks = {}
for b, n in ((1, 12), (2, 31), (3, 17)):
    y = counts(n)
    banks[b] = y
    text += "BANK %d %d %d CONST %d.0 %d.0 0 0 STD\n" % (b, n, (n + 9) // 10, 1000 * b, 4 + b)
    text += "".join("".join("%8d" % v for v in row) + "\n" for row in chunks(y, 10))
write("gsas_tof_banks.gsa", text)
for b, mode in ((2, "GSASTOF2"), (3, "GSASTOF3")):
    n = len(banks[b])
    x0, st = 1000.0 * b, 4.0 + b
    expected("gsas_tof_banks.gsa.%d" % b, mode, 0, grid(x0, st, n), banks[b], banks[b], x0, x0 + (n - 1) * st, st)

# ----------------------------------------------------------------- instrument layouts
# Format 1: start, step, end in free format; ten (count I2, intensity F6.0) pairs a line.
n = 47  # integer part of (14.6 - 10) / 0.1 + 1.5
y = counts(n)
c = rng.integers(1, 3, n)
text = "  10.0 0.1 14.6\n" + "".join("".join("%2d%6d" % (a, b) for a, b in zip(cc, yy)) + "\n"
                                      for cc, yy in zip(chunks(c, 10), chunks(y, 10)))
write("format1.dat", text)
expected("format1.dat", "P01OLD", 0, grid(10.0, 0.1, n), y, y / c, 10.0, 14.6, 0.1)

# Format 3: three text lines; line 4 in fixed columns (start and step with 3 implied
# decimals); line 5 the point count in I4; ten (count I2, intensity F8.0) pairs a line; one
# more line after the counts.
n = 43
y = counts(n, 100, 999999)
c = rng.integers(1, 5, n)
c[7] = 0
line4 = "%13d" % 123456 + " " * 10 + "%8d" % 12500 + " " * 45 + "%9d%9d%9d%9d" % (50, 300000, 0, 295500)
assert len(line4) == 112
text = "P02 oracle\nfirst line of the title\nsecond line\n" + line4 + "\n%4d\n" % n
text += "".join("".join("%2d%8d" % (a, b) for a, b in zip(cc, yy)) + "\n" for cc, yy in zip(chunks(c, 10), chunks(y, 10)))
text += "   -1000\n"
write("format3.dat", text)
expected("format3.dat", "P02", 0, grid(12.5, 0.05, n), y, y / np.maximum(c, 1), 12.5, 12.5 + (n - 1) * 0.05, 0.05)

# Format 4: "!" lines, then start, step, end; pairs of lines of ten F8.0 values: intensities,
# then their standard deviations.
n = 47  # integer part of (12.3 - 10) / 0.05 + 1.5
y = counts(n)
s = np.round(np.sqrt(y), 2)
text = "! NLS oracle\n! second comment\n10.0 0.05 12.3\n"
for yy, ss in zip(chunks(y, 10), chunks(s, 10)):
    text += "".join("%8d" % v for v in yy) + "\n" + "".join("%8.2f" % v for v in ss) + "\n"
write("format4.dat", text)
expected("format4.dat", "NLS", 0, grid(10.0, 0.05, n), y, f32(s) ** 2, 10.0, 12.3, 0.05)

# Format 5, the instrument layout: title, two lines, "!" lines, then points, temperatures,
# the sigma flag and two monitors; start, step, end; intensities; standard deviations.
n = 37
y = np.round(rng.uniform(10, 99999, n), 2)
s = np.round(np.sqrt(y), 2)
text = "Q02 oracle\nneutrons_cw 2theta, Wavelength (angstroms):    1.22500\n! Npoints ...\n! more\n"
text += "%6d %10.3f%10.3f%5d%18.1f%18.1f\n" % (n, 295.0, 300.0, 1, 1000.0, 2000.0)
text += "%12.5f%12.5f%12.5f\n" % (5.0, 0.1, 5.0 + (n - 1) * 0.1)
text += "".join("".join("%14.2f" % v for v in row) + "\n" for row in chunks(y, 8))
text += "".join("".join("%14.2f" % v for v in row) + "\n" for row in chunks(s, 8))
write("format5.dat", text)
expected("format5.dat", "Q02", 0, grid(5.0, 0.1, n), y, f32(s) ** 2, 5.0, 5.0 + (n - 1) * 0.1, 0.1)

# Without standard deviations: variance = (m5 / m6) Y when both monitors are above 1.
text = "Q02 oracle\nline 2\nline 3\n"
text += "%6d %10.3f%10.3f%5d%18.1f%18.1f\n" % (n, 2.0, 2.0, 0, 2000.0, 1000.0)
text += "%12.5f%12.5f%12.5f\n" % (5.0, 0.1, 5.0 + (n - 1) * 0.1)
text += "".join("".join("%14.2f" % v for v in row) + "\n" for row in chunks(y, 8))
write("format5_monitors.dat", text)
expected("format5_monitors.dat", "Q02", 0, grid(5.0, 0.1, n), y, 2.0 * f32(y), 5.0, 5.0 + (n - 1) * 0.1, 0.1)

# Format 6: step in columns 17-24 and start in columns 1-8 (3 implied decimals), monitors in
# columns 1-8 and 9-16; lines of ten (count I2, intensity F6.0) pairs up to a line whose first
# intensity is -1000. Every line before the marker is data.
lines = 6
y = counts(10 * lines)
c = rng.integers(1, 3, 10 * lines)
text = "P01 oracle\n" + " " * 16 + "%8d" % 100 + "\n" + "%8d" % 8000 + "\n" + "%8d%8d" % (40000, 20000) + "\n"
text += "".join("".join("%2d%6d" % (a, b) for a, b in zip(cc, yy)) + "\n" for cc, yy in zip(chunks(c, 10), chunks(y, 10)))
text += " 0 -1000" + " 0     0" * 9 + "\n"
write("format6.dat", text)
n = 10 * lines
expected("format6.dat", "P01", 0, grid(8.0, 0.1, n), y[:n], y[:n] * 2.0 / c[:n], 8.0, 8.0 + (n - 1) * 0.1, 0.1)

# Format 8: title, a line, start, step, end; ten F8.0 intensities a line, then the standard
# deviations in the same layout.
n = 53  # integer part of (15.2 - 10) / 0.1 + 1.005
y = counts(n)
s = np.round(np.sqrt(y) + 1, 2)
text = "DMC oracle\nsecond line\n 10.0 0.1 15.2\n"
text += "".join("".join("%8d" % v for v in row) + "\n" for row in chunks(y, 10))
text += "".join("".join("%8.2f" % v for v in row) + "\n" for row in chunks(s, 10))
write("format8.dat", text)
expected("format8.dat", "DMC", 0, grid(10.0, 0.1, n), y, f32(s) ** 2, 10.0, 15.2, 0.1)

# ----------------------------------------------------------------- X-ray diffractometers
# Socabim UXD: header keys, "_COUNTS" and blank-separated counts, four a line.
n = 53
y = counts(n)
text = "; UXD oracle\n_FILEVERSION=1\n_START=10.0\n_STEPSIZE=0.02\n_STEPTIME=2.0\n_STEPCOUNT=%d\n\n_COUNTS\n" % n
text += "".join("  ".join("%d" % v for v in row) + "\n" for row in chunks(y, 4))
write("socabim.uxd", text)
expected("socabim.uxd", "SOCABIM", 0, grid(10.0, 0.02, n), y, y, 10.0, 10.0 + (n - 1) * 0.02, 0.02)

# Count rates separated by ";", three a line: variance = |rate| / step time.
n = 29
y = np.round(rng.uniform(1, 900, n), 3)
text = "_START=20.0\n_STEPSIZE=0.05\n_STEPTIME=4.0\n_CPS\n"
text += "".join(";".join("%.3f" % v for v in row) + "\n" for row in chunks(y, 3))
write("socabim_cps.uxd", text)
expected("socabim_cps.uxd", "SOCABIM", 0, grid(20.0, 0.05, n), y, f32(y) / f32(4.0), 20.0, 20.0 + (n - 1) * 0.05, 0.05)

# PANalytical CSV.
n = 41
x = np.round(10.0 + 0.05 * np.arange(n), 4)
y = np.round(rng.uniform(10, 9999, n), 2)
text = ("Title 1,CSV oracle\nK-Alpha1 wavelength,1.540598\nK-Alpha2 wavelength,1.544426\n"
        "Ratio K-Alpha2/K-Alpha1,0.5\nData angle range,10.0000,12.0000\nScan step size,0.05\n"
        "No. of points,%d\n\n[Scan points]\nAngle,Intensity\n" % n)
text += "".join("%.4f,%.2f\n" % t for t in zip(x, y))
write("panalytical.csv", text)
expected("panalytical.csv", "PANALYTICAL", 0, x, y, y, 10.0, 12.0, 0.05)

# PANalytical JCP: an abscissa in F9.3, a blank column, five intensities in F11.3.
n = 45
y = np.round(rng.uniform(10, 99999, n), 3)
x = grid(10.0, 0.05, n)
text = ("JCP oracle\n##$WAVELENGTH ALPHA1= 1.540598\n## FIRSTX= 10.0\n## LASTX= %.3f\n## DELTAX= 0.05\n"
        "## NPOINTS= %d\n## XYDATA= X++<Y..Y>\n" % (x[-1], n))
for k, row in enumerate(chunks(y, 5)):
    text += "%9.3f " % x[5 * k] + "".join("%11.3f" % v for v in row) + "\n"
text += "## END=\n"
write("panalytical.jcp", text)
# The first abscissa of each line as written (3 decimals), the next four from it by the step.
xj = np.concatenate([f32(round(float(x[5 * k]), 3)) + np.arange(5, dtype=np.float32) * f32(0.05)
                     for k in range(n // 5)])
expected("panalytical.jcp", "PANALYTICAL", 0, xj, y, y, 10.0, x[-1], 0.05)

# PANalytical UDF: key lines ending in ",/"; eight intensities of 8 columns a line, each but
# the last followed by a comma.
n = 53  # (12.6 - 10) / 0.05 + 1.2 truncated
y = counts(n, 10, 99999)
text = ("UDF oracle\nSampleIdent,oracle ,/\nLabdaAlpha1,          1.54060,/\nLabdaAlpha2,          1.54443,/\n"
        "RatioAlpha21,0.50000,/\nDataAngleRange,10.0000,12.6000,/\nScanStepSize,0.050,/\nRawScan\n")
text += "".join(",".join("%8d" % v for v in row) + "\n" for row in chunks(y, 8))
write("panalytical.udf", text)
expected("panalytical.udf", "PANALYTICAL", 0, grid(10.0, 0.05, n), y, y, 10.0, 12.6, 0.05)

# PANalytical XRDML.
n = 31
y = counts(n)
text = ('<?xml version="1.0"?>\n<xrdMeasurements>\n<usedWavelength intended="K-Alpha 1">\n'
        '<kAlpha1 unit="Angstrom">1.5405980</kAlpha1>\n<kAlpha2 unit="Angstrom">1.5444260</kAlpha2>\n'
        '<kBeta unit="Angstrom">1.3922500</kBeta>\n<ratioKAlpha2KAlpha1>0.5000</ratioKAlpha2KAlpha1>\n'
        '</usedWavelength>\n<dataPoints>\n<positions axis="2Theta" unit="deg">\n'
        '<startPosition>15.0000</startPosition>\n<endPosition>18.0000</endPosition>\n</positions>\n'
        '<intensities unit="counts">' + " ".join("%d" % v for v in y) + "</intensities>\n</dataPoints>\n"
        "</xrdMeasurements>\n")
write("panalytical.xrdml", text)
expected("panalytical.xrdml", "PANALYTICAL", 0, grid(15.0, f32(3.0) / f32(n - 1), n), y, y, 15.0, 18.0, 3.0 / (n - 1))

# ----------------------------------------------------------------- counting time per point
# Title, three lines, start, step, end; five (time F6.0, counts F10.0) pairs a line; counts
# normalised to the mean time and taken as their own variance.
n = 53  # integer part of (12.6 - 10) / 0.05 + 1.5
t = rng.integers(1, 9, n).astype(np.float64)
y = counts(n)
text = "Time-variable oracle\nline 2\nline 3\nline 4\n10.0 0.05 12.6\n"
text += "".join("".join("%6.1f%10.1f" % p for p in zip(tt, yy)) + "\n" for tt, yy in zip(chunks(t, 5), chunks(y, 5)))
write("time_variable.dat", text)
mean = np.float32(np.sum(f32(t), dtype=np.float32)) / np.float32(n)
yn = f32(y) * mean / f32(t)
expected("time_variable.dat", "TIMEVARIABLE", 0, grid(10.0, 0.05, n), yn, yn, 10.0, 12.6, 0.05)

# ----------------------------------------------------------------- multi-bank ISIS profiles
# "fac_y" scales intensities and sigmas; a line of three small values ends a bank.
scale = 100.0
text = "ISIS oracle title\n fac_y %g\n" % scale
bank_data = {}
for b, n in ((1, 14), (2, 9)):
    x = np.round(np.cumsum(rng.uniform(9, 11, n)) + 5000 * b, 3)
    y = np.round(rng.uniform(0.5, 50, n), 4)
    s = np.round(rng.uniform(0.05, 2, n), 4)
    bank_data[b] = (x, y, s)
    text += "BANK %d %d\n" % (b, n) + "! a comment inside the bank\n"
    text += "".join("%12.3f %10.4f %8.4f\n" % p for p in zip(x, y, s))
    text += "   0.0 0.0 0.0\n"
write("isis_banks.dat", text)
for b, (x, y, s) in bank_data.items():
    v = (f32(scale) * f32(s)) ** 2
    v = np.where(v >= 0.1, v, scale)
    expected("isis_banks.dat.%d" % b, "ISIS", b, x, f32(y) * f32(scale), v, x[0], x[-1],
             (f32(x[-1]) - f32(x[0])) / (len(x) - 1))

# Bin-width normalisation, switched on by "RALF" on the first BANK line: intensities and
# standard deviations per unit of the following abscissa interval, the last point dropped;
# the step still reaches to the dropped point. No "fac_y": the scale is 1000.
ralf_rng = np.random.default_rng(47)  # apart from the other files' draws
n = 12
x = np.round(np.cumsum(ralf_rng.uniform(8, 12, n)) + 20000, 3)
y = np.round(ralf_rng.uniform(0.5, 50, n), 4)
s = np.round(ralf_rng.uniform(0.05, 2, n), 4)
text = "ISIS RALF oracle\nBANK 1 %d RALF\n" % n + "".join("%12.3f %10.4f %8.4f\n" % p for p in zip(x, y, s))
write("isis_ralf.dat", text)
xf = f32(x)
w = xf[1:] - xf[:-1]
expected("isis_ralf.dat.1", "ISIS", 1, xf[:-1], f32(y[:-1]) * f32(1000.0) / w,
         (f32(1000.0) * f32(s[:-1])) ** 2 / (w * w), xf[0], xf[-2], (xf[-1] - xf[0]) / np.float32(n - 2))
