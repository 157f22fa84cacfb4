// Hard copy of a drawing: PNG, SVG and PDF through the painter backend, PostScript and EPS
// through our own writer. Every file is written whole (a temporary file renamed over the target).
#pragma once

#include <string>

#include "platform/graphics/canvas.hpp"

namespace Graphics {

struct Output_Result {
    bool ok = true;
    std::string message;  // why the file was not written, empty when ok
};

// Width and height are pixels for PNG and SVG, points for PDF, PostScript and EPS; the drawing
// sees them as its canvas's width and height. The background is white.
Output_Result Save_Png(const std::string& path, int width, int height, const Drawing& drawing);
Output_Result Save_Svg(const std::string& path, int width, int height, const Drawing& drawing);
Output_Result Save_Pdf(const std::string& path, double width, double height, const Drawing& drawing);
Output_Result Save_PostScript(const std::string& path, double width, double height, const Drawing& drawing);
Output_Result Save_Eps(const std::string& path, double width, double height, const Drawing& drawing);

// An output driver by name ("PNG", "SVG", "PDF", "PS" or "POSTSCRIPT", "EPS"; any case). The
// drivers that have no maintained library here (HP-GL, PCL, WMF/EMF, CGM, DXF, BMP, ...) write
// nothing and answer Driver_Not_Available(name).
Output_Result Save_With_Driver(const std::string& driver, const std::string& path, double width, double height,
                               const Drawing& drawing);
// "Output driver not available in this build: <name>"
std::string Driver_Not_Available(const std::string& name);

}  // namespace Graphics
