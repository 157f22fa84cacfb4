// Printing and exporting the current view: PostScript through the graphics layer (the print
// goes to a PostScript file the user chooses), the current layer as text; the kit has no
// Windows-metafile writer, so that command says it is not available.
#include <algorithm>
#include <cmath>
#include <string>

#include "library/messages/messages.hpp"
#include "platform/graphics/export.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "viewers/densitymaps/data/map_files.hpp"
#include "viewers/densitymaps/ui/densmap_program.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace Densmap {

namespace {

// The output page of the file drivers, in points (A4 landscape).
constexpr double File_Page_Width = 842.0, File_Page_Height = 595.0;

void Draw_Current_View() {
    if (Settings_Part().Map_View_State.display_mode == 4)
        Draw_Isosurface_View();
    else
        Draw_Map_View();
}

std::string Proposed_Name(const char* extension) {
    const std::string& code = Settings_Part().Fourier_Input_Data.code_name;
    return (code.empty() ? std::string("densmap") : code) + "." + extension;
}

// The name the user chose, with the export's extension; empty when the dialog was cancelled.
std::string Choose_Export_File(const char* extension) {
    const std::string filter = std::string("Fourier Graphic File|*.") + extension + "|";
    const std::string chosen = Gui::Save_File_Dialog("Graphics File", filter, Proposed_Name(extension));
    return chosen.empty() ? chosen : Export_File_Name(chosen, extension);
}

}  // namespace

std::string Export_File_Name(const std::string& chosen, const std::string& extension) {
    return Derived_File_Name(chosen, extension);
}

std::array<int, 2> File_Output_Size(int window_width, int window_height, double page_width, double page_height) {
    if (window_width <= 0 || window_height <= 0) return {0, 0};
    const double s = std::min(page_width / window_width, page_height / window_height);
    return {static_cast<int>(std::lround(s * window_width)), static_cast<int>(std::lround(s * window_height))};
}

bool Dark_Background(int background_colour) {
    if (background_colour < 0 || background_colour > 0xFFFFFF) return false;
    const int red = background_colour & 0xFF, green = (background_colour >> 8) & 0xFF, blue = (background_colour >> 16) & 0xFF;
    // Luma (0.299 R + 0.587 G + 0.114 B) at most that of the grey 60, 61, 61, in thousandths.
    return 299 * red + 587 * green + 114 * blue <= 299 * 60 + 587 * 61 + 114 * 61;
}

Graphics::Image Hardcopy_Image(const Graphics::Image& view, int background_colour) {
    Graphics::Image copy = view;
    // A dark screen background is printed white: every near-black pixel becomes white. On a
    // light background (yellow, red, light cyan) the black lines stay black.
    if (!Dark_Background(background_colour)) return copy;
    for (std::uint32_t& pixel : copy.pixels) {
        const Graphics::Colour c = Graphics::From_Argb(pixel);
        if (c.red < 10 && c.green < 10 && c.blue < 10) pixel = Graphics::To_Argb({255, 255, 255, c.alpha});
    }
    return copy;
}

// Printing on this system writes the view to the PostScript print file the user chooses, as the
// plotter and the editor print: the same page as the PostScript export.
void Print_View() {
    const std::string chosen = Gui::Save_File_Dialog("Print the actual view", "PostScript File|*.ps|", Proposed_Name("ps"), "ps");
    if (chosen.empty()) return;
    Write_View_PostScript(Export_File_Name(chosen, "ps"));
}

void Export_View_Metafile() {
    LTMD_Messages::Show_Info_Box(Graphics::Driver_Not_Available("Windows metafile (WMF)") +
                                 "; use the PostScript export");
}

void Export_View_PostScript() {
    const std::string path = Choose_Export_File("ps");
    if (path.empty()) return;
    Write_View_PostScript(path);
}

void Write_View_PostScript(const std::string& path) {
    Draw_Current_View();
    const Graphics::Image view = Hardcopy_Image(Settings_Part().Map_View_State.window_bitmap, Settings_Part().Map_View_State.background_colour);
    if (view.width <= 0 || view.height <= 0) {
        LTMD_Messages::Show_Error_Box("There is no view to export");
        return;
    }
    const auto size = File_Output_Size(view.width, view.height, File_Page_Width, File_Page_Height);
    const double w = size[0], h = size[1];
    const auto result = Graphics::Save_PostScript(path, w, h, [&](Graphics::Canvas& canvas) {
        canvas.Draw_Image(0.0, 0.0, w, h, view);
    });
    if (!result.ok) LTMD_Messages::Show_Error_Box(result.message);
}

void Export_View_Ascii() {
    const std::string path = Choose_Export_File("asc");
    if (path.empty()) return;
    // The layer writer takes its file from ascii_map_file; the map given as input keeps its
    // name, so a later reload still finds the map it came from.
    auto& data = Settings_Part().Fourier_Input_Data;
    const std::string input_map = data.ascii_map_file;
    data.ascii_map_file = path;
    Write_Layer_Ascii();
    data.ascii_map_file = input_map;
}

}  // namespace Densmap
