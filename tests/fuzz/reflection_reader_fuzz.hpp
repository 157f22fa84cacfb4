// Run set-up and checks shared by the fuzz targets of the reflection-file reader, one target per
// format: the input becomes the data file, the reader runs through READ_DATA_FILE with unit 12
// open on it as the FILE job opens it, and the result is checked against what every branch
// promises.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calculator/reflections/reflection_readers.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/fuzz/calculator_fuzz.hpp"

namespace reflection_fuzz {

// A small capacity, so that inputs of a few kilobytes reach the end of the arrays.
inline constexpr int Capacity = 300;

// The start of a run with reflection arrays of Capacity entries; with_cell sets a monoclinic
// cell and a wavelength, so that the derived quantities (d, sin(theta)/lambda, theta) are
// computed for every stored reflection.
inline void Start_Reflection_Run(bool with_cell) {
    using namespace Calculator;
    calculator_fuzz::Start_Run();
    DEALLOCATE_HKL_ARRAYS();
    Shared_State().SETTINGS_DATA.Max_ref = Capacity;
    ALLOCATE_HKL_ARRAYS();
    Shared_State().HKL_ARRAYS.hkl_count = 0;
    if (with_cell) {
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.1f, 6.2f, 7.3f, 90.0f, 101.5f, 90.0f};
        Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.71073f;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
    }
}

// The number of lines of a file.
inline int Line_Count(const std::string& name) {
    int lines = 0;
    for (char c : calculator_fuzz::Read_Whole(name)) lines += c == '\n';
    return lines;
}

// The stored reflections hold finite values: the sorts and the statistics rely on them.
inline void Check_Stored_Values() {
    using namespace Calculator;
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    for (int i = 0; i < A.hkl_count; ++i) {
        const auto n = static_cast<std::size_t>(i);
        FUZZ_CHECK(std::isfinite(A.F2[n]) && std::isfinite(A.sig_F2[n]),
                   "reflection " + std::to_string(i + 1) + " stored a value that is not finite");
        FUZZ_CHECK(std::isfinite(A.I_sigma[n]), "reflection " + std::to_string(i + 1) + " has an I/sigma that is not finite");
        for (float c : A.cos_dir[n])
            FUZZ_CHECK(std::isfinite(c), "reflection " + std::to_string(i + 1) + " stored a cosine that is not finite");
    }
}

// Writes the input as `name`, raises the kind flag and reads it through READ_DATA_FILE. `copy`
// and `other_copy` are the SHELX-form copies the branch may write (empty for the SHELX branch,
// which writes none; the CIF branch names its copy by the loop it finds).
// A program stop is accepted at the capacity of the arrays (the reader says so and stops) and,
// with head_may_stop, before the first reflection (the CIF branch's readers of the file's head
// stop the program on an item they cannot read, as they do for every import.cif).
inline void Read_Reflection_File(const std::string& name, std::string_view text, bool Calculator::Keyword_Flags::*kind,
                                 const std::string& copy, const std::string& other_copy = {},
                                 bool head_may_stop = false) {
    using namespace Calculator;
    calculator_fuzz::Write_Input(name, text);
    Shared_State().KEYWORD_FLAGS.HKL_FILE = name;
    Shared_State().KEYWORD_FLAGS.*kind = true;
    calculator_fuzz::Open_For_Reading(HKL_DATA_UNIT, name);
    bool data_ok = false;
    bool stopped = false;
    try {
        READ_DATA_FILE(data_ok);
    } catch (const Calculator_Stop&) {
        stopped = true;
    }
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    if (stopped) {
        FUZZ_CHECK(A.hkl_count > Shared_State().SETTINGS_DATA.Max_ref || (head_may_stop && A.hkl_count == 0),
                   "the reader stopped the program below the array capacity");
    } else {
        FUZZ_CHECK(A.hkl_count >= 0 && A.hkl_count <= Shared_State().SETTINGS_DATA.Max_ref,
                   "reflection count " + std::to_string(A.hkl_count) + " beyond the arrays");
        FUZZ_CHECK(!runtime::Is_Connected(HKL_DATA_UNIT), "the data file is left open");
        FUZZ_CHECK(!runtime::Is_Connected(HKL_COPY_UNIT), "the copy file is left open");
        FUZZ_CHECK(!data_ok || A.hkl_count > 0, "a load without a reflection reported as usable");
        FUZZ_CHECK(data_ok == Shared_State().KEYWORD_FLAGS.data_ok, "the load's result and data_ok differ");
        Check_Stored_Values();
        // A copy, when a load has written one, holds one line per stored reflection.
        const std::string written = Shared_State().KEYWORD_FLAGS.HKL_FILE_SHELX;
        if (data_ok && !copy.empty()) {
            FUZZ_CHECK(written == copy || written == other_copy, "the copy is named " + written);
            FUZZ_CHECK(Line_Count(written) == A.hkl_count, "the copy " + written + " holds " +
                                                               std::to_string(Line_Count(written)) + " lines for " +
                                                               std::to_string(A.hkl_count) + " reflections");
        }
    }
    calculator_fuzz::Close_Units();
    if (copy.empty())
        calculator_fuzz::Check_No_Files_Written({name});
    else
        calculator_fuzz::Check_No_Files_Written({name}, {copy, other_copy.empty() ? copy : other_copy});
    calculator_fuzz::Check_Counts();
    calculator_fuzz::Check_Input_Kept(name, text);
}

}  // namespace reflection_fuzz
