// Routines of the calculator's higher groups (keyword interpreter, CIF writer, documentation)
// that the shared reports call. The higher group installs its routine at start-up; until it is
// installed a call says that the action is not available in this build.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

struct Calculator_Services {
    void (*WRITE_CIF_FILE)(std::string_view key) = nullptr;
    void (*WRITE_HEADER)() = nullptr;
    void (*WRITE_VERNADIN_CLA)() = nullptr;
    void (*HELP_ON_LINE)() = nullptr;
    void (*CREATE_VERNADIN_HTML)() = nullptr;
    void (*KEYS_ON_LINE)() = nullptr;
};

// Prints "  >> <what>: not available in this build." through WRITE_INFO.
void Report_Not_Available(std::string_view what);

// The calls through the table.
void WRITE_CIF_FILE(std::string_view key);
void WRITE_HEADER();
void WRITE_VERNADIN_CLA();
void HELP_ON_LINE();
void CREATE_VERNADIN_HTML();
void KEYS_ON_LINE();

}  // namespace Calculator
