// The .hkm control file: what the reader accepts, what the writer writes to the column, the
// round trip, and the file read back by hklmerge's own control-file reader.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/whole_file.hpp"
#include "tests/support/headless_message_boxes.hpp"
#include "tests/tools/hklmergew/hklmergew_test_support.hpp"
#include "tools/hklmerge/hklmerge.hpp"
#include "tools/hklmergew/reduction_setup.hpp"

namespace {

using namespace Hklmergew;
using namespace Hklmergew_Test;

// Drives the .hkm reader and writer through the one record that Reduction_Part() returns, with
// job.hkm in the scratch folder as the usual meeting point. A test fills the record or a text,
// runs the reader or writer, then looks at three results: the record's fields, Command_Status and
// the message boxes. The record is shared state, so a test sets Code, File_Name and Job_Setup
// itself before each call that depends on them.
class HklmergewFile : public Scratch_Folder {
protected:
    // Writes the text as job.hkm and reads it into a cleared record.
    void Read_Text(const std::string& text) {
        Write_File("job.hkm", text);
        // The reader stores only what the file names, so without this clear a value from the
        // previous case would still stand and pass for one just read. File name and status are set
        // afterwards, so they hold whatever the clear does to them.
        Clear_Reduction_Setup();
        Reduction_Part().File_Name = "job.hkm";
        Reduction_Part().Command_Status = 0;
        // Boxes pile up in the headless record; emptying it here makes Box_Texts() show those of
        // this read alone.
        LTMD_Messages::Reset_Headless_Messages();
        Read_Reduction_File();
    }
    // The reader's boxes are read from the headless record.
    test_support::Headless_Message_Boxes headless_boxes;
};

// Every text in this table must be read to its end with status 0 and no box, even where a line is
// incomplete. The rows differ only in what they expect in the record.
TEST_F(HklmergewFile, ReadsTheKeysOnTheirFirstFiveCharactersAndTheTwinItemsOnEight) {
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const Reduction_Setup&)> check;
    };
    const std::vector<Case> cases = {
        {"indented lower-case title", "   title   Lower case and indented\n",
         [](const Reduction_Setup& s) { EXPECT_EQ(s.Title, "Lower case and indented"); }},
        {"longer word of a key", "TRANSFORM 1 0 0 0 1 0 0 0 1\n",
         [](const Reduction_Setup& s) {
             // TRANSFORM matches on TRANS, and the numbers begin after the whole word; taken from
             // a fixed column, the letters left of the word would make the number read fail.
             EXPECT_TRUE(s.Transformation_Given);
             EXPECT_EQ(s.Transformation, Unit);
         }},
        {"file name with an inner blank", "INPFIL   my data.hkl  \nOUTFILE out code\n",
         [](const Reduction_Setup& s) {
             // Blanks around a value are dropped and those inside it are kept: "  my data.hkl  "
             // becomes "my data.hkl". OUTFILE is one letter longer than the usual key, yet its
             // value still starts after the word.
             EXPECT_EQ(s.Input_File, "my data.hkl");
             EXPECT_EQ(s.Output_Code, "out code");
         }},
        {"commented and lower-case cell lines", "#CELL 1 2 3 90 90 90\n! CELL 1 1 1 90 90 90\ncell 5,6 7 90 91 92\n",
         [](const Reduction_Setup& s) {
             // Lines opening with # or ! are passed over. The cell line that counts is in lower
             // case and has a comma between 5 and 6, which separates numbers just as a blank does.
             EXPECT_TRUE(s.Cell_Given);
             EXPECT_EQ(s.Cell_Lengths, (Vec3<float>{5, 6, 7}));
             EXPECT_EQ(s.Cell_Angles, (Vec3<float>{90, 91, 92}));
         }},
        {"numbers of a failed read stored up to the failure",
         "CELL 1 2 3 4 5 6\nCELL 7 8 x\nSCALE 2.5\nEPSIL 0.02\nWAVE 0.8\nHKL_T 3\n",
         [](const Reduction_Setup& s) {
             // The second CELL line stores 7 and 8, then stops at x. The third length keeps the 3
             // of the first line and the angles keep 4, 5, 6. A bad cell line is no error: the
             // status stays 0 and the keys below it are still read.
             EXPECT_EQ(s.Cell_Lengths, (Vec3<float>{7, 8, 3}));
             EXPECT_EQ(s.Cell_Angles, (Vec3<float>{4, 5, 6}));
             EXPECT_FLOAT_EQ(s.Scale, 2.5f);
             EXPECT_FLOAT_EQ(s.Epsilon, 0.02f);
             EXPECT_FLOAT_EQ(s.Wavelength, 0.8f);
             EXPECT_TRUE(s.Scale_Given && s.Epsilon_Given && s.Wavelength_Given);
             EXPECT_EQ(s.Data_Format, 3);
         }},
        {"switches, group and vector", "NFRDL\r\nPOWDER\r\nDOMAIN\r\nSPGR   P 21/c\r\nKVEC 0.5 0 0.5\r\n\r\n",
         [](const Reduction_Setup& s) {
             // NFRDL is a negative switch: its presence turns Friedel off. These lines end in CR
             // LF, so the CR must be removed, or the group would read "P 21/c" plus a stray
             // character.
             EXPECT_FALSE(s.Friedel);
             EXPECT_TRUE(s.Powder && s.Average_K_Domains && s.Propagation_Vector_Given);
             EXPECT_EQ(s.Space_Group, "P 21/c");
             EXPECT_EQ(s.Propagation_Vector, (Vec3<float>{0.5f, 0, 0.5f}));
         }},
        {"the WARN value from column 6", "WARN 1.5\n",
         [](const Reduction_Setup& s) {
             // WARN has four letters, so its five-character key includes the blank after it and
             // the value starts in the next column.
             EXPECT_TRUE(s.Warning_Threshold_Given);
             EXPECT_FLOAT_EQ(s.Warning_Threshold, 1.5f);
         }},
        {"twin block: comments, case and texts",
         "TWIN\n# a comment\n twin_mat 9 9 9 9 9 9 9 9 9\n  TWIN_nam  by reticular merohedry ! two domains\n"
         "TWIN_typ 2 ! sub-lattice\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_mat 0 1 0 -1 0 0 0 0 1 ! turned\n"
         "TWIN_mat 1 0 0 0 1 0 0 0 0.5\nTWIN_mac   D9  ! Lille\nTWIN_spg   P 21 21 21 ! domains\nTWIN_end\nDOMAIN\n",
         [](const Reduction_Setup& s) {
             // Item words may be indented but must keep their case: the lower-case twin_mat is
             // ignored, otherwise there would be four domains and the first would be all nines. A
             // ! ends the value of TWIN_typ, TWIN_mat, TWIN_mac and TWIN_spg, but in TWIN_nam it
             // belongs to the text.
             EXPECT_TRUE(s.Twin);
             EXPECT_EQ(s.Twin_Name, "by reticular merohedry ! two domains");
             EXPECT_EQ(s.Twin_Type, 2);
             // Stops this check when the count is wrong, since the lines below index the matrices
             // by domain.
             ASSERT_EQ(s.Number_Of_Domains, 3);
             EXPECT_EQ(s.Twin_Matrices[0], Unit);
             // The nine numbers fill the matrix row by row, so 0 1 0 -1 0 0 0 0 1 gives the rows
             // (0, 1, 0), (-1, 0, 0) and (0, 0, 1).
             EXPECT_EQ(s.Twin_Matrices[1], (Mat3<float>{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}));
             EXPECT_FLOAT_EQ(s.Twin_Matrices[2][2][2], 0.5f);
             EXPECT_EQ(s.Diffractometer, "D9");
             EXPECT_TRUE(s.Twin_Space_Group_Given);
             EXPECT_EQ(s.Twin_Space_Group, "P 21 21 21");
             EXPECT_TRUE(s.Average_K_Domains);  // the top level goes on after TWIN_end
         }},
        {"a block without its end", "TWIN\nTWIN_typ 3\nTWIN_ubm 1 0 0 0 1 0 0 0 1\nTWIN_trf 0 1 0 1 0 0 0 0 1",
         [](const Reduction_Setup& s) {
             // The end of the file closes an open twin block without an error, and its last line
             // counts although no line feed follows it.
             EXPECT_TRUE(s.Twin && s.UB_Matrix_Given && s.UB_Transformation_Given);
             EXPECT_EQ(s.Twin_Type, 3);
             EXPECT_EQ(s.UB_Matrix, Unit);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read_Text(c.text);
        EXPECT_EQ(Reduction_Part().Command_Status, 0);
        EXPECT_TRUE(Box_Texts().empty());
        c.check(Reduction_Part().Job_Setup);
    }
}

// Errors that end the reading: each gives status -1 and exactly one box naming the item. This is
// stricter than CELL, where a bad number passes silently.
TEST_F(HklmergewFile, FailedReadsSayWhyAndStopReading) {
    struct Case {
        const char* name;
        std::string text;
        std::string message;
        std::function<void(const Reduction_Setup&)> check;
    };
    // Proves that reading stopped: the SPGR line after the bad one must not reach the record, so
    // the group is still empty as the clear left it.
    const auto nothing_after = [](const Reduction_Setup& s) { EXPECT_TRUE(s.Space_Group.empty()); };
    const std::vector<Case> cases = {
        {"unreadable propagation vector", "KVEC 0.5 a b\nSPGR P 1\n", "Error reading the propagation vector!",
         [&](const Reduction_Setup& s) {
             // The 0.5 before the bad text is readable, but the flag needs all three components,
             // so the vector does not count as given.
             EXPECT_FALSE(s.Propagation_Vector_Given);
             nothing_after(s);
         }},
        {"propagation vector cut short", "KVEC 0.5\nSPGR P 1\n", "Error reading the propagation vector!", nothing_after},
        {"unreadable twin type", "TWIN\nTWIN_typ x\nTWIN_end\nSPGR P 1\n", "Error reading the TWIN law file, item: TWIN_typ",
         [&](const Reduction_Setup& s) {
             // A failure inside the block leaves Twin false although the TWIN line itself was
             // accepted, so a half-read law is not taken as present.
             EXPECT_FALSE(s.Twin);
             nothing_after(s);
         }},
        {"rotation twin law", "TWIN\nTWIN_typ 4\nTWIN_end\n", "Illegal TWIN_typ: It should be 1,2 or 3!",
         [](const Reduction_Setup& s) {
             EXPECT_FALSE(s.Twin);
             // The number is stored before its range is checked, so the record holds 4 after the
             // refusal. Twin_Type alone therefore does not show that the type is legal; Twin and
             // the status do.
             EXPECT_EQ(s.Twin_Type, 4);
         }},
        {"twin type zero", "TWIN\nTWIN_typ 0\n", "Illegal TWIN_typ: It should be 1,2 or 3!", nullptr},
        {"unreadable twin matrix", "TWIN\nTWIN_mat 1 2 3\n", "Error reading the TWIN law file, item: TWIN_mat", nullptr},
        {"unreadable UB matrix", "TWIN\nTWIN_ubm a\n", "Error reading the TWIN law file, item: TWIN_ubm", nullptr},
        {"unreadable UB transformation", "TWIN\nTWIN_trf\n", "Error reading the TWIN law file, item: TWIN_trf", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read_Text(c.text);
        EXPECT_EQ(Reduction_Part().Command_Status, -1);
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{c.message});
        // Rows with nullptr need only the shared checks above. Calling an empty std::function
        // would throw, hence the test.
        if (c.check) c.check(Reduction_Part().Job_Setup);
    }
}

// Whatever the file holds, the texts and the domain count stay within the record's limits. The
// status tells the two kinds apart: unknown or empty lines are passed over with 0, while a broken
// or overfull twin block gives -1.
TEST_F(HklmergewFile, MalformedFilesNeverOverrunTheRecord) {
    std::string many_domains = "TWIN\nTWIN_typ 1\n";
    for (int n = 0; n < 30; ++n) many_domains += "TWIN_mat 1 0 0 0 1 0 0 0 1\n";
    std::string junk;
    // Gives the same junk on each run. As 37 is odd, any 256 steps in a row run through all byte
    // values once, so 4096 steps hold each of them 16 times, zero bytes and line ends included.
    for (int n = 0; n < 4096; ++n) junk.push_back(char((n * 37 + 11) % 256));
    const std::string long_line = "TITLE " + std::string(300, 'x') + "\nINPFIL " + std::string(400, 'y') + "\n";
    struct Case {
        const char* name;
        std::string text;
        int status;
    };
    const std::vector<Case> cases = {
        {"empty", "", 0},
        {"only blanks and comments", "   \n!\n! TWIN\n", 0},
        {"truncated inside a matrix", "TWIN\nTWIN_typ 1\nTWIN_mat 1 0 0 0 1", -1},
        {"oversized lines", long_line, 0},
        {"more domains than the record holds", many_domains, -1},
        {"junk bytes", junk, 0},
        {"a key with nothing after it", "CELL\nWAVE\nSCALE\nEPSIL\nHKL_T\nTRANSF\nINPFIL\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read_Text(c.text);
        EXPECT_EQ(Reduction_Part().Command_Status, c.status);
        // The limits are checked after failed reads too, since a stop halfway must not leave a
        // count beyond the array.
        EXPECT_LE(Reduction_Part().Job_Setup.Number_Of_Domains, Max_Domains);
        EXPECT_LE(Reduction_Part().Job_Setup.Title.size(), Title_Length);
        EXPECT_LE(Reduction_Part().Job_Setup.Input_File.size(), File_Length);
        EXPECT_LE(Reduction_Part().Job_Setup.Space_Group.size(), Space_Group_Length);
        EXPECT_LE(Reduction_Part().Job_Setup.Twin_Name.size(), Twin_Name_Length);
        EXPECT_LE(Reduction_Part().Job_Setup.Diffractometer.size(), Diffractometer_Length);
    }
    // The loop only proves upper bounds, so this read pins the exact result: of the 30 matrices 24
    // are kept, and the next one raises the box instead of being stored.
    Read_Text(many_domains);
    EXPECT_EQ(Reduction_Part().Job_Setup.Number_Of_Domains, Max_Domains);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"Too many TWIN_mat items: a twin law holds at most 24 domains!"});
    // "TITLE " takes 6 of the 132 characters, which leaves 126 of the 300 x. The file name is not
    // held to that line length and keeps 256 of its 400 y.
    Read_Text(long_line);
    // The title is the rest of the 132-character line hklmerge reads.
    EXPECT_EQ(Reduction_Part().Job_Setup.Title, std::string(126, 'x'));
    // A file name is cut at its field's 256 characters, as hklmerge reads it, not at the line's 132.
    EXPECT_EQ(Reduction_Part().Job_Setup.Input_File, std::string(256, 'y'));

    // A missing file changes nothing in the record.
    Clear_Reduction_Setup();
    // A marker value: if the reader cleared or touched the record before finding that the file is
    // absent, this title would be lost.
    Reduction_Part().Job_Setup.Title = "kept";
    Reduction_Part().File_Name = "absent.hkm";
    Reduction_Part().Command_Status = 0;
    LTMD_Messages::Reset_Headless_Messages();
    Read_Reduction_File();
    EXPECT_EQ(Reduction_Part().Command_Status, -1);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"Cannot Found the Input Hklmerge File!"});
    EXPECT_EQ(Reduction_Part().Job_Setup.Title, "kept");
}

