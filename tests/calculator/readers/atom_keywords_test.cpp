/*
 * Runs ATOM and ATM keyword lines through the reader and compares the atom list and the printed
 * text with what each line should leave behind. Screen_Of takes the lines in order and returns
 * what they printed, while the atoms land in the parallel arrays of ATOM_LIST_DATA, filled up to
 * atom_count. That list belongs to the global Shared_State and outlives a single line, so the two
 * table-driven tests call SetUp again for each case. Accepted lines come first, then malformed
 * ones, the full list and words that merely resemble the keyword.
 */
#include "calculator/readers/atom_keywords.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "tests/calculator/readers/reader_test_support.hpp"

namespace {

using namespace Calculator;

class AtomKeywords : public Reader_Test::Input_Data_Test {};

// One accepted line and what it must store. A line that leaves out the last two values expects
// biso 0 and occupancy 1; echo is the printed line without its newline.
struct Atom_Case {
    std::string line;
    std::string label, species;
    std::array<float, 3> xyz;
    float biso, occupancy;
    std::string echo;
};

TEST_F(AtomKeywords, AtomLinesAppendAtomsAndEchoWhatTheyGave) {
    // Without a fraction, the echo shows as many numbers as the line gave, up to five: three
    // coordinates alone print three, and a sixth and seventh value (7 8) are dropped. An
    // uncertainty in brackets is cut off, so 0.1234(5) is stored as 0.1234.
    const std::vector<Atom_Case> cases = {
        {"ATOM C1 C 0.1 0.2 0.3", "C1", "C", {0.1f, 0.2f, 0.3f}, 0, 1,
         "    > ATOM:     C1     C  0.100000  0.200000  0.300000"},
        {"ATOM C1 C 0.1 0.2 0.3 1.5", "C1", "C", {0.1f, 0.2f, 0.3f}, 1.5f, 1,
         "    > ATOM:     C1     C  0.100000  0.200000  0.300000  1.500000"},
        {"ATM C1 C 0.1 0.2 0.3 1.5 0.5 7 8", "C1", "C", {0.1f, 0.2f, 0.3f}, 1.5f, 0.5f,
         "    > ATOM:     C1     C  0.100000  0.200000  0.300000  1.500000  0.500000"},
        {"ATOM O1 O 0.1234(5) 0.25(1) 0.5", "O1", "O", {0.1234f, 0.25f, 0.5f}, 0, 1,
         "    > ATOM:     O1     O  0.123400  0.250000  0.500000"},
        // A fraction: always five values.
        {"ATOM Ti1 Ti4+ 1/2 1/4 0.125", "Ti1", "Ti4+", {0.5f, 0.25f, 0.125f}, 0, 1,
         "    > ATOM:    Ti1  Ti4+  0.500000  0.250000  0.125000  0.000000  1.000000"},
        {"ATOM Fe1 Fe 1/3 2/3 0.1(2) 0.8(1) 0.5", "Fe1", "Fe", {1.0f / 3.0f, 2.0f / 3.0f, 0.1f}, 0.8f, 0.5f,
         "    > ATOM:    Fe1    Fe  0.333333  0.666667  0.100000  0.800000  0.500000"},
        {"ATOM Fe2 Fe 1/3 2/3 0 0.8 0.5 9 9", "Fe2", "Fe", {1.0f / 3.0f, 2.0f / 3.0f, 0}, 0.8f, 0.5f,
         "    > ATOM:    Fe2    Fe  0.333333  0.666667  0.000000  0.800000  0.500000"},
        // Labels keep 8 characters, and the echo shows the label kept; species keep 4.
        {"ATOM Carbon123 Carbo 0 0 0", "Carbon12", "Carb", {0, 0, 0}, 0, 1,
         "    > ATOM: Carbon12  Carb  0.000000  0.000000  0.000000"},
        // A slash is part of the label; the species is this line's own, not a field of the line
        // before.
        {"ATOM ../Ti Ti4+ 0 0 0", "../Ti", "Ti4+", {0, 0, 0}, 0, 1,
         "    > ATOM:  ../Ti  Ti4+  0.000000  0.000000  0.000000"},
    };
    for (const Atom_Case& c : cases) {
        // GoogleTest calls SetUp once per test, not per case; without this call the second case
        // would find four atoms instead of two.
        SetUp();
        // X0 fills index 0, so the line under test must append at index 1 and has a preceding line
        // whose fields could leak into it.
        const std::string screen = Screen_Of({"ATOM X0 X 0.5 0.5 0.5", c.line});
        const auto& a = Shared_State().ATOM_LIST_DATA;
        // Fatal on purpose: the checks on index 1 mean nothing unless the atom was added.
        ASSERT_EQ(a.atom_count, 2) << c.line;
        EXPECT_EQ(a.ATOM_LABEL[1], c.label) << c.line;
        EXPECT_EQ(a.ATOM_TYP[1], c.species) << c.line;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(a.ATOM_COORD[1][i], c.xyz[i]) << c.line;
        EXPECT_FLOAT_EQ(a.ATOM_BISO[1], c.biso) << c.line;
        EXPECT_FLOAT_EQ(a.ATOM_OCC_PERC[1], c.occupancy) << c.line;
        // Without a space group the SHELX occupancy is the one the line gave.
        EXPECT_FLOAT_EQ(a.ATOM_OCC[1], c.occupancy) << c.line;
        // The newline right after the echo pins its end, so an extra or missing number fails the
        // match.
        EXPECT_NE(screen.find("   \n" + c.echo + "\n"), std::string::npos) << c.line << "\n" << screen;
        EXPECT_EQ(a.ATOM_LABEL[0], "X0");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_ATOM);
    }
}

