// The branches of the reflection-file reader for the files of other diffraction programs:
// .M91 and .M95 (JANA), .INT (Hklmerge), .COL (Collacq). Each writes a SHELX-form copy.
#include <array>
#include <cmath>
#include <string>

#include "calculator/reflections/reflection_checks.hpp"
#include "calculator/reflections/reflection_readers.hpp"
#include "calculator/shared/anticathode_selection.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

using LTMD_Text_Utilities::Trim_Right;

namespace {

void Trace(std::string_view text) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, text);
}

bool Is_Blank(std::string_view line) { return Trim_Right(line).empty(); }

// The next line of the data file, cut to 256 characters; false at the end or on an error.
bool Next_Line(std::string& line, int& line_number) {
    if (!runtime::Read_Line(HKL_DATA_UNIT, line).ok()) return false;
    // Counted only after a successful read, so the number is that of the line last delivered.
    ++line_number;
    if (line.size() > 256) line.resize(256);
    return true;
}

bool Finite(float a, float b) { return Usable_Reflection_Values(a, b); }

// Names and opens the copy; the name goes to HKL_FILE_SHELX.
bool Start_Copy(std::string_view suffix_with_dot, std::string_view suffix_without_dot) {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    F.HKL_FILE_SHELX = Copy_File_Name(F.HKL_FILE, suffix_with_dot, suffix_without_dot);
    if (Open_Copy_File(F.HKL_FILE_SHELX)) return true;
    // A copy that could not be opened leaves no name behind in the shared state.
    F.HKL_FILE_SHELX.clear();
    return false;
}

// The copy (3I4,2F8.2) of every stored reflection, intensities and sigmas divided by
// 10**base_power, and by further powers of ten when the largest or smallest of them would not
// fit its F8.2 column; the whole power then goes to COPY_DIV_10 for the summary.
void Write_Copy(int base_power) {
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    float low = 0.0f, high = 0.0f;
    Copy_Extremes(low, high);
    int power = 0;
    const float divisor = Copy_Divisor(low, high, std::pow(10.0f, static_cast<float>(base_power)), power);
    // Without a further power 0 is stored, even if base_power is 1; with a further power of 2 and
    // a base of 1, 3 is stored.
    Shared_State().KEYWORD_FLAGS.COPY_DIV_10 = power == 0 ? 0 : power + base_power;
    std::string record;  // kept from line to line
    for (int i = 0; i < A.hkl_count; ++i) {
        const std::size_t n = static_cast<std::size_t>(i);
        record.clear();
        for (int index : {A.h[n], A.k[n], A.l[n]}) Append_I4(record, index);
        record += Copy_Real(A.F2[n] / divisor, 8, 2);
        record += Copy_Real(A.sig_F2[n] / divisor, 8, 2);
        (void)runtime::Write_Line(HKL_COPY_UNIT, record);
    }
}

// A read format taken from a file: a parenthesised edit-descriptor list that the run-time
// accepts and that reads the six leading items (three integers, two reals, one integer).
bool Usable_Format(const std::string& format) {
    if (format.size() < 2 || format.front() != '(' || format.back() != ')') return false;
    int h = 0, k = 0, l = 0, code = 0;
    float F2 = 0.0f, sig = 0.0f;
    // The trial record is all blanks, which numeric fields read as zeros, so a failure points to
    // the format and not to the data.
    const runtime::Io_Result r = runtime::Read(std::string(256, ' '), format, h, k, l, F2, sig, code);
    return r.ok();
}

}  // namespace

