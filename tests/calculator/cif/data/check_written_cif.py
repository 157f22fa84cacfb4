#!/usr/bin/python3
"""Checks the CIF files the calculator's block writer wrote (block_writer_sample.cif, every
block in every_block_sample.cif), the completed SHELXL archive (archive_completion_sample.cif),
the PyMOL file (pymol_sample.cif), and any file named on the command line, with gemmi's strict
CIF parser, and that gemmi reads back the structure the writers were given (the tests that
write the samples set the same values).

Run: /usr/bin/python3 tests/calculator/cif/data/check_written_cif.py [more.cif ...]
The test cif_written_file_test compares what the writer writes now with the sample, so a
sample that passes here stands for the writer's output."""
import os
import sys

import gemmi

HERE = os.path.dirname(os.path.abspath(__file__))

EXPECTED_CELL = (7.1234, 10.5, 12.25, 90.0, 101.5, 90.0)
EXPECTED_ATOMS = [("Cu1", "Cu", 0.5, 0.0, 0.5, 0.5), ("O1", "O", 0.61234, 0.12345, 0.38765, 1.0),
                  ("N12A", "N", 0.25, 0.3333, 0.7512, 1.0), ("C101B", "C", -0.1234, 0.4567, 0.8901, 0.75)]


def strict_parse(path):
    # read_file parses the whole grammar and refuses what CIF 1.1 does not allow; check_for_
    # duplicates refuses an item named twice in a block.
    doc = gemmi.cif.read_file(path)
    doc.check_for_duplicates()
    return doc


def check_sample(doc):
    block = doc.sole_block()
    assert block.name == "sample", block.name
    small = gemmi.make_small_structure_from_block(block)
    cell = small.cell
    got = (cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma)
    for g, e in zip(got, EXPECTED_CELL):
        assert abs(g - e) < 1e-4, (got, EXPECTED_CELL)
    assert block.find_value("_cell_length_a") == "7.12340(120)"
    assert block.find_value("_cell_length_c") == "12.25000"  # no esd claimed
    assert small.spacegroup_hm == "P 1 21/c 1", small.spacegroup_hm
    ops = list(block.find_loop("_space_group_symop_operation_xyz"))
    assert [gemmi.cif.as_string(o) for o in ops] == ["x, y, z", "-x, y+1/2, -z+1/2", "-x, -y, -z",
                                                      "x, -y+1/2, z+1/2"], ops
    group = gemmi.find_spacegroup_by_ops(gemmi.GroupOps([gemmi.Op(gemmi.cif.as_string(o).replace(" ", ""))
                                                         for o in ops]))
    assert group is not None and group.number == 14, group
    sites = small.sites
    assert len(sites) == len(EXPECTED_ATOMS), len(sites)
    for site, (label, element, x, y, z, occ) in zip(sites, EXPECTED_ATOMS):
        assert site.label == label, (site.label, label)
        assert site.element.name == element, (site.element.name, element)
        for g, e in zip((site.fract.x, site.fract.y, site.fract.z), (x, y, z)):
            assert abs(g - e) < 1e-5, (label, g, e)
        assert abs(site.occ - occ) < 1e-5, (label, site.occ, occ)
    assert gemmi.cif.as_string(block.find_value("_chemical_name_common")) == "copper(II) O'Brien's salt"
    assert gemmi.cif.as_string(block.find_value("_computing_publication_material")).strip() == \
        "O'Brien's \"local\" tools"
    assert block.find_value("_cell_measurement_theta_min") == "?"
    assert len(block.find_loop("_refln_index_h")) == 3


def check_archive(doc):
    # archive_completion_test.cpp: the SHELXL archive completed in the folder abc12_2015-02-12.
    block = doc.sole_block()
    assert block.name == "ABC12", block.name
    value = lambda item: gemmi.cif.as_string(block.find_value(item))
    assert value("_chemical_formula_moiety") == "C6 H6 O"
    assert value("_exptl_absorpt_correction_type") == "multi-scan"
    assert value("_refine_ls_hydrogen_treatment") == "mixed"
    assert value("_diffrn_measurement_device_type") == "Bruker APEX-II CCD"
    assert value("_computing_publication_material").strip().startswith("WinGX publication routines")
    small = gemmi.make_small_structure_from_block(block)
    assert [s.label for s in small.sites] == ["O1", "C1", "H1", "H2"], small.sites
    assert abs(small.cell.beta - 101.5) < 1e-6
    assert len(block.find_loop("_geom_bond_distance")) == 2
    assert len(block.find_loop("_atom_type_scat_source")) == 3


def check_pymol(doc):
    # pymol_cif_test.cpp: three atoms in P 1 21/c 1.
    block = doc.sole_block()
    assert block.name == "sample", block.name
    small = gemmi.make_small_structure_from_block(block)
    assert [s.label for s in small.sites] == ["Cu1", "O1", "N12A"], small.sites
    ops = [gemmi.cif.as_string(o) for o in block.find_loop("_symmetry_equiv_pos_as_xyz")]
    group = gemmi.find_spacegroup_by_ops(gemmi.GroupOps([gemmi.Op(o.replace(" ", "")) for o in ops]))
    assert group is not None and group.number == 14, ops
    assert abs(small.cell.a - 7.1234) < 1e-4


def main():
    sample = os.path.join(HERE, "block_writer_sample.cif")
    check_sample(strict_parse(sample))
    print("ok", sample)
    every = os.path.join(HERE, "every_block_sample.cif")
    doc = strict_parse(every)
    assert len(doc) == 26, len(doc)
    print("ok", every)
    for name, check in (("archive_completion_sample.cif", check_archive), ("pymol_sample.cif", check_pymol)):
        path = os.path.join(HERE, name)
        check(strict_parse(path))
        print("ok", path)
    for path in sys.argv[1:]:
        strict_parse(path)
        print("ok", path)


if __name__ == "__main__":
    main()
