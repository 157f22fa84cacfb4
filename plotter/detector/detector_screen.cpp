// The drawing pane's picture: made at the pane's size, shown in the pane, and the mode's title
// screen drawn into it.
#include "plotter/detector/detector_mode.hpp"
#include "plotter/detector/detector_state.hpp"
#include "plotter/graphics/main_plot.hpp"

#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/graphics/plot.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_windows.hpp"

#include <string>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Right;

// The pane's light grey background and the title's blue.
constexpr Graphics::Colour Pane_Grey{192, 192, 192, 255};
constexpr Graphics::Colour Title_Blue{0, 0, 255, 255};
// The pane's size before it exists.
constexpr int Fallback_Width = 1000;
constexpr int Fallback_Height = 650;

void Pane_Size(int& width, int& height) {
    width = Fallback_Width;
    height = Fallback_Height;
    const int pane = Detector_Part().Detector_View_State.Drawing_Pane;
    if (pane < 1 || !Gui::Application_Started()) return;
    // The kit draws a window at its present size: the image of a fresh drawing tells it.
    const Gui::Image& shown = Gui::Render_Graphics_Window(pane);
    if (shown.width > 0 && shown.height > 0) {
        width = shown.width;
        height = shown.height;
    }
}

}  // namespace

void Create_Detector_Bitmap() {
    int width = 0, height = 0;
    Pane_Size(width, height);
    Detector_Part().Detector_View_State.Pane_Bitmap = Graphics::Make_Image(width, height, Pane_Grey);
}

void Put_Detector_Bitmap() {
    const int pane = Detector_Part().Detector_View_State.Drawing_Pane;
    if (pane >= 1 && Gui::Application_Started()) Gui::Render_Graphics_Window(pane);
}

void Draw_Detector_Title_Screen() {
    Create_Detector_Bitmap();
    const std::string footer =
        std::string(Trim_Right(Shared_State().Program_Version)) + "  " + std::string(Trim_Right(Shared_State().Program_Date));
    Graphics::Draw_On_Image(Detector_Part().Detector_View_State.Pane_Bitmap, [&](Graphics::Canvas& canvas) {
        Graphics::Plot plot = Graphics::Make_Plot(canvas);
        Graphics::Set_Area(plot, 0.0, 1.0, 0.0, 1.0);
        canvas.Set_Colour(Title_Blue);
        Draw_Title_Line(plot, std::string(Trim_Right(Shared_State().Program_Name)), 0.5, 0.6, 0.07, false);
        Draw_Title_Line(plot, "2D/3D Image Visualisation of 2D-detectors", 0.5, 0.5, 0.04, true);
        Draw_Title_Line(plot, footer, 0.5, 0.2, 0.03, false);
    });
    Put_Detector_Bitmap();
}

}  // namespace Plotter
