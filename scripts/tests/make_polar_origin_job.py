#!/usr/bin/env python3
"""Makes the data of the job whose polar origin is left free.

The files live in tests/refinement/console/data/polar_origin/:
  zno_sim.rcf  the calculation job: zincite ZnO, space group P 63 m c, Zn at (1/3, 2/3, 0) and
               O at (1/3, 2/3, 0.3819), Cu K-alpha1,2 X-rays from 20 to 130 degrees 2theta;
  zno.dat      the observed pattern: refx runs the calculation job, whose end of run draws
               Poisson counts around the calculated profile (its .sim file);
  zno.rcf      the refinement job (written by hand): zero, background, both z coordinates and
               displacement parameters, scale, the profile and the cell, from z(O) 0.3800. The
               group is polar along c: a common shift of the two z changes no intensity.

Usage: make_polar_origin_job.py <path of the built refx program>
"""
import sys

from refx_simulation import simulate_folder


def main() -> int:
    return simulate_folder(sys.argv, __doc__, "polar_origin", ("zno",))


if __name__ == "__main__":
    sys.exit(main())
