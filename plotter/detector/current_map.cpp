// The map the detector view shows, rebuilt at every redraw from the current selections: the
// counts of a frame or of all frames in detector space, a cut or a projection of the h, k, l
// grid in reciprocal space; then the intensity scale, the title and the image plot.
#include "plotter/detector/current_map.hpp"

#include "plotter/detector/detector_state.hpp"
#include "plotter/detector/image_plot.hpp"
#include "plotter/detector/reciprocal_map.hpp"

#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/detector/detector_part.hpp"

#include "platform/runtime/format.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace Plotter {
namespace {

using LTMD_Instrument_Data::Sxtal_Numor_Record;

constexpr const char* Module = "plotter_detector";
constexpr std::size_t Title_Width = 120;

// The view's numor, or none when its index is not among the numors read.
const Sxtal_Numor_Record* Shown_Numor() {
    const auto& set = Detector_Part().Detector_Data_Set;
    const int index = Detector_Part().Detector_View_State.Current_Numor;
    const int read = std::min(set.Numor_Count, static_cast<int>(set.Numors.size()));
    if (index < 1 || index > read) return nullptr;
    return &set.Numors[static_cast<std::size_t>(index - 1)];
}

void Set_Title(std::string title) {
    if (title.size() > Title_Width) title.resize(Title_Width);
    Shared_State().Plot_Preferences.Contour2D_Preferences.Title = std::move(title);
}

// Gives the map nc columns and nr rows with the given axes (a negative extent counts as 0).
void Allocate_Map(const std::vector<float>& axis_1, const std::vector<float>& axis_2) {
    Intensity_Map_2D_Record& map = Detector_Part().Intensity_Map_2D;
    map.Axis_1 = axis_1;
    map.Axis_2 = axis_2;
    map.Values.assign(axis_1.size() * axis_2.size(), 0.0f);
    map.Point_Count = static_cast<int>(map.Values.size());
}

// First and last value of an axis; an axis without values (a grid without cells along it)
// spans the grid's box along it, one unit wide when the box is flat, so a plot of the empty map
// still has an extent.
void Axis_Extent(const std::vector<float>& axis, int grid_axis, float& first, float& last) {
    if (!axis.empty()) {
        first = axis.front();
        last = axis.back();
        return;
    }
    first = Detector_Part().Reciprocal_Map_Grid.Minimum[static_cast<std::size_t>(grid_axis)];
    last = Detector_Part().Reciprocal_Map_Grid.Maximum[static_cast<std::size_t>(grid_axis)];
    if (!(last > first)) last = first + 1.0f;
}

// The pixel axes 1..n.
std::vector<float> Pixel_Axis(int n) {
    std::vector<float> axis(static_cast<std::size_t>(std::max(n, 0)));
    for (std::size_t i = 0; i < axis.size(); ++i) axis[i] = static_cast<float>(i + 1);
    return axis;
}

}  // namespace

void Apply_Intensity_Scale() {
    std::vector<float>& values = Detector_Part().Intensity_Map_2D.Values;
    switch (Detector_Part().Detector_View_State.Intensity_Scale) {
        case 1: {
            const std::vector<bool> mask = [&] {
                std::vector<bool> m(values.size());
                for (std::size_t i = 0; i < values.size(); ++i) m[i] = values[i] >= 1.0f;
                return m;
            }();
            for (std::size_t i = 0; i < values.size(); ++i) values[i] = mask[i] ? std::log(values[i]) : 0.0f;
            break;
        }
        case 2: {
            const std::vector<bool> mask = [&] {
                std::vector<bool> m(values.size());
                for (std::size_t i = 0; i < values.size(); ++i) m[i] = values[i] > 0.0f;
                return m;
            }();
            for (std::size_t i = 0; i < values.size(); ++i) values[i] = mask[i] ? std::sqrt(values[i]) : 0.0f;
            break;
        }
        default: break;  // linear
    }
}

void Sum_Detector_Frames() {
    const auto& view = Detector_Part().Detector_View_State;
    const int nx = view.Detector_Columns, ny = view.Detector_Rows;
    Intensity_Map_2D_Record& map = Detector_Part().Intensity_Map_2D;
    // A map of another shape (a reciprocal-space map left from before) is given the pixel axes.
    if (map.Columns() != std::max(nx, 0) || map.Rows() != std::max(ny, 0) ||
        map.Values.size() != map.Axis_1.size() * map.Axis_2.size()) {
        Allocate_Map(Pixel_Axis(nx), Pixel_Axis(ny));
        map.First_1 = 1.0f;
        map.Last_1 = static_cast<float>(std::max(nx, 1));
        map.First_2 = 1.0f;
        map.Last_2 = static_cast<float>(std::max(ny, 1));
    }
    std::fill(map.Values.begin(), map.Values.end(), 0.0f);

    // No numor shown (a read that failed on its first numor holds none): an all-zero map, which
    // the tool bar's commands may still draw.
    const Sxtal_Numor_Record* numor = Shown_Numor();
    if (numor == nullptr) {
        Apply_Intensity_Scale();
        return;
    }
    const auto& counts = numor->Counts;
    const int frames = std::min(numor->Num_Frames, counts.Columns);
    int first = view.Current_Frame, last = view.Current_Frame;
    if (view.Projection) {
        first = 1;
        last = frames;
    } else if (first < 1 || first > frames) {
        Plotter_Fault(Module, "Sum_Detector_Frames", 2,
                      "frame " + std::to_string(first) + " is not among the " + std::to_string(frames) +
                          " frames of numor " + std::to_string(numor->Numor));
        Apply_Intensity_Scale();
        return;
    }
    // Pixels the numor does not hold (a numor smaller than the detector) stay 0.
    const int rows = std::min(ny, map.Rows());
    const int columns = std::min(nx, map.Columns());
    for (int frame = first; frame <= last; ++frame) {
        for (int j = 1; j <= rows; ++j) {
            for (int i = 1; i <= columns; ++i) {
                const int p = (j - 1) * nx + i;
                if (p > counts.Rows) break;
                map.At(i, j) += counts(p - 1, frame - 1);
            }
        }
    }
    Apply_Intensity_Scale();
}

