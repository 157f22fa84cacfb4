// The phase registry, the symbolic table of the irreps and the list of phase constants.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_fixture.hpp"

namespace {

using namespace report_test;

class Symbolic_Table : public Report_Fixture {};

std::vector<std::string> Registered_Symbols() {
    return std::vector<std::string>(State().Phase_Symbols.begin(), State().Phase_Symbols.begin() + State().Num_Phases);
}

// Symbols in order of registration; letters stay used when "i", "-i" or a minus replaces them.
TEST_F(Symbolic_Table, Registration_sequences) {
    struct Case {
        std::vector<float> phases;
        std::vector<std::string> symbols;
    };
    const Case cases[] = {
        {{1.0f / 3, 5.0f / 6, 0.1f}, {" a", "-a", " c"}},
        {{0.25f, 0.75f, 0.1f}, {" i", "-i", " c"}},
        {{0.75f, 0.25f}, {"-i", " i"}},
        {{0.1f, 0.6f, 0.6005f, 0.1009f, 0.2f}, {" a", "-a", " c"}},  // within 0.001: not added
        {{0.9f, 0.4f, 0.3f, 0.8f}, {" a", "-a", " c", "-c"}},
        {{0.2f, 0.7f, 0.2004f, 0.7006f}, {" a", "-a"}},
    };
    for (const Case& c : cases) {
        Clear_Phase_Registry();
        for (const float p : c.phases) Register_Phase_Symbol(p);
        EXPECT_EQ(Registered_Symbols(), c.symbols) << c.phases.front();
    }
    // The half-turn partner of a phase registered after it takes the first match only.
    Clear_Phase_Registry();
    Register_Phase_Symbol(0.1f);
    Register_Phase_Symbol(0.6f);
    EXPECT_FLOAT_EQ(State().Phase_List[1], 0.6f);
    EXPECT_EQ(State().Next_Phase_Letter, 2);
}

// Twenty letters a..w (without i, j, l); the twenty-first new phase ends the run.
TEST_F(Symbolic_Table, Twenty_first_letter_is_fatal) {
    for (int l = 0; l < Max_Phase_Letters; ++l) Register_Phase_Symbol(0.013f + 0.041f * float(l));
    ASSERT_EQ(State().Num_Phases, 20);
    EXPECT_EQ(State().Phase_Symbols[19][1], 'w');
    Register_Phase_Symbol(0.013f);  // already there: no letter needed
    EXPECT_EQ(State().Num_Phases, 20);
    testing::internal::CaptureStdout();
    EXPECT_THROW(Register_Phase_Symbol(0.99f), Fatal_End);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("More than 20 different phase factors"), std::string::npos) << console;
    EXPECT_EQ(State().Num_Phases, 20);
}

TEST_F(Symbolic_Table, Phase_constants) {
    State().Kvec = {0.5f, 0.0f, -0.125f};
    Register_Phase_Symbol(1.0f / 3.0f);
    Register_Phase_Symbol(0.123f);
    Register_Phase_Symbol(0.125f);
    Register_Phase_Symbol(0.75f);
    const std::vector<std::string> lines = Capture([] { Write_Phase_Constants(); });
    const std::vector<std::string> expected = {
        " ",
        " ",
        " --------------------------------------------------------------",
        " List of constants and phase factors defined in the above table",
        " --------------------------------------------------------------",
        " ",
        " The propagation vector is k=( 0.50000, 0.00000,-0.12500)",
        "  Phase factor:  a = exp{2.pi.i. 0.33333} = (-0.50000, 0.86603)     Exponent(fraction 2pi) = 1/3",
        "  Phase factor:  b = exp{2.pi.i. 0.12300} = ( 0.71594, 0.69817)     Exponent(fraction 2pi) = 0.1230",
        "  Phase factor:  c = exp{2.pi.i. 0.12500} = ( 0.70711, 0.70711)     Exponent(fraction 2pi) = 1/8",
        "  Phase factor: -i = exp{2.pi.i. 0.75000} = (-0.00000,-1.00000)     Exponent(fraction 2pi) = 3/4",
    };
    EXPECT_EQ(lines, expected);

    Clear_Phase_Registry();
    const std::vector<std::string> only_k = Capture([] { Write_Phase_Constants(); });
    ASSERT_EQ(only_k.size(), 7u);
    EXPECT_EQ(only_k.back(), " The propagation vector is k=( 0.50000, 0.00000,-0.12500)");
}

