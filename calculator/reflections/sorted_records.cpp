/*
 * Turns one entry of the shared reflection arrays into text and appends it to the output unit. The
 * keyword flags choose the layout, tested in one order throughout: direction cosines, M91, M95,
 * then plain. The divisor comes from a scan of the whole list, so it is obtained once and handed
 * to each WRITE_SORTED_FILE call, which builds its text with Sorted_Record_Line.
 */
#include "calculator/reflections/sorted_records.hpp"

#include <cmath>
#include <cstdio>

#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/reflections/reflection_readers.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Cif_Lines::F;
using Cif_Lines::I;
using LTMD_Text_Utilities::Trim_Right;

// A column shorter than the list reads as zero or empty text, not past its end.
template <typename T>
T At(const std::vector<T>& v, std::size_t i) {
    return i < v.size() ? v[i] : T{};
}

}  // namespace

std::string Widening_F(float value, int w, int d) {
    std::string field = F(value, w, d);
    // 123456.78 needs nine characters, so F8.2 overflows to asterisks and the number is written
    // with a leading blank, ten characters that shift the columns after it. NaN and infinity keep
    // what F gave.
    if (!std::isfinite(value) || field.find('*') == std::string::npos) return field;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " %.*f", d, static_cast<double>(value));
    return buffer;
}

float Sorted_File_Divisor(int& power, std::string& columns) {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    power = 0;
    const bool m91 = !K.with_dir_cos && K.HKL_FILE_M91;
    columns = m91 ? "F9.1" : "F8.2";
    // Returns before the extremes are scanned, with power still 0; Sorted_Record_Line ignores the
    // divisor for this layout.
    if (!K.with_dir_cos && !K.HKL_FILE_M91 && K.HKL_FILE_M95) return 1.0f;
    float low = 0.0f, high = 0.0f;
    Copy_Extremes(low, high);
    return Copy_Divisor(low, high, 1.0f, power, m91 ? 9 : 8, m91 ? 1 : 2);
}

std::string Sorted_Record_Line(int position, bool second_line, float divisor) {
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (position < 1 || position > A.hkl_count) return "";
    const auto i = static_cast<std::size_t>(position - 1);
    const std::string hkl = I(At(A.h, i), 4) + I(At(A.k, i), 4) + I(At(A.l, i), 4);
    const std::array<float, 6> cos = At(A.cos_dir, i);
    const std::string kept(Trim_Right(At(A.HKL_line, i)));
    const float F2 = At(A.F2, i) / divisor, sig = At(A.sig_F2, i) / divisor;
    std::string line;
    if (K.with_dir_cos) {
        line = hkl + Widening_F(F2, 8, 2) + Widening_F(sig, 8, 2) + I(At(A.code, i), 4);
        for (float c : cos) line += F(c, 8, 5);
    } else if (K.HKL_FILE_M91) {
        line = hkl + Widening_F(F2, 9, 1) + Widening_F(sig, 9, 1) + kept;
    } else if (K.HKL_FILE_M95) {
        if (second_line) return kept;
        const std::array<int, 3> flag = At(A.HKL_flag, i);
        line = I(flag[0], 6) + hkl;
        // In this layout the first four cosine slots go out before the intensity and the fifth
        // after sigma; the sixth is not written.
        for (int j = 0; j < 4; ++j) line += F(cos[static_cast<std::size_t>(j)], 7, 2);
        line += runtime::Format("(2E15.6)", At(A.F2, i), At(A.sig_F2, i));
        line += F(cos[4], 10, 3) + I(flag[1], 2) + I(flag[2], 2);
    } else {
        line = hkl + Widening_F(F2, 8, 2) + Widening_F(sig, 8, 2) + I(At(A.code, i), 4);
    }
    return second_line ? std::string() : std::string(Trim_Right(line));
}

void WRITE_SORTED_FILE(int position, float divisor) {
    if (position < 1 || position > Shared_State().HKL_ARRAYS.hkl_count) return;
    (void)runtime::Write_Line(SORTED_FILE_UNIT, Sorted_Record_Line(position, false, divisor));
    // Must match the branch order of Sorted_Record_Line: in another layout the second line is
    // empty and would add a blank record.
    if (!Shared_State().KEYWORD_FLAGS.with_dir_cos && !Shared_State().KEYWORD_FLAGS.HKL_FILE_M91 && Shared_State().KEYWORD_FLAGS.HKL_FILE_M95)
        (void)runtime::Write_Line(SORTED_FILE_UNIT, Sorted_Record_Line(position, true, divisor));
}

}  // namespace Calculator
