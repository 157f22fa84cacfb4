// The geometry and resolution-file dialog of a pattern driven by the scripted person.
#include "editor/dialogs/section_dialogs.hpp"

#include "patterns_dialog_support.hpp"

#include <filesystem>
#include <fstream>

namespace {

using namespace Pattern_Dialog_Test;

class Pattern_Geometry : public Dialog_Fixture {};

struct Geometry {
    std::string irf;
    std::vector<int> ints;
    std::vector<float> reals;
    bool operator==(const Geometry&) const = default;
};
Geometry Geometry_Of(int p) {
    const Pattern_Record& r = Pattern(p);
    return {r.Resolution_File_Name, {r.Ilo, r.Res, r.Cor, r.Nor, r.Iabscor},
            {r.Sent0, r.Rpolarz, r.Cthm, r.muR, r.AsyLim}};
}

TEST_F(Pattern_Geometry, OkWithoutEditsKeepsEveryPatternOfTheFixtures) {
    for (const char* file : {"xray_one_phase.rcf", "xray_neutron_two_phases.rcf", "profile_matching.rcf",
                             "single_crystal.rcf"}) {
        SCOPED_TRACE(file);
        Read(file);
        for (int p = 1; p <= Job.NPATT; ++p) {
            const Geometry before = Geometry_Of(p);
            Gui::Install_Script({}, {Answer(1)});
            Editor::Edit_Pattern_Geometry(Refinement_Model::Process_Job, p);
            EXPECT_EQ(Geometry_Of(p), before) << "pattern " << p;
        }
        EXPECT_TRUE(Box_Texts().empty());
    }
}

// A 2theta pattern of a powder job without a resolution file; U of phase 1 set.
void Set_Pattern(int ilo = 0) {
    Job.NPATT = 1;
    Job.Cry = 0;
    Pattern_Record& r = Pattern(1);
    r = Pattern_Record{};
    r.Ilo = ilo;
    r.Res = 0;
    r.Uni = 0;
    r.Npr = 7;
    r.Cthm = 0.8f;
    r.muR = 0.12345f;  // "(f8.4)" shows 0.1235
    r.AsyLim = 20.0f;
    r.Rpolarz = 0.95f;
    r.Phase[0].Profile_Value[2] = 0.004133f;  // U
    r.Phase[0].Profile_Code[2] = 51.0f;
    r.Phase[0].Profile_Value[5] = 5.43f;      // a
}

// The file field takes typing when the dialog opens with a resolution function chosen (a
// choice made in the dialog enables it only after the scripted answer is typed).
TEST_F(Pattern_Geometry, AResolutionFunctionNeedsAFileName) {
    Set_Pattern();
    Pattern(1).Res = 2;
    const Geometry before = Geometry_Of(1);
    Gui::Install_Script({}, {Answer(1, {{1108, "2"}, {1114, "2"}}), Answer(1)});
    Editor::Edit_Pattern_Geometry(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"Filename for IRF is neccessary"});
    EXPECT_EQ(Geometry_Of(1), before);

    Gui::Install_Script({}, {Answer(1, {{1108, "2"}, {1185, "inst.irf"}, {1114, "2"}})});
    Editor::Edit_Pattern_Geometry(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Res, 1);
    EXPECT_EQ(Pattern(1).Ilo, 1);
    EXPECT_EQ(Pattern(1).Resolution_File_Name, "inst.irf");
    // A job read from a control file reads no file here and keeps its profile values.
    EXPECT_FLOAT_EQ(Pattern(1).Phase[0].Profile_Value[2], 0.004133f);
}

