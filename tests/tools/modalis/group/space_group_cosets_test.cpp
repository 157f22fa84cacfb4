// The space group and its generators, and its translational coset representatives.
#include "tools/modalis/group/little_group.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/symmetry/group_generators.hpp"
#include "tests/tools/modalis/group/group_test_support.hpp"

namespace {

using namespace Modalis;
using Modalis_Group_Test::Line_Index;
using Modalis_Group_Test::Result_File;

// Blank-pads to exactly n characters, as the fixed-width columns of the listing need; a longer
// text would be cut.
std::string Padded(std::string text, std::size_t n) {
    text.resize(n, ' ');
    return text;
}

// The lines from the generator count on (the library's report comes before).
std::vector<std::string> Generator_Lines(const std::vector<std::string>& lines) {
    // The slice begins one line before the count, so the blank line above it is compared as well.
    // If no count line is found the result is empty and the comparison in the caller fails.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(" => Number of generators of space group: ", 0) == 0)
            return std::vector<std::string>(lines.begin() + long(i) - 1, lines.end());
    return {};
}

TEST(ModalisCosets, GeneratorsAndTheirLines) {
    struct Row {
        const char* symbol;
        std::vector<std::string> gens;
        Vec3<int> last_translation;
    };
    const std::vector<Row> rows = {
        {"P 1", {}, {0, 0, 0}},
        {"P -1", {"-x,-y,-z"}, {0, 0, 0}},
        {"P 1 21/c 1", {"-x,y+1/2,-z+1/2", "-x,-y,-z"}, {0, 0, 0}},
        // centre off the origin: the record's inversion with its translation, in 24ths
        {"P n n n:1", {"-x,-y,z", "x,-y,-z", "-x+1/2,-y+1/2,-z+1/2"}, {12, 12, 12}},
    };
    for (const Row& row : rows) {
        Result_File file;
        // The values of -1 cannot pass for results: both the count and the success code 0 have to
        // be set by the call, also for P 1 with its zero generators.
        int it = 0, n = -1, failure = -1;
        Augmented_List gens{};
        Space_Group_Generators(Result_Unit, row.symbol, it, n, gens, failure, false);
        EXPECT_EQ(failure, 0);
        EXPECT_EQ(it, State().Space_Group.IT_Number);
        ASSERT_EQ(n, int(row.gens.size())) << row.symbol;
        std::vector<std::string> expected = {
            "", " => Number of generators of space group: " + std::string(n < 10 ? "  " : " ") + std::to_string(n), ""};
        for (int i = 1; i <= n; ++i)
            expected.push_back(" GEN(" + std::to_string(i) + "): " + Padded(row.gens[std::size_t(i - 1)], 50));
        EXPECT_EQ(Generator_Lines(file.Lines()), expected) << row.symbol;
        if (n > 0) {
            // The generators fill records 1 to n, so the last one is in record n. In these rows it
            // is the inversion, the only crystallographic rotation part with trace -3; its shift
            // of 1/2 in P n n n:1 is stored as 12.
            const Augmented_Op& last = gens[std::size_t(n)];
            EXPECT_EQ((Vec3<int>{last[0][3], last[1][3], last[2][3]}), row.last_translation) << row.symbol;
            EXPECT_EQ(last[0][0] + last[1][1] + last[2][2], -3) << row.symbol;
        }
    }
}

// The cosets of every space group, built from its symbol, its tabulated generators (IT-number
// mode) and its generator list: one operator of the space group per rotation of its point group.
TEST(ModalisCosets, OneRepresentativePerRotationInEveryGroup) {
    for (int number = 1; number <= 230; ++number) {
        const std::string text = std::to_string(number);
        std::string list;
        LTMD_Group_Symbols_Data::IT_Generator_String(text, list, 120);
        // Mode 0 gives the number as the symbol, mode 1 repeats it as the last argument to select
        // the tabulated generators, and mode 2 passes the generator list with the list flag set.
        // Print switch 1 keeps the coset listing out of the output.
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE("group " + text + " mode " + std::to_string(mode));
            std::array<int, Max_Generators + 1> starts{};
            int ngen = 0, n = 0;
            Augmented_List reps{};
            if (mode == 0) Space_Group_Coset_Representatives(Result_Unit, text, 1, starts, ngen, n, reps, false);
            if (mode == 1) Space_Group_Coset_Representatives(Result_Unit, text, 1, starts, ngen, n, reps, false, text);
            if (mode == 2) Space_Group_Coset_Representatives(Result_Unit, list, 1, starts, ngen, n, reps, true);
            EXPECT_EQ(State().Space_Group.IT_Number, number);
            // SYMOP may hold one rotation with several translations, so distinct rotations are
            // counted to get the order of the point group.
            std::vector<Mat3<int>> rotations;
            for (const auto& op : State().Space_Group.SYMOP) {
                bool seen = false;
                for (const auto& r : rotations) seen = seen || r == op.Rotation;
                if (!seen) rotations.push_back(op.Rotation);
            }
            ASSERT_EQ(n, int(rotations.size()));
            for (int i = 1; i <= n; ++i) {
                bool in_group = false;
                for (const auto& op : State().Space_Group.SYMOP) {
                    bool same = true;
                    for (int r = 0; r < 3; ++r)
                        for (int c = 0; c < 3; ++c) same = same && op.Rotation[r][c] == reps[std::size_t(i)][r][c];
                    for (int r = 0; r < 3 && same; ++r) {
                        // Representatives carry translations in 24ths and the library in fractions
                        // of the cell, hence the division: 12 becomes 0.5. A whole-number
                        // difference is accepted, since the closure may leave a translation in
                        // another cell.
                        const float d = float(reps[std::size_t(i)][r][3]) / 24.0f - op.Translation[std::size_t(r)];
                        bool lattice = false;
                        for (const auto& cv : State().Space_Group.Centring_Vectors) {
                            const float x = d - cv[std::size_t(r)];
                            lattice = lattice || std::fabs(x - std::round(x)) < 1e-4f;
                        }
                        same = lattice;
                    }
                    in_group = in_group || same;
                }
                EXPECT_TRUE(in_group) << "representative " << i;
                // Together with the count above, the absence of repeats means that no rotation of
                // the point group is left out.
                for (int j = 1; j < i; ++j) EXPECT_FALSE(Same_Leading_Block(3, reps, i, reps, j)) << i << " " << j;
            }
            // Without generators there is no layer to start. Otherwise the first generator's layer
            // follows the identity directly, at record 2.
            if (ngen > 0) {
                EXPECT_EQ(starts[1], 2);
            }
        }
    }
}

