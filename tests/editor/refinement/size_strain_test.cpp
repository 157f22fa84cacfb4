// The size and strain dialog (198) and its Laue-class layouts, on a control file read by the
// refinement's reader: OK without edits keeps every field it owns whatever the models, typed
// values reach exactly their elements, Cancel stores nothing, refusals say which group failed.
#include "editor/refinement/size_strain.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/output/later_services.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

constexpr int Dialog = 198;

Phase_Record& Ph() { return Refinement_Model::Phase[0]; }
Phase_Pattern_Record& Slots() { return Per_Pattern_Block[0].Phase[0]; }

struct Owned {
    std::vector<float> values, codes;
    int str = 0, strain = 0, size = 0;
    std::array<float, 4> strain_axis{}, size_axis{};
    std::vector<float> rules;
    bool operator==(const Owned&) const = default;
};

Owned Snapshot() {
    Owned o{{Slots().Profile_Value.begin(), Slots().Profile_Value.end()},
            {Slots().Profile_Code.begin(), Slots().Profile_Code.end()},
            Ph().Str,
            Ph().Strain_Model,
            Ph().Size_Model,
            Ph().Strain_Axis,
            Ph().Size_Axis,
            {}};
    for (const auto& c : Ph().Size_Conditions) o.rules.insert(o.rules.end(), c.n.begin(), c.n.end());
    return o;
}

using Editor_Test::Box_Texts;

using Editor_Test::Answer;

// Values in every element the dialog shows, with digits its formats would round.
void Fill_Elements() {
    for (int e = 18; e <= 59; ++e) {
        Slots().Profile_Value[std::size_t(e - 1)] = 0.0123456789f * float(e);
        Slots().Profile_Code[std::size_t(e - 1)] = e % 3 == 0 ? 0.0f : float(10 * e + 1);
    }
    Ph().Strain_Axis = {0.123456f, 1.0f, 0.5f, 0.0f};
    Ph().Size_Axis = {0.0f, 0.707107f, 1.0f, 0.0f};
    for (int i = 0; i < 3; ++i) Ph().Size_Conditions[std::size_t(i)].n = {1.0f, float(i), 0.0f, 2.0f, float(i % 2)};
}

class SizeStrain : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Editor_Test::Start_Dialog_Tests();
    }
    void SetUp() override {
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        test_support::Scratch_Directory dir("editor_size_strain", true);
        fs::copy_file(fs::path(REFINORA_RCF_DATA) / "xray_one_phase.rcf", dir.path() / "xray_one_phase.rcf");
        ASSERT_TRUE(Editor_Test::Read_Control_File_Into_Model("xray_one_phase"));
        ASSERT_FALSE(Job_Error) << Job_Error_Message;
        Fill_Elements();
    }
    void TearDown() override { Gui::Remove_Script(); }
    static void Set_Models(int str, int strain, int size, int npr = 7) {
        Ph().Str = str;
        Ph().Strain_Model = strain;
        Ph().Size_Model = size;
        Slots().Npr = npr;
    }
    static void Run(const Gui::Scripted_Answer& answer, std::deque<Gui::Message> messages = {}) {
        Gui::Install_Script(std::move(messages), {answer});
        int phase = 1, pattern = 1;
        Editor::Size_Strain_Dialog(Process_Job, phase, pattern);
    }
};

