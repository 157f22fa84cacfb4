// Fuzz target: the .M91 (JANA) branch of the reflection-file reader.
//
// Input: the first byte's low bit sets a cell and a wavelength (the derived quantities are then
// computed); the rest is data.m91.
//
// Checks (reflection_reader_fuzz.hpp): the load ends with its files closed, within the arrays
// (a stop only beyond them), with finite stored values, reporting a usable load only with a
// reflection and a copy of one line per reflection; it writes no file but the copy and keeps
// its input.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/reflection_reader_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    if (size == 0) return 0;
    reflection_fuzz::Start_Reflection_Run((data[0] & 1) != 0);
    reflection_fuzz::Read_Reflection_File("data.m91", fuzz_support::As_Text(data + 1, size - 1), &Keyword_Flags::HKL_FILE_M91,
                                          "data_91.hkl");
    return 0;
}
