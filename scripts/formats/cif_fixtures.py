#!/usr/bin/python3
"""CIFs written by other programs, and the strict check of CIFs this library writes.

  cif_fixtures.py write [DIR]   writes the fixtures (default tests/formats/data/cif) with
                                python3-cctbx and python3-gemmi: hall_change_of_basis.txt (Hall
                                symbols with a change of basis and the operators cctbx builds
                                from them), and beside each NAME.cif the
                                file NAME.expected: what gemmi read from that CIF (cell, atoms),
                                the space group and site multiplicities from cctbx, and
                                structure factors computed by cctbx.
  cif_fixtures.py check FILE... parses each CIF with gemmi's reader, which stops at any syntax
                                error, then checks it for duplicated and missing values and
                                reads it as a small structure; exits 1 when any file fails.

Run with Debian's /usr/bin/python3 (python3-gemmi 0.5.7, python3-cctbx 2022.9). The build and
the tests never need these packages: the written files are committed.

Layout of NAME.expected (one record a line, fields separated by blanks, "#" lines are notes):
  cell a b c alpha beta gamma
  group IT_number order_of_the_general_position
  op xyz                     (every operator of the group, translations in [0,1))
  atom label type_symbol x y z occupancy u_iso multiplicity
  aniso label U11 U22 U33 U12 U13 U23
  fcalc h k l |F|            (X-rays, no anomalous dispersion; only for files that have them)
"""

import math
import os
import sys

import gemmi
import iotbx.cif
from cctbx import adptbx, crystal, miller, sgtbx, xray
from cctbx.array_family import flex
from cctbx.eltbx import xray_scattering

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "tests", "formats", "data", "cif"))

# The form factors of the library's table for the ions whose IT 1992 coefficients it does not
# take from cctbx: the oxide ion "o-2" is the library's own two-Gaussian row.
LIBRARY_ROWS = {"O2-": ([4.758, 3.637], [7.831, 30.05], 1.594)}


# ---------------------------------------------------------------------------------------------
# The fixtures


def cctbx_p21c_aniso():
    """P 1 21/c 1 with anisotropic atoms, written by cctbx (DDLm names for cell and symmetry)."""
    symmetry = crystal.symmetry(unit_cell=(7.354, 5.912, 9.871, 90, 104.27, 90), space_group_symbol="P 1 21/c 1")
    cell = symmetry.unit_cell()
    sites = [
        ("C1", "C", (0.1273, 0.2219, 0.3561), (0.0213, 0.0187, 0.0254, 0.0012, 0.0061, -0.0023)),
        ("O1", "O", (0.3841, 0.0719, 0.1932), (0.0301, 0.0277, 0.0339, -0.0041, 0.0102, 0.0015)),
        ("N1", "N", (0.8127, 0.4411, 0.0672), (0.0188, 0.0201, 0.0176, 0.0003, 0.0044, 0.0007)),
        ("Cu1", "Cu", (0.0, 0.0, 0.0), (0.0154, 0.0142, 0.0161, 0.0011, 0.0039, -0.0008)),
    ]
    scatterers = flex.xray_scatterer()
    for label, element, xyz, u_cart in sites:
        scatterer = xray.scatterer(label, xyz, u=0.0, scattering_type=element)
        scatterer.u_star = adptbx.u_cart_as_u_star(cell, u_cart)
        scatterer.flags.set_use_u_iso(False)
        scatterer.flags.set_use_u_aniso(True)
        scatterers.append(scatterer)
    scatterers.append(xray.scatterer("H1", (0.211, 0.301, 0.402), u=0.035, scattering_type="H"))
    structure = xray.structure(crystal_symmetry=symmetry, scatterers=scatterers)
    import io

    out = io.StringIO()
    structure.as_cif_simple(out=out, data_name="p21c_aniso")
    return out.getvalue(), False


