// The grid views' x range and the grid check: whether the loaded profiles share one abscissa,
// and the grid of intensities that the contour map, the surface and the 3-D model draw.
#include "plotter/graphics/grid_views.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr float Huge = std::numeric_limits<float>::max();

int Loaded_Count() { return std::clamp(Shared_State().nperfiles, 0, Max_Profiles); }

// The points whose x the profile holds.
int X_Points(const Diffraction_Pattern& profile) {
    return std::clamp(profile.Point_Count, 0, static_cast<int>(profile.X.size()));
}

// Start and end of a profile once the excluded regions at its sides are cut off: a region
// raises the start when it begins at or below 0 or at or below the start reached so far, and
// lowers the end when it ends at or above the end reached so far (one pass each, in order).
void Trimmed_Ends(int p, float& start, float& end) {
    const Profile_File_Record& file = Shared_State().Profile_Files[p];
    start = Shared_State().Profile_Data[p].X_Min;
    end = Shared_State().Profile_Data[p].X_Max;
    const int regions = std::clamp(file.Excluded_Count, 0, Max_Excluded_Regions);
    for (int i = 0; i < regions; ++i)
        if (file.Excluded_Low[i] <= 0.0f || start >= file.Excluded_Low[i]) start = std::max(start, file.Excluded_High[i]);
    for (int i = 0; i < regions; ++i)
        if (end <= file.Excluded_High[i]) end = std::min(end, file.Excluded_Low[i]);
}

// Whether the sample temperatures of all loaded profiles run strictly one way (the first pair
// sets the way; an equal first pair counts as decreasing), so that they can label the rows.
bool Temperatures_Ordered(int count) {
    if (count < 3) return true;
    const bool increasing = Shared_State().Profile_Data[1].Sample_Temperature > Shared_State().Profile_Data[0].Sample_Temperature;
    for (int p = 2; p < count; ++p) {
        const float before = Shared_State().Profile_Data[p - 1].Sample_Temperature, t = Shared_State().Profile_Data[p].Sample_Temperature;
        if (increasing ? !(t > before) : !(t < before)) return false;
    }
    return true;
}

}  // namespace

void Find_Trimmed_X_Range(float& lowest, float& highest, bool& empty) {
    lowest = Huge;
    highest = -Huge;
    for (int p = 0; p < Loaded_Count(); ++p) {
        float start = 0.0f, end = 0.0f;
        Trimmed_Ends(p, start, end);
        lowest = std::min(lowest, start);
        highest = std::max(highest, end);
    }
    empty = !(lowest < highest);
}

void Find_Common_X_Range() {
    float lowest = Huge, highest = -Huge;
    for (int p = 0; p < Loaded_Count(); ++p) {
        const Diffraction_Pattern& profile = Shared_State().Profile_Data[p];
        const int n = X_Points(profile);
        if (n == 0) continue;
        lowest = std::min(lowest, profile.X[0]);
        highest = std::max(highest, profile.X[static_cast<std::size_t>(n - 1)]);
    }
    if (Shared_State().Plot_Preferences.Prf_Preferences.Ignore_Side_Excluded) {
        float low = 0.0f, high = 0.0f;
        bool empty = true;
        Find_Trimmed_X_Range(low, high, empty);
        if (!empty) lowest = low, highest = high;
    }
    Shared_State().Data_Xmin = Shared_State().Plot_Xmin = lowest;
    Shared_State().Data_Xmax = Shared_State().Plot_Xmax = highest;
}

void Check_Patterns_For_Grid_Plot(float x_from, float x_to, int first_profile, int last_profile, bool& status,
                                  std::string& message) {
    status = true;
    const std::string_view xspace = Trim_Right(Shared_State().Present_Xspace);
    if (xspace != "2theta" && xspace != "TOF" && xspace != "mono") {
        message = "Graphic type not permitted in present xspace";
        return;
    }
    const int count = Loaded_Count();
    for (int p = 1; p < count; ++p)
        if (Shared_State().Profile_Data[p].X.size() != Shared_State().Profile_Data[p - 1].X.size()) {
            message = "X Size mismatch data";
            return;
        }
    for (int p = 1; p < count; ++p) {
        const std::vector<float>& a = Shared_State().Profile_Data[p - 1].X;
        const std::vector<float>& b = Shared_State().Profile_Data[p].X;
        // Written as a negated equality so that a NaN counts as unequal.
        for (std::size_t k = 0; k < a.size(); ++k)
            if (!(a[k] == b[k])) {
                message = "X-values of different patterns are not equal ";
                return;
            }
    }

    // The grid's columns: the x values of profile 1 strictly inside x_from..x_to.
    const int n = count > 0 ? X_Points(Shared_State().Profile_Data[0]) : 0;
    const std::vector<float>& x = Shared_State().Profile_Data[0].X;
    int i1 = n, i2 = 1;
    for (int k = 1; k <= n; ++k)
        if (x[static_cast<std::size_t>(k - 1)] > x_from) {
            i1 = k;
            break;
        }
    for (int k = n; k >= 1; --k)
        if (x[static_cast<std::size_t>(k - 1)] < x_to) {
            i2 = k;
            break;
        }
    const int nx = i2 - i1 + 1;
    const int ny = last_profile - first_profile + 1;
    if (ny < 4) {
        message = "Data points along Y < 4";
        return;
    }
    // Rows must be loaded profiles: the positions above nperfiles hold whatever was dropped.
    if (first_profile < 1 || last_profile > count) {
        message = "Patterns to plot outside the loaded profiles";
        return;
    }
    if (nx < 10) {
        message = "Data points along X < 10";
        return;
    }

    Shared_State().Grid_X.assign(x.begin() + (i1 - 1), x.begin() + i2);
    Shared_State().Grid_Y.resize(static_cast<std::size_t>(ny));
    Shared_State().Grid_Z.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    const bool temperatures = Temperatures_Ordered(count);
    Shared_State().Grid_Y_Title = temperatures ? "Temperature" : "Pattern";
    for (int j = 1; j <= ny; ++j) {
        const Diffraction_Pattern& profile = Shared_State().Profile_Data[first_profile + j - 2];
        Shared_State().Grid_Y[static_cast<std::size_t>(j - 1)] =
            temperatures ? profile.Sample_Temperature : static_cast<float>(first_profile + j - 1);
        const std::vector<float>& y = profile.Y;
        for (int k = 1; k <= nx; ++k) {
            const std::size_t at = static_cast<std::size_t>(i1 + k - 2);
            // A profile whose intensities are fewer than its x values has none beyond them.
            Grid_Z_At(k, j) = at < y.size() ? y[at] : 0.0f;
        }
    }
    status = false;
}

}  // namespace Plotter
