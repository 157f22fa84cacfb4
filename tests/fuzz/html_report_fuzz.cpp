// Fuzz target: the HTML report reader (READ_NREPORT_HTML) on nreport.html, shown as text.
//
// Input: the report.
//
// Checks: the reading never stops the program and keeps the report as it was; HTML_TO_TEXT
// leaves every line at its length.
// As every reader target: no file written but the log (and what the input asks for), and the
// list counts within their tables (calculator_fuzz.hpp).
#include <cstddef>
#include <cstdint>
#include <string>

#include "calculator/readers/html_report.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "tests/fuzz/calculator_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    calculator_fuzz::Start_Run();
    const std::string_view text = fuzz_support::As_Text(data, size);
    calculator_fuzz::Write_Input("nreport.html", text);
    Shared_State().KEYWORD_FLAGS.NREPORT_BROWSE = false;
    try {
        READ_NREPORT_HTML();
    } catch (const Calculator_Stop&) {
        FUZZ_CHECK(false, "showing the report stopped the program");
    }
    for (const std::string& line : fuzz_support::Split_Lines(text, 16)) {
        std::string copy = line;
        HTML_TO_TEXT(copy);
        FUZZ_CHECK(copy.size() == line.size(), "a line changed its length without its mark-up: [" + line + "]");
    }
    calculator_fuzz::Close_Units();
    calculator_fuzz::Check_No_Files_Written({"nreport.html"});
    calculator_fuzz::Check_Counts();
    calculator_fuzz::Check_Input_Kept("nreport.html", text);
    return 0;
}
