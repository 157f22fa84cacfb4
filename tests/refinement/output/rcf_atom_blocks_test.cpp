// The atom blocks of the control-file writer: phases of every kind, laid out in the layout the
// reader takes, put in place of the phase of a one-pattern control file; the written blocks
// read back to the same phase and atoms. Fixed lines are checked where they carry a rule
// (coordinate factors, angles back in degrees, the compressed mode flags).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/rcf_rigid_body.hpp"
#include "refinement/output/rcf_phase_state.hpp"
#include "refinement/output/rcf_writer.hpp"
#include "tests/refinement/output/rcf_blocks_support.hpp"

namespace {

using namespace rcf_blocks_test;

const char* const Separators =
    "!-------------------------------------------------------------------------------\n"
    "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00\n"
    "!-------------------------------------------------------------------------------\n";

Lines Split(const std::string& text) { return test_support::Split_Lines(text); }

// The one-pattern profile-matching file with `phase` in place of its phase.
Lines With_Phase(const std::string& phase) {
    const Lines base = test_support::Read_Lines(fs::path(REFINORA_RCF_DATA) / "profile_matching.rcf");
    return Spliced(base, {Split(Separators + phase)});
}

struct Rcf_Atom_Blocks : ::testing::Test {
    test_support::Scratch_Directory dir{"rcf_atom_blocks", true};
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(REFINORA_RCF_DATA))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    }
};

// Nuclear and magnetic phase (|Jbt| = 10) with listed operators and a moment matrix each,
// three domains, and atoms of every kind of extra lines: moments, moments and betas, betas,
// multipoles, a p orbital framed by atoms, a d orbital with betas, a harmonic shape.
const char* const Combined_Phase = R"(Combined phase
COMMANDS
MAGDOM u,v,w,0 : 0.5 0.0
MAGDOM -u,v,-w,0 : 0.3 21.0 TWIN
MAGDOM u,-v,w,0 : 0.2 31.0
END COMMANDS
!Nat Dis Mom Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
   7   0   0 0.0 0.0 1.0  10   0   1   0   0       0.000   0   5   1
!Jvi Jdi Hel Sol Mom Ter  Brind   RMua    RMub    RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains
   0   0   0   0   0   0  1.0000  0.0000  0.0000  0.0000    0      0      0      3
P 1 2/m 1                <--Space group symbol
!Nsym Cen Laue MagMat
   2   2   3   1
   1   0   0  0.0   0   1   0  0.0   0   0   1  0.0
   1   0   0   0   1   0   0   0   1  0.0
  -1   0   0  0.0   0   1   0  0.5   0   0  -1  0.0
  -1   0   0   0   1   0   0   0  -1  0.5
!Atom
Fe1  MFE3   1  0   0.00000   0.00000   0.00000   0.50000   0.50000    1    0  #moments
   0.00 0.00 0.00 11.00 0.00
   1.00000   2.00000   3.00000   0.10000   0.20000   0.30000   0.25000
   21.00 31.00 0.00 0.00 0.00 0.00 0.00
Fe2  MFE3   1  0   0.50000   0.00000   0.00000   0.50000   0.50000    3    0
   0.00 0.00 0.00 0.00 0.00
   1.50000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000
   0.00 0.00 0.00 0.00 0.00 0.00 0.00
   0.00100   0.00200   0.00300   0.00000   0.00010   0.00000
   41.00 0.00 0.00 0.00 0.00 0.00
O1   O      0   0   0.25000   0.25000   0.25000   0.50000   1.00000    2    0
   0.00 0.00 0.00 0.00 0.00
   0.00400   0.00500   0.00600   0.00000   0.00000   0.00000
   0.00 0.00 0.00 0.00 0.00 0.00
Mu1  MULT   1  0   0.10000   0.10000   0.10000   0.50000   1.00000    4    0
   0.00 0.00 0.00 0.00 0.00
   1.0 2.0 3.0 4.0 5.0 6.0 7.0
   0.0 0.0 0.0 0.0 0.0 0.0 0.0
   8.0 9.0 10.0 11.0 12.0 13.0 14.0
   0.0 0.0 0.0 0.0 0.0 0.0 0.0
   15.0 16.0 17.0 18.0 19.0 20.0 21.0
   51.0 0.0 0.0 0.0 0.0 0.0 0.0
   22.0 23.0 24.0 25.0 26.0 27.0 28.0
   0.0 0.0 0.0 0.0 0.0 0.0 0.0
   29.0 30.0 31.0 32.0
   0.0 0.0 0.0 61.0
  1  2  3  4  5  6
  30.0 1.0 0.0 0.0
