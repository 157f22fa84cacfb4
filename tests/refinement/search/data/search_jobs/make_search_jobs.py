#!/usr/bin/python3
# Writes the data of the search-job tests with cctbx and numpy (Debian python3-cctbx,
# python3-numpy):
#  - molecule.int: F^2 of a rigid C5 molecule (the Z-matrix of molecule_deg.rcf placed with
#    THETA 30, PHI 40, CHI 50 degrees about the origin 0.2 0.3 0.4) in P -1, 1 % sigmas;
#  - molecule_rad.rcf: the annealing job of molecule_deg.rcf given in radians (DEG 0): the
#    orientation angles, their limits and steps, and the Z-matrix angles;
#  - rutile.int: F^2 of rutile (x(O) 0.3049, B(O) 0.4) and rutile_chi.txt, the reduced
#    chi-squared of the start of rutile_chi.rcf (x 0.30, B 0.4) with the scale the search
#    computes, sum of w (Io - Ic)^2 over N - P, P = 2 search parameters, for weighting
#    schemes 0 (w = 1/sigma^2) and 2 (w = 1/(sigma^2 + 0.04 ((Io + 2 Ic)/3)^2)).
# Run in this folder.
import numpy
from cctbx import crystal, xray
from cctbx.array_family import flex

def write_int(name, title, f, floor):
    with open(name, "w") as out:
        out.write(title + "\n(3i4,2f14.4,i5)\n0.71073 0 0\n")
        for (h, k, l), v in zip(f.indices(), f.data()):
            i = abs(v) ** 2
            out.write("%4d%4d%4d%14.4f%14.4f%5d\n" % (h, k, l, i, max(0.01 * i, floor), 1))

# The molecule: fractional positions of its five atoms at the true orientation.
cs = crystal.symmetry(unit_cell=(10, 11, 12, 80, 100, 110), space_group_symbol="P -1")
sites = [(0.2, 0.3, 0.4), (0.23529, 0.44289, 0.35889), (0.07735, 0.25672, 0.45609),
         (0.20314, 0.28168, 0.51028), (0.08190, 0.21298, 0.51854)]
sc = flex.xray_scatterer([xray.scatterer("C%d" % (i + 1), p, u=xray.adptbx.b_as_u(1.0), occupancy=0.5,
                                         scattering_type="C", fp=0.002, fdp=0.002) for i, p in enumerate(sites)])
xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
xs.scattering_type_registry(table="it1992")
write_int("molecule.int", "molecule sim", xs.structure_factors(d_min=1.2, algorithm="direct").f_calc(), 0.05)

# Each angle in radians is the single-precision product the program forms when it turns
# degrees into radians, written with the nine digits that read back to the same number, so
# that both jobs search with the same numbers.
def r(degrees):
    return float(numpy.float32(degrees) * numpy.float32(0.017453292519943295))

lines = open("molecule_deg.rcf").read().split("\n")
out = []
for n, l in enumerate(lines):
    if l.startswith("C1 "):
        l = l.replace(" 60.00000 10.00000", " %.9g %.9g" % (r(60), r(10)))
    if l.startswith("     0.00000  0.00000  0.00000  0.20000"):
        l = l.replace(" 80.00000  0.00000     1     0", " %.9g  0.00000     0     0" % r(80))
    if l.startswith("   1     10.0000"):
        l = "   1      %.9g      %.9g      %.9g   0  Theta" % (r(10), r(80), r(5))
    if l.startswith("   2      0.0000"):
        l = "   2      0.0      %.9g      %.9g   0  Phi" % (r(90), r(5))
    if l.startswith("   3      0.0000"):
        l = "   3      0.0      %.9g      %.9g   0  Chi" % (r(90), r(5))
    if n >= 2 and lines[n - 2][:2] in ("C2", "C3", "C4", "C5"):
        d, a, t = [float(x) for x in l.split()]
        l = "    %9.5f %.9g %.9g" % (d, r(a), r(t))
    out.append(l)
open("molecule_rad.rcf", "w").write("\n".join(out))

# Rutile.
def rutile(x, b):
    cs = crystal.symmetry(unit_cell=(4.5937, 4.5937, 2.9587, 90, 90, 90), space_group_symbol="P 42/m n m")
    sc = flex.xray_scatterer([
        xray.scatterer("Ti1", (0, 0, 0), u=xray.adptbx.b_as_u(0.3), scattering_type="Ti", fp=0.246, fdp=0.446),
        xray.scatterer("O1", (x, x, 0), u=xray.adptbx.b_as_u(b), scattering_type="O", fp=0.008, fdp=0.006)])
    xs = xray.structure(crystal_symmetry=cs, scatterers=sc)
    xs.scattering_type_registry(table="it1992")
    return xs.structure_factors(d_min=0.7, algorithm="direct").f_calc()

truth = rutile(0.3049, 0.4)
write_int("rutile.int", "rutile simulated with cctbx", truth, 0.5)
obs, sig = {}, {}
for l in open("rutile.int").readlines()[3:]:
    key = (int(l[0:4]), int(l[4:8]), int(l[8:12]))
    obs[key], sig[key] = float(l[12:26]), float(l[26:40])
start = rutile(0.30, 0.4)
calc = dict(zip(start.indices(), flex.norm(start.data())))
scale = sum(obs.values()) / sum(calc[k] for k in obs)
n, p = len(obs), 2
chi0 = sum((obs[k] - scale * calc[k]) ** 2 / sig[k] ** 2 for k in obs)
chi2 = sum((obs[k] - scale * calc[k]) ** 2 / (sig[k] ** 2 + 0.04 * ((obs[k] + 2 * scale * calc[k]) / 3) ** 2) for k in obs)
with open("rutile_chi.txt", "w") as out:
    out.write("# weighting scheme, observations, search parameters, sum w (Io - Ic)^2 / (N - P)\n")
    out.write("0 %d %d %.6f\n" % (n, p, chi0 / (n - p)))
    out.write("2 %d %d %.6f\n" % (n, p, chi2 / (n - p)))
