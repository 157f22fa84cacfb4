#!/usr/bin/env python3
"""Makes the data of the time-of-flight job whose cell is refined together with Dtt1.

The files live in tests/refinement/console/data/tof_cell_dtt1/:
  pbso4_tof_sim.rcf  the calculation job: anglesite PbSO4, neutrons on a bank at 150 degrees
                     2theta, 3000 to 15000 microseconds, positions Zero + Dtt1 d (Dtt2 = 0);
  pbso4_tof.dat      the observed pattern: refx runs the calculation job, whose end of run draws
                     Poisson counts around the calculated profile (its .sim file);
  pbso4_tof.rcf      the refinement job (written by hand): scale, background, Sig-1, the three
                     cell lengths and Dtt1, from a displaced start.

Usage: make_tof_cell_dtt1_job.py <path of the built refx program>
"""
import pathlib
import sys

from refx_simulation import simulate


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    refx = pathlib.Path(sys.argv[1]).resolve()
    data = pathlib.Path(__file__).resolve().parents[2] / "tests" / "refinement" / "console" / "data" / "tof_cell_dtt1"
    if not simulate(refx, data, "pbso4_tof_sim", data / "pbso4_tof.dat"):
        return 1
    print(f"wrote {data / 'pbso4_tof.dat'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