Dp1  DIPO   1  0   0.20000   0.10000   0.10000   0.50000   1.00000    4    0
   0.00 0.00 0.00 0.00 0.00
   0.5 0.1 0.2 0.3 0.4 0.5 0.6
   0.0 0.0 0.0 0.0 0.0 0.0 0.0
   0.7 0.8 0.9 1.0 1.1 1.2 1.3
   0.0 0.0 0.0 0.0 0.0 0.0 0.0
  3  1
  1  2  Fe1   Fe2   O1    Mu1
Qd1  QUAD   1  0   0.30000   0.10000   0.10000   0.50000   1.00000    5    0
   0.00 0.00 0.00 0.00 0.00
   0.5 0.1 0.2 0.3 0.4 0.5 0.6
   0.0 0.0 0.0 0.0 0.0 0.0 0.0
   0.7 0.8 0.9 1.0 0.0 0.0 0.0
   0.0 0.0 0.0 0.0 0.0 0.0 0.0
  4  2
  45.0 0.0 1.0 0.0
   0.00100   0.00200   0.00300   0.00040   0.00050   0.00060
   0.00 0.00 0.00 0.00 0.00 0.00
Sh1  SASH   0  0   0.40000   0.10000   0.10000   0.50000   1.00000    4    0
   0.00 0.00 0.00 0.00 0.00
   0.5 0.1 0.2 0.3 0.4 0.5 0.6
   0.0 0.0 0.0 0.0 0.0 0.0 0.0
   0.7 0.8 0.9 1.0 1.1 1.2 1.3
   0.0 0.0 0.0 0.0 0.0 0.0 0.0
ylmp  2 1.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 1.0
  1  2  3  4  5  6
)";

TEST_F(Rcf_Atom_Blocks, CombinedPhaseWithOperatorsDomainsMultipolesAndOrbitalsReadsBack) {
    const auto written = Expect_Round_Trip("combined", With_Phase(Combined_Phase));
    ASSERT_EQ(written.size(), 1u);
    const Lines& w = written[0];
    // The domain lines carry the populations and codes, the last domain's code cleared.
    EXPECT_EQ(w[6], "MAGDOM u,v,w,0 :   0.50000    0.00    TWIN");
    EXPECT_EQ(w[7], "MAGDOM -u,v,-w,0 :   0.30000   21.00    TWIN");
    EXPECT_EQ(w[8], "MAGDOM u,-v,w,0 :   0.20000    0.00    TWIN");
    auto has = [&](const std::string& line) { return std::find(w.begin(), w.end(), line) != w.end(); };
    // The second operator and its moment matrix, each row with its translation.
    EXPECT_TRUE(has("  -1   0   0    0.000000   0   1   0    0.500000   0   0  -1    0.000000"));
    EXPECT_TRUE(has("  -1   0   0   0   1   0   0   0  -1    0.500000"));
    // A p orbital framed by atoms keeps its frame line (left-adjusted as read); a d orbital
    // gets its angle and axis. A comment-less atom line ends after the two blanks.
    EXPECT_TRUE(has("Fe2    MFE3      1  0    0.50000   0.00000   0.00000   0.50000   0.50000    3    0  "));
    EXPECT_TRUE(has("1  2  Fe1   Fe2   O1    Mu1"));
    EXPECT_TRUE(has(" 45.0000    0.0000  1.0000  0.0000"));
    EXPECT_TRUE(has("  3  1"));
    EXPECT_TRUE(has("ylmp  2  1.0000  0.0000  0.0000  0.0000  1.0000  0.0000  0.0000  0.0000  1.0000"));
    EXPECT_TRUE(has("   1  2  3   4  5  6"));
}

// Magnetic phase with displacement waves (|Jbt| = 15).
const char* const Modulated_Phase = R"(Modulated phase
!Nat Dis Mom Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
   3   0   0 0.0 0.0 1.0  15   0   1   0   0       0.000   0   5   0
P -1                     <--Space group symbol
!Nsym Cen Laue DepMat MagMat
   1   2   1   1   1
   1   0   0  0.0   0   1   0  0.0   0   0   1  0.0
   1   0   0   0   1   0   0   0   1  0.0
   1   0   0   0   1   0   0   0   1  0.25
!Atom
Fe1  MFE3   1  1   0.10000   0.20000   0.30000   0.50000   1.00000    0    2  #two waves
   0.00 0.00 0.00 0.00 0.00
   0.01 0.02 0.03 0.00 0.00 0.00 0.10   1   1
   71.00 0.00 0.00 0.00 0.00 0.00 0.00
   0.04 0.05 0.06 0.00 0.00 0.00 0.20   1   2
   0.00 0.00 0.00 0.00 0.00 0.00 0.00
