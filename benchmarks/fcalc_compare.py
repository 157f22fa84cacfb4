#!/usr/bin/python3
"""Structure factors of the library against cctbx and gemmi, timed in one run.

Runs the benchmark program (build/benchmarks/fcalc_benchmark) to write its three cases
(F d -3 m origin 2, 100 atoms to sin(theta)/lambda 1.0; P 1 21/c 1, 1000 atoms to 0.6; P 1,
200 atoms to 0.5), builds the same structures with the same four-Gaussian form factors and the
same reflection lists in cctbx and gemmi, checks that |F| agrees, and then times, interleaved
for every repetition: the library (list calculation on one thread, on 8 threads and on all
cores; derivatives of |F|^2 with respect to x, y, z, B and occupancy of every atom through the
single-reflection path), the ideal kernel of the benchmark program, cctbx's direct summation
(structure_factors.from_scatterers, algorithm "direct") and its gradients (gradients_direct),
and gemmi's StructureFactorCalculatorX. Peers are timed around the computation only.

Precision: the library and its ideal kernel compute in single precision (float); cctbx and gemmi
in double precision. The thread rows are shown only for cases whose work (reflections x atoms x
operators) is above the library's threading threshold (THREADING_THRESHOLD below, the constant of
library/crystal/fcalc_threads.cpp): a smaller list runs on the calling thread whatever the
setting, and its "8 threads" time would only repeat the one-thread time.

Usage: /usr/bin/python3 benchmarks/fcalc_compare.py [--binary PATH] [--repetitions N]
Needs python3-cctbx and python3-gemmi (Debian packages); the build and the tests do not.
"""
import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import time

from cctbx import crystal, miller, sgtbx, xray
from cctbx.array_family import flex
from cctbx.eltbx import xray_scattering
import gemmi

HERE = os.path.dirname(os.path.abspath(__file__))
THREADING_THRESHOLD = 2_000_000  # reflections x atoms x operators below which the list stays on one thread


def load_cases(binary):
    out = subprocess.run([binary, "--dump"], check=True, capture_output=True, text=True).stdout
    return json.loads(out)["cases"]


def cctbx_structure(case):
    symmetry = crystal.symmetry(unit_cell=case["cell"],
                                space_group_info=sgtbx.space_group_info("Hall: " + case["hall"]))
    scatterers = flex.xray_scatterer()
    for label, element, x, y, z, b, occ in case["atoms"]:
        scatterers.append(xray.scatterer(label=label, site=(x, y, z), u=b / (8.0 * math.pi ** 2),
                                         occupancy=occ, scattering_type=element))
    # Random atoms fall near special positions of F d -3 m: keep them where they are, as the
    # library and gemmi do, instead of moving them onto the special position.
    settings = crystal.special_position_settings(crystal_symmetry=symmetry, min_distance_sym_equiv=0.0)
    xs = xray.structure(special_position_settings=settings, scatterers=scatterers)
    custom = {}
    for element, c in case["form_factors"].items():
        custom[element] = xray_scattering.gaussian(c[0:4], c[4:8], c[8])
    xs.scattering_type_registry(custom_dict=custom)
    ms = miller.set(crystal_symmetry=symmetry, indices=flex.miller_index([tuple(h) for h in case["hkl"]]),
                    anomalous_flag=True)
    return xs, ms


def cctbx_fcalc(xs, ms):
    return ms.structure_factors_from_scatterers(xray_structure=xs, algorithm="direct",
                                                cos_sin_table=False).f_calc()


def cctbx_gradients(xs, ms, f_calc):
    xs.scatterers().flags_set_grads(state=False)
    all_atoms = flex.size_t_range(xs.scatterers().size())
    xs.scatterers().flags_set_grad_site(iselection=all_atoms)
    xs.scatterers().flags_set_grad_u_iso(iselection=all_atoms)
    xs.scatterers().flags_set_grad_occupancy(iselection=all_atoms)
    d_target = f_calc.data() * 2.0  # d|F|^2/dF* up to the convention: the timing does not depend on it
    start = time.perf_counter()
    g = xray.structure_factors.gradients_direct(xray_structure=xs, u_iso_refinable_params=None,
                                                miller_set=ms, d_target_d_f_calc=d_target, n_parameters=0)
    g.d_target_d_site_frac()
    return time.perf_counter() - start


def gemmi_setup(case):
    small = gemmi.SmallStructure()
    small.cell = gemmi.UnitCell(*case["cell"])
    sg = gemmi.find_spacegroup_by_ops(gemmi.symops_from_hall(case["hall"]))
    small.spacegroup_hm = sg.xhm()
    for label, element, x, y, z, b, occ in case["atoms"]:
        site = gemmi.SmallStructure.Site()
        site.label = label
        site.type_symbol = element
        site.element = gemmi.Element(element)
        site.fract = gemmi.Fractional(x, y, z)
        site.occ = occ
        site.u_iso = b / (8.0 * math.pi ** 2)
        small.add_site(site)
    small.setup_cell_images()
    for element, c in case["form_factors"].items():
        gemmi.Element(element).it92.set_coefs(c[0:4] + c[4:8] + [c[8]])
    return small, gemmi.StructureFactorCalculatorX(small.cell)


