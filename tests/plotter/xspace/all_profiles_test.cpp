// The change of x-space of the whole window and the grids of conversion constants, through the
// scripted person: refusals, the checks of all wavelengths or dtt1, "Set all", OK and Cancel.
#include "tests/plotter/xspace/xspace_test_support.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include "plotter/shared/plotter_state.hpp"

namespace {

using namespace Plotter;
using Xspace_Test::Answer;
using Xspace_Test::File;
using Xspace_Test::Load;
using Xspace_Test::Profile;

// Changes loaded profiles from one x-space to another and checks what is left in the shared state.
// The tests load small profiles, script answers and button presses where a dialog is due, and call
// Convert_Profiles_Xspace or one of the two grid dialogs directly. The conversion refuses
// impossible pairs, and it opens a grid of constants when a loaded profile has an unusable one.
// Status 0 means done and -1 refused or cancelled, with the x values as before. Plotter state is
// global, so it is reset between sets of profiles.
constexpr double Pi = 3.14159265358979323846;

class XspaceAllProfiles : public ::testing::Test {
protected:
    void SetUp() override { Xspace_Test::Start(); }
    void TearDown() override { Gui::Remove_Script(); }
};

Gui::Message Press(int dialog, int button) {
    Gui::Message m;
    m.kind = Gui::Message_Kind::Button;
    m.dialog = dialog;
    m.value = button;
    return m;
}

// Stands for a menu command that reaches the queue while a grid is open; the grid has to drop it.
Gui::Message Command(int number) {
    Gui::Message m;
    m.kind = Gui::Message_Kind::Command;
    m.value = number;
    return m;
}

TEST_F(XspaceAllProfiles, ChangesThatCannotBeMadeAreRefusedAndConvertNothing) {
    struct Case {
        std::string present, target;
        bool mixed;
        std::string message;
    };
    // Messages are compared in full, blanks included: the text for an unknown present space has
    // two blanks before the colon when the target is q-space and one for d-space and s-space. The
    // mixed rows are refused because 2theta and TOF each suit profiles of one origin only.
    const std::vector<Case> cases = {
        {"2theta", "2theta", false, "Same xspace..."},
        {"2theta", "TOF", false, "Fault in Curvello: Impossible to convert 2theta -> TOF"},
        {"TOF", "2theta", false, "Fault in Curvello: Impossible to convert TOF -> 2theta"},
        {"d-space", "2theta", true,
         "Profiles with diferent scat_var were loaded.\rUnable to converter xspace to scar_var of origin."},
        {"d-space", "TOF", true,
         "Profiles with diferent scat_var were loaded.\rUnable to converter xspace to scar_var of origin."},
        {"mono", "d-space", false, "Conversion not possible"},
        {"mono", "2theta", false, "Conversion not possible"},
        {"mono", "s-space", false, "Conversion not posible"},
        {"Energy", "q-space", false, "Curvello in unknown xspace  : Energy"},
        {"Energy", "d-space", false, "Curvello in unknown xspace : Energy"},
        {"----", "s-space", false, "Curvello in unknown xspace : ----"},
        {"2theta", "Lambda", false, "Unknown Xspace target"},
    };
    for (const Case& c : cases) {
        Reset_Plotter_State();
        Load(Profile("2theta", {10.f, 20.f}, 1.5406f), File("a.dat"));
        Shared_State().Present_Xspace = c.present;
        Shared_State().Mixed_Scattering_Variables = c.mixed;
        // Starts at 5, which is neither result, so a status the function failed to set would show
        // up.
        int status = 5;
        std::string message;
        Convert_Profiles_Xspace(c.target, status, message);
        EXPECT_EQ(status, -1) << c.present << " -> " << c.target;
        EXPECT_EQ(message, c.message) << c.present << " -> " << c.target;
        EXPECT_EQ(Shared_State().Present_Xspace, c.present);
        EXPECT_EQ(Shared_State().Profile_Data[0].X, (std::vector<float>{10.f, 20.f}));
    }
}

TEST_F(XspaceAllProfiles, EveryProfileGoesThroughDToTheTarget) {
    // Three 2theta profiles of one wavelength to Q: no dialog, Q = 4 pi sin(theta) / lambda.
    Gui::Install_Script({});
    for (int k = 0; k < 3; ++k) Load(Profile("2theta", {20.f + 10.f * static_cast<float>(k), 80.f}, 1.5406f), File("p.dat"));
    Shared_State().Present_Xspace = "2theta";
    int status = -1;
    std::string message;
    Convert_Profiles_Xspace("q-space", status, message);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
    EXPECT_EQ(Shared_State().Present_Xspace, "q-space");
    EXPECT_EQ(Shared_State().Plot_X_Title, "Q (\xC5-1)");
    EXPECT_TRUE(Gui::Menu_Checked(Menu_Xspace_Q));
    for (int k = 0; k < 3; ++k) {
        const double two_theta = 20.0 + 10.0 * k;
        // For 2theta = 20 this is 4 pi sin(10 deg) / 1.5406, about 1.4164. The s value checked
        // further down is that over 2 pi, about 0.2254, which equals 1/d for d of about 4.436.
        const double q = 4 * Pi * std::sin(two_theta / 2 * Pi / 180) / 1.5406;
        EXPECT_NEAR(Shared_State().Profile_Data[static_cast<std::size_t>(k)].X[0], q, 2e-6 * q) << k;
    }
    // Q to s divides by 2 pi, the order kept; then back to 2theta through d.
    const std::vector<float> q_values = Shared_State().Profile_Data[0].X;
    Convert_Profiles_Xspace("s-space", status, message);
    ASSERT_EQ(status, 0);
    for (std::size_t i = 0; i < q_values.size(); ++i) EXPECT_NEAR(Shared_State().Profile_Data[0].X[i], q_values[i] / (2 * Pi), 1e-6);
    Convert_Profiles_Xspace("2theta", status, message);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(Shared_State().Profile_Data[2].X[0], 40.0, 1e-4);
    EXPECT_NEAR(Shared_State().Profile_Data[2].X[1], 80.0, 1e-4);

    // Profiles of both origins share d, Q and s.
    Reset_Plotter_State();
    Load(Profile("2theta", {30.f}, 1.5406f), File("x.dat"));
    Load(Profile("TOF", {12000.f}, 6000.f), File("t.dat"));
    Shared_State().Present_Xspace = "d-space";
    // Load stored the values of the origin space, so the d values that match Present_Xspace are
    // put in by hand. Going from d to s needs no wavelength or dtt1, just s = 1/d, and d = 2 gives
    // 0.5. That is why mixed origins are allowed here but not on the way to 2theta or TOF.
    Shared_State().Profile_Data[0].X = {static_cast<float>(1.5406 / (2 * std::sin(15 * Pi / 180)))};
    Shared_State().Profile_Data[1].X = {2.0f};
    Shared_State().Mixed_Scattering_Variables = true;
    Convert_Profiles_Xspace("s-space", status, message);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(Shared_State().Profile_Data[1].X[0], 0.5, 1e-7);
    // No profile loaded: the check passes without a dialog and the space changes.
    Reset_Plotter_State();
    Shared_State().Present_Xspace = "2theta";
    Convert_Profiles_Xspace("d-space", status, message);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Shared_State().Present_Xspace, "d-space");
    EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
}

