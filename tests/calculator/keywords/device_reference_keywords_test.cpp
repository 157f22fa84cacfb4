// The device reference keywords: every form raises its own device's flag and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "tests/calculator/keywords/keyword_reading_fixture.hpp"

namespace {

using Calculator::Keyword_Flags;
using Calculator::Shared_State;

using Device_Reading = Calculator_Test::Keyword_Reading;

// Reads every spelling of the device keywords and compares all keyword flags with a copy of the
// starting ones in which just the expected device is raised. The flags return to that start before
// each line, so the rows are independent of each other. The second test leaves out this reset, to
// show that devices add up and that an unknown word changes no flag.
TEST_F(Device_Reading, EachFormRaisesOnlyItsDeviceFlag) {
    struct Case {
        std::string line;
        bool Keyword_Flags::*flag;
    };
    const std::vector<Case> cases = {
        {"REF_KCCD", &Keyword_Flags::KEYWORD_REF_KCCD},
        {"kccd", &Keyword_Flags::KEYWORD_REF_KCCD},
        {"REF_APEX", &Keyword_Flags::KEYWORD_REF_APEX},
        {"REF_APEXII", &Keyword_Flags::KEYWORD_REF_APEX},
        {"WRITE_APEX", &Keyword_Flags::KEYWORD_REF_APEX},
        {"WRITE_APEXII", &Keyword_Flags::KEYWORD_REF_APEX},
        {"APEX", &Keyword_Flags::KEYWORD_REF_APEX},
        {"APEXII some words", &Keyword_Flags::KEYWORD_REF_APEX},  // arguments are ignored
        {"REF_D8_VENTURE_CU", &Keyword_Flags::KEYWORD_REF_D8_VENTURE_CU},
        {"REF_D8_VENTURE_MO", &Keyword_Flags::KEYWORD_REF_D8_VENTURE_MO},
        {"REF_X2S", &Keyword_Flags::KEYWORD_REF_X2S},
        {"REF_SMART_X2S", &Keyword_Flags::KEYWORD_REF_X2S},
        {"REF_SUPERNOVA", &Keyword_Flags::KEYWORD_REF_SUPERNOVA},
        {"REF_XCALIBUR", &Keyword_Flags::KEYWORD_REF_XCALIBUR},
        {"REF_EVAL", &Keyword_Flags::KEYWORD_REF_EVAL},
        {"REF_EVALCCD", &Keyword_Flags::KEYWORD_REF_EVAL},
        {"WRITE_EVAL", &Keyword_Flags::KEYWORD_REF_EVAL},
        {"WRITE_EVALCCD", &Keyword_Flags::KEYWORD_REF_EVAL},
        {"EVAL", &Keyword_Flags::KEYWORD_REF_EVAL},
        {"EVALCCD", &Keyword_Flags::KEYWORD_REF_EVAL},
        {"REF_DENZO", &Keyword_Flags::KEYWORD_REF_DENZO},
        {"WRITE_DENZO", &Keyword_Flags::KEYWORD_REF_DENZO},
        {"DENZO", &Keyword_Flags::KEYWORD_REF_DENZO},
        {"REF_SADABS", &Keyword_Flags::KEYWORD_REF_SADABS},
        {"REF_SAD", &Keyword_Flags::KEYWORD_REF_SADABS},
        {"SADABS", &Keyword_Flags::KEYWORD_REF_SADABS},
        {"REF_ABS_CRYSALIS", &Keyword_Flags::KEYWORD_REF_ABS_CRYSALIS},
    };
    // Taken from the fixture's state, not from a default structure, so flags that are already up
    // count as expected.
    const Keyword_Flags start = Shared_State().KEYWORD_FLAGS;
    for (const Case& c : cases) {
        Shared_State().KEYWORD_FLAGS = start;
        EXPECT_EQ(Read(c.line), "") << c.line;
        EXPECT_FALSE(Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD) << c.line;
        Keyword_Flags expected = start;
        // The pointer to member picks the flag of the row; comparing whole structures then catches
        // a spelling that raises a second device.
        expected.*c.flag = true;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == expected) << c.line;
    }
}

// A keyword file collects several devices; none clears another. Near misses are not forms.
TEST_F(Device_Reading, DevicesAccumulateAndNearMissesAreUnknown) {
    // No reset between the two lines: the first flag has to survive the second keyword.
    Read("REF_KCCD");
    Read("SADABS");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_REF_KCCD);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_REF_SADABS);
    // REF_ABS is only the beginning of REF_ABS_CRYSALIS, REF_D8_VENTURE lacks its CU or MO ending,
    // SUPERNOVA lacks REF_, and APEX2 is not accepted for APEXII. A match by prefix or by part of
    // the word would let some of these through.
    for (const char* line : {"REF_ABS", "REF_D8_VENTURE", "SUPERNOVA", "REF_APEX2"}) {
        // Holds the two devices raised above, so the comparison also shows that an unknown word
        // clears nothing.
        const Keyword_Flags before = Shared_State().KEYWORD_FLAGS;
        Read(line);
        EXPECT_TRUE(Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD) << line;
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == before) << line;
    }
}

}  // namespace
