#!/usr/bin/python3
"""Times the redraw of graphics_plot_benchmark.cpp (a 1200 x 800 screen image: an observed curve
of 100,000 or 10,000 points, 2,000 reflection ticks, axes with numbered scales and titles)
against the same picture redrawn by matplotlib's Agg backend, in one session, and prints the
times side by side with their ratios.

The pattern is the benchmark's own (a sloping background, a peak at every tick), built here the
same way. matplotlib draws the curve with path simplification on (its default) and the ticks as
one LineCollection; the figure is drawn to its canvas again for every timing, as a window's
repaint would, without writing a file.

Needs a build of the benchmarks and python3-matplotlib for /usr/bin/python3:
    /usr/bin/python3 benchmarks/compare_plot_matplotlib.py [--binary build/benchmarks/graphics_plot_benchmark]
The build and tests never run this script.
"""
import argparse
import json
import math
import statistics
import subprocess
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402


def pattern(points):
    ticks = 5 + 120.0 * (np.arange(2000) + 0.5) / 2000
    x = np.empty(points)
    y = np.empty(points)
    for i in range(points):
        t = 5 + 120.0 * i / (points - 1)
        nearest = round((t - 5) / 0.06 - 0.5) * 0.06 + 5.03
        peak = 0.0
        for d in (-1, 0, 1):
            u = (t - (nearest + 0.06 * d)) / 0.01
            peak += 800 * math.exp(-u * u) * (1 + math.sin(nearest * 7))
        x[i] = t
        y[i] = 200 - t + peak + 20 * math.sin(i * 0.37)
    return x, y, ticks


def matplotlib_redraw_ms(points, antialiased, repeats):
    x, y, ticks = pattern(points)
    figure = plt.figure(figsize=(12, 8), dpi=100)
    axes = figure.add_axes([0.08, 0.1, 0.90, 0.85])
    axes.plot(x, y, color=(200 / 255, 0, 0), linewidth=1, antialiased=antialiased)
    axes.vlines(ticks, -80, -20, colors=(0, 120 / 255, 0), linewidth=1, antialiased=antialiased)
    axes.set_xlim(5, 125)
    axes.set_ylim(-100, 2000)
    axes.set_xlabel("2Theta")
    axes.set_ylabel("Intensity")
    figure.canvas.draw()  # warm the font caches once
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        figure.canvas.draw()
        times.append((time.perf_counter() - start) * 1000.0)
    plt.close(figure)
    return statistics.median(times)


def engine_ms(binary):
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"]  # e.g. Redraw_Smooth/100000
        kind, points = name.split("/")
        result[(kind, int(points))] = b["real_time"]
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/benchmarks/graphics_plot_benchmark")
    parser.add_argument("--repeats", type=int, default=15)
    args = parser.parse_args()
    engine = engine_ms(args.binary)
    print(f"{'redraw':<24}{'points':>8}{'engine ms':>12}{'matplotlib ms':>16}{'ratio':>8}")
    for kind, antialiased in (("Redraw_Smooth", True), ("Redraw_Fast", False)):
        for points in (100000, 10000):
            ours = engine[(kind, points)]
            theirs = matplotlib_redraw_ms(points, antialiased, args.repeats)
            print(f"{kind:<24}{points:>8}{ours:>12.2f}{theirs:>16.2f}{theirs / ours:>8.1f}")


if __name__ == "__main__":
    main()
