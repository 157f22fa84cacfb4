// The console and the log channel: every line the calculator shows goes through WRITE_INFO,
// to the screen and then to the file connected to the log unit.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

inline constexpr int LOG_UNIT = 2;

// Reads the next line of standard input that is not blank into STRING_INFO (its first 256
// characters, without trailing blanks or a CR). Returns false at the end of standard input.
bool READ_INPUT_LINE(std::string& STRING_INFO);
// Two blanks and the text (three blanks for a blank text) to the screen, then to the log when
// one is connected. A log that cannot be written ends the program with status 1.
// One record of standard input as it is, blank or not (the menu's answer, a wait for Enter):
// at most 256 characters kept, the rest of a longer line dropped. False at the end of input.
bool Read_Keyboard_Record(std::string& record);
void WRITE_INFO(std::string_view text);
// The three-line read-error report naming what was being read, on the screen and in the log.
// One line between two empty lines: the layout of the calculator's warnings and refusals.
void WRITE_INFO_FRAMED(std::string_view text);
void ERROR_MESSAGE(std::string_view text);
// A keyword line that could not be read: the line runs nothing (KEYWORD_LINE.LINE_REFUSED),
// and in file mode (not at the keyboard) it counts against the job, which then ends with
// status 1.
void NOTE_FAILED_KEYWORD_LINE();
// A line that counts against the job as NOTE_FAILED_KEYWORD_LINE's does but still runs: its
// report tells what is wrong (a space group the library does not know).
void COUNT_FAILED_KEYWORD_LINE();
// An input file (structure or reflection file) that a job named and that could not be read:
// " >>> <file>: <cause>" between blank lines, and, outside the prompt, one more failed file of
// the job (status 1 at its end). COUNT_FAILED_INPUT_FILE counts one that was told already.
void NOTE_FAILED_INPUT_FILE(std::string_view file_name, std::string_view cause);
void COUNT_FAILED_INPUT_FILE();
// A calculation of the job refused with a message (its refusal told already): in file mode it
// counts against the job, which then ends with status 1.
void NOTE_REFUSED_CALCULATION();
// The text without indentation on the screen and in the log.
void WRITE_MESSAGE(std::string_view text);

// While a batch is open, the lines of the log are handed to the system when the batch ends (or
// when the file's buffer is full) rather than one by one: a keyword that lists thousands of
// reflections costs a write per buffer, not one per line. The screen still gets every line at
// once. End() hands the lines over; a log that cannot be written then stops the program as
// WRITE_INFO does. A batch left by a stop hands its lines over; when the log cannot take them,
// it says so and the job ends with status 1. Batches nest: the outermost one hands the lines
// over.
class Log_Batch {
  public:
    Log_Batch();
    ~Log_Batch();
    Log_Batch(const Log_Batch&) = delete;
    Log_Batch& operator=(const Log_Batch&) = delete;
    void End();

  private:
    bool open_ = true;
};

}  // namespace Calculator
