#!/usr/bin/python3
"""Writes GSAS powder data files (tests/refinement/setup/data/observed/gsas_*.gsa) and, beside
each, the points a reader must obtain from it (gsas_*.expected), so that the GSAS reader's
tests need neither numpy nor this script.

The files follow GSAS's published description of its raw powder data file: fixed records of
80 columns; a title record; optional comment records beginning with "#"; per bank a record
  BANK IBANK NCHAN NREC BINTYP BCOEF1 BCOEF2 BCOEF3 BCOEF4 TYPE
(free-format items) followed by NREC data records of the bank's type:
  STD  10(I2,F6.0)          number of counters and intensity, 10 points a record
  ESD  10F8.0               intensity and its e.s.d., 5 points a record
  ALT  4(F8.0,F7.4,F5.4)    position x 32, intensity and e.s.d., 4 points a record
For BINTYP CONST, BCOEF1 and BCOEF2 are the first position and the step (centidegrees of
2theta for constant-wavelength STD and ESD data, microseconds for time of flight); for RALF
(time of flight, ALT data) they are 32 x the first time of flight and 32 x the step.

The intensities are a synthetic pattern (background and Gaussian peaks, Poisson noise, fixed
seed) made with numpy. Each .expected file has a line "npts thmin step thmax ratio" (ratio:
the mean variance over intensity the reader reports) and then one line per point
"x y var iww" with the values a reader of the format obtains, computed here in double
precision from the values as written.

Run from the top of the tree:  /usr/bin/python3 scripts/refinement/gsas_pattern_files.py
"""
import pathlib

import numpy as np

OUT = pathlib.Path(__file__).resolve().parents[2] / "tests" / "refinement" / "setup" / "data" / "observed"
RNG = np.random.default_rng(20261219)


def profile(x, centres, height, width, background):
    y = np.full_like(x, background, dtype=float)
    for c in centres:
        y += height * np.exp(-0.5 * ((x - c) / width) ** 2)
    return RNG.poisson(y).astype(float)


def record(text):
    assert len(text) <= 80, text
    return text.ljust(80)


def f54(v):
    """F5.4 as Fortran writes it: no leading zero where five columns need it."""
    s = f"{v:.4f}"
    if len(s) > 5 and s.startswith("0"):
        s = s[1:]
    assert len(s) == 5, s
    return s


def bank_line(ibank, nchan, nrec, bintyp, coefs, dtype):
    c = " ".join(f"{v:g}" for v in coefs)
    return record(f"BANK {ibank} {nchan} {nrec} {bintyp} {c} {dtype}")


def std_records(counters, y):
    out = []
    for start in range(0, len(y), 10):
        out.append(record("".join(f"{int(c):2d}{int(v):6d}" for c, v in zip(counters[start:start + 10], y[start:start + 10]))))
    return out


def esd_records(y, s):
    out = []
    for start in range(0, len(y), 5):
        out.append(record("".join(f"{v:8.1f}{e:8.2f}" for v, e in zip(y[start:start + 5], s[start:start + 5]))))
    return out


def alt_records(x32, y, s):
    out = []
    for start in range(0, len(y), 4):
        out.append(record("".join(f"{int(p):8d}{v:7.4f}{f54(e)}"
                                  for p, v, e in zip(x32[start:start + 4], y[start:start + 4], s[start:start + 4]))))
    return out


def expected(x, y, var, iww, thmin, step, ratio):
    lines = [f"{len(x)} {thmin!r} {step!r} {float(x[-1])!r} {ratio!r}"]
    lines += [f"{float(a)!r} {float(b)!r} {float(c)!r} {int(d)}" for a, b, c, d in zip(x, y, var, iww)]
    return "\n".join(lines) + "\n"


def write(name, records, expect):
    (OUT / f"{name}.gsa").write_text("\n".join(records) + "\n")
    for i, e in enumerate(expect, 1):
        suffix = "" if len(expect) == 1 else f"_bank{i}"
        (OUT / f"{name}{suffix}.expected").write_text(e)


