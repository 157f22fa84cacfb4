#!/usr/bin/python3
"""Writes small numor files of every block layout the readers take, a compressed copy of one,
damaged copies, and the numbers each reader must give (expected.txt), computed here from the
values written.

    /usr/bin/python3 scripts/tests/make_numor_files.py tests/instrument/data/numors

Every file is a list of 80-column lines of lettered blocks: a marker line (one capital written
ten times), a count line of ten I8 fields, descriptive lines, then the data lines (F: five
reals of 16 columns, I: ten integers of 8 columns, J: eight integers of 10 columns, A: text
lines of 80 characters). The compressed copy is made with the system's gzip (-n, so that it is
the same on every run) and read back with "gzip -dc". The merge of two P01 numors is computed
with numpy and scipy, so the script runs under the system Python that has them.

expected.txt: one line per value, "<file> <key> <value>"; counts_sum is the sum of every count
of every frame, last_count the last cell of the last frame, frame_angle the detector angle of
the last frame (row 3 of its frame values).
"""
import gzip
import os
import random
import subprocess
import sys


def pad(line):
    assert len(line) <= 80, line
    return line.ljust(80)


class Numor:
    def __init__(self):
        self.lines = []

    def marker(self, letter):
        self.lines.append(pad(letter * 10))

    def count_line(self, values):
        values = list(values) + [0] * (10 - len(values))
        self.lines.append("".join("%8d" % v for v in values))

    def R(self, numor, third=0):
        self.marker("R")
        self.count_line([numor, 1, third])
        self.lines.append(pad("raw data of numor %06d" % numor))

    def A(self, text):
        self.marker("A")
        self.count_line([len(text), 0])
        for i in range(0, len(text), 80):
            self.lines.append(pad(text[i:i + 80]))

    def S(self, values=(0, 0, 0, 0)):
        self.marker("S")
        self.count_line(list(values) + [0, 0])

    def F(self, values):
        self.marker("F")
        self.count_line([len(values), 0])
        for i in range(0, len(values), 5):
            self.lines.append("".join("%16.8E" % v for v in values[i:i + 5]))

    def ints(self, letter, values, per_line, width):
        self.marker(letter)
        self.count_line([len(values), 0])
        for i in range(0, len(values), per_line):
            self.lines.append("".join("%*d" % (width, v) for v in values[i:i + per_line]))

    def I(self, values):
        self.ints("I", values, 10, 8)

    def J(self, values):
        self.ints("J", values, 8, 10)

    def text(self):
        return "".join(l.rstrip() + "\n" for l in self.lines)


def a1(code):
    return (code.ljust(4) + "D20CYCLE  " + "01-Jan-27 05:00:00").ljust(80)


def reals(n, set_values):
    v = [0.0] * n
    for p, x in set_values.items():
        v[p - 1] = x
    return v


def ints(n, set_values):
    v = [0] * n
    for p, x in set_values.items():
        v[p - 1] = x
    return v


def f32(x):
    """The value as the readers hold it: a single-precision real."""
    import struct
    return struct.unpack("f", struct.pack("f", x))[0]


rng = random.Random(20270101)
expected = []


def expect(name, **values):
    for key, value in values.items():
        expected.append("%s %s %s" % (name, key, repr(value)))


def write(directory, name, numor):
    with open(os.path.join(directory, name), "w") as f:
        f.write(numor.text())


