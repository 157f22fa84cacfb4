#!/usr/bin/python3
"""Per-cycle time of the three refinement-cycle jobs against the work their points do.

The benchmark program (`refinement_cycle_benchmark`) runs one cycle of its small, medium and
large jobs (BM_Cycle_<size>, the cycle as built) and the same cycles with the parts timed
(BM_Cycle_Split_<size>), which also counts the non-zero derivatives the point routine leaves
for each point. For every job this script prints the points P, the reflections in a point's
window W (mean over the points with reflections), the (point, reflection) pairs of a cycle
(P x W summed over the points), the non-zero derivatives per point D, the smallest cycle time
of the repetitions, and the time of the point profiles with the normal matrix of the timed run
(unblocked_points). That run wraps each point call in a clock, so its points run one after the
other on one thread outside the point blocks the cycle uses (BM_Cycle_Split's points_nm): the
column is the unblocked single-threaded point path, not a part of the cycle column beside it,
and may exceed it.

The scaling: the cost per pair and per point-derivative (P x D) should stay about constant
from one size to the next. A least-squares line through the three jobs, cycle = a PW + c (c the
part of a cycle that does not grow with the pairs: the ordering of the reflections, the cycle
listing), gives a, c and each job's time as the line predicts it. PW and PD grow together over
these jobs, so the line is fitted to the pairs only; the ratios show both. With --earlier PATH the
cycle times of another build's benchmark program are printed beside, with the ratio.

Usage: /usr/bin/python3 benchmarks/refinement_cycle_scaling.py [--binary PATH] [--earlier PATH]
       [--repetitions N] [--min-time SECONDS]
Needs python3-numpy; the build and the tests do not run this script.
"""
import argparse
import json
import subprocess
import sys
from pathlib import Path

import numpy as np

SIZES = ("Small", "Medium", "Large")


def run(binary, repetitions, min_time, split):
    """The counters of BM_Cycle[_Split]_<size> with the smallest time of the repetitions."""
    kind = "Split_" if split else ""
    pattern = "^BM_Cycle_%s(%s)$" % (kind, "|".join(SIZES))
    out = subprocess.run([str(binary), "--benchmark_filter=" + pattern, "--benchmark_format=json",
                          "--benchmark_repetitions=%d" % repetitions, "--benchmark_min_time=%g" % min_time,
                          "--benchmark_report_aggregates_only=false"],
                         check=True, capture_output=True, text=True).stdout
    best = {}
    for r in json.loads(out)["benchmarks"]:
        if r.get("run_type") == "aggregate":
            continue
        if r.get("error_occurred"):
            sys.exit("%s: %s" % (r["name"], r.get("error_message")))
        size = r["name"].split("/")[0].rsplit("_", 1)[1]
        if size not in best or r["fastest_ms"] < best[size]["fastest_ms"]:
            best[size] = r
    return best


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", type=Path, default=root / "build" / "benchmarks" / "refinement_cycle_benchmark")
    parser.add_argument("--earlier", type=Path, help="another build's benchmark program, timed beside")
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--min-time", type=float, default=0.5, help="seconds per measurement")
    args = parser.parse_args()
    for path in (args.binary, args.earlier):
        if path is not None and not path.exists():
            sys.exit("not found: %s (build the benchmarks first)" % path)

    plain = run(args.binary.resolve(), args.repetitions, args.min_time, False)
    split = run(args.binary.resolve(), args.repetitions, args.min_time, True)
    earlier = run(args.earlier.resolve(), args.repetitions, args.min_time, False) if args.earlier else {}
    missing = [s for s in SIZES if s not in plain or s not in split]
    if missing:
        sys.exit("the benchmark program has no job of size %s" % ", ".join(missing))

    rows = []
    for size in SIZES:
        p, s = plain[size], split[size]
        points = p["points"]
        pairs = p["point_reflections"]
        derivatives = s["nonzero_derivatives_per_point"]
        rows.append((size, int(points), p["window_reflections"], pairs, derivatives, int(p["parameters"]),
                     p["fastest_ms"], s["points_nm_ms"]))

    print("one cycle, smallest time of %d repetitions (milliseconds); PW = (point, reflection) pairs, "
          "PD = points x non-zero derivatives per point" % args.repetitions)
    print("%-7s %7s %6s %10s %6s %5s %10s %16s %12s %12s" % ("job", "P", "W", "PW", "D", "npar", "cycle",
                                                            "unblocked_points", "ns/pair", "ns/(P D)"))
    for size, points, window, pairs, derivatives, npar, cycle, points_nm in rows:
        print("%-7s %7d %6.1f %10.0f %6.1f %5d %10.2f %16.2f %12.1f %12.2f"
              % (size, points, window, pairs, derivatives, npar, cycle, points_nm, 1e6 * cycle / pairs,
                 1e6 * cycle / (points * derivatives)))
    print("unblocked_points: the point profiles with the normal matrix, one point after the other on one\n"
          "thread outside the point blocks (the timed run); the cycle column runs the blocks on the threads")

    first = rows[0]
    print("\nratios to the small job: PW, PD, cycle time")
    for size, points, window, pairs, derivatives, npar, cycle, points_nm in rows[1:]:
        print("%-7s PW %6.2f  PD %6.2f  cycle %6.2f" % (size, pairs / first[3], points * derivatives /
                                                       (first[1] * first[4]), cycle / first[6]))

    design = np.array([[r[3], 1.0] for r in rows])
    times = np.array([r[6] for r in rows])
    coefficients = np.linalg.lstsq(design, times, rcond=None)[0]
    print("\nline cycle = a PW + c: a %.3g ns per pair, c %.3g ms" % (1e6 * coefficients[0], coefficients[1]))
    for (size, *_), predicted, measured in zip(rows, design @ coefficients, times):
        print("%-7s measured %9.2f  line %9.2f  (%+.1f %%)" % (size, measured, predicted,
                                                            100.0 * (measured - predicted) / predicted))

    if earlier:
        print("\nbeside the earlier build (%s)" % args.earlier)
        for size, *_, cycle, _ in rows:
            if size in earlier:
                before = earlier[size]["fastest_ms"]
                print("%-7s earlier %9.2f  now %9.2f  ratio %6.2f" % (size, before, cycle, before / cycle))
            else:
                print("%-7s earlier      -     now %9.2f" % (size, cycle))


if __name__ == "__main__":
    main()