TEST_F(Pattern_Geometry, AJobMadeInTheEditorReadsTheFileAndClearsTheInstrumentalValues) {
    const std::string irf =
        (std::filesystem::path(REFINORA_RCF_DATA).parent_path() / "model/data/irf/cw_pseudo_voigt.irf").string();
    Set_Pattern();
    Pattern(1).Res = 2;
    Editor::Shell_Part().File_State.Created_In_Editor = true;
    Gui::Install_Script({}, {Answer(1, {{1108, "6"}, {1185, irf}})});
    Editor::Edit_Pattern_Geometry(Refinement_Model::Process_Job, 1);
    EXPECT_TRUE(Box_Texts().empty());
    EXPECT_EQ(Pattern(1).Res, -1);
    EXPECT_FLOAT_EQ(Pattern(1).Resolution.X_inst[0], 0.30f);
    EXPECT_FLOAT_EQ(Pattern(1).Phase[0].Profile_Value[2], 0.0f);
    EXPECT_FLOAT_EQ(Pattern(1).Phase[0].Profile_Code[2], 51.0f);  // codes stay
    EXPECT_FLOAT_EQ(Pattern(1).Phase[0].Profile_Value[5], 5.43f);  // not instrumental

    // A file that cannot be read is reported; the pattern and its profile values stay.
    Set_Pattern();
    Pattern(1).Res = 2;
    const Geometry before = Geometry_Of(1);
    Gui::Install_Script({}, {Answer(1, {{1108, "6"}, {1185, "/nonexistent/none.irf"}}), Answer(1)});
    Editor::Edit_Pattern_Geometry(Refinement_Model::Process_Job, 1);
    ASSERT_EQ(Box_Texts().size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Error Message");
    EXPECT_EQ(Geometry_Of(1), before);
    EXPECT_FLOAT_EQ(Pattern(1).Phase[0].Profile_Value[2], 0.004133f);
}

// A resolution table that does not read (it would stop a refinement) is reported like any
// other reading error; the editor goes on with the pattern and its profile values as they were.
TEST_F(Pattern_Geometry, AnUnreadableTableIsReportedAndTheEditorGoesOn) {
    Set_Pattern();
    Pattern(1).Uni = 1;
    Pattern(1).Res = 5;
    Editor::Shell_Part().File_State.Created_In_Editor = true;
    const std::filesystem::path irf = std::filesystem::temp_directory_path() / "editor_unreadable_table.irf";
    std::ofstream(irf) << "bank\nLIST_SIG_GAM_ALF_BET 2\n0.5 1 2 3 4 5\n1.0 1 2\nEND\n";
    const Geometry before = Geometry_Of(1);
    Gui::Install_Script({}, {Answer(1, {{1108, "7"}, {1185, irf.string()}}), Answer(1)});
    Editor::Edit_Pattern_Geometry(Refinement_Model::Process_Job, 1);
    std::filesystem::remove(irf);
    ASSERT_EQ(Box_Texts().size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Error Message");
    EXPECT_NE(Box_Texts()[0].find("Error reading the LOOKUP table"), std::string::npos) << Box_Texts()[0];
    EXPECT_EQ(Geometry_Of(1), before);
    EXPECT_FLOAT_EQ(Pattern(1).Phase[0].Profile_Value[2], 0.004133f);
}

TEST_F(Pattern_Geometry, CorrectionsAndCancel) {
    Set_Pattern(2);
    Gui::Install_Script({}, {Answer(1, {{1291, "3"}, {1110, "4"}, {1095, "0.5"}, {1036, "0.2"}})});
    Editor::Edit_Pattern_Geometry(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Cor, 2);
    EXPECT_EQ(Pattern(1).Nor, 3);
    EXPECT_FLOAT_EQ(Pattern(1).Rpolarz, 0.5f);
    EXPECT_FLOAT_EQ(Pattern(1).muR, 0.2f);
    EXPECT_FLOAT_EQ(Pattern(1).Cthm, 0.8f);

    // Cancel stores nothing, the geometry list included.
    const Geometry before = Geometry_Of(1);
    Gui::Install_Script({}, {Answer(2, {{1114, "4"}, {1291, "1"}, {1036, "0.9"}})});
    Editor::Edit_Pattern_Geometry(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Geometry_Of(1), before);
}

TEST_F(Pattern_Geometry, QuantitiesThatDoNotApplyAreKept) {
    struct Case {
        const char* what;
        int cry, uni, ilo, iabscor;
        Fields typed;
        int stored_iabscor;
    };
    const std::vector<Case> cases = {
        {"single crystal", 1, 0, 2, 0, {{1095, "0.1"}, {1096, "0.1"}, {1036, "0.1"}, {1037, "1"}}, 0},
        {"2theta keeps its absorption kind", 0, 0, 1, 2, {{1109, "4"}, {1095, "0.1"}}, 2},
        {"time of flight", 0, 1, 0, 2, {{1183, "5"}}, 2},
        {"time of flight, exponential", 0, 1, 0, 2, {{1109, "4"}}, 3},
        {"time of flight, Lobanov stores nothing", 0, 1, 0, 2, {{1109, "5"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set_Pattern(c.ilo);
        Job.Cry = c.cry;
        Pattern(1).Uni = c.uni;
        Pattern(1).Iabscor = c.iabscor;
        Geometry expected = Geometry_Of(1);
        expected.ints[4] = c.stored_iabscor;
        Gui::Install_Script({}, {Answer(1, c.typed)});
        Editor::Edit_Pattern_Geometry(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Geometry_Of(1), expected);
    }
}

}  // namespace
