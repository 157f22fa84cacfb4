// Fuzz target: the SHELX .hkl branch of the reflection-file reader in fixed format.
//
// Input: the first byte's low two bits choose the read format (0: the start-up
// "(3I4,2F8.2,I4,6F8.5)"; 1: "(3I4,2F8.2)", which the reader widens by the first line's column
// count; 2: "(3I4,2F8.4,I4)"; 3: the format is the input's first line, the rest being the
// file), the next bit sets a cell and a wavelength; the rest is data.hkl.
//
// Checks (reflection_reader_fuzz.hpp): the load ends with its files closed, within the arrays
// (a stop only beyond them), with finite stored values, reporting a usable load only with a
// reflection; it writes no file and keeps its input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/reflection_reader_fuzz.hpp"

#include "calculator/shared/calculator_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    if (size == 0) return 0;
    reflection_fuzz::Start_Reflection_Run((data[0] & 4) != 0);
    std::string_view text = fuzz_support::As_Text(data + 1, size - 1);
    static const char* const formats[] = {"(3I4,2F8.2,I4,6F8.5)", "(3I4,2F8.2)", "(3I4,2F8.4,I4)"};
    const int choice = data[0] & 3;
    if (choice < 3) {
        Shared_State().SETTINGS_DATA.hkl_format = formats[choice];
    } else {
        const std::size_t nl = text.find('\n');
        Shared_State().SETTINGS_DATA.hkl_format = std::string(text.substr(0, std::min<std::size_t>(nl, 64)));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    }
    Shared_State().SETTINGS_DATA.hkl_free_format = false;
    reflection_fuzz::Read_Reflection_File("data.hkl", text, &Keyword_Flags::HKL_FILE_HKL, "");
    return 0;
}
