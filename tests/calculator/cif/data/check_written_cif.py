#!/usr/bin/python3
"""Checks the CIF files the calculator's block writer wrote (block_writer_sample.cif, every
block in every_block_sample.cif, the deposition template author_sections_sample.cif written by
cif_author_sections_test.cpp, import.cif in import_writer_sample.cif, P4P.cif in p4p_writer_sample.cif, struct.cif in
struct_cif_sample.cif), the archives of the CREATE_ARCHIVE job (archive_merger_sample.cif and
archive_merger_other_items.cif, merged from merger_job.cif and merger_import.cif by
archive_merger_test.cpp), the completed SHELXL archive (archive_completion_sample.cif), the
PyMOL file (pymol_sample.cif) and any file named on the command line with gemmi's strict CIF
parser, and that gemmi reads back the structure the writers were given (the tests that write
the samples set the same values).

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


def check_archive(doc, sites, with_import):
    # The merged archive: one block named after the folder ABC123_May2015, the structure of
    # merger_job.cif, the values of merger_import.cif where the job file has none.
    block = doc.sole_block()
    assert block.name == "ABC123", block.name
    small = gemmi.make_small_structure_from_block(block)
    cell = small.cell
    got = (cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma)
    for g, e in zip(got, EXPECTED_CELL):
        assert abs(g - e) < 1e-4, (got, EXPECTED_CELL)
    assert small.spacegroup_hm == "P 21/c", small.spacegroup_hm
    assert [site.label for site in small.sites] == sites, [site.label for site in small.sites]
    assert gemmi.cif.as_string(block.find_value("_chemical_formula_sum")) == "C6 H12 Cl2 O"
    assert gemmi.cif.as_string(block.find_value("_chemical_formula_moiety")) == "C6 H12 Cl2 O"
    if with_import:
        assert block.find_value("_cell_measurement_reflns_used") == "4567"
        assert gemmi.cif.as_string(block.find_value("_exptl_crystal_colour")) == "pale yellow"
    assert block.find_value("_refine_ls_extinction_coef") == "?"
    assert len(block.find_loop("_geom_bond_atom_site_label_1")) == 3


def check_import(doc):
    # import.cif as the SAINT/SADABS import writes it, with the reflection loop appended.
    block = doc.sole_block()
    assert block.name == "collect", block.name
    assert block.find_value("_cell_length_a") == "7.5123(12)"
    assert block.find_value("_diffrn_orient_matrix_UB_33") == "0.0912000"
    assert block.find_value("_diffrn_radiation_wavelength") == "0.71073"
    assert gemmi.cif.as_string(block.find_value("_symmetry_space_group_name_H-M")) == "P 1 21/c 1"
    assert len(block.find_loop("_refln_index_h")) == 2


def check_p4p(doc):
    # P4P.cif: the experimental blocks of import.cif without the matrix and the chemistry.
    block = doc.sole_block()
    assert block.name == "P4P", block.name
    assert block.find_value("_cell_angle_beta") == "104.3520(30)"
    assert block.find_value("_diffrn_orient_matrix_UB_11") is None
    assert block.find_value("_exptl_crystal_size_min") == "0.080"


def check_struct(doc):
    # struct.cif for a structure-solution program.
    block = doc.sole_block()
    assert block.name == "cu_complex", block.name
    assert block.find_value("_cell_length_c") == "11.2767(20)"
    assert list(block.find_loop("_atom_type_symbol")) == ["C", "Cu", "O"]
    assert gemmi.cif.as_string(block.find_value("_exptl_crystal_description")) == "block shaped"
    assert gemmi.cif.as_string(block.find_value("_computing_publication_material")) == "O'Brien's tools"
    assert block.find_value("_chemical_formula_moiety") == "?"
    assert gemmi.cif.as_string(block.find_value("_symmetry_space_group_name_Hall")) == "-P 2ybc"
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
def check_completed_archive(doc):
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
    sites = ["Cl1", "O1", "C1", "C2", "C3A", "H1"]
    # The second archive merges job.cif alone, its atom-site loop of fifteen items kept whole.
    for name, with_import in (("archive_merger_sample.cif", True), ("archive_merger_other_items.cif", False)):
        path = os.path.join(HERE, name)
        check_archive(strict_parse(path), sites, with_import)
        print("ok", path)
    for name, check in (("import_writer_sample.cif", check_import), ("p4p_writer_sample.cif", check_p4p),
                        ("struct_cif_sample.cif", check_struct)):
        path = os.path.join(HERE, name)
        check(strict_parse(path))
        print("ok", path)
    authors = os.path.join(HERE, "author_sections_sample.cif")
    check_author_sections(strict_parse(authors))
    print("ok", authors)
    for name, check in (("archive_completion_sample.cif", check_completed_archive), ("pymol_sample.cif", check_pymol)):
        path = os.path.join(HERE, name)
        check(strict_parse(path))
        print("ok", path)
    for path in sys.argv[1:]:
        strict_parse(path)
        print("ok", path)


if __name__ == "__main__":
    main()
