// The grid of a series of profiles that the contour map, the 3-D surface and the OpenGL 3-D
// model draw: one row per profile, one column per x value of the first profile. Only a
// successful grid check replaces it; a failed one leaves it as it was.
#pragma once

#include <string>
#include <vector>

namespace Plotter {

inline constexpr int Grid_Y_Title_Width = 30;

// Grid_X(k), k = 1..nx, at Grid_X[k - 1]; Grid_Y(j), j = 1..ny, at Grid_Y[j - 1]; Grid_Z(k, j)
// at Grid_Z[(j - 1) * nx + (k - 1)], the intensity of pattern (first + j - 1) at Grid_X(k).
inline std::vector<float> Grid_X;
inline std::vector<float> Grid_Y;
inline std::vector<float> Grid_Z;
// "Pattern" or "Temperature": what Grid_Y holds.
inline std::string Grid_Y_Title;

inline int Grid_Nx() { return static_cast<int>(Grid_X.size()); }
inline int Grid_Ny() { return static_cast<int>(Grid_Y.size()); }
inline float& Grid_Z_At(int k, int j) { return Grid_Z[static_cast<std::size_t>(j - 1) * Grid_X.size() + (k - 1)]; }

}  // namespace Plotter