def gemmi_ions_partial():
    """Corundum-type (Fe,Cr)2O3 with ions and partial occupancies, written by gemmi."""
    structure = gemmi.SmallStructure()
    structure.name = "ions_partial"
    structure.cell = gemmi.UnitCell(4.9934, 4.9934, 13.6231, 90, 90, 120)
    structure.spacegroup_hm = "R -3 c:H"
    for label, symbol, element, charge, xyz, occ, u in [
        ("Fe1", "Fe3+", "Fe", 3, (0.0, 0.0, 0.35526), 0.62, 0.0051),
        ("Cr1", "Cr3+", "Cr", 3, (0.0, 0.0, 0.35526), 0.35, 0.0051),
        ("O1", "O2-", "O", -2, (0.30622, 0.0, 0.25), 0.985, 0.0063),
    ]:
        structure.add_site(gemmi_site(label, symbol, element, xyz, occ, u, charge))
    return small_structure_text(structure), True


def gemmi_site(label, symbol, element, xyz, occ, u, charge=0):
    site = gemmi.SmallStructure.Site()
    site.label = label
    site.type_symbol = symbol
    site.element = gemmi.Element(element)
    site.charge = charge
    site.fract = gemmi.Fractional(*xyz)
    site.occ = occ
    site.u_iso = u
    return site


def small_structure_text(structure):
    """The CIF that gemmi writes for a small structure (its symbol item, no operator loop)."""
    document = gemmi.cif.Document()
    document.add_copied_block(structure.make_cif_block())
    return document.as_string()


def gemmi_hexagonal_hall():
    """P 63/m m c named by its Hall symbol alone, written by gemmi."""
    document = gemmi.cif.Document()
    block = document.add_new_block("hexagonal_hall")
    for name, value in [("_cell_length_a", "3.2094(3)"), ("_cell_length_b", "3.2094(3)"), ("_cell_length_c", "5.2107(5)"),
                        ("_cell_angle_alpha", "90"), ("_cell_angle_beta", "90"), ("_cell_angle_gamma", "120")]:
        block.set_pair(name, value)
    block.set_pair("_space_group_name_Hall", gemmi.cif.quote("-P 6c 2c"))
    loop = block.init_loop("_atom_site_", ["label", "type_symbol", "fract_x", "fract_y", "fract_z",
                                           "U_iso_or_equiv", "occupancy"])
    loop.add_row(["Mg1", "Mg", "0.33333", "0.66667", "0.25", "0.0098(2)", "1"])
    loop.add_row(["Li1", "Li", "0.1642(4)", "0.3284(8)", "0.0712(3)", "0.0150(9)", "0.125"])
    loop.add_row(["Al1", "Al", "0", "0", "0", "0.011", "0.5"])
    return document.as_string(), False


def gemmi_quoted_text():
    """Quoted values, multi-line text fields and an operator loop only, written by gemmi."""
    document = gemmi.cif.Document()
    block = document.add_new_block("quoted_text")
    block.set_pair("_publ_section_title", ";Potassium dihydrogen phosphate\nat room temperature\n;")
    block.set_pair("_chemical_name_systematic", ";\n Potassium dihydrogen phosphate\n;")
    block.set_pair("_chemical_name_common", gemmi.cif.quote("KDP, a 'quoted' name"))
    block.set_pair("_chemical_formula_sum", gemmi.cif.quote("H2 K O4 P"))
    block.set_pair("_exptl_special_details",
                   ";\nMeasured at 293 K; the crystal was kept dry\n 'in a capillary' under \"argon\".\n;")
    for name, value in [("_cell_length_a", "7.4529(3)"), ("_cell_length_b", "7.4529(3)"), ("_cell_length_c", "6.9751(4)"),
                        ("_cell_angle_alpha", "90"), ("_cell_angle_beta", "90"), ("_cell_angle_gamma", "90")]:
        block.set_pair(name, value)
    loop = block.init_loop("_space_group_symop_", ["id", "operation_xyz"])
    group = sgtbx.space_group_info("I -4 2 d").group()
    for k, op in enumerate(group.all_ops()):
        text = op.as_xyz(separator=", ")
        loop.add_row([str(k + 1), gemmi.cif.quote(text)])
    loop = block.init_loop("_atom_site_", ["label", "refinement_flags", "type_symbol", "fract_x", "fract_y",
                                           "fract_z", "U_iso_or_equiv", "occupancy"])
    loop.add_row(["K1", gemmi.cif.quote("fixed site"), "K", "0", "0", "0.5", "0.0182(2)", "1"])
    loop.add_row(["P1", gemmi.cif.quote("fixed site"), "P", "0", "0", "0", "0.0121(2)", "1"])
    loop.add_row(["O1", gemmi.cif.quote("x y z"), "O", "0.1488(2)", "0.0835(2)", "0.1257(2)", "0.0241(3)", "1"])
    return document.as_string(), False


