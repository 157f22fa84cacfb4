#!/usr/bin/python3
"""Makes the worked example of docs/getting-started.md, examples/corundum/.

1. corundum.cif: the room-temperature structure of corundum, alpha-Al2O3, space group R -3 c
   (hexagonal axes), with the cell and coordinates published by Lewis, Schwarzenbach & Flack,
   Acta Cryst. A38 (1982) 733-739.  The isotropic displacement parameters are round values of
   the size found for corundum at room temperature (the paper refines anisotropic ones).  The
   file is written with gemmi.
2. corundum_sim.rcf: a calculation job (Job 2, Dum 1) for Cu K-alpha1,2 X-rays whose cell,
   space group and atoms are those of corundum.cif as gemmi reads it back (B = 8 pi^2 U; the
   occupancy times the site multiplicity over the general multiplicity), with the instrument
   and sample values of INSTRUMENT below, which the refinement of the example has to find.
3. corundum.xye: refx runs the calculation job; its end-of-run output draws Poisson counts
   around the calculated profile (seeds from the clock, so each run gives other noise).  The
   counts are written as 2theta, counts, sigma = sqrt(counts) after six heading lines.

Run from anywhere with Debian's python3 and gemmi:
    /usr/bin/python3 scripts/examples/make_corundum_example.py build/apps/refx
"""
import math
import pathlib
import sys
from collections import Counter

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from make_example_pattern import simulate  # noqa: E402

try:
    import gemmi
except ImportError:
    sys.exit("make_corundum_example.py needs gemmi (Debian: python3-gemmi)")

EXAMPLE = pathlib.Path(__file__).resolve().parents[2] / "examples" / "corundum"

# Cell with its standard uncertainties, and the two sites (label, type, x, y, z, Uiso).
CELL = ("4.7602(4)", "4.7602(4)", "12.9933(17)", "90", "90", "120")
SITES = (("Al1", "Al", "0", "0", "0.35216(1)", "0.0030"),
         ("O1", "O", "0.30624(4)", "0", "0.25", "0.0035"))

# What the simulated instrument and sample add: zero shift (degrees), the background polynomial
# (origin 60 degrees), the scale, U V W and Y of the TCH pseudo-Voigt, the axial divergence.
INSTRUMENT = {"zero": 0.025, "background": (150.0, -20.0, 15.0), "scale": 0.01,
              "uvw": (0.012, -0.008, 0.004), "y": 0.05, "s_l": 0.02, "d_l": 0.03}
RANGE = (15.0, 0.02, 130.0)


def write_cif(path: pathlib.Path) -> None:
    doc = gemmi.cif.Document()
    block = doc.add_new_block("corundum")
    block.set_pair("_chemical_name_mineral", gemmi.cif.quote("corundum"))
    block.set_pair("_chemical_formula_sum", gemmi.cif.quote("Al2 O3"))
    block.set_pair("_journal_name_full", gemmi.cif.quote("Acta Crystallographica Section A"))
    block.set_pair("_journal_volume", "38")
    block.set_pair("_journal_year", "1982")
    block.set_pair("_journal_page_first", "733")
    block.set_pair("_journal_page_last", "739")
    block.set_pair("_publ_author_name",
                   gemmi.cif.quote("Lewis, J.; Schwarzenbach, D.; Flack, H. D."))
    for name, value in zip(("a", "b", "c"), CELL[:3]):
        block.set_pair(f"_cell_length_{name}", value)
    for name, value in zip(("alpha", "beta", "gamma"), CELL[3:]):
        block.set_pair(f"_cell_angle_{name}", value)
    block.set_pair("_cell_formula_units_Z", "6")
    block.set_pair("_space_group_name_H-M_alt", gemmi.cif.quote("R -3 c"))
    block.set_pair("_space_group_IT_number", "167")
    loop = block.init_loop("_atom_site_", ["label", "type_symbol", "fract_x", "fract_y", "fract_z",
                                           "U_iso_or_equiv", "adp_type", "occupancy"])
    for label, kind, x, y, z, u in SITES:
        loop.add_row([label, kind, x, y, z, u, "Uiso", "1"])
    doc.write_file(str(path))


def atom_lines(cif: pathlib.Path) -> str:
    """The atom block of the control file from the CIF as gemmi reads it."""
    structure = gemmi.read_small_structure(str(cif))
    general = len(list(structure.find_spacegroup().operations()))
    multiplicity = Counter(site.label for site in structure.get_all_unit_cell_sites())
    lines = []
    for site in structure.sites:
        occupancy = site.occ * multiplicity[site.label] / general
        biso = 8.0 * math.pi ** 2 * site.u_iso
        lines.append(f"{site.label:<6s} {site.type_symbol.upper():<5s}{site.fract.x:9.5f}{site.fract.y:9.5f}"
                     f"{site.fract.z:9.5f}{biso:9.5f}{occupancy:10.5f}   0   0   0    0")
        lines.append("                   0.00     0.00     0.00     0.00      0.00")
    return "\n".join(lines)


