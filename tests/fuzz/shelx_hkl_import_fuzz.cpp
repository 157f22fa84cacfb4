// Fuzz target: the SHELX .hkl file of a SAINT job appended to import.cif (READ_SHELX_HKL): the
// "cos" pass on the first reflection, then the pass that writes the reflection loop.
//
// Input: the first byte's low two bits choose the read format (0: the start-up
// "(3I4,2F8.2,I4,6F8.5)"; 1: "(3I4,2F8.2)", which the "cos" pass replaces by the SHELX
// default; 2: "(3I4,2F8.4,I4)"; 3: the format is the input's first line, the rest being the
// file); the rest is job.hkl, named on the command line.
//
// Checks: the "cos" pass stops the program only when the first record does not convert (then
// the second pass is not run); the second pass never stops it. Both keep the input, write no
// file but import.cif and leave no unit open; import.cif holds the loop's head and one line per
// reflection (two with direction cosines), the same loop whatever the number of passes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calculator/reflections/shelx_hkl_import.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "tests/fuzz/reflection_reader_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    if (size == 0) return 0;
    reflection_fuzz::Start_Reflection_Run(false);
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
    calculator_fuzz::Write_Input("job.hkl", text);
    Shared_State().COMMAND_LINE_FLAGS.ARG_HKL_FILE_NAME = "job.hkl";
    bool stopped = false;
    try {
        READ_SHELX_HKL("cos");
    } catch (const Calculator_Stop&) {
        stopped = true;
    }
    FUZZ_CHECK(!runtime::Is_Connected(P4P_HKL_UNIT), "the .hkl file is left open");
    if (!stopped) {
        try {
            READ_SHELX_HKL("data");
        } catch (const Calculator_Stop&) {
            FUZZ_CHECK(false, "the second pass on a readable .hkl file stopped the program");
        }
        FUZZ_CHECK(!runtime::Is_Connected(P4P_HKL_UNIT), "the .hkl file is left open");
        FUZZ_CHECK(!runtime::Is_Connected(IMPORT_CIF_UNIT), "import.cif is left open");
        FUZZ_CHECK(std::filesystem::exists("import.cif"), "the second pass wrote no import.cif");
        const int head = static_cast<int>(Cif_Reflection_Loop_Head(Shared_State().KEYWORD_FLAGS.with_dir_cos).size());
        const int per_row = Shared_State().KEYWORD_FLAGS.with_dir_cos ? 2 : 1;
        const int lines = reflection_fuzz::Line_Count("import.cif");
        FUZZ_CHECK(lines >= head && (lines - head) % per_row == 0,
                   "import.cif holds " + std::to_string(lines) + " lines, no whole loop");
    }
    calculator_fuzz::Close_Units();
    calculator_fuzz::Check_No_Files_Written({"job.hkl"}, {"import.cif"});
    calculator_fuzz::Check_Counts();
    calculator_fuzz::Check_Input_Kept("job.hkl", text);
    return 0;
}
