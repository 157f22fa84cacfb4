#!/usr/bin/python3
"""Building all 530 Hall settings: cctbx against the library, timed in one interleaved run.

Each repetition times cctbx (sgtbx.space_group(hall) for every Hall symbol of
tests/symmetry/data/hall_settings_reference.tsv) and then one run of the library's
benchmark BM_Build530HallSettings, which builds the same 530 symbols; the two alternate so
that both see the same load of the machine, and each reports its mean time per pass over
about the same stretch of time. Prints the minimum and median of each, in
milliseconds per build of all 530, and the ratio of the minima.

Usage: /usr/bin/python3 benchmarks/space_group_build_compare.py [--binary PATH] [--repetitions N]
(needs python3-cctbx: apt-get install python3-cctbx).
"""

import argparse
import json
import pathlib
import statistics
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
REFERENCE = ROOT / "tests" / "symmetry" / "data" / "hall_settings_reference.tsv"
DEFAULT_BINARY = ROOT / "build" / "benchmarks" / "space_group_build_benchmark"


def hall_symbols():
    lines = REFERENCE.read_text().splitlines()
    header = lines[0].split("\t")
    column = header.index("hall")
    return [line.split("\t")[column] for line in lines[1:] if line.strip()]


def time_cctbx(sgtbx, symbols, min_time):
    """Milliseconds per build of all symbols: the mean over passes filling min_time seconds,
    the statistic the library's benchmark reports for its own run."""
    passes = 0
    start = time.perf_counter()
    while True:
        for hall in symbols:
            sgtbx.space_group(hall)
        passes += 1
        elapsed = time.perf_counter() - start
        if elapsed >= min_time:
            return elapsed / passes * 1e3


def time_library(binary, min_time):
    """Milliseconds per build of all 530 symbols, from one benchmark run (real time)."""
    result = subprocess.run(
        [str(binary), "--benchmark_filter=^BM_Build530HallSettings$", "--benchmark_format=json",
         f"--benchmark_min_time={min_time}"],
        check=True, capture_output=True, text=True)
    runs = [b for b in json.loads(result.stdout)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    if not runs or "error_message" in runs[0]:
        sys.exit("the benchmark did not run: " + (runs[0].get("error_message", "") if runs else result.stdout))
    run = runs[0]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
    return run["real_time"] * scale


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", type=pathlib.Path, default=DEFAULT_BINARY,
                        help="the space_group_build_benchmark executable (Release build)")
    parser.add_argument("--repetitions", type=int, default=7, help="interleaved repetitions (at least 5)")
    parser.add_argument("--min-time", type=float, default=0.5,
                        help="seconds each side runs per repetition (its mean time per pass is kept)")
    args = parser.parse_args()
    if args.repetitions < 5:
        parser.error("at least 5 repetitions")
    if not args.binary.exists():
        sys.exit(f"no benchmark binary at {args.binary}: build the Release tree first")
    try:
        from cctbx import sgtbx
    except ImportError:
        sys.exit("cctbx is missing: apt-get install python3-cctbx")

    symbols = hall_symbols()
    if len(symbols) != 530:
        sys.exit(f"expected 530 Hall symbols in {REFERENCE}, found {len(symbols)}")
    for hall in symbols:  # every symbol must be one cctbx accepts, and warm its caches
        sgtbx.space_group(hall)

    cctbx_ms, library_ms = [], []
    for rep in range(args.repetitions):
        cctbx_ms.append(time_cctbx(sgtbx, symbols, args.min_time))
        library_ms.append(time_library(args.binary, args.min_time))
        print(f"repetition {rep + 1}: cctbx {cctbx_ms[-1]:.2f} ms, library {library_ms[-1]:.2f} ms", flush=True)

    print()
    print(f"{'all 530 Hall settings':24s} {'min (ms)':>10s} {'median (ms)':>12s}")
    print(f"{'cctbx sgtbx.space_group':24s} {min(cctbx_ms):10.2f} {statistics.median(cctbx_ms):12.2f}")
    print(f"{'library Set_SpaceGroup':24s} {min(library_ms):10.2f} {statistics.median(library_ms):12.2f}")
    print(f"ratio of minima, library / cctbx: {min(library_ms) / min(cctbx_ms):.3f}")


if __name__ == "__main__":
    main()
