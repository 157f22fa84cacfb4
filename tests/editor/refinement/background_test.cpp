// The background dialogs and the points-file reader.
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace Refinement_Model;

using Editor_Test::Answer;

Pattern_Record& P() { return Per_Pattern_Block[0]; }
float Height(int j) { return P().Pattern_Value[std::size_t(12 + j)]; }
float Code(int j) { return P().Pattern_Code[std::size_t(12 + j)]; }

class Background : public ::testing::Test {
protected:
    void SetUp() override {
        Editor_Test::Start_Dialog_Tests();
        Job.NPATT = 1;
        P() = Pattern_Record{};
        // Six linear points; point 2 refined with its own parameter number (code 21).
        P().Nba = 6, P().Nba_Sign = 1;
        for (int j = 1; j <= 6; ++j) {
            P().Background_Position[std::size_t(j - 1)] = 10.0f * j + 0.0012345f;
            P().Pattern_Value[std::size_t(12 + j)] = 100.0f + j + 0.0004f;
        }
        P().Pattern_Code[std::size_t(14)] = 21.0f;
    }
    void TearDown() override { Gui::Remove_Script(); }
    void Points(std::deque<Gui::Scripted_Answer> answers) {
        Gui::Install_Script({}, std::move(answers));
        Editor::Background_Points_Dialog(Process_Job, 1);
    }
    bool Said(const std::string& text) {
        for (const auto& b : Gui::Recorded().boxes)
            if (b.text.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(Background, OkWithoutEditsKeepsPointsDigitsAndCodes) {
    const Pattern_Record before = P();
    Points({Answer(1)});
    EXPECT_EQ(P().Background_Position, before.Background_Position);
    EXPECT_EQ(P().Pattern_Value, before.Pattern_Value);
    EXPECT_EQ(P().Pattern_Code, before.Pattern_Code);  // code 21 kept, not made 1
    EXPECT_EQ(P().Nba, 6);
    EXPECT_EQ(P().Nba_Sign, 1);
}

TEST_F(Background, HeightsTooWideForTheFormatReadBack) {
    P().Pattern_Value[std::size_t(12 + 4)] = 1.0e12f;
    const Pattern_Record before = P();
    Points({Answer(1)});
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(P().Pattern_Value, before.Pattern_Value);
}

TEST_F(Background, TypedHeightAndUntickedCodeChangeOnlyThemselves) {
    Points({Answer(1, {{1201, "3,2,250.5"}, {1201, "2,3,0"}})});
    EXPECT_FLOAT_EQ(Height(3), 250.5f);
    EXPECT_EQ(Code(2), 0.0f);
    EXPECT_FLOAT_EQ(Height(1), 101.0004f);
    EXPECT_FLOAT_EQ(Height(2), 102.0004f);
}

// Cubic splines are stored as Nba = -points, and the control file reads -5 and above as
// function backgrounds (-5 the Chebyshev series): cubic splines need six points. Fewer are
// refused and the points stay linear, under their positive count.
TEST_F(Background, CubicModeNeedsSixPointsAndCancelStoresNothing) {
    for (const int n : {4, 5}) {
        SCOPED_TRACE(n);
        P().Nba = n, P().Nba_Sign = 1;
        Points({Answer(1, {{1198, "2"}})});  // cubic asked for: refused, linear kept
        EXPECT_TRUE(Said("You need 6 points as minimum"));
        EXPECT_EQ(P().Nba, n);
        EXPECT_EQ(P().Nba_Sign, 1);
    }
    // Five rows typed from six and cubic chosen: the same refusal.
    P().Nba = 6, P().Nba_Sign = 1;
    Points({Answer(9999, {{1200, "5"}}), Answer(1, {{1198, "2"}})});  // 9999: no button, the rows first
    EXPECT_TRUE(Said("You need 6 points as minimum"));
    EXPECT_EQ(P().Nba, 5);
    EXPECT_EQ(P().Nba_Sign, 1);
    const Pattern_Record before = P();
    Points({Answer(2, {{1201, "1,2,7"}})});
    EXPECT_EQ(P().Pattern_Value, before.Pattern_Value);
}

TEST_F(Background, CubicPointsStoredWithNegativeNba) {
    Points({Answer(1, {{1198, "2"}})});
    EXPECT_EQ(P().Nba, -6);  // held with the file's sign, as a loaded file has it
    EXPECT_EQ(P().Nba_Sign, -1);
    EXPECT_EQ(Code(2), 21.0f);  // kept, though not shown
}

TEST_F(Background, EmptyRowRefusedWithTheDialogOpen) {
    const Pattern_Record before = P();
    Points({Answer(1, {{1200, "8"}})});
    EXPECT_TRUE(Said("Some fields are undefined"));
    EXPECT_EQ(P().Nba, 6);
    EXPECT_EQ(P().Pattern_Value, before.Pattern_Value);
}

TEST_F(Background, ImportIsStoredOnlyOnOkAndCutAtTheModelsLimit) {
    test_support::Scratch_Directory dir("background_import", true);
    const std::string file = (dir.path() / "many.bgr").string();
    {
        std::ofstream out(file);
        out << "! 300 points\n";
        for (int i = 1; i <= 300; ++i) out << 5.0 + i * 0.1 << " " << 200 + i << "\n";
    }
    const Pattern_Record before = P();
    Gui::Scripted_Answer import = Answer(1506);
    Gui::Scripted_Answer chosen;
    chosen.file = file;
    Gui::Install_Script({{Gui::Message_Kind::Button, 0, 127, 2}}, {import, chosen});
    Editor::Background_Points_Dialog(Process_Job, 1);
    EXPECT_EQ(P().Pattern_Value, before.Pattern_Value);  // cancelled after the import
    EXPECT_TRUE(Said("Only the first 277"));
    Gui::Install_Script({{Gui::Message_Kind::Button, 0, 127, 1}}, {import, chosen});
    Editor::Background_Points_Dialog(Process_Job, 1);
    EXPECT_EQ(P().Nba, Max_Background_Points);
    EXPECT_EQ(P().Nba_Sign, 1);
    EXPECT_FLOAT_EQ(Height(277), 477.0f);
    EXPECT_EQ(P().Pattern_Value[std::size_t(13 + 277)], before.Pattern_Value[std::size_t(13 + 277)]);
}

// A points file with codes opens in cubic mode; with five points OK refuses it (Nba -5 would
// be read as a Chebyshev series) and the dialog stays open; six are stored as cubic points.
TEST_F(Background, ImportedCodedPointsNeedTheCubicMinimum) {
    test_support::Scratch_Directory dir("background_cubic_import", true);
    const std::string five = (dir.path() / "five.bgr").string(), six = (dir.path() / "six.bgr").string();
    std::ofstream(five) << "! coded\n10 200 21\n20 190\n30 180 0\n40 170\n50 160\n";
    std::ofstream(six) << "10 200 21\n20 190\n30 180 0\n40 170\n50 160\n60 150\n";
    const Pattern_Record before = P();
    Gui::Scripted_Answer chosen;
    chosen.file = five;
    // Import, OK (refused: the box takes an answer), then Cancel.
    Gui::Install_Script({}, {Answer(1506), chosen, Answer(1), Answer(1), Answer(2)});
    Editor::Background_Points_Dialog(Process_Job, 1);
    EXPECT_TRUE(Said("You need 6 points as minimum"));
    EXPECT_EQ(P().Nba, 6);
    EXPECT_EQ(P().Nba_Sign, 1);
    EXPECT_EQ(P().Background_Position, before.Background_Position);
    chosen.file = six;
    Gui::Install_Script({}, {Answer(1506), chosen, Answer(1)});
    Editor::Background_Points_Dialog(Process_Job, 1);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(P().Nba, -6);
    EXPECT_EQ(P().Nba_Sign, -1);
    for (int j = 1; j <= 6; ++j) {
        EXPECT_FLOAT_EQ(P().Background_Position[std::size_t(j - 1)], 10.0f * j);
        EXPECT_FLOAT_EQ(Height(j), 210.0f - 10.0f * j);
    }
    EXPECT_EQ(Code(1), 21.0f);
}

TEST(Background_File, MalformedInputs) {
    test_support::Scratch_Directory dir("background_files", true);
    struct Case {
        const char* name;
        const char* text;  // null: no file
        int result, count;
    };
    const Case cases[] = {
        {"missing", nullptr, 1, 0},
        {"empty", "", 0, 0},
        {"comments and blanks", "! a\n\n   \n! b\n", 0, 0},
        {"two numbers", "10 100\n20 200\n", 0, 2},
        {"codes given", "10 100\n20 200 1\n", 0, -2},
        {"junk, one and four numbers skipped", "x y\n5\n1 2 3 4\n10 1e2\n10 abc\n", 0, 1},
        {"truncated last line", "10 100\n20", 0, 1},
    };
    Job.NPATT = 1;
    for (const Case& c : cases) {
        const std::string file = (dir.path() / "points.bgr").string();
        std::filesystem::remove(file);
        if (c.text) std::ofstream(file, std::ios::binary) << c.text;
        int count = 99;
        EXPECT_EQ(Editor::Read_Background_Points_File(Process_Job, file, 1, count), c.result) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }
    int count = 5;
    EXPECT_EQ(Editor::Read_Background_Points_File(Process_Job, "   ", 1, count), 0);
    EXPECT_EQ(count, 0);
    // Oversized: never more points than the model holds.
    const std::string big = (dir.path() / "big.bgr").string();
    {
        std::ofstream out(big);
        for (int i = 0; i < 1000; ++i) out << i << " 1 0\n";
    }
    EXPECT_EQ(Editor::Read_Background_Points_File(Process_Job, big, 1, count), 0);
    EXPECT_EQ(count, -Max_Background_Points);
}

TEST_F(Background, CoefficientsByModel) {
    P().Nba = 1, P().Nba_Sign = -1;  // Debye-like: places 1..6, 13..18, 19..24
    for (int j = 1; j <= 24; ++j) P().Pattern_Value[std::size_t(12 + j)] = 0.123456789f * j;
    P().Pattern_Code[std::size_t(12 + 14)] = 31.0f;
    const Pattern_Record before = P();
    Gui::Install_Script({}, {Answer(1)});
    Editor::Background_Coefficients_Dialog(Process_Job, 1);
    EXPECT_EQ(P().Pattern_Value, before.Pattern_Value);
    EXPECT_EQ(P().Pattern_Code, before.Pattern_Code);
    // d_1 is place 14 in grid 1106 column 3; typed there, only it changes; 7..12 never shown.
    Gui::Install_Script({}, {Answer(1, {{1106, "1,3,9.5"}})});
    Editor::Background_Coefficients_Dialog(Process_Job, 1);
    EXPECT_FLOAT_EQ(Height(14), 9.5f);
    P().Pattern_Value[std::size_t(12 + 14)] = before.Pattern_Value[std::size_t(12 + 14)];
    EXPECT_EQ(P().Pattern_Value, before.Pattern_Value);
    // Refine All keeps a value typed before it (the typed value is what OK stores).
    Gui::Install_Script({{Gui::Message_Kind::Button, 0, 128, 1}}, {Answer(1342, {{1106, "1,5,4.25"}})});
    Editor::Background_Coefficients_Dialog(Process_Job, 1);
    EXPECT_FLOAT_EQ(Height(15), 4.25f);
    EXPECT_NE(Code(15), 0.0f);
    P().Pattern_Value[std::size_t(12 + 15)] = before.Pattern_Value[std::size_t(12 + 15)];
    P().Pattern_Code = before.Pattern_Code;
    // An emptied cell: message, nothing stored.
    Gui::Install_Script({}, {Answer(1, {{1042, "1,1,"}, {1042, "1,3,4"}})});
    Editor::Background_Coefficients_Dialog(Process_Job, 1);
    EXPECT_EQ(P().Pattern_Value, before.Pattern_Value);
    ASSERT_FALSE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "Some fields are undefined");
}

// The Chebyshev series (Nba -5): coefficients 1..6 and 7..12 in the two upper grids, 13..18 in
// the lower one; 19..24 are not shown and keep their values.
TEST_F(Background, ChebyshevCoefficients) {
    P().Nba = 5, P().Nba_Sign = -1;
    for (int j = 1; j <= 24; ++j) P().Pattern_Value[std::size_t(12 + j)] = 10.0f * j + 0.123456f;
    P().Pattern_Code[std::size_t(12 + 1)] = 21.0f;
    const Pattern_Record before = P();
    Gui::Install_Script({}, {Answer(1)});
    Editor::Background_Coefficients_Dialog(Process_Job, 1);
    EXPECT_EQ(P().Pattern_Value, before.Pattern_Value);
    EXPECT_EQ(P().Pattern_Code, before.Pattern_Code);
    Gui::Install_Script({}, {Answer(1, {{1106, "1,3,-2.5"}, {1197, "1,11,7.75"}, {1042, "1,1,1e-7"}})});
    Editor::Background_Coefficients_Dialog(Process_Job, 1);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_FLOAT_EQ(Height(2), -2.5f);
    EXPECT_FLOAT_EQ(Height(12), 7.75f);
    EXPECT_FLOAT_EQ(Height(13), 1e-7f);
    for (int j : {1, 3, 11, 14, 18, 19, 24}) EXPECT_EQ(Height(j), before.Pattern_Value[std::size_t(12 + j)]) << j;
    EXPECT_EQ(Code(1), 21.0f);
    EXPECT_EQ(P().Nba, 5);
    EXPECT_EQ(P().Nba_Sign, -1);
    // The points dialog shows no coefficients as points: its list starts empty, and rows
    // added without positions are refused.
    const Pattern_Record kept = P();
    Points({Answer(9999, {{1200, "6"}}), Answer(1, {{1201, "6,1,120"}, {1201, "6,2,50"}}), Answer(1), Answer(2)});
    EXPECT_TRUE(Said("Some fields are undefined"));
    EXPECT_EQ(P().Nba, 5);
    EXPECT_EQ(P().Nba_Sign, -1);
    EXPECT_EQ(P().Pattern_Value, kept.Pattern_Value);
    EXPECT_EQ(P().Background_Position, kept.Background_Position);
}

}  // namespace
