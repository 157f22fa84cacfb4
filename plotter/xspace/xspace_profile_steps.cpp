// The single steps that convert one loaded profile between neighbouring x-spaces.
#include "plotter/xspace/xspace.hpp"

#include "library/maths/numerics_trig.hpp"
#include "library/messages/messages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

namespace Plotter {
namespace {

using LTMD_Numerics::Arcsin_Deg_Single;
using LTMD_Numerics::Sine_Deg_Single;

constexpr double Two_Pi = 6.283185307179586;
// One threshold for the time-of-flight mapping: a |dtt2| at or below it counts as 0.
constexpr float Tof_Quadratic_Threshold = 1e-6f;

// A mapping of one x value; false when it has no finite value there.
using Mapping = std::function<bool(float x, float& mapped)>;

std::size_t Point_Total(const Diffraction_Pattern& pattern) {
    const std::size_t n = pattern.Point_Count > 0 ? static_cast<std::size_t>(pattern.Point_Count) : 0;
    return std::min({n, pattern.X.size(), pattern.Y.size()});
}

// Maps the x of every point. A point where the mapping fails takes the value of the point after
// it, already mapped; failing points at the end take that of the last point mapped before them.
void Map_Points(Diffraction_Pattern& pattern, const Mapping& f) {
    const std::size_t n = Point_Total(pattern);
    std::vector<bool> valid(n, false);
    for (std::size_t i = n; i-- > 0;) {
        float mapped = 0.0f;
        if (f(pattern.X[i], mapped)) {
            pattern.X[i] = mapped;
            valid[i] = true;
        } else if (i + 1 < n && valid[i + 1]) {
            pattern.X[i] = pattern.X[i + 1];
            valid[i] = true;
        }
    }
    // The tail without a following valid point (at most the whole profile, which then gets 0).
    std::size_t first_invalid = n;
    while (first_invalid > 0 && !valid[first_invalid - 1]) --first_invalid;
    const float fill = first_invalid > 0 ? pattern.X[first_invalid - 1] : 0.0f;
    for (std::size_t i = first_invalid; i < n; ++i) pattern.X[i] = fill;
}

float Map_Or_Zero(const Mapping& f, float x) {
    float mapped = 0.0f;
    return f(x, mapped) ? mapped : 0.0f;
}

void Set_Ranges(Diffraction_Pattern& pattern) {
    const std::size_t n = Point_Total(pattern);
    constexpr float big = std::numeric_limits<float>::max();
    pattern.X_Min = pattern.Y_Min = big;
    pattern.X_Max = pattern.Y_Max = -big;
    for (std::size_t i = 0; i < n; ++i) {
        pattern.X_Min = std::min(pattern.X_Min, pattern.X[i]);
        pattern.X_Max = std::max(pattern.X_Max, pattern.X[i]);
        pattern.Y_Min = std::min(pattern.Y_Min, pattern.Y[i]);
        pattern.Y_Max = std::max(pattern.Y_Max, pattern.Y[i]);
    }
}

void Map_Reflections(Profile_File_Record& file, const Mapping& f) {
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(file.Reflection_Count, 0)),
                                       file.Reflection_Position.size());
    for (std::size_t r = 0; r < count; ++r) file.Reflection_Position[r] = Map_Or_Zero(f, file.Reflection_Position[r]);
}

int Region_Count(const Profile_File_Record& file) { return std::clamp(file.Excluded_Count, 0, Max_Excluded_Regions); }

// In the steps out of 2theta and TOF a region with a limit <= 0 cannot be mapped: it is
// reported and deleted. The visit runs downward, so a deletion never moves a region still to
// be visited.
void Drop_Invalid_Regions(Profile_File_Record& file) {
    int count = Region_Count(file);
    for (int k = count; k >= 1; --k) {
        if (file.Excluded_Low[k - 1] > 0.0f && file.Excluded_High[k - 1] > 0.0f) continue;
        char number[16];
        std::snprintf(number, sizeof number, "%3d", k);
        std::string name = file.File_Name;
        while (!name.empty() && name.back() == ' ') name.pop_back();
        LTMD_Messages::Show_Error_Box("The excluded region No. " + std::string(number) + " of\r" + name +
                                      " contains an invalid value.\rThis excluded region will be deleted");
        for (int j = k; j < count; ++j) {
            file.Excluded_Low[j - 1] = file.Excluded_Low[j];
            file.Excluded_High[j - 1] = file.Excluded_High[j];
        }
        --count;
    }
    file.Excluded_Count = count;
}

void Map_Regions(Profile_File_Record& file, const Mapping& f, bool reverses) {
    const int count = Region_Count(file);
    for (int k = 0; k < count; ++k) {
        const float low = Map_Or_Zero(f, file.Excluded_Low[k]);
        const float high = Map_Or_Zero(f, file.Excluded_High[k]);
        file.Excluded_Low[k] = reverses ? high : low;
        file.Excluded_High[k] = reverses ? low : high;
    }
}

void Run_Step(Diffraction_Pattern& pattern, Profile_File_Record& file, const Mapping& f, bool reverses,
              bool validate_regions) {
    Map_Points(pattern, f);
    if (reverses) Reverse_Profile_Points(pattern);
    Set_Ranges(pattern);
    Map_Reflections(file, f);
    if (validate_regions) Drop_Invalid_Regions(file);
    Map_Regions(file, f, reverses);
}

template <class T>
void Reverse_First(std::vector<T>& values, std::size_t n) {
    std::reverse(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(std::min(n, values.size())));
}

bool Reciprocal_Scale(float x, double factor, float& mapped) {
    if (x == 0.0f) return false;
    mapped = static_cast<float>(factor / x);
    return true;
}

}  // namespace

