// The present x-space with its menu states and axis titles, and the matching of a newly read
// profile: accepted, converted (after the scripted wavelength or dtt1/dtt2 dialog) or refused.
#include "tests/plotter/xspace/xspace_test_support.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include "plotter/shared/plotter_state.hpp"

namespace {

using namespace Plotter;
using Xspace_Test::File;
using Xspace_Test::Answer;
using Xspace_Test::Profile;

// Runs Set_Present_Xspace and Match_Profile_Xspace against tables of cases and compares the menu,
// the shared plotter state, the profile's values and the caller's status and message with literal
// expectations. The menu and the plotter state outlive a single call, so a test has to set the
// present space, the menu marks or the dialog script before the call whose effect it checks.
// Profiles built in memory stand for newly read files, and their first two Wavelengths entries
// decide whether a conversion can go ahead or has to ask through a dialog first. Expected numbers
// are computed here in double precision, apart from the code under test.
constexpr double Pi = 3.14159265358979323846;

// GoogleTest builds a new fixture object for each test, but the menu and Shared_State() belong to
// the process, so the clean start has to come from SetUp and not from members.
class XspaceMatching : public ::testing::Test {
protected:
    void SetUp() override { Xspace_Test::Start(); }
    // Runs after a failed expectation too, so a script installed in a test body cannot answer
    // dialogs of the next test.
    void TearDown() override { Gui::Remove_Script(); }
};

// The two change items are looked at only for being enabled; the five space items also carry a
// check mark.
const std::vector<int> Menu_Items{Menu_Xspace_2theta, Menu_Xspace_Tof, Menu_Xspace_D,         Menu_Xspace_Q,
                                  Menu_Xspace_S,      Menu_Change_Wavelength, Menu_Change_Dtt};

TEST_F(XspaceMatching, PresentXspaceSetsTheMenuAndTheTitles) {
    struct Case {
        std::string name;
        int checked;               // 0: none
        // An item of that group that is missing from the set must be disabled, so an empty set
        // demands that all five are grey.
        std::set<int> enabled;     // among the d, Q, s and change items
        std::string x_title, y_title;
    };
    const std::set<int> dqs{Menu_Xspace_D, Menu_Xspace_Q, Menu_Xspace_S};
    // The order matters: the "----" row expects the titles left by the "Distance" row before it,
    // and "mono" after "s-space" shows d, Q and s being disabled again. In the titles a hex escape
    // runs on for as long as hex digits follow; here it ends at 's', ')' or '-'. A unit starting
    // with a to f would be swallowed and needs a split literal.
    const std::vector<Case> cases = {
        {"2theta", Menu_Xspace_2theta, {Menu_Change_Wavelength, Menu_Xspace_D, Menu_Xspace_Q, Menu_Xspace_S},
         "2theta (deg)", "Intensity (arb. units)"},
        {"TOF", Menu_Xspace_Tof, {Menu_Change_Dtt, Menu_Xspace_D, Menu_Xspace_Q, Menu_Xspace_S},
         "TOF (\xB5sec)", "Intensity (arb. units)"},
        {"d-space", Menu_Xspace_D, dqs, "d-spacing (\xC5)", "Intensity (arb. units)"},
        {"q-space", Menu_Xspace_Q, dqs, "Q (\xC5-1)", "Intensity (arb. units)"},
        {"s-space", Menu_Xspace_S, dqs, "s (\xC5-1)", "Intensity (arb. units)"},
        {"mono", 0, {}, "sin(theta)/lambda", "Fcalc. - Fobs."},
        {"Lambda", 0, {}, "Lambda", "F(Lambda)"},
        {"Energy", 0, {}, "Energy", "F(Energy)."},
        {"Frequency", 0, {}, "Frequency", "F(Frequency)"},
        {"Temperature", 0, {}, "Temperature", "F(Temperature)"},
        {"Time", 0, {}, "Time", "F(time)"},
        {"Distance", 0, {}, "Distance(R) (Angstroms)", "G(R)"},
        // An unknown name, "----" included, clears the menu and keeps the titles.
        {"----", 0, {}, "Distance(R) (Angstroms)", "G(R)"},
    };
    // Start from a menu with everything checked and enabled, so that every reset shows.
    for (int item : Menu_Items) {
        // Done once, before the loop: the 2theta row must then clear the other four marks and
        // disable Menu_Change_Dtt, and later rows start from what the row before them left.
        Gui::Set_Menu_Checked(item, true);
        Gui::Set_Menu_Enabled(item, true);
    }
    for (const Case& c : cases) {
        // The three added blanks must not reach the state: "TOF   " has to be stored as "TOF" and
        // still be recognised.
        Set_Present_Xspace(c.name + "   ");
        EXPECT_EQ(Shared_State().Present_Xspace, c.name);
        for (int item : Menu_Items) {
            if (item == Menu_Change_Wavelength || item == Menu_Change_Dtt) {
                EXPECT_EQ(Gui::Menu_Enabled(item), c.enabled.count(item) == 1) << c.name << " " << item;
                continue;
            }
            // At most one item may be checked; with checked at 0 no item matches, so every mark
            // must be gone.
            EXPECT_EQ(Gui::Menu_Checked(item), item == c.checked) << c.name << " " << item;
            if (item != Menu_Xspace_2theta && item != Menu_Xspace_Tof) {
                EXPECT_EQ(Gui::Menu_Enabled(item), c.enabled.count(item) == 1) << c.name << " " << item;
            }
        }
        EXPECT_EQ(Shared_State().Plot_X_Title, c.x_title) << c.name;
        EXPECT_EQ(Shared_State().Plot_Y_Title, c.y_title) << c.name;
    }
    // The enabled state of 2theta and TOF is not this routine's.
    EXPECT_TRUE(Gui::Menu_Enabled(Menu_Xspace_2theta));
    EXPECT_TRUE(Gui::Menu_Enabled(Menu_Xspace_Tof));
    // The second argument changes only the y title wanted here: the table's plain "Distance" gives
    // "G(R)", with "PRF" it is "G(R) x 1000".
    Set_Present_Xspace("Distance", "PRF");
    EXPECT_EQ(Shared_State().Plot_Y_Title, "G(R) x 1000");
    Set_Present_Xspace("a name much longer than twenty characters");
    // The name is cut after 20 characters: "a name much longer " is 19, and the "t" of "than" is
    // the twentieth.
    EXPECT_EQ(Shared_State().Present_Xspace, "a name much longer t");
}

TEST_F(XspaceMatching, ProfilesAreAcceptedOrRefusedByPresentSpaceAndKind) {
    struct Case {
        std::string present, variable;
        int status;
        std::string message;
    };
    const std::string cr = "\r";
    const std::string spaces = "It is not possible to merge different x-spaces";
    // Texts are compared exactly, so the capital in "Present Space", the blank before a comma and
    // the blank ending the 2theta/TOF message all count; the TOF/2theta message has no such blank.
    // Variable names are case-sensitive: "2theta" is accepted where "2Theta" is unknown. An equal
    // space is not enough in itself, as mono on mono is refused while Distance on Distance is
    // accepted.
    const std::vector<Case> cases = {
        {"----", "Temperature", 0, "noerror"},
        {"----", "2theta", 0, "noerror"},
        {"----", "2Theta", -1, "Unknown scattering variable: 2Theta"},
        {"----", "d-space", -1, "Unknown scattering variable: d-space"},
        {"2theta", "2theta", 0, "noerror"},
        {"2theta", "TOF", -1,
         "Present space: 2theta, file in TOF," + cr + "It is not possible to merge different scattering variables "},
        {"2theta", "mono", -1,
         "Present Space: 2theta, file type Integrated Intensity," + cr + "conversion of xspace is not permitted"},
        {"2theta", "Energy", -1, "Present Space: 2theta, file type: General Abcisa," + cr + spaces},
        {"2theta", "d-space", -1, "Unknown scattering variable: d-space"},
        {"TOF", "2theta", -1,
         "Present space: TOF, file in 2theta," + cr + "It is not possible to merge different scattering variables"},
        {"TOF", "TOF", 0, "noerror"},
        {"TOF", "mono", -1, "Present space: TOF, file type Integrated Intensity," + cr + "conversion of xspace is not permitted"},
        {"TOF", "Time", -1, "Present Space: TOF, file type: General Abcisa," + cr + spaces},
        {"mono", "2theta", -1,
         "Present space: Integrated Intensity, file in 2theta," + cr + "conversion of xspace is not permitted"},
        {"mono", "TOF", -1, "Present space: Integrated Intensity, file in TOF," + cr + "conversion of xspace is not permitted"},
        {"mono", "mono", -1,
         "Present space: Integrated Intensity, file type Integrated Intensity," + cr +
             "only one profile of type Integrated Intensity can be plotted at same time"},
        {"mono", "Lambda", -1, "Present Space: Integrated Intensity, file type: General Abcisa," + cr + spaces},
        {"d-space", "mono", -1,
         "Present space: d-spacing, file type Integrated Intensity," + cr +
             "only a single Integrated Intensity type is allowed at the same time"},
        {"d-space", "Energy", -1, "Present Space: d-spacing, file type: General Abcisa," + cr + spaces},
        {"q-space", "mono", -1,
         "Present Space: q-space, file type Integrated Intensity ," + cr +
             "only one profile of type Integrated Intensity is allowed at same time"},
        {"q-space", "Energy", -1, "Present Space: q-space, file type: General Abcisa," + cr + spaces},
        {"s-space", "mono", -1,
         "Present Space: s-space, file type Integrated Intensity," + cr +
             "only one Integrated Intensity pattern is allowed at the same time"},
        {"s-space", "Energy", -1, "Present Space: s-space, file type: General Abcisa," + cr + spaces},
        {"s-space", "2Theta", -1, "Unknown scattering variable: 2Theta"},
        {"Energy", "2theta", -1, "Present space: Energy, file in 2Theta," + cr + spaces},
        {"Energy", "TOF", -1, "Present space: Energy, file in TOF," + cr + spaces},
        {"Energy", "mono", -1, "Present Space: Energy, file type Integrated Intensity " + cr + spaces},
        {"Distance", "Time", -1, "Present Space: Distance, file type General Abcisa " + cr + spaces},
        {"Distance", "Distance", 0, "noerror"},
        {"Distance", "q-space", -1, "Unknown scattering variable: q-space"},
        {"Nowhere", "2theta", -1, "Curvello in unknown X-space "},
    };
    for (const Case& c : cases) {
        Reset_Plotter_State();
        Shared_State().Present_Xspace = c.present;
        Shared_State().Plot_X_Title = "kept";
        Diffraction_Pattern p = Profile(c.variable, {10.f, 20.f}, 1.5406f);
        const Diffraction_Pattern before = p;
        Profile_File_Record f = File("new.dat");
        // Neither 7 nor "as passed" is an expected result, so a row passes only if the call writes
        // both outputs, "noerror" on acceptance included.
        Shared_State().Xspace_Status = 7;
        Shared_State().Xspace_Message = "as passed";
        // The outputs are the shared state's own fields, so the routine writes its result into the
        // same object from which it reads the present space.
        Match_Profile_Xspace(p, f, Shared_State().Xspace_Status, Shared_State().Xspace_Message);
        const std::string label = c.present + " / " + c.variable;
        EXPECT_EQ(Shared_State().Xspace_Status, c.status) << label;
        EXPECT_EQ(Shared_State().Xspace_Message, c.message) << label;
        EXPECT_EQ(p.X, before.X) << label;  // nothing of these is converted
        // Only an empty window ("----") adopts the variable of an accepted profile; a refused one
        // must leave it at "----".
        const bool takes_space = c.present == "----" && c.status == 0;
        EXPECT_EQ(Shared_State().Present_Xspace, takes_space ? c.variable : c.present) << label;
        // A refusal must not touch the titles of what is already plotted. Accepted rows are left
        // out because adopting a space sets new titles.
        if (c.status != 0) {
            EXPECT_EQ(Shared_State().Plot_X_Title, "kept") << label;
        }
    }
    // The empty window takes a general abscissa with its titles, no menu item by this routine.
    Reset_Plotter_State();
    // The menu is built once per process, so marks from earlier calls can still be there; clearing
    // them gives the check below a known start.
    for (int item : Menu_Items) Gui::Set_Menu_Checked(item, false);
    Diffraction_Pattern t = Profile("Temperature", {1.f}, 0.f);
    Profile_File_Record f = File("t.dat");
    Match_Profile_Xspace(t, f, Shared_State().Xspace_Status, Shared_State().Xspace_Message);
    EXPECT_EQ(Shared_State().Plot_X_Title, "Temperature");
    EXPECT_EQ(Shared_State().Plot_Y_Title, "F(Temperature)");
    for (int item : Menu_Items) EXPECT_FALSE(Gui::Menu_Checked(item)) << item;
    // The message is cut to the caller's width.
    std::string short_message;
    int status = -1;
    Shared_State().Present_Xspace = "2theta";
    Diffraction_Pattern tof = Profile("TOF", {1.f}, 1.f);
    // The optional last argument is the width: the first 10 characters of "Present space: 2theta,
    // ..." are "Present sp".
    Match_Profile_Xspace(tof, f, status, short_message, 10);
    EXPECT_EQ(short_message, "Present sp");
}

TEST_F(XspaceMatching, ProfilesOfAnotherOriginAreConvertedIntoThePresentSpace) {
    // Present d, Q and s take 2theta (Bragg) and TOF profiles, without a dialog when the
    // constants are there; the message is left as passed.
    struct Case {
        std::string present, variable;
        // c1 and c2 go into Wavelengths[0] and [1]: the wavelength for a 2theta profile, dtt1 and
        // dtt2 for a TOF profile.
        float c1, c2, x;
        double expected;
    };
    // theta is half of the 2theta value 40 used in the rows. This gives d = 1.5406 / (2 sin 20) =
    // 2.2522, Q = 2.7898 and s = 0.4440.
    const double lambda = 1.5406, theta = 20.0 * Pi / 180.0;
    // With dtt2 at 0 the calibration is linear, d = t / dtt1 = 12000 / 6000 = 2, so Q is pi and s
    // is 0.5.
    const double d_tof = 12000.0 / 6000.0;
    const std::vector<Case> cases = {
        {"d-space", "2theta", 1.5406f, 0.f, 40.f, lambda / (2 * std::sin(theta))},
        {"q-space", "2theta", 1.5406f, 0.f, 40.f, 4 * Pi * std::sin(theta) / lambda},
        {"s-space", "2theta", 1.5406f, 0.f, 40.f, 2 * std::sin(theta) / lambda},
        {"d-space", "TOF", 6000.f, 0.f, 12000.f, d_tof},
        {"q-space", "TOF", 6000.f, 0.f, 12000.f, 2 * Pi / d_tof},
        {"s-space", "TOF", 6000.f, 0.f, 12000.f, 1 / d_tof},
    };
    // Installed once without answers and kept for all rows, so the check after the loop covers a
    // dialog opened by any of them.
    Gui::Install_Script({});
    for (const Case& c : cases) {
        Reset_Plotter_State();
        Shared_State().Present_Xspace = c.present;
        Diffraction_Pattern p = Profile(c.variable, {c.x}, c.c1, c.c2);
        Profile_File_Record f = File("c.dat");
        int status = -1;
        std::string message = "as passed";
        Match_Profile_Xspace(p, f, status, message);
        EXPECT_EQ(status, 0) << c.present << c.variable;
        EXPECT_EQ(message, "as passed");
        // The tolerance is relative, about 4.5e-6 for d = 2.2522, which leaves room for single
        // precision rounding.
        EXPECT_NEAR(p.X[0], c.expected, 2e-6 * c.expected) << c.present << " " << c.variable;
        // X now holds values of the present space while Scattering_Variable still names the space
        // the profile came from. The two differ after a conversion, so the name does not tell the
        // unit of X.
        EXPECT_EQ(p.Scattering_Variable, c.variable);
        EXPECT_EQ(Shared_State().Present_Xspace, c.present);
    }
    EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
}

TEST_F(XspaceMatching, MissingConstantsAreAskedForOnce) {
    struct Case {
        std::string name, present, variable;
        // Answer(1, ...) types the fields and presses OK, Answer(2, ...) presses Cancel.
        std::deque<Gui::Scripted_Answer> answers;
        int dialog;
        int status;
        std::string message;     // empty: left as passed
        // Checked after refusals too: typed values reach the profile even when the load fails, as
        // with 1.2 on Cancel or a dtt2 of 3 beside a dtt1 of 0.
        float c1, c2;            // the constants afterwards
        bool converted;
    };
    const std::string lambda_fault = "lambda<=0 - Value incorrect for zero.dat\rOperation cancelled.";
    // 1e39 is above the largest float, about 3.4e38, and must end as a constant of 0 and a
    // refusal, not as infinity. Junk text ends the same way. For TOF only dtt1 has to be positive;
    // a dtt2 of -2.5 is accepted.
    const std::vector<Case> cases = {
        {"OK with a wavelength", "d-space", "2theta", {Answer(1, {{Field_Profile_Lambda, "1.5406"}})}, Dialog_Set_Lambda, 0, "",
         1.5406f, 0.f, true},
        {"OK with 0", "d-space", "2theta", {Answer(1, {{Field_Profile_Lambda, "0"}})}, Dialog_Set_Lambda, -1, lambda_fault, 0.f,
         0.f, false},
        {"OK with junk", "d-space", "2theta", {Answer(1, {{Field_Profile_Lambda, "abc"}})}, Dialog_Set_Lambda, -1, lambda_fault,
         0.f, 0.f, false},
        {"OK with a wavelength beyond single precision", "d-space", "2theta", {Answer(1, {{Field_Profile_Lambda, "1e39"}})},
         Dialog_Set_Lambda, -1, lambda_fault, 0.f, 0.f, false},
        {"OK with a dtt1 beyond single precision", "d-space", "TOF", {Answer(1, {{Field_Profile_Dtt1, "-1e39"}})},
         Dialog_Set_Dtt, -1, "vtt1 <= 0 - Value incorrect for zero.dat\rOperation cancelled.", 0.f, 0.f, false},
        {"Cancel keeps what was typed", "d-space", "2theta", {Answer(2, {{Field_Profile_Lambda, "1.2"}})}, Dialog_Set_Lambda,
         -1, "Load profile cancelled", 1.2f, 0.f, false},
        {"dtt1 and dtt2 typed", "s-space", "TOF",
         {Answer(1, {{Field_Profile_Dtt1, "5000"}, {Field_Profile_Dtt2, "-2.5"}})}, Dialog_Set_Dtt, 0, "", 5000.f, -2.5f, true},
        {"dtt1 still 0", "q-space", "TOF", {Answer(1, {{Field_Profile_Dtt2, "3"}})}, Dialog_Set_Dtt, -1,
         "vtt1 <= 0 - Value incorrect for zero.dat\rOperation cancelled.", 0.f, 3.f, false},
        {"dtt Cancel", "d-space", "TOF", {Answer(2)}, Dialog_Set_Dtt, -1, "Load profile cancelled", 0.f, 0.f, false},
    };
    for (const Case& c : cases) {
        Reset_Plotter_State();
        Shared_State().Present_Xspace = c.present;
        Gui::Install_Script({}, c.answers);
        // The constant of 0 is what makes the routine ask. Both variables use x = 40: as 2theta
        // with 1.5406 it becomes d = 2.2522, as TOF with dtt1 5000 and dtt2 -2.5 it becomes s of
        // about 125.
        Diffraction_Pattern p = Profile(c.variable, {40.f}, 0.f);
        // The trailing blanks must not show up in the messages, which expect "zero.dat" directly
        // followed by the line break.
        Profile_File_Record f = File("zero.dat   ");
        int status = -1;
        std::string message = "as passed";
        Match_Profile_Xspace(p, f, status, message);
        // Comparing the whole list catches a wrong dialog as well as a second one after a faulty
        // entry: a bad value cancels the load and is not asked for again.
        EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{c.dialog}) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(message, c.message.empty() ? "as passed" : c.message) << c.name;
        EXPECT_FLOAT_EQ(p.Wavelengths[0], c.c1) << c.name;
        EXPECT_FLOAT_EQ(p.Wavelengths[1], c.c2) << c.name;
        // An exact comparison is right here, since a refused profile must keep its x untouched and
        // each converted one moves far from 40.
        EXPECT_EQ(p.X[0] != 40.f, c.converted) << c.name;
        // The dialog must be unloaded on every way out, whether by OK, by a faulty value or by
        // Cancel.
        EXPECT_FALSE(Gui::Dialog_Loaded(c.dialog)) << c.name;
        Gui::Remove_Script();
    }
}

}  // namespace
