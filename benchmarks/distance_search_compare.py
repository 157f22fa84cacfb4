#!/usr/bin/python3
"""Times gemmi's neighbour searches on the structure of distance_search_benchmark.cpp (300 atoms in
P 1 21/c 1, 1200 in the cell, 3.2 A), interleaved with runs of the library's benchmark in one
session, and prints the times side by side with their ratio.

Needs python3-gemmi (Debian) and a build of the benchmarks:
    /usr/bin/python3 benchmarks/distance_search_compare.py [--binary build/benchmarks/distance_search_benchmark]
The library's build and tests never run this script.
"""
import argparse
import json
import math
import struct
import subprocess
import sys
import time
from pathlib import Path

import gemmi

DMAX = 3.2
CELL = (25.1, 28.3, 31.8, 90.0, 101.0, 90.0)
ALPHA = (0.8191725133961645, 0.6710436067037893, 0.5497004779019703)
LIBRARY = ("BM_Distance_Search_With_Uncertainties", "BM_Search_Distances_And_Angles", "BM_Fill_Coordination_Table")


def single(v):
    """The value rounded to single precision, as the library holds it."""
    return struct.unpack("f", struct.pack("f", v))[0]


def sites():
    """Atom i at frac(0.5 + i alpha), as make_setup() of the benchmark builds it."""
    for i in range(1, 301):
        yield "C%d" % i, [single((0.5 + i * a) - math.floor(0.5 + i * a)) for a in ALPHA]


def unit_cell():
    return gemmi.UnitCell(*[single(v) for v in CELL])


def small_structure():
    small = gemmi.SmallStructure()
    small.cell = unit_cell()
    small.spacegroup_hm = "P 1 21/c 1"
    for label, xyz in sites():
        site = gemmi.SmallStructure.Site()
        site.label = label
        site.type_symbol = "C"
        site.element = gemmi.Element("C")
        site.fract = gemmi.Fractional(*xyz)
        site.occ = 1.0
        small.add_site(site)
    small.setup_cell_images()
    return small


def macromolecular_structure():
    st = gemmi.Structure()
    st.cell = unit_cell()
    st.spacegroup_hm = "P 1 21/c 1"
    model = gemmi.Model("1")
    chain = gemmi.Chain("A")
    for n, (label, xyz) in enumerate(sites(), start=1):
        residue = gemmi.Residue()
        residue.name = "UNL"
        residue.seqid = gemmi.SeqId(n, " ")
        atom = gemmi.Atom()
        atom.name = "C"
        atom.element = gemmi.Element("C")
        atom.pos = st.cell.orthogonalize(gemmi.Fractional(*xyz))
        residue.add_atom(atom)
        chain.add_residue(residue)
    model.add_chain(chain)
    st.add_model(model)
    st.setup_cell_images()
    return st


def site_neighbours(small):
    """NeighborSearch of the small structure: every neighbour of every site within DMAX."""
    ns = gemmi.NeighborSearch(small, DMAX).populate()
    return sum(len(ns.find_site_neighbors(site, 0.001, DMAX)) for site in small.sites)


def contacts(st):
    """ContactSearch over the model: every contact within DMAX, each pair once."""
    ns = gemmi.NeighborSearch(st[0], st.cell, DMAX).populate()
    search = gemmi.ContactSearch(DMAX)
    search.ignore = gemmi.ContactSearch.Ignore.Nothing
    return len(search.find_contacts(ns))


def time_python(function, argument, min_seconds):
    """Mean milliseconds of one call, over as many calls as fill min_seconds."""
    count, start = 0, time.perf_counter()
    while True:
        result = function(argument)
        count += 1
        elapsed = time.perf_counter() - start
        if elapsed >= min_seconds:
            return 1000.0 * elapsed / count, result


def time_library(binary, min_seconds):
    """Milliseconds per run of the library's benchmarks, and their neighbour counts."""
    out = subprocess.run([str(binary), "--benchmark_filter=^(%s)$" % "|".join(LIBRARY), "--benchmark_format=json",
                          "--benchmark_min_time=%g" % min_seconds], check=True, capture_output=True, text=True).stdout
    runs = json.loads(out)["benchmarks"]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return {r["name"]: (r["real_time"] * scale[r["time_unit"]], r.get("neighbours")) for r in runs}


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", type=Path, default=root / "build" / "benchmarks" / "distance_search_benchmark")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--min-time", type=float, default=0.5, help="seconds per measurement")
    args = parser.parse_args()
    if not args.binary.exists():
        sys.exit("benchmark binary not found: %s (build the benchmarks first)" % args.binary)

    small, st = small_structure(), macromolecular_structure()
    times = {name: [] for name in LIBRARY + ("gemmi NeighborSearch (sites)", "gemmi ContactSearch")}
    counts = {}
    for _ in range(args.rounds):  # interleaved, so that both see the same machine load
        for name, (ms, n) in time_library(args.binary, args.min_time).items():
            times[name].append(ms)
            counts[name] = n
        ms, n = time_python(site_neighbours, small, args.min_time)
        times["gemmi NeighborSearch (sites)"].append(ms)
        counts["gemmi NeighborSearch (sites)"] = n
        ms, n = time_python(contacts, st, args.min_time)
        times["gemmi ContactSearch"].append(ms)
        counts["gemmi ContactSearch"] = n

    best = {name: min(values) for name, values in times.items()}
    print("300 atoms in P 1 21/c 1 (1200 in the cell), dmax %.1f A; gemmi %s; smallest time of %d rounds"
          % (DMAX, gemmi.__version__, args.rounds))
    # Ranked: the searches that do the same work, every neighbour of every atom within dmax
    # listed once per atom (their neighbour counts are printed and must agree).
    same = (("BM_Fill_Coordination_Table", "gemmi NeighborSearch (sites)"),)
    print("Same work (every neighbour of every atom within dmax):")
    print("%-40s %10s %12s %18s" % ("search", "ms", "neighbours", "gemmi / library"))
    for ours, theirs in same:
        print("%-40s %10.3f %12s %18.2f" % (ours, best[ours], counts[ours], best[theirs] / best[ours]))
        print("%-40s %10.3f %12s %18s" % (theirs, best[theirs], counts[theirs], ""))
        if counts[ours] != counts[theirs]:
            print("  (the neighbour counts differ: the two searches did not find the same neighbours)")
    ranked = {name for pair in same for name in pair}
    print("Not comparable (other work than gemmi's), not ranked:")
    notes = {"BM_Distance_Search_With_Uncertainties": "also the standard uncertainties of the distances",
             "BM_Search_Distances_And_Angles": "also the angles between neighbours",
             "gemmi ContactSearch": "each pair once, not each neighbour of each atom"}
    for name in times:
        if name not in ranked:
            print("%-40s %10.3f %12s   %s" % (name, best[name], counts[name], notes.get(name, "")))


if __name__ == "__main__":
    main()