def cell_pairs(block, cell):
    for name, value in zip(("_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha",
                            "_cell_angle_beta", "_cell_angle_gamma"), cell):
        block.set_pair(name, value)


def block_with_operators(name, cell, group_symbol, prefix, columns, separator):
    """A document with one block: the cell and an operator loop (an identifier column, then the
    operators of the group written with the separator and quoted as gemmi quotes values)."""
    document = gemmi.cif.Document()
    block = document.add_new_block(name)
    cell_pairs(block, ["%g" % v for v in cell])
    loop = block.init_loop(prefix, columns)
    for k, op in enumerate(sgtbx.space_group_info(group_symbol).group().all_ops()):
        loop.add_row([str(k + 1), gemmi.cif.quote(op.as_xyz(separator=separator))])
    return document, block


def anisotropic_sites(block, group_symbol, cell_values, sites, unknown_ueq):
    """An atom-site loop and the aniso loop; U_cif from U_cart made to obey the site symmetry by
    cctbx. With unknown_ueq the anisotropic atoms have "?" for U_iso_or_equiv, as journal CIFs of
    some programs have it (cctbx 2022.9 then reads no isotropic U at all: such a fixture holds
    anisotropic atoms only); otherwise their Ueq from cctbx."""
    symmetry = crystal.symmetry(unit_cell=cell_values, space_group_symbol=group_symbol)
    cell = symmetry.unit_cell()
    loop = block.init_loop("_atom_site_", ["label", "type_symbol", "fract_x", "fract_y", "fract_z",
                                           "U_iso_or_equiv", "adp_type", "occupancy"])
    aniso = []
    for label, symbol, xyz, u in sites:
        if isinstance(u, float):
            loop.add_row([label, symbol] + ["%.5f" % v for v in xyz] + ["%.4f" % u, "Uiso", "1"])
            continue
        site_symmetry = symmetry.special_position_settings().site_symmetry(xyz)
        u_star = site_symmetry.average_u_star(adptbx.u_cart_as_u_star(cell, u))
        ueq = "?" if unknown_ueq else "%.4f" % adptbx.u_star_as_u_iso(cell, u_star)
        loop.add_row([label, symbol] + ["%.5f" % v for v in xyz] + [ueq, "Uani", "1"])
        aniso.append([label] + ["%.5f" % v for v in adptbx.u_star_as_u_cif(cell, u_star)])
    loop = block.init_loop("_atom_site_aniso_", ["label", "U_11", "U_22", "U_33", "U_12", "U_13", "U_23"])
    for row in aniso:
        loop.add_row(row)


def gemmi_symop_ids():
    """P 1 21/n 1 given only by an operator loop with an identifier column, the operators
    unquoted (gemmi quotes only values with blanks); anisotropic atoms without U_iso values, ions
    among them."""
    cell = (6.2314, 8.4421, 7.1203, 90, 96.41, 90)
    document, block = block_with_operators("symop_ids", cell, "P 1 21/n 1", "_space_group_symop_",
                                           ["id", "operation_xyz"], ",")
    anisotropic_sites(block, "P 1 21/n 1", cell, [
        ("Zn1", "Zn2+", (0.0, 0.0, 0.0), (0.0121, 0.0134, 0.0117, 0.0009, 0.0021, -0.0004)),
        ("O1", "O2-", (0.2214, 0.1432, 0.3176), (0.0192, 0.0243, 0.0171, -0.0031, 0.0045, 0.0012)),
        ("S1", "S", (0.6121, 0.3311, 0.1843), (0.0152, 0.0139, 0.0161, 0.0006, 0.0018, 0.0002)),
    ], True)
    return document.as_string(), False


