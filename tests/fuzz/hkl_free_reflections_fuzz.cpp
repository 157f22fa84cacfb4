// Fuzz target: the SHELX .hkl branch of the reflection-file reader in free format (h, k, l, F2
// and sigma separated by blanks or commas, over as many lines as needed).
//
// Input: the first byte's low bit sets a cell and a wavelength (the derived quantities are then
// computed), the next bit lowers NEG's keeping of the values as read; the rest is data.hkl.
//
// Checks (reflection_reader_fuzz.hpp): the load ends with its files closed, within the arrays
// (a stop only beyond them), with finite stored values, reporting a usable load only with a
// reflection; it writes no file and keeps its input.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/reflection_reader_fuzz.hpp"

#include "calculator/shared/calculator_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    if (size == 0) return 0;
    reflection_fuzz::Start_Reflection_Run((data[0] & 1) != 0);
    Shared_State().SETTINGS_DATA.hkl_free_format = true;
    Shared_State().KEYWORD_FLAGS.HKL_KEEP_AS_READ = (data[0] & 2) == 0;
    reflection_fuzz::Read_Reflection_File("data.hkl", fuzz_support::As_Text(data + 1, size - 1),
                                          &Keyword_Flags::HKL_FILE_HKL, "");
    return 0;
}
