#!/usr/bin/env python3
"""Makes the observed pattern of the bundled refx example.

The pattern is simulated by the suite's own engine: refx runs the calculation job
examples/pbso4/pbso4_sim.rcf (the published room-temperature structure of anglesite, PbSO4,
space group Pnma, Cu K-alpha1,2 X-rays), whose end-of-run output draws Poisson counts around
the calculated profile and writes them to pbso4_sim.sim.  That file becomes
examples/pbso4/pbso4.dat, the data file of the refinement job examples/pbso4/pbso4.rcf, which
starts from displaced coordinates, cell and profile parameters.

The counts are drawn with seeds taken from the clock, so each run gives other noise.

Usage: make_example_pattern.py <path of the built refx program>
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile


def simulate(refx: pathlib.Path, control_file: pathlib.Path) -> str:
    """Runs refx on a calculation job (Job 2, Dum 1) in a scratch folder and returns the text
    of the .sim file it writes: a line "Thmin Step Thmax title", then the counts."""
    code = control_file.stem
    with tempfile.TemporaryDirectory() as work:
        work_dir = pathlib.Path(work)
        shutil.copy(control_file, work_dir / control_file.name)
        run = subprocess.run([str(refx), code], cwd=work_dir, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, text=True)
        simulated = work_dir / (code + ".sim")
        if run.returncode != 0 or not simulated.exists():
            sys.stdout.write(run.stdout)
            raise RuntimeError(f"the simulation job {control_file.name} did not write {simulated.name}")
        return simulated.read_text()


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    refx = pathlib.Path(sys.argv[1]).resolve()
    example = pathlib.Path(__file__).resolve().parents[2] / "examples" / "pbso4"
    try:
        text = simulate(refx, example / "pbso4_sim.rcf")
    except RuntimeError as failure:
        print(failure, file=sys.stderr)
        return 1
    (example / "pbso4.dat").write_text(text)
    print(f"wrote {example / 'pbso4.dat'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
