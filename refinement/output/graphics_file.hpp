// The plotter's graphics file (.cgf) as the end-of-run writers lay it out: a header of "#"
// lines (frame, legends, limits, colours) and one block per curve with its X Y lines. The
// difference plot of a resonant pattern against its reference and the simulated
// anomalous-dispersion files write it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/runtime/whole_file.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// One curve of a graphics file: its texts (the header lines f to j are fixed per curve) and
// its points, x[j] and y[j] for j < size.
struct Graphics_Curve {
    std::string File_Name;
    std::string Title;
    std::string Marker;
    std::string Size;
    std::string Colour;  // the RGBCOLOR value as written, e.g. "RGB(  0,  0,255)"
    std::string Style;
    std::string Pen_Width;
    std::span<const float> X;
    std::span<const float> Y;
};

// The header and the curve frame of one file.
struct Graphics_Frame {
    std::string Main_Legend;
    std::string X_Legend;
    std::string Y_Legend;
    float Xmin = 0.0f, Xmax = 0.0f, Ymin = 0.0f, Ymax = 0.0f;
};

// "<code>_<p><q>.cgf" (or any other extension): the two pattern numbers one digit each while the
// job has at most nine patterns, "<code>_<p>_<q>" beyond, so that every digit is kept and no
// two pairs (1 and 11, 11 and 1) nor a pair and a single pattern's file share a name.
std::string Pattern_Pair_File_Name(Refinement_Model::Refinement_Job& job, int first, int second, const std::string& extension);

// Writes the whole graphics file on the open file (its unit), the date line from the clock.
// False when a write failed (the file records it).
bool Write_Graphics_File(runtime::Whole_File& file, const Graphics_Frame& frame,
                         std::span<const Graphics_Curve> curves);

// The piecewise-linear interpolant of the n_in points (X increasing, values Y) at the grid
// x_j = (j-1) dx + x0, j = 1..n_out, into y[0..n_out-1]; the rest of y becomes 0. The interval
// search only moves forward; a grid point on X(i+1) takes interval i. A grid point in no
// interval takes the nearest end value (the first input value below X(1), the last above
// X(n_in)); one input point gives its value everywhere, none gives 0; an interval of zero
// width gives its left value. scratch must hold n_out values; y at least max(n_in, n_out).
void Resample_To_Regular_Grid(int n_in, std::span<const float> X, std::span<float> y, float x0, float dx, int n_out,
                              std::span<float> scratch);

// The calculated profile of resonant pattern n at its points with the squared structure
// factors of reference pattern m, each reflection of n taking those of the reflection of m
// with the same packed code (none: no contribution); yref holds Point_Count(n) values.
void Anomalous_Reference_Profile(Refinement_Model::Refinement_Job& job, int n, int m, std::span<float> yref);

}  // namespace Refinement_Output
