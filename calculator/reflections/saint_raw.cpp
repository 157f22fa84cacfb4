/*
 * Turns the fixed-column lines of a .RAW file into entries of the shared reflection arrays and
 * writes them out again as SHELX-style records or CIF rows. Both readers run the same loop, which
 * decodes a line and hands the record to a callback. Scaling waits until the whole file is in,
 * because it depends on the largest intensity; the divisor of the written copy is then taken from
 * the scaled values, and the output lines are built last. READ_RAW_FILE opens its own unit, while
 * READ_RAW_DATA relies on one that is already connected.
 */
#include "calculator/reflections/saint_raw.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "calculator/cif/cif_block_lines.hpp"
#include "calculator/reflections/reflection_checks.hpp"
#include "calculator/reflections/reflection_readers.hpp"
#include "calculator/reflections/reflection_summary.hpp"
#include "calculator/reflections/shelx_hkl_import.hpp"
#include "calculator/reflections/sorted_records.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using Cif_Lines::F;
using Cif_Lines::I;
using LTMD_Text_Utilities::Trim_Right;

// READ_RAW_DATA reads this unit without opening or closing it, so its caller must have connected
// it to the .RAW file.
inline constexpr int RAW_DATA_UNIT = 12;

// The first two numbers of the text, separated by blanks or commas.
bool Two_Numbers(std::string_view text, float& a, float& b) {
    // The numbers gather here first, so a and b stay untouched when the second one is missing or
    // bad. Text after the second number is not looked at: "120.5, 3.2   1" gives 120.5 and 3.2.
    float values[2] = {};
    int found = 0;
    std::size_t i = 0;
    while (found < 2) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
        if (i >= text.size()) return false;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '\t') ++j;
        const std::string token(text.substr(i, j - i));
        char* end = nullptr;
        const float v = std::strtof(token.c_str(), &end);
        // The token must convert to its last character, so "12.5x" is refused instead of being
        // read as 12.5. An overflow, which strtof returns as infinity, is refused as well.
        if (end != token.c_str() + token.size() || !std::isfinite(v)) return false;
        values[found++] = v;
        i = j;
    }
    a = values[0];
    b = values[1];
    return true;
}

// The reflection capacity of the loaded list.
int Capacity() {
    // The smallest of the seven array sizes is the limit, so an index below it is valid in each of
    // them.
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    std::size_t n = A.h.size();
    for (std::size_t s : {A.k.size(), A.l.size(), A.code.size(), A.F2.size(), A.sig_F2.size(), A.cos_dir.size()})
        n = std::min(n, s);
    return static_cast<int>(n);
}

void Unreadable(int line_number) {
    WRITE_INFO("  >> Line " + std::to_string(line_number) + " of the .RAW file cannot be read: it is skipped.");
}

// Reads the .RAW records of `unit` to its end or to the capacity of the reflection arrays (each
// record stored raises the count HKL_ARRAYS.hkl_count): an unreadable line is reported and
// skipped, a record read goes to `store`.
template <class Store>
void Read_Raw_Records(int unit, Store store) {
    const int capacity = Capacity();
    std::string line;
    int line_number = 0;
    while (runtime::Read_Line(unit, line).ok()) {
        // Unreadable lines count too, so the number reported is the line's place in the file.
        ++line_number;
        Raw_Record r;
        if (!Decode_Raw_Line(line, r)) {
            Unreadable(line_number);
            continue;
        }
        // The test follows the decoding, so blank or unreadable lines after a list that exactly
        // fills the arrays do not raise the message. It also has to precede the call of store,
        // which may index the arrays without a test of its own.
        if (Shared_State().HKL_ARRAYS.hkl_count >= capacity) {
            WRITE_INFO_FRAMED("  >> Too many reflections: only the first " + std::to_string(capacity) + " are kept.");
            // Reflections lost end a job or a conversion with status 1, as the .hkl route does.
            COUNT_FAILED_INPUT_FILE();
            break;
        }
        store(r);
    }
}

// The scaling keeps the largest intensity in its F8.2 column; a sigma or a negative intensity that
// still does not fit makes the copy divide every value by a further power of ten (COPY_DIV_10).
float Raw_Copy_Divisor() {
    // The power is kept apart from DIV_10 because this division touches just the written text: the
    // arrays keep their values.
    float low = 0.0f, high = 0.0f;
    Copy_Extremes(low, high);
    int power = 0;
    const float divisor = Copy_Divisor(low, high, 1.0f, power);
    Shared_State().KEYWORD_FLAGS.COPY_DIV_10 = power;
    return divisor;
}

