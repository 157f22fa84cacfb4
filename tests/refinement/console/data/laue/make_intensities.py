#!/usr/bin/python3
# Writes the Laue intensity file of the rock-salt job. Step "list": the reflections with their
# d-spacings, wavelengths and detector angles, intensities 1 (the engine computes their
# calculated values from nacl_laue_true.rcf). Step "noise": the calculated intensities read from
# the engine's listing of that run get 1 % Gaussian noise (fixed seed) and become the observations.
import math
import random
import sys

A = 5.6402
TITLE = "Rock salt, simulated neutron Laue intensities\n"


def reflections():
    rng = random.Random(26105)
    out = []
    for h in range(0, 7):
        for k in range(-6, 7):
            for l in range(-6, 7):
                if (h, k, l) == (0, 0, 0) or not (h % 2 == k % 2 == l % 2):
                    continue
                if h == 0 and (k < 0 or (k == 0 and l < 0)):
                    continue
                d = A / math.sqrt(h * h + k * k + l * l)
                lam = rng.uniform(0.9, 2.2)
                if 0.5 / d > 0.75 or lam > 2.0 * d:
                    continue
                nu = rng.uniform(5.0, 40.0)
                out.append((h, k, l, d, lam, nu))
    return out


def line(h, k, l, f2, s, d, lam, nu):
    return "%4d%4d%4d %12.4f %10.4f  0.0 %8.5f  0.0 %8.3f %8.5f  0.0  0.0\n" % (h, k, l, f2, s, d, nu, lam)


if __name__ == "__main__":
    refl = reflections()
    if sys.argv[1] == "list":
        with open("nacl_laue.hkl", "w") as f:
            f.write(TITLE)
            for h, k, l, d, lam, nu in refl:
                f.write(line(h, k, l, 1.0, 0.1, d, lam, nu))
    else:
        # The calculated intensities of the listing's reflection table, by h k l.
        calc = {}
        rows = False
        for text in open(sys.argv[2]):
            if text.startswith("   h   k   l ivk   cod      Iobs         Ical"):
                rows = True
                continue
            if rows:
                v = text.split()
                if len(v) < 7:
                    break
                calc[(int(v[0]), int(v[1]), int(v[2]))] = float(v[6])
        rng = random.Random(17)
        with open("nacl_laue.hkl", "w") as f:
            f.write(TITLE)
            for h, k, l, d, lam, nu in refl:
                c = calc[(h, k, l)]
                s = 0.01 * c + 0.05
                f.write(line(h, k, l, c + rng.gauss(0.0, s), s, d, lam, nu))
