// The viewer program: start-up, the OpenGL area on the main dialog, the message loop with its
// dispatch (commands, push buttons, mouse, field changes, close requests, the continuous-reading
// timer), the display toggles, help, About and Exit.
#include "viewers/structure3d/ui/viewer_main.hpp"

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/gui/gl_surface.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_timers.hpp"
#include "platform/gui/kit_windows.hpp"
#include "viewers/structure3d/io/scene_reader.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/ui/viewer_dialogs.hpp"
#include "viewers/structure3d/ui/viewer_program.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/ui/scenexa_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"
#include "library/maths/text_trim.hpp"

namespace Scenexa {
namespace {

using Gui::Message_Kind;

// The cast to unsigned char is needed because std::toupper has no defined result for a negative
// value, which a plain char above 127 can be. The argument itself is left as it is and a changed
// copy is returned.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

using LTMD_Text_Utilities::Trim_Blanks;

// What field 1006 shows: the continuous-reading mark or the scene file's name.
void Show_File_Field() {
    // The field serves two purposes, so this has to run after a change of either Read_Continuous
    // or Scene_File_Name. The name itself is kept while the mark is shown and comes back when
    // continuous reading ends.
    Gui::Put_Text(Main_Dialog, Main_File_Field, Viewer_Part().Read_Continuous ? Continuous_Text : Viewer_Part().Scene_File_Name);
}

// Without an attached surface the stored size stays as it was. The trackball in Drag_Step divides
// the pointer's travel by this size, so it has to follow the real area.
void Store_Graphics_Size() {
    if (Gui::GL_Surface_Attached(Main_Dialog, Graphics_Control)) {
        Render_Part().Window_Width = Gui::GL_Surface_Width(Main_Dialog, Graphics_Control);
        Render_Part().Window_Height = Gui::GL_Surface_Height(Main_Dialog, Graphics_Control);
    }
}

// The primitives are rebuilt at coarse detail while a button is held; that needs the context.
void With_Context(void (*operation)()) {
    // The operation is skipped, without a message, when no context can be made current. The mouse
    // code can therefore call this in a run that has no OpenGL surface.
    if (Gui::Make_GL_Current(Main_Dialog, Graphics_Control)) operation();
}

// A colour "#rrggbb" of the colour dialog as RGBA components r/256, g/256, b/256, 1.
std::optional<Colour4> Colour_From_Dialog(const Colour4& now) {
    // A component is cut to a whole byte, and the clamp keeps 1.0 in range: 1.0 gives 256, held to
    // 255, while 0.5 gives 128 or "80". A colour read back as 255/256 gives 255 again, so
    // reopening the dialog does not shift it.
    auto byte = [](float component) { return std::clamp(static_cast<int>(component * 256.0f), 0, 255); };
    char initial[8];
    std::snprintf(initial, sizeof initial, "#%02x%02x%02x", byte(now[0]), byte(now[1]), byte(now[2]));
    const std::string chosen = Gui::Choose_Colour(initial);
    // A result of any other form, such as an empty string, leaves the caller's colour unchanged.
    // The end check below also turns down text like "#12x456", where the number stops at the x.
    if (chosen.size() != 7 || chosen[0] != '#') return std::nullopt;
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(chosen.c_str() + 1, &end, 16);
    if (end != chosen.c_str() + 7) return std::nullopt;
    return Colour4{static_cast<float>((rgb >> 16) & 0xff) / 256.0f, static_cast<float>((rgb >> 8) & 0xff) / 256.0f,
                   static_cast<float>(rgb & 0xff) / 256.0f, 1.0f};
}

void Show_Help() {
    // The installation's page where it has one, else the page the build renders.
    Gui::Open_Help_Or_Document(Viewer_Help_Path(), Scenexa_Document);
}

void Show_Dialog(int dialog) { Gui::Show_Modeless(dialog); }

// OK (Enter) in the main dialog: the mouse mode and the continuous-reading box.
void Main_Dialog_OK() {
    // A failed read or a value outside 1 to 3 keeps the previous mode, so Drag_Step finds a mode
    // it knows. Push button 1 and a change of either control both come here. The timer is not
    // touched, because Dispatch_Viewer_Message brings it into line after the message.
    if (const auto mode = Gui::Get_Option(Main_Dialog, Mouse_Mode_Control); mode.ok() && mode.value >= 1 && mode.value <= 3)
        Viewer_Part().Mouse_Mode = mode.value;
    if (const auto check = Gui::Get_Check(Main_Dialog, Main_Continuous_Check); check.ok()) Viewer_Part().Read_Continuous = check.value;
    Show_File_Field();
}

// A command of the menu or of the tool bars; false for Exit.
bool Run_Command(int command) {
    Scene_State& scene = Scene_Part();
    switch (command) {
    // Pairs such as 40003 and 40117 are the menu's number and the tool bar's number for one
    // action. A new tool-bar button for an existing menu command needs its number added to the
    // same case.
    case 40003: case 40117: Open_Scene(); break;
    case 40006: Close_Scene(); break;
    case 40004: case 40119: Save_Scene(); break;
    case 40005: case 40120: Save_Scene_As(); break;
    case 40028: Export_Bitmap(); break;
    case 40007: return false;
    case 40013: Show_Dialog(102); break;
    case 40021: Show_Dialog(105); break;
    case 40015: Show_Dialog(107); break;
    case 40016: Show_Dialog(112); break;
    case 40012: Show_Dialog(110); break;
    case 40019: Show_Dialog(111); break;
    case 40017: Show_Moment_List(); break;
    case 40029: Show_Dialog(117); break;
    case 40026: Show_Dialog(118); break;
    case 40025: Show_Dialog(103); break;
    case 40023: Show_Dialog(106); break;
    case 40014: Show_Dialog(120); break;
    case 40024: Show_Help(); break;
    case 40009: Gui::Show_Modal(108); break;
    case 40101:
        // The colour dialog is shown even without a cell; only a cell takes the colour.
        if (const auto colour = Colour_From_Dialog(scene.Scene_Cell ? scene.Scene_Cell->colour : Colour4{0.5f, 0.5f, 0.5f, 1.0f});
            colour && scene.Scene_Cell)
            scene.Scene_Cell->colour = *colour;
        break;
    // Both cell modes also clear hidden, so choosing one brings back a cell that 40103 has hidden.
    // The comma keeps the two assignments under the single if, which guards against a scene
    // without a cell.
    case 40102: if (scene.Scene_Cell) scene.Scene_Cell->hidden = false, scene.Scene_Cell->multiple = true; break;
    case 40103: if (scene.Scene_Cell) scene.Scene_Cell->hidden = true; break;
    case 40104: if (scene.Scene_Cell) scene.Scene_Cell->hidden = false, scene.Scene_Cell->multiple = false; break;
    case 40105: if (scene.Scene_Axes) scene.Scene_Axes->hidden = false; break;
    case 40107: if (scene.Scene_Axes) scene.Scene_Axes->hidden = true; break;
    // The selected atom's page is filled again after the flags change, so that an open atom dialog
    // does not go on showing the old state. The bond commands below do the same for the bond page.
    case 40106: Set_All_Atoms_Hidden(true); Show_Selected_Atom(); break;
    case 40110: Set_All_Atoms_Hidden(false); Show_Selected_Atom(); break;
    case 40111: Set_Hydrogen_Atoms_Hidden(true); Show_Selected_Atom(); break;
    case 40116: Set_Hydrogen_Atoms_Hidden(false); Show_Selected_Atom(); break;
    case 40109: Set_All_Bonds_Hidden(true); Show_Selected_Bond(); break;
    case 40112: Set_All_Bonds_Hidden(false); Show_Selected_Bond(); break;
    case 40113: Set_All_Magnetic_Atoms_Hidden(false); break;
    case 40114: Set_All_Magnetic_Atoms_Hidden(true); break;
    case 40108:
        if (const auto colour = Colour_From_Dialog(Render_Part().Background_Colour)) Render_Part().Background_Colour = *colour;
        break;
    case 40118: Reload_Scene(); break;
    case 40121: Edit_Scene_File(); break;
    default: break;  // New, Polyhedra, Magnetic atoms, New File and the rest do nothing
    }
    return true;
}

// The button number is looked at first and the dialog only where it matters. Numbers 1, 2 and 9
// are shared between dialogs, so 1 needs the inner switch. Button 2 hides a dialog but leaves the
// main one standing, since it holds the picture.
void Push_Button(int dialog, int button) {
    switch (button) {
    case 9: Show_Help(); break;
    case Recentre_Button: Render_Part().View_Offset = {0, 0}; break;
    case 2:
        if (dialog != Main_Dialog) Gui::Hide_Dialog(dialog);
        break;
    case 1:
        switch (dialog) {
        case Main_Dialog: Main_Dialog_OK(); break;
        case 102: Symmetry_Dialog_OK(); break;
        case 103: Box_Dialog_OK(); break;
        case 105: Cell_Dialog_OK(); break;
        case 118: Lamp_Dialog_OK(); break;
        default: break;
        }
        break;
    case 1070: Insert_Atom_Entry(); break;
    case 1071: case 1079: Delete_Atom_Entry(); break;  // 1079: the Delete of the atom's page
    case 1140: Delete_Bond_Entry(); break;
    case 1142: Insert_Bond_Entry(); break;
    case 1120: Insert_Kvector_Entry(); break;
    case 1112:
        if (dialog == 110) Delete_Kvector_Entry();
        break;
    default: break;
    }
}

// Runs for each pointer move while a button is held and applies only the change since the previous
// move. Each mode therefore ends by storing the current point as the next start. Without that, the
// whole travel since the press would be added again at every move.
void Drag_Step(int x, int y) {
    Viewer_State& viewer = Viewer_Part();
    Render_State& render = Render_Part();
    Scene_State& scene = Scene_Part();
    switch (viewer.Mouse_Mode) {
    case 1: {
        const Vec3f p = Trackball_Point(x, y, render.Window_Width, render.Window_Height);
        const Quaternion q = Trackball_Rotation(viewer.Trackball_Start, p);
        // The new turn is multiplied on the left of the orientation gathered so far. View_Rotation
        // is the matrix form of the same orientation and has to be renewed with it, or the drawn
        // view would lag behind the stored one.
        scene.View_Orientation = Quaternion_Multiply(q, scene.View_Orientation);
        render.View_Rotation = Quaternion_To_Matrix(scene.View_Orientation);
        viewer.Trackball_Start = p;
        break;
    }
    case 2:
        // The step depends on the direction of the move and not on its length. Two moves with
        // growing y take a zoom of 1.0 to 1.05 and then to 1.1025.
        render.View_Zoom *= (y > viewer.Previous_Pointer[1]) ? 1.05f : 0.95f;
        viewer.Previous_Pointer[1] = y;
        break;
    case 3:
        Pan_View(viewer.Previous_Pointer[0], viewer.Previous_Pointer[1], x, y);
        viewer.Previous_Pointer = {x, y};
        break;
    default: break;
    }
}

// The editor goes through Close_Editor_Window because the person may choose to keep it open, while
// the moment list closes without a question. A handle that matches neither window is ignored.
void Close_Child(int window) {
    Viewer_State& viewer = Viewer_Part();
    if (window == viewer.Editor_Window_Handle) {
        Close_Editor_Window();
        return;
    }
    if (window == viewer.Moment_List_Window_Handle) {
        Gui::Close_Child_Window(window);
        viewer.Moment_List_Window_Handle = 0;
        // Child_Window_Handle may by now name another window, so it is cleared only when it still
        // holds the one just closed.
        if (viewer.Child_Window_Handle == window) viewer.Child_Window_Handle = 0;
    }
}

// The editor child window's own menu.
void Editor_Command(int command) {
    if (command == Editor_Save_Command) Save_Editor_Text();
    if (command == Editor_Close_Command) Close_Editor_Window();
}

// Exit: nothing of the scene is saved; edits of the editor window are asked about.
bool Exit_Allowed() {
    // With no editor window open the question is skipped and the exit goes ahead. A false answer
    // from Close_Editor_Window keeps the whole program running.
    if (Viewer_Part().Editor_Window_Handle != 0 && !Close_Editor_Window()) return false;
    return true;
}

// Called once the exit is settled, before Viewer_Main leaves its loop. The timer stops first. The
// swap hook is cleared with the surface it would swap, and GL_State_Ready is dropped because the
// OpenGL state goes with the context.
void End_Program() {
    Viewer_State& viewer = Viewer_Part();
    Gui::Stop_Timer(Continuous_Timer);
    viewer.File_Being_Edited = false;
    viewer.Read_Continuous = false;
    if (viewer.Moment_List_Window_Handle != 0) Gui::Close_Child_Window(viewer.Moment_List_Window_Handle);
    viewer.Moment_List_Window_Handle = 0;
    viewer.Child_Window_Handle = 0;
    Gui::Release_GL_Surface(Main_Dialog, Graphics_Control);
    Render_Part().Swap_Buffers_Hook = nullptr;
    viewer.GL_State_Ready = false;
}

}  // namespace

std::string Scene_Name_From_Argument(std::string_view argument) {
    std::string name(argument);
    if (!name.empty() && name.front() == '"') name.front() = ' ';
    // The search is for the last character that is not a blank, so a closing quote followed by
    // blanks is still found. An argument of a single quote is all blanks by now and gives npos,
    // which must not be used as an index.
    if (const auto last = name.find_last_not_of(' '); last != std::string::npos && name[last] == '"') name[last] = ' ';
    name = std::string(Trim_Blanks(name));
    if (name.empty()) return name;
    const std::string upper = Upper(name);
    // The upper-case copy serves the comparison only, and the name keeps its own spelling.
    // "Fe.Lmk" stays as it is, while a quoted "my run" becomes my run.scn.
    if (upper.find(".SCN") == std::string::npos && upper.find(".LMK") == std::string::npos) name += ".scn";
    return name;
}

// An empty result tells Show_Help that there is no installed page to name. With the tag and
// separator set by Viewer_Main, a folder /opt/x gives /opt/x/Html/scenexa.html.
std::string Viewer_Help_Path() {
    Viewer_State& viewer = Viewer_Part();
    const std::string folder = std::string(Trim_Blanks(viewer.Install_Directory));
    if (folder.empty()) return {};
    const std::string sep(1, viewer.Path_Separator);
    if (viewer.Os_Tag == "WIND") return folder + sep + "Help" + sep + "scenexa.chm";
    return folder + sep + "Html" + sep + "scenexa.html";
}

// Compares the wish with the timer's real state, so repeated calls change nothing. Other code only
// has to set Read_Continuous, because the dispatch calls this after each message that does not end
// the program.
void Sync_Continuous_Timer() {
    const bool running = Gui::Timer_Running(Continuous_Timer);
    if (Viewer_Part().Read_Continuous && !running && Gui::Application_Started()) Gui::Start_Timer(Continuous_Timer, Continuous_Period_Ms);
    if (!Viewer_Part().Read_Continuous && running) Gui::Stop_Timer(Continuous_Timer);
}

bool Dispatch_Viewer_Message(const Gui::Message& message) {
    Viewer_State& viewer = Viewer_Part();
    Render_State& render = Render_Part();
    bool go_on = true;
    switch (message.kind) {
    case Message_Kind::Command:
        // A command with a window number comes from a child window's own menu and must not reach
        // Run_Command. For the others a false result means Exit, and the loop ends only if
        // Exit_Allowed agrees.
        if (message.window != 0) {
            if (message.window == viewer.Editor_Window_Handle) Editor_Command(message.value);
        } else if (!Run_Command(message.value)) {
            go_on = !Exit_Allowed();
        }
        break;
    case Message_Kind::Button: Push_Button(message.dialog, message.value); break;
    case Message_Kind::Mouse_Down:
        if (message.dialog != Main_Dialog) break;
        With_Context(Set_Fast_Quality);
        // Both starting points are stored whatever the mouse mode is, since the trackball uses one
        // and zoom and pan use the other. Without them the first move would jump from where the
        // previous drag ended.
        viewer.Trackball_Start = Trackball_Point(static_cast<int>(message.x), static_cast<int>(message.y), render.Window_Width,
                                          render.Window_Height);
        viewer.Previous_Pointer = {static_cast<int>(message.x), static_cast<int>(message.y)};
        viewer.Mouse_Button_Held = true;
        break;
    case Message_Kind::Mouse_Up:
        // A release without a press noted on the main dialog is ignored, which spares a needless
        // rebuild of the primitives at full detail.
        if (message.dialog != Main_Dialog || !viewer.Mouse_Button_Held) break;
        viewer.Mouse_Button_Held = false;
        With_Context(Restore_Full_Quality);
        break;
    case Message_Kind::Mouse_Move:
        if (message.dialog == Main_Dialog && viewer.Mouse_Button_Held)
            Drag_Step(static_cast<int>(message.x), static_cast<int>(message.y));
        break;
    case Message_Kind::Expose:
    case Message_Kind::Resize:
        // An attached surface is asked for its own size. Without one, the size comes from the main
        // dialog's resize message, and an expose message changes nothing.
        if (Gui::GL_Surface_Attached(Main_Dialog, Graphics_Control)) {
            Store_Graphics_Size();
        } else if (message.kind == Message_Kind::Resize && message.dialog == Main_Dialog) {
            render.Window_Width = static_cast<int>(message.x);
            render.Window_Height = static_cast<int>(message.y);
        }
        break;
    case Message_Kind::Close_Request:
        if (message.window != 0) {
            Close_Child(message.window);
        } else if (message.dialog != 0) {
            // A dialog is hidden and not destroyed, because the dialogs are loaded only once at
            // start-up and must be there to show again. A close request for the main dialog does
            // nothing here, and one that names neither window nor dialog is handled as Exit.
            if (message.dialog != Main_Dialog) Gui::Hide_Dialog(message.dialog);
        } else {
            go_on = !Exit_Allowed();
        }
        break;
    case Message_Kind::Field_Changed:
        Handle_Dialog_Change(message.dialog, message.value);
        if (message.dialog == Main_Dialog) {
            if (message.value == Mouse_Mode_Control || message.value == Main_Continuous_Check) Main_Dialog_OK();
        }
        break;
    case Message_Kind::Timer:
        if (message.value == Continuous_Timer) Continuous_Reading_Step();
        break;
    default: break;
    }
    // This return comes before Sync_Continuous_Timer, so nothing restarts the timer that
    // End_Program has stopped.
    if (!go_on) {
        End_Program();
        return false;
    }
    Sync_Continuous_Timer();
    return true;
}

// Without a usable context this returns at once, so the loop can call it after every message. The
// OpenGL state is set up here if the surface's own callback has not done it yet.
void Draw_Viewer_Frame() {
    if (!Gui::Make_GL_Current(Main_Dialog, Graphics_Control)) return;
    if (!Viewer_Part().GL_State_Ready) {
        Init_GL_State();
        Viewer_Part().GL_State_Ready = true;
    }
    Render_Frame();
}

bool Attach_Viewer_Surface() {
    Viewer_State& viewer = Viewer_Part();
    // A new surface starts without the OpenGL settings, so the flag is reset before attaching. The
    // initialise callback, the paint callback, the check near the end and Draw_Viewer_Frame each
    // set the state up only as the flag requires or report it as done.
    viewer.GL_State_Ready = false;
    // A blank picture gives the area its first size before the surface takes its place.
    Gui::Put_Image(Main_Dialog, Graphics_Control, Graphics::Make_Image(640, 480));
    Gui::GL_Surface_Callbacks callbacks;
    callbacks.initialise = [] {
        Init_GL_State();
        Viewer_Part().GL_State_Ready = true;
    };
    callbacks.resize = [](int width, int height) {
        Render_Part().Window_Width = width;
        Render_Part().Window_Height = height;
    };
    // The kit shows what paint drew: the frame is not swapped from here.
    callbacks.paint = [] {
        Viewer_State& viewer = Viewer_Part();
        if (!viewer.GL_State_Ready) {
            Init_GL_State();
            viewer.GL_State_Ready = true;
        }
        // The hook is taken out while the frame is drawn and put back afterwards. It is set to
        // nullptr explicitly because a moved-from object need not be empty, and Render_Frame must
        // find no hook here.
        auto swap = std::move(Render_Part().Swap_Buffers_Hook);
        Render_Part().Swap_Buffers_Hook = nullptr;
        Render_Frame();
        Render_Part().Swap_Buffers_Hook = std::move(swap);
    };
    if (!Gui::Attach_GL_Surface(Main_Dialog, Graphics_Control, callbacks)) {
        Render_Part().Swap_Buffers_Hook = nullptr;
        return false;
    }
    // Set only after the attachment has succeeded, since the hook swaps that very surface.
    Render_Part().Swap_Buffers_Hook = [] { Gui::Swap_GL_Surface(Main_Dialog, Graphics_Control); };
    Scene_Part().Axis_Letter_Hook = Draw_Axis_Letter;
    if (Gui::Make_GL_Current(Main_Dialog, Graphics_Control) && !viewer.GL_State_Ready) {
        Init_GL_State();
        viewer.GL_State_Ready = true;
    }
    Store_Graphics_Size();
    return true;
}

std::vector<Letter_Stroke> Axis_Letter_Strokes(char letter) {
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'a':  // stem on the right, a hook over it, a bowl on its left
        return {{0.5f, 0.0f, 0.5f, 0.5f},   {0.5f, 0.5f, 0.35f, 0.6f}, {0.35f, 0.6f, 0.1f, 0.55f},
                {0.5f, 0.35f, 0.2f, 0.35f}, {0.2f, 0.35f, 0.05f, 0.2f}, {0.05f, 0.2f, 0.15f, 0.0f},
                {0.15f, 0.0f, 0.5f, 0.1f}};
    case 'b':  // tall stem on the left, bowl on its right
        return {{0.05f, 0.0f, 0.05f, 1.0f}, {0.05f, 0.45f, 0.3f, 0.6f}, {0.3f, 0.6f, 0.5f, 0.45f},
                {0.5f, 0.45f, 0.5f, 0.15f}, {0.5f, 0.15f, 0.3f, 0.0f},  {0.3f, 0.0f, 0.05f, 0.1f}};
    case 'c':  // an arc open to the right
        // Each stroke starts where the one before it ended, so the six make one open line from
        // (0.5, 0.5) round the left side to (0.5, 0.1). Small letters reach a height of 0.6, and
        // only the stem of b goes up to 1.
        return {{0.5f, 0.5f, 0.3f, 0.6f},  {0.3f, 0.6f, 0.1f, 0.5f}, {0.1f, 0.5f, 0.05f, 0.3f},
                {0.05f, 0.3f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.3f, 0.0f}, {0.3f, 0.0f, 0.5f, 0.1f}};
    default: return {};
    }
}

