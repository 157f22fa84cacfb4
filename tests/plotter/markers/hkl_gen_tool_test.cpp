// The "HKL Gen" tool driven as a person would: the setup dialog answered by the scripted
// source, the tool dialog's buttons, sliders and Fine boxes as messages. What the person sees
// is read back from the dialog (states, texts, fields) and the marker table.
#include "plotter/markers/hkl_gen_tool.hpp"
#include "plotter/markers/reflection_markers.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/markers/markers_part.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Plotter;
using Fields = std::vector<std::pair<int, std::string>>;

// The main tool dialog, which the helpers below read and write by number. The setup dialog has its
// own number and is answered through the script.
constexpr int D = Hkl_Gen_Dialog;
// The order is that of Hkl_Gen_Cell and of the arrays of field, slider, Fine box and label
// numbers, since one parameter indexes them all. The enum is unscoped so that loops can run an int
// from A to Gamma.
enum Parameter { A, B, C, Alpha, Beta, Gamma };

// Drives the tool synchronously through process-wide state: Open queues the setup answer and opens
// the tool, Send stores one message and runs the dialog's handler on it. A test can therefore
// check the cell, the controls and the marker table directly after each helper returns.
class HklGenTool : public ::testing::Test {
protected:
    // Table-driven tests call this again for each row, so it has to cope with a tool that the row
    // before left open, with a script still installed and with boxes already recorded.
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui::Unload_Dialog(D);
        Gui::Unload_Dialog(Hkl_Gen_Setup_Dialog_Number);
        Reset_Plotter_State();
        // The reference cell and the slider divisors live in Markers_Part, not in Shared_State.
        // They are set here so that a row starts coarse even when the one before it ticked a Fine
        // box.
        Markers_Part().Hkl_Gen_Reference_Cell = {};
        Markers_Part().Hkl_Gen_Slider_Divisors.fill(Coarse_Slider_Divisor);
        LTMD_Messages::Headless_Screen_Unit = 0;
        // Error_Texts returns the whole list and rows compare it exactly, so a box left from an
        // earlier row would fail the next one.
        LTMD_Messages::Recorded_Boxes.clear();
    }
    void TearDown() override {
        Gui::Remove_Script();
        // An open tool would hand its cell fields to the marker tests that follow in the process.
        Gui::Unload_Dialog(D);
        Gui::Unload_Dialog(Hkl_Gen_Setup_Dialog_Number);
        LTMD_Messages::Headless_Screen_Unit = 6;
    }

    // Profile 1 in its own scattering variable, shown in the x-space given, over xmin..xmax.
    static void Load_Profile(const std::string& xspace, const std::string& variable, float c1, float c2, float xmin,
                             float xmax) {
        // The profile's own variable and the x-space shown are separate arguments, because a
        // 2theta or TOF profile can be viewed in a converted space such as d-space, where the
        // setup treats the constants differently.
        Diffraction_Pattern& p = Shared_State().Profile_Data[0];
        p.Scattering_Variable = variable;
        // The first two slots hold the conversion constants: the wavelength for 2theta, or dtt1
        // and dtt2 for TOF.
        p.Wavelengths = {c1, c2, 0, 0, 0};
        p.Point_Count = 200;
        p.X.resize(200);
        p.Y.assign(200, 10.0f);
        // Dividing by 199 puts the first of the 200 points at xmin and the last at xmax. For 10 to
        // 100 the step is about 0.45.
        for (int i = 0; i < 200; ++i) p.X[i] = xmin + (xmax - xmin) * i / 199;
        Shared_State().nperfiles = 1;
        Shared_State().Present_Xspace = xspace;
        Shared_State().Plot_Xmin = xmin;
        Shared_State().Plot_Xmax = xmax;
    }

    // Each field pairs a control number with the text typed into it, so unreadable input such as
    // "abc" can be given too. Button 1 accepts the setup and 2 cancels it.
    static Gui::Scripted_Answer Answer(int button, Fields fields) {
        Gui::Scripted_Answer a;
        a.exit_button = button;
        a.fields = std::move(fields);
        return a;
    }
    // Command 40154 with the setup dialog answered.
    static void Open(int button, Fields fields) {
        // The script has to be in place before the tool opens, because the setup dialog takes its
        // answer from it during that call. One answer serves one setup.
        Gui::Install_Script({}, {Answer(button, std::move(fields))});
        Open_Hkl_Gen_Tool();
    }
    // The handler takes no argument and reads Message_Record, so the message is stored before the
    // call. The value is the number of the button pressed or of the control changed.
    static void Send(Gui::Message_Kind kind, int value) {
        Gui::Message m;
        m.kind = kind;
        m.dialog = D;
        m.value = value;
        Shared_State().Message_Record = m;
        Hkl_Gen_Dialog_Events();
    }
    static void Press(int button) { Send(Gui::Message_Kind::Button, button); }
    // The message names only the slider, not its position, so the position must be in the dialog
    // before the message goes out.
    static void Slide(Parameter p, int position) {
        Gui::Put_Integer(D, Hkl_Gen_Sliders[p], position);
        Send(Gui::Message_Kind::Field_Changed, Hkl_Gen_Sliders[p]);
    }
    // As with Slide, the tick is put first because the message says which box changed, not how.
    static void Tick_Fine(Parameter p, bool on) {
        Gui::Put_Check(D, Hkl_Gen_Fine_Boxes[p], on);
        Send(Gui::Message_Kind::Field_Changed, Hkl_Gen_Fine_Boxes[p]);
    }
    // Reads what the dialog shows rather than Hkl_Gen_Cell, so a stored value that never reached
    // the field is noticed.
    static double Field(Parameter p) { return Gui::Get_Real(D, Hkl_Gen_Cell_Fields[p]).value; }
    // 0 disabled, 1 enabled, 2 read-only.
    static int State(int control) {
        // Disabled is tested first, so a control that is both disabled and read-only counts as 0.
        if (!Gui::Is_Enabled(D, control)) return 0;
        return Gui::Is_Read_Only(D, control) ? 2 : 1;
    }
    // Gives the boxes in the order they were recorded. Comparing the full list also catches a
    // message shown twice.
    static std::vector<std::string> Error_Texts() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
    // A marker that no generation in these tests would leave: it sits at 1, outside the 10 to 100
    // degree views, and is alone, where the tetragonal checks want more than three. The count is
    // stored apart from the vector, so both are set.
    static void Seed_Markers() {
        Shared_State().Reflection_Markers = {Reflection_Marker{1.0f, 2.0f, " 7 7 7"}};
        Shared_State().Reflection_Marker_Count = 1;
    }
    // Checks count, size and label together, so both an emptied and a regenerated table give
    // false.
    static bool Seed_Markers_Kept() {
        return Shared_State().Reflection_Marker_Count == 1 && Shared_State().Reflection_Markers.size() == 1 && Shared_State().Reflection_Markers[0].Label == " 7 7 7";
    }
};