// Compares whole lines, trailing blanks included, because the layout of the columns is part of
// what is promised.
TEST_F(HklmergewFile, WritesEachLineToTheColumn) {
    Clear_Reduction_Setup();
    // The three header lines and HKL_T are written even for an empty record; the other keys appear
    // only when something is set. Friedel is on after a clear and writes nothing, so only
    // switching it off adds the NFRDL line.
    EXPECT_EQ(Reduction_File_Lines(Reduction_Part().Job_Setup, ""), (std::vector<std::string>{"TITLE ", "INPFIL ", "OUTFIL ", "HKL_T    0"}));
    Reduction_Part().Job_Setup.Friedel = false;
    EXPECT_EQ(Reduction_File_Lines(Reduction_Part().Job_Setup, "").back(), "NFRDL ");

    // Field widths as Fortran writes them (3F12.6, 3F12.4, F12.5, I4, G12.4).
    const std::vector<std::string> expected = {
        "TITLE twinned crystal at 2 K",
        "INPFIL data/run 12.hkl",
        "OUTFIL job",
        "CELL     7.100000    9.300000    6.400000     90.0000    104.0000     90.0000",
        "SPGR P 1 21/c 1",
        "WAVE      1.20000",
        "HKL_T    4",
        "TRANSF       0.0000      1.0000      0.0000     -1.0000      0.0000      0.0000      0.0000      0.0000      1.0000",
        "NFRDL ",
        "SCALE   0.5000E-01",
        "POWDER ",
        "EPSIL       0.0200",
        "WARN       0.3000",
        "KVEC       0.5000      0.0000     -0.2500",
        "DOMAIN ",
        "TWIN ",
        "TWIN_nam turned about c ! three domains",
        "TWIN_typ    1",
        "TWIN_trf       1.0000      0.0000      0.0000      0.0000      1.0000      0.0000      0.0000      0.0000      1.0000",
        "TWIN_mat       1.0000      0.0000      0.0000      0.0000      1.0000      0.0000      0.0000      0.0000      1.0000",
        "TWIN_mat       0.0000      1.0000      0.0000     -1.0000      0.0000      0.0000      0.0000      0.0000      1.0000",
        "TWIN_mat       1.0000      0.0000      0.0000      0.0000      1.0000      0.0000      0.0000      0.0000      0.5000",
        "TWIN_ubm       0.1000      0.0000      0.0000      0.0000      0.2000      0.0000      0.0000      0.0000      0.3000",
        "TWIN_mac D9",
        "TWIN_spg P 21 21 21",
        "TWIN_end ",
    };
    // The OUTFIL line takes its name from Code, not from the setup's Output_Code. The scale shows
    // the exponent form: 0.05 lies below 0.1 and is written as 0.5000E-01.
    Reduction_Part().Job_Setup = Full_Setup();
    Reduction_Part().Code = "job";
    Reduction_Part().File_Name = "job.hkm";
    Write_Reduction_File();
    EXPECT_EQ(Reduction_Part().Command_Status, 0);
    EXPECT_EQ(Read_Lines("job.hkm"), expected);

    // The general form of the scale factor: fixed point from 0.1 to below 10000, else exponent;
    // a factor that four digits do not hold (12345 is no 0.1234E+05) keeps the digits it needs.
    const struct { float scale; const char* text; } scales[] = {
        {1.0f, "SCALE    1.000    "}, {0.1f, "SCALE   0.1000    "}, {1.0e5f, "SCALE   0.1000E+06"},
        {12345.0f, "SCALE        12345"}, {9999.5f, "SCALE       9999.5"}, {2.34567f, "SCALE      2.34567"}};
    for (const auto& row : scales) {
        Reduction_Part().Job_Setup.Scale = row.scale;
        const std::vector<std::string> lines = Reduction_File_Lines(Reduction_Part().Job_Setup, "job");
        // SCALE is the tenth line of the full setup, after the three headers, CELL, SPGR, WAVE,
        // HKL_T, TRANSF and NFRDL. A line added before it shifts this index. In fixed point the
        // last four columns stay blank where the exponent would stand, as in 1.000 followed by
        // four blanks.
        EXPECT_EQ(lines[9], row.text);
    }
}

