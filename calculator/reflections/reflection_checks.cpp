#include "calculator/reflections/reflection_checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr float Pi = 3.1415927f;

// Counts, NEG treatment and the derived quantities for position n (0-based) from Q.
void Store_Derived(std::size_t n, float Q) {
    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const float stl = 0.5f * std::sqrt(Q);
    A.sinTheta_lambda[n] = stl;
    A.d_hkl[n] = 1.0f / (2.0f * stl);
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE) return;
    const float d = A.d_hkl[n];
    if (!(d > 1.0e-6f)) return;  // an undefined d is not above either
    const float Z = Shared_State().CELL_AND_BEAM_DATA.wavelength / (2.0f * d);
    if (!(Z * Z < 1.0f))
        A.Theta_hkl[n] = 90.0f;
    else
        A.Theta_hkl[n] = std::atan(Z / std::sqrt(1.0f - Z * Z)) * 180.0f / Pi;
    Shared_State().KEYWORD_FLAGS.THETA_COMPUTED = true;
}

// Steps 1 to 4: the count, the capacity, the negative count, NEG and the sigma counts; returns
// the new position (0-based).
std::size_t Count_Reflection(float& F2, float& sig_F2) {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    Shared_State().HKL_ARRAYS.hkl_count += 1;
    CHECK_NREF(Shared_State().HKL_ARRAYS.hkl_count);
    if (F2 < 0.00001f) F.n_ref_neg += 1;
    if (!F.HKL_KEEP_AS_READ) CHECK_F2(F2, sig_F2);
    if (F2 >= 3.0f * sig_F2) F.n_ref_3sig += 1;
    if (F2 >= 2.0f * sig_F2) F.n_ref_2sig += 1;
    return static_cast<std::size_t>(Shared_State().HKL_ARRAYS.hkl_count - 1);
}

// Step 6: the values of the reflection. A zero sigma gives an I/sigma of 0, never Inf or NaN,
// so that the sorts and statistics on I/sigma stay defined.
void Store_Values(std::size_t n, int h, int k, int l, float F2, float sig_F2, int code,
                  const std::array<float, 6>& cos) {
    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    A.h[n] = h;
    A.k[n] = k;
    A.l[n] = l;
    A.F2[n] = F2;
    A.sig_F2[n] = sig_F2;
    // A ratio beyond the real range (a huge F2 over a tiny sigma) is held as the largest real of
    // its sign: it stays first in the I/sigma sorts instead of becoming infinite.
    const float ratio = sig_F2 != 0.0f ? F2 / sig_F2 : 0.0f;
    A.I_sigma[n] = std::isinf(ratio) ? std::copysign(std::numeric_limits<float>::max(), ratio) : ratio;
    A.I_[n] = F2;
    A.code[n] = code;
    A.cos_dir[n] = cos;
}

