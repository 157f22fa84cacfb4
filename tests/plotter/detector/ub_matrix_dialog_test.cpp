// The UB matrix dialog of the detector mode: the matrix text it shows, how a typed or pasted text
// splits into rows, and the dialog driven through the scripted person (a typed matrix becomes the
// user UB that every numor shown then gives the library; a bad one keeps the dialog open).
#include "detector_test_support.hpp"

#include "plotter/detector/detector_data.hpp"
#include "plotter/detector/ub_matrix_dialog.hpp"

#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/instrument/instrument_current.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Detector_Test;
using Gui::Message_Kind;
using LTMD_Instrument_Data::Sxtal_Numor_Record;
using Matrix = LTMD::Mat3<float>;
namespace U = Ub_Matrix_Control;

class PlotterUbMatrixDialog : public Detector_Fixture {
protected:
    void SetUp() override {
        Detector_Fixture::SetUp();
        Saved_Os_Tag = Shared_State().Os_Tag;
        LTMD_Instrument_Data::Current_Orientation = {};
    }
    void TearDown() override {
        Shared_State().Os_Tag = Saved_Os_Tag;
        if (Gui::Dialog_Loaded(Ub_Matrix_Dialog)) Gui::Unload_Dialog(Ub_Matrix_Dialog);
        Detector_Fixture::TearDown();
    }
    // The person presses "OK" after typing the text (nothing typed when absent); the messages
    // follow if the dialog is still open.
    static void Run(std::optional<std::string> typed, int exit, std::deque<Gui::Message> then = {}) {
        Gui::Scripted_Answer answer;
        answer.exit_button = exit;
        if (typed) answer.fields = {{U::Matrix, *typed}};
        then.push_back(Cancel());
        Gui::Install_Script(std::move(then), {answer});
        Edit_User_UB_Matrix();
        EXPECT_FALSE(Gui::Dialog_Loaded(Ub_Matrix_Dialog));
    }
    static Gui::Message Cancel() { return Message(Message_Kind::Button, 0, Ub_Matrix_Dialog, U::Cancel); }
    std::string Saved_Os_Tag;
};

const Matrix Typed_Matrix{{{0.1f, 0.02f, -0.003f}, {0.0f, 0.2f, 0.0f}, {-0.01f, 0.0f, 0.3f}}};
const std::string Typed_Text = "0.1 0.02 -0.003\n0 0.2 0\n-0.01, 0, 0.3";

void Expect_Matrix(const Matrix& got, const Matrix& want, float tolerance = 0.0f) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[i][j], want[i][j], tolerance) << i << j;
}

// The field's text written here: "%10.6f" three times a row, rows joined by the break.
std::string Text_Oracle(const Matrix& m, const std::string& line_break) {
    std::string text;
    for (int i = 0; i < 3; ++i) {
        char row[64];
        std::snprintf(row, sizeof row, "%10.6f%10.6f%10.6f", m[i][0], m[i][1], m[i][2]);
        text += (i > 0 ? line_break : "") + std::string(row);
    }
    return text;
}

TEST(PlotterUbMatrixText, RowsOfTenCharactersJoinedByTheLineBreakAlone) {
    for (const std::string line_break : {"\n", "\r\n"}) {
        EXPECT_EQ(Ub_Matrix_Text(Typed_Matrix, line_break), Text_Oracle(Typed_Matrix, line_break));
    }
    // Nothing after the third row, and a number too wide for its field shows as asterisks.
    Matrix wide = Typed_Matrix;
    wide[2][2] = 12345.5f;
    const std::string text = Ub_Matrix_Text(wide, "\n");
    EXPECT_EQ(text.substr(text.size() - 10), "**********");
    EXPECT_EQ(text.size(), 3u * 30u + 2u);
}