def p01_numor(directory, numor, first_angle):
    # Three points of 25 cells and 2 angles: records of 29 integers (monitor, time in ms,
    # angle in thousandths, one unused value, the cells).
    frames, pixels, angles = 3, 25, 2
    n = Numor()
    n.R(numor)
    n.A(a1("P01"))
    n.A("P01 three points".ljust(80))
    n.S()
    n.I(ints(31, {4: 1, 5: angles, 7: frames, 24: pixels}))
    n.F(reals(50, {18: 2.4, 46: 10.0, 47: 10.5, 48: 11.0, 49: 0.5, 50: 0.25}))
    data, monitors, times, counts, thousandths = [], [], [], [], []
    for k in range(frames):
        mon, ms, angle = 50000 + 7 * k + numor % 10, 60000 + 1000 * k, first_angle + 100 * k
        cells = [rng.randint(1000, 99999) for _ in range(pixels)]
        data += [mon, ms, angle, 0] + cells
        monitors.append(mon)
        times.append(ms)
        counts.append(cells)
        thousandths.append(angle)
    n.I(data)
    name = "p01_%06d" % numor
    write(directory, name, n)
    expect(name, numor=numor, num_frames=frames, num_pixels=pixels,
           monitor=sum(monitors) / frames, time=sum(0.001 * t for t in times),
           counts_sum=sum(map(sum, counts)), last_count=counts[-1][-1], frame_angle=0.001 * thousandths[-1],
           wavelength=f32(2.4))
    return [0.001 * a for a in thousandths], monitors, counts


def p01(directory):
    """Two P01 numors, the second 0.03 degrees further, merged on the grid of the first: every
    detector d of a numor sits 6 degrees below detector d - 1 and is interpolated by the cubic
    spline through its points whose end slopes are those of the end intervals. Written are the
    grid points that lie inside a detector of both numors, away from every end point."""
    from scipy.interpolate import CubicSpline
    import numpy as np
    f = np.float32
    tables = [p01_numor(directory, 4711, 10000), p01_numor(directory, 4712, 10030)]
    # The angles as the reader holds them (thousandths scaled in single precision), each
    # detector 6 degrees below the one before. The grid steps by the file's own step, the
    # difference of the first two angles in thousandths (0.1 here, not the 0.10000038 of their
    # single-precision difference, which over 1443 points moves the last points by 5e-4
    # degrees, past the last angle), from the lowest angle, each point in double and held in
    # single precision; no point lies past the highest angle.
    knots = [[f(f(0.001) * f(round(a * 1000))) for a in angles] for angles, _, _ in tables]
    m_norm = tables[0][1][0]
    step = abs(round(tables[0][0][0] * 1000) - round(tables[0][0][1] * 1000)) / 1000.0
    splines, lo, hi = [], None, None
    for (angles, monitors, counts), first in zip(tables, knots):
        x = list(first)
        for d in range(25):
            if d > 0:
                x = [f(a - f(6)) for a in x]
            y = [counts[p][d] * m_norm / monitors[p] for p in range(3)]
            xs = [float(a) for a in x]
            s0, s1 = (y[1] - y[0]) / (xs[1] - xs[0]), (y[2] - y[1]) / (xs[2] - xs[1])
            splines.append((xs[0], xs[-1], CubicSpline(xs, y, bc_type=((1, s0), (1, s1)))))
            lo = xs[0] if lo is None else min(lo, xs[0])
            hi = xs[-1] if hi is None else max(hi, xs[-1])
    lo, hi = f(lo), f(hi)
    points = int(round((float(hi) - float(lo)) / step)) + 1
    while points > 1 and float(lo) + (points - 1) * step > float(hi) + 1e-3 * step:
        points -= 1
    for m in range(points):
        xm = float(f(min(float(lo) + m * step, float(hi))))
        inside = [s for a, b, s in splines if a - 1e-3 < xm < b + 1e-3]
        if len(inside) == 2 and all(a + 1e-3 < xm < b - 1e-3 for a, b, _ in splines if a - 1e-3 < xm < b + 1e-3):
            expected.append("p01_merge point_%d %r %r" % (m, xm, sum(float(s(xm)) for s in inside) / 2))
    expected.append("p01_merge points %d" % points)