// Cells of every dimension: integers in K columns, symbols in K columns, and texts wider than
// their cell (a real, a modulus with its symbol) as asterisks.
TEST_F(Symbolic_Table, Cell_layouts_by_dimension) {
    Add_Op("x,y,z");
    Add_Op("-x,-y,z");
    State().Num_Irreps = 6;
    for (int j = 1; j <= 6; ++j) {
        State().Irrep_Dims[std::size_t(j - 1)] = j;
        Set_Entry(1, j, 1, 1, 1, 0.0f);     // 1
        Set_Entry(2, j, 1, 1, 1, 0.5f);     // -1
        if (j >= 2) {
            Set_Entry(1, j, 1, 2, 1, 0.25f);     // i
            Set_Entry(2, j, 1, 2, 0.5f, 0.0f);   // 0.5, real
            Set_Entry(2, j, 2, 1, 0.5f, 1.0f / 3);  // 0.5 exp(2 pi i / 3)
        }
    }
    Set_Entry(2, 1, 1, 1, 0.5f, 1.0f / 3);  // dimension 1: the modulus with its symbol fits
    Register_Phase_Symbol(0.25f);
    Register_Phase_Symbol(1.0f / 3);
    Register_Phase_Symbol(5.0f / 6);  // half a turn from 1/3: "-b"
    const std::vector<std::string> lines = Capture([] { Write_Symbolic_Irreps_Table(); });

    auto row = [&](int j, int r) {
        const int first = Find_Prefix(lines, " IRrep(" + runtime::Format("(i2)", j) + "):");
        EXPECT_GE(first, 0);
        return first < 0 ? std::string() : lines[std::size_t(first + r - 1)];
    };
    // d = 1: cells of 12, K = 6.
    EXPECT_EQ(row(1, 1), " IRrep( 1):     1         0.5: b");
    // d = 2: cells of 6, K = 3; F6.3 fits, the modulus with its symbol does not.
    EXPECT_EQ(row(2, 1), " IRrep( 2):  1     i      -1    0.500");
    EXPECT_EQ(row(2, 2), "             0     0     ******  0");
    // d = 3: cells of 4, K = 2.
    EXPECT_EQ(row(3, 1), " IRrep( 3): 1   i   0    -1  **** 0");
    // d = 4 and 5: cells of 3, K = 2; d = 6: cells of 2, K = 1 (no room for a minus sign,
    // and a symbol keeps its first character only).
    EXPECT_EQ(row(4, 1), " IRrep( 4): 1  i  0  0   -1 *** 0  0");
    EXPECT_EQ(row(5, 1), " IRrep( 5): 1  i  0  0  0   -1 *** 0  0  0");
    EXPECT_EQ(row(6, 1), " IRrep( 6):1   0 0 0 0   * **0 0 0 0");
    // Each operator takes 14 characters at d = 1, 2, 3, 4, 6 and 17 at d = 5.
    EXPECT_EQ(row(4, 4).size(), std::size_t(11 + 14 + 3 * 3 + 2));
    EXPECT_EQ(row(5, 5).size(), std::size_t(11 + 17 + 4 * 3 + 2));
    EXPECT_EQ(State().Num_Phases, 3);  // every symbol shown was registered
}

// A table written without the numeric report registers the phases it shows.
TEST_F(Symbolic_Table, Unregistered_phase_is_registered) {
    Add_Op("x,y,z");
    State().Num_Irreps = 1;
    State().Irrep_Dims[0] = 1;
    Set_Entry(1, 1, 1, 1, 1, 0.2f);
    const std::vector<std::string> lines = Capture([] { Write_Symbolic_Irreps_Table(); });
    ASSERT_EQ(State().Num_Phases, 1);
    EXPECT_FLOAT_EQ(State().Phase_List[0], 0.2f);
    EXPECT_EQ(lines.back(), " IRrep( 1):     a");
}

}  // namespace
