// Printing and exporting the main view: the view is drawn again, then it (the 2-D plot as lines
// and texts, the other views as their picture) and the program label go through a hard-copy
// driver to a file (PostScript, PDF, EPS, SVG or PNG).
// Drivers without a writer here (DXF, CGM, Windows metafile, Windows printing) say so.
#include "plotter/graphics/view_export.hpp"

#include "plotter/graphics/calc_overlays.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_graph2d.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/startup_state.hpp"

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/graphics/export.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <string_view>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

constexpr int Ok_Button = 1;
constexpr int Cancel_Button = 2;

// The options of dialog 122 in their order (radio buttons 1020, 1021, 1022, 1023, 1024, 1285)
// and the driver each selects.
struct Format_Option {
    const char* label;
    int driver;
};
constexpr std::array<Format_Option, 6> Format_Options{{
    {"PostScript (PS)", Driver_PostScript},
    {"Scalable Vector Graphics (SVG)", Driver_Svg},
    {"BMP, PCX or PNG", Driver_Bitmap},
    {"Autocad (DXF)", Driver_Dxf},
    {"Computer Graphics Metafile (CGM)", Driver_Cgm},
    {"Windows Metafile (XMF, EMF)", Driver_Windows_Metafile},
}};

// Label font (font 101): width 0.006 and height 0.015 of the graphics area.
constexpr double Label_Height = 0.015;
// The label's place: 1 per cent of the width in from the right, 2 per cent up from the bottom.
constexpr double Label_Right_Inset = 0.01;
constexpr double Label_Bottom_Inset = 0.02;
constexpr Graphics::Colour Label_Colour{0, 0, 255, 255};

// The printed and exported pages: pixels as the window for PNG and SVG; for PDF and PostScript
// a page 11 inches wide with the window's proportions.
constexpr double Page_Width_Points = 792.0;
constexpr int Fallback_Width = 1200, Fallback_Height = 800;

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool Ends_With(const std::string& path, std::string_view suffix) {
    const std::string lower = Lower(path);
    return lower.size() >= suffix.size() && lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void Error_Box(std::string_view text) { LTMD_Messages::Show_Error_Box(text); }

Gui::Dialog_Table Format_Table() {
    Gui::Dialog_Table t;
    t.number = Export_Format_Dialog;
    t.title = "Select Graphic Format File";
    Gui::Control formats =
        Gui::Make_Control(Export_Format_Group, Gui::Control_Kind::Radio, "Format to export", 1, 1, 2);
    for (const Format_Option& option : Format_Options) formats.items.emplace_back(option.label);
    formats.default_value = "1";
    t.controls = {
        formats,
        Gui::Make_Control(Ok_Button, Gui::Control_Kind::Push_Button, "OK", 2, 1),
        Gui::Make_Control(Cancel_Button, Gui::Control_Kind::Push_Button, "Cancel", 2, 2),
    };
    t.default_button = Ok_Button;
    return t;
}

bool Register_Format_Dialog() {
    static bool registered = false;
    if (registered) return true;
    std::string error;
    registered = Gui::Register_Dialog(Format_Table(), &error);
    if (!registered) std::cerr << "Dialog " << Export_Format_Dialog << ": " << error << '\n';
    return registered;
}

// A driver that has no writer here: its name for the message, or empty when there is one.
std::string Missing_Driver(int driver) {
    switch (driver) {
        case Driver_Dxf: return "DXF";
        case Driver_Cgm: return "CGM";
        case Driver_Windows_Metafile: return "Windows metafile (WMF, EMF)";
        case Driver_Windows_Printer: return "Windows printing";
        case Driver_PostScript:
        case Driver_Svg:
        case Driver_Bitmap: return {};
        default: return "driver " + std::to_string(driver);
    }
}

// The file dialog's filter and the extension a name typed without one gets.
void Driver_Files(int driver, std::string& filter, std::string& extension) {
    switch (driver) {
        case Driver_Svg:
            filter = "Saving Graphics|*.svg|";
            extension = "svg";
            break;
        case Driver_Bitmap:
            filter = "Saving Graphics|*.png|";
            extension = "png";
            break;
        default:
            filter = "Saving Graphics|*.ps;*.eps;*.pdf|";
            extension = "ps";
            break;
    }
}

void Picture_Size(int& width, int& height) {
    width = Shared_State().Plot_Bitmap.width;
    height = Shared_State().Plot_Bitmap.height;
    if (width <= 0 || height <= 0) {
        width = Fallback_Width;
        height = Fallback_Height;
    }
}

}  // namespace

std::string Program_Label_Text() {
    return std::string(Trim_Right(Shared_State().Program_Name)) + " " + std::string(Trim_Right(Shared_State().Program_Version));
}

void Draw_Program_Label(Graphics::Canvas& canvas) {
    const double width = canvas.Width(), height = canvas.Height();
    Graphics::Text_Style style;
    style.family = "Helvetica";
    style.height = Label_Height * height;
    style.align_h = Graphics::Align_H::Right;
    style.align_v = Graphics::Align_V::Bottom;
    canvas.Set_Colour(Label_Colour);
    // Graphics units (L, B)-(R, T) cover the whole drawable: R - 0.01 (R - L) and
    // B + 0.02 (T - B) are these fractions of its width and height, y measured from below.
    canvas.Text((1.0 - Label_Right_Inset) * width, (1.0 - Label_Bottom_Inset) * height, Program_Label_Text(), style);
}

