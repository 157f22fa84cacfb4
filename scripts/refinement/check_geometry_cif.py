#!/usr/bin/python3
"""Strict CIF check of the geometry CIF files of the bond-valence run (<stem>_dis.cif).

Usage: check_geometry_cif.py FILE.cif [FILE.cif ...]

Each file is parsed with gemmi's CIF reader, which refuses unbalanced quotes, items outside
a data block and items given twice. The block must hold the group's name and the bond loop.
Exit status 0 when every file passes.
"""
import sys

import gemmi


def check(path):
    doc = gemmi.cif.read_file(path)
    doc.check_for_missing_values()
    doc.check_for_duplicates()
    if len(doc) != 1:
        return "expected one data block, found %d" % len(doc)
    block = doc.sole_block()
    if block.find_value("_symmetry_space_group_name_H-M") is None:
        return "no space-group name"
    ops = block.find_loop("_symmetry_equiv_pos_as_xyz")
    if len(ops) == 0:
        return "no symmetry operators"
    if len(block.find_loop("_geom_bond_distance")) == 0:
        return "no bond distances"
    return None


def main(paths):
    failed = 0
    for path in paths:
        try:
            problem = check(path)
        except Exception as error:  # gemmi raises on any syntax error
            problem = str(error)
        print("%s: %s" % (path, problem or "ok"))
        failed += problem is not None
    return 1 if failed or not paths else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
