#!/usr/bin/env python3
"""Writes the seed corpus of the calculator's file-reader fuzz targets under
tests/fuzz/corpus/<target>/: short valid files of each reader (the layouts of the readers'
unit tests) and copies of the test fixtures, with the target's selector byte in front where
its target reads one (see the comment at the top of each *_fuzz.cpp).

    python3 tests/fuzz/write_calculator_seeds.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
TESTS = os.path.join(HERE, "..", "calculator")


def write(target, name, data):
    d = os.path.join(CORPUS, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def fixture(path):
    with open(os.path.join(TESTS, path), "rb") as f:
        return f.read()


KEYWORD_FILES = {
    "quartz": "! a comment line\n   TITL sample #3\ncell 4.9 5.4 ! quartz-like\nWAVE X_CU\nSIZE 0.3 0.1 0.2\n",
    "structure": "TITL spinel\nCELL 8.08 8.08 8.08 90 90 90\nSPGR F d -3 m\nATOM Mg1 MG 0.125 0.125 0.125 0.5\n"
                 "ATOM O1 O 0.26 0.26 0.26\nZ 8\nCONT MG 8 AL 16 O 32\nMU\n",
    "sfac": "CELL 5 6 7 90 100 90\nSFAC C H N O\nUNIT 12 8 2 4\nCHEM C12 H8 N2 O4\nBEAM NEUTRONS\n",
    "reflections": "CELL 5 5 5 90 90 90\nWAVE 0.71073\nHKL 1 0 0\nQVEC 0.5 0 0\nSYMM -x,-y,z\nSF_HKL 1 1 1\n",
}

SAMPLE_P4P = (
    "FILEID SAINT  V8.34A  sample :  MOF12 27-Feb-2014\n"
    "SITEID Unknown\nTITLE   Integration of MOF12 in P1\nCHEM    C12 H8 N2 O4\n"
    "CELL      7.1234    9.2345   10.3456   90.000  101.234   90.000   667.89\n"
    "CELLSD    0.0012    0.0015    0.0018    0.000    0.012    0.000     0.21\n"
    "ORT1  -0.1234567  0.0123456  0.0456789\nORT2   0.0345678 -0.0987654  0.0234567\n"
    "ORT3   0.0567890  0.0456789 -0.0765432\n"
    "ZEROS     0.0000    0.0000    0.0000    0.0000    0.0000    0.0000\n"
    "SOURCE  MO      0.71073   0.70930   0.71359   0.00000   50.00   30.00\n\n"
    "MORPH   block\nCCOLOR  colourless\nCSIZE   0.10 0.30 0.20\nBRAVAIS Monoclinic   P\n"
    "FACE   1  0  0  0.05\nFACE  -1  0  0  0.05\nSAINGL  9876  2.345  27.456\nREF05\n"
    "CELL 1 2 3 90 90 90 6\nMORPH needle\n")
SADABS = (
    "SADABS-2016/2 - Bruker AXS area detector scaling and absorption correction\n"
    "   Linear absorption coefficient set to 0.123 mm-1\n"
    "   Estimated minimum and maximum transmission: 0.6543 0.7456\n"
    "   Ratio of minimum to maximum apparent transmission: 0.877543\n")

CELL_FILES = [
    (0, "m50", "title sample\ncell 5.4307 5.4307 5.4307 90 90 90\nlambda 0.71073\n"
               "esdcell 0.0003 0.0003 0.0003 0 0 0\ncell 1 1 1 90 90 90\n"),
    (1, "hkm", "Cell 6 7 8 90 90 120\nwave 1.54056\nSPGR  P 21/c   \n"),
    (2, "x", "wavelength 0.8\nunit cell   4.1 4.2 4.3 89 91 92\ncrystal rotx 0.1\n"),
    (3, "rmat", "RMAT\nCELL 9 9 9 90 90 90\ncell 1 1 1 90 90 90\n"),
    (4, "cel", "CELL 4.5937 4.5937 2.9587 90 90 90\nnatom 3\nTi1 22 0.0 0.0 0.0 1.0 0.45\n"
               "O1   8 0.3048 0.3048 0.0 0.5\nO2   8 0.1 0.2 0.3\nRGNR 136\n"),
    (4, "cel_one_atom", "CELL 5 5 5 90 90 90\nFe 26 0 0 0\nRGNR 229\n"),
]

HTML = ("<HTML>\r\n<H2>KappaCCD</H2>\r\n<P>\r\n<TD>Temperature</TD><TD>150 K</TD>\r\n<H3>abc\r\n"
        "<TR><TH>a</TH></TR>&nbsp;&lt;&gt;&amp;\r\n<ADDRESS>Nonius</ADDRESS>\r\n</HTML>\r\n")

RCF = (
    "COMM Sodium chloride, Test\n"
    "! Current global Chi2 (Bragg contrib.) =      1.234\n"
    "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n"
    "   0   5   2   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   1\n"
    "! lambda1 Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1\n"
    " 1.540560 1.544390  0.5000   70.000  8.0000  0.7998  0.0000   90.00    0.0000  0.0000\n"
    "!-------------------------------------------------------------------------------\n"
    "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     3.21\n"
    "!-------------------------------------------------------------------------------\n"
    "NaCl\n!\n"
    "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n"
    "   3   0   0 0.0 0.0 1.0   0   0   0   0   0       0.000   0   5   0\n!\n!\n"
    "F m -3 m                 <--Space group symbol\n"
    "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
    "Na      NA     0.00000  0.00000  0.00000  0.85000  0.01042   0   0   0    0\n"
    "                  0.00     0.00     0.00    41.00     0.00\n"
    "Cl      CL     0.50000  0.50000  0.50000  0.70000  0.02083   0   0   0    0\n"
    "                  0.00     0.00     0.00    51.00     0.00\n"
    "O1      O      0.11000  0.22000  0.33000  0.50000  0.75000   0   0   2    0\n"
    "                  0.00     0.00     0.00     0.00     0.00\n"
    "  0.01000  0.01000  0.01000  0.00000  0.00000  0.00000\n"
    "     0.00     0.00     0.00     0.00     0.00     0.00\n"
    "!-------> Profile Parameters for Pattern #  1\n"
    "!     a          b         c        alpha      beta       gamma      #Cell Info\n"
    "   5.640200   5.640200   5.640200  90.000000  90.000000  90.000000\n")

TIDY = [
    (0, "monoclinic", "  STIDY standardisation\n(14) P 1 21/c 1 - monoclinic setting\nCELL 5.1 6.2 7.3 95.0\n"
                      "ATOM Cu1    4(e) 0.1 0.2 0.3 abcd\nEND OF STIDY\nATOM O9    4(e) 0.5 0.5 0.5 abcd\n"),
    (0, "rhombohedral", "(160) R 3 m:R - x\nCELL 6 50\nEND OF STIDY\n"),
    (0, "hexagonal", "(194) P 63/m m c - x\nCELL 3 5\nATOM Mg1 2(c) 0.3333 0.6667 0.25 ab\nEND OF STIDY\n"),
    (1, "faces", "# crystal faces\n  CELL 10 11 12 90 90 90\nFACE 1 0 0 0.1\nface 0 1 0 0.2\nFACE 1.5 0 0 0.3\n"
                 "FACE 0 0 -1 0.25\n"),
]

FINAL_Y_HEADER = (
    "<?xml version=\"1.0\"?>\n<EVAL>\n"
    "   <SOURCE TYPE=\"tube\" TARGET=\"MO\" POWER=\"50\"/>\n"
    " <DIMENSIONS TYPE=\"standard\" A=\"9.9\"/>\n"
    "<DIMENSIONS TYPE=\"standard\" A=\"5.4310\" B=\"7.8200\" C=\"9.1000\" ALPHA=\"90.0\" BETA=\"101.25\" GAMMA=\"90\"/>\n")
FINAL_Y = {
    "plain": FINAL_Y_HEADER + "</CELL>\n<REFLECTION>\n<INDEX H=\"1\" K=\"-2\" L=\"3\"/>\n"
             "<INTENSITY I=\"1234.5\" SIGMA=\"12.5\"/>\n</REFLECTION>\n<REFLECTION>\n"
             " <INDEX H=\"9\" K=\"9\" L=\"9\"/>\n<INTENSITY I=\"10\" SIGMA=\"1\"/>\n</REFLECTION>\n",
    "modulated": FINAL_Y_HEADER + "<QVEC X=\"0.5\" Y=\"0\" Z=\"0\"/>\n<QVEC X=\"0\" Y=\"0.25\" Z=\"0\"/>\n</CELL>\n"
                 "<REFLECTION>\n<INDEX H=\"1\" K=\"2\" L=\"3\" M1=\"1\" M2=\"-1\"/>\n"
                 "<INTENSITY I=\"55.5\" SIGMA=\"2.5\"/>\n</REFLECTION>\n",
}

CIF_SMALL = (
    "data_sample\n_cell_length_a 5.4307(2)\n_cell_length_b 5.4307(2)\n_cell_length_c 5.4307(2)\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_symmetry_space_group_name_H-M 'F d -3 m'\n_chemical_formula_sum 'Si'\n"
    "_diffrn_radiation_wavelength 0.71073\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_calc_flag\nSi1 Si 0.125 0.125 0.125 0.005(1) .\n"
    "H1 H 0.2 0.2 0.2 0.02 calc\n")

# Reflection files, one seed set per reader format (the layouts of the reflection reader's tests).
HKL_FIXED = ("   1   2   3  100.00    2.50   4\n  -1   0   2   55.25    1.25   2\n"
             "   2   2   3   50.00    2.50   1 0.10000 0.20000 0.30000 0.40000 0.50000 0.60000\n"
             "   0   0   0    0.00    0.00   0\n   5   5   5    9.00    1.00   1\n")
HKL_FREE = "1 2 3 100 2.5\n\n2,2,3\n50 2.5 9 9\n3 3 3 -1 1e-7\n-4 0 1 1.5e3 12\n0 0 0 0 0\n4 4 4 1 1\n"
CIF_HEAD = ("data_import\n_diffrn_radiation_wavelength  0.71073\n_cell_length_a  10.000(1)\n"
            "_cell_length_b  10.000(1)\n_cell_length_c  10.000(1)\n_cell_angle_alpha  90\n"
            "_cell_angle_beta  90\n_cell_angle_gamma  90\n_symmetry_space_group_name_H-M 'P 21/c'\n"
            "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
            "_refln_F_squared_sigma\n_refln_scale_group_code\n")
CIF_ROWS = ("   1    0    0   123.45     3.21    1\n   0    2    01234567.5     3.21    2\n"
            "   0    0    0     0.00     0.00    0\n   3    3    3     1.00     1.00    1\n")
CIF_COS_ROWS = ("   1    0    0   123.45     3.21    1\n 0.10000  0.20000  0.30000  0.40000  0.50000  0.60000\n"
                "   2    0    0    23.45     1.21    1\n")
M91 = ("   1   2   3    345.6      4.5  rest of line\n   2   0   0 999999.0     10.0\n\n"
       " 999   1   1      1.0      1.0\n   4   4   4      1.0      1.0\n")
M95_ROW = "     7   1   2   3   0.10   0.20   0.30   0.40   0.123456E+03   0.456000E+01     1.500 1 2\nsecond line\n"
M95 = "import_report_begin\n" + "".join("header %d\n" % i for i in range(1, 9)) + M95_ROW * 3
INT = ("title\n(3i4,2F14.4,i5,4f8.2)\n1.5406 0 0\n"
       "   1   2   3      345.6000        4.5000    3    1.00    2.00    3.00    4.00\n"
       "  -1   0   3        5.6000        0.5000    1    1.00    2.00    3.00    4.00\n")
COL = ("     1   1   2   3    345.60      4.50    0.00    0.00    0.00    0.00\n"
       "     2   2   0   0 123456.00     40.50    0.00    0.00    0.00    0.00\n")


# An archive for the structural report: items (one value on the next line), both operator-loop
# forms, a text field, a row over two lines, every table's loop with its columns out of order.
REPORT_ARCHIVE = (
    "#  CIF produced by WinGX routine CIF_UPDATE\n"
    "data_sample_7\n_chemical_formula_sum 'C12 H8 N2 O4'\n_chemical_formula_weight\n 244.20\n"
    "_space_group_crystal_system monoclinic\n_space_group_name_H-M_alt 'P 21/c'\n"
    "_cell_length_a 7.1234(12)\n_cell_length_b 9.2345(15)\n_cell_length_c 10.3456(18)\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 101.234(12)\n_cell_angle_gamma 90\n_cell_volume 667.89(21)\n"
    "_cell_formula_units_Z 2\n_diffrn_ambient_temperature 150(2)\n_diffrn_radiation_wavelength 0.71073\n"
    "_exptl_crystal_colour colourless\n_refine_ls_R_factor_gt 0.0345\n_platon_squeeze_void_nr 1\n"
    "loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n1 'x, y, z'\n2 '-x, y+1/2, -z+1/2'\n"
    "3 '-x, -y, -z'\n4 'x, -y-1/2, z-1/2'\n\n"
    "_publ_section_comment\n;\n loop_\n _atom_site_label inside a text\n;\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n"
    "O1 O 0.5 0.25 0.1234(5) 0.0312(4) 1\nC1 C 0.1 0.2\n 0.3 0.02 0.5\n'N 1' N 0.3 0.3 0.3 0.01 1\n\n"
    "loop_\n_atom_site_aniso_U_22\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_33\n"
    "_atom_site_aniso_U_23\n_atom_site_aniso_U_13\n_atom_site_aniso_U_12\n"
    "0.02 O1 0.01 0.03 0.004 0.005 0.006\n\n"
    "loop_\n_geom_bond_atom_site_label_1\n_geom_bond_atom_site_label_2\n_geom_bond_distance\n"
    "_geom_bond_site_symmetry_2\nC1 O1 1.523(3) 2_655\nC1 C1 1.2(1) .\nO1 C1 1.4(1) 3\n\n"
    "loop_\n_geom_angle_atom_site_label_1\n_geom_angle_atom_site_label_2\n_geom_angle_atom_site_label_3\n"
    "_geom_angle\n_geom_angle_site_symmetry_1\n_geom_angle_site_symmetry_3\nO1 C1 C1 110.0(2) . 4_454\n\n"
    "loop_\n_geom_torsion_atom_site_label_1\n_geom_torsion_atom_site_label_2\n"
    "_geom_torsion_atom_site_label_3\n_geom_torsion_atom_site_label_4\n_geom_torsion\n"
    "_geom_torsion_site_symmetry_4\nO1 C1 C1 O1 -179.5(3) 2_655\nO1 C1 C1 N1 65.2(4) .\n\n"
    "loop_\n_geom_hbond_atom_site_label_D\n_geom_hbond_atom_site_label_H\n_geom_hbond_atom_site_label_A\n"
    "_geom_hbond_distance_DH\n_geom_hbond_distance_HA\n_geom_hbond_distance_DA\n_geom_hbond_angle_DHA\n"
    "_geom_hbond_site_symmetry_A\nO1 H1 N1 0.84 1.90 2.73(2) 170 2_655\n")
# The older operator loop, an item whose value is missing at the end of the file.
REPORT_ARCHIVE_OLD = (
    "data_old\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,-z\n_symmetry_cell_setting triclinic\n"
    "loop_\n_atom_site_label\n_atom_site_fract_x\nA1 0.1\nA2\n_cell_volume\n")

def raw_line(h, k, l, f2, sig, code=1):
    """A SAINT .RAW record: 3I4, F2 and sigma in free form up to column 28, the batch, six cosines."""
    line = "%4d%4d%4d %7s %7s" % (h, k, l, f2, sig)
    return line.ljust(28) + "%4d" % code + "".join("%8.5f" % (0.1 * (j + 1)) for j in range(6)) + "\n"


RAW = raw_line(1, -2, 3, "1234.50", "12.30") + "junk line\n" + raw_line(2, 0, 0, "250000.0", "500.0") + \
      raw_line(0, 0, 0, "10.0", "1.0")


def main():
    for name, text in KEYWORD_FILES.items():
        write("input_data", name, text)

    ins = ["readers/data/cctbx_c2c.ins", "readers/data/cctbx_p212121.ins"]
    for i, path in enumerate(ins):
        for mode in (0, 1, 2):
            write("shelx_file", "%d_%s" % (mode, os.path.basename(path)), bytes([mode]) + fixture(path))

    write("p4p_files", "p4p", b"\x00" + SAMPLE_P4P.encode())
    write("p4p_files", "sadabs", b"\x01" + SADABS.encode())
    write("p4p_files", "sadabs_m", b"\x03" + SADABS.encode())

    for selector, name, text in CELL_FILES:
        write("cell_files", name, bytes([selector]) + text.encode())

    write("html_report", "report", HTML)
    write("rcf_file", "two_phases", RCF)

    for selector, name, text in TIDY:
        write("tidy_faces", name, bytes([selector]) + text.encode())

    for name, text in FINAL_Y.items():
        write("final_y", name, text)

    cifs = sorted(f for f in os.listdir(os.path.join(TESTS, "cif", "data")) if f.endswith(".cif"))
    for index, name in enumerate(cifs):
        selector = index % 3 | (4 if index % 2 else 0) | ((index % 3) << 4)
        write("cif_files", name, bytes([selector]) + fixture(os.path.join("cif", "data", name)))
    for selector in (0, 1, 2, 6, 3):
        write("cif_files", "small_%d" % selector, bytes([selector]) + CIF_SMALL.encode())

    monoclinic = fixture(os.path.join("reflections", "data", "cctbx_monoclinic.hkl"))
    for selector in (0, 1):
        write("hkl_free_reflections", "small_%d" % selector, bytes([selector]) + HKL_FREE.encode())
    write("hkl_free_reflections", "cctbx_monoclinic", b"\x01" + monoclinic[:3000])
    for selector in (0, 1, 2, 4):
        write("hkl_fixed_reflections", "small_%d" % selector, bytes([selector]) + HKL_FIXED.encode())
    write("hkl_fixed_reflections", "given_format", b"\x03(3I4,2F8.2,I4)\n" + HKL_FIXED.encode())
    write("hkl_fixed_reflections", "cctbx_monoclinic", b"\x05" + monoclinic[:3000])
    write("cif_reflections", "plain", b"\x00" + (CIF_HEAD + CIF_ROWS).encode())
    write("cif_reflections", "cosines", b"\x00" + (CIF_HEAD + "_refln_nonius_diffracted_cos_cstar\n" + CIF_COS_ROWS).encode())
    write("m91_reflections", "m91", b"\x01" + M91.encode())
    write("m95_reflections", "header", b"\x01" + M95.encode())
    write("m95_reflections", "plain", b"\x00" + (M95_ROW * 2).encode())
    write("int_reflections", "int", b"\x01" + INT.encode())
    write("col_reflections", "col", b"\x01" + COL.encode())
    for selector in (0, 1, 2, 4):
        write("raw_reflections", "raw_%d" % selector, bytes([selector]) + RAW.encode())
    for selector in (0, 1, 2):
        write("shelx_hkl_import", "hkl_%d" % selector, bytes([selector]) + HKL_FIXED.encode())
    write("shelx_hkl_import", "given_format", b"\x03(3I4,2F8.2,I4)\n" + HKL_FIXED.encode())

    # The report's archive: the first byte chooses the report forms (0: the reading only).
    for selector in (0, 1, 2, 4, 15):
        write("report_archive", "sample_%d" % selector, bytes([selector]) + REPORT_ARCHIVE.encode())
    write("report_archive", "old_loops", b"\x03" + REPORT_ARCHIVE_OLD.encode())
    for index, name in enumerate(["archive_merger_sample.cif", "every_block_sample.cif", "cctbx_molecule.cif",
                                  "archive_completion_sample.cif"]):
        write("report_archive", name, bytes([index]) + fixture(os.path.join("cif", "data", name)))


if __name__ == "__main__":
    main()
