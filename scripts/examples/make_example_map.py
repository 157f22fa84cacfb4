#!/usr/bin/env python3
"""Makes the Fourier map of the bundled densmap example.

cctbx computes an Fo synthesis of anglesite, PbSO4 (space group Pnma), from the published
room-temperature structure of the calculation job examples/pbso4/pbso4_sim.rcf: the structure
factors of the structure to d = 0.6 angstrom with X-ray form factors, F(000) included, their
moduli as Fo with the phases of the structure (the data are calculated, not measured), Fourier
transformed on a 42 x 28 x 36 grid of the whole cell with cctbx.maptbx and scaled to electrons
per cubic angstrom.

The map is written as a MAP text file, the layout that densmap converts into its binary map:
a comment line, the title, the CELL, SPGR and ATOM keyword lines of the structure, the GRID
line and, after the DENSITY_MAP line, the values with the first index fastest.  The file is
examples/densmap/pbso4.map; the window tests of densmap read it, and need no cctbx.

Usage: make_example_map.py
"""
import pathlib
import re
import sys

from cctbx import crystal, maptbx, xray
from cctbx.array_family import flex

D_MIN = 0.6
GRID = (42, 28, 36)
TITLE = "PbSO4 anglesite: Fo synthesis (cctbx) of the published structure, d > 0.6 A"


def read_job(path: pathlib.Path):
    """The cell, the space-group symbol and the atoms (label, element, x, y, z, Biso) of the
    job's first phase."""
    lines = path.read_text().splitlines()
    symbol = next(line.split("<--")[0].strip() for line in lines if "<--Space group symbol" in line)
    start = next(i for i, line in enumerate(lines) if line.startswith("!Atom"))
    atoms = []
    for line in lines[start + 1:]:
        if line.startswith("!"):
            break
        words = line.split()
        if len(words) >= 6 and re.match(r"[A-Za-z]", words[0]):
            label, kind = words[0], words[1]
            element = kind[0] + kind[1:].lower()
            atoms.append((label, element, *map(float, words[2:6])))
    cell_line = next(i for i, line in enumerate(lines) if line.lstrip("! ").startswith("a ") or "#Cell Info" in line)
    cell = tuple(float(w) for w in lines[cell_line + 1].split()[:6])
    return cell, symbol, atoms


def main() -> int:
    top = pathlib.Path(__file__).resolve().parents[2]
    cell, symbol, atoms = read_job(top / "examples" / "pbso4" / "pbso4_sim.rcf")
    symmetry = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
    scatterers = flex.xray_scatterer()
    for label, element, x, y, z, b in atoms:
        scatterers.append(xray.scatterer(label=label, site=(x, y, z), b=b, scattering_type=element))
    structure = xray.structure(crystal_symmetry=symmetry, scatterers=scatterers)
    structure.scattering_type_registry(table="it1992")

    f_calc = structure.structure_factors(d_min=D_MIN, algorithm="direct").f_calc()
    f_obs = f_calc.amplitudes()
    coefficients = f_obs.phase_transfer(f_calc)
    f_000 = structure.f_000()
    gridding = maptbx.crystal_gridding(unit_cell=symmetry.unit_cell(), space_group_info=symmetry.space_group_info(),
                                       pre_determined_n_real=GRID)
    fft_map = coefficients.fft_map(crystal_gridding=gridding, f_000=f_000)
    fft_map.apply_volume_scaling()
    rho = fft_map.real_map_unpadded()
    nx, ny, nz = rho.focus()

    out = top / "examples" / "densmap" / "pbso4.map"
    out.parent.mkdir(exist_ok=True)
    with out.open("w") as f:
        f.write("! Fourier map written by scripts/examples/make_example_map.py\n")
        f.write(TITLE + "\n")
        f.write("CELL " + " ".join(f"{v:.4f}" for v in cell) + "\n")
        f.write(f"SPGR {symbol}\n")
        for label, element, x, y, z, b in atoms:
            f.write(f"ATOM {label:<4} {element:<3} {x:8.5f} {y:8.5f} {z:8.5f} {b:6.3f} 1.0\n")
        f.write(f"GRID {nx} {ny} {nz}  0 {nx - 1} 0 {ny - 1} 0 {nz - 1}\n")
        f.write("DENSITY_MAP\n")
        # cctbx's map runs with the last index fastest; the file wants x fastest.
        values = [rho[(i, j, k)] for k in range(nz) for j in range(ny) for i in range(nx)]
        for start in range(0, len(values), 10):
            f.write(" ".join(f"{v:.3f}" for v in values[start:start + 10]) + "\n")
    print(f"wrote {out}: grid {nx} x {ny} x {nz}, density {min(values):.3f} to {max(values):.3f} e/A^3")
    return 0


if __name__ == "__main__":
    sys.exit(main())
