#!/usr/bin/python3
"""Times the peak shapes of profile_benchmark.cpp and the same evaluations in scipy/numpy
(vectorised over the same 10^6 points) in one run, and prints ns per point side by side.

scipy/numpy evaluations:
  - a numpy pseudo-Voigt with its three derivatives (position, width, mixing), the library's
    formulas written as array expressions: the same function and the same work, the row that
    compares the pseudo-Voigt; in float32 against the library's <float> row and in float64
    against its <double> row (same points, same precision);
  - scipy.special.voigt_profile (the true Voigt, value only) with the Gaussian and Lorentzian
    widths of the benchmark's pseudo-Voigt: another function (a convolution, not the weighted
    sum), shown beside the pseudo-Voigt for scale and marked so, not ranked against it;
  - the back-to-back exponential x pseudo-Voigt of time of flight with its six derivatives:
    scipy.special.erfc for the Gaussian part, scipy.special.exp1 of complex arguments for the
    Lorentzian part, as array expressions (each Gaussian term is exp(u - y^2) erfcx(y) through
    scipy.special.erfcx where y >= 0, so that nothing overflows).
  - the back-to-back exponential x Gaussian (the same profile without its Lorentzian part) with
    its value and the alpha, beta, Delta and H derivatives, in float64 (the library's window
    kernel computes in double and rounds its outputs to single), against the window kernel over
    the same points.
The numpy closed form is checked to integrate to 1, so that the timed expression is the
profile and not a slip of it. The two sides run in turns, one run of each per round (--rounds,
5 by default), and every time is the smallest of its rounds (the machine may be shared: the
least disturbed run is the best estimate of the cost, and taking turns spreads a disturbed
spell over both sides).

    /usr/bin/python3 benchmarks/profile_compare.py [--binary build/benchmarks/profile_benchmark] [--rounds N]

The build and the tests never run this script.
"""
import argparse
import json
import os
import subprocess
import sys
import time

import numpy as np
from scipy import special

POINTS = 1_000_000
C = 1.0 / (8.0 * np.log(2.0))


def best_time(f, repeat=5):
    best = float("inf")
    for _ in range(repeat):
        t = time.perf_counter()
        f()
        best = min(best, time.perf_counter() - t)
    return best / POINTS * 1e9


def pseudo_voigt_derivatives(x, x0, eta, H):
    d = x - x0
    r = (1.6651093 * d / H) ** 2
    g = np.where(np.abs(d) / H > 6.0, 0.0, np.exp(-r) * 0.93943727 / H)
    gh = (2.0 * r - 1.0) * g / H
    gx = 5.545178 * d * g / (H * H)
    b = 4.0 * d * d + H * H
    l = 0.63661975 * H / b
    lx = 5.092958 * H * d / (b * b)
    lh = 0.63661975 * (4.0 * d * d - H * H) / (b * b)
    return (1 - eta) * g + eta * l, (1 - eta) * gx + eta * lx, (1 - eta) * gh + eta * lh, l - g


def tof_b2b_gauss_derivatives(delta, alpha, beta, H):
    s2 = C * H * H
    s = np.sqrt(2.0 * s2)
    N = alpha * beta / (2.0 * (alpha + beta))
    y1 = (alpha * s2 + delta) / s
    y2 = (beta * s2 - delta) / s
    eq = np.exp(-delta * delta / (s * s))
    u1 = alpha * (alpha * s2 + 2.0 * delta) / 2.0
    u2 = beta * (beta * s2 - 2.0 * delta) / 2.0
    # exp(u) erfc(y) = exp(u - y^2) erfcx(y) for y >= 0; below, u < 0 and the plain product serves
    G1 = np.where(y1 >= 0, eq * special.erfcx(np.abs(y1)), np.exp(np.minimum(u1, 0.0)) * special.erfc(y1))
    G2 = np.where(y2 >= 0, eq * special.erfcx(np.abs(y2)), np.exp(np.minimum(u2, 0.0)) * special.erfc(y2))
    D = -2.0 / np.sqrt(np.pi) * eq
    PG = N * (G1 + G2)
    ga = 2 * N * PG / alpha**2 + N * s * (y1 * G1 + D / 2)
    gb = 2 * N * PG / beta**2 + N * s * (y2 * G2 + D / 2)
    gd = N * (alpha * G1 - beta * G2)
    gh = C * H * N * (alpha**2 * G1 + beta**2 * G2 + D * (2 / s**3) * (alpha * s2 - delta) + D * (2 / s**3) * (beta * s2 + delta))
    return PG, ga, gb, gd, gh


def tof_b2b_pv_derivatives(delta, alpha, beta, H, eta):
    PG, ga, gb, gd, gh = tof_b2b_gauss_derivatives(delta, alpha, beta, H)
    N = alpha * beta / (2.0 * (alpha + beta))
    w1 = alpha * delta + 1j * (alpha * H / 2)
    w2 = -beta * delta + 1j * (beta * H / 2)
    W1 = np.exp(w1) * special.exp1(w1)
    W2 = np.exp(w2) * special.exp1(w2)
    L1, R1 = -2 / np.pi * W1.imag, -2 / np.pi * W1.real
    L2, R2 = -2 / np.pi * W2.imag, -2 / np.pi * W2.real
    PL = N * (L1 + L2)
    la = 2 * N * PL / alpha**2 + N * (delta * L1 + H * R1 / 2)
    lb = 2 * N * PL / beta**2 + N * (-delta * L2 + H * R2 / 2)
    ld = N * (alpha * L1 - beta * L2)
    lh = N * (alpha * R1 + beta * R2) / 2
    e = 1 - eta
    dh = e * gh + eta * lh
    return (e * PG + eta * PL, e * ga + eta * la, e * gb + eta * lb, e * gd + eta * ld, dh / (2 * C * H), dh, PL - PG)