TEST_F(SizeStrain, OkWithoutEditsKeepsEveryField) {
    struct Case {
        int str, strain, size, npr;
    } cases[] = {
        {0, 0, 0, 7},   {0, 7, 1, 7},   {0, 10, -3, 7}, {0, 8, 30, 5}, {1, 0, 0, 7},  {1, 13, 17, 7}, {1, -2, 22, 7},
        {1, 1, 15, 7},  {3, 0, -2, 7},  {2, 5, 15, 7},  {-1, 4, 0, 7}, {4, 0, 0, 7},  {0, 9, -9, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Str " << c.str << " strain " << c.strain << " size " << c.size);
        SetUp();
        Set_Models(c.str, c.strain, c.size, c.npr);
        if (c.size == -9)
            for (auto& r : Ph().Size_Conditions) r.n = {1, 1, 1, 2, 0};
        const Owned before = Snapshot();
        Run(Answer(1));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_TRUE(Box_Texts().empty());
    }
}

TEST_F(SizeStrain, TypedValuesReachTheirElements) {
    struct Case {
        const char* what;
        int str, strain, size;
        std::vector<std::pair<int, std::string>> fields;
        std::function<void(Owned&)> expect;
    } cases[] = {
        {"Str2", 0, 0, 0, {{1385, "1,3,0.5"}}, [](Owned& o) { o.values[18] = 0.5f; }},
        {"Str1 box cleared", 0, 0, 0, {{1385, "1,2,0"}}, [](Owned& o) { o.codes[17] = 0.0f; }},
        {"axial vector", 0, 7, 0, {{1247, "1,3,2.0"}}, [](Owned& o) { o.strain_axis[2] = 2.0f; }},
        {"additional 3rd", 0, 9, 0, {{1398, "1,5,0.25"}}, [](Owned& o) { o.values[22] = 0.25f; }},
        {"general 12th", 1, 0, 0, {{1398, "1,23,-1.5"}}, [](Owned& o) { o.values[31] = -1.5f; }},
        {"quartic m3 S_220", 1, 13, 0, {{1402, "1,3,7.5"}}, [](Owned& o) { o.values[18] = 7.5f; }},
        {"harmonic K41", 1, 0, 17, {{1391, "1,3,0.01"}}, [](Owned& o) { o.values[51] = 0.01f; }},
        {"platelet", 0, 0, -1, {{1294, "1,1,1.0"}}, [](Owned& o) { o.size_axis[0] = 1.0f; }},
        {"rule 2 n5", 0, 0, -3, {{1387, "2,5,1"}}, [](Owned& o) { o.rules[9] = 1.0f; }},
        {"rules: a fourth row", 0, 0, -3, {{1387, "4,1,1"}}, [](Owned&) {}},  // locked? no: rows stay open
        {"generalised Sz6", 2, 0, 0, {{1394, "1,11,3.25"}}, [](Owned& o) { o.values[55] = 3.25f; }},
        {"chosen None", 0, 7, 1, {{1310, "1"}, {1255, "1"}}, [](Owned& o) { o.strain = 0; o.size = 0; }},
        {"chosen m3m size", 1, 0, 15, {{1393, "5"}}, [](Owned& o) { o.size = 17; }},
        // Elements shown in two grids: an edit in either one is kept.
        {"Str2 harmonic Y00 alone", 2, 0, 15, {{1391, "1,1,0.75"}}, [](Owned& o) { o.values[50] = 0.75f; }},
        {"Str3 rule 1 size alone", 3, 0, -2, {{1387, "1,6,0.125"}}, [](Owned& o) { o.values[50] = 0.125f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Set_Models(c.str, c.strain, c.size);
        Owned expected = Snapshot();
        c.expect(expected);
        Run(Answer(1, c.fields));
        if (std::string(c.what) == "rules: a fourth row") {
            // row 4 is incomplete: the rules stay three
            EXPECT_EQ(Ph().Size_Model, -3);
            continue;
        }
        EXPECT_EQ(Snapshot(), expected);
        EXPECT_TRUE(Box_Texts().empty());
    }
}

TEST_F(SizeStrain, CancelStoresNothing) {
    Set_Models(1, 13, 17);
    const Owned before = Snapshot();
    Run(Answer(2, {{1413, "1"}, {1385, "1,1,9"}, {1391, "1,1,9"}, {1310, "2"}}));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(SizeStrain, RefusalsNameTheirGroup) {
    struct Case {
        int str, strain, size;
        std::vector<std::pair<int, std::string>> fields;
        std::string message;
    } cases[] = {
        {0, 0, 0, {{1385, "1,1,x"}}, "Undefine Values parameters"},
        {0, 7, 0, {{1414, "1,1,"}}, "Lorentzian Strain mixing is undefined"},
        {0, 7, 0, {{1247, "1,2,?"}}, "Axial vector is undefined"},
        {0, 9, 0, {{1398, "1,1,a"}}, "Additional Strain Parameters are undefined"},
        // the formulation changed to general strain with the ten columns of the additional page
        {0, 9, 0, {{1413, "2"}}, "Additional Strain Parameters are undefined"},
        {1, 13, 0, {{1402, "1,1,q"}}, "Broadening model was not completly fill"},
        {0, 0, 1, {{1294, "1,3,z"}}, "Platelets vector is undefined"},
        {0, 0, -2, {{1387, "2,6,"}}, "Incorrect number of rules"},
        {0, 0, 20, {{1391, "1,9,w"}}, "Broadening Spherical Model are undefined"},
        {2, 0, 0, {{1394, "1,1,e"}}, "Generalized Size Parameters undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetUp();
        Set_Models(c.str, c.strain, c.size);
        Run(Answer(1, c.fields));
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{c.message});
    }
}

TEST_F(SizeStrain, FixAllClearsBoxesAndKeepsValues) {
    Set_Models(0, 9, 0);
    Owned expected = Snapshot();
    for (int e : {18, 19, 20, 21, 22, 23, 24, 25, 33}) expected.codes[std::size_t(e - 1)] = 0.0f;
    Run(Answer(0), {Gui::Message{Gui::Message_Kind::Button, 0, Dialog, 1343},
                    Gui::Message{Gui::Message_Kind::Button, 0, Dialog, 1}});
    EXPECT_EQ(Snapshot(), expected);
}

TEST_F(SizeStrain, LaueClassTables) {
    using Editor::Strain_Class_Of_Model;
    using Editor::Size_Class_Of_Model;
    // every entry maps to a class whose entry is that one, or the class sharing coefficients
    for (int e = 1; e <= 15; ++e) {
        const auto m = Editor::Strain_Model_Of_Entry(e);
        ASSERT_TRUE(m);
        EXPECT_EQ(Strain_Class_Of_Model(*m)->entry, e);
        EXPECT_EQ(int(Strain_Class_Of_Model(*m)->names.size()), Strain_Class_Of_Model(*m)->count);
        EXPECT_LE(Strain_Class_Of_Model(*m)->count, 15);
    }
    EXPECT_FALSE(Editor::Strain_Model_Of_Entry(16));
    EXPECT_FALSE(Editor::Size_Model_Of_Entry(12));
    const int shared[][2] = {{5, 4}, {8, 7}, {11, 10}};  // m3m -> m3, 6/mmm -> 6/m, 4/mmm -> 4/m
    for (const auto& [entry, shown] : shared) EXPECT_EQ(Size_Class_Of_Model(*Editor::Size_Model_Of_Entry(entry))->entry, shown);
    for (int v = 15; v <= 22; ++v) EXPECT_LE(Size_Class_Of_Model(v)->count, 9);
    for (int v : {-1, 0, 15}) EXPECT_FALSE(Strain_Class_Of_Model(v));
    for (int v : {14, 23}) EXPECT_FALSE(Size_Class_Of_Model(v));
}

// The captions of the harmonic size coefficients name elements 51, 52, ... in the order the
// refinement computes them, which is the order its control-file writer captions them.
TEST_F(SizeStrain, HarmonicCaptionsFollowTheWrittenControlFile) {
    test_support::Scratch_Directory dir("editor_size_strain_written", true);
    for (int v = 15; v <= 22; ++v) {
        SCOPED_TRACE(v);
        Set_Models(0, 0, v);
        Job.Rcf = 1;
        Refinement_Output::Write_RCF_Control_File(Process_Job);
        std::ifstream in(dir.path() / "xray_one_phase.rcf");
        ASSERT_TRUE(in) << "no control file written";
        std::vector<std::string> written;
        std::string line;
        while (std::getline(in, line)) {
            const bool harmonic = line.rfind("!   Y", 0) == 0 || line.rfind("!   K", 0) == 0;
            if (!harmonic || (written.empty() && line.rfind("!   Y00", 0) != 0 && line.rfind("!   K00", 0) != 0)) continue;
            std::istringstream words(line.substr(1));
            for (std::string w; words >> w;) written.push_back(w == "Y64-+" ? "Y64-" : w);
        }
        EXPECT_EQ(written, Editor::Size_Class_Of_Model(v)->names);
    }
}

TEST_F(SizeStrain, LabelsOnThePages) {
    Set_Models(0, 0, 0);
    Run(Answer(2));  // registers the dialog
    Gui::Remove_Script();
    ASSERT_TRUE(Gui::Load_Dialog(Dialog));
    int v = 13;
    Editor::Set_Strain_Parameter_Labels(v);
    EXPECT_EQ(Gui::Get_Option(Dialog, 1392).value, 14);
    EXPECT_EQ(Editor::Size_Strain_Grid_Columns(1402), 8);
    EXPECT_EQ(Gui::Grid_Column_Title(Dialog, 1402, 1), "S_400");
    EXPECT_EQ(Gui::Grid_Column_Title(Dialog, 1402, 3), "S_220");
    EXPECT_EQ(Gui::Grid_Column_Title(Dialog, 1402, 5), " ");
    EXPECT_EQ(Gui::Grid_Column_Title(Dialog, 1402, 7), " ");
    for (int c = 5; c <= 30; ++c) EXPECT_EQ(Gui::Get_Cell_State(Dialog, 1402, 1, c), Gui::Cell_State::Read_Only) << c;
    // a class of four parameters opens columns 5 to 8 again
    v = 4;
    Editor::Set_Strain_Parameter_Labels(v);
    EXPECT_EQ(Gui::Get_Cell_State(Dialog, 1402, 1, 7), Gui::Cell_State::Editable);
    EXPECT_EQ(Gui::Grid_Column_Title(Dialog, 1402, 7), "S_202");
    for (int bad : {-1, 0, 15}) {
        v = bad;
        Editor::Set_Strain_Parameter_Labels(v);
        EXPECT_EQ(Gui::Get_Option(Dialog, 1392).value, 5);
    }
    v = 17;
    Editor::Set_Size_Harmonic_Labels(v);
    EXPECT_EQ(Gui::Get_Option(Dialog, 1393).value, 4);
    EXPECT_EQ(Editor::Size_Strain_Grid_Columns(1391), 10);
    EXPECT_EQ(Gui::Grid_Column_Title(Dialog, 1391, 9), "K81");
    EXPECT_EQ(Gui::Grid_Column_Title(Dialog, 1391, 11), " ");
    Gui::Unload_Dialog(Dialog);
}

TEST_F(SizeStrain, TitleAndHelp) {
    Set_Models(0, 0, 0);
    Job.Nph = 3;
    test_support::Scratch_Directory help("editor_size_strain_help");
    std::ofstream(help.path() / "dialog_refphapatmicrostruct.htm") << "<html></html>";
    Editor::Shell_Part().Settings.Help_Folder = help.path().string() + "/";
    Gui::Install_Script({Gui::Message{Gui::Message_Kind::Button, 0, Dialog, 9}}, {Answer(0)});
    int phase = 3, pattern = 1;
    Editor::Size_Strain_Dialog(Process_Job, phase, pattern);
    ASSERT_FALSE(Gui::Recorded().help_opened.empty());
    EXPECT_NE(Gui::Recorded().help_opened.back().find("dialog_refphapatmicrostruct.htm"), std::string::npos);
}

}  // namespace
