#!/usr/bin/python3
"""Checks the CIF files the calculator's block writer wrote (block_writer_sample.cif, every
block in every_block_sample.cif, the deposition template author_sections_sample.cif written by
cif_author_sections_test.cpp, and any file named on the command line) with gemmi's strict CIF parser, and that gemmi reads back the
structure the writer was given (cif_written_file_test.cpp sets the same values).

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


def check_author_sections(doc):
    # The author section, a SQUEEZE block and the text section, as cif_author_sections_test sets them.
    block = doc.sole_block()
    assert block.name == "vernadin", block.name
    assert gemmi.cif.as_string(block.find_value("_publ_contact_author_name")) == "O'Brien, Ann"
    assert block.find_value("_publ_contact_author_email") == "ann.obrien@example.org"
    address = ["School of Chemistry", "University of Somewhere", "Dublin 4", "Ireland"]
    field = gemmi.cif.as_string(block.find_value("_publ_contact_author_address"))
    assert [part.strip() for part in field.strip().splitlines()] == address, field
    authors = block.find("_publ_author_", ["name", "address"])
    assert len(authors) == 1, len(authors)
    assert gemmi.cif.as_string(authors[0][0]) == "O'Brien, Ann"
    assert [part.strip() for part in gemmi.cif.as_string(authors[0][1]).strip().splitlines()] == address
    assert gemmi.cif.as_string(block.find_value("_journal_name_full")) == "private communication"
    assert block.find_value("_journal_year") == "?"
    assert len(block.find_loop("_platon_squeeze_void_nr")) == 1
    assert "water" in gemmi.cif.as_string(block.find_value("_platon_squeeze_details"))
    abstract = gemmi.cif.as_string(block.find_value("_publ_section_abstract")).strip()
    assert abstract == "The molecule of the title compound C~12~H~10~N~2~O,2(H~2~O)", abstract
    assert gemmi.cif.as_string(block.find_value("_publ_section_comment")).strip() == ""
    refinement = gemmi.cif.as_string(block.find_value("_publ_section_exptl_refinement"))
    assert "Except XXX linked atoms" in refinement and "SQUEEZE option" in refinement, refinement


def main():
    sample = os.path.join(HERE, "block_writer_sample.cif")
    check_sample(strict_parse(sample))
    print("ok", sample)
    every = os.path.join(HERE, "every_block_sample.cif")
    doc = strict_parse(every)
    assert len(doc) == 26, len(doc)
    print("ok", every)
    authors = os.path.join(HERE, "author_sections_sample.cif")
    check_author_sections(strict_parse(authors))
    print("ok", authors)
    for path in sys.argv[1:]:
        strict_parse(path)
        print("ok", path)


if __name__ == "__main__":
    main()