def run_library(binary, repetitions=5):
    """ns per point of each case: the smallest of its repetitions."""
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_repetitions=%d" % repetitions],
                         check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            name = b["run_name"]
            result[name] = min(result.get(name, float("inf")), b["per_point"] * 1e9)
    return result


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "benchmarks", "profile_benchmark"))
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()

    x = np.linspace(28.0, 32.0, POINTS)
    H, eta = 0.1, 0.4
    delta = np.linspace(-300.0, 300.0, POINTS)
    xs = {"float": x.astype(np.float32), "double": x}
    for p, t in (("float", np.float32), ("double", np.float64)):
        # float32 arrays and float32 constants stay float32
        assert pseudo_voigt_derivatives(xs[p], t(30.0), t(eta), t(H))[0].dtype == t

    # The two sides take turns, one run of each per round, so that a slower spell of the shared
    # machine falls on both; each time is the smallest of its rounds.
    lib, py = {}, {}
    for _ in range(args.rounds):
        for name, value in run_library(args.binary, repetitions=1).items():
            lib[name] = min(lib.get(name, float("inf")), value)
        # Voigt with the Gaussian sigma and Lorentzian half width of the pseudo-Voigt's FWHM
        times = {"voigt": best_time(lambda: special.voigt_profile(x - 30.0, np.sqrt(C) * H, H / 2.0), 1)}
        for p, t in (("float", np.float32), ("double", np.float64)):
            xt = xs[p]
            times[p] = best_time(lambda: pseudo_voigt_derivatives(xt, t(30.0), t(eta), t(H)), 1)
        times["tof"] = best_time(lambda: tof_b2b_pv_derivatives(delta, 0.5, 0.05, 20.0, eta), 1)
        times["tof_gauss"] = best_time(lambda: tof_b2b_gauss_derivatives(delta, 0.5, 0.05, 20.0), 1)
        for name, value in times.items():
            py[name] = min(py.get(name, float("inf")), value)
    voigt, tof, tof_gauss = py["voigt"], py["tof"], py["tof_gauss"]
    pv = {p: py[p] for p in ("float", "double")}
    # check: the closed form of the numpy version integrates to 1 like the library's
    area = np.trapz(tof_b2b_pv_derivatives(np.linspace(-1000, 1000, 200001), 0.5, 0.05, 20.0, 0.0)[0],
                    dx=0.01)

    def show(name, mine, theirs, what):
        ratio = theirs / mine if mine else float("nan")
        print(f"{name:<52s} {mine:9.1f} {theirs:9.1f} {ratio:7.1f}x  {what}")

    title = f"ns per point (10^6 points, best of {args.rounds} interleaved rounds)"
    print(f"{title:<52s} {'library':>9s} {'scipy':>9s} {'ratio':>8s}")
    for p in ("float", "double"):
        show(f"pseudo-Voigt + 3 derivatives <{p}>", lib[f"BM_Pseudo_Voigt_Derivatives<{p}>"], pv[p],
             f"numpy pseudo-Voigt + derivatives in {'float32' if p == 'float' else 'float64'} (same function)")
    print(f"{'(another function) true Voigt, value only':<52s} {'-':>9s} {voigt:9.1f} {'-':>8s}  "
          "scipy.special.voigt_profile: not a pseudo-Voigt, not ranked")
    for p in ("float", "double"):
        show(f"TOF b2b exp x pseudo-Voigt + 6 derivatives <{p}>",
             lib[f"BM_Tof_BackToBack_PseudoVoigt_Derivatives<{p}>"], tof,
             "numpy/scipy erfcx + exp1 in float64")
    show("TOF b2b exp x Gaussian window + 4 derivatives <float>", lib["BM_Tof_BackToBack_Gauss_Window_Kernel"],
         tof_gauss, "numpy/scipy erfcx in float64 (same function, kernel computes in double)")
    for name, value in sorted(lib.items()):
        if "Gauss_Derivatives" in name or "Ikeda" in name or "Axial" in name:
            print(f"{name:<52s} {value:9.1f} {'-':>9s}")
    print("One reflection's pseudo-Voigt window (points/asymmetry), point by point and vector kernel:")
    for name, value in sorted(lib.items()):
        if "Pseudo_Voigt_Window" in name:
            print(f"{name:<52s} {value:9.1f} {'-':>9s}")
    print("One reflection's TOF back-to-back window (points), point by point and vector kernel:")
    for name, value in sorted(lib.items()):
        if "Tof_BackToBack_Window" in name:
            print(f"{name:<52s} {value:9.1f} {'-':>9s}")
    print(f"(numpy closed form area check: {area:.6f})")


if __name__ == "__main__":
    sys.exit(main())