TEST_F(HklmergewFile, ARecordWrittenAndReadBackIsTheSameAndKeepsWarnAndTwinNames) {
    Reduction_Part().Job_Setup = Full_Setup();
    Reduction_Part().Code = "job";
    Reduction_Part().File_Name = "job.hkm";
    Write_Reduction_File();
    // A copy, not a reference: the next read clears the record that this setup comes from.
    const Reduction_Setup written = Reduction_Part().Job_Setup;
    const std::string first = Read_File("job.hkm");
    Read_Text(first);
    ASSERT_EQ(Reduction_Part().Command_Status, 0);
    Reduction_Setup read = Reduction_Part().Job_Setup;
    // The name was written from Code and comes back in Output_Code, which is why it is checked on
    // its own.
    EXPECT_EQ(read.Output_Code, "job");
    Expect_Same(read, written);
    // A second save of what was read gives the same file: nothing is lost, no blank is gained.
    Reduction_Part().Code = "job";
    Reduction_Part().File_Name = "job.hkm";
    Write_Reduction_File();
    EXPECT_EQ(Read_File("job.hkm"), first);

    // A reflection file of 256 characters, folder included as Browse gives it, comes back whole
    // (hklmerge reads that many), though other lines are taken as 132 characters.
    Reduction_Part().Job_Setup.Input_File = "/data/" + std::string(240, 'd') + "/run.hkl";
    // 6 characters of folder, 240 d and 8 of "/run.hkl" make 254: far over the 132 of other lines
    // and just within the 256 of the field, so a cut at the wrong limit would show.
    ASSERT_EQ(Reduction_Part().Job_Setup.Input_File.size(), 254u);
    Reduction_Part().Job_Setup.Output_Code.clear();
    Write_Reduction_File();
    // Empties the record so that the long name can only come from the file, not from what was set
    // above.
    Clear_Reduction_Setup();
    Reduction_Part().File_Name = "job.hkm";
    Read_Reduction_File();
    EXPECT_EQ(Reduction_Part().Job_Setup.Input_File, "/data/" + std::string(240, 'd') + "/run.hkl");

    // A file written by hand: WARN, STATI and a name with one blank after the item word survive.
    Read_Text("TITLE t\nINPFIL a.hkl\nOUTFIL a\nWARN 0.30\nSTATISTICS\nTWIN\nTWIN_nam twin by merohedry\nTWIN_typ 1\nTWIN_mac D19\nTWIN_end\n");
    Reduction_Part().Code = "a";
    Reduction_Part().File_Name = "a.hkm";
    Write_Reduction_File();
    const std::string text = Read_File("a.hkm");
    // The line feeds on both sides pin the complete line, so extra blanks or lost columns fail as
    // well. STATISTICS is recognised by STATI and written back in that short form.
    EXPECT_NE(text.find("\nWARN       0.3000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nSTATI \n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nTWIN_nam twin by merohedry\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nTWIN_mac D19\n"), std::string::npos) << text;
}