Fe2  MFE3   1  1   0.60000   0.20000   0.30000   0.50000   1.00000    1    0
   0.00 0.00 0.00 0.00 0.00
   1.00000   2.00000   3.00000   0.00000   0.00000   0.00000   0.00000
   0.00 0.00 0.00 0.00 0.00 0.00 0.00
O1   O      0   0   0.25000   0.25000   0.25000   0.50000   1.00000    2    1
   0.00 0.00 0.00 0.00 0.00
   0.00400   0.00500   0.00600   0.00000   0.00000   0.00000
   0.00 0.00 0.00 0.00 0.00 0.00
   0.01 0.00 0.00 0.00 0.00 0.00 0.00   1   1
   0.00 0.00 0.00 0.00 0.00 0.00 0.00
)";

TEST_F(Rcf_Atom_Blocks, ModulatedPhaseWithWavesReadsBack) {
    const auto written = Expect_Round_Trip("modulated", With_Phase(Modulated_Phase));
    ASSERT_EQ(written.size(), 1u);
    const Lines& w = written[0];
    auto has = [&](const std::string& line) { return std::find(w.begin(), w.end(), line) != w.end(); };
    EXPECT_TRUE(has("   0.04000   0.05000   0.06000   0.00000   0.00000   0.00000   0.20000    1    2 <-DepPar"));
    EXPECT_TRUE(has("   1   0   0   0   1   0   0   0   1    0.250000"));
}

// A phase refined through symmetry modes: the vectors, the flags and the amplitudes.
const char* const Mode_Phase = R"(Mode phase
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
   1   0   0 0.0 0.0 1.0   6   0   0   0   2       0.000   0   5   0
P 1                      <--Space group symbol
!Atom
Si     SI       0.10000  0.20000  0.30000  0.50000   1.00000   0   0   0    0
                   0.00     0.00     0.00     0.00      0.00
V_MODES    2
   1  Si      GM1+            0.100000  0.200000  0.300000    1.000000
   2  Si      GM2+            0.000000  0.500000  0.000000    0.500000
A_MODES    2    1 0
Max_Amplitude    1.5000
      Q1_GM1+        0.010000     11.000000
      Q2_GM2+        0.020000      0.000000
)";

TEST_F(Rcf_Atom_Blocks, SymmetryModePhaseReadsBack) {
    const auto written = Expect_Round_Trip("modes", With_Phase(Mode_Phase));
    ASSERT_EQ(written.size(), 1u);
    const Lines& w = written[0];
    auto has = [&](const std::string& line) { return std::find(w.begin(), w.end(), line) != w.end(); };
    EXPECT_TRUE(has("A_MODES    2     1 0"));
    EXPECT_TRUE(has("Max_Amplitude    1.5000"));
    EXPECT_TRUE(has("      Q1_GM1+             0.010000     11.000000"));
}

// The mode phase with the flag line `flags` and one amplitude line per mode.
std::string Mode_Phase_With(const std::string& flags, int modes, int nat = 1) {
    std::string text = std::string("Mode phase\n"
                                   "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n") +
                       "   " + std::to_string(nat) + "   0   0 0.0 0.0 1.0   6   0   0   0   " + std::to_string(modes) +
                       "       0.000   0   5   0\n"
                       "P 1                      <--Space group symbol\n"
                       "!Atom\n";
    if (nat > 0)
        text += "Si     SI       0.10000  0.20000  0.30000  0.50000   1.00000   0   0   0    0\n"
                "                   0.00     0.00     0.00     0.00      0.00\n";
    text += "V_MODES    2\n"
            "   1  Si      GM1+            0.100000  0.200000  0.300000    1.000000\n"
            "   2  Si      GM2+            0.000000  0.500000  0.000000    0.500000\n" +
            flags + "\n";
    for (int m = 1; m <= modes; ++m)
        text += "      Q" + std::to_string(m) + "_GM1+        0.0" + std::to_string(m) + "0000      0.000000\n";
    return text;
}

