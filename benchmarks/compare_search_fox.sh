#!/bin/sh
# Moves per second of our simulated annealing beside Fox (Debian package objcryst-fox) on a
# problem of the size of cimetidine: ours on the 17-atom rigid-body chain of
# tests/refinement/search/data (282 integrated intensities, P 1 21/c 1), Fox on its own
# cimetidine powder example (random start, N trials). Fox's cost is a full powder profile and
# its trials are parallel-tempering moves, ours an R factor on integrated intensities: the
# figures say how many trial moves a user gets per second, not that the two costs are alike.
#
# Usage: benchmarks/compare_search_fox.sh [build directory (default build)] [Fox trials (default 200000)]
# The build must have the benchmarks (cmake -DREFINORA_BENCHMARKS=ON, target search_moves_benchmark).
# Nothing is written outside a temporary directory, which is removed at the end.
set -eu

BUILD=${1:-build}
TRIALS=${2:-200000}
BENCH="$BUILD/benchmarks/search_moves_benchmark"
EXAMPLE=/usr/share/doc/objcryst-fox/example/Cimetidine-powder.xml.gz

[ -x "$BENCH" ] || { echo "no $BENCH: build the target search_moves_benchmark with REFINORA_BENCHMARKS=ON" >&2; exit 1; }
command -v fox >/dev/null 2>&1 || { echo "fox is not installed (apt-get install objcryst-fox)" >&2; exit 1; }
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed" >&2; exit 1; }
[ -r "$EXAMPLE" ] || { echo "no $EXAMPLE" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/compare_search_fox.XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM

# Ours: the trial move (cost over all reflections) and whole annealing runs.
"$BENCH" --benchmark_filter='chain_17_atoms' --benchmark_format=json >"$WORK/ours.json" 2>"$WORK/ours.err" || {
    cat "$WORK/ours.err" >&2
    exit 1
}
OURS_MOVE=$(/usr/bin/python3 -c '
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"].startswith("BM_Cost_Per_Move/") and "moves_per_second" in b:
        print("%.0f" % b["moves_per_second"]); break
else:
    print("0")' "$WORK/ours.json")
OURS_RUN=$(/usr/bin/python3 -c '
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"].startswith("BM_Annealing_Run/") and b.get("moves_per_second", 0) > 0:
        print("%.0f" % b["moves_per_second"]); break
else:
    print("0")' "$WORK/ours.json")

# Fox: its example from a random start, N trials; it reports the elapsed time of the run.
gunzip -c "$EXAMPLE" >"$WORK/Cimetidine-powder.xml"
(cd "$WORK" && xvfb-run -a fox --nogui Cimetidine-powder.xml --randomize -n "$TRIALS" -o "$WORK/out.xml") \
    >"$WORK/fox.log" 2>&1 || { tail -20 "$WORK/fox.log" >&2; exit 1; }
FOX_SECONDS=$(sed -n 's/^Elapsed time : *\([0-9.][0-9.]*\) s\..*/\1/p' "$WORK/fox.log" | tail -1)
[ -n "$FOX_SECONDS" ] || { echo "no elapsed time in Fox's output" >&2; tail -20 "$WORK/fox.log" >&2; exit 1; }

/usr/bin/python3 - "$OURS_MOVE" "$OURS_RUN" "$TRIALS" "$FOX_SECONDS" <<'EOF'
import sys
move, run, trials, seconds = float(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
fox = trials / seconds if seconds > 0 else 0.0
print("%-58s %14s" % ("", "moves/second"))
print("%-58s %14.0f" % ("Refinora, trial move (17 atoms, 282 reflections)", move))
if run > 0:
    print("%-58s %14.0f" % ("Refinora, whole annealing runs (same problem)", run))
print("%-58s %14.0f" % ("Fox, Cimetidine-powder example (%d trials, %.2f s)" % (trials, seconds), fox))
if fox > 0:
    print("%-58s %14.2f" % ("ratio Refinora trial move / Fox", move / fox))
    if run > 0:
        print("%-58s %14.2f" % ("ratio Refinora annealing run / Fox", run / fox))
EOF
