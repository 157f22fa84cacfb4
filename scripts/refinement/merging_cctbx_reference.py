#!/usr/bin/python3
"""Writes tests/refinement/setup/data/merging/cctbx_<case>.fou and cctbx_<case>.expect: a
Fourier-synthesis reflection file (3I4, 5F14.6: h k l, Fcalc, phase, Fobs, sigma,
sin(theta)/lambda) of observations of several reflections and all their equivalents, with
noise and differing sigmas, and what cctbx's merge_equivalents (1/sigma^2 weights) makes of
them: per unique reflection its weighted mean and every index of its orbit, and the internal R
(sum |I - <I>| / sum I over the reflections measured more than once).

Cases: an acentric trigonal group with Friedel pairs merged (anomalous flag off) and kept apart
(anomalous flag on), and a centric hexagonal group.
Lines of .expect:  r_int <value>
                   <mean> <count> h k l h k l ...   (one line per unique reflection)
Run from the top of the tree:  /usr/bin/python3 scripts/refinement/merging_cctbx_reference.py
"""
import pathlib
import random

from cctbx import crystal, miller
from cctbx.array_family import flex

OUT = pathlib.Path(__file__).resolve().parents[2] / "tests" / "refinement" / "setup" / "data" / "merging"

CASES = [
    ("p312_friedel", "P 3 1 2", (6.0, 6.0, 8.0, 90.0, 90.0, 120.0), False),
    ("p312_anomalous", "P 3 1 2", (6.0, 6.0, 8.0, 90.0, 90.0, 120.0), True),
    ("p63m", "P 63/m", (5.5, 5.5, 7.0, 90.0, 90.0, 120.0), False),
]
UNIQUE = [(1, 0, 1), (1, 1, 2), (2, 1, 0), (2, -1, 3), (0, 0, 2), (3, 1, 1), (1, 2, -2)]


def main():
    for name, symbol, cell, anomalous in CASES:
        rng = random.Random(name)
        cs = crystal.symmetry(unit_cell=cell, space_group_symbol=symbol)
        sg = cs.space_group()
        indices, data, sigmas = flex.miller_index(), flex.double(), flex.double()
        seen = set()
        for h in UNIQUE:
            if sg.is_sys_absent(h):
                continue
            members = set()
            for e in miller.sym_equiv_indices(sg, h).indices():
                members.add(e.h())
                members.add(tuple(-x for x in e.h()))
            key = min(members)
            if key in seen:
                continue
            seen.add(key)
            truth = rng.uniform(20.0, 200.0)
            for m in sorted(members):
                # Friedel mates of an acentric group differ when they are kept apart.
                shift = 5.0 if anomalous and m != min(m, tuple(-x for x in m)) else 0.0
                sigma = rng.uniform(0.3, 3.0)
                indices.append(m)
                data.append(round(truth + shift + rng.uniform(-1.0, 1.0) * sigma, 6))
                sigmas.append(round(sigma, 6))
        ms = miller.set(cs, indices, anomalous_flag=anomalous)
        ma = miller.array(ms, data=data, sigmas=sigmas)
        d = ms.d_spacings().data()
        lines = []
        order = list(range(len(indices)))
        rng.shuffle(order)
        for i in order:
            h = indices[i]
            lines.append("%4d%4d%4d%14.6f%14.6f%14.6f%14.6f%14.6f" % (h[0], h[1], h[2], 50.0, 0.0, data[i], sigmas[i], 0.5 / d[i]))
        (OUT / ("cctbx_%s.fou" % name)).write_text("\n".join(lines) + "\n")
        merged = ma.merge_equivalents(algorithm="gaussian")
        asu = ma.map_to_asu()
        orbit = {}
        for h_asu, h in zip(asu.indices(), indices):
            orbit.setdefault(h_asu, []).append(h)
        out = ["r_int %.8f" % merged.r_int()]
        for h_asu, mean in zip(merged.array().indices(), merged.array().data()):
            members = orbit[h_asu]
            out.append("%.6f %d %s" % (mean, len(members), " ".join("%d %d %d" % m for m in members)))
        (OUT / ("cctbx_%s.expect" % name)).write_text("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