TEST(PlotterUbMatrixText, TheTextSplitsAtItsFirstAndLastLineBreaks) {
    const Matrix before{{{9, 9, 9}, {8, 8, 8}, {7, 7, 7}}};
    struct Row {
        const char* name;
        std::string text;
        std::array<bool, 3> read;
        Matrix expected;
    };
    const std::vector<Row> table{
        {"three lines", "1 2 3\n4 5 6\n7 8 9", {true, true, true}, {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}},
        {"commas and carriage returns", "1,2,3\r\n4, 5, 6\r\n7 ,8 ,9\r", {true, true, true},
         {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}},
        // The last line break ends the third line: row 3 is empty, row 2 reads lines 2 and 3 and
        // takes the numbers of line 2.
        {"pasted with a final line break", "1 2 3\n4 5 6\n7 8 9\n", {true, true, false},
         {{{1, 2, 3}, {4, 5, 6}, {7, 7, 7}}}},
        {"all on one line", "1 2 3 4 5 6 7 8 9", {false, false, true}, {{{9, 9, 9}, {8, 8, 8}, {1, 2, 3}}}},
        {"two lines", "1 2 3\n4 5 6", {true, false, true}, {{{1, 2, 3}, {8, 8, 8}, {4, 5, 6}}}},
        {"too few numbers", "1 2\n4 5 6\n7 8 9", {false, true, true}, {{{9, 9, 9}, {4, 5, 6}, {7, 8, 9}}}},
        {"letters", "1 2 x\n4 5 6\n7 8 9", {false, true, true}, {{{9, 9, 9}, {4, 5, 6}, {7, 8, 9}}}},
        {"a null value", "1,,3\n4 5 6\n7 8 9", {false, true, true}, {{{9, 9, 9}, {4, 5, 6}, {7, 8, 9}}}},
        {"not a finite number", "1 2 3\n4 5 6\n7 8 inf", {true, true, false}, {{{1, 2, 3}, {4, 5, 6}, {7, 7, 7}}}},
        {"empty", "", {false, false, false}, before},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        Matrix ub = before;
        std::array<bool, 3> read{};
        EXPECT_EQ(Read_Ub_Matrix_Rows(row.text, ub, read), row.read[0] && row.read[1] && row.read[2]);
        EXPECT_EQ(read, row.read);
        Expect_Matrix(ub, row.expected);
    }
}

// A typed matrix becomes the user UB, and every numor shown then gives it to the library in
// place of its own.
TEST_F(PlotterUbMatrixDialog, ATypedMatrixReplacesTheNumorsOwn) {
    Load_Control_Dialog();
    Sxtal_Numor_Record numor = Read_Synthetic("P07", 2, 2, 24);
    numor.UB = {{{0.05f, 0.0f, 0.0f}, {0.0f, 0.06f, 0.0f}, {0.0f, 0.0f, 0.07f}}};
    Hold({numor});
    Detector_Part().Detector_View_State.Current_Numor = 1;
    Detector_Part().Detector_View_State.Current_Frame = 1;
    Detector_Part().Detector_Data_Set.Geometry_Known = true;
    Detector_Part().Detector_Data_Set.Instrument_Name = "P07";

    Run(Typed_Text, U::Ok);
    EXPECT_TRUE(Box_Texts().empty());
    EXPECT_TRUE(Detector_Part().Detector_Data_Set.User_UB_Given);
    Expect_Matrix(Detector_Part().Detector_Data_Set.User_UB, Typed_Matrix);
    EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{Ub_Matrix_Dialog});

    Show_Numor_Information();
    ASSERT_TRUE(LTMD_Instrument_Data::Current_Orientation.orient_set);
    Expect_Matrix(LTMD_Instrument_Data::Current_Orientation.ub, Typed_Matrix);
}