# Constant-wavelength STD bank: 2theta 10.00 to 10.44 in 0.02 (23 points, a short last record),
# counters 1 to 3; intensities written without a decimal point.
def std_cw():
    n = 23
    start, step = 1000.0, 2.0  # centidegrees
    x = (start + step * np.arange(n)) / 100.0
    y = profile(x, [10.2], 900.0, 0.04, 40.0)
    y[5] = 0.0  # an intensity of 0 becomes 1
    counters = RNG.integers(1, 4, n)
    counters[7] = 0  # a count of 0 becomes 1
    yr = np.where(y <= 1e-5, 1.0, y)
    cr = np.where(counters == 0, 1, counters)
    recs = [record("Synthetic constant-wavelength scan, STD records"), bank_line(1, n, 3, "CONST", [start, step, 0, 0], "STD")]
    recs += std_records(counters, y)
    return recs, [expected(x, yr, yr / cr, cr, start / 100.0, step / 100.0, 1.0)]


# Constant-wavelength ESD bank: 2theta 5.00 in 0.05, 17 points.
def esd_cw():
    n = 17
    start, step = 500.0, 5.0
    x = (start + step * np.arange(n)) / 100.0
    y = profile(x, [5.4], 2500.0, 0.08, 120.0)
    s = np.round(np.sqrt(y) * 1.1, 2)
    y = np.round(y, 1)
    var = s * s
    ratio = float(np.mean(var / np.maximum(y, 0.001)))
    recs = [record("Synthetic constant-wavelength scan, ESD records"), record("# written from the description of the format"),
            bank_line(2, n, 4, "CONST", [start, step, 0, 0], "ESD")]
    recs += esd_records(y, s)
    return recs, [expected(x, y, var, np.ones(n, int), start / 100.0, step / 100.0, ratio)]


def ralf_bank(ibank, n, tof0, dt_over_t, peaks):
    # Bin edges growing by the same ratio, 32 x the time of flight written as an integer.
    x32 = np.round(32.0 * tof0 * (1.0 + dt_over_t) ** np.arange(n))
    tof = x32 / 32.0
    y = np.round(profile(tof, peaks, 40.0, 6.0, 3.0) / 10.0 + 0.05, 4)
    s = np.round(np.sqrt(np.maximum(y, 0.01)) / 10.0, 4)
    d = tof[1:] - tof[:-1]
    yc = 1000.0 * y[:-1] / d
    vc = (1000.0 * s[:-1] / d) ** 2
    ratio = float(np.sum(vc / np.maximum(yc, 0.001)) / n)  # the bank's channel count divides
    nrec = (n + 3) // 4
    coefs = [x32[0], x32[1] - x32[0], x32[0], dt_over_t]
    recs = [bank_line(ibank, n, nrec, "RALF", coefs, "ALT")] + alt_records(x32, y, s)
    exp = expected(tof[:-1], yc, vc, np.ones(n - 1, int), coefs[0] / 32.0, coefs[1] / 32.0, ratio)
    return recs, exp


# Time-of-flight ALT RALF bank of 14 points (the last has no bin width and is dropped).
def alt_ralf():
    recs, exp = ralf_bank(1, 14, 5000.0, 0.002, [5050.0])
    return [record("Synthetic time-of-flight bank, ALT records, RALF bins")] + recs, [exp]


# Two banks of one file, read by two patterns in turn: an ESD time-of-flight bank with constant
# bins (coefficients in microseconds), then an ALT RALF bank.
def two_banks():
    n = 12
    start, step = 3000.0, 4.0
    x = start + step * np.arange(n)
    y = profile(x, [3020.0], 800.0, 5.0, 50.0)
    s = np.round(np.sqrt(y), 2)
    y = np.round(y, 1)
    var = s * s
    ratio = float(np.mean(var / np.maximum(y, 0.001)))
    recs = [record("Synthetic time-of-flight run, two banks"), bank_line(1, n, 3, "CONST", [start, step, 0, 0], "ESD")]
    recs += esd_records(y, s)
    exp1 = expected(x, y, var, np.ones(n, int), start, step, ratio)
    r2, exp2 = ralf_bank(2, 9, 8000.0, 0.004, [8100.0])
    return recs + r2, [exp1, exp2]


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, make in [("gsas_std_cw", std_cw), ("gsas_esd_cw", esd_cw), ("gsas_alt_ralf", alt_ralf),
                       ("gsas_two_banks", two_banks)]:
        recs, exp = make()
        write(name, recs, exp)


if __name__ == "__main__":
    main()