// Guards the agreement between the two programs: a key that this writer lays out differently from
// what hklmerge expects shows up here, even if the writer and its own reader agree with each
// other.
TEST_F(HklmergewFile, HklmergeReadsTheWrittenFileWithItsOwnReader) {
    Reduction_Part().Job_Setup = Full_Setup();
    Reduction_Part().Job_Setup.Space_Group = "P 21/c";  // hklmerge keeps 20 characters
    // The full setup does not write a STATI line, so the switch is set here to bring that key into
    // the comparison.
    Reduction_Part().Job_Setup.Statistics_Mode = true;
    Reduction_Part().Code = "job";
    Reduction_Part().File_Name = "job.hkm";
    Write_Reduction_File();
    ASSERT_EQ(Reduction_Part().Command_Status, 0);

    using namespace Hklmerge;
    // hklmerge keeps its settings in a state of its own that outlives a test, so it is reset
    // before the file is opened.
    Reset_Run_State();
    ASSERT_TRUE(runtime::Open(Control_Unit, "job.hkm").ok());
    // The three header lines by position, as the program takes them, then the keywords.
    std::string title, input, output;
    // These lines are taken by place and not by key. The writer must therefore put title, input
    // and output first and in this order, even when they are empty, or the keyword reader would
    // start at the wrong line.
    ASSERT_TRUE(runtime::Read_Line(Control_Unit, title).ok());
    ASSERT_TRUE(runtime::Read_Line(Control_Unit, input).ok());
    ASSERT_TRUE(runtime::Read_Line(Control_Unit, output).ok());
    // hklmerge reports a fatal control line by throwing Run_Stopped. Catching it lets the unit be
    // closed and the comparisons below still run, which show how far the reader got.
    try {
        Read_Control_Keywords();
    } catch (const Run_Stopped&) {
        ADD_FAILURE() << "hklmerge stopped on the written file";
    }
    runtime::Close(Control_Unit);
    EXPECT_EQ(title, "TITLE twinned crystal at 2 K");
    // "INPFIL " and "OUTFIL " are 7 characters each, so the rest of the line is the value itself.
    EXPECT_EQ(input.substr(7), Reduction_Part().Job_Setup.Input_File);
    EXPECT_EQ(output.substr(7), "job");
    const Reduction_Settings& h = Hklmerge::State().Settings;
    // An exact comparison of floats: the decimals in the file must be enough to give back the same
    // value, not merely a close one.
    EXPECT_EQ(h.Cell_Lengths, Reduction_Part().Job_Setup.Cell_Lengths);
    EXPECT_EQ(h.Cell_Angles, Reduction_Part().Job_Setup.Cell_Angles);
    EXPECT_TRUE(h.Cell_Given);
    EXPECT_EQ(h.Space_Group_Symbol, "P 21/c");
    EXPECT_FLOAT_EQ(h.Wavelength, 1.2f);
    EXPECT_EQ(h.Hkl_Type, 4);
    EXPECT_EQ(h.Transform_Matrix, Reduction_Part().Job_Setup.Transformation);
    EXPECT_TRUE(h.Transform_Given);
    EXPECT_FALSE(h.Friedel_Law);
    EXPECT_FLOAT_EQ(h.Scale_Factor, 0.05f);
    EXPECT_TRUE(h.Powder_Mode);
    EXPECT_FLOAT_EQ(h.Epsilon, 0.02f);
    EXPECT_FLOAT_EQ(h.Warning_Threshold, 0.3f);
    EXPECT_TRUE(h.Statistics_Mode);
    EXPECT_EQ(h.Kvec, Reduction_Part().Job_Setup.Propagation_Vector);
    EXPECT_TRUE(h.Domain_Mode);
    EXPECT_TRUE(h.Twin_Given);
    const Twin_Law& t = Hklmerge::State().Twin;
    EXPECT_EQ(t.Twin_Law_Name, " " + Reduction_Part().Job_Setup.Twin_Name);  // hklmerge keeps the blank after the item
    EXPECT_EQ(t.Twin_Law_Type, 1);
    // The loop below reads three matrices, so a wrong count must end the test first.
    ASSERT_EQ(t.Number_Of_Domains, 3);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(t.Domain_Matrix[std::size_t(n)], Reduction_Part().Job_Setup.Twin_Matrices[std::size_t(n)]) << n;
    EXPECT_TRUE(t.Twin_UB_Given && t.Twin_Trf_Given && t.Twin_Spg_Given);
    EXPECT_EQ(t.Twin_UB_Matrix, Reduction_Part().Job_Setup.UB_Matrix);
    EXPECT_EQ(t.Twin_Cell_Transformation, Reduction_Part().Job_Setup.UB_Transformation);
    EXPECT_EQ(t.Domain_Space_Group_Symbol, "P 21 21 21");
}