// Reads one reflection per line until an index h of 999 or the end of the file. CHECK_HKL appends
// each one to the shared list, and the copy is written from that list afterwards.
bool READ_M91_DATA() {
    if (!Start_Copy("_91.hkl", "_m91.hkl")) return false;
    Trace("READ .M91 and CHECK HKL");
    int line_number = 0;
    std::string line;
    while (Next_Line(line, line_number)) {
        if (Is_Blank(line)) continue;  // a blank line is no reflection
        int H_ = 0, K_ = 0, L_ = 0;
        float F2_ = 0.0f, SIG_F2_ = 0.0f;
        if (!runtime::Read(line, "(3I4,2F9.1)", H_, K_, L_, F2_, SIG_F2_).ok() || !Finite(F2_, SIG_F2_)) {
            // The end marker also counts when the rest of its line cannot be read, so it is not
            // reported as a bad record.
            if (H_ == 999) break;
            Report_Unreadable_Record(line_number, line);
            continue;
        }
        if (H_ == 999) break;
        CHECK_HKL(H_, K_, L_, F2_, SIG_F2_, 0, Shared_State().KEYWORD_FLAGS.cos_dir_read);
        // CHECK_HKL has just raised hkl_count, so count - 1 is the row it filled. The format
        // covers 3 x 4 + 2 x 9 = 30 columns; the text after them is kept with the reflection.
        Shared_State().HKL_ARRAYS.HKL_line[static_cast<std::size_t>(Shared_State().HKL_ARRAYS.hkl_count - 1)] = line.size() > 30 ? line.substr(30) : "";
    }
    Write_Copy(1);
    return true;
}

// Reads reflections that take two lines each: the values on the first, and a second one kept as
// text. An optional import report at the top is stored as comment lines. An empty file gives
// false.
bool READ_M95_DATA() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (!Start_Copy("_m95.hkl", "_m95.hkl")) return false;
    int line_number = 0;
    std::string line;
    if (!Next_Line(line, line_number)) return false;
    F.M95_comment_count = 0;
    if (line.compare(0, 19, "import_report_begin") == 0) {
        std::array<std::string, 8> header{};
        for (std::string& text : header)
            if (!Next_Line(text, line_number)) return false;
        for (std::size_t i = 0; i < header.size(); ++i) F.M95_COMMENT_LINE[i] = header[i];
        F.M95_comment_count = 9;
    } else {
        (void)runtime::Backspace(HKL_DATA_UNIT);
        line_number = 0;
    }
    Trace("READ .M95 and CHECK HKL");
    for (;;) {
        if (!Next_Line(line, line_number)) break;
        if (Is_Blank(line)) continue;  // a blank line is no reflection
        // Reading the second line advances line_number, so the first line's number is kept for the
        // error report.
        const int first_line = line_number;
        int flag1 = 0, H_ = 0, K_ = 0, L_ = 0, flag2 = 0, flag3 = 0;
        std::array<float, 4> values{};
        float F2_ = 0.0f, SIG_F2_ = 0.0f, fifth = 0.0f;
        const bool ok = runtime::Read(line, "(I6,3I4,4F7.2,2E15.6,F10.3,2I2)", flag1, H_, K_, L_, values, F2_,
                                      SIG_F2_, fifth, flag2, flag3)
                            .ok();
        std::string second;
        // The second line is taken before the record is judged, so that skipping a bad record does
        // not put the pairs out of step. A record with no second line ends the loop and is not
        // stored.
        if (!Next_Line(second, line_number)) break;
        bool finite = ok && Finite(F2_, SIG_F2_) && std::isfinite(fifth);
        for (float v : values) finite = finite && std::isfinite(v);
        if (!finite) {
            Report_Unreadable_Record(first_line, line);
            continue;
        }
        CHECK_HKL(H_, K_, L_, F2_, SIG_F2_, 0, F.cos_dir_read);
        // These assignments must follow CHECK_HKL, which creates the row and fills its cosines
        // from cos_dir_read; the values of this record then replace them, with 0 as the sixth.
        const std::size_t n = static_cast<std::size_t>(Shared_State().HKL_ARRAYS.hkl_count - 1);
        Shared_State().HKL_ARRAYS.HKL_line[n] = second;
        for (std::size_t i = 0; i < 4; ++i) Shared_State().HKL_ARRAYS.cos_dir[n][i] = values[i];
        Shared_State().HKL_ARRAYS.cos_dir[n][4] = fifth;
        Shared_State().HKL_ARRAYS.cos_dir[n][5] = 0.0f;
        Shared_State().HKL_ARRAYS.HKL_flag[n] = {flag1, flag2, flag3};
    }
    Write_Copy(1);
    return true;
}

