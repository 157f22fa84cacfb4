#!/usr/bin/python3
"""hklmerge against gemmi's merge on the same 400,000 reflections, timed in one run.

The benchmark program writes its two data sets (`hklmerge_benchmark --write-data DIR`: a cubic
crystal in P m -3 n and a monoclinic one in P 1 21/c 1, free-format h k l I sigma, with their
control files). For every round, interleaved so that both see the same machine load:
  - hklmerge in process (the benchmark program): reading the free-format file, ordering by
    two-theta, averaging of equivalents: timed twice, with its listing written as the program
    writes it and with the listing's units unconnected (no line built nor written), so that
    the averaging compared with gemmi's merge is its arithmetic alone;
  - the built hklmerge program on the whole job (reading, ordering, symmetry, averaging, the
    listing, .int and .rej files);
  - gemmi (Debian python3-gemmi): the same file read by numpy.loadtxt, then Intensities.set_data,
    remove_systematic_absences and merge_in_place(Mean) (sorting into the asymmetric unit and
    the 1/sigma^2-weighted means).
It then checks that both merges agree (unique reflections, weighted means from the .int file)
and prints the smallest time of the rounds (the machine may be shared: the least disturbed run
is the best estimate of the cost) with the ratios hklmerge / gemmi.

Usage: /usr/bin/python3 benchmarks/hklmerge_compare.py [--binary PATH] [--program PATH] [--rounds N]
Needs python3-gemmi and python3-numpy; the build and the tests do not run this script.
"""
import argparse
import json
import math
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import gemmi
import numpy as np

SETS = ("cubic", "monoclinic")


def control(folder, name):
    """Cell, space-group symbol of the control file <name>.hkm."""
    cell, symbol = None, None
    for line in (folder / (name + ".hkm")).read_text().splitlines():
        if line.startswith("CELL"):
            cell = [float(v) for v in line[5:].split()]
        elif line.startswith("SPGR"):
            symbol = line[5:].strip()
    return cell, symbol


def library_times(binary, folder_index, min_time):
    """Milliseconds of the in-process steps of data set i (reading, ordering, averaging)."""
    names = {"read": "BM_Read_Reflection_File/%d/1" % folder_index, "order": "BM_Order_By_Two_Theta/%d" % folder_index,
             "average": "BM_Average_Equivalents/%d/0" % folder_index,
             "average_listing": "BM_Average_Equivalents/%d/1" % folder_index}
    pattern = "^(%s)$" % "|".join(names.values())
    out = subprocess.run([str(binary), "--benchmark_filter=" + pattern, "--benchmark_format=json",
                          "--benchmark_min_time=%g" % min_time], check=True, capture_output=True, text=True).stdout
    runs = {r["name"].split("/real_time")[0]: r for r in json.loads(out)["benchmarks"]}
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    times = {}
    for key, name in names.items():
        r = runs[name]
        if r.get("error_occurred"):
            sys.exit("%s: %s" % (name, r.get("error_message")))
        times[key] = r["real_time"] * scale[r["time_unit"]]
    return times


def program_time(program, folder, name):
    """Wall milliseconds of the built program on the job <name>.hkm."""
    start = time.perf_counter()
    with open(folder / (name + ".console"), "w") as console:
        status = subprocess.run([str(program), name], cwd=folder, stdin=subprocess.DEVNULL, stdout=console).returncode
    elapsed = 1000.0 * (time.perf_counter() - start)
    if status != 0:
        sys.exit("hklmerge ended with status %d on %s" % (status, name))
    return elapsed


def gemmi_times(folder, name, cell, symbol):
    """Milliseconds of numpy's reading and of gemmi's merge, and the merged data."""
    start = time.perf_counter()
    table = np.loadtxt(folder / (name + ".hkl"))
    read = time.perf_counter()
    data = gemmi.Intensities()
    data.set_data(gemmi.UnitCell(*cell), gemmi.SpaceGroup(symbol), table[:, 0:3].astype(np.int32),
                  table[:, 3].copy(), table[:, 4].copy())
    data.remove_systematic_absences()
    data.merge_in_place(gemmi.DataType.Mean)
    merged = time.perf_counter()
    return 1000.0 * (read - start), 1000.0 * (merged - read), data


