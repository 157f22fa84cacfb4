"""Runs a calculation job of the built refx program in a scratch folder and keeps the Poisson
counts its end of run draws around the calculated profile (the job's .sim file)."""
import pathlib
import shutil
import subprocess
import sys
import tempfile


def simulate(refx: pathlib.Path, data: pathlib.Path, code: str, target: pathlib.Path, extra=()) -> bool:
    """Runs data/<code>.rcf (with the files of `extra`, (source, name in the scratch folder)
    pairs) and copies <code>.sim to target; False, with refx's screen, when there is none."""
    with tempfile.TemporaryDirectory() as work:
        work_dir = pathlib.Path(work)
        shutil.copy(data / (code + ".rcf"), work_dir / (code + ".rcf"))
        for source, name in extra:
            shutil.copy(source, work_dir / name)
        run = subprocess.run([str(refx), code], cwd=work_dir, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, text=True)
        simulated = work_dir / (code + ".sim")
        if run.returncode != 0 or not simulated.exists():
            sys.stdout.write(run.stdout)
            print(f"the simulation job did not write {code}.sim", file=sys.stderr)
            return False
        shutil.copy(simulated, target)
    return True


def simulate_folder(argv, doc: str, folder: str, codes) -> int:
    """The main of a script that makes the data of golden jobs in
    tests/refinement/console/data/<folder>: for each code, <code>.dat from the calculation job
    <code>_sim.rcf, with the refx program named by argv[1]; prints doc when it is not given."""
    if len(argv) != 2:
        print(doc)
        return 2
    refx = pathlib.Path(argv[1]).resolve()
    data = pathlib.Path(__file__).resolve().parents[2] / "tests" / "refinement" / "console" / "data" / folder
    for code in codes:
        if not simulate(refx, data, code + "_sim", data / (code + ".dat")):
            return 1
        print(f"wrote {data / (code + '.dat')}")
    return 0
