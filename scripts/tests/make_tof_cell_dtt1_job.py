#!/usr/bin/env python3
"""Makes the data of the time-of-flight jobs whose cell is refined together with Dtt1.

The files live in tests/refinement/console/data/tof_cell_dtt1/:
  pbso4_tof_sim.rcf  the calculation job: anglesite PbSO4, neutrons on a bank at 150 degrees
                     2theta, 3000 to 15000 microseconds, positions Zero + Dtt1 d (Dtt2 = 0);
  pbso4_tof.dat      the observed pattern: refx runs the calculation job, whose end of run draws
                     Poisson counts around the calculated profile (its .sim file);
  pbso4_tof.rcf      the refinement job (written by hand): scale, background, Sig-1, the three
                     cell lengths and Dtt1, from a displaced start;
  pbso4_tof_widths_sim.rcf, pbso4_tof_widths.dat, pbso4_tof_widths.rcf
                     the same for Dtt1 10000, 5000 to 30000 microseconds in steps of 2.5, peaks
                     near 30000 counts, Sig-2 0.46, Sig-1 60 and Gam-1 2: the refinement job
                     refines these widths too, with the scale,
                     the background, the three cell lengths and Dtt1, from the simulation's
                     values.

Usage: make_tof_cell_dtt1_job.py <path of the built refx program>
"""
import sys

from refx_simulation import simulate_folder


def main() -> int:
    return simulate_folder(sys.argv, __doc__, "tof_cell_dtt1", ("pbso4_tof", "pbso4_tof_widths"))


if __name__ == "__main__":
    sys.exit(main())