// Flag lists the reader keeps as they stand (first flag within +-2) or expands: whatever the
// writer makes of them reads back to the same flags.
TEST_F(Rcf_Atom_Blocks, AmplitudeFlagListsReadBack) {
    struct Case {
        std::string flags;
        int modes;
    };
    const std::vector<Case> cases = {
        {"A_MODES    4     1 0 5 1", 4},    // a flag above 1 among refined and fixed modes
        {"A_MODES    3    -1 1 5", 3},       // a first flag of -1
        {"A_MODES    5     1 -1 -1 0 -1", 5},
        {"A_MODES    5        3    2   -5    0", 5},  // compressed: 2 refined, 5 fixed, others -1
        {"A_MODES    4        4", 4},
        {"A_MODES    4       -4", 4},
        {"A_MODES    4    -3", 4},
        {"A_MODES    3     2", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const auto written = Expect_Round_Trip("mode_flags", With_Phase(Mode_Phase_With(c.flags, c.modes)));
        EXPECT_EQ(written.size(), 1u);
    }
}

// Flags set in the model (the editor's modes dialog) that the usual form of the A_MODES line
// loses: the reader takes 100 flags from the line and keeps the flags after a first flag of 2
// at 0. Written and read again they come back the same.
TEST_F(Rcf_Atom_Blocks, AmplitudeFlagsSetInTheModelReadBack) {
    struct Case {
        const char* what;
        int modes;
        std::vector<std::pair<int, int>> flags;  // mode and flag; -1 for the modes not named when `rest` is -1
        int rest;
    };
    const std::vector<Case> cases = {
        {"flags beyond the hundredth mode", 150, {{1, 1}, {120, 0}, {150, 1}}, -1},
        {"a first flag of 2 with others", 4, {{1, 2}, {2, 1}, {4, 1}}, 0},
        {"a first flag of -2 with others", 3, {{1, -2}, {3, 1}}, 0},
        {"two modes refined", 2, {{1, 1}, {2, 1}}, 0},
        {"three modes listed only", 3, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string count = std::to_string(c.modes);
        const auto set_flags = [&] {
            Phase[0].Amplitude_Flags = {};
            std::fill_n(Phase[0].Amplitude_Flags.begin(), c.modes, c.rest);
            for (const auto& [m, f] : c.flags) Phase[0].Amplitude_Flags[std::size_t(m - 1)] = f;
        };
        const auto written =
            Expect_Round_Trip("mode_flags_set", With_Phase(Mode_Phase_With("A_MODES  " + count + "  " + count, c.modes)), set_flags);
        ASSERT_EQ(written.size(), 1u);
        for (const auto& [m, f] : c.flags) EXPECT_EQ(Phase[0].Amplitude_Flags[std::size_t(m - 1)], f) << "mode " << m;
    }
}

// A phase without atoms keeps its closing lists: the reader takes the symmetry modes of a
// |Jbt| = 6 phase and the multiple cell transformation of |Jdi| = 2 also when Nat = 0.
TEST_F(Rcf_Atom_Blocks, PhaseWithoutAtomsKeepsModesAndTransformation) {
    const char* const No_Atom_Phase = R"(Empty phase
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
   0   0   0 0.0 0.0 1.0   0   0   0   0   0       0.000   0   5   1
!Jvi Jdi Hel Sol Mom Ter  Brind   RMua    RMub    RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains
   0  -2   0   0   0   0  1.0000  0.0000  0.0000  0.0000    0      0      0      0
P 1                      <--Space group symbol
!Atom
   2.0   0.0   0.0   0.0000
   0.0   1.0   0.0   0.5000
   0.0   0.0   1.0   0.2500
)";
    const auto written = Expect_Round_Trip("no_atoms", With_Phase(No_Atom_Phase));
    ASSERT_EQ(written.size(), 1u);
    const Lines& w = written[0];
    EXPECT_NE(std::find(w.begin(), w.end(), "   0.0   0.0   1.0   0.2500"), w.end());
    EXPECT_FLOAT_EQ(Phase[0].Cell_Transform.M[0][0], 2.0f);

    const auto modes = Expect_Round_Trip("no_atom_modes", With_Phase(Mode_Phase_With("A_MODES    2     1 0", 2, 0)));
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_NE(std::find(modes[0].begin(), modes[0].end(), "V_MODES    2"), modes[0].end());
    EXPECT_EQ(Phase[0].N_Amplitudes, 2);
}

// A layered phase (coordinate along c in angstroms) with a multiple cell transformation.
const char* const Layered_Phase = R"(Layered phase
COMMANDS
LAYER_C 2
END COMMANDS
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
   1   0   0 0.0 0.0 1.0   0   0   0   0   0       0.000   0   5   1
!Jvi Jdi Hel Sol Mom Ter  Brind   RMua    RMub    RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains
   0   2   0   0   0   0  1.0000  0.0000  0.0000  0.0000    0      0      0      0
P 1                      <--Space group symbol
!Atom
Si     SI       0.10000  0.20000  2.00000  0.50000   1.00000   0   0   0    0
                   0.00     0.00     0.00     0.00      0.00
   2.0   0.0   0.0   0.0000
   0.0   1.0   0.0   0.5000
   0.0   0.0   1.0   0.0000
)";