// The field opens with the numor's matrix after a read, with the user's once given: "OK" without
// typing keeps that matrix (to the six decimals shown).
TEST_F(PlotterUbMatrixDialog, TheFieldOpensWithTheMatrixInUse) {
    for (const std::string tag : {"LINU", "WIND"}) {
        SCOPED_TRACE(tag);
        Shared_State().Os_Tag = tag;
        Sxtal_Numor_Record numor = Read_Synthetic("P07", 2, 2, 24);
        numor.UB = {{{0.1234564f, 0.0f, 0.01f}, {0.0f, -0.2f, 0.0f}, {0.003f, 0.0f, 0.3f}}};
        Hold({numor});
        Detector_Part().Detector_Data_Set.User_UB_Given = false;
        Detector_Part().Detector_View_State.Current_Numor = 1;
        Run(std::nullopt, U::Ok);
        EXPECT_TRUE(Box_Texts().empty());
        ASSERT_TRUE(Detector_Part().Detector_Data_Set.User_UB_Given);
        Expect_Matrix(Detector_Part().Detector_Data_Set.User_UB, numor.UB, 1.0e-6f);

        // Given once, the user's matrix opens the field from then on.
        Detector_Part().Detector_Data_Set.User_UB = Typed_Matrix;
        Detector_Part().Detector_Data_Set.Numors[0].UB = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        Run(std::nullopt, U::Ok);
        Expect_Matrix(Detector_Part().Detector_Data_Set.User_UB, Typed_Matrix, 1.0e-6f);
    }
}

// With no numor read and no matrix given the field opens as the dialog has it, empty: "OK"
// then reads nothing, says so and stays open until cancelled.
TEST_F(PlotterUbMatrixDialog, ABadMatrixKeepsTheDialogOpenAndTheUserUb) {
    struct Row {
        const char* name;
        std::optional<std::string> typed;
        std::string message;
    };
    const std::string error = Ub_Matrix_Error_Text;
    const std::vector<Row> table{
        {"nothing typed", std::nullopt, error},
        {"final line break", "1 0 0\n0 1 0\n0 0 1\n", error},
        {"one line", "1 0 0 0 1 0 0 0 1", error},
        {"letters", "1 0 0\n0 one 0\n0 0 1", error},
        {"singular", "1 0 0\n0 1 0\n2 0 0", error + ": the matrix is singular"},
        {"longer than the field", "1 0 0\n0 1 0\n0 0 1" + std::string(300, ' '), error},
    };
    for (const bool given : {false, true}) {
        for (const Row& row : table) {
            // A given matrix fills the field, so "OK" on it alone is good.
            if (given && !row.typed) continue;
            SCOPED_TRACE(std::string(row.name) + (given ? ", user UB given" : ""));
            Detector_Part().Detector_Data_Set.User_UB_Given = given;
            Detector_Part().Detector_Data_Set.User_UB = Typed_Matrix;
            LTMD_Messages::Recorded_Boxes.clear();
            // A second "OK" on the same bad text, another dialog's button and the field's own
            // number are passed over; "Cancel" ends it.
            Run(row.typed, U::Ok,
                {Message(Message_Kind::Button, 0, Ub_Matrix_Dialog, U::Ok),
                 Message(Message_Kind::Button, 0, Detector_Dialog, U::Cancel),
                 Message(Message_Kind::Button, 0, Ub_Matrix_Dialog, U::Matrix)});
            EXPECT_EQ(Box_Texts(), (std::vector<std::string>{row.message, row.message}));
            EXPECT_EQ(Detector_Part().Detector_Data_Set.User_UB_Given, given);
            Expect_Matrix(Detector_Part().Detector_Data_Set.User_UB, Typed_Matrix);
            // Every scripted message was taken: the dialog stayed open until "Cancel".
            EXPECT_EQ(Gui::Peek_Message().kind, Message_Kind::None);
        }
    }
}

TEST_F(PlotterUbMatrixDialog, CancelChangesNothing) {
    Run(Typed_Text, U::Cancel);
    EXPECT_FALSE(Detector_Part().Detector_Data_Set.User_UB_Given);
    Expect_Matrix(Detector_Part().Detector_Data_Set.User_UB, Matrix{});
    EXPECT_TRUE(Box_Texts().empty());
    // Closing the dialog by its frame is a cancel too.
    Gui::Scripted_Answer closed;
    closed.exit_button = 0;
    Gui::Install_Script({Message(Message_Kind::Close_Request, 0, Ub_Matrix_Dialog, 0)}, {closed});
    Edit_User_UB_Matrix();
    EXPECT_FALSE(Detector_Part().Detector_Data_Set.User_UB_Given);
}

}  // namespace
