#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets of whole runs and their readers under
tests/fuzz/corpus/<target>/: magconvert_run, calculator_job, background_files,
sequential_command and console_dialogues. Each seed is the target's layout (see the comment at
the top of each *_fuzz.cpp): a choice byte where the target reads one, then parts cut at NUL
bytes, made of the bundled examples, the test fixtures and short files of each format.

    python3 tests/fuzz/write_run_seeds.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CORPUS = os.path.join(HERE, "corpus")


def read(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read()


def text(value):
    return value.encode("latin-1") if isinstance(value, str) else value


def write(target, name, *parts, choice=None):
    d = os.path.join(CORPUS, target)
    os.makedirs(d, exist_ok=True)
    data = b"\0".join(text(p) for p in parts)
    if choice is not None:
        data = bytes(choice) + data
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


MNF2 = read("apps/examples/MnF2.mcif")
INSTRUMENT = "lambda 2.4\nthrange 5 0.05 150\nuvwxy 0.1 -0.1 0.05 0 0.02\ninstrm 1\n"
# The magnetic target's seeds are magnetic CIF files behind its selector byte.
MCIF_SEEDS = [read("tests/fuzz/corpus/magnetic/" + n)[1:] for n in ("mcif_afm_primed_centring", "mcif_supercell_2a")]

write("magconvert_run", "single", MNF2)
write("magconvert_run", "single_with_instrument", MNF2, b"", b"", INSTRUMENT)
write("magconvert_run", "list", MNF2, MCIF_SEEDS[0], "a\nb.mcif\n", INSTRUMENT)
write("magconvert_run", "list_fails_second", MNF2, "data_x\n_cell_length_a 5\n", "a.mcif\nb\nc\n", "")
write("magconvert_run", "list_same_twice", MCIF_SEEDS[1], b"", "a\r\na   \n\n", "lambda x\nthrange 1 2\n")
write("magconvert_run", "not_a_cif", "#\\#CIF_2.0\nloop_\n_space_group_symop_magn_operation.xyz\nx,y,z,+1\n")

QUARTZ = read("examples/vernadin/quartz.lmk")
CORUNDUM = read("tests/calculator/cif/data/gemmi_corundum.cif")
IMPORT = read("tests/calculator/cif/data/gemmi_import.cif")
RES = read("tests/fuzz/corpus/shelx_file/0_cctbx_c2c.ins")[1:]
HKL = "   1   0   0   12.50    0.50\n   0   1   0    8.25    0.40\n   1   1   0  105.00    2.10\n" \
      "  -1   1   0  101.00    2.00\n   0   0   2   55.00    1.10\n   0   0   0    0.00    0.00\n"
SQUEEZE = "# SQUEEZE RESULTS\nloop_\n_platon_squeeze_void_nr\n_platon_squeeze_void_average_x\n" \
          "_platon_squeeze_void_volume\n_platon_squeeze_void_count_electrons\n 1 0.000 0.500 245 62\n"
SETTINGS = "[ARCHIVE]\ninclude_RES_file = 1\ninclude_HKL_file = 1\ninclude_SQUEEZE = 1\n"

write("calculator_job", "quartz", QUARTZ, choice=[0])
write("calculator_job", "read_cif", "READ_CIF x.cif\nCREATE_INS\nCREATE_CEL\nCREATE_ACE\nCREATE_LMK\nDIST\nEND\n",
      CORUNDUM, choice=[0])
write("calculator_job", "sort_hkl", "CELL 5 5 5 90 90 90\nSPGR P 1\nWAVE 0.71073\nFILE x.hkl\nSORT\nSHELL\nEND\n",
      b"", b"", b"", HKL, choice=[0])
write("calculator_job", "read_ins", "READ_INS x.res\nCREATE_CIF\nCREATE_SCN\nEND\n", b"", b"", RES, choice=[0])
write("calculator_job", "archive", SETTINGS, CORUNDUM, IMPORT, RES, HKL, SQUEEZE, choice=[1])
write("calculator_job", "archive_plain", "", CORUNDUM, IMPORT, choice=[1])
write("calculator_job", "archive_no_first_file", "", b"", IMPORT, choice=[1])

BAC_VALUES = "title of the background\n 101.5 102.5 103.5\n 104.5 105.5\n"
BAC_XY = "! background of sample\n10.0 101\n10.5 102\n11.0 103\n11.5 104\n12.0 105\n"
PROFILE = "profile\n1 2 3 4 5\n"
XY_PROFILE = "h1\nh2\nh3\nh4\nh5\nh6\n10 1\n10.5 2\n11 3\n11.5 4\n12 5\n"
write("background_files", "constant_step", BAC_VALUES, choice=[1, 4])
write("background_files", "abscissa_values", BAC_XY, choice=[0, 4])
write("background_files", "filtered", BAC_VALUES, choice=[3, 4])
write("background_files", "two_profiles", BAC_VALUES, PROFILE, "second\n5 4 3 2 1\n", choice=[1 | (2 << 2), 4])
write("background_files", "three_xy_profiles", BAC_XY, XY_PROFILE, XY_PROFILE, choice=[(3 << 2) | 16, 4])
write("background_files", "not_finite", "title\n 1 2 NaN 4 Infinity\n", choice=[1, 4])
write("background_files", "off_the_range", "title\n10 1\n900 2\n", choice=[0, 1])

write("sequential_command", "plain", "xx yy 10 12")
write("sequential_command", "switches", "xx yy.uxd 12 10 yyyyyn 5 -temp t.dat", "yy0010.uxd\nyy12.uxd\n")
write("sequential_command", "quoted", '"my job" "run a.xy" 1 3', "run a001.xy\nrun a1.xy\n")
write("sequential_command", "padded", "job scan 7 12 y n y", "scan00007.dat\n")
write("sequential_command", "empty_code", '"" data 1 2')

write("console_dialogues", "refx_code", "job\nq\n", choice=[0])
write("console_dialogues", "refx_sequential", "seq\nxx\nyy\n1\n3\ny\nn\n\ny\n", choice=[0])
write("console_dialogues", "refx_job", "job\na\n\n", "TITL job\n! a control file of one line\n", "10 0.5 12\n1 2 3 4 5\n",
      choice=[0])
write("console_dialogues", "hklmerge_name", "job\n\n", read("tests/fuzz/corpus/hklmerge_control/" +
      sorted(os.listdir(os.path.join(CORPUS, "hklmerge_control")))[0]), choice=[1])
write("console_dialogues", "kvescan_names", "job.sat\nout.kup\n\n",
      read("tests/fuzz/corpus/kvescan_sat/" + sorted(os.listdir(os.path.join(CORPUS, "kvescan_sat")))[0]),
      choice=[2])
write("console_dialogues", "modalis_code", "job ! the input\n",
      read("tests/fuzz/corpus/modalis_input/" + sorted(os.listdir(os.path.join(CORPUS, "modalis_input")))[0]),
      choice=[3])
