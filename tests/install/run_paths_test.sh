#!/bin/bash
# No program takes a shared library from the folder it is started in.
#   run_paths_test.sh <folder of programs> <program>...
# Each program's dynamic section (readelf -d) holds no run path entry that is empty or relative
# (the loader reads both against the current folder); only absolute folders and $ORIGIN-based
# ones. The shared libraries the programs load from the suite are checked the same way. Then
# each program answers --version in a folder that holds junk files named as the libraries it
# loads (libm.so.6, libc.so.6, ...), as an unpacked archive could: it must not try to load them.
set -u
folder=$1
shift
fail() { echo "FAILED: $*"; exit 1; }
command -v readelf > /dev/null || fail "readelf is not installed"
work=$(mktemp -d "${TMPDIR:-/tmp}/refinora_run_paths_XXXXXX")
trap 'rm -rf "$work"' EXIT

# The run path entries of one ELF file, one a line (an empty line for an empty entry).
run_path_entries() {
  readelf -d "$1" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\2/p' | tr ':' '\n'
}

check_entries() {
  local file=$1 entry
  while IFS= read -r entry; do
    case "$entry" in
      /*|'$ORIGIN'|'$ORIGIN/'*) ;;
      '') fail "$file has an empty run path entry (the current folder): $(readelf -d "$file" | grep -E 'R(UN)?PATH')" ;;
      *) fail "$file has a relative run path entry '$entry'" ;;
    esac
  done < <(run_path_entries "$file")
}

libraries=""
for program in "$@"; do
  file=$folder/$program
  [ -x "$file" ] || fail "$file is not there"
  readelf -d "$file" > /dev/null 2>&1 || fail "$file is not an ELF file"
  check_entries "$file"
  # the suite's own libraries it loads, wherever they are found
  libraries="$libraries $(ldd "$file" 2>/dev/null | awk '$3 ~ "/lib/refinora/" {print $3}')"
done
for library in $(printf '%s\n' $libraries | sort -u); do
  check_entries "$library"
done

# Junk under the names of every library the programs need.
for name in $(for program in "$@"; do readelf -d "$folder/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'; done | sort -u); do
  echo "not a library" > "$work/$name"
done
for program in "$@"; do
  (cd "$work" && "$folder/$program" --version < /dev/null > "$work/out.txt" 2>&1) ||
    fail "$program --version in a folder of junk libraries: $(head -3 "$work/out.txt")"
done
echo "No run path entry of the $# programs is empty or relative, and none loads a library from its working folder."
