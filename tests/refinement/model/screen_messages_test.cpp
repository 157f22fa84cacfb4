#include "refinement/model/screen_messages.hpp"

#include <gtest/gtest.h>

namespace {

using Refinement_Model::Screen_Flavour;
using Refinement_Model::Screen_Message_Line;

TEST(ScreenMessages, PrefixRuleByFlavour) {
    struct Case {
        const char* text;
        Screen_Flavour flavour;
        const char* line;
    } cases[] = {
        {"   ", Screen_Flavour::Console, "  "},
        {"", Screen_Flavour::Window, "  "},
        {" => Error allocating RJAC   ", Screen_Flavour::Console, " => Error allocating RJAC"},
        {"=>       WARNING: error opening file refinora.dim", Screen_Flavour::Window,
         "=>       WARNING: error opening file refinora.dim"},
        {"                  Standard dimensions are adopted", Screen_Flavour::Console,
         " =>                   Standard dimensions are adopted"},
        {"                  Standard dimensions are adopted", Screen_Flavour::Window,
         " =>                  Standard dimensions are adopted"},
        {"Reading", Screen_Flavour::Console, " => Reading"},
    };
    for (const Case& c : cases) EXPECT_EQ(Screen_Message_Line(c.text, c.flavour), c.line) << c.text;
}

TEST(ScreenMessages, CaptureAndSilentBuild) {
    Refinement_Model::Screen_Message_Capture capture;
    Refinement_Model::Write_Screen_Message("one");
    Refinement_Model::Screen_Message_Flavour = Screen_Flavour::Silent;
    Refinement_Model::Write_Screen_Message("not shown");
    Refinement_Model::Screen_Message_Flavour = Screen_Flavour::Console;
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0], " => one");
}

}  // namespace

namespace {

struct Stopped {};

TEST(ScreenMessages, StopWarningShowsTheTextAndEndsOnlyWhenAsked) {
    Refinement_Model::Screen_Message_Capture capture;
    Refinement_Model::Program_Stop_Hook = [] { throw Stopped{}; };
    Refinement_Model::Show_Stop_Warning(" => Only a warning", 0);
    EXPECT_THROW(Refinement_Model::Show_Stop_Warning(" => Fatal condition", 1), Stopped);
    Refinement_Model::Program_Stop_Hook = nullptr;
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[1], " => Fatal condition");
}

}  // namespace
