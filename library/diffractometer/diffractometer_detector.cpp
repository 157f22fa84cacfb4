// Area-detector pixels: scattering angles of a pixel and back for vertically curved, flat and
// horizontally curved detectors, the scattering vector of a pixel of a scan frame, and the
// time-of-flight flat detector.
#include <cmath>

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/diffractometer/diffractometer_internal.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Diffractometer_Angles {

using namespace detail;

namespace {

float Centre_Column(const Area_Detector_Values_Type& a) { return 0.5f * float(a.Horizontal_Count - 1); }
float Centre_Row(const Area_Detector_Values_Type& a) { return 0.5f * float(a.Vertical_Count - 1); }

bool Inside(const Area_Detector_Values_Type& a, float column, float row) {
    return row > 0.0f && row < float(a.Vertical_Count - 1) && column > 0.0f && column < float(a.Horizontal_Count - 1);
}

// Detector coordinates X (horizontal), Y (along the arm) and Z (up) of a pixel of the
// vertically curved detector, whose vertical coordinate is an arc of the radius.
Vec3<float> Arc_Position(const Area_Detector_Values_Type& a, float x, float z) {
    const float angle = z / a.Distance;  // radians
    return {a.X_Offset + x, a.Distance * std::cos(angle) + a.Y_Offset, a.Distance * std::sin(angle) + a.Z_Offset};
}

// Values a pixel can be converted with: a known type, a positive finite distance and pixel
// spacings, at least one pixel each way and finite offsets. A zero distance put every pixel at
// gamma = inf, a zero spacing every pixel at the centre.
bool Usable(const Area_Detector_Values_Type& a) {
    const auto positive = [](float v) { return v > 0.0f && std::isfinite(v); };
    return a.Detector_Type >= 1 && a.Detector_Type <= 3 && positive(a.Distance) && positive(a.Horizontal_Spacing) &&
           positive(a.Vertical_Spacing) && a.Horizontal_Count >= 1 && a.Vertical_Count >= 1 &&
           std::isfinite(a.X_Offset) && std::isfinite(a.Y_Offset) && std::isfinite(a.Z_Offset);
}

// Pixel to angles by the stored type; false for an unknown type (nothing computed).
bool Pixel_To_Angles(const Area_Detector_Values_Type& a, float detector_gamma, float column, float row, float& gamma,
                     float& nu, float& x, float& z) {
    const float xc = Centre_Column(a), zc = Centre_Row(a);
    x = (xc - column) * a.Horizontal_Spacing;
    switch (a.Detector_Type) {
    case 1: {
        z = (zc - row) * a.Vertical_Spacing;
        const Vec3<float> p = Arc_Position(a, x, z);
        gamma = detector_gamma + Arctan2_Deg_Single(p[0], p[1]);
        nu = Arctan2_Deg_Single(p[2], std::sqrt(p[0] * p[0] + p[1] * p[1]));
        return true;
    }
    case 2: {
        z = (row - zc) * a.Vertical_Spacing;
        const float X = a.X_Offset + x, Y = a.Distance + a.Y_Offset, Z = a.Z_Offset + z;
        gamma = detector_gamma + Arctan2_Deg_Single(X, Y);
        nu = Arctan2_Deg_Single(Z, std::sqrt(X * X + Y * Y));
        return true;
    }
    case 3: {
        z = (zc - row) * a.Vertical_Spacing;
        const float X = a.X_Offset + x, Y = a.Distance + a.Y_Offset, Z = a.Z_Offset + z;
        gamma = detector_gamma + float(double(X / Y) * Rad_To_Deg);
        nu = Arctan2_Deg_Single(Z, Y);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

int Set_Detector_Geometry_Values(std::optional<float> distance, std::optional<float> horizontal_spacing,
                                 std::optional<float> vertical_spacing, std::optional<int> horizontal_count,
                                 std::optional<int> vertical_count, std::optional<int> detector_type) {
    Area_Detector_Values_Type& a = Area_Detector_Values;
    if (distance && horizontal_spacing && vertical_spacing && horizontal_count && vertical_count && detector_type) {
        a.Distance = *distance;
        a.Horizontal_Spacing = *horizontal_spacing;
        a.Vertical_Spacing = *vertical_spacing;
        a.Horizontal_Count = *horizontal_count;
        a.Vertical_Count = *vertical_count;
        a.Detector_Type = *detector_type;
        a.X_Offset = a.Y_Offset = a.Z_Offset = 0.0f;
    } else {
        using namespace LTMD_Instrument_Data;
        if (!Current_Instrm_Set) return Status_No_Instrument;
        const Current_Instrm_Record& c = Current_Instrm;
        a.Distance = c.dist_samp_detr;
        a.Horizontal_Spacing = c.cathode_gap;
        a.Vertical_Spacing = c.anode_gap;
        a.Horizontal_Count = c.horiz_pixels;
        a.Vertical_Count = c.vert_pixels;
        a.Detector_Type = c.ipsd;
        a.X_Offset = c.det_offsets[0];
        a.Y_Offset = c.det_offsets[1];
        a.Z_Offset = c.det_offsets[2];
    }
    // Unusable values are kept for inspection but serve no conversion.
    Area_Detector_Values_Set = Usable(a);
    return Area_Detector_Values_Set ? 0 : Status_No_Instrument;
}

void Pixel_Angles_Conversion(int direction, float detector_gamma, float& gamma, float& nu, float& x, float& z,
                             float& column, float& row, int& status) {
    if (!Area_Detector_Values_Set || !Usable(Area_Detector_Values)) {
        status = Status_No_Instrument;
        return;
    }
    const Area_Detector_Values_Type& a = Area_Detector_Values;
    if (direction >= 0) {
        status = 0;
        Pixel_To_Angles(a, detector_gamma, column, row, gamma, nu, x, z);
        return;
    }
    const float xc = Centre_Column(a), zc = Centre_Row(a);
    const float d = gamma - detector_gamma;
    // The flat and the vertically curved detector face the sample along the arm: a ray 90
    // degrees or more from it (cos d cos nu <= 0) meets neither, though tan d repeats every 180
    // degrees and would put a ray leaving the other way on the detector. The cosine of 90
    // degrees comes out near 1e-8 in single precision, hence the margin.
    if ((a.Detector_Type == 1 || a.Detector_Type == 2) && !(Cosine_Deg_Single(d) * Cosine_Deg_Single(nu) > 1.0e-6f)) {
        status = -1;
        return;
    }
    const float t = Tangent_Deg_Single(d), u = Tangent_Deg_Single(nu);
    const float r = a.Distance + a.Y_Offset;
    switch (a.Detector_Type) {
    case 1: {
        const float w = std::sqrt(1.0f + t * t);
        const float angle = std::atan(u * w) + std::asin((u * a.Y_Offset * w - a.Z_Offset) /
                                                             (a.Distance * std::sqrt(1.0f + u * u * w * w)));
        x = t * (a.Y_Offset + a.Distance * std::cos(angle)) - a.X_Offset;
        z = angle * a.Distance;
        column = xc - x / a.Horizontal_Spacing;
        row = zc - z / a.Vertical_Spacing;
        break;
    }
    case 2:
        x = t * r - a.X_Offset;
        z = u * r / Cosine_Deg_Single(d) - a.Z_Offset;
        column = xc - x / a.Horizontal_Spacing;
        row = zc + z / a.Vertical_Spacing;
        break;
    case 3:
        x = float(double(d) * double(r) * Deg_To_Rad) - a.X_Offset;
        z = u * r - a.Z_Offset;
        column = xc - x / a.Horizontal_Spacing;
        row = zc - z / a.Vertical_Spacing;
        break;
    default:
        break;
    }
    status = Inside(a, column, row) ? 0 : -1;
}

void Arc_Detector_Centre_Column(int direction, float& gamma, float& nu, float& column, float& row, int& status) {
    if (!Area_Detector_Values_Set || !Usable(Area_Detector_Values)) {
        status = Status_No_Instrument;
        return;
    }
    const Area_Detector_Values_Type& a = Area_Detector_Values;
    const float xc = Centre_Column(a), zc = Centre_Row(a);
    if (direction >= 0) {
        const float x = (xc - column) * a.Horizontal_Spacing;
        const float z = (zc - row) * a.Vertical_Spacing;
        const Vec3<float> p = Arc_Position(a, x, z);
        gamma += Arctan2_Deg_Single(p[0], p[1]);
        nu = Arctan2_Deg_Single(p[2], std::sqrt(p[0] * p[0] + p[1] * p[1]));
        return;
    }
    column = xc + a.X_Offset / a.Horizontal_Spacing;
    if (!(column > 0.0f && column < float(a.Horizontal_Count - 1))) status = -1;
    const float nu_rad = float(double(nu) * Deg_To_Rad);
    const float c = (a.Z_Offset * Cosine_Deg_Single(nu) - a.Y_Offset * Sine_Deg_Single(nu)) / a.Distance;
    row = zc - a.Distance * (nu_rad - std::asin(c)) / a.Vertical_Spacing;
    if (!(row > 0.0f && row < float(a.Vertical_Count - 1))) status = -1;
}

void Scan_Pixel_Scattering_Vector(int vertical_index, int horizontal_index, int frame,
                                  const LTMD_Instrument_Data::Sxtal_Numor_Record& numor, Vec3<float>& v,
                                  int& status) {
    using LTMD_Instrument_Data::Current_Orientation;
    v = {};
    // The detector values and the orientation's wavelength are all the vector needs: values
    // given whole to Set_Detector_Geometry_Values serve without an instrument file.
    const float wave = Current_Orientation.wave;
    if (!Area_Detector_Values_Set || !(wave > 0.0f)) {
        status = Status_No_Instrument;
        return;
    }
    const Area_Detector_Values_Type& a = Area_Detector_Values;
    if (vertical_index < 0 || vertical_index >= a.Vertical_Count || horizontal_index < 0 ||
        horizontal_index >= a.Horizontal_Count) {
        status = -1;
        return;
    }
    float phi = numor.Angles[0], chi = numor.Angles[1], omega = numor.Angles[2], gamma_detector = numor.Angles[3];
    // Frame values 4 to 7 (1-based) hold the angles moved by the scan.
    const std::string_view scan = LTMD_Text_Utilities::Trim_Blanks(numor.Scan_Type);
    const int needed = scan == "q-scan" ? 7 : (scan == "omega" || scan == "phi") ? 4 : 0;
    if (needed > 0) {
        const LTMD_Instrument_Data::Numor_Array& values = numor.Per_Frame_Values;
        if (frame < 1 || frame > values.Columns || values.Rows < needed) {
            status = -1;
            return;
        }
        const int f = frame - 1;
        if (scan == "omega") {
            omega = values(3, f);
        } else if (scan == "phi") {
            phi = values(3, f);
        } else {
            gamma_detector = values(3, f);
            omega = values(4, f);
            chi = values(5, f);
            phi = values(6, f);
        }
    }
    float gamma = 0.0f, nu = 0.0f, x = 0.0f, z = 0.0f;
    if (!Pixel_To_Angles(a, gamma_detector, float(horizontal_index), float(vertical_index), gamma, nu, x, z)) {
        status = -2;
        return;
    }
    Vec3<float> lab, omega_frame;
    Lab_Vector_From_Gamma_Nu(wave, gamma, nu, lab);
    Rotate_Back_Omega(lab, omega, omega_frame);
    Omega_Frame_To_Phi_Frame(omega_frame, chi, phi, v);
    status = 0;
}

void Tof_Pixel_Angles_Conversion(int direction, float detector_gamma, Tof_Pixel_Angles& pixel, int& status) {
    float &wavelength = pixel.wavelength, &nu = pixel.nu, &gamma = pixel.gamma, &x = pixel.x, &z = pixel.z;
    float &column = pixel.column, &time_channel = pixel.time_channel, &row = pixel.row;
    const Tof_Detector_Values_Type& t = Tof_Detector_Values;
    const int nh = t.Horizontal_Count, nv = t.Vertical_Count;
    if (t.Constant == 0.0f || t.Width == 0.0f || t.Height == 0.0f || nh <= 0 || nv <= 0) {
        status = Status_No_Instrument;
        return;
    }
    const float half_h = float(nh / 2), half_v = float(nv / 2);
    const float Y = t.Distance + t.Y_Offset;
    if (direction >= 0) {
        if (std::abs(column) > half_h || std::abs(row) > half_v) {
            status = -1;
            return;
        }
        x = column * t.Width / float(nh);
        z = row * t.Height / float(nv);
        const float X = t.X_Offset + x, Z = t.Z_Offset + z;
        const float path = std::sqrt(X * X + Y * Y + Z * Z) + t.L1;
        if (path == 0.0f) {
            status = Status_No_Instrument;
            return;
        }
        gamma = detector_gamma + Arctan2_Deg_Single(X, Y);
        nu = Arctan2_Deg_Single(Z, std::sqrt(X * X + Y * Y));
        wavelength = (t.T0 + time_channel) * t.Constant / path;
        return;
    }
    const float d = gamma - detector_gamma;
    if (std::abs(d) >= 90.0f) {
        status = -1;
        return;
    }
    const float td = Tangent_Deg_Single(d);
    const float X = td * Y;
    x = X - t.X_Offset;
    column = x * float(nh) / t.Width;
    const float Z = std::sqrt(td * td + 1.0f) * Y * Tangent_Deg_Single(nu);
    z = Z - t.Z_Offset;
    row = z * float(nv) / t.Height;
    if (std::abs(column) > half_h || std::abs(row) > half_v) {
        status = -1;
        return;
    }
    time_channel = (std::sqrt(X * X + Y * Y + Z * Z) + t.L1) * wavelength / t.Constant - t.T0;
}

}  // namespace LTMD_Diffractometer_Angles
