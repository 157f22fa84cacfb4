#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets under tests/fuzz/corpus/<target>/.

The text seeds are valid inputs of each reader; the cell and structure-factor seeds are the
byte layouts their targets decode (see the comment at the top of each *_fuzz.cpp). The binary
records are written by the library itself: pass the built fuzz_binary_records to regenerate
them (it writes its seeds when REFINORA_FUZZ_WRITE_SEEDS names a directory).

    python3 tests/fuzz/write_seeds.py [build-fuzz/tests/fuzz/fuzz_binary_records]
"""
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def write(target, name, data):
    d = os.path.join(CORPUS, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


SPACE_GROUPS = {
    "hm_p21c": "\nP 21/c",
    "hm_fd3m": "HMS\nF d -3 m",
    "hm_origin2": "!HMS\nI 41/a m d:2",
    "hm_rhombohedral": "\nR -3 c:R",
    "hm_hexagonal": "\nP 63/m m c",
    "hm_monoclinic_full": "\nC 1 2/c 1",
    "hm_origin1": "\nP 4/n b m:1",
    "hall_p21c": "HAL\n-P 2ybc",
    "hall_fd3m": "HAL\n-F 4vw 2vw 3",
    "hall_shifted_centre": "hal\nB 2ab 2c -1ac",
    "number_14": "\n14",
    "itc_227": "ITC\n227",
    "itc_symbol": "ITC\nP n m a",
    "gen_p21c": "GEN\n\nx+1/2,-y,z\n-x,y+1/2,-z",
    "gen_rhombohedral": "GEN\n\nz,x,y\n-y,-x,-z",
    "gen_count": "GEN#1\n\n-x+1/2,y,z+1/2\nx,y,z",
    "gen_decimal": "GEN\n\n-x,-y,z+0.5\n-X,Y,-Z+0.50",
    "fix_p_1": "FIX\nP\nx,y,z\n-x,-y,-z",
    "fix_c": "FIX\nC\nx,y,z\n-x,y,-z+1/2\nx+1/2,y+1/2,z\n-x+1/2,y+1/2,-z+1/2",
    "operators_hexagonal": "XYZ\nP\nx-y,x,z+1/6\n-y,x-y,z+1/3",
}

FORMATS = {
    "mixed": "(4I4,2F12.4,3(1X,A))\n   1   2   3   4      1.5000     -2.2500 ab cd ef",
    "fixed_point": "(F10.3,F8.0)\n   123.456   -7.25",
    "exponent": "(E12.4E3,D14.6)\n 0.1234E+003  0.123456D-02",
    "text_logical": "(A6,L2,I3)\nabcdef T 42",
    "records": "(I5/I5)\n    1\n    2",
    "groups": "(3(I2,1X))\n 1  2  3",
    "scaled": "(ES12.3,EN12.3)\n   1.500E+02 150.000E+00",
    "tabs": "(T5,I3,TL3,I3,TR2,A)\n    123   x",
    "scale_factor": "(2P,F8.2,G12.4)\n   12.50      3.100",
    "literal": "('Title',I4,:,I3)\n  12",
    "blanks": "(BN,I5,BZ,I5)\n 1 2  3 4",
    "list_values": "(I3)\n1 2.5 3*7 .true. 'abc' /",
    "list_nulls": "()\n1, ,2.5e3, -0.0d0 F",
    "list_specials": "(F8.3)\n-Infinity NaN 1e39 +0",
    "reversion": "(I2,(2F5.1))\n 3  1.0  2.0\n  3.0  4.0",
}

TEXTS = {
    "triplet": "xyz\nx-y,x+1/2,-z",
    "setting": "abc;\na-b,a+b,c;0,0,1/2",
    "setting_first_origin": "abc;\n(0,1/2,0;a,b,c)",
    "findfmt_mixed": "IF3\n  12  3.5 abc",
    "findfmt_atom": "9fffff\nSi1  0.1 0.2 0.3 0.5 0.01",
    "findfmt_exponent": "F\n-1.5d+03",
    "findfmt_text": "EI\nLabel 3",
    "findfmt_gap": "I9\n1    ab",
    "sigmas": "a\n1.234(5) -0.5(12) 3 12.5(3)",
    "expression": "abc\n2a/3-c",
    "quoted": "\"\nTITLE \"my  crystal\" 5",
    "fraction": "x\n1/2",
    "getnum": " 5\n 1 2.5 -3e2 7 x",
    "words": "ab\nab cab abab  ab",
}


def word(value, lo, hi):
    return struct.pack("<H", max(0, min(65535, round((value - lo) / (hi - lo) * 65535))))


def cell_seed(flags, lengths, angles, smax):
    data = bytes([flags])
    if flags & 1:
        data += struct.pack("<6f", *lengths, *angles)
    else:
        data += b"".join(word(v, 0, 40) for v in lengths) + b"".join(word(v, 0, 180) for v in angles)
    return data + word(smax, 0, 0.6)


CELLS = {
    "orthorhombic_p212121": cell_seed(4 << 3 | 4, (5.43, 8.77, 10.02), (90, 90, 90), 0.35),
    "monoclinic_p21c": cell_seed(2 << 3, (7.12, 9.31, 11.24), (90, 103.4, 90), 0.3),
    "cubic_fm3m": cell_seed(5 << 3 | 4, (5.64, 5.64, 5.64), (90, 90, 90), 0.5),
    "hexagonal": cell_seed(8 << 3 | 2, (3.2, 3.2, 5.2), (90, 90, 120), 0.45),
    "rhombohedral": cell_seed(13 << 3, (5.1, 5.1, 5.1), (55, 55, 55), 0.4),
    "triclinic_frame_a": cell_seed(0 << 3 | 2 | 4, (4.1, 5.3, 6.2), (81, 97, 112), 0.3),
    "reducible": cell_seed(1 << 3, (3, 5, 7.5), (30, 100, 120), 0.2),
    "raw_floats": cell_seed(1 | 4, (10.0, 10.0, 10.0), (60.0, 60.0, 60.0), 0.3),
    "raw_flat": cell_seed(1, (4.0, 4.0, 4.0), (120.0, 120.0, 120.0), 0.3),
}


def sf_seed(group, radiation, atoms, flags, lengths, angles, shift, centring):
    """atoms: (element index, (x, y, z), occ, biso, betas or None)."""
    b1 = (len(atoms) - 1) % 3 | flags
    data = bytes([group | radiation << 4, b1])
    data += b"".join(word(v, 3, 12) for v in lengths) + b"".join(word(v, 70, 110) for v in angles)
    for j, (element, x, occ, biso, betas) in enumerate(atoms):
        data += bytes([element]) + b"".join(word(v, -1, 2) for v in x) + word(occ, 0, 1) + word(biso, 0, 3)
        if j == 0 and flags & 4:
            data += b"".join(word(v, -0.004, 0.02) for v in betas)
    return data + bytes([(s + 2) % 5 for s in shift]) + bytes([centring])


FE = (0, (0.1234, 0.3456, 0.2109), 0.9, 0.6, None)
S_ANISO = (3, (0.6611, 0.0913, 0.4432), 1.0, 0.2, (0.012, 0.006, 0.004, 0.001, -0.0008, 0.0005))
O = (1, (0.8123, 0.7321, 0.0456), 1.0, 1.5, None)
CU = (4, (0.1123, 0.2345, 0.0712), 1.0, 1.1, None)
MN = (5, (0.0, 0.183, 0.25), 0.5, 0.4, None)

STRUCTURES = {
    "p212121_xray": sf_seed(4, 0, [FE, S_ANISO, O], 0, (5.43, 8.77, 10.02), (90, 90, 90), (1, 0, -1), 0),
    "p21c_anomalous": sf_seed(2, 0, [S_ANISO, CU], 4 | 8 | 16, (7.12, 9.31, 11.24), (90, 103.4, 90), (0, 1, 0), 0),
    "c2c_neutrons": sf_seed(3, 1, [MN, O], 0, (11.9, 6.4, 9.8), (90, 109.9, 90), (0, 0, 1), 1),
    "fm3m_electrons": sf_seed(5, 2, [CU], 32, (5.6, 5.6, 5.6), (90, 90, 90), (0, 0, 0), 2),
    "i41a_xray": sf_seed(6, 0, [FE, O], 16, (5.2, 5.2, 11.5), (90, 90, 90), (1, 1, 0), 1),
    "r3c_neutrons": sf_seed(7, 1, [FE, O, CU], 0, (5.0, 5.0, 11.9), (90, 90, 110), (0, 0, 0), 2),
    "p1_aniso": sf_seed(0, 0, [S_ANISO], 4, (4.1, 5.3, 6.2), (81, 97, 108), (2, -2, 1), 0),
    "fddd_xray": sf_seed(14, 0, [MN, O], 0, (8.1, 9.2, 10.3), (90, 90, 90), (0, 0, 0), 3),
}


def main():
    for name, text in SPACE_GROUPS.items():
        write("space_group", name, text)
    for name, text in FORMATS.items():
        write("format", name, text)
    for name, text in TEXTS.items():
        write("text_parsers", name, text)
    for name, data in CELLS.items():
        write("cells", name, data)
    for name, data in STRUCTURES.items():
        write("structure_factors", name, data)
    if len(sys.argv) > 1:
        env = dict(os.environ, REFINORA_FUZZ_WRITE_SEEDS=os.path.join(CORPUS, "binary_records"))
        subprocess.run([sys.argv[1]], env=env, check=True)


if __name__ == "__main__":
    main()
