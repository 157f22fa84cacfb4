#!/bin/sh
# Regenerates the expected-output tables of the run-time's formatted I/O with gfortran.
# Usage: scripts/fortran/generate_format_tables.sh   (from anywhere; needs gfortran)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../tests/platform/data"
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fc=${FC:-gfortran}
"$fc" -O0 -J "$work" "$here/format_cases_io.f90" "$here/format_write_cases.f90" -o "$work/write_cases"
"$fc" -O0 -J "$work" "$here/format_cases_io.f90" "$here/format_read_cases.f90" -o "$work/read_cases"
"$fc" -O0 -J "$work" "$here/format_random_cases.f90" -o "$work/random_cases"
"$fc" -O0 -J "$work" "$here/format_cases_io.f90" "$here/format_edge_cases.f90" -o "$work/edge_cases"
# The programs run in the scratch directory, so no unit file they open by number stays behind.
cd "$work"
./write_cases "$out/format_write_cases.txt"
./read_cases "$out/format_read_cases.txt"
./random_cases "$out/format_random_cases.txt"
./edge_cases "$out/format_edge_cases.txt"
echo "wrote the tables in $out ($("$fc" --version | head -n 1))"