void Draw_Axis_Letter(char letter) {
    const std::vector<Letter_Stroke> strokes = Axis_Letter_Strokes(letter);
    if (strokes.empty()) return;
    // Lines take the current colour unlit; the lighting state is given back afterwards.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    // GL_LINES takes the vertices in pairs, so strokes need not join, and a shared corner is
    // simply sent twice. The seven strokes of an a make 14 vertices.
    glBegin(GL_LINES);
    for (const Letter_Stroke& s : strokes) {
        glVertex3f(s.x0, s.y0, 0.0f);
        glVertex3f(s.x1, s.y1, 0.0f);
    }
    glEnd();
    glPopAttrib();
}

int Viewer_Main(int argc, char** argv, Scenexa_State& state) {
    // Has to come first and live until the return, because the functions called from here on reach
    // the state through Viewer_Part, Scene_Part and Render_Part, without an argument.
    const Scenexa_State_Scope installed(state);
    Viewer_State& viewer = state.Viewer;
    Scene_State& scene = state.Scene;
    viewer.File_Being_Edited = false;
    viewer.Scene_File_Name.clear();
    if (argc > 1 && argv[1] != nullptr) viewer.Scene_File_Name = Scene_Name_From_Argument(argv[1]);
    if (!Gui::Start_Application(argc, argv, "scenexa")) return 1;

    viewer.Os_Tag = "LINU";
    viewer.Path_Separator = '/';
    // getenv gives a null pointer for an unset variable, and a string must not be assigned from
    // one. The empty directory used instead makes Viewer_Help_Path return an empty path.
    const char* install = std::getenv("REFINORA");
    viewer.Install_Directory = install ? install : "";

    Gui::Set_Root_Title(Root_Title_Text);
    // The resources come first because they register the main dialog, which is shown further down.
    // The dialogs must be loaded before Refresh_Viewer_Dialogs can fill them.
    Install_Viewer_Resources();
    Install_Viewer_Hooks();
    Load_Viewer_Dialogs();
    Refresh_Viewer_Dialogs();

    // The splash picture for two seconds (not while a script stands in for the person).
    if (Gui::Show_Modeless(119)) {
        if (!Gui::Script_Installed()) {
            // The wait handles paint events so that the picture appears, in steps of 20 ms and
            // thus at most about 100 rounds. The steady clock keeps the two seconds right even if
            // the system time is changed.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (std::chrono::steady_clock::now() < end) {
                Gui::Process_Paint_Events();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        Gui::Hide_Dialog(119);
    }

    Gui::Show_In_Root_Window(Main_Dialog);
    Gui::Set_Read_Only(Main_Dialog, Main_File_Field, true);
    Gui::Show_Root_Window();
    for (Message_Kind kind : {Message_Kind::Mouse_Move, Message_Kind::Mouse_Down, Message_Kind::Mouse_Up})
        Gui::Set_Message_Kind_Enabled(kind, true);
    Gui::Set_Field_Change_Messages(true);
    // The result is not needed: without a surface the loop still runs, and Draw_Viewer_Frame
    // returns early.
    Attach_Viewer_Surface();

    if (!viewer.Scene_File_Name.empty()) {
        Read_Scene(viewer.Scene_File_Name, &scene.View_Orientation);
        // The read fills the orientation only, so the matrix is worked out from it before the
        // first frame. The messages of the read come last, when the dialogs already show the new
        // scene.
        Render_Part().View_Rotation = Quaternion_To_Matrix(scene.View_Orientation);
        Show_File_Field();
        if (scene.Scene_Group) Gui::Put_Text(102, 1008, scene.Scene_Group->HM_Symbol.substr(0, 20));
        Refresh_Viewer_Dialogs();
        Show_Read_Messages();
    }
    Store_Graphics_Size();
    Draw_Viewer_Frame();

    for (;;) {
        const Gui::Message message = Gui::Get_Message();
        // Leaves before drawing, because End_Program has released the surface by then. After any
        // other message a frame is drawn, so handlers change the state and need not ask for a
        // redraw.
        if (!Dispatch_Viewer_Message(message)) break;
        Draw_Viewer_Frame();
    }
    Gui::End_Application();
    return 0;
}

}  // namespace Scenexa
