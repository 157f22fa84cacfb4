#!/usr/bin/python3
"""Writes fe_fr.int: flipping ratios of a bcc iron ferromagnet (a = 2.8665 A, moment 2.2 mu_B
along the field, field perpendicular to every scattering vector), with 1 % Gaussian noise.

For one atom per site carrying both the nuclear length b and the magnetic amplitude
fM = 0.269542 mu <j0>(s), and a fully polarised beam, the ratio is
R = I+/I- = (1 + g)^2 / (1 - g)^2 with g = fM / b; the temperature factor, the occupancy and
the lattice sum are common to both and cancel.
"""
import math
import random

A = 2.8665          # cubic cell, angstrom
B_FE = 0.9450       # Fermi length of Fe, 1e-12 cm
MU = 2.2            # moment, Bohr magnetons
R0 = 0.269542       # magnetic scattering length per Bohr magneton, 1e-12 cm
J0 = (0.3972, 13.2442, 0.6295, 4.9034, -0.0314, 0.3496, 0.0044)  # <j0> of Fe3+
NOISE = 0.01

HKL = [(1, 1, 0), (2, 0, 0), (2, 1, 1), (2, 2, 0), (3, 1, 0), (2, 2, 2), (3, 2, 1), (4, 0, 0),
       (3, 3, 0), (4, 1, 1), (4, 2, 0), (3, 3, 2), (4, 2, 2), (5, 1, 0), (4, 3, 1), (5, 2, 1)]


def j0(s2):
    a, alpha, b, beta, c, gamma, d = J0
    return a * math.exp(-alpha * s2) + b * math.exp(-beta * s2) + c * math.exp(-gamma * s2) + d


def ratio(h, k, l):
    s2 = (h * h + k * k + l * l) / (4.0 * A * A)
    g = R0 * MU * j0(s2) / B_FE
    return (1.0 + g) ** 2 / (1.0 - g) ** 2


def main():
    rng = random.Random(26)
    lines = ["Iron, polarised-neutron flipping ratios",
             "(3i4,2f10.4,i3,5f8.4)",
             "!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat  Iext  Inuc",
             "  0.8430   2   0   1.0   1.0   0   0   0"]
    for h, k, l in HKL:
        r = ratio(h, k, l)
        sigma = NOISE * r
        obs = r + rng.gauss(0.0, sigma)
        # h k l R sigma code, then the magnetic interaction factor sin^2(alpha) = 1 and the
        # unused correction fields.
        lines.append("%4d%4d%4d%10.4f%10.4f%3d%8.4f%8.4f%8.4f%8.4f%8.4f" % (h, k, l, obs, sigma, 1, 1.0, 0, 0, 0, 0))
    with open("fe_fr.int", "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
