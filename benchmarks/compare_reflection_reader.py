#!/usr/bin/python3
"""Times other readers on the reflection files of calculator_reflection_reader_benchmark.cpp
(200,000 reflections) against the calculator's reader, interleaved in one session, and prints
the times side by side with their ratios:

  - the SHELX HKLF 4 file: the calculator (fixed and free format) against cctbx
    (iotbx.shelx.hklf.reader) and numpy.loadtxt (the file's columns are separated by blanks), as
    a plain parsing baseline;
  - the same reflections as the loop of an import.cif: the calculator's CIF branch against
    gemmi (gemmi.cif.read and the five columns taken as numbers; this gemmi has no reader of
    SHELX .hkl files), and gemmi's parser alone (the values left as text): most of the first
    row's time is Python turning the columns into numbers.

The calculator's loads also check every reflection and compute d, sin(theta)/lambda and theta, and
its CIF branch writes the SHELX-form copy: the others only parse.

Every time is the smallest of its runs (the machine may be shared: the least disturbed run is the
best estimate of the cost), the calculator's over all repetitions of all rounds.

Needs a build of the benchmarks and gemmi and numpy for /usr/bin/python3 (cctbx too for its row):
    /usr/bin/python3 benchmarks/compare_reflection_reader.py [--binary build/benchmarks/calculator_reflection_reader_benchmark]
The build and tests never run this script.
"""
import json
import os
import subprocess
import tempfile
import time
from pathlib import Path

import gemmi
import numpy as np

from comparison_arguments import comparison_parser

try:  # cctbx is no Debian package: its row is left out where it is not installed
    from iotbx.shelx import hklf
except ImportError:
    hklf = None

REFLECTIONS = 200000
NONE = (float("nan"), float("nan"))