def gemmi_equiv_pos():
    """C 1 2/c 1 given only by the older operator loop (_symmetry_equiv_pos_site_id and
    _symmetry_equiv_pos_as_xyz), the operators quoted with blanks."""
    cell = (9.8412, 8.9921, 5.2514, 90, 105.12, 90)
    document, block = block_with_operators("equiv_pos", cell, "C 1 2/c 1", "_symmetry_equiv_pos_",
                                           ["site_id", "as_xyz"], ", ")
    anisotropic_sites(block, "C 1 2/c 1", cell, [
        ("Ca1", "Ca2+", (0.0, 0.9051, 0.25), (0.0101, 0.0094, 0.0112, 0.0, 0.0031, 0.0)),
        ("Si1", "Si", (0.2863, 0.0933, 0.2292), (0.0071, 0.0065, 0.0069, 0.0003, 0.0017, -0.0002)),
        ("O1", "O", (0.1158, 0.0872, 0.1418), 0.0093),
    ], False)
    return document.as_string(), False


def gemmi_hall_basis():
    """P 1 21/a 1 named only by a Hall symbol with a change of basis, -P 2yn (x,y,-x+z)."""
    return block_named_by_one_item("hall_basis", ["8.1021(4)", "9.3304(5)", "7.7712(4)", "90", "112.43(1)", "90"],
                                   "_space_group_name_Hall", "-P 2yn (x,y,-x+z)", [
                                       ["Cu1", "Cu", "0.5", "0", "0.5", "0.0112(2)"],
                                       ["N1", "N", "0.3127(3)", "0.1218(2)", "0.4113(3)", "0.0154(5)"],
                                       ["C1", "C", "0.1932(4)", "0.0451(3)", "0.2617(4)", "0.0187(6)"],
                                   ]), False


def block_named_by_one_item(name, cell, item, symbol, sites):
    """A document with one block: the cell, the group named by one item (the symbol quoted as
    gemmi quotes values) and the sites (label, type, x, y, z, U_iso)."""
    document = gemmi.cif.Document()
    block = document.add_new_block(name)
    cell_pairs(block, cell)
    block.set_pair(item, gemmi.cif.quote(symbol))
    loop = block.init_loop("_atom_site_", ["label", "type_symbol", "fract_x", "fract_y", "fract_z",
                                           "U_iso_or_equiv"])
    for row in sites:
        loop.add_row(row)
    return document.as_string()


def gemmi_compact_pnma():
    """CaTiO3 named by a compact symbol, which gemmi writes without quotes (Pnma), and no
    operator loop."""
    structure = gemmi.SmallStructure()
    structure.name = "compact_pnma"
    structure.cell = gemmi.UnitCell(5.4423, 7.6401, 5.3796, 90, 90, 90)
    structure.spacegroup_hm = "Pnma"
    for label, element, xyz in [("Ca1", "Ca", (0.0064, 0.25, 0.9927)), ("Ti1", "Ti", (0.0, 0.0, 0.5)),
                                ("O1", "O", (0.5711, 0.25, 0.0735)), ("O2", "O", (0.2897, 0.0369, 0.7107))]:
        structure.add_site(gemmi_site(label, element, element, xyz, 1.0, 0.0071))
    return small_structure_text(structure), False