// EPSIL and WARN are not on the form: whatever value was read is written so that both readers
// take it back unchanged. F12.4 had no room for WARN 1e9 (asterisks, and hklmerge stopped on
// the saved file) and cut EPSIL 0.00005 to 0.0001.
TEST_F(HklmergewFile, EpsilonAndWarningComeBackAsTheyWereRead) {
    struct Case {
        std::string epsil, warn;
        bool hklmerge_takes;  // hklmerge refuses an EPSIL outside (0, 0.5) on its own
    };
    // The values strain F12.4 from both sides. 1e9 would need 15 characters in a field of 12,
    // 1.5e-7 would become 0.0000, and 0.123456 would lose its last two digits. 9999999.5 is the
    // edge that still fits, as 9999999.5000 fills all 12.
    const std::vector<Case> cases = {
        {"0.02", "0.30", true},         {"0.00005", "1e9", true},          {"0.123456", "2e7", true},
        {"0.4999", "9999999.5", true},  {"123456789", "12345678.9", false}, {"1.5e-7", "-3.25e-6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("EPSIL " + c.epsil + " WARN " + c.warn);
        const float epsil = std::stof(c.epsil), warn = std::stof(c.warn);
        Read_Text("TITLE t\nINPFIL a.hkl\nOUTFIL job\nEPSIL " + c.epsil + "\nWARN " + c.warn + "\n");
        // Checks the first read on its own, so that a later mismatch points to the writing or the
        // second read.
        ASSERT_EQ(Reduction_Part().Job_Setup.Epsilon, epsil);
        ASSERT_EQ(Reduction_Part().Job_Setup.Warning_Threshold, warn);
        Reduction_Part().Code = "job";
        Write_Reduction_File();
        ASSERT_EQ(Reduction_Part().Command_Status, 0);
        const std::string text = Read_File("job.hkm");
        // Fortran fills a field with asterisks when the number does not fit, and no reader can
        // turn those back into a value.
        EXPECT_EQ(text.find('*'), std::string::npos) << text;

        Clear_Reduction_Setup();
        Reduction_Part().File_Name = "job.hkm";
        Read_Reduction_File();
        EXPECT_EQ(Reduction_Part().Job_Setup.Epsilon, epsil) << text;
        EXPECT_EQ(Reduction_Part().Job_Setup.Warning_Threshold, warn) << text;

        using namespace Hklmerge;
        Reset_Run_State();
        ASSERT_TRUE(runtime::Open(Control_Unit, "job.hkm").ok());
        std::string header;
        for (int n = 0; n < 3; ++n) ASSERT_TRUE(runtime::Read_Line(Control_Unit, header).ok());
        // A stop is recorded rather than reported as a failure, since it is the right outcome for
        // the row with EPSIL 123456789.
        bool stopped = false;
        try {
            Read_Control_Keywords();
        } catch (const Run_Stopped&) {
            stopped = true;
        }
        // Closed on both paths, because the next case opens the same unit again.
        runtime::Close(Control_Unit);
        EXPECT_EQ(stopped, !c.hklmerge_takes) << text;
        // After a refusal the keywords were not read to the end, so the settings are compared only
        // where hklmerge accepts the file.
        if (c.hklmerge_takes) {
            EXPECT_EQ(Hklmerge::State().Settings.Epsilon, epsil) << text;
            EXPECT_EQ(Hklmerge::State().Settings.Warning_Threshold, warn) << text;
        }
    }
    // A value that F12.4 holds exactly keeps the layout stored files have.
    Read_Text("TITLE t\nINPFIL a.hkl\nOUTFIL job\nEPSIL 0.02\nWARN 1e6\n");
    Reduction_Part().Code = "job";
    Write_Reduction_File();
    const std::string text = Read_File("job.hkm");
    EXPECT_NE(text.find("\nEPSIL       0.0200\nWARN 1000000.0000\n"), std::string::npos) << text;
}

TEST_F(HklmergewFile, AFailedWriteLeavesTheFileAndGoesOn) {
    // A folder that bears the file's name makes the save fail without relying on access rights.
    std::filesystem::create_directory("taken.hkm");
    Reduction_Part().Job_Setup = Full_Setup();
    Reduction_Part().Code = "taken";
    Reduction_Part().File_Name = "taken.hkm";
    Write_Reduction_File();
    // A failed save gives 1, while a failed read gives -1, so the two can be told apart by the
    // status.
    EXPECT_EQ(Reduction_Part().Command_Status, 1);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"Save procedure was impossible for the Input Hklmerge File!"});
    EXPECT_TRUE(std::filesystem::is_directory("taken.hkm"));
    // The failed save must also clean up after itself: no temporary file may remain beside the
    // target.
    EXPECT_TRUE(runtime::Temporary_Files_Of("taken.hkm").empty());
}

