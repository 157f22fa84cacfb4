#!/usr/bin/env python3
"""Makes the data of the time-of-flight job whose first cycle leaves values that cannot be computed.

The files live in tests/refinement/console/data/tof_not_finite/:
  ni_tof_sim.rcf  the calculation job: nickel, F m -3 m, a = 3.524 A, B 0.40, neutrons on a
                  bank at 150 degrees 2theta, 3000 to 15000 microseconds, profile 9, scale 207,
                  the background polynomial's origin at 10000 microseconds;
  ni_tof.dat      the observed pattern: refx runs the calculation job, whose end of run draws
                  Poisson counts around the calculated profile (its .sim file);
  ni.rcf          the refinement job (written by hand): scale started at 0.1, the background,
                  the cell, B, the widths and the back-to-back decay terms and the zero.

Usage: make_tof_not_finite_job.py <path of the built refx program>
"""
import pathlib
import sys

from refx_simulation import simulate


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    refx = pathlib.Path(sys.argv[1]).resolve()
    data = pathlib.Path(__file__).resolve().parents[2] / "tests" / "refinement" / "console" / "data" / "tof_not_finite"
    if not simulate(refx, data, "ni_tof_sim", data / "ni_tof.dat"):
        return 1
    print(f"wrote {data / 'ni_tof.dat'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