TEST_F(XspaceAllProfiles, AZeroWavelengthOpensTheGridOfAllProfiles) {
    struct Case {
        std::string name;
        std::deque<Gui::Scripted_Answer> answers;
        std::deque<Gui::Message> presses;
        int status;
        std::string message;  // empty: not looked at
        float lambda2_of_2;   // profile 2's wavelength afterwards
    };
    // A typed cell reads "row,column,text", counted from 1: column 1 is the file name and column 2
    // the first wavelength, so "2,2,1.3" repairs two.dat while "3,2,2.0" leaves it at 0. Answers 1
    // and 2 are OK and Cancel and end the grid at once. Button_Set_All keeps it open, so those
    // cases need a press of OK or Cancel afterwards, and the filled values reach the profiles only
    // with OK.
    const std::vector<Case> cases = {
        {"Cancel", {Answer(2)}, {}, -1, "Conversion of xspace cancelled", 0.f},
        {"Set all then Cancel", {Answer(Button_Set_All, {{Field_Set_All_Lambda, "1.5406"}})},
         {Press(Dialog_Wavelength_Grid, Button_Cancel)}, -1, "Conversion of xspace cancelled", 0.f},
        {"Set all then OK", {Answer(Button_Set_All, {{Field_Set_All_Lambda, "1.5406"}})},
         {Press(Dialog_Wavelength_Grid, Button_Ok)}, 0, "", 1.5406f},
        {"OK with profile 2 still 0", {Answer(1, {{Grid_Wavelengths, "3,2,2.0"}})}, {}, -1,
         "Invalid value of wavelength found in:\rtwo.dat\r", 0.f},
        {"the cell typed", {Answer(1, {{Grid_Wavelengths, "2,2,1.3"}})}, {}, 0, "", 1.3f},
        {"a typed file name is not stored", {Answer(1, {{Grid_Wavelengths, "2,1,other"}, {Grid_Wavelengths, "2,2,1.3"}})},
         {}, 0, "", 1.3f},
        {"an unreadable cell keeps its value", {Answer(1, {{Grid_Wavelengths, "2,2,abc"}})}, {}, -1,
         "Invalid value of wavelength found in:\rtwo.dat\r", 0.f},
    };
    for (const Case& c : cases) {
        Reset_Plotter_State();
        Load(Profile("2theta", {10.f, 20.f}, 1.5406f, 1.5444f), File("one.dat"));
        // This is the one profile with a first wavelength of 0. It alone makes the grid open, and
        // it alone may be named in the message if it is still 0 after OK.
        Load(Profile("2theta", {10.f, 20.f}, 0.f, 1.5444f), File("two.dat"));
        Load(Profile("2theta", {10.f, 20.f}, 2.0f, 2.0f), File("three.dat"));
        Shared_State().Present_Xspace = "2theta";
        Gui::Install_Script(c.presses, c.answers);
        int status = 5;
        std::string message;
        Convert_Profiles_Xspace("d-space", status, message);
        EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{Dialog_Wavelength_Grid}) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(message, c.message) << c.name;
        }
        // lambda2_of_2 is the first wavelength of profile 2, the one the conversion checks; lambda
        // 2 itself is Wavelengths[1].
        EXPECT_FLOAT_EQ(Shared_State().Profile_Data[1].Wavelengths[0], c.lambda2_of_2) << c.name;
        EXPECT_EQ(Shared_State().Profile_Files[1].File_Name, "two.dat") << c.name;
        // Lambda 2 is shown read-only and written back as shown.
        EXPECT_FLOAT_EQ(Shared_State().Profile_Data[1].Wavelengths[1], 1.5444f) << c.name;
        const bool converted = c.status == 0;
        EXPECT_EQ(Shared_State().Present_Xspace, converted ? "d-space" : "2theta") << c.name;
        // The change is all or nothing. Profile 1 has had a valid wavelength from the start, yet
        // its 10 must stay in place when profile 2 stops the conversion.
        EXPECT_EQ(Shared_State().Profile_Data[0].X[0] != 10.f, converted) << c.name;
        if (c.name == "Set all then OK") {
            EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].Wavelengths[0], 1.5406f);
            EXPECT_FLOAT_EQ(Shared_State().Profile_Data[2].Wavelengths[0], 1.5406f);
            EXPECT_FLOAT_EQ(Shared_State().Profile_Data[2].Wavelengths[1], 2.0f);  // lambda 2 is not set
        }
        EXPECT_FALSE(Gui::Dialog_Loaded(Dialog_Wavelength_Grid)) << c.name;
        Gui::Remove_Script();
    }
}

