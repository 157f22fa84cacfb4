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

    // (tables and metric utilities)

    // (settings file)

    // (state reports)

    // (atom-list, space-group and molecular reports)
    // Selection of the space-group listing, set afresh by every LIST_SG line.
    std::array<bool, 7> LIST_SG_SYSTEM{};   // triclinic, monoclinic, ... cubic
    std::array<bool, 7> LIST_SG_BRAVAIS{};  // lattice letters P, A, B, C, I, F, R
    std::array<bool, 2> LIST_SG_CENTRIC{};  // centrosymmetric only, acentric only
    std::array<bool, 14> LIST_SG_LAUE{};    // Laue classes in the order of LAUE_CLASS
    bool LIST_SG_MULTI = false;
    bool LIST_SG_ENANTIO = false;
    bool LIST_SG_CHIRAL = false;
    bool LIST_SG_POLAR = false;
    // Atom lists
    bool KEYWORD_WRITE_ADP = false;   // anisotropic layout (WRITE_ADP)
    bool ATOM_LIST_IN_A = false;      // x(A), y(A), z(A) columns (IN_A)
    bool KEYWORD_READ_RCF = false;    // a refinement control file was read as structure input
    bool INPUT_FILE_RCF = false;      // the job file has the .rcf extension
    bool KEYWORD_CREATE_CIF = false;  // CIF output on (ACTA, CIF, CREATE_CIF)
    bool CONN_SHAPE = false;          // SHAPE option of the connectivity keyword
    std::string MAIN_TITLE;           // 80 characters: the structure title (TITL)

};
inline Keyword_Flags KEYWORD_FLAGS;

}  // namespace Calculator