// The position i counts from 0. With each field at its nominal width the record fills 80 columns:
// 12 for the indices, 16 for F2 and sigma, 4 for the code and 48 for the cosines.
std::string Shelx_Cosine_Record(int i, float divisor) {
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const auto u = static_cast<std::size_t>(i);
    std::string line = I(A.h[u], 4) + I(A.k[u], 4) + I(A.l[u], 4) + Copy_Real(A.F2[u] / divisor, 8, 2) +
                       Copy_Real(A.sig_F2[u] / divisor, 8, 2) + I(A.code[u], 4);
    for (float c : A.cos_dir[u]) line += F(c, 8, 5);
    return line;
}

}  // namespace

bool Decode_Raw_Line(std::string_view line, Raw_Record& record) {
    std::string padded(line.substr(0, std::min<std::size_t>(line.size(), 256)));
    if (Trim_Right(padded).empty()) return false;
    // The fixed cuts below reach column 80. Without the padding a short line would make substr
    // throw or return too few columns.
    if (padded.size() < 80) padded.resize(80, ' ');
    Raw_Record r;
    if (!runtime::Read(padded.substr(0, 12), "(3I4)", r.h, r.k, r.l).ok()) return false;
    // Offset 12 is column 13. F2 and sigma are read in free form from there, so their own widths
    // do not matter.
    if (!Two_Numbers(std::string_view(padded).substr(12), r.F2, r.sig) || !Usable_Reflection_Values(r.F2, r.sig)) return false;
    if (!runtime::Read(padded.substr(28, 52), "(I4,6F8.5)", r.code, r.cos[0], r.cos[1], r.cos[2], r.cos[3], r.cos[4],
                       r.cos[5])
             .ok())
        return false;
    for (float c : r.cos)
        if (!std::isfinite(c)) return false;
    // The caller's record is written at this single place, after the last test has passed.
    record = r;
    return true;
}

// Every reflection is divided by the same factor, so F2 and sigma stay on one scale. A largest F2
// of 2500000 becomes 250000, then 25000: two divisions, and a sigma of 300 ends as 3.
int Scale_Raw_Intensities() {
    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const int n = std::min(A.hkl_count, static_cast<int>(std::min(A.F2.size(), A.sig_F2.size())));
    int divisions = 0;
    // With no reflections max_element would return the end of an empty range, which must not be
    // dereferenced.
    if (n < 1) return 0;
    for (;;) {
        const float largest = *std::max_element(A.F2.begin(), A.F2.begin() + n);
        // Dividing an infinite or undefined value never brings it under the limit.
        if (!std::isfinite(largest) || !(largest > 99999.99f)) break;
        for (int i = 0; i < n; ++i) {
            A.F2[static_cast<std::size_t>(i)] /= 10.0f;
            A.sig_F2[static_cast<std::size_t>(i)] /= 10.0f;
        }
        ++divisions;
    }
    return divisions;
}

std::string Raw_Output_Name(std::string_view input, std::string_view suffix, bool trim_stem) {
    const std::string_view name = Trim_Right(input);
    // The first "." of the file name cuts it, not the last: "sample.a.raw" with "_raw.HKL" gives
    // "sample_raw.HKL".
    const std::size_t dot = name.find('.', LTMD_Text_Utilities::File_Name_Start(name));
    std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
    // This matters for a blank before the ".": "sample .raw" gives the stem "sample" when trimmed
    // and "sample " otherwise.
    if (trim_stem) stem = Trim_Right(stem);
    return std::string(stem) + std::string(suffix);
}

