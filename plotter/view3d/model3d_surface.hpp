// The retained 3-D model of the pattern grid: surface, axis rods, labels and materials, and
// the model window's low-pass filter of its copy of the grid.
#pragma once

namespace Plotter {

// Replaces Model3D_Mesh by a new model built from the grid (Grid_X, Grid_Y, the window's
// Model3D_Grid_Z, the titles), the scale factors and the two colours of Model3D_View.
void Build_Model3D_Surface();
// Smooths Model3D_Grid_Z in place: each pattern along its points, then each point across the
// patterns, with the five-point weights; each call smooths the result of the previous one.
void Smooth_Pattern_Grid();

// Object numbers of Model3D_Mesh and its materials (0-based; material 1 of the model is 0).
inline constexpr int Model3D_Surface_Object = 0;
inline constexpr int Model3D_X_Rod_Object = 1;
inline constexpr int Model3D_Pattern_Rod_Object = 2;
inline constexpr int Model3D_Label_Object = 3;
inline constexpr int Model3D_Surface_Material = 0;
inline constexpr int Model3D_Black_Material = 5;

}  // namespace Plotter