// The text "(h k l)   F2= F2" of a reflection, (A,3I4,A,F15.5), written field by field into the
// stored string so that a reload reuses its storage (each field as the formatted write gives it).
// The head "(h k l)   F2= " is laid out in a local buffer and stored in one assignment when the
// three indices fit their I4 fields (-999 to 9999: the digits and sign right-aligned, as I4
// writes them); a wider index takes the field-by-field write, which gives its asterisks.
void Store_Hkl_Text(std::string& text, int h, int k, int l, float F2) {
    static constexpr std::string_view Tail = ")   F2= ";
    const auto fits = [](int v) { return v >= -999 && v <= 9999; };
    text.reserve(36);  // the whole text: one allocation at the first load, none at a reload
    if (fits(h) && fits(k) && fits(l)) {
        char head[1 + 12 + Tail.size()];
        head[0] = '(';
        char* field = head + 1;
        for (int index : {h, k, l}) {
            char* at = field + 4;
            unsigned magnitude = index < 0 ? unsigned(-index) : unsigned(index);
            do {
                *--at = char('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude != 0);
            if (index < 0) *--at = '-';
            while (at > field) *--at = ' ';
            field += 4;
        }
        std::copy(Tail.begin(), Tail.end(), field);
        text.assign(head, sizeof head);
    } else {
        text.clear();
        text.push_back('(');
        for (int index : {h, k, l}) runtime::Append_Integer(text, index, 4);
        text += Tail;
    }
    runtime::Append_Fixed(text, static_cast<double>(F2), 15, 5);
}

bool Listed_Now() {
    const Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    return F.HKL_OUT && F.HKL_OUT_STEP > 0 && MULTIPLE(Shared_State().HKL_ARRAYS.hkl_count, F.HKL_OUT_STEP);
}

}  // namespace

namespace {

// The reciprocal lengths and the cosines of the reciprocal angles of a cell, from which CALCUL_Q
// forms Q.
struct Reciprocal_Terms {
    float as, bs, cs, cos_as, cos_bs, cos_gs;
};

Reciprocal_Terms Reciprocal_Terms_Of(const std::array<float, 6>& cell) {
    const float a = cell[0], b = cell[1], c = cell[2];
    const float alpha = cell[3] * Pi / 180.0f, beta = cell[4] * Pi / 180.0f, gamma = cell[5] * Pi / 180.0f;
    const float ca = std::cos(alpha), cb = std::cos(beta), cg = std::cos(gamma);
    const float sa = std::sin(alpha), sb = std::sin(beta), sg = std::sin(gamma);
    const float V = a * b * c * std::sqrt(1.0f + 2.0f * ca * cb * cg - ca * ca - cb * cb - cg * cg);
    return {b * c * sa / V,          c * a * sb / V,          a * b * sg / V,
            (cb * cg - ca) / (sb * sg), (cg * ca - cb) / (sg * sa), (ca * cb - cg) / (sa * sb)};
}

float Q_Of(float h, float k, float l, const Reciprocal_Terms& t) {
    const float as = t.as, bs = t.bs, cs = t.cs;
    return h * h * as * as + k * k * bs * bs + l * l * cs * cs + 2.0f * h * k * as * bs * t.cos_gs +
           2.0f * k * l * bs * cs * t.cos_as + 2.0f * h * l * as * cs * t.cos_bs;
}

// The terms of the current cell, worked out again only when its parameters change (compared
// bit for bit), so that loading a file does the trigonometry once, not once per reflection.
const Reciprocal_Terms& Current_Cell_Terms() {
    thread_local std::array<float, 6> cell{};
    thread_local Reciprocal_Terms terms = Reciprocal_Terms_Of(cell);
    const std::array<float, 6>& now = Shared_State().CELL_AND_BEAM_DATA.PARAM;
    if (std::memcmp(now.data(), cell.data(), sizeof cell) != 0) {
        cell = now;
        terms = Reciprocal_Terms_Of(cell);
    }
    return terms;
}

}  // namespace

void CALCUL_Q(float h, float k, float l, const std::array<float, 6>& cell, float& Q) {
    Q = Q_Of(h, k, l, Reciprocal_Terms_Of(cell));
}

bool Usable_Reflection_Value(float value) {
    static const float largest = std::sqrt(std::numeric_limits<float>::max());
    return std::isfinite(value) && std::fabs(value) <= largest;
}

void CHECK_F2(float& F2, float& sig_F2) {
    if (F2 < 0.0001f) F2 = 0.0001f;
    if (sig_F2 < 0.00001f) sig_F2 = std::sqrt(std::fabs(F2));
}

void CHECK_NREF(int count) {
    if (count <= Shared_State().SETTINGS_DATA.Max_ref) return;
    WRITE_INFO("");
    WRITE_INFO("  >> Number of reflections larger than arrays dimensions.");
    WRITE_INFO("     Change the hkl array in the vernadin.ini setting file");
    WRITE_INFO("     if lower than 500000 or contact the author of VERNADIN");
    WRITE_INFO("     (hkl_reflections, section [ARRAYS DIMENSIONS]).");
    WRITE_INFO("     Program will be stopped.");
    WRITE_INFO("");
    STOP_PROGRAM(1);
}

void CHECK_HKL(int h, int k, int l, float& F2, float& sig_F2, int code, const std::array<float, 6>& cos) {
    const std::size_t n = Count_Reflection(F2, sig_F2);
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_CELL) {
        float Q = 0.0f;
        Q = Q_Of(static_cast<float>(h), static_cast<float>(k), static_cast<float>(l), Current_Cell_Terms());
        Store_Derived(n, Q);
    }
    Store_Values(n, h, k, l, F2, sig_F2, code, cos);
    Store_Hkl_Text(Shared_State().HKL_ARRAYS.HKL_string[n], h, k, l, F2);
    if (Listed_Now()) {
        const std::string line =
            Shared_State().SETTINGS_DATA.hkl_free_format
                ? runtime::Format("(I8,2X,3I4,2F15.2)", Shared_State().HKL_ARRAYS.hkl_count, h, k, l, F2, sig_F2)
                : runtime::Format("(I8,2X,3I4,2F15.5,I4)", Shared_State().HKL_ARRAYS.hkl_count, h, k, l, F2, sig_F2, code);
        WRITE_INFO(Trim_Right(line));
    }
}

void CHECK_HKLM(int h, int k, int l, int m, float& F2, float& sig_F2, int code, const std::array<float, 6>& cos) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "CHECK_HKLM");
    const std::size_t n = Count_Reflection(F2, sig_F2);
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_CELL) {
        const std::array<float, 3>& q = Shared_State().CELL_AND_BEAM_DATA.QVEC;
        const float fm = static_cast<float>(m);
        float Q = 0.0f;
        Q = Q_Of(static_cast<float>(h) + fm * q[0], static_cast<float>(k) + fm * q[1],
                 static_cast<float>(l) + fm * q[2], Current_Cell_Terms());
        Store_Derived(n, Q);
    }
    Store_Values(n, h, k, l, F2, sig_F2, code, cos);
    Shared_State().HKL_ARRAYS.HKL_string[n] = runtime::Format("(A,4I4,A)", "(", h, k, l, m, ")");
    if (Listed_Now())
        WRITE_INFO(Trim_Right(runtime::Format("(I8,2X,4I4,2F15.2)", Shared_State().HKL_ARRAYS.hkl_count, h, k, l, m, F2, sig_F2)));
}

}  // namespace Calculator
