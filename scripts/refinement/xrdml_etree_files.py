#!/usr/bin/python3
"""XRDML measurement files built element by element with xml.etree (not from a text
template), as a diffractometer's export lays them out: a namespaced xrdMeasurements root, the
2Theta and the Omega positions of each scan, the common counting time and the counts of the
scan in one element. The observed-pattern reader's tests read them (INSTR 13, .xrdml).

Files written to tests/refinement/setup/data/observed/:
  xrdml_etree_two_scans.xrdml   two scans of one measurement (two patterns read one file)
  xrdml_etree_two_scans.expect  angle and counts of every point of both scans, the angles
                                spread evenly (numpy.linspace) between start and end
  xrdml_etree_list_positions.xrdml  the 2Theta axis given as <listPositions>, the Omega axis
                                by start and end: the reader takes no position of another axis
  xrdml_etree_counts.xrdml      the counts in a <counts unit="counts"> element in place of
                                <intensities unit="counts">

Run from the repository root: /usr/bin/python3 scripts/refinement/xrdml_etree_files.py
"""
import os
import xml.etree.ElementTree as ET

import numpy as np

NS = "http://www.xrdml.com/XRDMeasurement/1.5"
OUT = os.path.join("tests", "refinement", "setup", "data", "observed")


def q(tag):
    return "{%s}%s" % (NS, tag)


def sub(parent, tag, text=None, **attrs):
    e = ET.SubElement(parent, q(tag), {k: str(v) for k, v in attrs.items()})
    if text is not None:
        e.text = text
    return e


def scan_counts(seed, n, centre):
    """Poisson counts of a peak on a flat background."""
    rng = np.random.RandomState(seed)
    x = np.arange(n)
    mean = 150.0 + 4000.0 * np.exp(-0.5 * ((x - centre) / 1.6) ** 2)
    return rng.poisson(mean)


def measurement(scans, list_positions=False, counts_tag="intensities"):
    ET.register_namespace("", NS)
    root = ET.Element(q("xrdMeasurements"), {"status": "Completed"})
    sample = sub(root, "sample", type="To be analyzed")
    sub(sample, "id", "Quartz")
    m = sub(root, "xrdMeasurement", measurementType="Scan", status="Completed")
    w = sub(m, "usedWavelength", intended="K-Alpha 1")
    sub(w, "kAlpha1", "1.5405980", unit="Angstrom")
    sub(w, "kAlpha2", "1.5444260", unit="Angstrom")
    sub(w, "ratioKAlpha2KAlpha1", "0.5000")
    for k, (start, end, counts) in enumerate(scans):
        s = sub(m, "scan", appendNumber=k, mode="Continuous", scanAxis="Gonio", status="Completed")
        d = sub(s, "dataPoints")
        p = sub(d, "positions", axis="2Theta", unit="deg")
        if list_positions:
            grid = np.linspace(start, end, len(counts))
            sub(p, "listPositions", " ".join("%.4f" % v for v in grid))
        else:
            sub(p, "startPosition", "%.8f" % start)
            sub(p, "endPosition", "%.8f" % end)
        o = sub(d, "positions", axis="Omega", unit="deg")
        sub(o, "startPosition", "%.8f" % (start / 2.0 - 1.0))
        sub(o, "endPosition", "%.8f" % (end / 2.0 - 1.0))
        sub(d, "commonCountingTime", "0.50", unit="seconds")
        sub(d, counts_tag, " ".join(str(int(c)) for c in counts), unit="counts")
    tree = ET.ElementTree(root)
    ET.indent(tree, space="  ")
    return tree


def write(tree, name):
    tree.write(os.path.join(OUT, name), encoding="UTF-8", xml_declaration=True)


def main():
    first = (20.0, 21.9, scan_counts(7, 39, 19.0))
    second = (40.0, 40.45, scan_counts(11, 10, 4.5))
    write(measurement([first, second]), "xrdml_etree_two_scans.xrdml")
    with open(os.path.join(OUT, "xrdml_etree_two_scans.expect"), "w") as f:
        f.write("# scan angle counts: the points of xrdml_etree_two_scans.xrdml\n")
        for k, (start, end, counts) in enumerate([first, second], start=1):
            for a, c in zip(np.linspace(start, end, len(counts)), counts):
                f.write("%d %.6f %d\n" % (k, a, c))
    write(measurement([first], list_positions=True), "xrdml_etree_list_positions.xrdml")
    write(measurement([first], counts_tag="counts"), "xrdml_etree_counts.xrdml")


if __name__ == "__main__":
    main()