def gemmi_compact_alt():
    """P 1 21/c 1 named only by the current dictionary's _space_group_name_H-M_alt, in the
    compact form P21/c that gemmi writes without quotes."""
    return block_named_by_one_item("compact_alt", ["6.0512(3)", "7.7321(4)", "9.1140(5)", "90", "101.32(1)", "90"],
                                   "_space_group_name_H-M_alt", "P21/c", [
                                       ["Cu1", "Cu", "0", "0", "0", "0.0104(2)"],
                                       ["Cl1", "Cl", "0.2713(2)", "0.1184(2)", "0.3361(1)", "0.0162(3)"],
                                       ["O1", "O", "0.6137(5)", "0.3842(4)", "0.0919(3)", "0.0191(6)"],
                                   ]), False


def gemmi_commented():
    """A block written by gemmi with comment lines put in where a reader that searches every line
    for item names goes wrong: comments that name the cell, the group, the operators and Z with
    other values before the items, a comment that names the atom-site and anisotropic tables
    before the loop, one between the loop's names and one between its rows. cctbx and gemmi read
    the structure of the items alone."""
    document = gemmi.cif.Document()
    block = document.add_new_block("commented")
    cell_pairs(block, ["5.0712(3)", "6.1234(4)", "7.3311(5)", "90", "100.21(1)", "90"])
    block.set_pair("_symmetry_space_group_name_H-M", gemmi.cif.quote("P 1 21/c 1"))
    block.set_pair("_cell_formula_units_Z", "4")
    loop = block.init_loop("_atom_site_", ["label", "type_symbol", "fract_x", "fract_y", "fract_z",
                                           "U_iso_or_equiv"])
    loop.add_row(["Cu1", "Cu", "0.1123(2)", "0.2345(2)", "0.0712(1)", "0.0111(2)"])
    loop.add_row(["O1", "O", "0.3011(5)", "0.1402(4)", "0.1750(3)", "0.0190(6)"])
    text = document.as_string()
    replacements = [
        ("data_commented\n", "data_commented\n# _cell_length_a 99.0\n#_symmetry_space_group_name_H-M 'P 1'\n"
                              "  # _symmetry_equiv_pos_as_xyz 'x,y,z'\n# _cell_formula_units_Z 1\n"),
        ("loop_\n_atom_site_label\n", "# the _atom_site_ loop below lists the sites; no _atom_site_aniso_ table follows\n"
                                       "loop_\n_atom_site_label\n# the element, then the fractional coordinates\n"),
        ("\nO1 O ", "\n# the oxygen atom:\nO1 O "),
    ]
    for old, new in replacements:
        assert old in text, old
        text = text.replace(old, new, 1)
    return text, False


def gemmi_long_lines():
    """A rutile-type block written by gemmi, its values moved out along the lines: the cell length
    a and the occupancies begin at column 129, across the 132nd character, and the
    displacement parameters stand wholly past it (CIF lines may hold 2048 characters)."""
    document = gemmi.cif.Document()
    block = document.add_new_block("long_lines")
    cell_pairs(block, ["4.594321", "4.594321", "2.958712", "90", "90", "90"])
    block.set_pair("_symmetry_space_group_name_H-M", gemmi.cif.quote("P 42/m n m"))
    loop = block.init_loop("_atom_site_", ["label", "type_symbol", "fract_x", "fract_y", "fract_z",
                                           "occupancy", "U_iso_or_equiv"])
    loop.add_row(["Ti1", "Ti", "0", "0", "0", "0.754321", "0.006123"])
    loop.add_row(["O1", "O", "0.30478", "0.30478", "0", "0.987654", "0.007234"])
    lines = []
    for line in document.as_string().splitlines():
        words = line.split()
        if words and words[0] == "_cell_length_a":
            line = words[0].ljust(128) + words[1]
        elif words and words[0] in ("Ti1", "O1"):
            line = " ".join(words[:5]).ljust(128) + words[5] + " " * 10 + words[6]
        lines.append(line)
    text = "\n".join(lines) + "\n"
    assert text.index("4.594321") - text.index("_cell_length_a") == 128
    return text, False


