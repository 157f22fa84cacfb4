#!/bin/sh
# Regenerates the expected-output tables of the run-time's formatted I/O with gfortran.
# Usage: scripts/fortran/generate_format_tables.sh   (from anywhere; needs gfortran)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../tests/platform/data"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fc=${FC:-gfortran}
"$fc" -O0 -J "$work" "$here/format_cases_io.f90" "$here/format_write_cases.f90" -o "$work/write_cases"
"$fc" -O0 -J "$work" "$here/format_cases_io.f90" "$here/format_read_cases.f90" -o "$work/read_cases"
mkdir -p "$out"
"$work/write_cases" "$out/format_write_cases.txt"
"$work/read_cases" "$out/format_read_cases.txt"
echo "wrote $out/format_write_cases.txt and $out/format_read_cases.txt ($("$fc" --version | head -n 1))"
