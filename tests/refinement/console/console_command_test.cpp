// The console program's command line, the sequential command text, the number widths of a
// series and the banner.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "refinement/console/console_program.hpp"
#include "refinement/console/console_screen.hpp"
#include "refinement/console/sequential_mode.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Console;

// Arguments are cut at their trailing blanks before quoting is decided: "my job  " still has an
// inner blank and becomes "my job" in quotes, while yy.dat stays bare. No arguments give an empty
// line.
TEST(Console_Command_Line, ArgumentsJoinedWithInnerBlanksQuoted) {
    EXPECT_EQ(Assemble_Command_Line({}), "");
    EXPECT_EQ(Assemble_Command_Line({"xx", "yy.dat"}), "xx yy.dat");
    EXPECT_EQ(Assemble_Command_Line({"my job  ", "my data.dat"}), "\"my job\" \"my data.dat\"");
    // The line has to end at exactly Command_Line_Length characters. If that constant is raised
    // above 300, this argument must grow with it, because a shorter line is not padded.
    EXPECT_EQ(Assemble_Command_Line({std::string(300, 'a')}).size(), Command_Line_Length);
}

// The arguments go through Assemble_Command_Line and then Parse_Command_Line, so the quotes put on
// by the first must be understood by the second.
TEST(Console_Command_Line, CodeDataFileAndRest) {
    struct Case {
        std::vector<std::string> args;
        std::string code, data, extension, log;
        bool prompt;
        bool named;  // a data file named: the code repeated (as the launchers put it) names none
    };
    // Names split at their last dot: "my data.v2.dat" gives "my data.v2" and ".dat". A data
    // extension keeps five characters, dot included, so ".abcdefgh" ends as ".abcde". With one
    // argument the data name comes from the code: a.b.rcf first loses .rcf to give the code a.b,
    // which is split again into the data name "a" and extension ".b". A third argument is the log
    // name, with .log added, unless it is lprompt, which sets the prompt instead.
    const Case cases[] = {
        {{"xx"}, "xx", "xx", "", "", false, false},
        {{"xx.rcf", "yy.dat"}, "xx", "yy", ".dat", "", false, true},
        {{"xx", "yy.xrdml", "lprompt"}, "xx", "yy", ".xrdml", "", true, true},
        {{"xx", "yy", "run1"}, "xx", "yy", "", "run1.log", false, true},
        {{"xx", "yy.abcdefgh"}, "xx", "yy", ".abcde", "", false, true},
        {{"my job.rcf", "my data.v2.dat"}, "my job", "my data.v2", ".dat", "", false, true},
        // a quoted data file after a plain code stays the data file
        {{"xx", "my data.dat"}, "xx", "my data", ".dat", "", false, true},
        {{"xx", "my data.dat", "lprompt"}, "xx", "my data", ".dat", "", true, true},
        {{"my job", "my data.uxd", "my log"}, "my job", "my data", ".uxd", "my log.log", false, true},
        {{"a.b.rcf"}, "a.b", "a", ".b", "", false, false},
        {{"xx", "xx", "lprompt"}, "xx", "xx", "", "", true, false},
        {{"my job.rcf", "my job", "lprompt"}, "my job", "my job", "", "", true, false},
        {{"xx", "xx.dat"}, "xx", "xx", ".dat", "", false, true},
    };
    for (const Case& c : cases) {
        const std::string line = Assemble_Command_Line(c.args);
        const Console_Command got = Parse_Command_Line(line);
        SCOPED_TRACE(line);
        EXPECT_FALSE(got.Sequential);
        EXPECT_EQ(got.Code, c.code);
        EXPECT_EQ(got.Data_File_Name, c.data);
        EXPECT_EQ(got.Data_File_Extension, c.extension);
        EXPECT_EQ(got.Log_Name, c.log);
        EXPECT_EQ(got.Final_Prompt, c.prompt);
        // The flag depends on more than equal names: "xx xx" leaves it false, but "xx xx.dat" sets
        // it although the data name is again xx, because an extension was given.
        EXPECT_EQ(got.Data_File_Named, c.named);
    }
}

