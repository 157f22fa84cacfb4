#!/usr/bin/env python3
"""Writes cell_record_numbered.bin (stream) and cell_record_numbered_seq.bin (one sequential
record): the 297-byte cell record whose 74 reals are 1.0, 2.0, ..., 74.0 in record order
(lengths, angles, their uncertainties, reciprocal lengths and angles, then GD, GR, Cr_Orth_cel,
Orth_Cr_cel, BL_M, BL_Minv column by column, volume, reciprocal volume) and whose frame letter
is 'x'. Little-endian 32-bit reals; the sequential form adds the 4-byte length before and after.
"""
import struct

record = struct.pack('<74f', *[float(k) for k in range(1, 75)]) + b'x'
assert len(record) == 297
with open('cell_record_numbered.bin', 'wb') as f:
    f.write(record)
with open('cell_record_numbered_seq.bin', 'wb') as f:
    f.write(struct.pack('<i', 297) + record + struct.pack('<i', 297))
