#!/usr/bin/python3
"""Fits the synthetic pattern of lsq_marquardt_benchmark.cpp (5,000 points, 20 pseudo-Voigt peaks,
61 free parameters) with scipy.optimize.least_squares, vectorised in numpy with the analytic
Jacobian, and runs the library's benchmark in the same session; prints the times side by side.

Needs python3-scipy (Debian) and a build of the benchmarks:
    /usr/bin/python3 benchmarks/lsq_marquardt_compare.py [--binary build/benchmarks/lsq_marquardt_benchmark]
The library's build and tests never run this script.

numpy's BLAS is held to one thread (the variables are set before numpy is imported), as the
library's fit runs on one thread; every time on both sides is the smallest of its runs.
"""
import os

# One BLAS thread, whichever BLAS numpy was built with: set before numpy is first imported.
for _name in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS", "BLIS_NUM_THREADS",
              "VECLIB_MAXIMUM_THREADS", "NUMEXPR_NUM_THREADS"):
    os.environ[_name] = "1"

import argparse
import json
import math
import subprocess
import sys
import time
from pathlib import Path

import numpy as np
from scipy.optimize import least_squares

POINTS, PEAKS, ETA = 5000, 20, 0.5
K = 2.7725887  # 4 ln 2
MASK = (1 << 64) - 1


def true_parameters():
    p = [50.0]
    for k in range(PEAKS):
        p += [200.0 + 150.0 * ((7 * k) % 5), 14.0 + 4.8 * k, 0.25 + 0.01 * k]
    return np.array(p, dtype=np.float32).astype(float)


def start_parameters():
    p = true_parameters().copy()
    p[0] *= np.float32(0.95)
    p[1::3] *= np.float32(0.9)
    p[2::3] += np.float32(0.03)
    p[3::3] *= np.float32(1.1)
    return p


def model(x, p, derivatives=False):
    """Background plus eta L + (1 - eta) G of height h, u = (x - c)/w; (value, Jacobian)."""
    h, c, w = p[1::3], p[2::3], p[3::3]
    u = (x[:, None] - c[None, :]) / w[None, :]
    g = np.exp(-K * u * u)
    l = 1.0 / (1.0 + 4.0 * u * u)
    shape = ETA * l + (1.0 - ETA) * g
    y = p[0] + shape @ h
    if not derivatives:
        return y
    ds = -(ETA * 8.0 * u * l * l + (1.0 - ETA) * 2.0 * K * u * g)
    jac = np.empty((x.size, p.size))
    jac[:, 0] = 1.0
    jac[:, 1::3] = shape
    jac[:, 2::3] = -h * ds / w
    jac[:, 3::3] = -h * ds * u / w
    return y, jac


def splitmix64(state):
    state = (state + 0x9E3779B97F4A7C15) & MASK
    z = state
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return state, z ^ (z >> 31)


def pattern():
    """The benchmark's counts: mean + sqrt(mean) z rounded, weights 1/mean."""
    x = (np.float32(10.0) + np.float32(0.02) * np.arange(POINTS, dtype=np.float32)).astype(float)
    mean = model(x, true_parameters())
    seed, y = 20261219, np.empty(POINTS)
    for i in range(POINTS):
        seed, a = splitmix64(seed)
        seed, b = splitmix64(seed)
        u1 = 1.0 - (a >> 11) * 2.0**-53
        u2 = (b >> 11) * 2.0**-53
        z = math.sqrt(-2.0 * math.log(u1)) * math.cos(2.0 * 3.141592653589793 * u2)
        v = mean[i] + math.sqrt(mean[i]) * z
        y[i] = math.floor(v + 0.5)
    return x, y, 1.0 / mean


def scipy_fit(method, x, y, w, repeats):
    sw = np.sqrt(w)
    fun = lambda p: sw * (model(x, p) - y)
    jac = lambda p: sw[:, None] * model(x, p, True)[1]
    best, result = math.inf, None
    for _ in range(repeats):
        t0 = time.perf_counter()
        result = least_squares(fun, start_parameters(), jac=jac, method=method, xtol=1e-5, ftol=1e-5)
        best = min(best, time.perf_counter() - t0)
    chi2 = float(np.sum(result.fun**2) / (POINTS - result.x.size))
    return best * 1e3, chi2, result.nfev, result.njev


def model_pass(x, repeats):
    p, best = start_parameters(), math.inf
    for _ in range(repeats):
        t0 = time.perf_counter()
        model(x, p, True)
        best = min(best, time.perf_counter() - t0)
    return best * 1e9 / POINTS


def library(binary, repetitions=5):
    """Each case's smallest time over its repetitions (ms) and that run's counters."""
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_repetitions=%d" % repetitions],
                         check=True, capture_output=True, text=True)
    rows = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
        t = b["real_time"] * scale
        if b["run_name"] not in rows or t < rows[b["run_name"]][0]:
            rows[b["run_name"]] = (t, b)
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default="build/benchmarks/lsq_marquardt_benchmark")
    ap.add_argument("--repeats", type=int, default=5)
    args = ap.parse_args()
    if not Path(args.binary).exists():
        sys.exit("no benchmark binary at %s (build the benchmarks first)" % args.binary)
    x, y, w = pattern()
    lib = library(args.binary, args.repeats)
    lm = scipy_fit("lm", x, y, w, args.repeats)
    trf = scipy_fit("trf", x, y, w, args.repeats)
    npass = model_pass(x, 20)

    def ms(name):
        return lib[name][0]

    print("Fit of 5,000 points, 20 pseudo-Voigt peaks, 61 free parameters (times: best of %d runs, BLAS on one thread)" % args.repeats)
    print("%-58s %10s %10s" % ("", "ms", "chi2"))
    print("%-58s %10.1f %10.4f" % ("library Marquardt_LSQ_Fit (single precision, %d cycles)"
                                   % lib["BM_Marquardt_Fit_20_Peaks"][1]["cycles"], ms("BM_Marquardt_Fit_20_Peaks"),
                                   lib["BM_Marquardt_Fit_20_Peaks"][1]["chi2"]))
    print("%-58s %10.1f %10.4f" % ("library LM_Der (MINPACK lmder, single precision)", ms("BM_LM_Der_20_Peaks"),
                                   lib["BM_LM_Der_20_Peaks"][1]["chi2"]))
    print("%-58s %10.1f %10.4f" % ("scipy least_squares lm (MINPACK, double; nfev %d)" % lm[2], lm[0], lm[1]))
    print("%-58s %10.1f %10.4f" % ("scipy least_squares trf (double; nfev %d)" % trf[2], trf[0], trf[1]))
    print()
    print("%-58s %10s" % ("per point", "ns"))
    print("%-58s %10.0f" % ("library Marquardt cycle (gradient pass, normal matrix, trial)",
                            ms("BM_Marquardt_Cycle_20_Peaks") * 1e6 / POINTS))
    print("%-58s %10.0f" % ("library model with 61 derivatives alone",
                            ms("BM_Pattern_Pass_With_Derivatives") * 1e6 / POINTS))
    print("%-58s %10.0f" % ("numpy model with 61 derivatives (vectorised, double)", npass))


if __name__ == "__main__":
    main()