def reflection(i):
    """Reflection i as the benchmark writes it (the 0 0 0 of the spread moved to 21 0 0)."""
    h, k, l = i % 41 - 20, (i // 41) % 41 - 20, (i // 1681) % 41 - 20
    if h == 0 and k == 0 and l == 0:
        h = 21
    return h, k, l, 10.0 + (i % 997), 0.5 + (i % 13) * 0.1, 1 + i % 3


def write_files(folder):
    """The benchmark's files, written here so that both sides read the same bytes."""
    shelx = folder / "calculator_reader_benchmark.hkl"
    with open(shelx, "w") as out:
        for i in range(REFLECTIONS):
            out.write("%4d%4d%4d%8.2f%8.2f%4d\n" % reflection(i))
        out.write("   0   0   0    0.00    0.00   0\n")
    (folder / "calculator_reader_benchmark_cif").mkdir()
    cif = folder / "calculator_reader_benchmark_cif" / "import.cif"
    with open(cif, "w") as out:
        out.write("data_import\n_diffrn_radiation_wavelength  0.71073\n_cell_length_a  10.1\n_cell_length_b  11.2\n"
                  "_cell_length_c  12.3\n_cell_angle_alpha  90\n_cell_angle_beta  97.5\n_cell_angle_gamma  90\n"
                  "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
                  "_refln_F_squared_sigma\n_refln_scale_group_code\n")
        for i in range(REFLECTIONS):
            out.write("%4d%5d%5d%9.2f%9.2f%5d\n" % reflection(i))
    return shelx, cif


def cctbx_read(path):
    with open(path) as f:
        r = hklf.reader(file_object=f)
    assert len(r.indices()) == REFLECTIONS, len(r.indices())


def numpy_read(path):
    data = np.loadtxt(path, max_rows=REFLECTIONS)
    assert data.shape[0] == REFLECTIONS


def gemmi_read(path):
    block = gemmi.cif.read(str(path)).sole_block()
    table = block.find("_refln_", ["index_h", "index_k", "index_l", "F_squared_meas", "F_squared_sigma"])
    columns = [np.array(list(table.column(j)), dtype=np.float64) for j in range(5)]
    assert len(columns[0]) == REFLECTIONS


def gemmi_parse(path):
    """gemmi's CIF parser alone: the document read and the loop found, its values left as text."""
    block = gemmi.cif.read(str(path)).sole_block()
    table = block.find("_refln_", ["index_h", "index_k", "index_l", "F_squared_meas", "F_squared_sigma"])
    assert len(table) == REFLECTIONS


def nan_time():
    return float("nan")


def timed(job, path):
    start = time.perf_counter()
    job(path)
    return time.perf_counter() - start


def calculator_times(binary, folder, repetitions):
    """One run of the benchmark program: every repetition's time of each case, in seconds."""
    result = subprocess.run([binary, "--benchmark_format=json", "--benchmark_repetitions=%d" % repetitions],
                            capture_output=True, text=True, check=True, env=dict(os.environ, REFLECTION_FILE_DIR=str(folder)))
    times, allocations = {}, {}
    for b in json.loads(result.stdout)["benchmarks"]:
        if b.get("run_type") == "iteration":
            name = b["run_name"].split("/")[0]
            times.setdefault(name, []).append(b["real_time"] / 1000.0)  # ms to s
            allocations[name] = (b.get("first_load_allocations", float("nan")), b.get("reload_allocations", float("nan")))
    return times, allocations


def main():
    args = comparison_parser("calculator_reflection_reader_benchmark").parse_args()
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        shelx, cif = write_files(folder)
        ours, earlier = {}, {}
        theirs = {"cctbx": [nan_time()] if hklf is None else [], "numpy": [], "gemmi": [], "gemmi_parse": []}
        allocations = {}
        for _ in range(args.rounds):
            times, allocations = calculator_times(args.binary, folder, args.repetitions)
            for k, v in times.items():
                ours.setdefault(k, []).extend(v)
            if args.earlier:
                for k, v in calculator_times(args.earlier, folder, args.repetitions)[0].items():
                    earlier.setdefault(k, []).extend(v)
            if hklf is not None:
                theirs["cctbx"].append(timed(cctbx_read, shelx))
            theirs["numpy"].append(timed(numpy_read, shelx))
            theirs["gemmi"].append(timed(gemmi_read, cif))
            theirs["gemmi_parse"].append(timed(gemmi_parse, cif))
        med = {k: min(v) for k, v in ours.items()}
        other = {k: min(v) for k, v in theirs.items()}
        fixed, free, loop = (med.get("BM_Read_Shelx_Hkl_Fixed"), med.get("BM_Read_Shelx_Hkl_Free"),
                             med.get("BM_Read_Cif_Reflection_Loop"))
        print("read 200,000 reflections (smallest time of %d rounds; the calculator's of %d runs per round)"
              % (args.rounds, args.repetitions))
        print("SHELX HKLF 4 file")
        print("  calculator READ_DATA_FILE, fixed format  %8.1f ms  (allocations per reflection: %.2f first load, %.2f reload)"
              % ((1000 * fixed,) + allocations.get("BM_Read_Shelx_Hkl_Fixed", NONE)))
        print("  calculator READ_DATA_FILE, free format   %8.1f ms  (allocations per reflection: %.2f first load, %.2f reload)"
              % ((1000 * free,) + allocations.get("BM_Read_Shelx_Hkl_Free", NONE)))
        print("  cctbx iotbx.shelx.hklf.reader            %8.1f ms" % (1000 * other["cctbx"]))
        print("  numpy.loadtxt                            %8.1f ms" % (1000 * other["numpy"]))
        print("  ratio cctbx / calculator fixed           %8.2f" % (other["cctbx"] / fixed))
        print("  ratio cctbx / calculator free            %8.2f" % (other["cctbx"] / free))
        print("  ratio numpy / calculator fixed           %8.2f" % (other["numpy"] / fixed))
        print("  ratio numpy / calculator free            %8.2f" % (other["numpy"] / free))
        print("CIF reflection loop (import.cif)")
        print("  calculator READ_DATA_FILE, CIF branch    %8.1f ms  (allocations per reflection: %.2f first load, %.2f reload)"
              % ((1000 * loop,) + allocations.get("BM_Read_Cif_Reflection_Loop", NONE)))
        print("  gemmi cif.read + columns as numbers      %8.1f ms" % (1000 * other["gemmi"]))
        print("  gemmi cif.read alone (values left text)  %8.1f ms" % (1000 * other["gemmi_parse"]))
        print("  ratio gemmi / calculator CIF             %8.2f" % (other["gemmi"] / loop))
        print("  ratio gemmi parser alone / calculator    %8.2f" % (other["gemmi_parse"] / loop))
        print("  (the calculator parses the loop, turns each value into a number, checks each reflection,\n"
              "   computes d, sin(theta)/lambda and theta and writes the SHELX copy; gemmi's first row\n"
              "   parses and turns the five columns into numbers in Python, mostly the conversion, its\n"
              "   second parses only)")
        if earlier:
            print("The same cases, earlier build (time, ratio earlier / this build)")
            for label, key, now in (("fixed format", "BM_Read_Shelx_Hkl_Fixed", fixed),
                                    ("free format", "BM_Read_Shelx_Hkl_Free", free),
                                    ("CIF branch", "BM_Read_Cif_Reflection_Loop", loop)):
                before = min(earlier[key])
                print("  %-40s %8.1f ms %8.2f" % (label, 1000 * before, before / now))


if __name__ == "__main__":
    main()