def simulation_job(cif: pathlib.Path) -> str:
    structure = gemmi.read_small_structure(str(cif))
    c = structure.cell
    i = INSTRUMENT
    b0, b1, b2 = i["background"]
    u, v, w = i["uvw"]
    low, step, high = RANGE
    return f"""Corundum alpha-Al2O3: simulated X-ray pattern (Cu K-alpha1,2) from corundum.cif
!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut
   2   7   1   0   2   0   1   1   0   0   0   0   0   0   0   0   0   0   0
!
!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana
   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0
!
! lambda1 Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1
 1.540560 1.544390  0.50000   60.000 20.0000  0.7998  0.0000   30.00    0.0000  0.0000
!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0
   0  0.01  1.00  1.00  1.00  1.00 {low:11.4f} {step:10.6f} {high:10.4f}   0.000   0.000
!
!  Excluded regions (LowT  HighT) for Pattern#  1
    0.00 {low:7.2f}
 {high:7.2f}   180.00
!
    0    !Number of refined parameters
!
!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1
 {i["zero"]:8.5f}   0.00  0.00000   0.00  0.00000   0.00 0.000000    0.00   0
!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)
 {b0:9.3f} {b1:9.3f} {b2:9.3f}     0.000     0.000     0.000
      0.00      0.00      0.00      0.00      0.00      0.00
!-------------------------------------------------------------------------------
!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00
!-------------------------------------------------------------------------------
Corundum
!
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
 {len(structure.sites):3d}   0   0 0.0 0.0 1.0   0   0   0   0   0       0.000   0   7   0
!
{structure.spacegroup_hm:<24s} <--Space group symbol
!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes
{atom_lines(cif)}
!-------> Profile Parameters for Pattern #  1
!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model
 {i["scale"]:8.5f}      0.00000  0.00000  0.00000  0.00000  0.00000       0
      0.00000     0.00     0.00     0.00     0.00     0.00
!       U         V          W           X           Y        GauSiz   LorSiz Size-Model
 {u:9.5f} {v:9.5f} {w:9.5f}   0.00000 {i["y"]:9.5f}   0.00000   0.00000    0
      0.00       0.00       0.00      0.00       0.00      0.00      0.00
!     a          b         c        alpha      beta       gamma      #Cell Info
 {c.a:10.6f} {c.b:10.6f} {c.c:10.6f} {c.alpha:10.6f} {c.beta:10.6f} {c.gamma:10.6f}
      0.00000    0.00000    0.00000   0.00000   0.00000   0.00000
!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L
   0.00000  0.00000  0.00000  0.00000  0.00000  0.00000 {i["s_l"]:8.5f} {i["d_l"]:8.5f}
      0.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00
!  2Th1/TOF1    2Th2/TOF2  Pattern to plot
 {low:10.3f} {high:10.3f}       1
"""


def write_xye(simulated: str, path: pathlib.Path) -> int:
    heading, _, counts_text = simulated.partition("\n")
    low, step, high = (float(v) for v in heading.split()[:3])
    counts = [int(v) for v in counts_text.split()]
    lines = ["Corundum alpha-Al2O3, X-ray powder pattern, Cu K-alpha1,2 (simulated, with counting noise)",
             "# Made by scripts/examples/make_corundum_example.py from corundum.cif",
             "# Sample temperature: TSAMP 295.0",
             f"# {len(counts)} points from {low:.2f} to {high:.2f} degrees 2theta in steps of {step:.2f}",
             "# sigma = sqrt(counts)",
             "#  2theta    counts     sigma"]
    for k, count in enumerate(counts):
        lines.append(f"{low + k * step:9.3f} {count:9d} {math.sqrt(max(count, 1)):9.2f}")
    path.write_text("\n".join(lines) + "\n")
    return len(counts)


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    refx = pathlib.Path(sys.argv[1]).resolve()
    EXAMPLE.mkdir(parents=True, exist_ok=True)
    cif = EXAMPLE / "corundum.cif"
    write_cif(cif)
    job = EXAMPLE / "corundum_sim.rcf"
    job.write_text(simulation_job(cif))
    try:
        simulated = simulate(refx, job)
    except RuntimeError as failure:
        print(failure, file=sys.stderr)
        return 1
    points = write_xye(simulated, EXAMPLE / "corundum.xye")
    print(f"wrote {cif}, {job} and {EXAMPLE / 'corundum.xye'} ({points} points)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