// One row gives the constants before the setup, the answer typed, and what must remain afterwards.
// The opens flag covers both the state flag and the loaded dialog.
struct Setup_Case {
    std::string name, xspace, variable;
    float c1, c2;
    int button;
    Fields fields;
    std::string error;  // the box shown; empty: none
    float c1_after, c2_after;
    std::string group_after;
    bool opens;
};

// The rows fix the order of the setup's checks: constants first, then the group. A bad wavelength
// leaves the group untouched even when a good one was typed, while an unknown group is refused
// after the new wavelength 2.0 has already been stored.
TEST_F(HklGenTool, SetupRefusalsAndCancelKeepWhatTheyShould) {
    // Control 1421 takes the wavelength, 1422 dtt1, 1435 dtt2 and 1424 the space group. "P b m n"
    // is the group present after the reset, so it stands wherever none was accepted. The 1e-50 row
    // is positive in double precision but becomes 0 as a float, whose smallest value is near
    // 1.4e-45.
    const std::vector<Setup_Case> cases = {
        {"no profile", "----", "", 0, 0, 1, {}, Setup_Xspace_Text, 0, 0, "P b m n", false},
        {"cancelled", "2theta", "2theta", 1.5406f, 0, 2, {{1421, "2.5"}, {1424, "F m -3 m"}}, "", 1.5406f, 0, "P b m n", false},
        {"wavelength 0", "2theta", "2theta", 1.5406f, 0, 1, {{1421, "0"}}, Bad_Wavelength_Text, 1.5406f, 0, "P b m n", false},
        {"wavelength below 0", "2theta", "2theta", 1.5406f, 0, 1, {{1421, "-1.2"}}, Bad_Wavelength_Text, 1.5406f, 0, "P b m n", false},
        {"wavelength unreadable", "2theta", "2theta", 1.5406f, 0, 1, {{1421, "abc"}}, Bad_Wavelength_Text, 1.5406f, 0, "P b m n", false},
        {"dtt1 0 with dtt2 0", "TOF", "TOF", 6000, 1, 1, {{1422, "0"}, {1435, "0"}}, Bad_Dtt_Text, 6000, 1, "P b m n", false},
        // Constants beyond single precision would be kept as infinity.
        {"wavelength 1e39", "2theta", "2theta", 1.5406f, 0, 1, {{1424, "F m -3 m"}, {1421, "1e39"}}, Bad_Wavelength_Text, 1.5406f, 0, "P b m n", false},
        {"dtt1 1e39", "TOF", "TOF", 6000, 1, 1, {{1424, "F m -3 m"}, {1422, "1e39"}, {1435, "0"}}, Bad_Dtt_Text, 6000, 1, "P b m n", false},
        {"wavelength 1e-50", "2theta", "2theta", 1.5406f, 0, 1, {{1424, "F m -3 m"}, {1421, "1e-50"}}, Bad_Wavelength_Text, 1.5406f, 0, "P b m n", false},
        {"dtt2 -1e39", "TOF", "TOF", 6000, 1, 1, {{1424, "F m -3 m"}, {1422, "5000"}, {1435, "-1e39"}}, Bad_Dtt_Text, 6000, 1, "P b m n", false},
        {"blank group", "2theta", "2theta", 1.5406f, 0, 1, {{1424, "   "}, {1421, "2.0"}}, Empty_Group_Text, 2.0f, 0, "P b m n", false},
        {"unknown group", "2theta", "2theta", 1.5406f, 0, 1, {{1424, "Q 9 9"}, {1421, "2.0"}}, Unknown_System_Text, 2.0f, 0, "P b m n", false},
        {"TOF accepted", "TOF", "TOF", 6000, 0, 1, {{1424, "P 63/m m c"}, {1422, "5000"}, {1435, "-1.5"}}, "", 5000, -1.5f, "P 63/m m c", true},
        // In the converted spaces the constants are shown disabled and nothing is read back.
        {"d-space", "d-space", "2theta", 1.5406f, 0, 1, {{1424, "P 4/m m m"}, {1421, "9.9"}}, "", 1.5406f, 0, "P 4/m m m", true},
        {"q-space", "q-space", "TOF", 6000, 2, 1, {{1424, "I a -3"}, {1422, "1"}, {1435, "1"}}, "", 6000, 2, "I a -3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework ran this once for the whole test. Running it per row keeps constants,
        // group and open dialogs from leaking into the next.
        SetUp();
        Load_Profile(c.xspace, c.variable, c.c1, c.c2, 1, 5);
        Open(c.button, c.fields);
        EXPECT_EQ(Error_Texts(), c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        EXPECT_EQ(Shared_State().Profile_Data[0].Wavelengths[0], c.c1_after);
        EXPECT_EQ(Shared_State().Profile_Data[0].Wavelengths[1], c.c2_after);
        EXPECT_EQ(Shared_State().Hkl_Gen_Space_Group, c.group_after);
        // The flag and the loaded dialog are checked against the same expectation, since they must
        // not disagree after a refusal.
        EXPECT_EQ(Shared_State().Hkl_Gen_Open, c.opens);
        EXPECT_EQ(Gui::Dialog_Loaded(D), c.opens);
        EXPECT_FALSE(Gui::Dialog_Loaded(Hkl_Gen_Setup_Dialog_Number));
        const auto& shown = Gui::Recorded().dialogs_shown;
        // Without a profile the refusal comes before the setup dialog is shown, hence 0. In the
        // other rows it appears exactly once, so a refused answer does not bring it up again.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), Hkl_Gen_Setup_Dialog_Number), c.xspace == "----" ? 0 : 1);
    }
    EXPECT_EQ(Shared_State().Hkl_Gen_Crystal_System, "Cubic");  // the last group accepted
}

TEST_F(HklGenTool, OpeningShowsTheStoppedToolForTheCrystalSystem) {
    Load_Profile("2theta", "2theta", 1.5406f, 0, 10, 100);
    // Seeded before opening, so that the empty table found below is the work of the opening and
    // not of the reset.
    Seed_Markers();
    Open(1, {{1424, "P 4/m m m"}});
    ASSERT_TRUE(Shared_State().Hkl_Gen_Open);
    EXPECT_EQ(Shared_State().Plot_Mode, "calculation");
    EXPECT_EQ(Shared_State().Calculation_Submode, 4);
    EXPECT_EQ(Shared_State().Reflection_Marker_Count, 0);
    EXPECT_TRUE(Shared_State().Reflection_Markers.empty());
    EXPECT_EQ(Gui::Get_Text(D, Hkl_Gen_Symbol_Text).value, "P 4/m m m");
    EXPECT_EQ(Gui::Get_Text(D, Hkl_Gen_System_Text).value, "Tetragonal");
    EXPECT_EQ(State(Hkl_Gen_Start_Button), 1);
    EXPECT_EQ(State(Hkl_Gen_Change_Button), 1);
    EXPECT_EQ(State(Hkl_Gen_Stop_Button), 0);
    // Tetragonal leaves a and c free to type. b is read-only because it follows a, and the angles
    // because they are fixed at 90.
    const std::vector<int> field_states{1, 2, 1, 2, 2, 2};
    for (int p = A; p <= Gamma; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(State(Hkl_Gen_Cell_Fields[p]), field_states[p]);
        // Before Start the sliders are disabled for free and fixed parameters alike, and the Fine
        // boxes are read-only.
        EXPECT_EQ(State(Hkl_Gen_Sliders[p]), 0);
        EXPECT_EQ(State(Hkl_Gen_Fine_Boxes[p]), 2);
        EXPECT_FALSE(Gui::Get_Check(D, Hkl_Gen_Fine_Boxes[p]).value);
        // The slider ends at 40 / 200: the labels say so.
        EXPECT_EQ(Gui::Get_Text(D, Hkl_Gen_Minus_Labels[p]).value, "-20%");
        EXPECT_EQ(Gui::Get_Text(D, Hkl_Gen_Plus_Labels[p]).value, "+20%");
        EXPECT_NEAR(Field(static_cast<Parameter>(p)), Shared_State().Hkl_Gen_Cell[p], 1e-3);
    }
    // Command 40154 again only reruns the setup: the open dialog is left as it is.
    Seed_Markers();
    Open(1, {{1424, "F m -3 m"}, {1421, "2.0"}});
    EXPECT_EQ(Shared_State().Hkl_Gen_Space_Group, "F m -3 m");
    EXPECT_EQ(Gui::Get_Text(D, Hkl_Gen_System_Text).value, "Tetragonal");
    EXPECT_TRUE(Seed_Markers_Kept());
}

// The text is the slider's end position 40 over the divisor: 40/200 is 20%, 40/10000 is 0.4%, and
// an angle's 2% means 40/2000.
TEST_F(HklGenTool, SliderLabelsNameTheRangeTheSlidersReach) {
    EXPECT_EQ(Slider_Range_Text(Coarse_Slider_Divisor), "20%");
    EXPECT_EQ(Slider_Range_Text(Fine_Length_Divisor), "0.4%");
    EXPECT_EQ(Slider_Range_Text(Fine_Angle_Divisor), "2%");
}

// d-spacing of a tetragonal cell, computed here.
double Tetragonal_D(const std::string& label, double a, double c) {
    // Labels look like " 1 0 1", and stream extraction skips the blanks.
    std::istringstream in(label);
    int h, k, l;
    in >> h >> k >> l;
    // For 1 0 1 with a = 4.2 and c = 6.1 the sum is 0.0567 + 0.0269 = 0.0836, so d is about 3.459.
    return 1.0 / std::sqrt((h * h + k * k) / (a * a) + l * l / (c * c));
}

void Expect_Tetragonal_Markers(double a, double c, float lambda) {
    // Keeps an empty table from passing the loop below unchecked. A fatal failure here leaves only
    // this helper, and the calling test goes on.
    ASSERT_GT(Shared_State().Reflection_Marker_Count, 3);
    for (const auto& m : Shared_State().Reflection_Markers) {
        // Bragg's law in degrees: 1 0 0 with a = 4.2 and lambda = 1.7 has sin(theta) = 1.7/8.4, so
        // it belongs at about 23.35.
        const double two_theta = 2 * std::asin(lambda / (2 * Tetragonal_D(m.Label, a, c))) * 180 / 3.14159265358979;
        EXPECT_NEAR(m.Position, two_theta, 2e-3) << m.Label;
    }
}

// One continuous session: later steps build on the cell, slider positions and divisors that
// earlier ones left, so the steps cannot be reordered freely.
TEST_F(HklGenTool, StartSlidersFineBoxesStopAndClose) {
    Load_Profile("2theta", "2theta", 1.5406f, 0, 10, 100);
    // The typed 1.7 replaces the profile's 1.5406. The marker checks use 1.7, so they fail if
    // generation still uses the old wavelength.
    Open(1, {{1424, "P 4/m m m"}, {1421, "1.7"}});
    ASSERT_TRUE(Shared_State().Hkl_Gen_Open);
    Gui::Put_Real(D, Hkl_Gen_Cell_Fields[A], 4.2);
    Gui::Put_Real(D, Hkl_Gen_Cell_Fields[B], 9.9);  // read-only, and b follows a
    Gui::Put_Real(D, Hkl_Gen_Cell_Fields[C], 6.1);
    // Start reads the typed fields, applies the tetragonal rule and generates. The 9.9 put into b
    // is replaced by a's 4.2.
    Press(Hkl_Gen_Start_Button);
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    Expect_Tetragonal_Markers(4.2, 6.1, 1.7f);
    EXPECT_NEAR(Field(B), 4.2, 1e-3);
    EXPECT_EQ(State(Hkl_Gen_Start_Button), 0);
    EXPECT_EQ(State(Hkl_Gen_Change_Button), 0);
    EXPECT_EQ(State(Hkl_Gen_Stop_Button), 1);
    // While running, the free parameters have live sliders and Fine boxes, the others read-only
    // ones. All six cell fields are locked, so the cell changes through the sliders.
    const std::vector<int> live{1, 2, 1, 2, 2, 2};
    for (int p = A; p <= Gamma; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(State(Hkl_Gen_Sliders[p]), live[p]);
        EXPECT_EQ(State(Hkl_Gen_Fine_Boxes[p]), live[p]);
        EXPECT_EQ(State(Hkl_Gen_Cell_Fields[p]), 2);
    }

    // The a slider carries b with it in a tetragonal cell.
    Slide(A, -40);
    // Position -40 on the coarse divisor scales the reference by 1 - 40/200, so 4.2 becomes 3.36.
    EXPECT_NEAR(Shared_State().Hkl_Gen_Cell[A], 4.2 * 0.8, 1e-3);
    EXPECT_NEAR(Field(B), 4.2 * 0.8, 1e-3);
    EXPECT_EQ(Gui::Get_Integer(D, Hkl_Gen_Sliders[B]).value, -40);
    Expect_Tetragonal_Markers(Field(A), Field(C), 1.7f);

    // A Fine box re-centres its slider on the present value and generates nothing.
    Slide(C, 20);
    // The reference for c is still the 6.1 of Start: 6.1 times 1 + 20/200 is 6.71.
    EXPECT_NEAR(Shared_State().Hkl_Gen_Cell[C], 6.1 * 1.1, 1e-3);
    Seed_Markers();
    Tick_Fine(C, true);
    EXPECT_TRUE(Seed_Markers_Kept());
    EXPECT_EQ(Gui::Get_Integer(D, Hkl_Gen_Sliders[C]).value, 0);
    EXPECT_EQ(Gui::Get_Text(D, Hkl_Gen_Minus_Labels[C]).value, "-0.4%");
    EXPECT_EQ(Gui::Get_Text(D, Hkl_Gen_Plus_Labels[C]).value, "+0.4%");
    Slide(C, 40);
    // The tick made 6.71 the reference, so +40 on the fine divisor gives 6.71 times 1 + 40/10000,
    // about 6.737. Scaling the old 6.1 would give 6.124.
    EXPECT_NEAR(Field(C), 6.71 * 1.004, 1e-3);
    Expect_Tetragonal_Markers(Field(A), Field(C), 1.7f);
    Tick_Fine(C, false);
    EXPECT_EQ(Markers_Part().Hkl_Gen_Slider_Divisors[C], Coarse_Slider_Divisor);
    EXPECT_EQ(Gui::Get_Text(D, Hkl_Gen_Plus_Labels[C]).value, "+20%");

    // A slider the crystal system fixes moves nothing, even if it reports.
    const float b = Shared_State().Hkl_Gen_Cell[B];
    Slide(Gamma, 30);
    EXPECT_EQ(Shared_State().Hkl_Gen_Cell[Gamma], 90.0f);
    EXPECT_EQ(Shared_State().Hkl_Gen_Cell[B], b);

    // A generation that fails under a slider keeps the markers and says nothing.
    Shared_State().Present_Xspace = "----";
    // With no usable x-space, moving the slider must fail. Seeding now shows that the failure
    // neither clears nor replaces the table.
    Seed_Markers();
    Slide(A, 10);
    EXPECT_TRUE(Seed_Markers_Kept());
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    Shared_State().Present_Xspace = "2theta";

    // Stopping unlocks the free fields and disables the sliders but leaves the markers in the
    // table.
    Press(Hkl_Gen_Stop_Button);
    EXPECT_TRUE(Seed_Markers_Kept());
    EXPECT_EQ(State(Hkl_Gen_Start_Button), 1);
    EXPECT_EQ(State(Hkl_Gen_Stop_Button), 0);
    EXPECT_EQ(State(Hkl_Gen_Sliders[A]), 0);
    EXPECT_EQ(State(Hkl_Gen_Cell_Fields[A]), 1);

    Press(Hkl_Gen_Close_Button);
    EXPECT_FALSE(Shared_State().Hkl_Gen_Open);
    EXPECT_FALSE(Gui::Dialog_Loaded(D));
    // Closing undoes the "calculation" mode and submode 4 that opening set.
    EXPECT_EQ(Shared_State().Plot_Mode, "single");
    EXPECT_EQ(Shared_State().Calculation_Submode, 0);
    EXPECT_TRUE(Seed_Markers_Kept());  // kept until the next opening
}

TEST_F(HklGenTool, CubicSlidersFollowTheWorkedValues) {
    struct Slide_Case {
        bool fine;
        int position;
        double a;
    };
    // Reference a = 5: coarse -40 gives 5 (1 - 40/200) = 4, fine +40 gives 5 (1 + 40/10000).
    for (const Slide_Case& c : {Slide_Case{false, -40, 4.0}, Slide_Case{true, 40, 5.02}}) {
        SCOPED_TRACE(c.position);
        SetUp();
        // The view from 0.8 to 6 holds both expected spacings, 4.0 and 5.02, so the 1 0 0 marker
        // stays in the table after either slide.
        Load_Profile("d-space", "2theta", 1.5406f, 0, 0.8f, 6.0f);
        Open(1, {{1424, "P m -3 m"}});
        Gui::Put_Real(D, Hkl_Gen_Cell_Fields[A], 5.0);
        Press(Hkl_Gen_Start_Button);
        ASSERT_GT(Shared_State().Reflection_Marker_Count, 0);
        // Ticked after Start, because the Fine boxes are read-only while the tool is stopped.
        if (c.fine) Tick_Fine(A, true);
        Slide(A, c.position);
        // In a cubic cell b and c follow a, and their sliders move to the same position although
        // only a's was touched.
        for (Parameter p : {A, B, C}) {
            EXPECT_NEAR(Field(p), c.a, 1e-6);
            EXPECT_EQ(Gui::Get_Integer(D, Hkl_Gen_Sliders[p]).value, c.position);
        }
        // The largest d in the view belongs to {100}: d = a.
        EXPECT_NEAR(Shared_State().Reflection_Markers[0].Position, c.a, 1e-3);
    }
}

TEST_F(HklGenTool, ChangeAppliesTheNewSystemWithoutNewMarkers) {
    Load_Profile("2theta", "2theta", 1.5406f, 0, 10, 100);
    Open(1, {{1424, "P -1"}});
    ASSERT_EQ(Shared_State().Hkl_Gen_Crystal_System, "Triclinic");
    for (int p = A; p <= Gamma; ++p) EXPECT_EQ(State(Hkl_Gen_Cell_Fields[p]), 1);
    // Six values that all differ from the cubic rule, so the change below has to alter five of
    // them. Show_Hkl_Gen_Cell copies them into the fields.
    Shared_State().Hkl_Gen_Cell = {4, 5, 6, 80, 85, 95};
    Show_Hkl_Gen_Cell();
    Seed_Markers();
    // The setup opened by Change needs an answer of its own, since the earlier script held only
    // the one for opening.
    Gui::Install_Script({}, {Answer(1, {{1424, "F m -3 m"}})});
    Press(Hkl_Gen_Change_Button);
    EXPECT_TRUE(Seed_Markers_Kept());
    EXPECT_EQ(Gui::Get_Text(D, Hkl_Gen_System_Text).value, "Cubic");
    // a keeps its 4, b and c take it over from 5 and 6, and the angles 80, 85 and 95 become 90.
    const std::vector<double> shown{4, 4, 4, 90, 90, 90};
    for (int p = A; p <= Gamma; ++p) EXPECT_NEAR(Field(static_cast<Parameter>(p)), shown[p], 1e-6);

    // A cancelled change shows nothing and keeps the group.
    Gui::Install_Script({}, {Answer(2, {{1424, "P 1"}})});
    Press(Hkl_Gen_Change_Button);
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    EXPECT_EQ(Shared_State().Hkl_Gen_Space_Group, "F m -3 m");
}

TEST_F(HklGenTool, FailedStartShowsTheReasonAndStaysStopped) {
    struct Start_Case {
        std::string name;
        float xmin;
        // Held as text rather than a number so that a row can type something that does not parse.
        std::string a_typed;
        std::string_view error;
        float a_after;  // the cell keeps what was read
    };
    const std::vector<Start_Case> cases = {
        {"window from 0", 0, "5.0", Small_Limits_Text, 5.0f},  // s from 0.0002 to 0.168
        {"a of 0", 10, "0", Wrong_Cell_Text, 0.0f},
        {"a unreadable", 10, "abc", Wrong_Cell_Text, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Load_Profile("2theta", "2theta", 1.5406f, 0, c.xmin, 30);
        Open(1, {{1424, "P m -3 m"}});
        // Seeded after Open, because opening empties the table.
        Seed_Markers();
        Gui::Put_Text(D, Hkl_Gen_Cell_Fields[A], c.a_typed);
        Press(Hkl_Gen_Start_Button);
        EXPECT_EQ(Error_Texts(), std::vector<std::string>{std::string(c.error)});
        // The typed value is stored even though Start fails. Unreadable text is read as 0 and so
        // ends in the same wrong-cell message as a typed 0.
        EXPECT_EQ(Shared_State().Hkl_Gen_Cell[A], c.a_after);
        EXPECT_TRUE(Seed_Markers_Kept());
        EXPECT_EQ(State(Hkl_Gen_Start_Button), 1);
        EXPECT_EQ(State(Hkl_Gen_Stop_Button), 0);
        EXPECT_EQ(State(Hkl_Gen_Sliders[A]), 0);
    }
}

TEST_F(HklGenTool, CloseRequestClosesAsTheCloseButtonDoes) {
    Load_Profile("2theta", "2theta", 1.5406f, 0, 10, 100);
    Open(1, {{1424, "P m -3 m"}});
    Press(Hkl_Gen_Start_Button);
    // Sent while the tool is still running, so closing must work without Stop being pressed first.
    Send(Gui::Message_Kind::Close_Request, 0);
    EXPECT_FALSE(Shared_State().Hkl_Gen_Open);
    EXPECT_FALSE(Gui::Dialog_Loaded(D));
    EXPECT_EQ(Shared_State().Plot_Mode, "single");
    // Reopened, the table starts empty.
    Open(1, {{1424, "P m -3 m"}});
    EXPECT_TRUE(Shared_State().Hkl_Gen_Open);
    EXPECT_EQ(Shared_State().Reflection_Marker_Count, 0);
}

}  // namespace