void READ_RAW_FILE(std::string_view INPUT_STRING) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "READ_RAW_FILE (" + std::string(Trim_Right(INPUT_STRING)) + ")");
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const std::string raw_name(Trim_Right(K.RAW_FILE_NAME));
    bool exists = false;
    TEST_FILE_EXIST(raw_name, exists, "out");
    if (!exists) return;
    const bool shelx = !INPUT_STRING.empty() && INPUT_STRING[0] == '1';
    const bool cif = !INPUT_STRING.empty() && INPUT_STRING[0] == '2';
    // Another mode leaves here, before the count is reset, so the loaded list survives it.
    if (!shelx && !cif) return;

    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, raw_name).ok()) {
        WRITE_INFO_FRAMED("  >> The file " + raw_name + " cannot be read.");
        return;
    }
    // The count is reset after the file has opened; a failed open keeps the previous list.
    A.hkl_count = 0;
    Read_Raw_Records(unit, [&A](const Raw_Record& r) {
        // The old count is the free slot and the new one includes it. The reading loop has already
        // compared the count with the capacity.
        const auto u = static_cast<std::size_t>(A.hkl_count++);
        A.h[u] = r.h, A.k[u] = r.k, A.l[u] = r.l, A.code[u] = r.code;
        A.F2[u] = r.F2, A.sig_F2[u] = r.sig, A.cos_dir[u] = r.cos;
    });
    (void)runtime::Close(unit);
    K.DIV_10 = Scale_Raw_Intensities();

    if (shelx) {
        const std::string output = Raw_Output_Name(K.RAW_FILE_NAME, "_raw.HKL", false);
        runtime::Whole_File file;
        if (!file.Open(output)) {
            WRITE_INFO_FRAMED("  >> The file " + output + " cannot be written.");
            return;
        }
        const float divisor = Raw_Copy_Divisor();
        for (int i = 0; i < A.hkl_count; ++i)
            file.Check(runtime::Write_Line(file.Unit(), Shelx_Cosine_Record(i, divisor)));
        if (!file.Commit()) {
            WRITE_INFO_FRAMED("  >> The file " + output + " cannot be written.");
            return;
        }
        WRITE_INFO("");
        WRITE_INFO(" >> " + output + " file (SHELX format) has been created.");
        // The two powers add up: with DIV_10 at 1 and COPY_DIV_10 at 1, the file holds a hundredth
        // of the intensity read.
        if (K.DIV_10 != 0) WRITE_INFO(" >> F2 and sigmas have been divided by 10**" + I(K.DIV_10, 2));
        if (K.COPY_DIV_10 != 0) WRITE_INFO(Copy_Scaling_Message(K.COPY_DIV_10));
        WRITE_INFO("");
        return;
    }

    // Each reflection gives two lines, indices with intensity and then the cosines, so the head
    // must name the cosine items. The rows take the scaled values without the copy divisor.
    std::vector<std::string> lines = Cif_Reflection_Loop_Head(true);
    for (int i = 0; i < A.hkl_count; ++i) {
        const auto u = static_cast<std::size_t>(i);
        lines.push_back(Cif_Reflection_Row(A.h[u], A.k[u], A.l[u], A.F2[u], A.sig_F2[u], A.code[u]));
        lines.push_back(Cif_Cosine_Row(A.cos_dir[u]));
    }
    Append_To_Import_Cif(lines);
}

bool READ_RAW_DATA() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "READ .RAW file (with dir. cos.) and CHECK HKL");
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    // The name is stored in the shared flags before the open, so it stays there even when the copy
    // cannot be written.
    K.HKL_FILE_SHELX = Raw_Output_Name(K.HKL_FILE, "_raw.hkl", true);
    (void)runtime::Close(HKL_COPY_UNIT);
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    if (!runtime::Open(HKL_COPY_UNIT, K.HKL_FILE_SHELX, options).ok()) {
        WRITE_INFO_FRAMED("  >> The file " + K.HKL_FILE_SHELX + " cannot be written.");
        return false;
    }
    // Records pass through CHECK_HKL here instead of being stored directly, and the count is not
    // reset in this function.
    Read_Raw_Records(RAW_DATA_UNIT,
                     [](Raw_Record r) { CHECK_HKL(r.h, r.k, r.l, r.F2, r.sig, r.code, r.cos); });
    K.DIV_10 = Scale_Raw_Intensities();
    const float divisor = Raw_Copy_Divisor();
    // The records are written after reading because their divisor depends on the complete list.
    // The copy unit is still open on return.
    for (int i = 0; i < A.hkl_count; ++i) (void)runtime::Write_Line(HKL_COPY_UNIT, Shelx_Cosine_Record(i, divisor));
    return true;
}

}  // namespace Calculator