TEST(Console_Command_Line, TheCodesExtensionIsKeptApart) {
    // The case of the extension is kept (.CIF), only the last part of a.b.mcif counts, and the
    // dots of a directory such as ../jobs/ start no extension.
    const std::pair<std::string, std::string> cases[] = {
        {"xx", ""}, {"xx.rcf", ".rcf"}, {"x.CIF", ".CIF"}, {"a.b.mcif", ".mcif"}, {"../jobs/xx", ""}};
    for (const auto& [argument, extension] : cases)
        EXPECT_EQ(Parse_Command_Line(Assemble_Command_Line({argument})).Code_Extension, extension) << argument;
    // Only a file that is no control file, with no control file of its code, gets the lines.
    EXPECT_TRUE(Not_A_Control_File_Lines(Parse_Command_Line("nowhere.rcf")).empty());
    EXPECT_TRUE(Not_A_Control_File_Lines(Parse_Command_Line("nowhere")).empty());
    // The name must have no nowhere.rcf in the working directory, or no lines come back. Using
    // at() turns a list that is too short into a test failure instead of a read past its end.
    EXPECT_EQ(Not_A_Control_File_Lines(Parse_Command_Line("nowhere.CIF")).at(0),
              " => nowhere.CIF is a structure file, not a control file.");
    // The third line depends on the kind of file: a structure file such as .res is sent to the
    // conversion, any other extension such as .txt gets the advice on codes.
    EXPECT_EQ(Not_A_Control_File_Lines(Parse_Command_Line("nowhere.res")).at(2),
              " => Make one from it with the editor: tabex, Tools > Conversions > INS -> RCF, which writes a calculation");
    EXPECT_EQ(Not_A_Control_File_Lines(Parse_Command_Line("nowhere.txt")).at(2),
              " => Give the code of a control file (xx for xx.rcf): refx xx");
}

TEST(Console_Command_Line, SequentialForms) {
    // The leading word is matched without regard to case, and both seq and cyc start a series.
    for (const char* line : {"seq xx yy 1 3", "SEQ xx yy 1 3", "Cyc xx yy 1 3", "cYC xx yy 1 3 multi_pattern"}) {
        const Console_Command c = Parse_Command_Line(line);
        EXPECT_TRUE(c.Sequential) << line;
        // Sequential_Text begins after the leading word. Nine characters are compared so that the
        // line ending in multi_pattern can share the check.
        EXPECT_EQ(c.Sequential_Text.substr(0, 9), "xx yy 1 3") << line;
        EXPECT_EQ(c.Multi_Pattern, std::string(line).find("multi_pattern") != std::string::npos);
    }
    // Only the word itself: codes that begin with its letters are jobs of their own.
    for (const char* line : {"sequence xx yy 1 2", "seq_start", "seq_start data", "cycle2 yy", "xseq yy"}) {
        const Console_Command c = Parse_Command_Line(line);
        EXPECT_FALSE(c.Sequential) << line;
        // The expected code is the text before the first blank. For "seq_start" find returns npos,
        // and substr then takes the whole word.
        EXPECT_EQ(c.Code, std::string(line).substr(0, std::string(line).find(' '))) << line;
    }
    EXPECT_TRUE(Starts_Sequential_Run("seq"));
    EXPECT_FALSE(Starts_Sequential_Run("se"));
}