TEST_F(XspaceAllProfiles, TheDttGridSetsBothConstantsOfEveryRow) {
    struct Case {
        std::string name;
        std::deque<Gui::Scripted_Answer> answers;
        std::deque<Gui::Message> presses;
        int status;
        float dtt1, dtt2;  // of every profile afterwards
    };
    // The last case fills dtt1 through Set all but sends no OK of this grid. If the OK of dialog
    // 156 were taken for its own, the profiles would end with dtt1 = 5000 instead of 0.
    const std::vector<Case> cases = {
        {"Set all then OK",
         {Answer(Button_Set_All, {{Field_Set_All_Dtt1, "5000"}, {Field_Set_All_Dtt2, "-1.25"}})},
         {Press(Dialog_Dtt_Grid, Button_Ok)}, 0, 5000.f, -1.25f},
        {"Set all then Cancel",
         {Answer(Button_Set_All, {{Field_Set_All_Dtt1, "5000"}, {Field_Set_All_Dtt2, "-1.25"}})},
         {Press(Dialog_Dtt_Grid, Button_Cancel)}, -1, 0.f, 7.f},
        // Other messages and other dialogs' buttons are dropped; the window's close request
        // ends the grid as Cancel.
        {"only its own buttons count",
         {Answer(Button_Set_All, {{Field_Set_All_Dtt1, "5000"}})},
         {Press(156, Button_Ok), Command(40002)}, -1, 0.f, 7.f},
    };
    for (const Case& c : cases) {
        Reset_Plotter_State();
        Load(Profile("TOF", {1000.f}, 0.f, 7.f), File("t1.dat"));
        Load(Profile("TOF", {1000.f}, 0.f, 7.f), File("t2.dat"));
        Gui::Install_Script(c.presses, c.answers);
        int status = 5;
        Profile_Dtt_Grid_Dialog(status);
        EXPECT_EQ(status, c.status) << c.name;
        for (int k = 0; k < 2; ++k) {
            EXPECT_FLOAT_EQ(Shared_State().Profile_Data[static_cast<std::size_t>(k)].Wavelengths[0], c.dtt1) << c.name;
            EXPECT_FLOAT_EQ(Shared_State().Profile_Data[static_cast<std::size_t>(k)].Wavelengths[1], c.dtt2) << c.name;
        }
        Gui::Remove_Script();
        // Messages left in the queue would otherwise be read by the next case's grid and could end
        // it early.
        Gui_Test::Drain_Messages();
    }
    // With no profile loaded the grid has no rows and OK stores nothing.
    Reset_Plotter_State();
    Gui::Install_Script({}, {Answer(1)});
    int status = 5;
    Profile_Wavelengths_Grid_Dialog(status);
    EXPECT_EQ(status, 0);
    // A TOF window checks dtt1 only: dtt2 may be anything, and the heading names dtt.
    Reset_Plotter_State();
    // OK is pressed without typing, so dtt1 is still 0 when the values are checked again, and that
    // alone causes the refusal. The -3 in dtt2 plays no part in it.
    Load(Profile("TOF", {1000.f}, 0.f, -3.f), File("bad.dat"));
    Shared_State().Present_Xspace = "TOF";
    Gui::Install_Script({}, {Answer(1)});
    std::string message;
    Convert_Profiles_Xspace("d-space", status, message);
    // status still held 0 from the empty grid above, so -1 can only come from this call.
    EXPECT_EQ(status, -1);
    EXPECT_EQ(message, "Invalid values of ddt1/dtt2 found for:\rbad.dat\r");
    EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{Dialog_Dtt_Grid});
}

}  // namespace
