// The file commands of the viewer: open, reload, save, save as, close, the scene file in an
// editor child window, the picture exported as a bitmap, and the continuous reading of a scene
// file that another program rewrites.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/gui/gl_surface.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/whole_file.hpp"
#include "viewers/structure3d/io/scene_reader.hpp"
#include "viewers/structure3d/io/scene_writer.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/ui/viewer_dialogs.hpp"
#include "viewers/structure3d/ui/viewer_main.hpp"
#include "viewers/structure3d/ui/viewer_program.hpp"
#include "viewers/structure3d/io/io_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"

namespace Scenexa {
namespace {

namespace fs = std::filesystem;

constexpr const char* Error_Title = "Error Message";
constexpr int Bitmap_Width = 600;
constexpr int Bitmap_Height = 480;

void Show_Error(const std::string& text) {
    Gui::Message_Box(Error_Title, text, Gui::Box_Buttons::Ok, Gui::Box_Icon::Stop);
}

void Show_File_Field() {
    Gui::Put_Text(Main_Dialog, Main_File_Field, Viewer_Part().Read_Continuous ? Continuous_Text : Viewer_Part().Scene_File_Name);
}

// Writes the scene to the file; a failure of the writer is shown. True when it was written.
bool Write_Scene(const std::string& file_name) {
    Write_Scene_File(file_name, Scene_Part().View_Orientation);
    if (Io_Part().Scene_Write_Failed) {
        Show_Error(Io_Part().Scene_Write_Message);
        return false;
    }
    // What the viewer wrote itself is no change to read back.
    if (file_name == Viewer_Part().Last_Read_Name) Viewer_Part().Last_Read_Stamp = Stamp_Of(file_name);
    return true;
}

std::string Lower_Extension(const std::string& file_name) {
    std::string extension = fs::path(file_name).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// A keyword file (.lmk): a job of the calculator, never replaced by a scene.
bool Is_Keyword_File(const std::string& file_name) { return Lower_Extension(file_name) == ".lmk"; }

bool Same_File(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code error;
    if (fs::equivalent(a, b, error)) return true;
    return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

// The bitmap name proposed for a scene file: its name with the extension ".bmp".
std::string Proposed_Bitmap_Name() {
    if (Viewer_Part().Scene_File_Name.empty()) return "scenexa.bmp";
    return fs::path(Viewer_Part().Scene_File_Name).replace_extension(".bmp").string();
}

// The text of a file, empty when it cannot be read.
std::string File_Text(const std::string& file_name) {
    std::ifstream in(file_name, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    return text.str();
}

}  // namespace

File_Stamp Stamp_Of(const std::string& file_name) {
    File_Stamp stamp;
    std::error_code error;
    if (file_name.empty() || !fs::is_regular_file(file_name, error)) return stamp;
    stamp.exists = true;
    stamp.time = fs::last_write_time(file_name, error);
    stamp.size = fs::file_size(file_name, error);
    return stamp;
}

void Read_Scene(const std::string& file_name, Quaternion* view) {
    Viewer_State& viewer = Viewer_Part();
    // The state is taken before the read, so that a change made while reading is seen next time.
    viewer.Last_Read_Name = file_name;
    viewer.Last_Read_Stamp = Stamp_Of(file_name);
    ++viewer.Scene_Read_Count;
    Read_Scene_File(file_name, view);
}

void Show_Read_Messages() {
    const std::vector<std::string>& messages = Io_Part().Scene_Read_Messages;
    if (messages.empty()) return;
    constexpr std::size_t Shown = 20;
    std::string text = "Reading " + Viewer_Part().Last_Read_Name + ":";
    for (std::size_t i = 0; i < std::min(messages.size(), Shown); ++i)
        text += "\n" + std::string(LTMD_Text_Utilities::Trim_Blanks(messages[i]));
    if (messages.size() > Shown) text += "\n... and " + std::to_string(messages.size() - Shown) + " more";
    Gui::Message_Box("Scenexa", text, Gui::Box_Buttons::Ok, Gui::Box_Icon::Exclamation);
}

void Open_Scene() {
    Viewer_State& viewer = Viewer_Part();
    const std::string chosen = Gui::Open_File_Dialog(
        "Open Scenexa files", "Scenexa Input File (*.scn or *.lmk))|*.scn;*.lmk|", viewer.Scene_File_Name);
    if (chosen.empty()) return;
    viewer.Scene_File_Name = chosen;
    Read_Scene(viewer.Scene_File_Name, &Scene_Part().View_Orientation);
    Refresh_Viewer_Dialogs();
    Show_File_Field();
    Show_Read_Messages();
    Render_Part().View_Rotation = Quaternion_To_Matrix(Scene_Part().View_Orientation);
}

void Reload_Scene() {
    if (Viewer_Part().Scene_File_Name.empty()) return;
    Read_Scene(Viewer_Part().Scene_File_Name, nullptr);
    Refresh_Viewer_Dialogs();
    Show_Read_Messages();
}

namespace {

bool Save_Scene_As_Named();

// A scene read from a keyword file (a calculator job) is saved as a scene file of its own: Save
// asks for the .scn, and no scene is written over a .lmk.
bool Save_Scene_Named() {
    const std::string& name = Viewer_Part().Scene_File_Name;
    if (name.empty() || Is_Keyword_File(name)) return Save_Scene_As_Named();
    return Write_Scene(name);
}

bool Save_Scene_As_Named() {
    std::string proposed = Viewer_Part().Scene_File_Name;
    if (Is_Keyword_File(proposed)) proposed = fs::path(proposed).replace_extension(".scn").string();
    const std::string chosen = Gui::Save_File_Dialog("Save Scenexa files", "Scenexa Scene File|*.scn|", proposed, "scn");
    if (chosen.empty()) return false;
    if (Is_Keyword_File(chosen)) {
        Show_Error(" A scene is saved as a .scn file, never over the keyword file " + fs::path(chosen).filename().string());
        return false;
    }
    // The name changes only once the scene stands in the new file.
    if (!Write_Scene(chosen)) return false;
    Viewer_Part().Scene_File_Name = chosen;
    Show_File_Field();
    return true;
}

}  // namespace

void Save_Scene() { Save_Scene_Named(); }

void Save_Scene_As() { Save_Scene_As_Named(); }

void Close_Scene() {
    Viewer_State& viewer = Viewer_Part();
    if (viewer.Scene_File_Name.empty()) return;
    const int answer = Gui::Message_Box("Save", "Do you want to save the changes ?", Gui::Box_Buttons::Yes_No,
                                        Gui::Box_Icon::Question, 1);
    // A scene that could not be saved (or whose .scn was not chosen) is kept, so that nothing is lost.
    if (answer == 1 && !Save_Scene_Named()) return;
    Io_Part().Scene_Kept_Lines.clear();
    Set_Default_Box();
    Set_Default_Group();
    Delete_All_Atoms();
    Delete_All_Bond_Definitions();
    Delete_All_Magnetic_Atoms();
    // The editor window goes with the scene (its unsaved edits asked about first).
    if (viewer.Editor_Window_Handle != 0) {
        Close_Editor_Window();
    } else {
        viewer.File_Being_Edited = false;
    }
}

void Edit_Scene_File() {
    Viewer_State& viewer = Viewer_Part();
    if (viewer.Scene_File_Name.empty() || viewer.File_Being_Edited) return;
    viewer.Edited_File_Name = viewer.Scene_File_Name;
    viewer.Edited_Saved_Text = File_Text(viewer.Edited_File_Name);
    const int pane = Gui::Create_Text_Pane("Edition of file: " + viewer.Edited_File_Name);
    Gui::Set_Pane_Font(pane, Gui::Pane_Font::Fixed_Pitch);
    Gui::Set_Pane_Text(pane, viewer.Edited_Saved_Text);
    viewer.Edited_Saved_Text = Gui::Pane_Text(pane);  // as the pane holds it (line ends)
    Gui::Set_Pane_Read_Only(pane, false);
    Gui::Set_Child_Menu(pane, {Gui::Menu_Sub("&File", {Gui::Menu_Command(Editor_Save_Command, "&Save", "Ctrl+S"),
                                                        Gui::Menu_Command(Editor_Close_Command, "&Close")})});
    viewer.Editor_Window_Handle = pane;
    viewer.Child_Window_Handle = pane;
    viewer.File_Being_Edited = true;
}

bool Save_Editor_Text() {
    Viewer_State& viewer = Viewer_Part();
    if (viewer.Editor_Window_Handle == 0) return false;
    const std::string text = Gui::Pane_Text(viewer.Editor_Window_Handle);
    runtime::Whole_File out;
    if (out.Open(viewer.Edited_File_Name)) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.Check(runtime::Write_Line(out.Unit(), line));
        }
        if (out.Commit()) {
            viewer.Edited_Saved_Text = text;
            return true;
        }
    }
    Show_Error("The file " + viewer.Edited_File_Name + " could not be written: " + out.Failure().message);
    return false;
}

bool Close_Editor_Window() {
    Viewer_State& viewer = Viewer_Part();
    const int pane = viewer.Editor_Window_Handle;
    if (pane == 0) return true;
    if (Gui::Pane_Text(pane) != viewer.Edited_Saved_Text) {
        const int answer = Gui::Message_Box("Save", "Save the changes to " + viewer.Edited_File_Name + " ?",
                                            Gui::Box_Buttons::Yes_No_Cancel, Gui::Box_Icon::Question, 1);
        if (answer == 3) return false;
        if (answer == 1 && !Save_Editor_Text()) return false;
    }
    Gui::Close_Child_Window(pane);
    viewer.Editor_Window_Handle = 0;
    viewer.Edited_File_Name.clear();
    if (viewer.Child_Window_Handle == pane) viewer.Child_Window_Handle = viewer.Moment_List_Window_Handle;
    viewer.File_Being_Edited = false;
    return true;
}

void Export_Bitmap() {
    Viewer_State& viewer = Viewer_Part();
    Render_State& render = Render_Part();
    const std::string chosen =
        Gui::Save_File_Dialog("Save as Bitmap", "Bitmap file|*.bmp|PNG picture|*.png|", Proposed_Bitmap_Name(), "bmp");
    if (chosen.empty()) return;
    const std::string extension = Lower_Extension(chosen);
    if (extension != ".bmp" && extension != ".png") {
        Show_Error("The picture is saved as a .bmp or .png file, not as " + chosen);
        return;
    }
    if (Same_File(chosen, viewer.Scene_File_Name)) {
        Show_Error("The picture would replace the scene file " + viewer.Scene_File_Name);
        return;
    }
    viewer.Bitmap_File_Name = chosen;
    if (!Gui::GL_Surface_Attached(Main_Dialog, Graphics_Control)) {
        Show_Error("No picture to save: the graphics area has no OpenGL surface");
        return;
    }
    // The frame is drawn at the bitmap's size into a framebuffer of the same context (the
    // display lists stay valid), without a swap; the area's size is given back afterwards.
    const auto draw = [&render] {
        const int width = render.Window_Width, height = render.Window_Height;
        auto swap = std::move(Render_Part().Swap_Buffers_Hook);
        Render_Part().Swap_Buffers_Hook = nullptr;
        render.Window_Width = Bitmap_Width;
        render.Window_Height = Bitmap_Height;
        Render_Frame();
        render.Window_Width = width;
        render.Window_Height = height;
        Render_Part().Swap_Buffers_Hook = std::move(swap);
    };
    std::string error;
    const Graphics::Image picture =
        Gui::Export_GL_Surface(Main_Dialog, Graphics_Control, Bitmap_Width, Bitmap_Height, draw, &error);
    if (picture.pixels.empty()) {
        Show_Error("The picture could not be drawn: " + error);
        return;
    }
    if (const std::string failure = Gui::Save_Image_File(picture, viewer.Bitmap_File_Name); !failure.empty())
        Show_Error(failure);
}

void Continuous_Reading_Step() {
    Viewer_State& viewer = Viewer_Part();
    const auto check = Gui::Get_Check(Main_Dialog, Main_Continuous_Check);
    const bool on = check.ok() ? check.value : viewer.Read_Continuous;
    if (!on) {
        Gui::Put_Text(Main_Dialog, Main_File_Field, viewer.Scene_File_Name);
        return;
    }
    Gui::Put_Text(Main_Dialog, Main_File_Field, Continuous_Text);
    // Only a file whose time or size changed since it was read is read again.
    const File_Stamp now = Stamp_Of(viewer.Scene_File_Name);
    if (!now.exists || (viewer.Scene_File_Name == viewer.Last_Read_Name && now == viewer.Last_Read_Stamp)) return;
    Read_Scene(viewer.Scene_File_Name, nullptr);
    // The limits typed in the box dialog win over those of the file.
    float limits[6];
    const int fields[6] = {1015, 1017, 1019, 1021, 1023, 1025};
    for (int k = 0; k < 6; ++k) {
        const auto value = Gui::Get_Real(103, fields[k]);
        if (!value.ok()) return;
        limits[k] = static_cast<float>(value.value);
    }
    Set_Box_Limits(limits[0], limits[1], limits[2], limits[3], limits[4], limits[5]);
}

}  // namespace Scenexa
