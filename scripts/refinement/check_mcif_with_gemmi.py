#!/usr/bin/python3
"""Parses powder-pattern CIF and magnetic CIF files with gemmi's strict CIF reader.

Usage: check_mcif_with_gemmi.py FILE... (or a directory: every *.cif and *.mcif in it).
The test programs of tests/refinement/output copy the files they write into the directory
named by REFINORA_KEEP_CIF, e.g.

    mkdir -p /tmp/cifs
    REFINORA_KEEP_CIF=/tmp/cifs build/tests/test_refinement_output_powder_cif_test
    REFINORA_KEEP_CIF=/tmp/cifs build/tests/test_refinement_output_magnetic_cif_test
    scripts/refinement/check_mcif_with_gemmi.py /tmp/cifs

Each file is read, every block listed with its number of items and loops, and every loop
checked to hold a whole number of rows. The exit status is the number of files that failed.
"""
import pathlib
import sys

import gemmi


def files_of(arguments):
    for a in arguments:
        p = pathlib.Path(a)
        if p.is_dir():
            yield from sorted(q for q in p.iterdir() if q.suffix in (".cif", ".mcif"))
        else:
            yield p


def check(path):
    doc = gemmi.cif.read_file(str(path))
    for block in doc:
        items = loops = 0
        for item in block:
            if item.pair is not None:
                items += 1
            elif item.loop is not None:
                loops += 1
                loop = item.loop
                if loop.length() == 0 or len(loop.values) % loop.width() != 0:
                    raise ValueError(f"loop {loop.tags[0]} has no whole rows")
        print(f"ok   {path}: block '{block.name}', {items} items, {loops} loops")


def main():
    failed = 0
    for path in files_of(sys.argv[1:]):
        try:
            check(path)
        except Exception as e:  # gemmi reports syntax errors as RuntimeError
            failed += 1
            print(f"FAIL {path}: {e}")
    return failed


if __name__ == "__main__":
    sys.exit(main())
