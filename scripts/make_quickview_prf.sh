#!/bin/sh
# Remakes the refinement profile files (.prf) that the quick view's tests browse.
#
# Runs the suite's own refinement program on the bundled example in a temporary folder: the
# refinement of examples/pbso4/pbso4.rcf and the calculation job examples/pbso4/pbso4_sim.rcf.
# Both control files ask for no profile file, so the copies in the temporary folder get their
# "Prf" switch set to 3 (the refinement profile layout the plotter reads). The .prf files
# written are copied into tests/data/plotter/quickview/. Nothing is built here. The calculation
# job draws new counting noise on every run, so its file differs from one run to the next.
#
# Usage: scripts/make_quickview_prf.sh <build folder>     (refx is <build folder>/apps/refx)
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 <build folder holding apps/refx>" >&2
    exit 2
fi
refx=$(cd "$1" && pwd)/apps/refx
if [ ! -x "$refx" ]; then
    echo "$0: no refinement program at $refx (build the refx target first)" >&2
    exit 1
fi
top=$(cd "$(dirname "$0")/.." && pwd)
example=$top/examples/pbso4
target=$top/tests/data/plotter/quickview

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$example/pbso4.dat" "$work/"
for code in pbso4 pbso4_sim; do
    # The line after the "!Ipr Ppl ..." heading holds the output switches; Prf is the tenth.
    awk 'set { $10 = 3; line = ""; for (i = 1; i <= NF; i++) line = line sprintf("%4s", $i); print line; set = 0; next }
         /^!Ipr/ { set = 1 }
         { print }' "$example/$code.rcf" > "$work/$code.rcf"
    (cd "$work" && "$refx" "$code" < /dev/null > "$code.screen" 2>&1) || {
        echo "$0: refx $code failed; its screen:" >&2
        cat "$work/$code.screen" >&2
        exit 1
    }
done

mkdir -p "$target"
found=0
for prf in "$work"/*.prf; do
    [ -f "$prf" ] || continue
    cp "$prf" "$target/"
    echo "written: tests/data/plotter/quickview/$(basename "$prf")"
    found=$((found + 1))
done
if [ "$found" -eq 0 ]; then
    echo "$0: refx wrote no .prf file" >&2
    exit 1
fi
