// Rotations and coordinate conversions.
#pragma once

#include <optional>
#include <string_view>

#include "library/maths/arrays.hpp"

namespace LTMD_Vector_Geometry {

// Right-handed active rotations of v about a coordinate axis by an angle in degrees.
LTMD::Vec3<float> Rotate_About_X_Deg(const LTMD::Vec3<float>& v, float angle);
LTMD::Vec3<float> Rotate_About_Y_Deg(const LTMD::Vec3<float>& v, float angle);
LTMD::Vec3<float> Rotate_About_Z_Deg(const LTMD::Vec3<float>& v, float angle);

// Cylindrical (rho, phi, z) and spherical (r, theta, phi) coordinates; theta is the polar
// angle from +z, phi the azimuth from +x towards +y. Angles are in degrees when mode is
// given and starts with 'D' or 'd', otherwise in radians.
void Cartesian_From_Cylindrical(float rho, float phi, float z, LTMD::Vec3<float>& xyz,
                                std::optional<std::string_view> mode = std::nullopt);
void Cartesian_From_Cylindrical_Double(double rho, double phi, double z, LTMD::Vec3<double>& xyz,
                                       std::optional<std::string_view> mode = std::nullopt);
void Cylindrical_From_Cartesian(const LTMD::Vec3<float>& xyz, float& rho, float& phi, float& z,
                                std::optional<std::string_view> mode = std::nullopt);
void Cylindrical_From_Cartesian_Double(const LTMD::Vec3<double>& xyz, double& rho, double& phi, double& z,
                                       std::optional<std::string_view> mode = std::nullopt);
void Cartesian_From_Spherical(float r, float theta, float phi, LTMD::Vec3<float>& xyz,
                              std::optional<std::string_view> mode = std::nullopt);
void Cartesian_From_Spherical_Double(double r, double theta, double phi, LTMD::Vec3<double>& xyz,
                                     std::optional<std::string_view> mode = std::nullopt);
void Spherical_From_Cartesian(const LTMD::Vec3<float>& xyz, float& r, float& theta, float& phi,
                              std::optional<std::string_view> mode = std::nullopt);
void Spherical_From_Cartesian_Double(const LTMD::Vec3<double>& xyz, double& r, double& theta, double& phi,
                                     std::optional<std::string_view> mode = std::nullopt);

}  // namespace LTMD_Vector_Geometry