def int_records(path):
    """h, k, l and mean intensity of the records of a .int file (three header lines)."""
    for line in path.read_text().splitlines()[3:]:
        yield (int(line[0:4]), int(line[4:8]), int(line[8:12])), float(line[12:26])


def agreement(folder, name, symbol, data):
    """Unique reflections of both merges and the largest relative difference of the means."""
    sg = gemmi.SpaceGroup(symbol)
    asu, ops = gemmi.ReciprocalAsu(sg), sg.operations()
    ours = {}
    for h, mean in int_records(folder / (name + ".int")):
        ours[tuple(asu.to_asu(list(h), ops)[0])] = mean
    theirs = {tuple(int(c) for c in m): v for m, v in zip(data.miller_array, data.value_array)}
    common = ours.keys() & theirs.keys()
    worst = max((abs(ours[k] - theirs[k]) / max(abs(theirs[k]), 1e-30) for k in common), default=math.nan)
    return len(ours), len(theirs), len(common), worst


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", type=Path, default=root / "build" / "benchmarks" / "hklmerge_benchmark")
    parser.add_argument("--program", type=Path, default=root / "build" / "apps" / "hklmerge")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--min-time", type=float, default=0.01, help="seconds per in-process measurement")
    args = parser.parse_args()
    args.binary, args.program = args.binary.resolve(), args.program.resolve()
    for path in (args.binary, args.program):
        if not path.exists():
            sys.exit("not found: %s (build the benchmarks and the program first)" % path)

    folder = Path(tempfile.mkdtemp(prefix="hklmerge_compare_"))
    try:
        subprocess.run([str(args.binary), "--write-data", str(folder)], check=True)
        rows = []
        for index, name in enumerate(SETS):
            cell, symbol = control(folder, name)
            times = {k: [] for k in ("read", "order", "average", "average_listing", "program", "np_read",
                                     "gemmi_merge")}
            data = None
            for _ in range(args.rounds):
                for key, ms in library_times(args.binary, index, args.min_time).items():
                    times[key].append(ms)
                times["program"].append(program_time(args.program, folder, name))
                np_read, merge, data = gemmi_times(folder, name, cell, symbol)
                times["np_read"].append(np_read)
                times["gemmi_merge"].append(merge)
            best = {k: min(v) for k, v in times.items()}
            rows.append((name, symbol, best, agreement(folder, name, symbol, data)))
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    print("400000 reflections per data set; gemmi %s, numpy %s; smallest time of %d rounds (milliseconds)"
          % (gemmi.__version__, np.__version__, args.rounds))
    print("%-12s %-28s %12s %12s %10s" % ("data set", "step", "hklmerge", "gemmi", "ratio"))
    for name, symbol, m, (n_ours, n_theirs, n_common, worst) in rows:
        merge = m["order"] + m["average"]
        for step, ours, theirs in (("read (free format/loadtxt)", m["read"], m["np_read"]),
                                   ("order + average / merge", merge, m["gemmi_merge"]),
                                   ("whole job / read + merge", m["program"], m["np_read"] + m["gemmi_merge"])):
            print("%-12s %-28s %12.1f %12.1f %10.1f" % (name, step, ours, theirs, ours / theirs))
        print("%-12s   (ordering %.1f, averaging %.1f without its listing, %.1f with it written) %s: unique"
              " reflections hklmerge %d, gemmi %d, common %d, largest relative difference of the means %.2g"
              % ("", m["order"], m["average"], m["average_listing"], symbol, n_ours, n_theirs, n_common, worst))


if __name__ == "__main__":
    main()
