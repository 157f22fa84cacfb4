// Fuzz target: the STIDY output and crystal-faces readers (READ_TIDY_OUT_INPUT_FILE,
// READ_FACES_FILE).
//
// Input: the first byte chooses the reader (low bit 0: the STIDY output, opened on its unit as
// the caller opens it; 1: the faces file, which its reader opens); the rest is the file.
//
// Checks: the reading never stops the program and keeps the file as it was.
// As every reader target: no file written but the log (and what the input asks for), and the
// list counts within their tables (calculator_fuzz.hpp).
#include <cstddef>
#include <cstdint>
#include <string>

#include "calculator/readers/tidy_faces.hpp"
#include "tests/fuzz/calculator_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    if (size == 0) return 0;
    calculator_fuzz::Start_Run();
    const bool faces = (data[0] & 1) != 0;
    const std::string name = faces ? "absorb.ins" : "stidy.out";
    const std::string_view text = fuzz_support::As_Text(data + 1, size - 1);
    calculator_fuzz::Write_Input(name, text);
    try {
        if (faces) {
            READ_FACES_FILE(name);
        } else {
            calculator_fuzz::Open_For_Reading(TIDY_INPUT_UNIT, name);
            READ_TIDY_OUT_INPUT_FILE(name);
        }
    } catch (const Calculator_Stop&) {
        FUZZ_CHECK(false, "reading " + name + " stopped the program");
    }
    calculator_fuzz::Close_Units();
    calculator_fuzz::Check_No_Files_Written({name});
    calculator_fuzz::Check_Counts();
    calculator_fuzz::Check_Input_Kept(name, text);
    return 0;
}