FIXTURES = {
    "cctbx_p21c_aniso": cctbx_p21c_aniso,
    "gemmi_ions_partial": gemmi_ions_partial,
    "gemmi_hexagonal_hall": gemmi_hexagonal_hall,
    "gemmi_quoted_text": gemmi_quoted_text,
    "gemmi_symop_ids": gemmi_symop_ids,
    "gemmi_equiv_pos": gemmi_equiv_pos,
    "gemmi_hall_basis": gemmi_hall_basis,
    "gemmi_compact_pnma": gemmi_compact_pnma,
    "gemmi_compact_alt": gemmi_compact_alt,
    "gemmi_commented": gemmi_commented,
    "gemmi_long_lines": gemmi_long_lines,
}


# ---------------------------------------------------------------------------------------------
# What the packages read


def read_with_cctbx(path):
    """The one structure of the file as cctbx's CIF reader builds it."""
    structures = iotbx.cif.reader(file_path=path).build_crystal_structures()
    if len(structures) != 1:
        raise SystemExit("cctbx reads %d structures from %s" % (len(structures), path))
    return list(structures.values())[0]


def cross_check_with_gemmi(path, structure):
    """gemmi's reading of the same file must agree where gemmi reads it: gemmi 0.5.7 does not
    take the cell and symmetry items written with a full stop (cctbx's form)."""
    small = gemmi.read_small_structure(path)
    if small.cell.a == 1.0 and small.cell.b == 1.0:
        return "# gemmi %s reads no cell from this file (names with a full stop)" % gemmi.__version__
    cell = structure.unit_cell().parameters()
    for mine, theirs in zip(cell, (small.cell.a, small.cell.b, small.cell.c, small.cell.alpha, small.cell.beta,
                                   small.cell.gamma)):
        assert abs(mine - theirs) < 1e-6, (path, cell, small.cell)
    assert [s.label for s in small.sites] == [s.label for s in structure.scatterers()], path
    for site, scatterer in zip(small.sites, structure.scatterers()):
        assert abs(site.occ - scatterer.occupancy) < 1e-9, (path, site.label)
        assert site.type_symbol == scatterer.scattering_type, (path, site.type_symbol)
        for a, b in zip((site.fract.x, site.fract.y, site.fract.z), scatterer.site):
            assert abs(a - b) < 1e-4, (path, site.label)  # cctbx puts special sites in place
    found = small.find_spacegroup()
    if found is None:
        return "# gemmi %s reads the same cell and sites and finds no group in this file" % gemmi.__version__
    assert found.number == structure.space_group().type().number(), path
    return "# gemmi %s reads the same cell, group and sites" % gemmi.__version__


def expected_records(path, with_fcalc):
    structure = read_with_cctbx(path)
    cell = structure.unit_cell()
    group = structure.space_group()
    records = ["# read by cctbx from %s" % os.path.basename(path), cross_check_with_gemmi(path, structure),
               "cell %.6g %.6g %.6g %.6g %.6g %.6g" % cell.parameters(),
               "group %d %d" % (group.type().number(), group.order_z())]
    records += ["op %s" % op.mod_positive().as_xyz() for op in group.all_ops()]
    anisos = []
    for i_seq, scatterer in enumerate(structure.scatterers()):
        multiplicity = structure.site_symmetry_table().get(i_seq).multiplicity()
        records.append("atom %s %s %.6g %.6g %.6g %.6g %.6g %d" % (
            (scatterer.label, scatterer.scattering_type) + tuple(scatterer.site) +
            (scatterer.occupancy, scatterer.u_iso_or_equiv(cell), multiplicity)))
        if scatterer.flags.use_u_aniso():
            anisos.append("aniso %s %.6g %.6g %.6g %.6g %.6g %.6g" % (
                (scatterer.label,) + tuple(adptbx.u_star_as_u_cif(cell, scatterer.u_star))))
    records += anisos
    if with_fcalc:
        records.append("# |F| from cctbx (IT 1992 form factors; O2- the library's own row), no dispersion")
        custom = {}
        for symbol, (a, b, c0) in LIBRARY_ROWS.items():
            custom[symbol] = xray_scattering.gaussian(a, b, c0)
        structure.scattering_type_registry(custom_dict=custom, table="it1992")
        candidates = [(0, 1, 2), (1, 0, 4), (1, 1, 0), (0, 0, 6), (1, 1, 3), (0, 2, 4), (1, 1, 6), (2, 1, 4),
                      (3, 0, 0), (1, 0, 10), (2, 2, 0), (1, 2, 5)]
        indices = flex.miller_index([h for h in candidates if not group.is_sys_absent(h)])
        ms = miller.set(structure.crystal_symmetry(), indices, anomalous_flag=False)
        f = ms.structure_factors_from_scatterers(structure, algorithm="direct").f_calc()
        for h, value in zip(f.indices(), f.data()):
            records.append("fcalc %d %d %d %.6f" % (h + (abs(value),)))
    return records


