/*
 * Re-indexes a reflection file line by line: each reflection read is multiplied by MAT and sorted
 * by whether its new indices are whole numbers. Whole ones go to the _trans file; when the matrix
 * is flagged as not integer, three more files take the old indices of those reflections and the
 * new and old indices of the fractional ones. MAT, MATRIX_IS_INTEGER and the file names in
 * KEYWORD_FLAGS must be set before the call. All outputs are opened before reading starts, and
 * TRANSFORMED_HKL_FILE is set only once every commit has succeeded.
 */
#include "calculator/symmetry/transf_hkl_file.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <string>

#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// A formatted line holds asterisks where a value did not fit its field.
bool Overflows(const std::string& line) { return line.find('*') != std::string::npos; }

void Open_Error(const std::string& name) {
    WRITE_INFO("");
    WRITE_INFO("   >>> Error opening the " + name + " file <<<");
    WRITE_INFO("");
}

}  // namespace

// Trailing blanks are cut before the extension is looked for: "data/ab.hkl  " gives "data/ab".
std::string Hkl_File_Base(std::string_view hkl_file) { return std::string(File_Stem(Trim_Right(hkl_file))); }

void TRANSF_HKL_FILE() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "transf_hkl_file");
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    // The SHELX copy is read when one is recorded, but the output names below still come from
    // HKL_FILE, so they do not depend on the name of the copy.
    const std::string input(Trim_Right(K.HKL_FILE_SHELX.empty() ? K.HKL_FILE : K.HKL_FILE_SHELX));
    std::ifstream in(input, std::ios::binary);
    if (input.empty() || !in) {
        Open_Error(input);
        return;
    }
    const std::string base = Hkl_File_Base(K.HKL_FILE);
    const std::string trans_name = base + "_trans.HKL";
    const std::array<std::string, 3> other_names = {base + "_ini_1.HKL", base + "_new_2.HKL", base + "_ini_2.HKL"};
    if (trans_name == input) {  // never written over the file being read
        Open_Error(trans_name);
        return;
    }
    runtime::Whole_File trans;
    if (!trans.Open(trans_name)) {
        Open_Error(trans_name);
        return;
    }
    // The flag is taken as given and must describe the present MAT: when it says integer, a
    // reflection whose new indices come out fractional is neither written nor counted.
    const bool split = !K.MATRIX_IS_INTEGER;
    std::array<runtime::Whole_File, 3> others;
    if (split)
        for (std::size_t f = 0; f < 3; ++f)
            if (!others[f].Open(other_names[f])) {
                Open_Error(other_names[f]);
                return;
            }
    // For an integer matrix these names refer to files that were not opened, so each use of them
    // below stands behind split.
    runtime::Whole_File& ini_1 = others[0];
    runtime::Whole_File& new_2 = others[1];
    runtime::Whole_File& ini_2 = others[2];

    WRITE_INFO("");
    WRITE_INFO("  ... Reading data in " + std::string(Trim_Right(K.HKL_FILE)) + " ...");
    WRITE_INFO("");

    constexpr std::string_view Int_Line = "(3I4,2F8.2,I4)";
    std::string line;
    line.reserve(256);
    int unreadable = 0, unwritable = 0;
    std::string line_a, line_b;
    line_a.reserve(64);
    line_b.reserve(64);
    long long line_number = 0;
    // Lines in bounded pieces: a line over the run-time's limit ends the job (the program's
    // long-line stop), or else the reading, and counts as unreadable.
    for (runtime::Line_Read read; (read = runtime::Read_Bounded_Line(in, line, runtime::Longest_Line)) != runtime::Line_Read::End;) {
        ++line_number;
        if (read == runtime::Line_Read::Too_Long) {
            runtime::Stop_On_Long_Line(runtime::Long_Line_Text(input, line_number, runtime::Longest_Line));
            ++unreadable;
            // If the stop above returns, the reflections handled so far are still committed and
            // reported below.
            break;
        }
        int h = 0, k = 0, l = 0, code = 0;
        float f2 = 0.0f, sigma = 0.0f;
        if (!runtime::Read(line, Int_Line, h, k, l, f2, sigma, code).ok()) {
            ++unreadable;  // a line that is not a reflection is not re-indexed from stale values
            continue;
        }
        // A matrix row (1/2 1/2 0) turns 1 1 0 into a whole first index, 1, but 1 0 0 into 0.5,
        // which sends that reflection to the fractional files.
        const Vec3<float> n = MV_PRODUCT({float(h), float(k), float(l)}, K.MAT);
        std::array<int, 3> r{};
        bool integral = true;
        for (std::size_t i = 0; i < 3; ++i) {
            // Rounds to the nearest integer, for negative values too: 2.9996 gives 3 and -2.0004
            // gives -2, both within 0.001 and so integral, while 2.5 gives 3 and misses by 0.5.
            // The margin absorbs matrix elements such as 0.3333 that stand for a fraction.
            const float nearest = std::floor(n[i] + 0.5f);
            r[i] = int(nearest);
            if (!(std::abs(n[i] - nearest) < 0.001f)) integral = false;
        }
        // A reflection whose values do not fit the columns of its file (the fields would be
        // written as asterisks) is left out of every file, so each file stays readable.
        if (integral) {
            line_a = runtime::Format(Int_Line, r[0], r[1], r[2], f2, sigma, code);
            if (split) line_b = runtime::Format(Int_Line, h, k, l, f2, sigma, code);
            // Both lines are tested before either is written, so line n of the _trans file and
            // line n of the _ini_1 file are the same reflection. A value can fit on reading and
            // not on writing: 123456.7 takes 8 columns, but with two decimals it needs 9.
            if (Overflows(line_a) || (split && Overflows(line_b))) {
                ++unwritable;
                continue;
            }
            trans.Check(runtime::Write_Line(trans.Unit(), line_a));
            if (split) ini_1.Check(runtime::Write_Line(ini_1.Unit(), line_b));
        } else if (split) {
            // The new indices keep three decimals, 8 columns each instead of 4, so this file does
            // not have the column layout of the other three.
            line_a = runtime::Format("(3(1X,F7.3),1X,2F8.2,I4)", n[0], n[1], n[2], f2, sigma, code);
            line_b = runtime::Format(Int_Line, h, k, l, f2, sigma, code);
            if (Overflows(line_a) || Overflows(line_b)) {
                ++unwritable;
                continue;
            }
            new_2.Check(runtime::Write_Line(new_2.Unit(), line_a));
            ini_2.Check(runtime::Write_Line(ini_2.Unit(), line_b));
        }
    }

    // Commit stands before "&& written" in the loop so that it is called on each file even after
    // an earlier one failed; the other order would skip the rest.
    bool written = trans.Commit();
    if (split)
        for (auto& file : others) written = file.Commit() && written;
    // A failure in any of the files is reported under the main name, and TRANSFORMED_HKL_FILE
    // keeps its former value.
    if (!written) {
        WRITE_INFO("");
        WRITE_INFO("   >>> Error writing the " + trans_name + " file <<<");
        WRITE_INFO("");
        return;
    }
    K.TRANSFORMED_HKL_FILE = trans_name;
    if (unreadable > 0) {
        WRITE_INFO("");
        WRITE_INFO(runtime::Format("('  >> Lines that could not be read, skipped: ',I0)", unreadable));
    }
    if (unwritable > 0) {
        WRITE_INFO("");
        WRITE_INFO(runtime::Format("('  >> Reflections whose values do not fit the file columns, skipped: ',I0)", unwritable));
    }
    WRITE_INFO("");
    WRITE_INFO("  >> HKL file after matrix transformation: " + trans_name);
    WRITE_INFO("");
    // In these messages "even" means that the new indices are whole and "odd" that at least one is
    // fractional; the parity of the old indices plays no part.
    if (split) {
        WRITE_INFO("  >> HKL file after matrix transformation (reals indices): " + other_names[1]);
        WRITE_INFO("");
        WRITE_INFO("  >> Initial HKL file with \"even\" indices: " + other_names[0]);
        WRITE_INFO("");
        WRITE_INFO("  >> Initial HKL file with \"odd\" indices : " + other_names[2]);
        WRITE_INFO("");
    }
}

}  // namespace Calculator
