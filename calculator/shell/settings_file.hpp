// The settings file vernadin.ini: found in the current folder, the folder named by VERNADIN or
// the plotter's folder named by CURVELLO (the first found is read), read in passes (one per key
// group or section) and never written. The helpers below are shared by all the section readers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

// Reads the whole settings file into the settings (start-up values stay where it says nothing).
void READ_VERNADIN_INI();

inline constexpr int SETTINGS_UNIT = 40;

// The lines of the open settings file, read once and gone over by every pass: each line as
// READ_LINE, cut at 256 characters, without its line end (LF or CR LF) and without trailing
// blanks. The lines end at the end of the file or at the first read failure, where every pass
// ends.
class Settings_Lines {
  public:
    // Reads the settings unit from its first line; the unit is left at its first line again.
    static Settings_Lines Read_Unit();
    // The next line of the current pass; false (and READ_LINE blank) past the last line.
    bool Next(std::string& READ_LINE);
    // The next pass starts again from the first line.
    void Rewind() { next_ = 0; }

  private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};
// The comment rule and the left adjustment: std::nullopt for a comment line (first character
// "!"); otherwise the line cut at its first "!", left-adjusted when left_adjust is true, without
// trailing blanks.
std::optional<std::string> Prepare_Settings_Line(std::string_view READ_LINE, bool left_adjust = true);
// The value of a prepared key line: everything after its first "=" (up to 256 characters),
// left-adjusted, without trailing blanks; blank when there is no "=" or nothing after it.
std::string Settings_Value(std::string_view prepared);
// A key line: the prepared line begins with key (compared over key's length, case ignored on
// both sides) and contains "=".
bool Settings_Key_Matches(std::string_view prepared, std::string_view key);
// Switch rules: a switch off at start-up is turned on by a value ANSWER_YES accepts; a switch on
// at start-up is turned off by a value ANSWER_NO accepts; otherwise it is left unchanged.
void Settings_Switch_On(bool& value, std::string_view text);
void Settings_Switch_Off(bool& value, std::string_view text);
// The first number of a value text in free format; false (and the target unchanged) when the
// text does not begin with a number that fits the target (a real must also be finite). A first
// item written as a fraction is read whole: "7/2" gives the real 3.5, and no integer.
bool Settings_Real(std::string_view text, float& value);
bool Settings_Integer(std::string_view text, int& value);

// The section readers, in the order READ_VERNADIN_INI calls them after [DEVICE]:
// [PARAMETERS], [ARRAYS DIMENSIONS], [CREATE INS], [COMMAND LINE ARGUMENTS], [OPTIONS],
// [PATTERN SIMULATION ...]
// The lines start again from the first after the last section.
void READ_INI_PARAMETERS_SECTIONS(Settings_Lines& lines);
// The same sections read from the open settings unit.
void READ_INI_PARAMETERS_SECTIONS();
// [USER TRANSFORMATION MATRICES], [USER SHORTCUTS], [PROGRAMS]
void READ_INI_USER_SECTIONS(Settings_Lines& lines);

}  // namespace Calculator
