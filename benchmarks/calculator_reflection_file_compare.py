#!/usr/bin/python3
"""Times numpy re-indexing the reflection file of calculator_reflection_file_benchmark.cpp (200,000
SHELX lines read in the 3I4,2F8.2,I4 layout, multiplied by the matrix, written in the same
layout), interleaved with runs of the calculator's benchmark in one session, and prints the times
side by side with their ratio.

Needs python3-numpy (Debian) and a build of the benchmarks:
    /usr/bin/python3 benchmarks/calculator_reflection_file_compare.py [--binary build/benchmarks/calculator_reflection_file_benchmark]
The build and tests never run this script.
"""
import argparse
import json
import os
import subprocess
import tempfile
import time
from pathlib import Path

import numpy as np

REFLECTIONS = 200000
INTEGRAL = np.array([[1, 0, 0], [0, 0, -1], [0, 1, 0]], dtype=np.float32)  # a, -c, b
NAMES = {"integral": "BM_Transform_Reflection_File_Integral"}


def write_file(path):
    """The file the benchmark writes: reflection i has indices spread over -20..20."""
    i = np.arange(REFLECTIONS)
    h, k, l = i % 41 - 20, (i // 41) % 41 - 20, (i // 1681) % 41 - 20
    with open(path, "w") as out:
        for n in range(REFLECTIONS):
            out.write("%4d%4d%4d%8.2f%8.2f%4d\n" % (h[n], k[n], l[n], 10.0 + (n % 997), 0.5 + (n % 13) * 0.1, 1 + n % 3))


def numpy_job(source, target, matrix):
    # Every field of this file is set apart by a blank (indices within -20..20 in I4, values
    # below 10^4 in F8.2), so numpy's fast reader splitting on blanks gives the array the
    # fixed-width reader gives, in a tenth of its time.
    data = np.loadtxt(source, dtype=np.float64)
    hkl = data[:, :3].astype(np.float32) @ matrix.T
    rounded = np.floor(hkl + 0.5)
    keep = np.all(np.abs(hkl - rounded) < 0.001, axis=1)
    out = np.column_stack([rounded[keep], data[keep, 3:5], data[keep, 5]])
    np.savetxt(target, out, fmt="%4d%4d%4d%8.2f%8.2f%4d")


def library_time(binary, folder, name):
    result = subprocess.run([binary, "--benchmark_filter=^%s$" % name, "--benchmark_format=json"],
                            capture_output=True, text=True, check=True, env=dict(os.environ, REFLECTION_FILE_DIR=folder))
    return json.loads(result.stdout)["benchmarks"][0]["real_time"] / 1000.0  # ms to s


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/benchmarks/calculator_reflection_file_benchmark")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "calculator_benchmark.hkl"
        write_file(source)
        ours, theirs = [], []
        for _ in range(args.rounds):
            ours.append(library_time(args.binary, folder, NAMES["integral"]))
            start = time.perf_counter()
            numpy_job(source, Path(folder) / "numpy_trans.hkl", INTEGRAL)
            theirs.append(time.perf_counter() - start)
        # the fastest round of each side, as the other comparison scripts take
        a, b = min(ours), min(theirs)
        print("re-index 200,000 reflections, integral matrix (fastest of %d rounds)" % args.rounds)
        print("  calculator TRANSF_HKL_FILE  %8.1f ms" % (1000 * a))
        print("  numpy loadtxt/savetxt       %8.1f ms" % (1000 * b))
        print("  ratio numpy / calculator    %8.2f" % (b / a))


if __name__ == "__main__":
    main()
