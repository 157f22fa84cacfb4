#!/usr/bin/python3
"""The structure-import fixtures of the control-file editor, with what cctbx computes from them.

  import_fixtures.py [DIR]   writes (default tests/editor/dialogs/data) import_aniso.cif (a CIF
                             as journals print it, built with python3-gemmi), import_aniso.ins
                             (the same structure in the SHELXL layout, each anisotropic atom on
                             a line and a continuation line) and import_aniso.expected: per atom
                             its betas as cctbx converts the U_ij (adptbx.u_cif_as_u_star, then
                             u_star_as_beta) and 8 pi^2 Uiso, and |F| of some reflections from
                             cctbx's direct sum with the anisotropic displacements (X-rays, IT
                             1992 form factors, no dispersion).

Run with Debian's /usr/bin/python3 (python3-gemmi 0.5.7, python3-cctbx 2022.9). The build and
the tests never need these packages: the written files are committed.

Layout of import_aniso.expected (one record a line, "#" lines are notes):
  beta label b11 b22 b33 b12 b13 b23
  biso label B
  fcalc h k l |F|
"""

import math
import os
import sys

import gemmi
import iotbx.cif
from cctbx import adptbx, miller
from cctbx.array_family import flex

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "tests", "editor", "dialogs", "data"))

sys.path.insert(0, HERE)
from cif_fixtures import anisotropic_sites, block_with_operators  # noqa: E402

GROUP = "P 1 21/c 1"
CELL = (7.1842, 9.0315, 8.2476, 90, 104.27, 90)
# label, type, position, U_cart (anisotropic) or Uiso
SITES = [
    ("Cu1", "Cu", (0.0, 0.0, 0.0), (0.0152, 0.0131, 0.0174, 0.0018, 0.0043, -0.0011)),
    ("O1", "O", (0.2318, 0.1121, 0.0937), (0.0221, 0.0263, 0.0198, -0.0042, 0.0071, 0.0019)),
    ("N1", "N", (0.1522, 0.3418, 0.3311), (0.0184, 0.0172, 0.0201, 0.0007, 0.0039, -0.0026)),
    ("C1", "C", (0.4127, 0.2216, 0.2718), 0.0243),
]
REFLECTIONS = [(1, 0, 0), (0, 1, 1), (1, 1, 0), (1, 1, 1), (0, 2, 0), (-1, 1, 2), (2, 1, -1), (1, 2, 3),
               (-2, 3, 1), (3, 0, 2), (0, 4, 1), (-3, 2, 3), (2, 4, -2), (4, 1, 0), (1, 5, 2), (-4, 3, 4)]


def write_cif(path):
    document, block = block_with_operators("import_aniso", CELL, GROUP, "_space_group_symop_",
                                           ["id", "operation_xyz"], ", ")
    block.set_pair("_publ_section_title", gemmi.cif.quote("Anisotropic import test"))
    block.set_pair("_symmetry_space_group_name_H-M", gemmi.cif.quote("P 1 21/c 1"))
    anisotropic_sites(block, GROUP, CELL, SITES, False)
    document.write_file(path)


def shelx_number(value):
    return "%.5f" % value


def site_symmetry_of(structure, scatterer):
    labels = [s.label for s in structure.scatterers()]
    return structure.site_symmetry_table().get(labels.index(scatterer.label))


def write_ins(path, structure):
    """The structure as SHELXL writes a result: SFAC/UNIT, FVAR, each anisotropic atom as
    label sfac x y z sof U11 U22 = / U33 U23 U13 U12."""
    cell = structure.unit_cell()
    symbols = []
    for scatterer in structure.scatterers():
        if scatterer.scattering_type not in symbols:
            symbols.append(scatterer.scattering_type)
    lines = ["TITL import_aniso in P 1 21/c 1",
             "CELL 0.71073 " + " ".join("%.4f" % v for v in CELL),
             "ZERR 4 0.0005 0.0006 0.0005 0 0.01 0",
             "LATT 1",
             "SYMM -X, 1/2+Y, 1/2-Z",
             "SFAC " + " ".join(symbols),
             "UNIT " + " ".join("4" for _ in symbols),
             "L.S. 4",
             "FVAR 1.00000"]
    for scatterer in structure.scatterers():
        sfac = symbols.index(scatterer.scattering_type) + 1
        x = " ".join(shelx_number(v) for v in scatterer.site)
        # A fixed site occupation factor: 10 + multiplicity of the site over the general one.
        sof = 10.0 + float(site_symmetry_of(structure, scatterer).multiplicity()) / structure.space_group().order_z()
        head = "%-4s %d %s %.5f" % (scatterer.label, sfac, x, sof)
        if scatterer.flags.use_u_aniso():
            u11, u22, u33, u12, u13, u23 = adptbx.u_star_as_u_cif(cell, scatterer.u_star)
            lines.append("%s %s %s =" % (head, shelx_number(u11), shelx_number(u22)))
            lines.append("    %s %s %s %s" % tuple(shelx_number(v) for v in (u33, u23, u13, u12)))
        else:
            lines.append("%s %s" % (head, shelx_number(scatterer.u_iso)))
    lines += ["HKLF 4", "END"]
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def expected(structure):
    cell = structure.unit_cell()
    records = ["# betas and B from cctbx for the structure cctbx reads from import_aniso.cif"]
    for scatterer in structure.scatterers():
        if scatterer.flags.use_u_aniso():
            u_star = adptbx.u_cif_as_u_star(cell, adptbx.u_star_as_u_cif(cell, scatterer.u_star))
            records.append("beta %s %.8g %.8g %.8g %.8g %.8g %.8g" % ((scatterer.label,) + adptbx.u_star_as_beta(u_star)))
        else:
            records.append("biso %s %.8g" % (scatterer.label, 8 * math.pi ** 2 * scatterer.u_iso))
    records.append("# |F| from cctbx's direct sum, anisotropic displacements, IT 1992 form factors, no dispersion")
    structure.scattering_type_registry(table="it1992")
    indices = flex.miller_index(REFLECTIONS)
    ms = miller.set(structure.crystal_symmetry(), indices, anomalous_flag=False)
    f = ms.structure_factors_from_scatterers(structure, algorithm="direct").f_calc()
    for h, value in zip(f.indices(), f.data()):
        records.append("fcalc %d %d %d %.6f" % (h + (abs(value),)))
    return records


def main(argv):
    directory = argv[1] if len(argv) == 2 else DEFAULT_DIR
    os.makedirs(directory, exist_ok=True)
    cif = os.path.join(directory, "import_aniso.cif")
    write_cif(cif)
    structure = list(iotbx.cif.reader(file_path=cif).build_crystal_structures().values())[0]
    write_ins(os.path.join(directory, "import_aniso.ins"), structure)
    with open(os.path.join(directory, "import_aniso.expected"), "w") as out:
        out.write("\n".join(expected(structure)) + "\n")
    print("wrote the import fixtures in", directory)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
