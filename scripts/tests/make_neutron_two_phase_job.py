#!/usr/bin/env python3
"""Makes the data of the golden neutron job with two phases and a background file.

The files live in tests/refinement/console/data/neutron_two_phases/:
  al2o3_mgo.bac      the background curve, one value per point of the pattern (10 to 150
                     degrees 2theta, step 0.05), written here from a smooth formula;
  al2o3_mgo_sim.rcf  the calculation job: corundum Al2O3 and periclase MgO from their
                     published structures, neutrons of 1.5940 A, the background of the file
                     taken as it stands (a = 1, b = 0);
  al2o3_mgo.dat      the observed pattern: refx runs the calculation job, whose end of run draws
                     Poisson counts around the calculated profile (its .sim file);
  al2o3_mgo.rcf      the refinement job (written by hand), which starts from displaced values.

Usage: make_neutron_two_phase_job.py <path of the built refx program>
"""
import math
import pathlib
import sys

from refx_simulation import simulate

THMIN, STEP, THMAX = 10.0, 0.05, 150.0


def background(x: float) -> float:
    """A falling neutron background with a broad hump near 48 degrees."""
    return 260.0 + 180.0 * math.exp(-(x - 10.0) / 12.0) + 60.0 * math.exp(-(((x - 48.0) / 14.0) ** 2)) - 0.4 * (x - 10.0)


def write_background(path: pathlib.Path) -> None:
    points = round((THMAX - THMIN) / STEP) + 1
    values = [background(THMIN + STEP * i) for i in range(points)]
    with open(path, "w") as out:
        out.write("Background of the neutron pattern: 10 to 150 degrees, step 0.05\n")
        for k in range(0, points, 10):
            out.write("".join(f"{v:9.2f}" for v in values[k:k + 10]) + "\n")


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    refx = pathlib.Path(sys.argv[1]).resolve()
    data = pathlib.Path(__file__).resolve().parents[2] / "tests" / "refinement" / "console" / "data" / "neutron_two_phases"
    write_background(data / "al2o3_mgo.bac")
    # The calculation job finds its background file under its own code.
    if not simulate(refx, data, "al2o3_mgo_sim", data / "al2o3_mgo.dat",
                    [(data / "al2o3_mgo.bac", "al2o3_mgo_sim.bac")]):
        return 1
    print(f"wrote {data / 'al2o3_mgo.bac'} and {data / 'al2o3_mgo.dat'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