def gemmi_fcalc(small, calc, hkl):
    return [calc.calculate_sf_from_small_structure(small, h) for h in hkl]


def library_times(binary, k):
    """One run of the library's benchmarks of case k; real times in seconds by name."""
    pattern = "^BM_(Library_List/%d/(1|8|0)/1|Library_Derivatives/%d/1|Ideal_Kernel/%d/1|Ideal_Derivatives/%d/1)(/real_time)?$" % (
        k, k, k, k)
    out = subprocess.run([binary, "--benchmark_filter=" + pattern, "--benchmark_format=json",
                          "--benchmark_min_time=0.2"], check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        times[b["name"].replace("/real_time", "")] = b["real_time"] * unit
        if "parallel_work" in b:
            times["parallel_work"] = b["parallel_work"]
    return times


def timed(fn):
    start = time.perf_counter()
    fn()
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(HERE, "..", "build", "benchmarks", "fcalc_benchmark"))
    parser.add_argument("--repetitions", type=int, default=5)
    args = parser.parse_args()
    cases = load_cases(args.binary)

    prepared = []
    for k, case in enumerate(cases):
        xs, ms = cctbx_structure(case)
        f_cctbx = cctbx_fcalc(xs, ms)
        small, calc = gemmi_setup(case)
        f_gemmi = gemmi_fcalc(small, calc, case["hkl"])
        lib = case["fc"]
        largest = max(lib)
        d_cctbx = max(abs(abs(a) - b) for a, b in zip(f_cctbx.data(), lib)) / largest
        d_gemmi = max(abs(abs(a) - b) for a, b in zip(f_gemmi, lib)) / largest
        print("%-6s %5d reflections %4d atoms: max ||F| - |F|lib| / max |F|: cctbx %.1e, gemmi %.1e" % (
            case["name"], len(lib), len(case["atoms"]), d_cctbx, d_gemmi))
        prepared.append((case, xs, ms, f_cctbx, small, calc))

    samples = {}
    work = {}

    def add(key, value):
        samples.setdefault(key, []).append(value)

    for rep in range(args.repetitions):
        for k, (case, xs, ms, f_cctbx, small, calc) in enumerate(prepared):
            name = case["name"]
            t = library_times(args.binary, k)
            work[name] = t.get("parallel_work", 0.0)
            add((name, "library list, 1 thread"), t["BM_Library_List/%d/1/1" % k])
            if work[name] >= THREADING_THRESHOLD:
                add((name, "library list, 8 threads"), t["BM_Library_List/%d/8/1" % k])
                add((name, "library list, all cores"), t["BM_Library_List/%d/0/1" % k])
            add((name, "library derivatives"), t["BM_Library_Derivatives/%d/1" % k])
            add((name, "ideal kernel"), t["BM_Ideal_Kernel/%d/1" % k])
            add((name, "ideal derivatives"), t["BM_Ideal_Derivatives/%d/1" % k])
            add((name, "cctbx direct"), timed(lambda: cctbx_fcalc(xs, ms)))
            add((name, "cctbx gradients"), cctbx_gradients(xs, ms, f_cctbx))
            add((name, "gemmi"), timed(lambda: gemmi_fcalc(small, calc, case["hkl"])))
        print("repetition %d done" % (rep + 1), file=sys.stderr)

    print()
    print("Library and ideal kernel: single precision (float); cctbx and gemmi: double precision.")
    for case, *_ in prepared:
        name = case["name"]
        above = work.get(name, 0.0) >= THREADING_THRESHOLD
        print("%-6s parallel work %.3g (threshold %.3g): %s" % (
            name, work.get(name, 0.0), THREADING_THRESHOLD,
            "thread rows shown" if above else "below the threshold, runs on one thread, no thread rows"))
    print("%-6s %-26s %12s %12s" % ("case", "calculation", "min ms", "median ms"))
    for (name, what), values in samples.items():
        print("%-6s %-26s %12.3f %12.3f" % (name, what, 1e3 * min(values), 1e3 * statistics.median(values)))
    print()
    print("Ratios of minima (peer or reference time / library time, one thread unless said; "
          "float library against double peers):")
    for case, *_ in prepared:
        name = case["name"]
        m = {what: min(v) for (n, what), v in samples.items() if n == name}
        lib = m["library list, 1 thread"]
        der = m["library derivatives"]
        print("%-6s cctbx/library %6.1f   gemmi/library %6.1f   cctbx gradients/library derivatives %6.1f" % (
            name, m["cctbx direct"] / lib, m["gemmi"] / lib, m["cctbx gradients"] / der))
        print("%-6s library/ideal %6.2f   library derivatives/ideal derivatives %6.2f" % (
            name, lib / m["ideal kernel"], der / m["ideal derivatives"]))
        if "library list, 8 threads" in m:
            print("%-6s 1 thread / 8 threads %5.1f   1 thread / all cores %5.1f" % (
                name, lib / m["library list, 8 threads"], lib / m["library list, all cores"]))


if __name__ == "__main__":
    main()