void Extract_Reciprocal_Map() {
    const Reciprocal_Map_Grid_Record& grid = Detector_Part().Reciprocal_Map_Grid;
    const auto& view = Detector_Part().Detector_View_State;
    const int nh = std::max(grid.Divisions[0], 0), nk = std::max(grid.Divisions[1], 0),
              nl = std::max(grid.Divisions[2], 0);
    Intensity_Map_2D_Record& map = Detector_Part().Intensity_Map_2D;
    // Axis numbers of the columns, rows and the view axis, 0 h, 1 k, 2 l.
    int column_axis = 0, row_axis = 1, depth_axis = 2;
    switch (view.View_Axis) {
        case View_Axis_Kind::L: column_axis = 0; row_axis = 1; depth_axis = 2; break;
        case View_Axis_Kind::K: column_axis = 0; row_axis = 2; depth_axis = 1; break;
        case View_Axis_Kind::H: column_axis = 1; row_axis = 2; depth_axis = 0; break;
    }
    const std::array<const std::vector<float>*, 3> axes{&grid.H_Values, &grid.K_Values, &grid.L_Values};
    const std::array<int, 3> n{nh, nk, nl};
    // A grid whose arrays do not match its divisions (none built yet) gives an empty map.
    const bool whole = grid.Intensity.size() == static_cast<std::size_t>(nh) * nk * nl &&
                       grid.H_Values.size() == static_cast<std::size_t>(nh) &&
                       grid.K_Values.size() == static_cast<std::size_t>(nk) &&
                       grid.L_Values.size() == static_cast<std::size_t>(nl);
    if (whole) {
        Allocate_Map(*axes[static_cast<std::size_t>(column_axis)], *axes[static_cast<std::size_t>(row_axis)]);
    } else {
        Allocate_Map({}, {});
    }
    Axis_Extent(map.Axis_1, column_axis, map.First_1, map.Last_1);
    Axis_Extent(map.Axis_2, row_axis, map.First_2, map.Last_2);

    const int columns = map.Columns(), rows = map.Rows();
    const int depth = n[static_cast<std::size_t>(depth_axis)];
    // Cell of the grid at map column i, row j and index d along the view axis.
    const auto cell = [&](int i, int j, int d) {
        switch (view.View_Axis) {
            case View_Axis_Kind::L: return grid.At(i, j, d);
            case View_Axis_Kind::K: return grid.At(i, d, j);
            case View_Axis_Kind::H: return grid.At(d, i, j);
        }
        return 0.0f;
    };
    if (view.Projection) {
        for (int j = 1; j <= rows; ++j)
            for (int i = 1; i <= columns; ++i) {
                float sum = 0.0f;
                for (int d = 1; d <= depth; ++d) sum += cell(i, j, d);
                map.At(i, j) = sum;
            }
    } else if (columns > 0 && rows > 0) {
        const int c = view.Current_Frame;
        if (c < 1 || c > depth) {
            Plotter_Fault(Module, "Extract_Reciprocal_Map", 1,
                          "cut " + std::to_string(c) + " is not among the " + std::to_string(depth) +
                              " cuts of the grid");
        } else {
            for (int j = 1; j <= rows; ++j)
                for (int i = 1; i <= columns; ++i) map.At(i, j) = cell(i, j, c);
        }
    }
    Apply_Intensity_Scale();
}

void Draw_Current_Map() {
    auto& view = Detector_Part().Detector_View_State;
    if (!view.Space) {
        if (view.Projection) {
            Set_Title("2D contour plot of projection for all frames");
        } else {
            const Sxtal_Numor_Record* numor = Shown_Numor();
            const int number = numor != nullptr ? numor->Numor : 0;
            Set_Title(runtime::Format("(A,I7,A,I3)", "2D contour plot, Numor: ", number, "  Frame: ",
                                      view.Current_Frame));
        }
        Sum_Detector_Frames();
    } else {
        const char* axis_name = view.View_Axis == View_Axis_Kind::L ? "L" : view.View_Axis == View_Axis_Kind::K ? "K" : "H";
        if (view.Projection) {
            Set_Title(std::string("Reciprocal Space contour plot projection along ") + axis_name + ":");
        } else {
            const std::vector<float>& values = view.View_Axis == View_Axis_Kind::L   ? Detector_Part().Reciprocal_Map_Grid.L_Values
                                               : view.View_Axis == View_Axis_Kind::K ? Detector_Part().Reciprocal_Map_Grid.K_Values
                                                                                     : Detector_Part().Reciprocal_Map_Grid.H_Values;
            const int c = view.Current_Frame;
            const float value = c >= 1 && c <= static_cast<int>(values.size()) ? values[static_cast<std::size_t>(c - 1)]
                                                                                : 0.0f;
            Set_Title(runtime::Format("(A,F8.3)",
                                      std::string("Reciprocal Space contour plot cut at q") + axis_name + ":", value));
        }
        Extract_Reciprocal_Map();
    }
    const Intensity_Map_2D_Record& map = Detector_Part().Intensity_Map_2D;
    float x_from = map.First_1, x_to = map.Last_1, y_from = map.First_2, y_to = map.Last_2;
    Plot_Detector_Image(x_from, x_to, y_from, y_to);
    view.Plot_Drawn = true;
}

}  // namespace Plotter
