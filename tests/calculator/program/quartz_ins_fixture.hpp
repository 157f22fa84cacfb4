// Quartz in P 32 2 1 as a SHELXL instruction file at Mo K-alpha (3 SiO2 in the cell, U 0.0066
// for Si and 0.0130 for O), for the sessions that read it after another structure or wavelength.
#pragma once

namespace Session_Test {

inline constexpr const char* Quartz_Ins =
    "TITL q\n"
    "CELL 0.71073 4.9134 4.9134 5.4052 90 90 120\n"
    "ZERR 3 0.0003 0.0003 0.0004 0 0 0\n"
    "LATT -1\n"
    "SYMM -Y, X-Y, 1/3+Z\nSYMM -X+Y, -X, 2/3+Z\nSYMM Y, X, -Z\nSYMM X-Y, -Y, 2/3-Z\nSYMM -X, -X+Y, 1/3-Z\n"
    "SFAC SI O\nUNIT 3 6\n"
    "SI1 1 0.46970 0.00000 0.66667 10.50000 0.00660\n"
    "O1 2 0.41350 0.26690 0.78580 11.00000 0.01300\n"
    "HKLF 4\nEND\n";

}  // namespace Session_Test
