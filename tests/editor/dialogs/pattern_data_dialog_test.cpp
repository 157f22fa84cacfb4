// The profile data dialog of a pattern driven by the scripted person.
#include "editor/dialogs/section_dialogs.hpp"

#include "patterns_dialog_support.hpp"

#include <filesystem>
#include <fstream>

namespace {

using namespace Pattern_Dialog_Test;

class Pattern_Data : public Dialog_Fixture {};

// The part of a pattern record that these tests compare. Floats are compared exactly, so an
// unedited value must survive with more digits than its field shows.
struct Data {
    std::string name, extension;
    std::vector<int> ints;
    std::vector<float> reals;
    bool operator==(const Data&) const = default;
};
Data Data_Of(int p) {
    const Pattern_Record& r = Pattern(p);
    // The r.Job here is a member of the pattern record, not the global Job that holds NPATT and
    // Cry.
    return {r.Data_File_Name, r.Data_File_Extension, {r.Ins, r.Job, r.Npr, r.Uni},
            {r.Lambda1, r.Lambda2, r.Ratio, r.Thmin, r.Thmax, r.Step, r.Wdt, r.PSD}};
}

TEST_F(Pattern_Data, OkWithoutEditsKeepsEveryPatternOfTheFixtures) {
    for (const char* file : {"xray_one_phase.rcf", "xray_neutron_two_phases.rcf", "profile_matching.rcf",
                             "single_crystal.rcf"}) {
        SCOPED_TRACE(file);
        Read(file);
        for (int p = 1; p <= Job.NPATT; ++p) {
            const Data before = Data_Of(p);
            Gui::Install_Script({}, {Answer(1)});
            Editor::Edit_Pattern_Data_File(Refinement_Model::Process_Job, p);
            EXPECT_EQ(Data_Of(p), before) << "pattern " << p;
        }
        EXPECT_TRUE(Box_Texts().empty());
    }
}

// A 2theta X-ray pattern of a powder job.
void Set_Xray_Pattern() {
    // Only the members named here are set; the rest of the job and of the pattern keeps its
    // earlier state. Tests call this first and then change Cry, Uni or the layout, because a later
    // call would undo those changes.
    Job.NPATT = 1;
    Job.Cry = 0;
    Job.Single_Pattern_Layout = false;
    Pattern_Record& r = Pattern(1);
    r.Data_File_Name = "anglesite";
    r.Data_File_Extension = ".dat";
    r.Ins = 10;
    r.Job = 0;
    r.Npr = 7;
    r.Uni = 0;
    r.Lambda1 = 1.540560f;
    r.Lambda2 = 1.544390f;
    // The negative sign lets the tests tell a kept ratio from one filled in by a tube, which is
    // +0.5.
    r.Ratio = -0.5f;
    r.Thmin = 10.0f;
    r.Thmax = 150.0f;
    r.Step = 0.012345f;  // "(f11.4)" shows 0.0123
    r.Wdt = 8.0f;
    r.PSD = 0.0f;
}

TEST_F(Pattern_Data, TypedValuesAreStored) {
    Set_Xray_Pattern();
    // The list fields take positions, not codes: 7, 4 and 12 end up as Ins 0, Job 2 and Npr 9.
    Gui::Install_Script({}, {Answer(1, {{1099, "sub/run.2.xy"}, {1100, "7"}, {1153, "4"}, {1161, "0.3"},
                                        {1107, "12"}, {1165, "5"}, {1167, "0.02"}})});
    Editor::Edit_Pattern_Data_File(Refinement_Model::Process_Job, 1);
    const Pattern_Record& r = Pattern(1);
    // The name is split at its last dot, so the directory and the earlier dot stay in the name and
    // only ".xy" becomes the extension.
    EXPECT_EQ(r.Data_File_Name, "sub/run.2");
    EXPECT_EQ(r.Data_File_Extension, ".xy");
    EXPECT_EQ(r.Ins, 0);
    EXPECT_EQ(r.Job, 2);
    EXPECT_FLOAT_EQ(r.Ratio, 0.3f);
    EXPECT_EQ(r.Npr, 9);
    EXPECT_FLOAT_EQ(r.Thmin, 5.0f);
    EXPECT_FLOAT_EQ(r.Step, 0.02f);
    // Not typed, so it keeps its value although its neighbours in the dialog changed.
    EXPECT_FLOAT_EQ(r.Lambda1, 1.540560f);
}

TEST_F(Pattern_Data, UneditedValuesOutsideTablesOrFormatsAreKept) {
    Set_Xray_Pattern();
    // These three codes have no position in their lists. An unedited OK must leave them alone
    // instead of storing whatever position is shown.
    Pattern(1).Ins = 99;
    Pattern(1).Job = -2;
    Pattern(1).Npr = 42;
    const Data before = Data_Of(1);
    Gui::Install_Script({}, {Answer(1)});
    Editor::Edit_Pattern_Data_File(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Data_Of(1), before);  // negative Ratio and the step's last digits too
}

TEST_F(Pattern_Data, XrayTubesFillTheWavelengths) {
    Set_Xray_Pattern();
    // One choice in the tube list sets three values at once; the ratio also goes from -0.5 to 0.5.
    Gui::Install_Script({}, {Answer(1, {{1207, "5"}})});
    Editor::Edit_Pattern_Data_File(Refinement_Model::Process_Job, 1);
    EXPECT_FLOAT_EQ(Pattern(1).Lambda1, 0.70932f);
    EXPECT_FLOAT_EQ(Pattern(1).Lambda2, 0.71360f);
    EXPECT_FLOAT_EQ(Pattern(1).Ratio, 0.5f);

    // "User Defined" brings the pattern's own values back.
    Set_Xray_Pattern();
    // Both choices are made in one answer, in this order. The tube has already overwritten the
    // fields when the second choice comes, so the values must come from the pattern: a ratio of
    // 0.5 here would be the tube's. The pattern was set again because the first run stored the
    // tube's values.
    Gui::Install_Script({}, {Answer(1, {{1207, "5"}, {1207, "1"}})});
    Editor::Edit_Pattern_Data_File(Refinement_Model::Process_Job, 1);
    EXPECT_FLOAT_EQ(Pattern(1).Lambda1, 1.540560f);
    EXPECT_FLOAT_EQ(Pattern(1).Ratio, -0.5f);
}

// A time-of-flight pattern switched to 2theta: the wavelength and PSD fields, enabled by the
// switch, start from the pattern's own values and what is typed in them is stored with Uni 0.
TEST_F(Pattern_Data, APatternSwitchedTo2ThetaTakesTheWavelengthsTypedWithIt) {
    struct Case {
        const char* what;
        Fields typed;
        float lambda1, lambda2;
    };
    for (const Case& c : {Case{"both typed", {{1159, "1.2"}, {1160, "1.2"}}, 1.2f, 1.2f},
                          Case{"none typed", {}, 1.540560f, 1.544390f}}) {
        SCOPED_TRACE(c.what);
        Set_Xray_Pattern();
        // With this unit the wavelength fields are disabled when the dialog opens.
        Pattern(1).Uni = 1;
        // Two answers are needed: the first only changes the unit and leaves the dialog open, the
        // second types into the fields that the change has enabled and presses OK. Typed together
        // with the unit, the wavelengths would meet fields that are still disabled.
        Gui::Install_Script({}, {Answer(9999, {{1162, "1"}}), Answer(1, c.typed)});
        Editor::Edit_Pattern_Data_File(Refinement_Model::Process_Job, 1);
        EXPECT_TRUE(Box_Texts().empty());
        EXPECT_EQ(Pattern(1).Uni, 0);
        EXPECT_FLOAT_EQ(Pattern(1).Lambda1, c.lambda1);
        EXPECT_FLOAT_EQ(Pattern(1).Lambda2, c.lambda2);
        // The ratio is typed in neither case, so it stays at the pattern's own value, sign
        // included.
        EXPECT_FLOAT_EQ(Pattern(1).Ratio, -0.5f);
    }
}

TEST_F(Pattern_Data, DisabledQuantitiesAreNotTouched) {
    struct Case {
        const char* what;
        int cry, uni;
        Fields typed;
    };
    // The wavelengths typed are within the accepted range, so it is the disabled state of the
    // fields that must keep them out, not a refusal.
    const Fields wavelengths = {{1159, "2.0"}, {1160, "2.0"}, {1161, "1"}, {1169, "5"}};
    const Fields single = {{1159, "2.0"}, {1160, "2.0"}, {1161, "1"}, {1168, "3"}};
    for (const Case& c : {Case{"time of flight", 0, 1, wavelengths}, Case{"energy", 0, 2, wavelengths},
                          Case{"single crystal", 1, 0, single}}) {
        SCOPED_TRACE(c.what);
        Set_Xray_Pattern();
        Job.Cry = c.cry;
        Pattern(1).Uni = c.uni;
        // Taken after Cry and Uni are set, so the comparison also shows that the unit stays as the
        // case chose it.
        const Data before = Data_Of(1);
        Gui::Install_Script({}, {Answer(1, c.typed)});
        Editor::Edit_Pattern_Data_File(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Data_Of(1), before);
    }
}

TEST_F(Pattern_Data, RefusalsAndCancelStoreNothing) {
    struct Case {
        const char* what;
        Fields typed;
        int button;
        bool box;
    };
    // The first two cases pair an acceptable choice in 1100 with a Cancel or a bad number. Ins
    // must stay 10 in both, so nothing may be stored before all fields have been checked.
    const std::vector<Case> cases = {
        {"cancel", {{1100, "7"}, {1165, "3"}, {1099, "other.dat"}}, 2, false},
        {"a range that is no number", {{1100, "7"}, {1165, "low"}}, 1, true},
        {"an angle above 360", {{1153, "2"}, {1166, "400"}}, 1, true},
        {"a wavelength above 50", {{1159, "60"}}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set_Xray_Pattern();
        const Data before = Data_Of(1);
        // The last answer closes the message box. The refused dialog is still open then and ends
        // as Cancel when the script runs out; in the cancel case no box asks for that answer.
        Gui::Install_Script({}, {Answer(c.button, c.typed), Answer(1)});
        Editor::Edit_Pattern_Data_File(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Data_Of(1), before);
        // An unreadable number and a number out of range, such as 400 for an angle or 60 for a
        // wavelength, give the same message.
        EXPECT_EQ(Box_Texts(), c.box ? std::vector<std::string>{"There are some fields undefined"}
                                     : std::vector<std::string>{});
    }
}

TEST_F(Pattern_Data, SinglePatternLayoutShowsTheJobsOwnDataFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "editor_pattern_data_test";
    fs::create_directories(dir);
    // The stream is a temporary, so the file is written and closed before the dialog opens.
    std::ofstream(dir / "job.csv") << "1 2\n";
    Set_Xray_Pattern();
    Job.Single_Pattern_Layout = true;
    // The job code is the path without an extension; with ".csv" added it is the file just made.
    Editor::Shell_Part().File_State.Job_Code = (dir / "job").string();
    // Unedited: the model's name stays; Browse with a name without a dot gets ".csv"; a
    // name typed becomes the pattern's.
    Gui::Install_Script({}, {Answer(1)});
    Editor::Edit_Pattern_Data_File(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Data_File_Name, "anglesite");
    // The first answer presses Browse, the file answer gives the path, and the button press then
    // accepts the dialog.
    Gui::Install_Script({Button(300, 1)}, {Answer(1105), File_Answer((dir / "other").string())});
    Editor::Edit_Pattern_Data_File(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Data_File_Name, (dir / "other").string());
    EXPECT_EQ(Pattern(1).Data_File_Extension, ".csv");
    // The checks above are EXPECTs, so a failed one still lets the directory be removed.
    fs::remove_all(dir);
}

// The data file of a single-crystal job is its integrated-intensity file: the browser offers
// it first; a powder job is offered the profile formats only.
TEST_F(Pattern_Data, SingleCrystalJobBrowsesForTheIntegratedIntensityFile) {
    for (const int cry : {1, 0}) {
        SCOPED_TRACE(cry);
        Set_Xray_Pattern();
        Job.Cry = cry;
        // With this, Job.Cry is the only setting that differs between the two runs, so a change in
        // the filter must come from it.
        for (auto& phase : Pattern(1).Phase) phase.Irf = 0;  // no phase of integrated intensities
        Gui::Install_Script({Button(300, 1)}, {Answer(1105), File_Answer("")});
        Editor::Edit_Pattern_Data_File(Refinement_Model::Process_Job, 1);
        // An ASSERT, because the next line reads the first entry.
        ASSERT_EQ(Gui::Recorded().file_dialogs.size(), 1u);
        const std::string& filter = Gui::Recorded().file_dialogs[0].second;
        // Searching backwards from position 0 can match only at the start, so this is a test of
        // the prefix: it must be there for Cry 1 and not for Cry 0.
        EXPECT_EQ(filter.rfind("Integrated Intensities|*.int;*.hkl|", 0) == 0, cry == 1) << filter;
        // The profile formats are offered to both kinds of job.
        EXPECT_NE(filter.find("*.dat;*.csv;*.xrdml"), std::string::npos);
    }
    Job.Cry = 0;
}

}  // namespace
