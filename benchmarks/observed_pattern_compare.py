#!/usr/bin/python3
"""Times numpy.loadtxt on the X-Y-sigma pattern of observed_patterns_benchmark.cpp (50,000 lines of
x, y, sigma under six heading lines) against the observed-pattern reader on the same file,
interleaved in one session, and prints the times side by side with their ratio.

The benchmark program writes the file into OBSERVED_PATTERN_DIR, reads it through the
observed-pattern driver (heading, points, the pattern's range, step and variances) and leaves it
there; numpy.loadtxt then reads the three columns of the same bytes as doubles, on one thread.
With --earlier, an earlier build of the benchmark program is timed in the same rounds (it writes
the same file in a folder of its own).

Every time is the smallest of its runs (the machine may be shared: the least disturbed run is the
best estimate of the cost).

Needs python3-numpy (Debian) and a build of the benchmarks:
    /usr/bin/python3 benchmarks/observed_pattern_compare.py [--binary build/benchmarks/observed_patterns_benchmark]
        [--earlier OTHER_BUILD/benchmarks/observed_patterns_benchmark]
The build and tests never run this script.
"""
import json
import os
import subprocess
import tempfile
import time
from pathlib import Path

import numpy as np

from comparison_arguments import comparison_parser

POINTS = 50000
HEADING_LINES = 6
CASE = "BM_Xy_Sigma"


def reader_times(binary, folder, repetitions):
    """Milliseconds per read of the X-Y-sigma case, one per repetition."""
    env = dict(os.environ)
    if folder is not None:
        env["OBSERVED_PATTERN_DIR"] = str(folder)
    result = subprocess.run([str(binary), "--benchmark_filter=^%s$" % CASE, "--benchmark_format=json",
                             "--benchmark_repetitions=%d" % repetitions], capture_output=True, text=True, check=True,
                            env=env)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    times = []
    for b in json.loads(result.stdout)["benchmarks"]:
        if b.get("run_type") == "iteration":
            if b.get("error_occurred"):
                raise SystemExit("%s: %s" % (binary, b.get("error_message")))
            times.append(b["real_time"] * scale[b["time_unit"]])
    return times


def numpy_time(path):
    start = time.perf_counter()
    data = np.loadtxt(path, skiprows=HEADING_LINES, dtype=np.float64)
    elapsed = 1000.0 * (time.perf_counter() - start)
    assert data.shape == (POINTS, 3), data.shape
    return elapsed


def main():
    args = comparison_parser("observed_patterns_benchmark").parse_args()
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        ours, earlier, theirs = [], [], []
        for _ in range(args.rounds):
            ours.extend(reader_times(args.binary, folder, args.repetitions))
            if args.earlier:
                earlier.extend(reader_times(args.earlier, None, args.repetitions))
            theirs.append(numpy_time(folder / "bench.dat"))
        best, other = min(ours), min(theirs)
        print("read 50,000 X-Y-sigma lines (smallest time of %d rounds; the reader's of %d runs per round)"
              % (args.rounds, args.repetitions))
        print("  observed-pattern reader (INSTR 10)       %8.2f ms" % best)
        if earlier:
            print("  the same, earlier build                  %8.2f ms" % min(earlier))
        print("  numpy.loadtxt (3 columns, float64)       %8.2f ms" % other)
        print("  ratio numpy / reader                     %8.2f" % (other / best))
        if earlier:
            print("  ratio earlier build / reader             %8.2f" % (min(earlier) / best))


if __name__ == "__main__":
    main()
