// Fuzz target: the structure of a refinement control file (READ_RCF_INPUT_FILE).
//
// Input: the control file, written as job.rcf and opened on its unit as the callers open it.
//
// Checks: the reading never stops the program and keeps the file as it was.
// As every reader target: no file written but the log (and what the input asks for), and the
// list counts within their tables (calculator_fuzz.hpp).
#include <cstddef>
#include <cstdint>
#include <string>

#include "calculator/readers/rcf_structure.hpp"
#include "tests/fuzz/calculator_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    calculator_fuzz::Start_Run();
    const std::string_view text = fuzz_support::As_Text(data, size);
    calculator_fuzz::Write_Input("job.rcf", text);
    calculator_fuzz::Open_For_Reading(RCF_INPUT_UNIT, "job.rcf");
    try {
        READ_RCF_INPUT_FILE();
    } catch (const Calculator_Stop&) {
        FUZZ_CHECK(false, "reading a control file stopped the program");
    }
    calculator_fuzz::Close_Units();
    calculator_fuzz::Check_No_Files_Written({"job.rcf"});
    calculator_fuzz::Check_Counts();
    calculator_fuzz::Check_Input_Kept("job.rcf", text);
    calculator_fuzz::Release_Job_Records();
    return 0;
}