void Draw_Program_Label() {
    if (Shared_State().Plot_Bitmap.width <= 0 || Shared_State().Plot_Bitmap.height <= 0) return;
    Graphics::Draw_On_Image(Shared_State().Plot_Bitmap, [](Graphics::Canvas& canvas) { Draw_Program_Label(canvas); });
}

bool Write_View_Hardcopy(int driver, const std::string& path, std::string& message) {
    message.clear();
    const std::string missing = Missing_Driver(driver);
    if (!missing.empty()) {
        message = Graphics::Driver_Not_Available(missing);
        return false;
    }
    // The 2-D plot goes to the vector formats as lines and texts, with the limits it was last
    // drawn with; the other views (and every PNG) as the main window's picture.
    const std::string_view mode = Trim_Right(Shared_State().Plot_Mode);
    const bool vector_plot = driver != Driver_Bitmap && (mode == "single" || mode == "multi" || mode == "calculation");
    // The tool's overlay of the calculation mode is drawn over the window's picture, never into
    // it: the page gets it from the marks the redraw left on the window.
    const bool overlay = mode == "calculation";
    const Graphics::Image& picture = Shared_State().Plot_Bitmap;
    const Graphics::Drawing drawing = [&picture, vector_plot, overlay](Graphics::Canvas& canvas) {
        if (vector_plot)
            Draw_Graph2d_On(canvas, Shared_State().nperfiles, Shared_State().Drawn_Xmin, Shared_State().Drawn_Xmax, Shared_State().Drawn_Ymin, Shared_State().Drawn_Ymax);
        else
            canvas.Draw_Image(0, 0, canvas.Width(), canvas.Height(), picture);
        if (overlay) Draw_Window_Marks(canvas);
        Draw_Program_Label(canvas);
    };
    int width = 0, height = 0;
    Picture_Size(width, height);
    const double page_height = Page_Width_Points * height / width;
    Graphics::Output_Result result;
    if (driver == Driver_Svg) {
        result = Graphics::Save_Svg(path, width, height, drawing);
    } else if (driver == Driver_Bitmap) {
        if (Ends_With(path, ".bmp") || Ends_With(path, ".pcx")) {
            message = Graphics::Driver_Not_Available(Ends_With(path, ".bmp") ? "BMP" : "PCX") +
                      " (give the file a .png name)";
            return false;
        }
        result = Graphics::Save_Png(path, width, height, drawing);
    } else if (Ends_With(path, ".pdf")) {
        result = Graphics::Save_Pdf(path, Page_Width_Points, page_height, drawing);
    } else if (Ends_With(path, ".eps")) {
        result = Graphics::Save_Eps(path, Page_Width_Points, page_height, drawing);
    } else {
        result = Graphics::Save_PostScript(path, Page_Width_Points, page_height, drawing);
    }
    if (!result.ok) message = result.message.empty() ? "The file " + path + " could not be written" : result.message;
    return result.ok;
}

void Export_View_PostScript() {
    const std::string_view os = Trim_Right(Shared_State().Os_Tag);
    if (os == "WIND") {
        // The output would go to the Windows printer, which this system does not have.
        Error_Box(Graphics::Driver_Not_Available(Missing_Driver(Driver_Windows_Printer)));
        return;
    }
    if (os != "LINU" && os != "MACO") {
        Error_Box("Error detecting the Operating System");
        return;
    }
    // The hard-copy options: the print file's name, "filename.ps" offered.
    const std::string print_file =
        Gui::Save_File_Dialog("Print to PostScript file", "PostScript|*.ps|", "filename.ps", "ps");
    if (Trim_Blanks(print_file).empty()) {
        Error_Box("Incorrect Filename");
        return;
    }
    Draw_Current_Plot();
    std::string message;
    if (!Write_View_Hardcopy(Driver_PostScript, print_file, message)) Error_Box(message);
}

void Export_Plot_Graphics() {
    if (!Gui::Application_Started() || !Register_Format_Dialog() || !Gui::Load_Dialog(Export_Format_Dialog)) {
        Error_Box("The dialog of the graphics formats cannot be shown");
        return;
    }
    // The Windows metafile is offered on Windows only.
    if (Trim_Right(Shared_State().Os_Tag) != "WIND")
        Gui::Set_Option_Enabled(Export_Format_Dialog, Export_Format_Group, Export_Metafile_Option, false);
    const int exit_button = Gui::Show_Modal(Export_Format_Dialog);
    const Gui::Field_Read<int> option = Gui::Get_Option(Export_Format_Dialog, Export_Format_Group);
    Gui::Unload_Dialog(Export_Format_Dialog);
    if (exit_button != Ok_Button) return;
    if (!option.ok() || option.value < 1 || option.value > static_cast<int>(Format_Options.size())) return;
    const int driver = Format_Options[static_cast<std::size_t>(option.value - 1)].driver;
    const std::string missing = Missing_Driver(driver);
    if (!missing.empty()) {
        Error_Box(Graphics::Driver_Not_Available(missing));
        return;
    }

    std::string filter, extension;
    Driver_Files(driver, filter, extension);
    const std::string export_file = Gui::Save_File_Dialog("Exporting Graphics", filter, "filename", extension);
    if (export_file.empty()) return;
    if (Trim_Blanks(export_file).empty()) {
        Error_Box("Incorrect Filename ");
        return;
    }
    Draw_Current_Plot();
    std::string message;
    if (!Write_View_Hardcopy(driver, export_file, message)) Error_Box(message);
}

}  // namespace Plotter
