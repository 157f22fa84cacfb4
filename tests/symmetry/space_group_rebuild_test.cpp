// A group built again gives the record and the error pair of its first build: every tabulated
// setting, by its Hall and its Hermann-Mauguin symbol, built into one reused record after other
// groups, against the same build on a thread of its own that has built nothing before.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "library/maths/numerics.hpp"
#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;
namespace Data = LTMD_Group_Symbols_Data;

struct Built {
    Symmetry_Group_Type group;
    bool error = false;
    std::string message;
};

Built Build_On_Fresh_Thread(const std::string& symbol, const char* mode) {
    Built b;
    std::thread([&] {
        Clear_Space_Group_Error();
        Set_SpaceGroup(symbol, b.group, std::nullopt, std::nullopt, mode);
        b.error = Space_Group_Error;
        b.message = Space_Group_Error_Message;
    }).join();
    return b;
}

TEST(SpaceGroupRebuild, EverySettingBuiltAgainMatchesAFirstBuild) {
    LTMD_Numerics::Reset_Comparison_Tolerance();
    Data::Fill_Group_Settings_Table();
    ASSERT_EQ(Data::SPGR_INFO.size(), 612u);
    Symmetry_Group_Type reused;
    std::vector<std::string> failures;
    for (std::size_t k = 0; k < Data::SPGR_INFO.size(); ++k) {
        const auto& e = Data::SPGR_INFO[k];
        for (const auto& [symbol, mode] : {std::pair{e.Hall_Symbol, "HAL"}, std::pair{e.HM_Symbol, "HMS"}}) {
            const Built first = Build_On_Fresh_Thread(symbol, mode);
            // Twice here: the second build meets this group among those built last.
            for (int again = 0; again < 2; ++again) {
                Clear_Space_Group_Error();
                Set_SpaceGroup(symbol, reused, std::nullopt, std::nullopt, mode);
                if (!(reused == first.group) || Space_Group_Error != first.error ||
                    Space_Group_Error_Message != first.message)
                    failures.push_back("row " + std::to_string(k + 1) + " " + symbol + " (" + mode + ")");
            }
        }
    }
    std::string all;
    for (const auto& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " builds differ:\n" << all;
    // Groups with orbits were built: the comparison covered them.
    Set_SpaceGroup("F m -3 m", reused);
    EXPECT_GT(reused.Wyckoff.Num_Orbits, 5);
}

}  // namespace
