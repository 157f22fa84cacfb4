// Degree trigonometry and special functions.
#pragma once

#include <optional>

#include "library/maths/arrays.hpp"

namespace LTMD_Numerics {

// Arc functions in degrees. For |x| > 1 the arc-cosine gives 0 (x > 0) or 180, the arc-sine
// 90 (x > 0) or -90. The single-precision members take the arc function in single precision
// and the conversion to degrees in double.
float Arccos_Deg_Single(float x);
double Arccos_Deg_Double(double x);
float Arcsin_Deg_Single(float x);
double Arcsin_Deg_Double(double x);
float Arctan_Deg_Single(float x);
double Arctan_Deg_Double(double x);
// Angle of the point (x, y), -180 .. 180; y comes first.
float Arctan2_Deg_Single(float y, float x);
double Arctan2_Deg_Double(double y, double x);

// Direct functions of an angle in degrees, evaluated in double precision.
float Cosine_Deg_Single(float angle);
double Cosine_Deg_Double(double angle);
float Sine_Deg_Single(float angle);
double Sine_Deg_Double(double angle);
float Tangent_Deg_Single(float angle);
double Tangent_Deg_Double(double angle);

// Angle of (x, y) that tolerates a vanishing x: 0 when both |x| and |y| are below 1e-5,
// +-pi/2 when only |x| is. Radians, or degrees when `degrees` is given (its value is not read).
void Arctan2_Guarded_Single(float y, float x, float& angle, std::optional<bool> degrees = std::nullopt);
void Arctan2_Guarded_Double(double y, double x, double& angle, std::optional<bool> degrees = std::nullopt);

// Bessel functions of the first kind, single precision.
float Bessel_J0_Single(float x);
float Bessel_J1_Single(float x);
// Jn for an integer order; a negative order gives J-n(x) = (-1)^n Jn(x).
float Bessel_Jn_Single(int n, float x);

}  // namespace LTMD_Numerics
