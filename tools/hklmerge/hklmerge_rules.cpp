// hklmerge: the index, two-theta and intensity rules applied to each reflection as it is read.
#include <algorithm>
#include <cmath>

#include "library/crystal/reflections_equivalents.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/maths/numerics_trig.hpp"
#include "platform/runtime/format.hpp"
#include "tools/hklmerge/hklmerge.hpp"
#include "tools/hklmerge/hklmerge_lines.hpp"

namespace Hklmerge {

namespace {

// Both callers in this rule set reach this after the integer test has passed, so the rounding only
// strips the small residue that test tolerates and never changes which reflection is meant.
Vec3<float> Rounded(const Vec3<float>& h) { return As_Reals(Nearest_Integers(h)); }

void Report_Removed(const Vec3<float>& h) {
    Console_Line(runtime::Format("(a,3f8.3)", " => Removed reflection (non-integer): ", h));
}

// Real indices (variants 2 to 4): integral ones are rounded or transformed; others stay with
// a propagation vector (kvec_exception), are removed without a matrix, and are transformed
// with one (and, with recheck, removed when still not integral).
bool Real_Index_Rule(Vec3<float>& hkl, bool kvec_exception, bool recheck) {
    Hklmerge_State& state = State();
    const Reduction_Settings& s = state.Settings;
    if (LTMD_Numerics::Is_Integer_Vector(hkl)) {
        // The product is stored without rounding, because a matrix can turn integral indices into
        // fractional ones: a first row of (0.5, 0, 0) takes h = 1 to 0.5. Rounding is kept for the
        // case without a matrix.
        hkl = s.Transform_Given ? Apply_Matrix(s.Transform_Matrix, hkl) : Rounded(hkl);
        return true;
    }
    if (kvec_exception && s.Kvec_Given) {
        // One such reflection is enough to raise this flag for the whole run. It is written
        // through state because s is a const view of the same settings.
        state.Settings.Real_Indices = true;
        return true;
    }
    if (!s.Transform_Given) {
        Report_Removed(hkl);
        return false;
    }
    hkl = Apply_Matrix(s.Transform_Matrix, hkl);
    // The recheck looks at the product, not at the index as read: with 2 on the diagonal, (0.5, 0,
    // 0) becomes (1, 0, 0) and stays. Since hkl is already overwritten here, the message shows the
    // transformed index.
    if (recheck && !LTMD_Numerics::Is_Integer_Vector(hkl)) {
        Report_Removed(hkl);
        return false;
    }
    return true;
}

}  // namespace

// Each row of m is multiplied into v, so rows (0,1,0), (1,0,0), (0,0,-1) take (1,2,3) to (2,1,-3).
// The result is built apart from v, and a caller may assign it back to its own argument.
Vec3<float> Apply_Matrix(const Mat3<float>& m, const Vec3<float>& v) {
    Vec3<float> r{};
    for (std::size_t i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// Applying the result to a vector equals applying b first and then a, so the order of the
// arguments matters.
Mat3<float> Matrix_Product(const Mat3<float>& a, const Mat3<float>& b) {
    Mat3<float> r{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

Mat3<float> Transposed(const Mat3<float>& a) {
    Mat3<float> r{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) r[i][j] = a[j][i];
    return r;
}

// std::lround takes halves away from zero (2.5 gives 3, -2.5 gives -3) whatever the rounding mode.
// The values have to fit an int.
Vec3<int> Nearest_Integers(const Vec3<float>& v) {
    return {int(std::lround(v[0])), int(std::lround(v[1])), int(std::lround(v[2]))};
}

// The slot i is 0-based, and the source must be filled before the call: Integer_Read and
// Satellite_Sum start from Work.Ihkl_Read, Real_Read_Recheck from Work.Hkl_Read, and the other two
// edit the table entry in place. False means that Real_Index_Rule has removed the reflection.
bool Apply_Index_Rule(Index_Rule variant, int i) {
    Hklmerge_State& state = State();
    Vec3<float>& hkl = state.Reflections.Hkl[std::size_t(i)];
    const Reduction_Settings& s = state.Settings;
    switch (variant) {
        case Index_Rule::Integer_Read:
            state.Work.Hkl_Work = As_Reals(state.Work.Ihkl_Read);
            if (s.Transform_Given) state.Work.Hkl_Work = Apply_Matrix(s.Transform_Matrix, state.Work.Hkl_Work);
            hkl = state.Work.Hkl_Work;
            return true;
        case Index_Rule::Real_Read: return Real_Index_Rule(hkl, true, false);
        case Index_Rule::Real_Read_Recheck:
            hkl = state.Work.Hkl_Read;
            return Real_Index_Rule(hkl, true, true);
        case Index_Rule::Real_Read_No_Kvec: return Real_Index_Rule(hkl, false, false);
        case Index_Rule::Satellite_Sum: {
            state.Work.Hkl_Read = As_Reals(state.Work.Ihkl_Read);
            Vec3<float> k{};
            const int ivk = state.Reflections.Kvec_Index[std::size_t(i)];
            // An index of 0 or above the vectors of the header stands for the zero vector.
            if (s.Kvec_Given && ivk >= 1 && ivk <= state.Work.Kvec_Count) k = state.Work.Kvec_List[std::size_t(ivk)];
            if (s.Transform_Given) {
                // The matrix is linear, so transforming k and hkl apart and adding them equals
                // transforming the satellite index h + k.
                state.Work.Kvec_Transformed = Apply_Matrix(s.Transform_Matrix, k);
                state.Work.Hkl_Work = Apply_Matrix(s.Transform_Matrix, state.Work.Hkl_Read);
                for (std::size_t c = 0; c < 3; ++c) state.Work.Hkl_Work[c] += state.Work.Kvec_Transformed[c];
            } else {
                for (std::size_t c = 0; c < 3; ++c) state.Work.Hkl_Work[c] = state.Work.Hkl_Read[c] + k[c];
            }
            hkl = state.Work.Hkl_Work;
            return true;
        }
    }
    return true;
}

void Apply_Two_Theta_Rule(Two_Theta_Rule variant, int i) {
    Hklmerge_State& state = State();
    const std::size_t n = std::size_t(i);
    switch (variant) {
        case Two_Theta_Rule::Computed: {
            const float s = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda_Real(state.Reflections.Hkl[n], state.Settings.Cell);
            // Bragg's law gives sin(theta) as s times the wavelength: s = 0.5 at 1 angstrom gives
            // theta = 30 and a stored value of 60 degrees. The index rule must have run first,
            // since s comes from the final indices.
            state.Reflections.Two_Theta[n] = 2.0f * LTMD_Numerics::Arcsin_Deg_Single(s * state.Settings.Wavelength);
            break;
        }
        case Two_Theta_Rule::As_Read: break;
        case Two_Theta_Rule::Sin_Theta_Over_Lambda:
            // This reads the working vector, not the table entry, so it relies on Integer_Read or
            // Satellite_Sum having just left the index of reflection i there.
            state.Reflections.Two_Theta[n] = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda_Real(state.Work.Hkl_Work, state.Settings.Cell);
            break;
    }
}

void Apply_Intensity_Rule(Intensity_Rule variant, int i) {
    Hklmerge_State& state = State();
    float& intensity = state.Reflections.Intensity[std::size_t(i)];
    float& sigma = state.Reflections.Sigma[std::size_t(i)];
    switch (variant) {
        // Weak and negative intensities are measurements: they are averaged as read. Only a
        // sigma that cannot weight a measurement is replaced (an intensity of zero without a
        // sigma gets 0.01, the square root of 0.0001).
        case Intensity_Rule::Floor:
            // An intensity of -25 without a sigma gets sqrt(25) = 5; the absolute value keeps the
            // root real and the lower bound keeps it above zero.
            if (sigma < 0.00001f) sigma = std::sqrt(std::max(std::fabs(intensity), 0.0001f));
            break;
        case Intensity_Rule::Replace:
            // Here the replacement is a constant that ignores the intensity, and a tiny positive
            // sigma such as 0.000001 is kept, which Floor would replace.
            if (sigma <= 0.0f) sigma = 0.004f;
            break;
    }
}

}  // namespace Hklmerge
