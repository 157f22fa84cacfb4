// Single-crystal diffractometer geometry: UB matrices, instrument angles, area-detector pixels
// and azimuthal rotations.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_lattice.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/instrument/numor_records.hpp"
#include "library/maths/arrays.hpp"

namespace LTMD_Diffractometer_Angles {

using LTMD::Mat3;
using LTMD::Vec3;

// Conventions (Busing & Levy (1967), Acta Cryst. 22, 457). Angles in degrees, wavelengths in
// angstrom, scattering vectors in reciprocal angstrom without 2 pi (|v| = 1/d). A reflection h
// has the vector UB h in the phi-axis frame; the omega-axis frame holds X(chi) Phi(phi) v and
// the laboratory Omega(omega) X(chi) Phi(phi) v, with the beam along +y and z up. Matrices are
// m[i][j] = row i, column j. The module has no error pair: routines return a status.

// Status of the routines that need the current instrument or the detector values: none has
// been read or set (or the time-of-flight values would divide by zero).
inline constexpr int Status_No_Instrument = -3;

// ---- Rotations and frames --------------------------------------------------------------

// Omega(a) = Phi(a): rows (c, s, 0), (-s, c, 0), (0, 0, 1).
void Omega_Rotation_Matrix(float angle, Mat3<float>& m);
// X(a): rows (c, 0, s), (0, 1, 0), (-s, 0, c).
void Chi_Rotation_Matrix(float angle, Mat3<float>& m);
// Psi(a): rows (1, 0, 0), (0, c, -s), (0, s, c).
void Psi_Rotation_Matrix(float angle, Mat3<float>& m);

void Rotate_Omega(const Vec3<float>& v, float angle, Vec3<float>& out);       // Omega v
void Rotate_Back_Omega(const Vec3<float>& v, float angle, Vec3<float>& out);  // Omega^T v
void Phi_Frame_To_Omega_Frame(const Vec3<float>& v, float chi, float phi, Vec3<float>& out);
void Omega_Frame_To_Phi_Frame(const Vec3<float>& v, float chi, float phi, Vec3<float>& out);
void Phi_Frame_To_Lab(const Vec3<float>& v, float omega, float chi, float phi, Vec3<float>& out);
void Lab_To_Phi_Frame(const Vec3<float>& v, float omega, float chi, float phi, Vec3<float>& out);

// v/|v| and status 0; status -1 and v unchanged when |v|^2 is not above 0.
void Normalize_Vector_Status(Vec3<float>& v, int& status);

// Into -180..180 by steps of 360; 180 and -180 stay.
float Angle_Into_180(float angle);
// x - 360 n, n = trunc((x + 180 s)/360), s the sign of x (+1 for 0): 180 -> -180, -180 -> 180.
float Wrap_Into_180(float angle);

// ---- Scattering vectors from angles --------------------------------------------------------

void Lab_Vector_From_Gamma_Nu(float lambda, float gamma, float nu, Vec3<float>& out);
void Omega_Frame_Vector_From_Gamma_Omega_Nu(float lambda, float gamma, float omega, float nu, Vec3<float>& out);
void Vector_From_Gamma_Nu_Omega_Chi_Phi(float lambda, float chi, float phi, float gamma, float omega, float nu,
                                        Vec3<float>& out);
void Vector_From_Gamma_Omega_Chi_Phi(float lambda, float gamma, float omega, float chi, float phi, Vec3<float>& out);
void Vector_From_Four_Circle_Angles(float lambda, float two_theta, float omega, float chi, float phi,
                                    Vec3<float>& out);

// ---- Angles from vectors -----------------------------------------------------------------

void Chi_Phi_From_Vector(const Vec3<float>& v, float& chi, float& phi);
// Status 0; 1 |v| not above 1e-4; 2 sin theta above 1 or a wavelength not positive and
// finite (all angles 0).
void Bisecting_Angles_From_Vector(float lambda, const Vec3<float>& v, float& two_theta, float& omega, float& chi,
                                  float& phi, int& status);
// Geometry modes 1 and 2 bisecting (two chi branches), 3 and 4 chi -90 and 90. With lambda, UB
// and mode all given the 2theta limits are 0..180 and the chi upper limit 200 (mode 2) or 170;
// otherwise the current instrument gives them, and Status_No_Instrument is returned when no
// instrument has been read or no orientation has been set. Status 1: beyond the Ewald sphere, a wavelength not positive
// and finite, or 2theta outside its limits.
void Setting_Angles_For_Reflection(const Vec3<float>& h, float& two_theta, float& omega, float& chi, float& phi,
                                   int& status, std::optional<float> lambda = std::nullopt,
                                   const std::optional<Mat3<float>>& ub = std::nullopt,
                                   std::optional<int> mode = std::nullopt);
// Status 0; 1 |v| not above 1e-4 (d = theta = 0); 2 sin theta above 1 or a wavelength not
// positive and finite (theta 0).
void D_Theta_From_Vector(float lambda, const Vec3<float>& v, float& d, float& theta, int& status);
// cell = (a, b, c, alpha, beta, gamma). Status untouched on success; -1 no cell: a length not
// positive and finite, an angle not strictly between 0 and 180 or angles that span no volume
// (d = theta = 0); 1 1/d^2 not above 0 (d = 1/d^2, theta 0); 2 sin theta above 1 or a wavelength
// not positive and finite (theta 0).
void D_Spacing_From_Cell(float lambda, const Vec3<float>& h, const std::array<float, 6>& cell, float& d,
                         float& theta, int& status);
// v in the omega frame. Status 0; 1; 2; -1 no horizontal component; -2 no normal-beam solution.
void Normal_Beam_Angles_From_Vector(float lambda, const Vec3<float>& v, float& gamma, float& omega, float& nu,
                                    int& status);
void Normal_Beam_Angles_At_Chi_Phi(float lambda, const Vec3<float>& v, float chi, float phi, float& gamma,
                                   float& omega, float& nu, int& status);
// angles = (gamma, omega, nu, theta); a sense of 0 becomes 1 and is written back. Status 0;
// 1 sin theta above 1; 2 sin nu above 1 or horizontal part below 1e-5; 3 cos gamma above 1;
// 4 vector below 1e-6.
void Normal_Beam_Angles_For_Reflection(float lambda, const Mat3<float>& ub, const Vec3<float>& h, int& sense,
                                       std::array<float, 4>& angles, int& status,
                                       const std::optional<Vec3<float>>& offsets = std::nullopt,
                                       std::optional<int> vertical_sense = std::nullopt);
// Laboratory v; status untouched on success, 1 when no wavelength diffracts v.
void Laue_Wavelength_Gamma_Nu(const Vec3<float>& v, float& lambda, float& gamma, float& nu, int& status);
// Status 0; 1; 2; -1 vertical detector without theta 45; -2 no solution (then all outputs 0).
void Lifted_Detector_Angles(float lambda, const Vec3<float>& v, float nu, float& chi, float& phi, float& gamma,
                            float& omega, int& status);
void Four_Circle_To_Normal_Beam(float two_theta, float omega, float chi, float phi, float& gamma, float& omega_nb,
                                float& nu, int& status);
void Normal_Beam_To_Four_Circle(float gamma, float omega_nb, float nu, float& two_theta, float& omega, float& chi,
                                float& phi);

// ---- UB matrix -------------------------------------------------------------------------

// A lattice plane: the caller's normal and the two in-plane vectors the plane search fills.
using Reflection_Plane_Record = LTMD_Unit_Cell::Plane_Basis_Type;

// Busing-Levy B of a cell: rows (a*, b* cos g*, c* cos b*), (0, b* sin g*, -c* sin b* cos alpha),
// (0, 0, 1/c).
Mat3<float> B_Matrix_From_Cell(const LTMD_Unit_Cell::Cell_Type& cell);
// Normalises e1, builds e3 = e1 x e2 and e2 = e3 x e1; T gets the columns e1, e2, e3. Status 0,
// -1 for a null or parallel pair (T not written when the last step fails).
void Orthonormal_Triplet(Vec3<float>& e1, Vec3<float>& e2, Mat3<float>& t, int& status);
// UB = Tphi Tc^T B from two reflections and their phi-frame directions; status -1 and UB = 0 when
// a triplet fails.
void UB_From_Observed_Vectors(const Mat3<float>& b, const Vec3<float>& h1, const Vec3<float>& h2,
                              const Vec3<float>& u1, const Vec3<float>& u2, Mat3<float>& ub, int& status);
// Two reflections in the equatorial plane, the second at omega.
void UB_From_Two_Reflections(float lambda, const LTMD_Unit_Cell::Cell_Type& cell, const Vec3<float>& h1,
                             const Vec3<float>& h2, float omega, Mat3<float>& ub, bool& ok, std::string& message);
void UB_From_Reflection_And_Plane(float lambda, const LTMD_Unit_Cell::Cell_Type& cell, Reflection_Plane_Record& plane,
                                  const Vec3<float>& h, float omega, Mat3<float>& ub, bool& ok, std::string& message);
// Direct and reciprocal cells of a UB matrix; the report is written only when a unit is given.
void Write_UB_Matrix_Cell_Report(const Mat3<float>& ub, std::optional<int> unit = std::nullopt,
                                 std::array<float, 6>* direct_cell = nullptr,
                                 std::array<float, 6>* reciprocal_cell = nullptr);
// Angles between the diffractometer axes (rows) and the reciprocal axes (columns), kept from
// one report to the next.
inline Mat3<float> UB_Axis_Angles{};

// ---- Area detector -----------------------------------------------------------------------

struct Area_Detector_Values_Type {
    float X_Offset = 0.0f;
    float Z_Offset = 0.0f;
    float Distance = 0.0f;
    float Y_Offset = 0.0f;
    float Horizontal_Spacing = 0.0f;
    float Vertical_Spacing = 0.0f;
    int Horizontal_Count = 0;
    int Vertical_Count = 0;
    int Detector_Type = 0;  // 1 vertically curved, 2 flat, 3 horizontally curved
};
inline Area_Detector_Values_Type Area_Detector_Values;
inline bool Area_Detector_Values_Set = false;

// Time-of-flight flat detector. Filled by the caller; conversions with a zero constant, size,
// pixel count or flight path are refused (Status_No_Instrument).
struct Tof_Detector_Values_Type {
    float L1 = 0.0f;
    float Distance = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    float X_Offset = 0.0f;
    float Y_Offset = 0.0f;
    float Z_Offset = 0.0f;
    float T0 = 0.0f;
    float Constant = 0.0f;
    int Horizontal_Count = 0;
    int Vertical_Count = 0;
};
inline Tof_Detector_Values_Type Tof_Detector_Values;

// All six given: stored, offsets 0. Any absent: everything from the current instrument, and
// Status_No_Instrument (nothing changed) when none has been read. Returns 0 on success.
int Set_Detector_Geometry_Values(std::optional<float> distance = std::nullopt,
                                 std::optional<float> horizontal_spacing = std::nullopt,
                                 std::optional<float> vertical_spacing = std::nullopt,
                                 std::optional<int> horizontal_count = std::nullopt,
                                 std::optional<int> vertical_count = std::nullopt,
                                 std::optional<int> detector_type = std::nullopt);
// direction >= 0: pixel (column, row) to gamma, nu (and x, z); direction < 0: angles to pixel,
// status -1 outside the detector (borders included) and, for the vertically curved and flat
// types, for a ray 90 degrees or more from the detector arm (x, z, column and row then left as
// passed). Status_No_Instrument when the detector values were never set.
void Pixel_Angles_Conversion(int direction, float detector_gamma, float& gamma, float& nu, float& x, float& z,
                             float& column, float& row, int& status);
// The vertically curved formulas whatever the stored type; the reverse direction gives the
// column straight ahead (X = 0).
void Arc_Detector_Centre_Column(int direction, float& gamma, float& nu, float& column, float& row, int& status);
// The phi-frame vector of pixel (vertical index, horizontal index) of frame (1-based) of a scan.
// Status 0; Status_No_Instrument without detector values (set from an instrument or given whole)
// or without an orientation wavelength; -1 a frame outside the
// record or too few per-frame values for the scan type; -2 an unknown detector type (v = 0).
void Scan_Pixel_Scattering_Vector(int vertical_index, int horizontal_index, int frame,
                                  const LTMD_Instrument_Data::Sxtal_Numor_Record& numor, Vec3<float>& v,
                                  int& status);
// Column and row relative to the centre. Status untouched on success, -1 outside the detector
// or 90 degrees or more from the arm, Status_No_Instrument for unusable values.
// One pixel of the flat detector: the angles and wavelength on one side, the position on the
// detector (x, z in mm; column, row and time channel) on the other. Direction 0 or more fills
// the angles from the pixel, a negative direction the pixel from the angles.
struct Tof_Pixel_Angles {
    float wavelength = 0.0f, nu = 0.0f, gamma = 0.0f;
    float x = 0.0f, z = 0.0f;
    float column = 0.0f, time_channel = 0.0f, row = 0.0f;
};
void Tof_Pixel_Angles_Conversion(int direction, float detector_gamma, Tof_Pixel_Angles& pixel, int& status);

// ---- Azimuthal rotations -------------------------------------------------------------------

// Crystal reference UB (0,0,1), or UB (0,1,0) for h along (0,0,1); laboratory (0,0,1).
void Azimuth_Reference_Vectors(const Vec3<float>& h, const Mat3<float>& ub, Vec3<float>& crystal_reference,
                               Vec3<float>& lab_reference, int& status);
void Azimuth_From_Angles(const Vec3<float>& h, const Vec3<float>& v, float omega, float chi, float phi,
                         const Mat3<float>& ub, float& psi, int& status);
// omega, chi, phi: in a setting where the reflection diffracts, out the setting at azimuth psi.
void Angles_For_Azimuth(const Vec3<float>& h, const Vec3<float>& v, float psi, const Mat3<float>& ub, float& omega,
                        float& chi, float& phi, int& status);
// n settings from psi_start to psi_end (n resized to n entries). limits[0] lower and limits[1]
// upper limits of omega, chi, phi. Status 0; -1 for fewer than two points (nothing computed).
struct Azimuth_Scan_Range {
    float psi_start = 0.0f, psi_end = 0.0f;
    int n = 0;
    std::array<Vec3<float>, 2> limits{};
};
// One entry per point of the scan.
struct Azimuth_Scan_Settings {
    std::vector<float> psi, omega, chi, phi;
    std::vector<bool> accessible;
};
void Azimuth_Scan_Angles(const Vec3<float>& v, float q, const Azimuth_Scan_Range& range,
                         Azimuth_Scan_Settings& settings, int& status, Mat3<float>* start_matrix = nullptr);
struct Row_Axis_Setting {
    float psi = 0.0f, chi = 0.0f, phi = 0.0f, gamma = 0.0f, omega = 0.0f, nu = 0.0f;
};
void Row_Axis_Setting_Angles(float lambda, const Vec3<float>& v, const Mat3<float>& ub, Vec3<float>& row,
                             Row_Axis_Setting& setting, int& status);

}  // namespace LTMD_Diffractometer_Angles