TEST_F(Rcf_Atom_Blocks, LayerAxisCoordinateIsWrittenInAngstromsAndTheTransformationFollows) {
    // The set-up holds Z as a fraction of c = 20.
    const auto to_fraction = [] {
        Phase[0].Cell.Lengths = {4.0f, 4.0f, 20.0f};
        Atom[0].Param[2] /= 20.0f;
    };
    const auto to_angstrom = [] { Atom[0].Param[2] *= 20.0f; };
    const auto written = Expect_Round_Trip("layered", With_Phase(Layered_Phase), to_fraction, to_angstrom);
    ASSERT_EQ(written.size(), 1u);
    const Lines& w = written[0];
    auto has = [&](const std::string& line) { return std::find(w.begin(), w.end(), line) != w.end(); };
    EXPECT_TRUE(has("Si     SI      0.10000  0.20000  2.00000  0.50000   1.00000   0   0   0    0  "));
    EXPECT_TRUE(has("! IT convention : (a',b',c') = (a, b, c) . M "));
    EXPECT_TRUE(has("   0.0   1.0   0.0   0.5000"));
}

// Bond-valence settings, and a conical magnetic phase (the comment lines of other Jbt).
const char* const Bond_Valence_Phase = R"(Bond valence phase
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
   1   0   0 0.0 0.0 1.0   0   0   0   0   0       0.000   0   5   1
!Jvi Jdi Hel Sol Mom Ter  Brind   RMua    RMub    RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains
   0   3   0   0   0   0  1.0000  0.0000  0.0000  0.0000    0      0      0      0
      3.0000      1.0000        BVS
       1           2                 20.00
SI+4
O-2  F-1
P 1                      <--Space group symbol
!Atom
Si     SI       0.10000  0.20000  0.30000  0.50000   1.00000   0   0   2    0
                   0.00     0.00     0.00     0.00      0.00
   0.00100  0.00200  0.00300  0.00000  0.00000  0.00000
      0.00     0.00     0.00     0.00     0.00     0.00
)";

const char* const Conical_Phase = R"(Conical phase
!Nat Dis Mom Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
   1   0   0 0.0 0.0 1.0   5   0   0   0   0       0.000   0   5   0
P 1                      <--Space group symbol for hkl generation
!Atom
Mn   MMN2   1  0  0.12500 0.25000 0.37500  0.30000 0.50000  3.100   0.000   0.500  #cone
                  31.00    0.00    0.00    0.00     0.00   41.00    0.00    0.00
   0.000   0.000   0.000   0.000   0.000   0.000   0.00000
    0.00    0.00    0.00    0.00    0.00    0.00    0.00
)";

TEST_F(Rcf_Atom_Blocks, BondValenceAndConicalPhasesReadBack) {
    auto written = Expect_Round_Trip("bond_valence", With_Phase(Bond_Valence_Phase));
    ASSERT_EQ(written.size(), 1u);
    auto has = [&](const std::string& line) {
        return std::find(written[0].begin(), written[0].end(), line) != written[0].end();
    };
    EXPECT_TRUE(has("      3.0000      1.0000        BVS"));
    EXPECT_TRUE(has("SI+4"));
    EXPECT_TRUE(has("O-2  F-1 "));
    EXPECT_TRUE(has("!    beta11   beta22   beta33   beta12   beta13   beta23  /Codes"));
    written = Expect_Round_Trip("conical", With_Phase(Conical_Phase));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(has("!Atom   Typ  Mag Vek    X      Y      Z       Biso    Occ      Mom     Phic   Phase"));
    EXPECT_TRUE(has("P 1                      <--Space group symbol for hkl generation"));
    EXPECT_TRUE(has("!Nat Dis Mom Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More"));
}