TEST_F(AtomKeywords, MalformedAtomLinesAddNoAtom) {
    struct Case {
        std::string line;
        std::string message;
    };
    // Two refusals are told apart: too few arguments (C1 C 0.1 0.2 is four of the five) and a
    // value that can't be read. A bad optional value such as "hot" refuses the whole line too.
    // Forty ones are about 1.1e39, and half of that is still above the float limit of about
    // 3.4e38.
    const std::vector<Case> cases = {
        {"ATOM", "  Warning: 5 arguments are mandatory for ATOM keyword ..."},
        {"ATOM C1 C 0.1 0.2", "  Warning: 5 arguments are mandatory for ATOM keyword ..."},  // truncated
        {"ATOM C1 C 0.1 zero 0.3", "Error reading file at line: ATOM !"},                     // junk
        {"ATOM C1 C 0.1 0.2 0.3 hot", "Error reading file at line: ATOM !"},
        {"ATOM C1 C 1/2 0.2 x/3", "Error reading file at line: ATOM !"},
        {"ATOM C1 C 1/0 0 0", "Error reading file at line: ATOM !"},
        {"ATOM C1 C " + std::string(40, '1') + "/2 0 0", "Error reading file at line: ATOM !"},  // oversized
    };
    for (const Case& c : cases) {
        SetUp();
        // A marker in the slot the refused line would have filled: it shows that coordinates read
        // before the bad value, such as 0.1 ahead of "zero", are not left there. It has to follow
        // SetUp and precede the lines.
        Shared_State().ATOM_LIST_DATA.ATOM_COORD[1] = {7, 7, 7};
        const std::string screen = Screen_Of({"ATOM X0 X 0.5 0.5 0.5", c.line});
        EXPECT_NE(screen.find(c.message), std::string::npos) << c.line << "\n" << screen;
        ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 1) << c.line;
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_COORD[1], (std::array<float, 3>{7, 7, 7})) << c.line;
        // The next atom takes the place the refused line did not fill.
        Screen_Of({"ATOM C2 C 0.1 0.1 0.1"});
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_LABEL[1], "C2");
    }
}

TEST_F(AtomKeywords, TheThousandAndFirstAtomIsRefused) {
    // Moving the counter alone stands in for 999 real atoms; the next line then fills the last
    // slot, index Max_Atoms - 1.
    Shared_State().ATOM_LIST_DATA.atom_count = Max_Atoms - 1;
    Screen_Of({"ATOM C1000 C 0 0 0"});
    ASSERT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, Max_Atoms);
    // Read after the accepted line, so the difference checked below comes from the refused one
    // alone.
    const int failed = Shared_State().COMMAND_LINE_FLAGS.FAILED_JOB_LINES;
    const std::string screen = Screen_Of({"ATOM C1001 C 0 0 0"});
    // The whole output is compared, so an atom echo beside the refusal would fail.
    EXPECT_EQ(screen, "   \n    ! The atom list holds 1000 atoms at the most: ATOM C1001 is not added !\n   \n");
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, Max_Atoms);
    // In a job the refused line counts against it (status 1 at its end).
    EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.FAILED_JOB_LINES, failed + 1);
    // The refused atom must not overwrite the last slot either.
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_LABEL[Max_Atoms - 1], "C1000");
}

TEST_F(AtomKeywords, OnlyAtomAndAtmAreAtomLines) {
    // One word is shorter than ATOM and one longer, so matching by prefix in either direction
    // would be caught. No reset is needed between them, as neither may add an atom.
    for (const std::string line : {"ATO C1 C 0 0 0", "ATOMS C1 C 0 0 0"}) {
        Screen_Of({line});
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 0) << line;
    }
}

}  // namespace
