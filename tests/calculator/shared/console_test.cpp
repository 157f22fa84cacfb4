// The console: WRITE_INFO lines on the screen and in the log, the stop when the log cannot be
// written, the read-error and plain messages, and READ_INPUT_LINE over scripted input.
#include "calculator/shared/console.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

// Replace makes a reopened vernadin.log start empty, so a loop that opens it again for each row
// finds that row's lines and nothing from the row before.
const runtime::Open_Options Write_Replace{runtime::Status::Replace, runtime::Access::Write};

// The tests open the log by its bare name and read it back through folder.path(), so the scratch
// folder has to be the current folder while a test runs.
struct Console : ::testing::Test {
    Calculator_Test::Scratch_Folder folder;
    // Closing comes first so that lines still held in the unit's buffer are in the file when it is
    // read. The unit is then free, and a test that wants more log lines has to open it again.
    std::string Log() {
        (void)runtime::Close(LOG_UNIT);
        return Calculator_Test::Read_File(folder.path() / "vernadin.log");
    }
    // gtest allows one stdout capture at a time, so calls must not be nested. An exception leaving
    // write() would skip the second half and keep the capture running; a callback that provokes a
    // stop therefore catches it itself.
    template <class F> std::string Screen(F write) {
        testing::internal::CaptureStdout();
        write();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Console, WriteInfoIndentsByTwoBlanksOnScreenAndInTheLog) {
    struct Case {
        std::string text, line;
    };
    const std::string long_text(5000, 'x');
    // An empty or all-blank text becomes three blanks, the indent plus one, while a tab does not
    // count as blank and gets the plain indent. The long text must come out whole on one line of 2
    // + 5000 characters.
    const Case cases[] = {
        {"", "   "},
        {"     ", "   "},
        {"abc  ", "  abc  "},  // trailing blanks as passed
        {"  ab", "    ab"},
        {"\t", "  \t"},        // a tab is text
        {long_text, "  " + long_text},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(runtime::Open(LOG_UNIT, "vernadin.log", Write_Replace).ok());
        const std::string screen = Screen([&] { WRITE_INFO(c.text); });
        EXPECT_EQ(screen, c.line + "\n") << c.text;
        EXPECT_EQ(Log(), c.line + "\n") << c.text;
    }
}

TEST_F(Console, SuccessiveLinesStayApartAndInOrder) {
    ASSERT_TRUE(runtime::Open(LOG_UNIT, "vernadin.log", Write_Replace).ok());
    const std::string screen = Screen([] {
        WRITE_INFO("one");
        ERROR_MESSAGE("CELL");
        WRITE_INFO("");
        WRITE_MESSAGE("plain");
        WRITE_INFO("two");
    });
    // Traced by call: WRITE_INFO indents "one"; ERROR_MESSAGE gives three lines, its text between
    // two lines of one blank; WRITE_INFO("") gives three blanks; WRITE_MESSAGE adds no indent.
    const std::string expected = "  one\n \n   >> Error reading file at line: CELL !\n \n   \nplain\n  two\n";
    EXPECT_EQ(screen, expected);
    EXPECT_EQ(Log(), expected);
}

TEST_F(Console, LinesBeforeTheLogIsConnectedReachTheScreenOnly) {
    // The fixture opens no log, and this check keeps the test honest should an earlier one leave
    // the unit connected.
    ASSERT_FALSE(runtime::Is_Connected(LOG_UNIT));
    EXPECT_EQ(Screen([] { WRITE_INFO("!! vernadin.ini does not exist."); }), "  !! vernadin.ini does not exist.\n");
    // A file created on the side for the unconnected unit, whatever its name, would show up here.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(Console, ErrorAndPlainMessagesLayout) {
    // Screen and log have separate expectations because they part ways for a blank plain message:
    // two blanks on the screen, an empty line in the log.
    struct Case {
        void (*routine)(std::string_view);
        std::string text, screen, log;
    };
    // Both routines drop trailing blanks, unlike WRITE_INFO: "WAVE    " is followed by a single
    // blank before the exclamation mark. Leading blanks of a plain message stay.
    const Case cases[] = {
        {ERROR_MESSAGE, "CELL", " \n   >> Error reading file at line: CELL !\n \n",
         " \n   >> Error reading file at line: CELL !\n \n"},
        {ERROR_MESSAGE, "WAVE    ", " \n   >> Error reading file at line: WAVE !\n \n",
         " \n   >> Error reading file at line: WAVE !\n \n"},
        {WRITE_MESSAGE, "text  ", "text\n", "text\n"},
        {WRITE_MESSAGE, "  lead", "  lead\n", "  lead\n"},
        {WRITE_MESSAGE, "   ", "  \n", "\n"},
        {WRITE_MESSAGE, "", "  \n", "\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(runtime::Open(LOG_UNIT, "vernadin.log", Write_Replace).ok());
        EXPECT_EQ(Screen([&] { c.routine(c.text); }), c.screen) << c.text;
        EXPECT_EQ(Log(), c.log) << c.text;
    }
}

TEST_F(Console, UnwritableLogStopsTheProgramAfterSayingWhy) {
    // /dev/full accepts the open and refuses every write.
    ASSERT_TRUE(runtime::Open(LOG_UNIT, "/dev/full", {runtime::Status::Unknown, runtime::Access::Write}).ok());
    // Both streams are captured because the explanation goes to each of them, while the line
    // itself goes to the screen alone.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Zero is the value the later check refuses, so a run without a stop fails there as well.
    int status = 0;
    try {
        WRITE_INFO("first line");
        ADD_FAILURE() << "WRITE_INFO went on";
    } catch (const Calculator_Stop& stop) {
        status = stop.status;
    }
    // Both captures are ended before the checks, so that gtest's own failure reports reach the
    // real streams.
    const std::string screen = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    (void)runtime::Close(LOG_UNIT);
    const std::string why =
        "  Unable to write in vernadin.log file: cannot write /dev/full: No space left on device !\n"
        "  Program will be stopped !\n";
    EXPECT_NE(status, 0);
    // The line reaches the screen before the log write is tried, so the user still sees what could
    // not be logged, followed by the reason.
    EXPECT_EQ(screen, "  first line\n" + why);
    EXPECT_EQ(errors, why);
}

// The counterpart of the WRITE_INFO case: on the same full device these two routines print their
// text, add no explanation and return.
TEST_F(Console, FailedLogWritesOfTheMessageRoutinesDoNotStop) {
    ASSERT_TRUE(runtime::Open(LOG_UNIT, "/dev/full", {runtime::Status::Unknown, runtime::Access::Write}).ok());
    const std::string screen = Screen([] {
        ERROR_MESSAGE("CELL");
        WRITE_MESSAGE("plain");
    });
    (void)runtime::Close(LOG_UNIT);
    EXPECT_EQ(screen, " \n   >> Error reading file at line: CELL !\n \nplain\n");
}

TEST_F(Console, BatchedLogLinesAreInTheFileInOrderOnceTheOutermostBatchEnds) {
    ASSERT_TRUE(runtime::Open(LOG_UNIT, "vernadin.log", Write_Replace).ok());
    // Reads the file without closing the unit, unlike Log(), so it shows what has really left the
    // buffer at that moment.
    const auto on_disk = [&] { return Calculator_Test::Read_File(folder.path() / "vernadin.log"); };
    const std::string screen = Screen([&] {
        WRITE_INFO("before");
        Log_Batch outer;
        WRITE_INFO("one");
        {
            Log_Batch inner;
            ERROR_MESSAGE("CELL");
            // Nothing is checked right after the inner end, since the promise is tied to the
            // outermost batch. The destructor still runs after End(), and the expected texts show
            // that it repeats no line.
            inner.End();
        }
        WRITE_MESSAGE("two");
        outer.End();
        // The file holds every line while the log is still open.
        EXPECT_EQ(on_disk(), "  before\n  one\n \n   >> Error reading file at line: CELL !\n \ntwo\n");
        // The outer object is still alive but already ended, so this line must go to the file at
        // once.
        WRITE_INFO("after");
        // The last 8 characters are the two blanks, the five letters of "after" and the line end.
        EXPECT_EQ(on_disk().substr(on_disk().size() - 8), "  after\n");
    });
    // The screen gets the lines as they come, batch or not.
    EXPECT_EQ(screen, "  before\n  one\n \n   >> Error reading file at line: CELL !\n \ntwo\n  after\n");
    EXPECT_EQ(Log(), "  before\n  one\n \n   >> Error reading file at line: CELL !\n \ntwo\n  after\n");
}

TEST_F(Console, ABatchLeftByAStopStillHandsItsLinesToTheLog) {
    ASSERT_TRUE(runtime::Open(LOG_UNIT, "vernadin.log", Write_Replace).ok());
    // Shared_State() outlives a single test, so the flag is set here to make the check after the
    // stop meaningful.
    Shared_State().COMMAND_LINE_FLAGS.JOB_FILE_FAILED = false;
    (void)Screen([] {
        // The catch stands inside the callback so that Screen can finish its capture. Unwinding
        // destroys the batch before the handler is entered, and that is where the held line is
        // handed over.
        try {
            Log_Batch batch;
            WRITE_INFO("last words");
            STOP_PROGRAM(0);
        } catch (const Calculator_Stop&) {
        }
    });
    EXPECT_FALSE(Shared_State().COMMAND_LINE_FLAGS.JOB_FILE_FAILED);
    EXPECT_EQ(Log(), "  last words\n");
}

TEST_F(Console, AnUnwritableLogInABatchFailsTheJobAndIsToldOnce) {
    const std::string why =
        "  Unable to write in vernadin.log file: cannot write /dev/full: No space left on device !\n"
        "  Program will be stopped !\n";
    // How the batch ends: by its End(), by a normal stop inside it, or by a stop of WRITE_INFO
    // when the lines overflow the file's buffer.
    enum class Ending { End_Called, Normal_Stop, Overflow };
    for (const Ending ending : {Ending::End_Called, Ending::Normal_Stop, Ending::Overflow}) {
        ASSERT_TRUE(runtime::Open(LOG_UNIT, "/dev/full", {runtime::Status::Unknown, runtime::Access::Write}).ok());
        Shared_State().COMMAND_LINE_FLAGS.JOB_FILE_FAILED = false;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Neither 0 nor 1 will do as a start value, as both are expected results below; -1 can
        // only mean that no stop was caught.
        int status = -1;
        try {
            // Declared inside the try so that its destructor runs before the handler. During the
            // unwinding of STOP_PROGRAM(0) a second exception leaving that destructor would
            // terminate the program, so the failed write has to show in JOB_FILE_FAILED instead.
            Log_Batch batch;
            WRITE_INFO("first line");
            // Each line takes 24 characters with indent and line end, about 2.4 million in all, so
            // the buffer must be flushed, and the write refused, long before the loop is through.
            if (ending == Ending::Overflow)
                for (int i = 0; i < 100000; ++i) WRITE_INFO("a line of the listing");
            if (ending == Ending::Normal_Stop) STOP_PROGRAM(0);
            batch.End();
            ADD_FAILURE() << "the batch ended without a stop";
        } catch (const Calculator_Stop& stop) {
            status = stop.status;
        }
        const std::string screen = testing::internal::GetCapturedStdout();
        const std::string errors = testing::internal::GetCapturedStderr();
        (void)runtime::Close(LOG_UNIT);
        const int case_number = static_cast<int>(ending);
        // Equality, not a search: in the overflow case both WRITE_INFO and the dying batch meet
        // the failed log, yet the reason may appear once.
        EXPECT_EQ(errors, why) << case_number;
        // Only the end is compared, because the number of listing lines printed before an overflow
        // depends on the buffer size.
        EXPECT_TRUE(screen.ends_with(why)) << case_number;
        if (ending == Ending::Normal_Stop) {
            // The stop goes on with its own status; the job is failed all the same.
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(Shared_State().COMMAND_LINE_FLAGS.JOB_FILE_FAILED);
        } else {
            EXPECT_EQ(status, 1) << case_number;
        }
    }
    // Puts the shared flag back, so that later tests do not start with a failed job.
    Shared_State().COMMAND_LINE_FLAGS.JOB_FILE_FAILED = false;
}

// Standard input replaced by a text for the test's lifetime.
class Scripted_Input {
  public:
    // input_ is declared before previous_ and so is built first; its buffer exists when std::cin
    // is switched to it and the old one is kept.
    explicit Scripted_Input(const std::string& text) : input_(text), previous_(std::cin.rdbuf(input_.rdbuf())) {}
    // The old buffer must be back before input_ is destroyed, or std::cin would point to a dead
    // one. Clearing removes the end-of-file state that a script read to its end leaves behind.
    ~Scripted_Input() {
        std::cin.rdbuf(previous_);
        std::cin.clear();
    }

  private:
    std::istringstream input_;
    std::streambuf* previous_;
};

TEST_F(Console, ReadInputLineSkipsBlankLinesAndEndsAtTheEndOfInput) {
    // 255 + 7 + 38 characters; cut at 256, the line keeps the letters a and the single b.
    const std::string long_line = std::string(255, 'a') + "bcdefgh" + std::string(38, 'z');  // 300 characters
    // The CR of the 256 letters q is character 257, so it lies beyond the cut, whereas the one
    // after "x y  " is dropped together with the blanks before it.
    Scripted_Input input("\n   \nabc\n" + long_line + "\n" + std::string(256, ' ') + "xyz\n\t\nx y  \r\n" +
                         std::string(256, 'q') + "\r\nlast");
    // A stale text, so that the empty line expected at the end of input is shown to be set by the
    // call.
    std::string line = "previous";
    const std::string screen = Screen([&] {
        ASSERT_TRUE(READ_INPUT_LINE(line));
        EXPECT_EQ(line, "abc");
        ASSERT_TRUE(READ_INPUT_LINE(line));
        EXPECT_EQ(line, std::string(255, 'a') + "b");
        // Its first 256 characters are blanks: what lies beyond is not read.
        ASSERT_TRUE(READ_INPUT_LINE(line));
        EXPECT_EQ(line, "\t");
        ASSERT_TRUE(READ_INPUT_LINE(line));
        EXPECT_EQ(line, "x y");
        ASSERT_TRUE(READ_INPUT_LINE(line));
        EXPECT_EQ(line, std::string(256, 'q'));
        ASSERT_TRUE(READ_INPUT_LINE(line));  // a last line without its end of line
        EXPECT_EQ(line, "last");
        EXPECT_FALSE(READ_INPUT_LINE(line));
        EXPECT_EQ(line, "");
        // Asking again after the end must give the same answer.
        EXPECT_FALSE(READ_INPUT_LINE(line));
    });
    EXPECT_EQ(screen, "");
}

TEST_F(Console, ReadInputLineOnInputOfBlankLinesOnly) {
    // A line holding nothing but CR counts as blank too, so the whole script is skipped in one
    // call.
    Scripted_Input input("\n    \n\r\n");
    std::string line;
    EXPECT_FALSE(READ_INPUT_LINE(line));
}

}  // namespace