// Rigid bodies: the set-up holds the orientation angles in radians; the writer puts them back
// in degrees, in the model too.
TEST_F(Rcf_Atom_Blocks, RigidBodyAnglesAreWrittenInDegrees) {
    const Lines lines = test_support::Read_Lines(fs::path(REFINORA_RCF_DATA) / "rigid_body.rcf");
    const auto to_radians = [] {
        for (int i = 0; i < Phase[0].Nat; ++i) {
            Atom_Record& a = Atom[std::size_t(i)];
            if (a.Vek > 0 && RCF_Reader::Digit_Suffix_Is_One(a.Atom))
                for (int k : {6, 7, 14}) a.Param[std::size_t(k)] /= 57.29577951308232f;
        }
    };
    const auto written = Expect_Round_Trip("rigid_body", lines, to_radians);
    ASSERT_EQ(written.size(), 1u);
    const Lines& w = written[0];
    auto has = [&](const std::string& line) { return std::find(w.begin(), w.end(), line) != w.end(); };
    EXPECT_TRUE(has("C1     C       0.00000  0.00000  0.00000  2.00000  1.00000  0.00000   30.000   45.000  0  #body origin"));
    EXPECT_NEAR(Atom[1].Param[6], 30.0f, 1e-4f);
    EXPECT_TRUE(has("Ow     O       0.10000  0.20000  0.30000  1.50000  1.00000                      0  0  0  0  #free water"));
}

// In a search the limited angles the set-up held in radians (marked) go back to degrees with
// the molecules' angles, once; an entry not marked stays as it is, whatever its name.
TEST_F(Rcf_Atom_Blocks, LimitedAnglesOfSearchesBackInDegrees) {
    const Lines lines = test_support::Read_Lines(fs::path(REFINORA_RCF_DATA) / "rigid_body.rcf");
    for (int cry : {3, 2}) {
        SCOPED_TRACE("Cry " + std::to_string(cry));
        ASSERT_TRUE(Read_Control_Lines("rigid_body", lines));
        Job.Cry = cry;
        Job.Nre = 2;
        auto& pa = Parameter_Arrays;
        ASSERT_GE(pa.VALX.size(), 8u);
        pa.NAMPAR[4] = "Theta";
        pa.NAMPAR[5] = "ThRGB_C1";
        for (int l = 0; l < 2; ++l) {
            pa.VL_Ch[std::size_t(l)] = l == 0 ? 1 : 0;
            pa.ILI[std::size_t(l)] = 5 + l;
            pa.VALX[std::size_t(5 + l)] = 0.5f;
            pa.SVALX[std::size_t(5 + l)] = 0.01f;
            pa.VLIM1[std::size_t(4 + l)] = -1.0f;
            pa.VLIM2[std::size_t(4 + l)] = 1.0f;
            pa.DVX[std::size_t(l)] = 0.1f;
        }
        (void)Written_Phase_Lines(1);
        (void)Written_Phase_Lines(1);  // a second writing converts nothing more
        for (int l = 0; l < 2; ++l) {
            const float f = l == 0 ? 57.29577951308232f : 1.0f;
            EXPECT_EQ(pa.VL_Ch[std::size_t(l)], 0);
            EXPECT_FLOAT_EQ(pa.VALX[std::size_t(5 + l)], 0.5f * f);
            EXPECT_FLOAT_EQ(pa.SVALX[std::size_t(5 + l)], 0.01f * f);
            EXPECT_FLOAT_EQ(pa.VLIM1[std::size_t(4 + l)], -1.0f * f);
            EXPECT_FLOAT_EQ(pa.VLIM2[std::size_t(4 + l)], 1.0f * f);
            EXPECT_FLOAT_EQ(pa.DVX[std::size_t(l)], 0.1f * f);
        }
    }
}

// ---- Fixed lines against gfortran (data/rcf_blocks/atom_blocks.f90) ----

// Atom a of the phase with v(a, k) = 0.01 k + 0.1 a and codes 10 k + a.
void Set_Atom(int a, const char* label, const char* type, int n_t, int spc, const char* comment) {
    Atom_Record& r = Atom[std::size_t(a - 1)];
    r = Atom_Record{};
    r.Atom = label;
    r.Typ = type;
    r.N_t = n_t;
    r.Spc = spc;
    r.Atom_Comment = comment;
    for (int k = 1; k <= Atom_Parameter_Slots; ++k) {
        r.Param[std::size_t(k - 1)] = 0.01f * float(k) + 0.1f * float(a);
        r.Code[std::size_t(k - 1)] = 10.0f * float(k) + float(a);
    }
}

Lines Atom_Block_Lines(const std::string& name) {
    runtime::Open_Options o;
    o.status = runtime::Status::Replace;
    o.access = runtime::Access::Write;
    EXPECT_TRUE(runtime::Open(19, name, o).ok());
    Refinement_Output::Write_RCF_Phase_Atom_Blocks(Refinement_Model::Process_Job, 19, 1);
    runtime::Close(19);
    return test_support::Read_Lines(name);
}