// The result is tested with ASSERT_TRUE before its members are read, since a refused command gives
// nothing to dereference.
TEST(Sequential_Command, FieldsSwitchesCountAndTemperature) {
    auto s = Parse_Sequential_Command("xx yy 10 12");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Code, "xx");
    EXPECT_EQ(s->Prefix, "yy");
    EXPECT_EQ(s->Extension, ".dat");
    EXPECT_EQ(s->First, 10);
    EXPECT_EQ(s->Last, 12);
    EXPECT_EQ(s->Switches, (std::array<bool, 5>{}));
    EXPECT_TRUE(s->Final_Enter);

    // The six letters are five switches and then the final Enter: "yyyyyn" sets all five and turns
    // Final_Enter off. A first number above the last, 12 to 10, is accepted.
    s = Parse_Sequential_Command("xx yy.uxd 12 10 yyyyyn 5 -temp t.dat");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Extension, ".uxd");
    EXPECT_EQ(s->Switches, (std::array<bool, 5>{true, true, true, true, true}));
    EXPECT_FALSE(s->Final_Enter);
    EXPECT_EQ(s->Start_Count, 5);
    EXPECT_TRUE(s->Temperature_File_Given);
    EXPECT_EQ(s->Temperature_File_Name, "t.dat");

    // Letters may stand apart or together. Missing ones keep their defaults: "y n y" fills the
    // first three switches and leaves the other two false.
    s = Parse_Sequential_Command("xx yy 1 3 y n y");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Switches, (std::array<bool, 5>{true, false, true, false, false}));

    // "-temp" wherever it stands after the numbers: the text before it gives the switches and
    // the count, whatever their number, the text after it the temperature file
    const struct {
        const char* command;
        std::array<bool, 5> switches;
        bool final_enter;
        int count;
        // A null pointer marks a command without -temp; the parsed name is then expected to be
        // empty.
        const char* temperatures;
    } temperature_cases[] = {
        {"xx yy 10 12 -temp t.dat", {}, true, 0, "t.dat"},
        {"xx yy 10 12 y y y n -temp temps.txt", {true, true, true, false, false}, true, 0, "temps.txt"},
        {"xx yy 10 12 yyyyyn -temp  my temps.txt ", {true, true, true, true, true}, false, 0, "my temps.txt"},
        {"xx yy 10 12 nnnnnn 7 -temp t.dat", {}, false, 7, "t.dat"},
        {"xx yy 10 12 y -tempt.dat", {true, false, false, false, false}, true, 0, "t.dat"},
        {"xx yy 10 12 y n y", {true, false, true, false, false}, true, 0, nullptr},
    };
    for (const auto& c : temperature_cases) {
        // The whole result is replaced in each round, so a switch or temperature file of the
        // previous command cannot carry over.
        s = Parse_Sequential_Command(c.command);
        ASSERT_TRUE(s) << c.command;
        EXPECT_EQ(s->Switches, c.switches) << c.command;
        EXPECT_EQ(s->Final_Enter, c.final_enter) << c.command;
        EXPECT_EQ(s->Start_Count, c.count) << c.command;
        EXPECT_EQ(s->Temperature_File_Given, c.temperatures != nullptr) << c.command;
        EXPECT_EQ(s->Temperature_File_Name, c.temperatures ? c.temperatures : "") << c.command;
    }

    s = Parse_Sequential_Command("\"my job\" \"run a.xy\" 1 3");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Code, "my job");
    EXPECT_EQ(s->Prefix, "run a");
    EXPECT_EQ(s->Extension, ".xy");

    // Both numbers are required and must be digits: a missing last number or "ten" refuses the
    // command.
    for (const char* bad : {"xx", "xx yy", "xx yy 10", "xx yy ten 12"}) EXPECT_FALSE(Parse_Sequential_Command(bad)) << bad;
}

