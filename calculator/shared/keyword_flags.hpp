// The keyword state: one flag per keyword read, the option switches, request counts and
// values that the keyword readers store and the executors and reports read. VERNADIN_INIT
// gives every member its start-up value; members added by later keyword readers go into the
// block of their keyword group.
#pragma once

#include <array>
#include <string>

namespace Calculator {

inline constexpr int Keyword_Count = 137;

struct Keyword_Flags {
    // Interactive loop
    bool KEYBOARD_MODE = false;  // survives a reset (the caller of the reset restores it)
    // Cell, beam and symmetry
    bool KEYWORD_CELL = false;
    bool KEYWORD_SG = false;
    bool KEYWORD_WAVE = false;
    bool KEYWORD_BEAM = false;
    bool KEYWORD_QVEC = false;
    bool ANTICATHODE_SELECTED = false;  // not reset by VERNADIN_INIT
    bool X_rays = true, neutrons = false, electrons = false;  // beam kind flags
    // Keyword list and help
    std::array<bool, Keyword_Count> WRITE_KEYS{};
    int NB_HELP = Keyword_Count;
    std::array<std::string, Keyword_Count> HELP_ARG{};
    bool ON_SCREEN = true;
    // Command line
    int NO_HKL = 0;
    // CIF input
    bool ARCHIVE_CIF_INPUT = false;
    // -- further keyword state, one block per group of routines --
    // (start-up values)

    // (console, text and debug)

    // (file utilities and outside applications)
    std::string EDIT_FILE_NAME;  // 256 characters: the file named by the EDIT keyword

    // (tables and metric utilities)

    // (settings file)

    // (state reports)

    // (atom-list, space-group and molecular reports)

};
inline Keyword_Flags KEYWORD_FLAGS;

}  // namespace Calculator
