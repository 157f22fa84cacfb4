#!/usr/bin/env python3
"""Makes the observed pattern of the bundled refx example.

The pattern is simulated by the suite's own engine: refx runs the calculation job
examples/pbso4/pbso4_sim.rcf (the published room-temperature structure of anglesite, PbSO4,
space group Pnma, Cu K-alpha1,2 X-rays), whose end-of-run output draws Poisson counts around
the calculated profile and writes them to pbso4_sim.sim.  That file becomes
examples/pbso4/pbso4.dat, the data file of the refinement job examples/pbso4/pbso4.rcf, which
starts from displaced coordinates, cell and profile parameters.

Usage: make_example_pattern.py <path of the built refx program>
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    refx = pathlib.Path(sys.argv[1]).resolve()
    example = pathlib.Path(__file__).resolve().parents[2] / "examples" / "pbso4"
    with tempfile.TemporaryDirectory() as work:
        work_dir = pathlib.Path(work)
        shutil.copy(example / "pbso4_sim.rcf", work_dir / "pbso4_sim.rcf")
        run = subprocess.run([str(refx), "pbso4_sim"], cwd=work_dir, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, text=True)
        simulated = work_dir / "pbso4_sim.sim"
        if run.returncode != 0 or not simulated.exists():
            sys.stdout.write(run.stdout)
            print("the simulation job did not write pbso4_sim.sim", file=sys.stderr)
            return 1
        shutil.copy(simulated, example / "pbso4.dat")
    print(f"wrote {example / 'pbso4.dat'}")
    return 0

if __name__ == "__main__":
    sys.exit(main())