// An empty code would name hidden files (".rcf", ".log"), and "-temp" without a name no file:
// refused, with the reason on the console.
TEST(Sequential_Command, EmptyCodesAreRefusedOnTheConsole) {
    // A quoted code of blanks counts as empty. When both codes are empty, the message names the
    // starting file's code, so that check comes first.
    const struct {
        const char* command;
        const char* says;
    } cases[] = {
        {"\"\" data 1 2", "  ==> The code of the starting *.rcf file is empty!"},
        {"\"   \" data 1 2", "  ==> The code of the starting *.rcf file is empty!"},
        {"xx \"\" 1 2", "  ==> The code of the data files is empty!"},
        {"\"\" \"\" 1 2 yyyy", "  ==> The code of the starting *.rcf file is empty!"},
        {"xx yy 1 2 yyyy -temp", "  ==> -temp needs the name of the temperature file!"},
        {"xx yy 1 2 y y -temp", "  ==> -temp needs the name of the temperature file!"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(Parse_Sequential_Command(c.command)) << c.command;
        std::fflush(stdout);
        // The refused command is echoed as it was given, quotes included, ahead of the reason.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "  ==> Error in command line! cmd_line=" + std::string(c.command) + "\n" + c.says + "\n");
    }
}

TEST(Sequential_Command, NumberWidthByProbing) {
    test_support::Scratch_Directory dir("console_probe", true);
    Sequential_Settings s;
    s.Prefix = "yy";
    s.Extension = ".dat";
    s.First = 12;
    s.Last = 7;
    // Nothing has been written yet, so -1 means that no width matches a file. The order of the
    // steps below matters, because each new file changes the answer.
    EXPECT_EQ(Probe_Number_Width(s, false), -1);
    EXPECT_EQ(Probe_Number_Width(s, true), 0);  // the multi-pattern run takes its names from the control file
    std::ofstream("yy0007.dat") << "x";
    // Number 7 is found as 0007, hence width 4, although First (12) is larger than Last (7).
    EXPECT_EQ(Probe_Number_Width(s, false), 4);
    std::ofstream("yy7.dat") << "x";
    // Width 0 stands for the number without leading zeros. It wins once yy7.dat exists beside
    // yy0007.dat, so the padded file has to be probed before this one is made.
    EXPECT_EQ(Probe_Number_Width(s, false), 0);
    EXPECT_EQ(Sequential_File_Name("yy", 7, 4), "yy0007");
    // With width 0 the number is written with as many digits as it needs.
    EXPECT_EQ(Sequential_File_Name("yy", 12345, 0), "yy12345");
}

// The results a series keeps of each data file: a multi-pattern job's microstructure files
// are one per pattern (code1_1.mic, code1_2.mic) and each is kept under its pattern's name, as
// its HKL files are; a single-pattern job's under the data file's.
TEST(Sequential_Command, ResultsAreCopiedUnderTheDataFilesNames) {
    test_support::Scratch_Directory dir("console_copies", true);
    // the job record is too large for the stack
    const auto held = std::make_unique<Refinement_Model::Refinement_Job>();
    Refinement_Model::Refinement_Job& job = *held;
    job.Job.NPATT = 2;
    job.Job.Nph = 1;
    job.Per_Pattern_Block[0].Data_File_Name = "xa7";
    job.Per_Pattern_Block[1].Data_File_Name = "xb7";
    Sequential_Settings s;
    s.Code = "job";
    // The second and third switches are the ones that ask for the .mic and .hkl copies checked
    // here.
    s.Switches = {false, true, true, false, false};
    // Each file holds its own name, so the content of a copy tells which file it came from.
    for (const char* f : {"job1_1.mic", "job1_2.mic", "job1_1.hkl", "job1_2.hkl"}) std::ofstream(f) << f;
    // The second pattern's copies take xb7 from its own record, not the name passed here. The _1
    // in the copies is not the pattern number: job1_2.mic becomes xb7_1.mic.
    Copy_Sequential_Results(job, s, "xa7", true);
    for (const auto& [copy, from] : std::vector<std::pair<std::string, std::string>>{
             {"xa7_1.mic", "job1_1.mic"}, {"xb7_1.mic", "job1_2.mic"}, {"xa7_1.hkl", "job1_1.hkl"}, {"xb7_1.hkl", "job1_2.hkl"}})
        EXPECT_EQ(test_support::Read_File(copy), from) << copy;

    job.Job.NPATT = 1;
    std::ofstream("job1.mic") << "single";
    // With one pattern the source is job1.mic, without a pattern suffix, and the copy takes the
    // passed name yy3 although the record still says xa7. The text "single" tells it from the
    // job1_1.mic left from the first half.
    Copy_Sequential_Results(job, s, "yy3", false);
    EXPECT_EQ(test_support::Read_File("yy3_1.mic"), "single");
}

TEST(Console_Banner, LinesOfTheStarWidth) {
    const std::vector<std::string> lines = Program_Banner_Lines("WIN");
    // The count is asserted first because the checks below index up to the eighth line.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "        " + std::string(58, '*'));
    EXPECT_EQ(lines[1].size(), lines[0].size());
    // Finding the text at position 0, with the search limited to that position, is a test of how
    // the line begins.
    EXPECT_EQ(lines[1].rfind("        ** PROGRAM Refinora.2k (Version 5.60 - Jan2015-QXF)  ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 3), " **");
    EXPECT_EQ(lines[6], "                 (Multi_Pattern: WindowsConsole-version)");
    EXPECT_EQ(Program_Banner_Lines("LIN")[6], "                     (Multi_Pattern: Linux-version)");
    // A system code that is neither WIN nor LIN falls back to the generic wording.
    EXPECT_EQ(Program_Banner_Lines("XYZ")[6], "                     (Multi_Pattern: generic-version)");
    EXPECT_EQ(lines[7], "");
}

}  // namespace
