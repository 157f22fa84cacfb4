// Fuzz target: the SAINT .P4P parameter file and SADABS listing readers (READ_P4P_FILE,
// READ_SADABS_FILE).
//
// Input: the first byte chooses the reader (low bit 0: the .P4P file; 1: the SADABS listing,
// the next bit whether it is the "<base>m.abs" or the "<base>.abs" of sample_0M.P4P); the rest
// is the file.
//
// Checks: the reading never stops the program and keeps its file as it was.
// As every reader target: no file written but the log (and what the input asks for), and the
// list counts within their tables (calculator_fuzz.hpp).
#include <cstddef>
#include <cstdint>
#include <string>

#include "calculator/readers/saint_sadabs.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "tests/fuzz/calculator_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    if (size == 0) return 0;
    calculator_fuzz::Start_Run();
    const std::string_view text = fuzz_support::As_Text(data + 1, size - 1);
    const bool sadabs = (data[0] & 1) != 0;
    const std::string name = !sadabs ? "sample_0M.P4P" : (data[0] & 2) ? "samplem.abs" : "sample.abs";
    calculator_fuzz::Write_Input(name, text);
    try {
        if (sadabs) {
            Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME = "sample_0M.P4P";
            READ_SADABS_FILE();
        } else {
            READ_P4P_FILE(name);
        }
    } catch (const Calculator_Stop&) {
        FUZZ_CHECK(false, "reading a .P4P file or a SADABS listing stopped the program");
    }
    calculator_fuzz::Close_Units();
    calculator_fuzz::Check_No_Files_Written({name});
    calculator_fuzz::Check_Counts();
    calculator_fuzz::Check_Input_Kept(name, text);
    return 0;
}