// The code is looked up in steps: the OUTFIL line of the named control file, then the record's
// Output_Code if there is no such file, and last the name that was passed in.
TEST_F(HklmergewFile, TheOutputCodeIsTheOneHklmergeTakes) {
    Write_File("job.hkm", "TITLE x\nINPFIL a.hkl\nOUTFIL    other run  \n");
    // Outer blanks go and the inner one stays, so the name is "other run" and not its first word.
    EXPECT_EQ(Output_Code_For("job"), "other run");
    Reduction_Part().Job_Setup.Output_Code = "from record";
    EXPECT_EQ(Output_Code_For("absent"), "from record");
    Reduction_Part().Job_Setup.Output_Code.clear();
    EXPECT_EQ(Output_Code_For("absent"), "absent");
}

TEST_F(HklmergewFile, NumberTextsCountEveryNumberAndStoreNoMoreThanTheirRoom) {
    struct Case {
        const char* text;
        int count;
    };
    const Case cases[] = {{"1 2 3 4 5 6 7 8 9", 9}, {"1 2 3 4 5 6 7 8 9 10", 10}, {"1 2 3 4 5 6 7 8 9 10 11 12", 10},
                          {"", 0}, {"1 2 x 4", 2}, {"  -1.5E2 0.25 ", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One place more than the function is given: the tenth holds -7 as a marker and shows a
        // write past the nine values.
        std::array<float, 10> room{};
        room.fill(-7.0f);
        // The count goes one beyond the room and no further: 10 and 12 numbers both return 10,
        // which tells the caller that there are too many. Reading stops at the first text that is
        // no number, so "1 2 x 4" gives 2.
        EXPECT_EQ(Split_Numbers(c.text, std::span(room).first(9)), c.count);
        EXPECT_EQ(room[9], -7.0f);  // nothing beyond the nine values
    }
    std::array<float, 3> k{};
    EXPECT_EQ(Split_Numbers("  -1.5E2 0.25 1", k), 3);
    EXPECT_EQ(k, (Vec3<float>{-150.0f, 0.25f, 1.0f}));
    // Each value takes 10 columns with 4 decimals, so -150.0000 with its 9 characters gets one
    // blank before it.
    EXPECT_EQ(Fixed_Values_Text(k, 10, 4), " -150.0000    0.2500    1.0000");
    const struct { const char* path; const char* folder; const char* file; const char* code; } names[] = {
        {"/data/run/job.v2.hkm", "/data/run/", "job.v2.hkm", "job"},
        {"C:\\data\\job.hkm", "C:\\data\\", "job.hkm", "job"},
        {"job", "", "job", "job"}};
    for (const auto& n : names) {
        // The folder keeps its last separator, / or \, so folder and file joined give the path
        // again; a bare name has an empty folder. The code ends at the first dot, not the last:
        // job.v2.hkm gives job.
        EXPECT_EQ(Folder_Part(n.path), n.folder);
        EXPECT_EQ(File_Part(n.path), n.file);
        EXPECT_EQ(Code_Of(File_Part(n.path)), n.code);
    }
}

}  // namespace
