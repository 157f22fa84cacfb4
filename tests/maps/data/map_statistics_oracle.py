#!/usr/bin/python3
"""Statistics of the maps of DensityMapTest.StatisticsOfLargeAndFaintMaps, computed by numpy.

Map element e (storage order) holds float32(offset + spread * sin(e)); the average and the
population standard deviation are numpy's, over the float32 values taken in double precision.
Run: /usr/bin/python3 tests/maps/data/map_statistics_oracle.py
"""
import numpy as np

CASES = [  # extents, offset, spread
    ((64, 64, 64), 0.0, 0.0127),
    ((64, 64, 64), 1000.0, 0.42),
    ((256, 256, 256), 1.0, 0.42),
]

for n, offset, spread in CASES:
    count = n[0] * n[1] * n[2]
    values = (offset + spread * np.sin(np.arange(count, dtype=np.float64))).astype(np.float32)
    v = values.astype(np.float64)
    print(f"{n} offset {offset} spread {spread}: average {v.mean():.9g} sigma {v.std():.9g} "
          f"max {values.max():.9g} min {values.min():.9g}")
