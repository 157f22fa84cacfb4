// The whole control files under tests/refinement/data that the broken-copies tests cut,
// spoil and push past the model's limits, with what each needs beside it.
#pragma once

#include <string>
#include <vector>

namespace rcf_fixtures {

struct Control_File_Fixture {
    std::string file;                      // control file in tests/refinement/data
    std::vector<std::string> companions;   // data and resolution files it names, same directory
    // Lines the reading needs: a copy cut after fewer lines must fail. What follows them
    // (the plot request, closing comments) is optional.
    int needed_lines = 0;
    // Lines holding numbers that are not lines of numbers: the title, the NPATT and W_PAT
    // lines and the plot request (free format, unreadable values tolerated) and the
    // space-group lines (a symbol); the basis-function lines (BASR, BASI), whose bad numbers
    // control_file_fixtures_more_test.cpp checks on its own. No bad-number case is made of them.
    std::vector<int> not_number_lines;
};

inline const std::vector<Control_File_Fixture> Control_File_Fixtures = {
    {"xray_one_phase.rcf", {"xray_one_phase.dat"}, 65, {1, 39, 67}},
    {"xray_neutron_two_phases.rcf", {"xray_neutron_x.dat", "xray_neutron_n.dat"}, 139, {1, 2, 3, 72, 117, 141}},
    {"profile_matching.rcf", {"profile_matching.dat"}, 46, {1, 33}},
    {"magnetic_basis_functions.rcf", {}, 67, {1, 33, 40, 41, 43, 44}},
    {"rigid_body.rcf", {"rigid_body.dat"}, 83, {1, 2, 3, 51}},
    {"single_crystal.rcf", {}, 50, {1, 21}},
    {"laue_single_crystal.rcf", {"laue_set1.int", "laue_set2.int"}, 61, {1, 42}},
};

// A count or index pushed past what the model holds: line `line` (1-based) of `file` is
// replaced by `text` (which may hold several lines, the value refused on the last); the reading
// must stop with code 100, a message holding `message` and the line of the value named.
struct Out_Of_Range_Case {
    std::string what;
    std::string file;
    int line = 0;
    std::string text;
    std::string message;
    // Non-empty while the refusal does not yet name the line of the value: what it does
    // instead and where. The line is then not checked and the test says so.
    std::string gap;
};

inline const std::vector<Out_Of_Range_Case> Out_Of_Range_Cases = {
    {"NPATT 81", "xray_neutron_two_phases.rcf", 2, "NPATT  81   1   1", "81", ""},
    {"Nph 17", "xray_neutron_two_phases.rcf", 5, "  17   0   0   0   0   0   0", "17",
     ""},
    {"Nph 17, one-pattern layout", "xray_one_phase.rcf", 5,
     "   0   7  17   4   2   0   1   0   0   0   0   0   0   2   0   0   0   0   1", "17", ""},
    {"Nba 278", "xray_one_phase.rcf", 5,
     "   0   7   1 278   2   0   1   0   0   0   0   0   0   2   0   0   0   0   1",
     " Maximum Number of backg. points/pattern:",
     ""},
    {"Nba -278", "xray_neutron_two_phases.rcf", 8,
     "   0   5 -278   1   0   1   0   0   0   0   0   0   0   0", " Maximum Number of backg. points/pattern:",
     ""},
    {"Nex 31", "xray_neutron_two_phases.rcf", 8,
     "   0   5   3  31   0   1   0   0   0   0   0   0   0   0", "excl. regions",
     ""},
    {"Nat 831", "xray_one_phase.rcf", 37, "   831   0   0 0.0 0.0 1.0   0   0   0   0   0    1213.000   0   7   0",
     "831", ""},
    {"atoms of both phases past 830", "xray_neutron_two_phases.rcf", 108,
     "   830   0   0   0   0   0   0         298.77    0    0", "limited to 830", ""},
    {"Nre 201", "xray_one_phase.rcf", 5,
     "   0   7   1   4   2   0   1   0   0   0   0   0   0 201   0   0   0   0   1", "201", ""},
    {"NLI 31", "xray_neutron_two_phases.rcf", 16, "   0   1  31   0   0   0", "31", ""},
    {"ILI past MaxPARAM", "xray_one_phase.rcf", 65, "  201     -5.0000      5.0000     -0.1000   1  S_L",
     "201", ""},
    {"restraint with 11 coefficients", "xray_neutron_two_phases.rcf", 138, " scales    11     1.0000     0.0100",
     "11", ""},
    {"back_ 288", "xray_neutron_two_phases.rcf", 24,
     " 1.594000 1.594000  0.00000   50.000 10.0000  0.0000  0.0000   20.00    0.0000  0.0000\nVARY back_288",
     "288", ""},
    {"11 background profiles", "xray_neutron_two_phases.rcf", 47,
     "  0.01000  21.00  0.00000   0.00  0.00000   0.00 0.000000    0.00   2\n  11  0.5  0.5",
     " Too many profiles contributing to background of pattern#",
     ""},
    {"1801 special reflections", "xray_neutron_two_phases.rcf", 64, "   0   5   0 1801   0", "at most 1800",
     ""},
    {"385 propagation vectors", "xray_neutron_two_phases.rcf", 59,
     "   1   0   0   0   0   0   0         449.38  385    0", "385", ""},
    {"501 soft distances", "xray_neutron_two_phases.rcf", 59,
     "   1 501   0   0   0   0   0         449.38    0    0", "501", ""},
    {"501 soft angles", "xray_one_phase.rcf", 37,
     "   3   0 501 0.0 0.0 1.0   0   0   0   0   0    1213.000   0   7   0", "501", ""},
    {"Nsc 17", "xray_neutron_two_phases.rcf", 9,
     "   1   5   0   0  17   1   0   0   0   0   0   0   0   0", "17",
     ""},
    {"Ireps past the nine representations", "magnetic_basis_functions.rcf", 35, "  2  1  2 -10  3",
     " Too many irreducible representations",
     ""},
    {"N_Bas 13", "magnetic_basis_functions.rcf", 35, "  2  1  2 -1 13", "13", ""},
    {"Nsym 385", "magnetic_basis_functions.rcf", 35, "385  1  2 -1  3", "385",
     ""},
    {"Nvk 385, one-pattern layout", "magnetic_basis_functions.rcf", 31,
     "   1   0   0 0.0 0.0 0.0   1   0  -2   0   0         0.000 385   5   0", "385", ""},
    {"further parameters past the profile slots", "rigid_body.rcf", 43,
     "   4   0   0   4   0   0 1704          0.000    0    0", "1704",
     ""},
    {"Nat 831, single crystal", "single_crystal.rcf", 19,
     "   831   0   0 0.0 0.0 0.0   0   0   0   0   0       233.760   0   0   0", "831", ""},
    {"Inc_Spect 261", "laue_single_crystal.rcf", 10,
     "     2        261          2          1         0.050000         0.800000          0.000000", "261", ""},
    {"Laue_Sets -1", "laue_single_crystal.rcf", 10,
     "    -1          5          2          1         0.050000         0.800000          0.000000", "-1", ""},
    {"propagation-vector index 385 of a magnetic atom", "magnetic_basis_functions.rcf", 48,
     "Mn   MMN2   1 385  0.12500 0.25000 0.37500  0.30000 0.50000  3.100   0.000   0.500", "385",
     ""},
    {"13 harmonic-shape coefficients", "single_crystal.rcf", 25,
     "Cl     SASH   0.50000  0.50000  0.50000  0.70000  0.02083   0   0   4    0\n"
     "                 0.00     0.00     0.00     0.00      0.00\n"
     "  1.0 0.0 0.0 0.0 0.0 0.0 0.0\n  0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
     "  0.0 0.0 0.0 0.0 0.0 0.0 0.0\n  0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
     "ylmp  13  1 0 0  0 1 0  0 0 1",
     "13", ""},
};

}  // namespace rcf_fixtures
