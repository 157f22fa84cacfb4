// Placeholders for settings-file routines being written; each is replaced by its own file.
#include "calculator/shell/settings_file.hpp"

namespace Calculator {

// reader framework (placeholder)
void READ_VERNADIN_INI() {}
bool Read_Settings_Line(std::string&) { return false; }
void Rewind_Settings_File() {}
std::optional<std::string> Prepare_Settings_Line(std::string_view line, bool) { return std::string(line); }
std::string Settings_Value(std::string_view) { return {}; }
bool Settings_Key_Matches(std::string_view, std::string_view) { return false; }
void Settings_Switch_On(bool&, std::string_view) {}
void Settings_Switch_Off(bool&, std::string_view) {}
bool Settings_Real(std::string_view, float&) { return false; }
bool Settings_Integer(std::string_view, int&) { return false; }
// user tables (placeholder)
void READ_INI_USER_SECTIONS() {}

}  // namespace Calculator