def p02(directory, numor, counts, monitor, ms, start):
    # Layout 1: two F blocks and two I blocks; the frame values in F2, the counts in I2.
    pixels = len(counts)
    n = Numor()
    n.R(numor)
    n.A(a1("P02"))
    n.A(("P02 numor %d" % numor).ljust(80))
    n.S()
    n.I(ints(31, {4: 1, 5: 1, 9: 3, 24: pixels}))
    n.F(reals(50, {7: start, 18: 1.594, 46: 4.0, 47: 4.5, 48: 5.0}))
    n.F([float(ms), float(monitor), start, 1000.0 * start])
    n.I(counts)
    name = "p02_%06d" % numor
    write(directory, name, n)
    expect(name, numor=numor, num_frames=1, num_pixels=pixels, monitor=float(monitor), time=0.001 * ms,
           counts_sum=sum(counts), last_count=counts[-1], frame_angle=f32(start), wavelength=f32(1.594))
    return name


def p03(directory):
    frames, pixels, angles = 3, 12, 1
    n = Numor()
    n.R(3003)
    n.A(a1("p03"))
    n.A(("P03 scan" .ljust(72) + "  omega ").ljust(80))
    n.S()
    n.I(ints(31, {4: 1, 5: angles, 7: frames, 9: 2, 24: pixels}))
    n.F(reals(50, {18: 1.28, 36: 5.0, 37: 0.1, 38: 0.3}))
    monitors, times, counts = [], [], []
    for k in range(frames):
        n.S([k + 1])
        mon, ms = 20000.0 + k, 30000.0 + 10 * k
        n.F([ms, mon, 1234.0, 5000.0 + 100 * k])
        cells = [rng.randint(0, 9999) for _ in range(pixels)]
        n.I(cells)
        monitors.append(mon)
        times.append(ms)
        counts.append(cells)
    write(directory, "p03_003003", n)
    expect("p03_003003", numor=3003, num_frames=frames, num_pixels=pixels, monitor=sum(monitors) / frames,
           time=sum(0.001 * t for t in times), counts_sum=sum(map(sum, counts)), last_count=counts[-1][-1],
           frame_angle=1234.0, wavelength=f32(1.28))


def p05(directory):
    n = Numor()
    n.R(5005)
    n.A(a1("P05"))
    n.A("Title : nine banks Subtitle".ljust(80))
    n.S()
    n.F(reals(39, {1: 123456.0, 2: 600.0, 5: 1.1, 11: 7.5, 12: 2.0}))
    n.F([300.0, 301.0, 302.0])
    counts = []
    for _ in range(9):
        cells = [rng.randint(0, 50000) for _ in range(64)]
        n.I(cells)
        counts.append(cells)
    write(directory, "p05_005005", n)
    expect("p05_005005", numor=5005, num_frames=9, num_pixels=64, monitor=123456.0, time=600.0,
           counts_sum=sum(map(sum, counts)), last_count=counts[-1][-1], frame_angle=7.5, wavelength=f32(1.1))


def p14(directory):
    pixels = 1600
    n = Numor()
    n.R(14014)
    n.A(a1("P14"))
    n.A("Title : one detector Local contact".ljust(80))
    n.S()
    n.F(reals(4, {4: 2.52}))
    for _ in range(3):
        n.F(reals(5, {}))
    n.F(reals(52, {51: 987654.0, 52: 3600.0}))
    n.F(reals(5, {2: 1.5, 3: 1.6, 4: 1.7, 5: 4.0}))
    counts = [rng.randint(0, 2000000) for _ in range(pixels)]
    n.J(counts)
    write(directory, "p14_014014", n)
    expect("p14_014014", numor=14014, num_frames=1, num_pixels=pixels, monitor=987654.0, time=3600.0,
           counts_sum=sum(counts), last_count=counts[-1], frame_angle=0.0, wavelength=f32(2.52))