void Reverse_Profile_Points(Diffraction_Pattern& pattern) {
    if (pattern.Point_Count < 1) return;
    const std::size_t n = static_cast<std::size_t>(pattern.Point_Count);
    Reverse_First(pattern.X, n);
    Reverse_First(pattern.Y, n);
    if (pattern.Y_Calc_Allocated) Reverse_First(pattern.Y_Calc, n);
    if (pattern.Variance_Allocated) Reverse_First(pattern.Variance, n);
    if (pattern.Background_Allocated) Reverse_First(pattern.Background, n);
    if (pattern.Status_Allocated) Reverse_First(pattern.Point_Status, n);
    Reverse_First(pattern.Contribution_Count, n);
}

float Tof_To_D(float t, float dtt1, float dtt2) {
    if (std::fabs(dtt2) <= Tof_Quadratic_Threshold) return t / dtt1;
    // The quadratic term is kept however small dtt2 / dtt1^2 is: with calibrations of real
    // instruments it is about 1e-7 and still moves the peaks by a few thousandths of d, and the
    // conversion back to TOF always uses it. The root of smaller magnitude is taken through the
    // product of the roots below, so a tiny a loses no precision.
    const float a = dtt2 / dtt1 / dtt1;
    // a u^2 + u - t = 0 with u = dtt1 d. Beyond the vertex of a downward parabola (dtt2 < 0)
    // no d gives t: the discriminant is taken as 0 there, which is the vertex u = -1 / (2a).
    const float discriminant = 1.0f + 4.0f * a * t;
    if (!(discriminant > 0.0f)) return (-1.0f / (2.0f * a)) / dtt1;
    const float s = std::sqrt(discriminant);
    float r1 = (s - 1.0f) / (2.0f * a);
    float r2 = (-1.0f - s) / (2.0f * a);
    // The root of smaller magnitude from the product of the roots, which keeps its precision.
    if (std::fabs(r1) > std::fabs(r2))
        r2 = (-t / a) / r1;
    else
        r1 = (-t / a) / r2;
    const float u = r1 > 0.0f ? r1 : r2;
    return u / dtt1;
}

void Convert_Profile_2theta_To_D(Diffraction_Pattern& pattern, Profile_File_Record& file) {
    const float lambda = pattern.Wavelengths[0];
    // Bragg's law, d = lambda / (2 sin theta); a 2theta <= 0 has no d.
    const Mapping points = [lambda](float x, float& d) {
        if (!(x > 0.0f)) return false;
        d = lambda / (2.0f * Sine_Deg_Single(x / 2.0f));
        return true;
    };
    // Reflection positions take the formula whatever their sign; only 0 has no value.
    const Mapping positions = [lambda](float x, float& d) {
        if (x == 0.0f) return false;
        d = lambda / (2.0f * Sine_Deg_Single(x / 2.0f));
        return true;
    };
    Map_Points(pattern, points);
    Reverse_Profile_Points(pattern);
    Set_Ranges(pattern);
    Map_Reflections(file, positions);
    Drop_Invalid_Regions(file);
    Map_Regions(file, points, true);
}

void Convert_Profile_D_To_2theta(Diffraction_Pattern& pattern, Profile_File_Record& file) {
    const float lambda = pattern.Wavelengths[0];
    // The arc-sine answers 90 for an argument above 1: a d below lambda / 2 maps to 180.
    const Mapping f = [lambda](float x, float& two_theta) {
        two_theta = 2.0f * Arcsin_Deg_Single(lambda / (2.0f * x));
        return true;
    };
    Run_Step(pattern, file, f, true, false);
}

void Convert_Profile_Tof_To_D(Diffraction_Pattern& pattern, Profile_File_Record& file) {
    const float dtt1 = pattern.Wavelengths[0];
    const float dtt2 = pattern.Wavelengths[1];
    const Mapping f = [dtt1, dtt2](float t, float& d) {
        d = Tof_To_D(t, dtt1, dtt2);
        return std::isfinite(d);
    };
    Run_Step(pattern, file, f, false, true);
}

void Convert_Profile_D_To_Tof(Diffraction_Pattern& pattern, Profile_File_Record& file) {
    const float dtt1 = pattern.Wavelengths[0];
    const float dtt2 = pattern.Wavelengths[1];
    const Mapping f = [dtt1, dtt2](float d, float& t) {
        t = d * (dtt2 * d + dtt1);
        return true;
    };
    Run_Step(pattern, file, f, false, false);
}

void Convert_Profile_D_Q(Diffraction_Pattern& pattern, Profile_File_Record& file) {
    const Mapping f = [](float x, float& mapped) { return Reciprocal_Scale(x, Two_Pi, mapped); };
    Run_Step(pattern, file, f, true, false);
}

void Convert_Profile_D_S(Diffraction_Pattern& pattern, Profile_File_Record& file) {
    const Mapping f = [](float x, float& mapped) {
        if (x == 0.0f) return false;
        mapped = 1.0f / x;
        return true;
    };
    Run_Step(pattern, file, f, true, false);
}

void Convert_Profile_S_To_Q(Diffraction_Pattern& pattern, Profile_File_Record& file) {
    const Mapping f = [](float x, float& q) {
        q = static_cast<float>(Two_Pi * x);
        return true;
    };
    Run_Step(pattern, file, f, false, false);
}

void Convert_Profile_Q_To_S(Diffraction_Pattern& pattern, Profile_File_Record& file) {
    const Mapping f = [](float x, float& s) {
        s = static_cast<float>(x / Two_Pi);
        return true;
    };
    Run_Step(pattern, file, f, false, false);
}

}  // namespace Plotter
