// Fuzz target: the input-data keyword reader on a keyword file (READ_LMK_INPUT_FILE).
//
// Input: the keyword file, written as job.lmk and read from its first line on the unit the
// keyword interpreter uses; every line goes to the input-data reader and the command reader.
//
// Checks: the reading closes its unit, keeps the keyword file as it was and leaves the title
// within 80 characters and the argument count within its bound. A program stop is allowed: an
// SFAC line not followed by its UNIT line is meant to end the program.
// As every reader target: no file written but the log (and what the input asks for), and the
// list counts within their tables (calculator_fuzz.hpp).
#include <cstddef>
#include <cstdint>
#include <string>

#include "calculator/readers/input_data_reader.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "tests/fuzz/calculator_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    calculator_fuzz::Start_Run();
    const std::string_view text = fuzz_support::As_Text(data, size);
    calculator_fuzz::Write_Input("job.lmk", text);
    constexpr int Keyword_File_Unit = 53;
    calculator_fuzz::Open_For_Reading(Keyword_File_Unit, "job.lmk");
    try {
        READ_LMK_INPUT_FILE(Keyword_File_Unit);
        FUZZ_CHECK(!runtime::Is_Connected(Keyword_File_Unit), "the keyword file's unit stayed open");
    } catch (const Calculator_Stop&) {
    }
    FUZZ_CHECK(Shared_State().KEYWORD_FLAGS.MAIN_TITLE.size() <= 80, "title longer than 80 characters");
    FUZZ_CHECK(Shared_State().KEYWORD_LINE.NB_ARG >= 0 && Shared_State().KEYWORD_LINE.NB_ARG <= Max_Keyword_Arguments, "argument count out of range");
    calculator_fuzz::Close_Units();
    calculator_fuzz::Check_No_Files_Written({"job.lmk"}, {"vernadin.cif", "vernadin.lmk"});
    calculator_fuzz::Check_Counts();
    calculator_fuzz::Check_Input_Kept("job.lmk", text);
    return 0;
}
