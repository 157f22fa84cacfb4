#!/bin/sh
# Runs the same refinement jobs with two builds of refx and compares what they write: the
# summary (.sum), the listing (.out) and the profile file (.prf) of each job must be
# byte-identical apart from the lines that carry the date or the run time.
#
# Usage: scripts/refinement/compare_job_outputs.sh OLD_REFX NEW_REFX [JOB ...]
#   JOB is a control file (path/stem.rcf). Every other file of its folder is copied next to it
#   (data files, intensity files), so a job finds what its control file names. A job may rename
#   one of them for its run: path/stem.rcf:source=name (e.g. anglesite_sx.rcf:anglesite_cu.int=anglesite.int);
#   the control file itself may be renamed the same way (stem.rcf=other.rcf runs "other"), and
#   a source may be an absolute path.
#   Without JOBs: the bundled example, variants of it with other profiles and calculation
#   modes, and the job fixtures of the refinement tests whose output is deterministic (not the
#   searches seeded from the clock nor the simulations that draw counts).
# Prints "identical" or "differs" per job (with the first differing lines) and exits 1 when
# any job differs or fails to run in one build and not the other.
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 OLD_REFX NEW_REFX [JOB ...]" >&2
    exit 2
fi
old=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
new=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shift 2
for exe in "$old" "$new"; do
    if [ ! -x "$exe" ]; then
        echo "not an executable: $exe" >&2
        exit 2
    fi
done

root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The bundled example with another profile (job line and phase line) or with the optimised
# calculation modes switched on, so that every preparation and point routine of constant
# wavelength runs: pbso4_v<Npr>_<Opt>.
make_variant() {
    npr=$1 opt=$2
    dir="$work/variants/pbso4_v${npr}_$opt"
    mkdir -p "$dir"
    awk -v npr="$npr" -v opt="$opt" '
        NR == 3 { $2 = npr; $18 = opt; line = ""; for (i = 1; i <= NF; i++) line = line sprintf("%4s", $i); print line; next }
        NR == 31 { $14 = npr; print; next }
        { print }' "$root/examples/pbso4/pbso4.rcf" >"$dir/pbso4_v${npr}_$opt.rcf"
    cp "$root/examples/pbso4/pbso4.dat" "$dir/pbso4_v${npr}_$opt.dat"
    echo "$dir/pbso4_v${npr}_$opt.rcf"
}

if [ $# -eq 0 ]; then
    data="$root/tests/refinement/data"
    console="$root/tests/refinement/console/data"
    set -- "$root/examples/pbso4/pbso4.rcf" "$root/examples/pbso4/pbso4_sim.rcf" \
        "$(make_variant 5 0)" "$(make_variant 12 0)" \
        "$(make_variant 7 1)" "$(make_variant 5 1)" "$(make_variant 12 1)" \
        "$data/xray_one_phase.rcf" "$data/xray_neutron_two_phases.rcf" "$data/rigid_body.rcf" \
        "$data/profile_matching.rcf" "$data/magnetic_basis_functions.rcf" "$data/single_crystal.rcf" \
        "$data/laue_single_crystal.rcf" \
        "$data/anglesite_sx.rcf:anglesite_cu.int=anglesite.int:anglesite_sx.rcf=anglesite.rcf" \
        "$console/tof_cell_dtt1/pbso4_tof.rcf" \
        "$console/neutron_two_phases/al2o3_mgo.rcf" "$console/neutron_two_phases/al2o3_mgo_sim.rcf" \
        "$console/profile_matching/pbso4_pm.rcf:$root/examples/pbso4/pbso4.dat=pbso4_pm.dat" \
        "$console/profile_matching/pbso4_pm_atoms.rcf:$root/examples/pbso4/pbso4.dat=pbso4_pm_atoms.dat" \
        "$console/flipping_ratios/fe_fr.rcf" "$console/laue/nacl_laue.rcf" "$console/single_crystal/nacl_sx.rcf"
fi

# The lines that hold the date and clock of the run or the time it took.
volatile='(Date: [0-9]|Time: [0-9]|CPU Time:|^ *[0-9.]+ (minutes|seconds|hours) *$)'

# Runs one job with refx $1 in folder $2: copies the job's folder, applies the renamings.
run_job() {
    exe=$1 dir=$2 rcf=$3 renames=$4
    mkdir -p "$dir"
    src=$(dirname "$rcf")
    for f in "$src"/*; do
        [ -f "$f" ] && cp "$f" "$dir/"
    done
    stem=$(basename "$rcf" .rcf)
    old_ifs=$IFS
    IFS=:
    for r in $renames; do
        [ -n "$r" ] || continue
        from=${r%%=*} to=${r#*=}
        case "$from" in /*) cp "$from" "$dir/$to" ;; *) cp "$src/$from" "$dir/$to" ;; esac
        if [ "$from" = "$(basename "$rcf")" ]; then stem=${to%.rcf}; fi
    done
    IFS=$old_ifs
    (cd "$dir" && "$exe" "$stem" </dev/null >stdout.txt 2>&1; echo $? >status.txt) || true
    echo "$stem"
}

status=0
for job in "$@"; do
    rcf=${job%%:*}
    renames=
    case "$job" in *:*) renames=${job#*:} ;; esac
    name=$(basename "$rcf" .rcf)
    if [ ! -f "$rcf" ]; then
        echo "$name: no such control file: $rcf"
        status=1
        continue
    fi
    stem=$(run_job "$old" "$work/$name/old" "$rcf" "$renames")
    run_job "$new" "$work/$name/new" "$rcf" "$renames" >/dev/null
    verdict=identical
    notes=
    if ! cmp -s "$work/$name/old/status.txt" "$work/$name/new/status.txt"; then
        verdict=differs
        notes="exit status $(cat "$work/$name/old/status.txt") -> $(cat "$work/$name/new/status.txt")"
    fi
    compared=0
    for ext in sum out prf; do
        a="$work/$name/old/$stem.$ext" b="$work/$name/new/$stem.$ext"
        if [ ! -f "$a" ] && [ ! -f "$b" ]; then continue; fi
        if [ ! -f "$a" ] || [ ! -f "$b" ]; then
            verdict=differs
            notes="$notes; .$ext written by one build only"
            continue
        fi
        compared=$((compared + 1))
        grep -Ev "$volatile" "$a" >"$a.kept" || true
        grep -Ev "$volatile" "$b" >"$b.kept" || true
        if ! cmp -s "$a.kept" "$b.kept"; then
            verdict=differs
            notes="$notes; .$ext: $(diff "$a.kept" "$b.kept" | head -n 5 | tr '\n' '|')"
        fi
    done
    if [ "$compared" -eq 0 ] && [ "$verdict" = identical ]; then
        # Nothing to compare is no evidence of sameness.
        verdict=differs
        notes="no .sum, .out or .prf written (exit status $(cat "$work/$name/old/status.txt"))"
    fi
    if [ "$verdict" = identical ]; then
        echo "$name: identical ($compared files)"
    else
        echo "$name: differs ${notes#; }"
        status=1
    fi
done
exit $status
