// The picture of the empty main window and the modeless clipboard dialog.
#include "plotter/graphics/main_plot.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/main_window_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/startup_state.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/graphics/plot.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <string>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Right;

// Builds a new description on each call, and Show_Clipboard_Text needs it only while the dialog
// number is unregistered. The text box spans both columns, and the two buttons share row 2 beneath
// it.
Gui::Dialog_Table Clipboard_Table() {
    Gui::Dialog_Table table;
    table.number = Clipboard_Dialog;
    table.title = "Curvello ClipBoard";
    Gui::Control text;
    text.number = Clipboard_Text_Field;
    text.kind = Gui::Control_Kind::Text_Box;
    text.column_span = 2;
    Gui::Control clear;
    clear.number = Clipboard_Clear_Button;
    clear.kind = Gui::Control_Kind::Push_Button;
    clear.label = "Clear";
    clear.row = 2;
    Gui::Control close;
    close.number = Clipboard_Close_Button;
    close.kind = Gui::Control_Kind::Push_Button;
    close.label = "Close";
    close.row = 2;
    close.column = 2;
    table.controls = {text, clear, close};
    table.default_button = Clipboard_Close_Button;
    return table;
}

}  // namespace

// The style carries no colour, so the line takes the one last set on the canvas; the caller sets
// it first. With baseline alignment, fy is where the letters stand, not their middle.
void Draw_Title_Line(Graphics::Plot& plot, const std::string& text, double fx, double fy, double height,
                     bool italic) {
    Graphics::Text_Style style;
    style.family = "Courier";
    style.height = height;
    style.align_h = Graphics::Align_H::Centre;
    style.align_v = Graphics::Align_V::Baseline;
    style.bold = true;
    style.italic = italic;
    Graphics::Draw_Surface_Text(plot, fx, fy, text, style);
}

void Draw_Title_Screen() {
    Create_Plot_Bitmap(To_Graphics_Colour(Shared_State().Main_Window_Preferences.Title_Screen_Background));
    // Trimming both parts first leaves exactly the two blanks between them, whatever padding the
    // stored texts carry.
    const std::string footer =
        std::string(Trim_Right(Shared_State().Program_Version)) + "  " + std::string(Trim_Right(Shared_State().Program_Date));
    Graphics::Draw_On_Image(Shared_State().Plot_Bitmap, [&](Graphics::Canvas& canvas) {
        Graphics::Plot plot = Graphics::Make_Plot(canvas);
        // The area covers the whole picture, so the fractions below count from its lower left
        // corner: in a picture 800 pixels high, the height 0.07 gives 56 pixels.
        Graphics::Set_Area(plot, 0.0, 1.0, 0.0, 1.0);
        canvas.Set_Colour(To_Graphics_Colour(Shared_State().Main_Window_Preferences.Title_Screen_Text_Colour));
        Draw_Title_Line(plot, std::string(Trim_Right(Shared_State().Program_Name)), 0.5, 0.6, 0.07, false);
        Draw_Title_Line(plot, std::string(Trim_Right(Shared_State().Program_Subtitle)), 0.5, 0.5, 0.04, true);
        Draw_Title_Line(plot, std::string(Trim_Right(Shared_State().Program_Platforms)), 0.5, 0.45, 0.04, true);
        Draw_Title_Line(plot, footer, 0.5, 0.2, 0.03, false);
    });
    Put_Plot_Bitmap();
}

void Show_Clipboard_Text(std::string_view text) {
    if (!Shared_State().Clipboard_Open) {
        if (!Gui::Dialog_Registered(Clipboard_Dialog)) Gui::Register_Dialog(Clipboard_Table());
        // If the dialog cannot be shown, the text is dropped and Clipboard_Open stays false, so
        // the next call tries again.
        if (!Gui::Show_Modeless(Clipboard_Dialog)) return;
        Shared_State().Clipboard_Open = true;
    }
    // The field itself holds the collected text, so new text follows whatever the box contains
    // now. A failed read counts as empty.
    const Gui::Field_Read<std::string> shown = Gui::Get_Text(Clipboard_Dialog, Clipboard_Text_Field);
    std::string all = shown.ok() ? shown.value : std::string();
    // Each text starts on its own line.
    if (!all.empty() && all.back() != '\n') all += '\n';
    // No line end is added after the text: "a" then "b" gives "a\nb", and "a\n" then "b" gives the
    // same.
    all += text;
    Gui::Put_Text(Clipboard_Dialog, Clipboard_Text_Field, all);
}

}  // namespace Plotter