# Hall symbols with a change of basis, and the operators cctbx builds from each; the last five
# change the cell volume: cctbx's own Hall symbols of the rhombohedral settings (determinant 3)
# and the primitive cells of F and I lattices.
HALL_WITH_BASIS = ["P 2yb (x,y,-x+z)", "-P 2yn (x,y,-x+z)", "-P 2ybc (x-1/4,y,z)", "C 2y (x,y,-x+z)",
                   "-P 2ybc (z,y,-x)", "-P 4 2 (x-y,x,z)", "P 31 2c (x,y,z+1/3)", "-I 4bd 2 (x-1/4,y+1/4,z)",
                   "R 3 (-y+z,x+z,-x+y+z)", '-R 3 2" (-y+z,x+z,-x+y+z)', '-R 3 2"c (-y+z,x+z,-x+y+z)',
                   "F 2 2 (-x+y+z,x-y+z,x+y-z)", "-I 4 2 (y+z,x+z,x+y)"]


def write_hall_table(directory):
    path = os.path.join(directory, "hall_change_of_basis.txt")
    with open(path, "w") as out:
        out.write("# Hall symbol | its operators as cctbx %s builds them (translations in [0,1))\n" %
                  "2022.9")
        for symbol in HALL_WITH_BASIS:
            group = sgtbx.space_group(symbol)
            ops = " ".join(op.mod_positive().as_xyz() for op in group.all_ops())
            out.write("%s | %s\n" % (symbol, ops))
    print("wrote", path)


def write(directory):
    os.makedirs(directory, exist_ok=True)
    write_hall_table(directory)
    for name, make in FIXTURES.items():
        text, with_fcalc = make()
        path = os.path.join(directory, name + ".cif")
        with open(path, "w") as out:
            out.write(text)
        with open(os.path.join(directory, name + ".expected"), "w") as out:
            out.write("\n".join(expected_records(path, with_fcalc)) + "\n")
        print("wrote", path)


# ---------------------------------------------------------------------------------------------
# The strict check


def check(paths):
    failed = 0
    for path in paths:
        try:
            document = gemmi.cif.read_file(path)
            document.check_for_duplicates()
            document.check_for_missing_values()
            blocks = len(document)
            # A submission form has a global block before the structure's: read the block
            # that holds the cell.
            block = next((b for b in document if b.find_value("_cell_length_a") is not None), None)
            if block is None:
                print("ok %s: %d block(s), no structure block" % (path, blocks))
                continue
            structure = gemmi.make_small_structure_from_block(block)
            print("ok %s: %d block(s), %d site(s) in block %s" % (path, blocks, len(structure.sites), block.name))
        except Exception as error:  # gemmi reports syntax errors as RuntimeError or ValueError
            failed += 1
            print("FAILED %s: %s" % (path, error))
    print("%d passed, %d failed" % (len(paths) - failed, failed))
    return 1 if failed else 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "check":
        if len(argv) < 3:
            raise SystemExit(__doc__)
        return check(argv[2:])
    if len(argv) <= 3 and (len(argv) == 1 or argv[1] == "write"):
        write(argv[2] if len(argv) == 3 else DEFAULT_DIR)
        return 0
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