def sxtal(directory, code, numor, frames, pixels, angles):
    # Header R1, A1, A2, I1 (area detector: I1(2) = 2), F1; then one frame per point: an S
    # marker, its F block (time in ms, monitor, total counts, angles in thousandths), its I block.
    n = Numor()
    n.R(numor)
    n.A(a1(code))
    n.A(("%s frames" % code).ljust(72) + "omega   ")
    n.I(ints(31, {2: 2, 4: 3, 5: angles, 7: frames, 9: 1, 24: pixels}))
    n.F(reals(50, {9: 0.1, 13: 0.1, 17: 0.1, 18: 0.8, 36: 1.0, 37: 0.05, 38: 2.0}))
    monitors, counts, last_angle = [], [], 0.0
    for k in range(frames):
        n.S([k + 1])
        cells = [rng.randint(0, 999) for _ in range(pixels)]
        values = [1000.0, 10000.0 + k, float(sum(cells))] + [20000.0 + 50.0 * k + a for a in range(angles)]
        n.F(values)
        n.I(cells)
        monitors.append(values[1])
        counts.append(cells)
        last_angle = values[2]
    name = "%s_%06d" % (code.lower(), numor)
    write(directory, name, n)
    expect(name, numor=numor, num_frames=frames, num_pixels=pixels, monitor=monitors[-1],
           time=1.0, counts_sum=sum(map(sum, counts)), last_count=counts[-1][-1], frame_angle=last_angle,
           wavelength=f32(0.8))
    return n


def damaged(directory, p07):
    """Damaged copies of the P07 numor: each must be refused with the error pair set."""
    lines = p07.lines
    cut = [i for i, l in enumerate(lines) if l.startswith("IIIIIIIIII")][-1] + 3
    cases = {
        "bad_truncated": "".join(l.rstrip() + "\n" for l in lines[:cut]),
        "bad_empty": "",
        "bad_junk": "".join(chr(rng.randint(33, 126)) * 10 + "\n" for _ in range(40)),
    }
    # A header declaring 2000000000 pixels per frame.
    oversized = list(lines)
    i1 = [i for i, l in enumerate(lines) if l.startswith("IIIIIIIIII")][0]
    third = oversized[i1 + 4]  # I1 values 21 to 30
    oversized[i1 + 4] = third[:24] + "%8d" % 2000000000 + third[32:]
    cases["bad_oversized"] = "".join(l.rstrip() + "\n" for l in oversized)
    # A count line field that is no number.
    letters = list(lines)
    letters[i1 + 1] = "     3x1" + letters[i1 + 1][8:]
    cases["bad_letters"] = "".join(l.rstrip() + "\n" for l in letters)
    for name, text in cases.items():
        with open(os.path.join(directory, name), "w") as f:
            f.write(text)


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else "tests/instrument/data/numors"
    os.makedirs(directory, exist_ok=True)
    for f in os.listdir(directory):
        os.remove(os.path.join(directory, f))
    p01(directory)
    # Three P02 numors of a run 102580 to 102583 with 102582 missing: same wavelength and start.
    summed = [0] * 40
    for numor in (102580, 102581, 102583):
        counts = [rng.randint(0, 5000) for _ in range(40)]
        summed = [a + b for a, b in zip(summed, counts)]
        p02(directory, numor, counts, 40000 + numor % 10, 120000, 5.0)
    expected.append("p02_sum y " + " ".join(str(v) for v in summed))
    expected.append("p02_sum monitor %r" % float(sum(40000 + n % 10 for n in (102580, 102581, 102583))))
    p03(directory)
    p05(directory)
    p14(directory)
    p07 = sxtal(directory, "P07", 7007, 4, 16, 2)
    sxtal(directory, "P13", 13013, 5, 16, 1)
    # A compressed copy of numor 102581 (gzip, read by "gzip -dc"); the test puts it in a tree
    # where the plain file is missing.
    with open(os.path.join(directory, "p02_102581"), "rb") as f:
        plain = f.read()
    packed = subprocess.run(["gzip", "-n", "-9", "-c"], input=plain, capture_output=True, check=True).stdout
    assert gzip.decompress(packed) == plain
    with open(os.path.join(directory, "p02_102581.Z"), "wb") as f:
        f.write(packed)
    damaged(directory, p07)
    with open(os.path.join(directory, "expected.txt"), "w") as f:
        f.write("\n".join(expected) + "\n")


if __name__ == "__main__":
    main()
