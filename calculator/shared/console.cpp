// The console and the log channel: one line to the screen, then the same line to the log.
#include "calculator/shared/console.hpp"

#include <iostream>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Input_Line_Length = 256;

void Screen_Line(std::string_view line) { std::cout << line << '\n' << std::flush; }

// The batches now open (Log_Batch) on this thread, whose units they are: while one is, log lines
// stay in the file's buffer.
thread_local int Open_Log_Batches = 0;
// Set by the stop for an unwritable log, so that the batches it leaves do not tell it again.
thread_local bool Log_Stop_Told = false;
// The last failed write to the log, in the run-time's words (the file and the system's reason).
thread_local std::string Log_Failure;

bool Logged(const runtime::Io_Result& result) {
    if (!result.ok()) Log_Failure = result.message;
    return result.ok();
}

// Copies one line to the file connected to the log unit and, outside a batch, hands it to the
// system at once, so that a full or unwritable log shows at this line. Before the log is
// connected (start-up messages, settings-file warnings) the copy is dropped: those lines reach
// the screen only.
bool Log_Line(std::string_view line) {
    if (!runtime::Is_Connected(LOG_UNIT)) return true;
    if (!Logged(runtime::Write_Line(LOG_UNIT, line))) return false;
    return Open_Log_Batches > 0 || Logged(runtime::Flush(LOG_UNIT));
}

// Why the log no longer receives what the screen shows, with the system's reason, here and on
// standard error.
void Tell_Unwritable_Log() {
    const std::string reason[] = {"  Unable to write in vernadin.log file: " +
                                      (Log_Failure.empty() ? std::string("the write failed") : Log_Failure) + " !",
                                  "  Program will be stopped !"};
    for (const std::string& message : reason) Screen_Line(message);
    for (const std::string& message : reason) std::cerr << message << '\n';
    std::cerr << std::flush;
}

// Says why and ends with a failure status.
[[noreturn]] void Stop_For_Unwritable_Log() {
    Tell_Unwritable_Log();
    Log_Stop_Told = true;
    STOP_PROGRAM(1);
}

bool Is_Blank(std::string_view text) { return Trim_Right(text).empty(); }

}  // namespace

// One record of standard input: its first 256 characters are kept (without a CR that ends the
// record), the rest is read and dropped, so a line of any length costs no more memory. False at
// the end of input with nothing read.
bool Read_Keyboard_Record(std::string& record) {
    record.clear();
    std::size_t length = 0;
    char last = '\0';
    char c = '\0';
    while (std::cin.get(c) && c != '\n') {
        if (record.size() <= Input_Line_Length) record.push_back(c);
        last = c;
        ++length;
    }
    if (length == 0 && c != '\n') return false;
    if (last == '\r' && length == record.size()) record.pop_back();
    if (record.size() > Input_Line_Length) record.resize(Input_Line_Length);
    return true;
}

bool READ_INPUT_LINE(std::string& STRING_INFO) {
    std::string record;
    while (Read_Keyboard_Record(record)) {
        // Only the space character is blank: a line holding a tab is returned.
        if (Is_Blank(record)) continue;
        STRING_INFO.assign(Trim_Right(record));
        return true;
    }
    STRING_INFO.clear();
    return false;
}

void WRITE_INFO(std::string_view text) {
    std::string line = "  ";
    if (Is_Blank(text)) line += ' ';
    else line += text;  // the whole text at the length passed, trailing blanks included
    Screen_Line(line);
    if (!Log_Line(line)) Stop_For_Unwritable_Log();
}

Log_Batch::Log_Batch() {
    if (Open_Log_Batches++ == 0) Log_Stop_Told = false;
}

Log_Batch::~Log_Batch() {
    if (!open_) return;
    // Left by a stop, which goes on: what the log holds is handed over; a log that cannot take it
    // is told, and a normal end becomes a failed one.
    open_ = false;
    if (--Open_Log_Batches != 0 || !runtime::Is_Connected(LOG_UNIT)) return;
    if (!Logged(runtime::Flush(LOG_UNIT)) && !Log_Stop_Told) {
        Tell_Unwritable_Log();
        Shared_State().COMMAND_LINE_FLAGS.JOB_FILE_FAILED = true;
    }
}

void Log_Batch::End() {
    if (!open_) return;
    open_ = false;
    if (--Open_Log_Batches == 0 && runtime::Is_Connected(LOG_UNIT) && !Logged(runtime::Flush(LOG_UNIT)))
        Stop_For_Unwritable_Log();
}

void WRITE_INFO_FRAMED(std::string_view text) {
    WRITE_INFO("");
    WRITE_INFO(text);
    WRITE_INFO("");
}

void ERROR_MESSAGE(std::string_view text) {
    const std::string lines[] = {" ", "   >> Error reading file at line: " + std::string(Trim_Right(text)) + " !", " "};
    for (const std::string& line : lines) Screen_Line(line);
    for (const std::string& line : lines) (void)Log_Line(line);
    NOTE_FAILED_KEYWORD_LINE();
}

void NOTE_FAILED_KEYWORD_LINE() {
    Shared_State().KEYWORD_LINE.LINE_REFUSED = true;
    COUNT_FAILED_KEYWORD_LINE();
}

void COUNT_FAILED_KEYWORD_LINE() {
    if (!Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE) ++Shared_State().COMMAND_LINE_FLAGS.FAILED_JOB_LINES;
}

void NOTE_FAILED_INPUT_FILE(std::string_view file_name, std::string_view cause) {
    WRITE_INFO_FRAMED(" >>> " + std::string(Trim_Right(file_name)) + ": " + std::string(Trim_Right(cause)));
    COUNT_FAILED_INPUT_FILE();
}

void NOTE_REFUSED_CALCULATION() {
    if (!Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE) ++Shared_State().COMMAND_LINE_FLAGS.REFUSED_CALCULATIONS;
}

void COUNT_FAILED_INPUT_FILE() {
    if (!Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE) ++Shared_State().COMMAND_LINE_FLAGS.FAILED_INPUT_FILES;
}

void WRITE_MESSAGE(std::string_view text) {
    const std::string_view trimmed = Trim_Right(text);
    Screen_Line(trimmed.empty() ? std::string_view("  ") : trimmed);
    (void)Log_Line(trimmed);
}

}  // namespace Calculator
