#!/usr/bin/python3
"""Checks CIF and mCIF files with gemmi's strict CIF 1.1 parser.

Usage:
    check_cif_with_gemmi.py FILE_OR_DIRECTORY...

Every file named is parsed; a directory stands for the *.cif and *.mcif files in it (not
recursively). A file passes when gemmi reads it without a syntax error, a duplicate block name
or a duplicate item in a block, and every block has at least one item or loop. One line per
file ("ok" or "FAILED" and gemmi's message) goes to standard output; the exit status is the
number of files that failed (0 when all pass, 2 when no file was found).

The files are typically those a test binary leaves behind, e.g. the scratch directory of the
CIF writer tests kept with REFINORA_KEEP_CIF=<directory>.

Requires python3-gemmi (Debian package), run with /usr/bin/python3.
"""

import pathlib
import sys

from gemmi import cif


def files_of(arguments):
    for argument in arguments:
        path = pathlib.Path(argument)
        if path.is_dir():
            yield from sorted(p for p in path.iterdir() if p.suffix.lower() in (".cif", ".mcif"))
        else:
            yield path


def check(path):
    doc = cif.read_file(str(path))  # raises on syntax errors and duplicate blocks or items
    if len(doc) == 0:
        raise ValueError("no data block")
    for block in doc:
        if not any(True for _ in block):
            raise ValueError("block data_%s holds no item" % block.name)
    return "%d block(s): %s" % (len(doc), ", ".join(b.name for b in doc))


def main(arguments):
    if not arguments:
        print(__doc__.strip())
        return 2
    failed = 0
    found = 0
    for path in files_of(arguments):
        found += 1
        try:
            print("ok      %s  (%s)" % (path, check(path)))
        except Exception as error:  # gemmi raises RuntimeError or ValueError with its message
            failed += 1
            print("FAILED  %s: %s" % (path, error))
    if found == 0:
        print("no CIF file found")
        return 2
    return failed


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
