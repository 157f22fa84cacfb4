"""Reads the numbers of a text file written by one of the plotter's writers back with numpy, as a
program that reads numbers separated by blanks does, and compares them with the values the
writer was given.

    read_back_numbers.py dat FILE EXPECTED TOLERANCE
        a free-format pattern file: the start, step and end of its first line, then every
        number of the lines after it (the intensities);
    read_back_numbers.py rows FILE EXPECTED TOLERANCE FIRST COUNT
        the numbers of COUNT lines from line FIRST (counted from 1).

EXPECTED holds the values, one a line; the largest difference may not exceed TOLERANCE. A field
of asterisks, or two numbers run together, is no number: the script then ends with status 1, as
it does when the counts or the values differ. Needs python3-numpy (Debian).
"""
import sys

import numpy as np


def main(argv):
    kind, path, expected_path, tolerance = argv[1], argv[2], argv[3], float(argv[4])
    with open(path, encoding="latin-1") as handle:
        lines = handle.read().splitlines()
    if kind == "dat":
        np.array(lines[0].split()[:3], dtype=float)  # start, step, end
        words = " ".join(lines[1:]).split()
    elif kind == "rows":
        first, count = int(argv[5]), int(argv[6])
        words = " ".join(lines[first - 1:first - 1 + count]).split()
    else:
        print("unknown kind " + kind)
        return 1
    try:
        values = np.array(words, dtype=float)
    except ValueError as error:
        print("not a number: " + str(error))
        return 1
    expected = np.loadtxt(expected_path, ndmin=1)
    if values.shape != expected.shape:
        print("%d numbers read, %d expected" % (values.size, expected.size))
        return 1
    worst = float(np.max(np.abs(values - expected))) if values.size else 0.0
    print("%d numbers, largest difference %g" % (values.size, worst))
    return 0 if worst <= tolerance else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