Lines Expected(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "rcf_blocks" / name);
}

struct Rcf_Atom_Lines : Rcf_Atom_Blocks {
    void SetUp() override {
        Reset_Model_Defaults(Refinement_Model::Process_Job);
        // What the head of phase 1 does: the atoms take the records from the first.
        Refinement_Output::RCF_Block_State(Refinement_Model::Process_Job) = Refinement_Output::RCF_Phase_Block_State{};
        Job.Nph = 1;
        Phase[0].Nat = 3;
    }
};

TEST_F(Rcf_Atom_Lines, ConicalPhaseFourLineRecords) {
    Phase[0].Nat = 2;
    Phase[0].Jbt = 5;
    Set_Atom(1, "Mn1", "MMN2", 1, 0, "#cone");
    Set_Atom(2, "Mn2", "MMN2", 1, 0, "");
    Atom[0].Mag = 1;
    Atom[1].Mag = 1;
    Atom[1].Vek = 1;
    EXPECT_EQ(Atom_Block_Lines("conical.txt"), Expected("conical.txt"));
}

// The coordinate along the stacking axis in angstroms; the harmonic-shape record with its
// pairs; an atom with N_t = -2, which is read as isotropic, gets no betas lines.
TEST_F(Rcf_Atom_Lines, LayeredNuclearPhaseWithHarmonicShapeAndIsotropicAtom) {
    Phase[0].Jbt = 0;
    Phase[0].Layer_Axis = 3;
    Phase[0].Cell.Lengths = {4.0f, 4.0f, 20.0f};
    Set_Atom(1, "Si", "SI", 2, 0, "#layer");
    Atom[0].In = 1;
    Atom[0].Fin = 2;
    Set_Atom(2, "Sh", "SASH", 5, 1, "");
    Set_Atom(3, "O", "O", -2, 0, "");
    Job.Sash_Count = 1;
    Sash_Record& s = Job.Sash[0];
    s.Sash_Type = "klj";
    s.Ncoef = 3;
    s.Sash_Index = {{{1, 2, 9}, {3, 4, 9}, {5, 6, 9}}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) s.Sash_Matrix[std::size_t(r)][std::size_t(c)] = 0.1f * float(3 * c + r + 1);
    EXPECT_EQ(Atom_Block_Lines("nuclear.txt"), Expected("nuclear.txt"));
}

TEST_F(Rcf_Atom_Lines, RigidBodyAnglesHeldInRadiansAreWrittenInDegrees) {
    Phase[0].Jbt = 4;
    Set_Atom(1, "R1", "C", 0, 0, "#body");
    Set_Atom(2, "R2", "C", 0, 0, "");
    Set_Atom(3, "W", "O", 0, 0, "#free");
    for (int a : {1, 2}) {
        Atom[std::size_t(a - 1)].Vek = 2;  // DEG
        Atom[std::size_t(a - 1)].Mag = 0;  // KIND
        for (int k : {10, 11}) Atom[std::size_t(a - 1)].Param[std::size_t(k - 1)] /= 57.29577951308232f;
    }
    for (int k : {7, 8, 15}) Atom[0].Param[std::size_t(k - 1)] /= 57.29577951308232f;
    EXPECT_EQ(Atom_Block_Lines("rigid.txt"), Expected("rigid.txt"));
    EXPECT_NEAR(Atom[0].Param[6], 0.17f, 1e-6f);
}

// The A_MODES line compresses the refinement flags of the modes.
TEST_F(Rcf_Atom_Lines, AmplitudeFlagsLine) {
    struct Case {
        std::vector<int> flags;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{1, 0, 1, 1}, "A_MODES    4     1 0 1 1"},
        {{1, 0, 5, 1}, "A_MODES    4      1  0  5  1"},
        {{1, 1, 1}, "A_MODES    3        3"},
        {{0, 0, 0}, "A_MODES    3       -3"},
        {{2, 0, 0}, "A_MODES    3     2"},
        // A first flag of 2 alone would leave the others 0 on reading: they are given one by one.
        {{2, 1, 0}, "A_MODES    3      2  1  0"},
        // All refined or all fixed, with a count the reader would take for the first flag.
        {{1, 1}, "A_MODES    2      1  1"},
        {{-1, -1, -1}, "A_MODES    3     -1 -1 -1"},
        {{-1, -1}, "A_MODES    2    -3"},
        {{-1, 1, 5}, "A_MODES    3     -1  1  5"},
        // A first flag the reader would not keep: the compressed list, its count of entries
        // padded with a 0 entry so that it is not taken for a flag given one by one.
        {{5, 1, -1, -1, 0}, "A_MODES    5        3    2   -5    0"},
        {{-4, 1, 0, 1, -1, 0}, "A_MODES    6        4    2   -3    4   -6"},
    };
    Phase[0].Nat = 1;
    Phase[0].Jbt = 6;
    Set_Atom(1, "Si", "SI", 0, 0, "");
    for (const Case& c : cases) {
        Phase[0].N_Amplitudes = int(c.flags.size());
        Phase[0].Amplitude_Flags = {};
        std::copy(c.flags.begin(), c.flags.end(), Phase[0].Amplitude_Flags.begin());
        const Lines w = Atom_Block_Lines("modes.txt");
        EXPECT_NE(std::find(w.begin(), w.end(), c.line), w.end()) << c.line;
    }
}