// Takes the read format and the wavelength from the three header lines, then reads one reflection
// per line with that format. A bad format ends the reading with false, whereas a bad wavelength
// only gives a message.
bool READ_INT_DATA() {
    if (!Start_Copy("_int.hkl", "_int.hkl")) return false;
    int line_number = 0;
    std::string title, format_line, wave_line;
    if (!Next_Line(title, line_number) || !Next_Line(format_line, line_number) || !Next_Line(wave_line, line_number)) {
        WRITE_INFO("");
        WRITE_INFO("  >> The .INT file ends before its three header lines: no reflection read.");
        WRITE_INFO("");
        return false;
    }
    // Trimmed on account of Usable_Format, which expects the parentheses to be the first and last
    // characters.
    const std::string format(LTMD_Text_Utilities::Trim_Blanks(format_line));
    if (!Usable_Format(format)) {
        WRITE_INFO("");
        WRITE_INFO("  >> Line 2 of the .INT file is no usable read format: " + format);
        WRITE_INFO("");
        return false;
    }
    float wavelength = 0.0f;
    if (runtime::Read_List(wave_line, wavelength).ok() && std::isfinite(wavelength) && wavelength > 0.0f) {
        // Set before the data loop, because CHECK_HKL computes theta from the current wavelength
        // as each reflection is stored.
        Shared_State().CELL_AND_BEAM_DATA.wavelength = wavelength;
        Select_Anticathode_Of_Wavelength();
    } else {
        WRITE_INFO("");
        WRITE_INFO("  >> No wavelength on line 3 of the .INT file: the current wavelength is kept.");
        WRITE_INFO("");
    }
    Trace("READ and CHECK HKL");
    std::string line;
    while (Next_Line(line, line_number)) {
        if (Is_Blank(line)) continue;  // a blank line is no reflection
        int H_ = 0, K_ = 0, L_ = 0, CODE_ = 0;
        float F2_ = 0.0f, SIG_F2_ = 0.0f;
        // These four values are read but not passed on; the stored cosines come from cos_dir_read.
        std::array<float, 4> rest{};
        if (!runtime::Read(line, format, H_, K_, L_, F2_, SIG_F2_, CODE_, rest).ok() || !Finite(F2_, SIG_F2_)) {
            Report_Unreadable_Record(line_number, line);
            continue;
        }
        CHECK_HKL(H_, K_, L_, F2_, SIG_F2_, CODE_, Shared_State().KEYWORD_FLAGS.cos_dir_read);
    }
    Write_Copy(0);
    return true;
}

// Reads one reflection per line to the end of the file. The leading number and the four trailing
// reals are read with the record and then dropped, though an unreadable one still rejects the
// line.
bool READ_COL_DATA() {
    if (!Start_Copy("_col.hkl", "_col.hkl")) return false;
    Trace("READ .COL and CHECK HKL");
    int line_number = 0;
    std::string line;
    while (Next_Line(line, line_number)) {
        if (Is_Blank(line)) continue;  // a blank line is no reflection
        int number = 0, H_ = 0, K_ = 0, L_ = 0;
        float F2_ = 0.0f, SIG_F2_ = 0.0f;
        std::array<float, 4> rest{};
        if (!runtime::Read(line, "(I6,3I4,2F10.2,4F8.2)", number, H_, K_, L_, F2_, SIG_F2_, rest).ok() ||
            !Finite(F2_, SIG_F2_)) {
            Report_Unreadable_Record(line_number, line);
            continue;
        }
        CHECK_HKL(H_, K_, L_, F2_, SIG_F2_, 0, Shared_State().KEYWORD_FLAGS.cos_dir_read);
    }
    // Base power 0 starts from a divisor of 1, so values are scaled only if they would not fit
    // their columns.
    Write_Copy(0);
    return true;
}

}  // namespace Calculator