// The listing of the cosets: its heading at the declared width of the symbol, and on each line
// the symmetry element of the operator written beside it (here in P 4 2 2, whose record lists
// its operators in another order than the closure).
TEST(ModalisCosets, ListingPairsEachOperatorWithItsOwnElement) {
    Result_File file;
    std::array<int, Max_Generators + 1> starts{};
    int ngen = 0, n = 0;
    Augmented_List reps{};
    // Print switch 0 asks for the listing.
    Space_Group_Coset_Representatives(Result_Unit, "P 4 2 2", 0, starts, ngen, n, reps, false);
    ASSERT_EQ(n, 8);
    const std::vector<std::string> lines = file.Lines();
    const int head = Line_Index(lines, "  TRANSLATIONAL COSET REPRESENTATIVES OF SPACE GROUP: P 4 2 2             ");
    ASSERT_GE(head, 1);
    EXPECT_EQ(lines[std::size_t(head - 1)], "");
    EXPECT_EQ(lines[std::size_t(head + 1)], "");
    EXPECT_EQ(lines[std::size_t(head + 2)], "  Num          Symmetry-Element                  Eqv. Positions ");
    EXPECT_EQ(lines[std::size_t(head + 3)], " -------------------------------------------------------------- ");
    // After the heading come a blank line, two table header lines, one line for each of the n
    // operators and a closing blank line.
    ASSERT_EQ(lines.size(), std::size_t(head + 4 + n + 1));
    EXPECT_EQ(lines.back(), "");
    for (int i = 1; i <= n; ++i) {
        const std::string& line = lines[std::size_t(head + 3 + i)];
        ASSERT_GE(line.size(), 50u);
        // Nine columns hold the number and forty the symmetry element, so the positions begin at
        // index 49 and a line needs at least 50 characters.
        EXPECT_EQ(line.substr(0, 9), " (  " + std::to_string(i) + ")   ");
        const std::string symbol = line.substr(9, 40);
        const auto& r = reps[std::size_t(i)];
        const int trace = r[0][0] + r[1][1] + r[2][2];
        // A rotation by angle t has trace 1 + 2 cos t: 3 for the identity, -1 for a two-fold and 1
        // for a four-fold axis. P 4 2 2 has no other kinds, so the question mark would make the
        // comparison fail.
        const char expected = trace == 3 ? '1' : trace == -1 ? '2' : trace == 1 ? '4' : '?';
        EXPECT_EQ(symbol[0], expected) << line;
    }
    EXPECT_EQ(lines[std::size_t(head + 4)], " (  1)   " + Padded("1", 40) + "x,y,z");
}