// Flags no form of the line gives back: more than a hundred modes, the modes past the
// hundredth not all fixed at 0 and too many refined or fixed modes for the compressed list.
TEST_F(Rcf_Atom_Lines, AmplitudeFlagsTheLineCannotHold) {
    Phase[0].Amplitude_Flags = {};
    Phase[0].Amplitude_Flags[119] = 1;
    EXPECT_FALSE(Refinement_Output::A_Modes_Line(Phase[0].Amplitude_Flags, 150).read_back);
    Phase[0].Amplitude_Flags[119] = 0;
    EXPECT_TRUE(Refinement_Output::A_Modes_Line(Phase[0].Amplitude_Flags, 150).read_back);
}

// The magnetic comment lines follow the sign of Jbt, Hel and Isy.
TEST_F(Rcf_Atom_Lines, CombinedPhaseCommentPairs) {
    struct Case {
        int jbt, hel, isy;
        std::string line;
    };
    const std::vector<Case> cases = {
        {-10, 2, 0, "!       Mr       Mi        Chi        Phi      Theta   unused      MagPh  / Line below:Codes"},
        {-10, 0, 0, "!       Rm      Rphi   Rtheta        Im       Rphi     Rtheta      MagPh  / Line below:Codes"},
        {10, 0, -2, "!       C1       C2        C3        C4        C5        C6      MagPh  / Line below:Codes"},
        {10, 0, 0, "!       Rx       Ry        Rz        Ix        Iy        Iz      MagPh  / Line below:Codes"},
    };
    Phase[0].Nat = 1;
    Set_Atom(1, "Fe", "MFE3", 0, 0, "");
    for (const Case& c : cases) {
        Phase[0].Jbt = c.jbt;
        Phase[0].Hel = c.hel;
        Phase[0].Isy = c.isy;
        const Lines w = Atom_Block_Lines("combined.txt");
        ASSERT_GE(w.size(), 2u);
        EXPECT_EQ(w[1], c.line);
    }
}

// Harmonic-shape atoms of two phases take the records in turn; the head of phase 1 starts
// the count again, so a second writing of the file takes the same records.
TEST_F(Rcf_Atom_Lines, HarmonicShapeRecordsAreTakenInTurnAcrossPhases) {
    Job.Nph = 2;
    Phase[0].Nat = 1;
    Phase[1].Nat = 1;
    Per_Pattern_Block[0].Phase[0].Contribution = 1;
    Per_Pattern_Block[0].Phase[1].Contribution = 1;
    Set_Atom(1, "Sa", "SASH", 4, 1, "");
    Set_Atom(2, "Sb", "SASH", 4, 2, "");
    Job.Sash_Count = 2;
    Job.Sash[0].Sash_Type = "ylmp";
    Job.Sash[0].Ncoef = 1;
    Job.Sash[0].Sash_Index[0] = {2, 0, 1};
    Job.Sash[1].Sash_Type = "klj";
    Job.Sash[1].Ncoef = 1;
    Job.Sash[1].Sash_Index[0] = {4, 2, 0};
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE("writing " + std::to_string(pass));
        const Lines first = Written_Phase_Lines(1, "phase1.txt");
        const Lines second = Written_Phase_Lines(2, "phase2.txt");
        auto has = [](const Lines& w, const std::string& line) { return std::find(w.begin(), w.end(), line) != w.end(); };
        EXPECT_TRUE(has(first, "ylmp  1  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000"));
        EXPECT_TRUE(has(first, "   2  0  1"));
        EXPECT_TRUE(has(second, "klj   1  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000"));
        EXPECT_TRUE(has(second, "    4  2"));
    }
}

}  // namespace
