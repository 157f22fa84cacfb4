// Site multiplicities under the current group, near the comparison tolerance and in a centred
// group, and the comparison tolerance restored afterwards.
#include "calculator/symmetry/site_multiplicity.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"

namespace {

using namespace Calculator;

// Checks GET_SITE_MULTIPLICITY, which combines a position with the group in the shared state and
// returns the count through its second argument. One test uses a small table of chosen sites, the
// other the rows of a data file. There is no fixture here, so each test clears SYMMETRY_DATA
// itself at the end.
TEST(Site_Multiplicity, PositionsOfSeveralGroups) {
    struct Case {
        std::string group;
        std::array<float, 3> position;
        int multiplicity;
    };
    // For P -1 an atom at x = 0.0004 and its image are 0.0008 apart and count as one position; at
    // x = 0.002 they are 0.004 apart and count as two. In F m -3 m the origin is fixed by every
    // operator without a centring translation, so only the four lattice points remain.
    const std::vector<Case> cases = {
        {"P -1", {0.0004f, 0.0f, 0.0f}, 1},  // the inverted image lies within 0.001
        {"P -1", {0.002f, 0.0f, 0.0f}, 2},
        {"P 21/c", {0.1f, 0.2f, 0.3f}, 4},
        {"P 21/c", {0.0f, 0.0f, 0.0f}, 2},
        {"C 2/c", {0.1f, 0.2f, 0.3f}, 8},  // images related by the centring counted once, times 2
        {"C 2/c", {0.0f, 0.2f, 0.25f}, 4},
        {"F m -3 m", {0.0f, 0.0f, 0.0f}, 4},
        {"F m -3 m", {0.25f, 0.25f, 0.25f}, 8},
    };
    for (const Case& c : cases) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(c.group, Shared_State().SYMMETRY_DATA.SPG);
        ASSERT_NE(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0) << c.group;
        // Leaves a coarse tolerance behind on purpose: under 0.2 the images at 0.002 and -0.002
        // would be equal. The routine must use its own tolerance and restore the default, not this
        // value.
        LTMD_Numerics::Set_Comparison_Tolerance(0.2f);
        int multiplicity = -1;
        GET_SITE_MULTIPLICITY(c.position, multiplicity);
        EXPECT_EQ(multiplicity, c.multiplicity) << c.group << " " << c.position[0];
        EXPECT_EQ(LTMD_Numerics::Numerics_Tolerance, LTMD_Numerics::Default_Tolerance);
    }
    Shared_State().SYMMETRY_DATA = Symmetry_Data{};
}

// Positions of ten groups against multiplicities counted from gemmi's operator lists
// (data/site_multiplicities.py).
TEST(Site_Multiplicity, AgreesWithGemmiOperatorLists) {
    std::ifstream in(std::filesystem::path(REFINORA_TEST_DATA) / "site_multiplicities.txt");
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        const std::size_t bar1 = line.find('|'), bar2 = line.rfind('|');
        // Fails for a row with one bar and also for a row with none, where both searches return
        // npos.
        ASSERT_NE(bar1, bar2) << line;
        const std::string symbol = line.substr(0, bar1);
        std::istringstream fields(line.substr(bar1 + 1, bar2 - bar1 - 1));
        std::array<float, 3> position{};
        fields >> position[0] >> position[1] >> position[2];
        const int expected = std::stoi(line.substr(bar2 + 1));
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
        ASSERT_NE(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0) << symbol;
        // No site can have the multiplicity -1, so a result that was never written shows up.
        int multiplicity = -1;
        GET_SITE_MULTIPLICITY(position, multiplicity);
        EXPECT_EQ(multiplicity, expected) << line;
        ++rows;
    }
    EXPECT_GT(rows, 0);
    Shared_State().SYMMETRY_DATA = Symmetry_Data{};
}

}  // namespace