TEST(ModalisCosets, PrintSwitchOneWritesNoListing) {
    Result_File file;
    std::array<int, Max_Generators + 1> starts{};
    int ngen = 0, n = 0;
    Augmented_List reps{};
    Space_Group_Coset_Representatives(Result_Unit, "P m m m", 1, starts, ngen, n, reps, false);
    // The switch affects only the printing: the eight representatives are still built and the
    // generator count is still written.
    EXPECT_EQ(n, 8);
    const std::vector<std::string> lines = file.Lines();
    EXPECT_GE(Line_Index(lines, " => Number of generators of space group:   3"), 0);
    for (const auto& line : lines) EXPECT_EQ(line.find("TRANSLATIONAL COSET"), std::string::npos);
}

TEST(ModalisCosets, GeneratorListIsCutAtItsSeparators) {
    int it = 0, n = 0, failure = 0;
    Augmented_List gens{};
    Space_Group_Generators(Result_Unit, "  -x,-y,z  ;   x,-y,-z;-x,-y,-z   ", it, n, gens, failure, true);
    // Blanks in front of an entry and at the end of the whole list are dropped, but those before a
    // separator stay with their entry, as the first text shows.
    EXPECT_EQ(State().Generator_Texts, (std::vector<std::string>{"-x,-y,z  ", "x,-y,-z", "-x,-y,-z"}));
    // Positions count from 1 in the list as given, leading blanks included: two blanks, seven
    // characters and two more blanks put the first semicolon at 12.
    EXPECT_EQ(State().Separator_Positions, (std::vector<int>{12, 23}));
    // Two perpendicular two-folds and the inversion each double the group: 2 x 2 x 2 = 8.
    EXPECT_EQ(State().Space_Group.Multiplicity, 8);
    Space_Group_Generators(Result_Unit, " -x+1/2,-y,z+1/2 ", it, n, gens, failure, true);
    EXPECT_EQ(State().Generator_Texts, (std::vector<std::string>{"-x+1/2,-y,z+1/2"}));
    // The second call must also clear what the first one left: a single entry has no separator, so
    // the positions 12 and 23 may not survive.
    EXPECT_TRUE(State().Separator_Positions.empty());
    EXPECT_EQ(State().Space_Group.Multiplicity, 2);
}

TEST(ModalisCosets, GroupsThatCannotBeBuiltAreFatal) {
    struct Row {
        const char* text;
        bool list;
        const char* reason;
    };
    // The rows cover an unknown symbol, an entry with two coordinates, an unknown letter, an empty
    // entry between two semicolons, and eight entries where seven are allowed. Repeated identities
    // count towards that limit, although they add nothing to the group.
    const std::vector<Row> rows = {
        {"Q 9/z", false, " => Generators of the Space group: Q 9/z not determined!"},
        {"x,y;-x,-y,z", true, " => Generators of the Space group: x,y;-x,-y,z not determined!"},
        {"-x,-y,z;x,-q,-z", true, "not determined!"},
        {"-x,-y,z;;x,-y,-z", true, "not determined!"},
        {"x,y,z;x,y,z;x,y,z;x,y,z;x,y,z;x,y,z;x,y,z;-x,-y,-z", true, "Too many generators in the list (at most 7)"},
    };
    for (const Row& row : rows) {
        std::array<int, Max_Generators + 1> starts{};
        int ngen = 0, n = 0;
        Augmented_List reps{};
        // The coset routine is called rather than the generator routine, so the failure has to end
        // the run from inside the outer call, with the reason in the message.
        Modalis_Group_Test::Expect_Fatal(
            [&] { Space_Group_Coset_Representatives(Result_Unit, row.text, 0, starts, ngen, n, reps, row.list); },
            row.reason);
    }
}

}  // namespace
