// The 3-D model window driven as a person would, through the kit's scripted message source:
// turning, tilting, zooming and spinning the view, the dialogs' live values, the commands that
// save and smooth, and closing (the spin stops with the window, the main window comes back).
#include "plotter/view3d/model3d.hpp"
#include "plotter/view3d/model3d_dialogs.hpp"
#include "plotter/view3d/model3d_state.hpp"
#include "plotter/view3d/model3d_surface.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/view3d/view3d_part.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_timers.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/installed_tree.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
using Gui::Message;
using Gui::Message_Kind;

// Runs the 3-D model window from opening to closing and reads what it left behind. The fixture
// fills the shared grid, Run hands a script of messages and dialog answers to the kit, and
// Model3D_Main consumes them until a close request ends it. The results are then read from the
// view state, the built mesh and the kit's records, which outlive the window. That state is
// global, so SetUp resets the view and the grid, and TearDown clears the script, the queued
// messages and the spin timer. The last test opens no window and checks pixels of the preview
// picture.
class Model3DWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui_Test::Drain_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Recorded_Boxes.clear();
        View3d_Part().Model3D_View = Model3D_View_State{};
        Shared_State().Grid_X.clear(), Shared_State().Grid_Y.clear(), Shared_State().Grid_Z.clear();
        for (int i = 0; i < 20; ++i) Shared_State().Grid_X.push_back(10.0f + i);
        for (int j = 1; j <= 6; ++j) Shared_State().Grid_Y.push_back(float(j));
        // The sine term gives the filter something to remove. The part i * j would pass through
        // the symmetric weights -3, 12, 17, 12, -3 over 35 unchanged, so without the sine the
        // tests that expect smoothing to alter the grid would have only rounding to go by.
        for (int j = 1; j <= 6; ++j)
            for (int i = 0; i < 20; ++i) Shared_State().Grid_Z.push_back(float(100 + 50 * std::sin(i + j) + j * i));
        Shared_State().Grid_Y_Title = "Pattern";
        Shared_State().nperfiles = 6;
        Shared_State().Plot_Mode = "multi";
        Shared_State().Window_Origin_X = 0, Shared_State().Window_Origin_Y = 0, Shared_State().Window_Width_Units = 1200, Shared_State().Window_Height_Units = 800;
    }
    // The handle the model window will have: the next child window's.
    static int Next_Handle() {
        // This relies on handles being handed out in rising order and not reused after closing:
        // after a probe with handle n the next window gets n + 1. Call it right before the model
        // window opens, because a window created in between would take the predicted handle.
        const int probe = Gui::Create_Graphics_Window("probe", {});
        Gui::Close_Child_Window(probe);
        return probe + 1;
    }
    void TearDown() override {
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        Gui::Stop_Timer(Model3D_Timer);
    }

    Message To_Model(Message_Kind kind, int value = 0, double x = 0, double y = 0) const {
        Message m;
        m.kind = kind, m.window = Model_Window_Mark, m.value = value, m.x = x, m.y = y;
        return m;
    }
    Message Command(int item) const { return To_Model(Message_Kind::Command, item); }
    Message Close() const { return To_Model(Message_Kind::Close_Request); }

    // Runs the window on the messages and answers, ending with its close request.
    void Run(std::deque<Message> messages, std::deque<Gui::Scripted_Answer> answers = {}) {
        messages.push_back(Close());
        window_ = Next_Handle();
        // Only marked messages are redirected. Timer ticks and dialog buttons keep the address the
        // test gave them, so one script can mix them with messages for the model window.
        for (Message& m : messages)
            if (m.window == Model_Window_Mark) m.window = window_;
        Gui::Install_Script(std::move(messages), std::move(answers));
        Model3D_Main();
        Gui::Remove_Script();
    }
    std::vector<std::string> Error_Texts() const {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }

    // Messages for the model window carry this mark until Run knows its handle.
    static constexpr int Model_Window_Mark = -7;
    int window_ = 0;
};

