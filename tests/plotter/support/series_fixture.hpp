// A temperature series loaded into the profile store, for the tests of the grid views and the
// 3-D model: pattern p (1..patterns) at 10 p K, x from 20 degrees in steps, a peak at 30 degrees
// growing with temperature and one moving from 40 to 45 degrees, on a flat background of 50.
#pragma once

#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/xspace_state.hpp"

#include <cmath>
#include <string>

namespace Series_Test {

inline double Series_Intensity(double x, int p, int patterns, double width) {
    return 50 + 80 * p * std::exp(-std::pow((x - 30) / width, 2)) +
           400 * std::exp(-std::pow((x - 40 - 5.0 * (p - 1) / (patterns - 1)) / width, 2));
}

inline void Load_Temperature_Series(int patterns, int points, double step, double width) {
    using namespace Plotter;
    for (int p = 1; p <= patterns; ++p) {
        Diffraction_Pattern& d = Shared_State().Profile_Data[p - 1];
        d = Diffraction_Pattern{};
        Shared_State().Profile_Files[p - 1] = Profile_File_Record{};
        Shared_State().Profile_Files[p - 1].File_Name = "series_" + std::to_string(p) + ".dat";
        Shared_State().Profile_Files[p - 1].Kind = "DATA";
        d.Scattering_Variable = "2theta";
        d.Title = "Temperature series";
        d.Point_Count = points;
        for (int k = 0; k < d.Point_Count; ++k) {
            d.X.push_back(float(20 + step * k));
            d.Y.push_back(float(Series_Intensity(d.X.back(), p, patterns, width)));
        }
        d.X_Min = d.X.front(), d.X_Max = d.X.back();
        d.Y_Min = 50, d.Y_Max = float(50 + 80 * p + 400);
        d.Sample_Temperature = float(10 * p);
    }
    Shared_State().nperfiles = patterns;
    Shared_State().Present_Xspace = "2theta";
    Shared_State().Plot_X_Title = "2Theta (degrees)";
}

}  // namespace Series_Test
