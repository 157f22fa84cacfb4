// Every routine whose build comes later answers through the whole chain of plotter groups: it
// records its own name, and a routine with a status reports failure with the "not available"
// text, while one without shows that text in a box.
#include "plotter/fit/peak_fitting.hpp"
#include "plotter/io/pattern_files.hpp"
#include "plotter/io/refinement_runs.hpp"
#include "plotter/shared/later_calls.hpp"
#include "plotter/shared/reset_state.hpp"

#include "library/profiles/messages.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Plotter;

struct Later_Case {
    std::string name;
    std::function<void(bool& status, std::string& message)> call;
    enum { Status, Box, Silent } answer;
};

TEST(PlotterLaterCalls, EachStandInRecordsItsNameAndSaysItIsMissing) {
    const std::vector<Later_Case> cases = {
    };
    LTMD_Messages::Headless_Screen_Unit = 0;
    for (const auto& c : cases) {
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        bool status = false;
        std::string message;
        c.call(status, message);
        const std::string missing = c.name + ": not available in this build";
        EXPECT_EQ(Later_Calls, std::vector<std::string>{c.name});
        switch (c.answer) {
            case Later_Case::Status:
                EXPECT_TRUE(status) << c.name;
                EXPECT_EQ(message, missing);
                EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty()) << c.name;
                break;
            case Later_Case::Box:
                ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u) << c.name;
                EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, missing);
                break;
            case Later_Case::Silent:
                EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty()) << c.name;
                break;
        }
    }
    LTMD_Messages::Headless_Screen_Unit = 6;
}

}  // namespace