TEST_F(Model3DWindow, OpensAtItsStartingViewAndCloseGivesTheMainWindowBack) {
    View3d_Part().Model3D_View.Eye_Rotation = 77, View3d_Part().Model3D_View.Scale_X = 3, View3d_Part().Model3D_View.Render_Mode = 1;
    Shared_State().Fault_Log.clear();
    Run({});
    const Model3D_View_State& v = View3d_Part().Model3D_View;
    EXPECT_EQ(v.Eye_Rotation, -45);
    EXPECT_EQ(v.Eye_Elevation, 22.5);
    EXPECT_EQ(v.Eye_Distance, 20);
    EXPECT_EQ(v.Scale_X, 1);
    EXPECT_EQ(v.Render_Mode, 4);
    // Eye at distance 20, elevation 22.5, rotation -45; light at 12, elevation 45, rotation 0.
    const double e = 22.5 * M_PI / 180, r = -45 * M_PI / 180;
    // The eye lands near (-13.07, 7.65, 13.07): distance times cos(e) is its reach over the
    // ground, which the rotation splits into X and Z, and distance times sin(e) is its height. At
    // rotation 0 the whole reach goes to +Z, so the light has Y = Z = about 8.49.
    EXPECT_NEAR(v.Eye_X, 20 * std::cos(e) * std::sin(r), 1e-5);
    EXPECT_NEAR(v.Eye_Y, 20 * std::sin(e), 1e-5);
    EXPECT_NEAR(v.Eye_Z, 20 * std::cos(e) * std::cos(r), 1e-5);
    EXPECT_NEAR(v.Light_Y, 12 * std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(v.Light_Z, 12 * std::sqrt(0.5), 1e-5);
    EXPECT_EQ(v.Model_Window, -1);
    EXPECT_EQ(Gui::Child_Geometry(window_).width, 0);  // the child window is gone
    EXPECT_EQ(Shared_State().Plot_Mode, "multi");
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
    // The model was built from the window's once-smoothed copy; the main grid is untouched.
    EXPECT_EQ(Mesh_Info(View3d_Part().Model3D_Mesh).vertices > 120, true);
    EXPECT_NE(View3d_Part().Model3D_Grid_Z, Shared_State().Grid_Z);
}

TEST_F(Model3DWindow, DraggingTurnsAndTiltsTheViewHalfATurnPerWindow) {
    struct Case {
        double x0, y0, x1, y1;
        double rotation, elevation;
    };
    // Right over the whole width: -180 degrees (-225 brought to 135); up over the whole height:
    // -180 degrees, stopped at -89.9; down by 67.45 degrees stays at 89.95.
    for (const Case& c : {Case{0, 400, 1200, 400, 135, 22.5}, Case{600, 0, 600, 800, -45, -89.9},
                          Case{600, 400, 600, 400 - 67.45 * 800 / 180, -45, 89.95}}) {
        // Each Run opens the window anew at rotation -45 and elevation 22.5, so the cases do not
        // add up. In the first, -45 - 180 = -225 gains 360 and gives 135; in the second, 22.5 -
        // 180 = -157.5 is cut to -89.9; in the third, 22.5 + 67.45 = 89.95 stands.
        Run({To_Model(Message_Kind::Mouse_Down, 1, c.x0, c.y0), To_Model(Message_Kind::Mouse_Move, 0, c.x1, c.y1),
             To_Model(Message_Kind::Mouse_Up, 1, c.x1, c.y1),
             // Not dragging any more: moves change nothing.
             To_Model(Message_Kind::Mouse_Move, 0, 0, 0)});
        EXPECT_NEAR(View3d_Part().Model3D_View.Eye_Rotation, c.rotation, 1e-6);
        EXPECT_NEAR(View3d_Part().Model3D_View.Eye_Elevation, c.elevation, 1e-6);
        EXPECT_EQ(View3d_Part().Model3D_View.Eye_Rotation_Bar, int(c.rotation));
        EXPECT_FALSE(View3d_Part().Model3D_View.Dragging);
    }
}

TEST_F(Model3DWindow, TheWheelMovesTheEyeBetweenTwoAndThirty) {
    // The eye starts at distance 20. At one unit a notch, 15 notches of button 4 would lead to 35
    // and 25 notches of button 5 to -5, so the scripts have notches to spare and the limits decide
    // the result.
    std::deque<Message> away(15, To_Model(Message_Kind::Mouse_Down, 4));
    Run(away);
    EXPECT_EQ(View3d_Part().Model3D_View.Eye_Distance, 30);
    std::deque<Message> near(25, To_Model(Message_Kind::Mouse_Down, 5));
    Run(near);
    EXPECT_EQ(View3d_Part().Model3D_View.Eye_Distance, 2);
    EXPECT_EQ(View3d_Part().Model3D_View.Eye_Distance_Bar, 2);
}

TEST_F(Model3DWindow, SpinningTurnsByTheStepAndStopsWithTheWindow) {
    // 45 ticks of 5 degrees from -45 reach 180; the 46th gives 185, which becomes 5 - 180.
    std::deque<Message> m{Command(40074), Command(40040)};
    Message tick;
    tick.kind = Message_Kind::Timer, tick.value = Model3D_Timer, tick.window = 0;
    for (int k = 0; k < 46; ++k) m.push_back(tick);
    m.push_back(Command(40052));
    // No command in this script stops the spin. Run's close request arrives while the view is
    // still turning, so the timer check below shows that closing the window ends the timer.
    Run(m);
    EXPECT_EQ(View3d_Part().Model3D_View.Rotation_Step, 5);  // the play choice made it positive again
    EXPECT_NEAR(View3d_Part().Model3D_View.Eye_Rotation, -175, 1e-9);
    EXPECT_EQ(View3d_Part().Model3D_View.Render_Mode, 2);
    EXPECT_FALSE(Gui::Timer_Running(Model3D_Timer));

    // Anti Clockwise while spinning turns the other way; Stop stops the timer.
    Run({Command(40060), Command(40074), tick, tick, Command(40059)});
    EXPECT_EQ(View3d_Part().Model3D_View.Rotation_Step, -2);
    // Two ticks at -2 degrees: -45 - 2 - 2 = -49. The direction chosen with 40060 has to survive
    // the 40074 that follows it.
    EXPECT_NEAR(View3d_Part().Model3D_View.Eye_Rotation, -49, 1e-9);
    EXPECT_FALSE(Gui::Timer_Running(Model3D_Timer));
}

TEST_F(Model3DWindow, ThePlayTimerRunsWhileTheWindowIsOpen) {
    std::deque<Message> play{Command(40071)};
    // Run is not used here, as it would add a close request for the model window itself. The mark
    // therefore has to be replaced by the handle by hand.
    play[0].window = Next_Handle();
    Gui::Install_Script(play);
    // The script ends with the root window's close request, which the window hands on.
    Model3D_Main();
    EXPECT_EQ(View3d_Part().Model3D_View.Rotation_Step, 1);
    // The root window's close request must still be readable once Model3D_Main has returned. If
    // the model window swallowed it, whoever reads the queue next would not learn that the root
    // window is to close.
    EXPECT_EQ(Gui::Get_Message().kind, Message_Kind::Close_Request);
    Gui::Remove_Script();
    EXPECT_FALSE(Gui::Timer_Running(Model3D_Timer));
}

TEST_F(Model3DWindow, ControlDialogsMoveTheLightAndTheEyeLive) {
    Gui::Scripted_Answer light;
    light.fields = {{Light_Elevation_Bar, "30"}, {Light_Rotation_Bar, "90"}};
    light.exit_button = Close_Control_Button;
    Gui::Scripted_Answer view;
    view.fields = {{Eye_Elevation_Bar, "90"}, {Eye_Distance_Bar, "10"}, {Eye_Rotation_Bar, "0"}};
    view.exit_button = Close_Control_Button;
    Run({Command(40046), Command(40047)}, {light, view});
    const Model3D_View_State& v = View3d_Part().Model3D_View;
    EXPECT_EQ(v.Light_Elevation, 30);
    EXPECT_EQ(v.Light_Rotation, 90);
    EXPECT_NEAR(v.Light_X, 12 * std::cos(M_PI / 6), 1e-5);
    EXPECT_NEAR(v.Light_Y, 6, 1e-5);
    // An entry of 90 is taken as 89.9, just short of the vertical, where cos(e) would be zero and
    // the eye's X and Z would no longer depend on the rotation.
    EXPECT_NEAR(v.Eye_Elevation, 89.9, 1e-9);
    EXPECT_EQ(v.Eye_Distance, 10);
    EXPECT_NEAR(v.Eye_Y, 10 * std::sin(89.9 * M_PI / 180), 1e-4);
    EXPECT_FALSE(Gui::Dialog_Loaded(Light_Dialog));
    EXPECT_FALSE(Gui::Dialog_Loaded(View_Dialog));
}

TEST_F(Model3DWindow, TheModelStandsStillWhileTheViewDialogIsOpen) {
    Message tick;
    tick.kind = Message_Kind::Timer, tick.value = Model3D_Timer;
    Message close_dialog;
    close_dialog.kind = Message_Kind::Button, close_dialog.dialog = View_Dialog, close_dialog.value = Close_Control_Button;
    Gui::Scripted_Answer nothing;
    // Exit button 0 leaves the dialog open after the answer, so the ticks queued behind 40047 are
    // read while it is up, until close_dialog arrives.
    nothing.exit_button = 0;
    Run({Command(40040), Command(40047), tick, tick, tick, close_dialog, tick}, {nothing});
    // Of the four ticks just the last one, after the dialog has closed, counts: -45 + 5 = -40. If
    // the first three counted too, the rotation would be -25.
    EXPECT_NEAR(View3d_Part().Model3D_View.Eye_Rotation, -40, 1e-9);
}

TEST_F(Model3DWindow, ScaleFactorsFromPointTwoToFiveAreTaken) {
    struct Case {
        std::string x, y, z;
        bool taken;
    };
    // Both ends of the range belong to it, while 0.1 and 5.01 lie outside, and text that is no
    // number is refused in the same way. One bad field is enough: 5.01 for Y brings the message
    // although X and Z are valid.
    for (const Case& c : {Case{"0.2", "5.0", "1.5", true}, Case{"0.1", "1", "1", false}, Case{"1", "5.01", "1", false},
                          Case{"1", "junk", "1", false}}) {
        LTMD_Messages::Recorded_Boxes.clear();
        Gui::Scripted_Answer a;
        a.fields = {{Scale_X_Field, c.x}, {Scale_Y_Field, c.y}, {Scale_Z_Field, c.z}};
        Run({Command(40062)}, {a});
        const double sx = View3d_Part().Model3D_View.Scale_X;
        if (c.taken) {
            EXPECT_EQ(sx, 0.2) << c.x;
            EXPECT_EQ(View3d_Part().Model3D_View.Scale_Y, 5.0);
            // The model was rebuilt with them: X runs from -0.3 to 0.3.
            EXPECT_NEAR(View3d_Part().Model3D_Mesh.objects.at(Model3D_Surface_Object).vertices.front().x, -0.3, 1e-9);
            EXPECT_TRUE(Error_Texts().empty());
        } else {
            EXPECT_EQ(sx, 1.0) << c.x;
            EXPECT_EQ(Error_Texts(), std::vector<std::string>{"Invalid value. Try again."}) << c.x << c.y;
        }
    }
    // Cancel keeps them.
    Gui::Scripted_Answer cancel;
    cancel.exit_button = 2;
    cancel.fields = {{Scale_X_Field, "2"}};
    Run({Command(40062)}, {cancel});
    EXPECT_EQ(View3d_Part().Model3D_View.Scale_X, 1.0);
}

TEST_F(Model3DWindow, TheLowPassFilterSmoothsTheWindowsCopyOnly) {
    const std::vector<float> main_grid = Shared_State().Grid_Z;
    Run({});
    const std::vector<float> once = View3d_Part().Model3D_Grid_Z;
    // Opening smooths the copy once and each 40061 smooths it again, so this grid has gone through
    // three passes, against one for the grid kept in once.
    Run({Command(40061), Command(40061)});
    EXPECT_NE(View3d_Part().Model3D_Grid_Z, once);
    EXPECT_EQ(Shared_State().Grid_Z, main_grid);
    // Each opening starts again from the main grid.
    Run({});
    EXPECT_EQ(View3d_Part().Model3D_Grid_Z, once);
}

TEST_F(Model3DWindow, ColourCommandsRebuildTheModelAndCancelKeepsTheColour) {
    Gui::Scripted_Answer red, cancelled;
    red.colour = "#ff0000";
    Run({Command(40063), Command(40048)}, {red, cancelled});
    EXPECT_EQ(View3d_Part().Model3D_View.Model_Material_Colour, Model3D_Rgb(255, 0, 0));
    EXPECT_EQ(View3d_Part().Model3D_View.Edge_Line_Colour, 0);
    EXPECT_EQ(View3d_Part().Model3D_Mesh.materials.at(0).diffuse.red, 1.0);
}

TEST_F(Model3DWindow, SavingAsW3dNamesTheFileAndSaysTheFormatIsMissing) {
    struct Case {
        std::string chosen, saved;
    };
    // An extension is replaced only where it follows the last slash, and a bare final dot counts
    // as an empty extension. The dot in "dir.v2" belongs to the folder: cutting at the last dot
    // regardless would turn that name into "dir.w3d".
    for (const Case& c : {Case{"model", "model.w3d"}, Case{"model.dat", "model.w3d"}, Case{"model.", "model.w3d"},
                          Case{"dir.v2/model", "dir.v2/model.w3d"}}) {
        LTMD_Messages::Recorded_Boxes.clear();
        Gui::Scripted_Answer notice, file;
        file.file = c.chosen;
        // The command shows its notice before it asks for the file, and answers are used up in
        // order, so the notice's answer has to come first.
        Run({Command(40223)}, {notice, file});
        ASSERT_EQ(Error_Texts().size(), 1u);
        EXPECT_NE(Error_Texts()[0].find(c.saved), std::string::npos) << Error_Texts()[0];
        EXPECT_NE(Error_Texts()[0].find("not available"), std::string::npos);
    }
}

TEST_F(Model3DWindow, HelpCommandsOpenTheRenderedPageAndShowTheirDialogs) {
    Run({Command(40065), Command(40078), Command(40066), Command(40032)});
    const Gui::Script_Record& r = Gui::Recorded();
    EXPECT_TRUE(r.launches.empty());
    EXPECT_EQ(r.help_opened, std::vector<std::string>{runtime::Help_Page(Plotter_Document)});
    std::vector<int> shown(r.dialogs_shown.end() - 2, r.dialogs_shown.end());
    EXPECT_EQ(shown, (std::vector<int>{Info_Dialog, About_Dialog}));
    ASSERT_FALSE(r.boxes.empty());
    EXPECT_EQ(r.boxes.back().text, "This option is not working presently, please use the W3D option. ");
}

// The expected centres fit two panels centred at (75, 50) and (225, 50) with a marker circle of
// radius 40. From above the marker is at (75 + 40 sin r, 50 - 40 cos r), from the side at (225 +
// 40 cos e, 50 + 40 sin e); 90 and 90 give (115, 50) and (225, 90). The view from above ignores
// the elevation: at 90 degrees the marker still keeps the full radius.
TEST(Model3DPreview, TheEyeMarkerSitsWhereItsRotationAndElevationPutIt) {
    struct Case {
        double rotation, elevation;
        int top_x, top_y, side_x, side_y;  // marker centres in picture units (y up)
    };
    for (const Case& c : {Case{0, 0, 75, 10, 265, 50}, Case{90, 90, 115, 50, 225, 90}}) {
        const Graphics::Image p = Position_Preview(false, c.rotation, c.elevation);
        ASSERT_EQ(p.width, Preview_Width);
        ASSERT_EQ(p.height, Preview_Height);
        // Rows are stored from the top while the cases count y upwards, so y = 10 is row
        // Preview_Height - 10, and y has to be at least 1 to stay inside the picture.
        auto pixel = [&](int x, int y) { return Graphics::From_Argb(p.pixels[std::size_t((Preview_Height - y) * p.width + x)]); };
        for (const auto& [x, y] : {std::pair{c.top_x, c.top_y}, std::pair{c.side_x, c.side_y}}) {
            const Graphics::Colour m = pixel(x, y);
            EXPECT_EQ(m.red, 255) << x << " " << y;
            EXPECT_EQ(m.green, 50);
        }
        // The background of the view preview and the model's colour in the middle of each panel.
        const Graphics::Colour bg = pixel(140, 95);
        EXPECT_EQ(bg.red, 194);
        EXPECT_EQ(bg.green, 162);
        const Graphics::Colour model = pixel(75, 50);
        EXPECT_EQ(model.red, 160);
        EXPECT_EQ(model.blue, 192);
    }
}

}  // namespace
