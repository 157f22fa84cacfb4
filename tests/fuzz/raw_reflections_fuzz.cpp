// Fuzz target: SAINT .RAW reflection files, read by the .RAW branch of the reflection-file
// reader and by the .RAW conversions (READ_RAW_FILE).
//
// Input: the first byte's low two bits choose the reading (0 and 3: READ_DATA_FILE on data.raw,
// writing the copy data_raw.hkl; 1: READ_RAW_FILE("1"), writing the SHELX file data_raw.HKL;
// 2: READ_RAW_FILE("2"), appending the reflection loop to import.cif), the next bit sets a cell
// and a wavelength; the rest is data.raw.
//
// Checks: the load through READ_DATA_FILE as every reflection-file target
// (reflection_reader_fuzz.hpp); a conversion never stops the program, keeps within the arrays
// and writes only its own file, whole: one line per reflection in the SHELX file, the loop's
// head and two lines per reflection in import.cif.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calculator/reflections/saint_raw.hpp"
#include "calculator/reflections/shelx_hkl_import.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "tests/fuzz/reflection_reader_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    if (size == 0) return 0;
    reflection_fuzz::Start_Reflection_Run((data[0] & 4) != 0);
    const std::string_view text = fuzz_support::As_Text(data + 1, size - 1);
    const int mode = data[0] & 3;
    if (mode == 0 || mode == 3) {
        reflection_fuzz::Read_Reflection_File("data.raw", text, &Keyword_Flags::HKL_FILE_RAW, "data_raw.hkl");
        return 0;
    }
    calculator_fuzz::Write_Input("data.raw", text);
    Shared_State().KEYWORD_FLAGS.RAW_FILE_NAME = "data.raw";
    try {
        READ_RAW_FILE(mode == 1 ? "1" : "2");
    } catch (const Calculator_Stop&) {
        FUZZ_CHECK(false, "converting a .RAW file stopped the program");
    }
    const int n = Shared_State().HKL_ARRAYS.hkl_count;
    FUZZ_CHECK(n >= 0 && n <= Shared_State().SETTINGS_DATA.Max_ref, "reflection count " + std::to_string(n) + " beyond the arrays");
    reflection_fuzz::Check_Stored_Values();
    const std::string output = mode == 1 ? "data_raw.HKL" : "import.cif";
    if (std::filesystem::exists(output)) {
        const int expected = mode == 1 ? n : static_cast<int>(Cif_Reflection_Loop_Head(true).size()) + 2 * n;
        FUZZ_CHECK(reflection_fuzz::Line_Count(output) == expected,
                   output + " holds " + std::to_string(reflection_fuzz::Line_Count(output)) + " lines for " +
                       std::to_string(n) + " reflections");
    }
    calculator_fuzz::Close_Units();
    calculator_fuzz::Check_No_Files_Written({"data.raw"}, {output});
    calculator_fuzz::Check_Counts();
    calculator_fuzz::Check_Input_Kept("data.raw", text);
    return 0;
}
