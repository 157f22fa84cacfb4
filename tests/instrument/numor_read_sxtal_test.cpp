// Single-crystal numor readers: whole-file layouts and the frame-by-frame reader.
#include "library/instrument/numor_read.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/instrument/numor_records.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "tests/instrument/numor_read_fixture.hpp"

using namespace LTMD_Instrument_Data;
using namespace numor_fixture;

namespace {

// Reads single-crystal numors written by the fixture and checks header, frames and error messages,
// first for the layouts read as a whole file (P07, P08, P11) and then for P13, which is read frame
// by frame. Expect_Frame recomputes a frame with the same functions that wrote it and compares it
// with one column of the record. The P13 tests hand the same record to several reads, since it
// carries the file name and the line counts from which a later read finds its frames. The last
// test also catches the run-time's long-line stop, which reports through a global string.
class Sxtal_Numors : public Numor_Read_Test {};

// Column counts from 0 in the record, frame from 1 in the file. They are separate because a
// selection can put any frame in any column: frame 3 may well be in column 0.
void Expect_Frame(const Sxtal_Numor_Record& r, int column, int frame, int angles, int pixels) {
    SCOPED_TRACE(testing::Message() << "column " << column << " frame " << frame);
    const auto v = Sxtal_Frame_Values(frame, angles);
    // A failed ASSERT leaves only this helper, and the calling test goes on. It stands before the
    // element checks so that they do not index an array of the wrong shape.
    ASSERT_EQ(r.Per_Frame_Values.Rows, angles + 3);
    EXPECT_FLOAT_EQ(r.Per_Frame_Values(0, column), 0.001f * float(v[0]));
    EXPECT_FLOAT_EQ(r.Per_Frame_Values(1, column), float(v[1]));
    EXPECT_FLOAT_EQ(r.Per_Frame_Values(2, column), float(v[2]));
    // Time and angles are scaled from thousandths, while monitor and total counts are taken as
    // they are. Angle 1 of frame 2 is written as 1020 and read as 1.02.
    for (int a = 3; a < angles + 3; ++a)
        EXPECT_FLOAT_EQ(r.Per_Frame_Values(a, column), 0.001f * float(v[std::size_t(a)]));
    const auto c = Sxtal_Frame_Counts(frame, pixels);
    for (int j = 0; j < pixels; ++j) EXPECT_EQ(r.Counts(j, column), float(c[std::size_t(j)]));
}

}  // namespace

TEST_F(Sxtal_Numors, Whole_File_Layouts_Read_Header_And_Frames) {
    for (const std::string code : {"P07", "P08", "P11"}) {
        SCOPED_TRACE(code);
        Sxtal_Numor_Record r;
        Read_Sxtal_Numor(Save(Make_Sxtal(code, 4, 2, 24), code), " " + code, r);
        ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
        EXPECT_EQ(r.Numor, 12345);
        EXPECT_EQ(r.Instrument, code);
        EXPECT_EQ(r.Title, "Ho2Ti2O7 at 1.5 K");
        EXPECT_EQ(r.Scan_Type, "omega");
        EXPECT_EQ(r.Num_Frames, 4);
        EXPECT_EQ(r.Num_Pixels, 24);
        EXPECT_EQ(r.Num_Angles, 2);
        // The first integer parameter is I1(25), which the header function sets to 5.
        EXPECT_EQ(r.Integer_Params[0], 5);
        // F1(i) = i / 4: hkl_min 1..3, angles 4..8, UB rows 9..17, wavelength 18, ...
        EXPECT_FLOAT_EQ(r.Hkl_Min[2], 0.75f);
        EXPECT_FLOAT_EQ(r.Angles[4], 2.0f);
        EXPECT_FLOAT_EQ(r.UB[0][1], 2.5f);  // F1(10): first row, second column
        EXPECT_FLOAT_EQ(r.UB[1][0], 3.0f);  // F1(12)
        // Four times the expected value gives the position in F1: 4.5 is F1(18), 5.5 is F1(22),
        // 12.5 is F1(50). A reader that is off by one place misses by 0.25 and fails.
        EXPECT_FLOAT_EQ(r.Wavelength, 4.5f);
        EXPECT_FLOAT_EQ(r.Hkl_Max[0], 5.5f);
        EXPECT_FLOAT_EQ(r.Hkl_Step[2], 6.75f);
        EXPECT_FLOAT_EQ(r.Real_Param_30, 7.5f);
        EXPECT_FLOAT_EQ(r.Scan_Values[0], 9.0f);
        EXPECT_FLOAT_EQ(r.Preset, 9.75f);
        EXPECT_FLOAT_EQ(r.Coupling_Factor, 10.75f);
        EXPECT_FLOAT_EQ(r.Magnetic_Field, 12.5f);
        for (int k = 1; k <= 4; ++k) Expect_Frame(r, k - 1, k, 2, 24);
    }
}

TEST_F(Sxtal_Numors, Scan_Type_And_Header_Only) {
    Sxtal_Numor_Record r;
    // Four angles: seven frame values make the scan a q-scan for P07 and P08, not for P11.
    Read_Sxtal_Numor(Save(Make_Sxtal("P07", 2, 4, 8), "q7"), "P07", r);
    EXPECT_EQ(r.Scan_Type, "q-scan");
    Read_Sxtal_Numor(Save(Make_Sxtal("P11", 2, 4, 8), "q11"), "P11", r);
    EXPECT_EQ(r.Scan_Type, "omega");
    // One angle gives four frame values, too few for the rule above, so only the blank text can
    // make this a q-scan.
    Read_Sxtal_Numor(Save(Make_Sxtal("P08", 1, 1, 8, ""), "blank"), "P08", r);
    EXPECT_EQ(r.Scan_Type, "q-scan");  // a blank scan type in the file

    Read_Sxtal_Numor(Save(Make_Sxtal("P07", 3, 2, 8), "h"), "p07", r, true);
    ASSERT_FALSE(Instrument_Data_Error);
    EXPECT_FALSE(Numor_Header_Only);
    EXPECT_EQ(r.Num_Frames, 3);
    EXPECT_FALSE(r.Counts.Allocated());
    EXPECT_FALSE(r.Per_Frame_Values.Allocated());
}

TEST_F(Sxtal_Numors, Dispatch_Messages) {
    Sxtal_Numor_Record r;
    // The fourth character counts, so P07X is not read as P07; the name is refused although the
    // file does not exist either.
    Read_Sxtal_Numor("x", "P07X", r);
    EXPECT_EQ(Instrument_Data_Error_Message, " Not Implemented for the SXTAL Instrument name: P07X");
    // Header only is asked for and the call fails early. The switch must be put back on that path
    // too, or the next read would skip its counts.
    Read_Sxtal_Numor("/data/012345.Z", "P07", r, true);
    EXPECT_EQ(Instrument_Data_Error_Message,
              " Numor file is compressed. Please uncompress the numor before to use this routine");
    EXPECT_FALSE(Numor_Header_Only);
    Read_Sxtal_Numor("", "P07", r);
    EXPECT_FALSE(Instrument_Data_Error);

    // A ".Z" in a directory name (a user's "j.Zhang" folder) is no compressed numor: the file
    // in it is read.
    std::filesystem::create_directories(dir / "j.Zhang");
    Read_Sxtal_Numor(Save(Make_Sxtal("P07", 2, 1, 8), "j.Zhang/012345"), "P07", r);
    EXPECT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_EQ(r.Num_Frames, 2);
}

// Damaged copies: each is refused with its message.
TEST_F(Sxtal_Numors, Damaged_Copies_Are_Refused) {
    const Numor_Writer good = Make_Sxtal("P07", 3, 2, 24);
    // Builds a numor of three frames where only frame 2 has a different number of values. A whole
    // frame has 3 + 2 angles = 5: with 3 the angles are missing, with 6 the column overflows, and
    // with 0 the outcome depends on the instrument.
    auto frame_with = [&](int values_in_frame_2, const std::string& code = "P07") {
        Numor_Writer w;
        Sxtal_Header(w, code, 12345, 3, 2, 24);
        for (int k = 1; k <= 3; ++k) {
            auto v = Sxtal_Frame_Values(k, 2);
            if (k == 2) v.resize(std::size_t(values_in_frame_2), 1.0);
            w.F(v);
            w.I(Sxtal_Frame_Counts(k, 24));
        }
        return w;
    };
    Numor_Writer wrong_counts;
    // The header declares two frames and only one is written, with 23 of its 24 cells. The refusal
    // must name frame 1, so the counts are checked before the next frame is looked for.
    Sxtal_Header(wrong_counts, "P07", 12345, 2, 2, 24);
    wrong_counts.F(Sxtal_Frame_Values(1, 2));
    wrong_counts.I(Sxtal_Frame_Counts(1, 23));
    Numor_Writer short_i1;
    short_i1.R(1);
    short_i1.A(A1_Text("P07"));
    short_i1.A("t");
    // I1(2) = 2 is the detector kind of the good files; with 1 the refusal could be the one for a
    // point detector instead.
    short_i1.I(Integers(30, {{2, 2}}));
    short_i1.F(std::vector<double>(50, 1.0));
    Numor_Writer short_f1;
    short_f1.R(1);
    short_f1.A(A1_Text("P07"));
    short_f1.A("t");
    short_f1.I(Integers(31, {{2, 2}}));
    short_f1.F(std::vector<double>(49, 1.0));
    Numor_Writer truncated = good;
    // The last line holds the final 4 of frame 3's 24 cells. The F block of that frame is whole,
    // which is why the message is about counts and not about time and monitor.
    truncated.lines.resize(truncated.lines.size() - 1);
    Numor_Writer fewer_frames = good;
    fewer_frames.lines.resize(fewer_frames.lines.size() - 8);  // the third frame's F (3) and I (5) blocks

    struct Case {
        const char* what;
        std::string instrument;
        Numor_Writer numor;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"three frame values", "P07", frame_with(3),
         "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: 2, Numor: 12345"},
        {"frame values beyond the column", "P07", frame_with(6),
         "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: 2, Numor: 12345"},
        {"P11 frame without values", "P11", frame_with(0, "P11"),
         "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: 2, Numor: 12345"},
        {"counts of a frame", "P07", wrong_counts, "Problem reading Counts in the Frame: 1"},
        {"point detector", "P08", Make_Sxtal("P08", 1, 1, 4, "omega", 1),
         "This numor was made using Point detector in the P08 Instrument"},
        {"short I1", "P07", short_i1, " Block I1 of the numor holds 30 values, 31 needed"},
        {"short F1", "P07", short_f1, " Block F1 of the numor holds 49 values, 50 needed"},
        {"truncated", "P07", truncated, "Problem reading Counts in the Frame: 3"},
        {"fewer frames than declared", "P07", fewer_frames,
         "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: 3, Numor: 12345"},
        {"another instrument", "P11", Make_Sxtal("P07", 1, 1, 4), "This numor does not correspond with P11 Format"},
        {"empty", "P08", Numor_Writer{}, ""},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The index gives each case its own file name within the one scratch directory.
        const std::string file = Save(c.numor, "case" + std::to_string(index++));
        Sxtal_Numor_Record r;
        Read_Sxtal_Numor(file, c.instrument, r);
        // The message of this case contains the path, which is not known until the file is saved,
        // so the table leaves it empty and it is put together here.
        if (c.message.empty() && std::string(c.what) == "empty") {
            EXPECT_EQ(Instrument_Data_Error_Message, " Problems trying to read the Numor for P08 Instrument in file " + file);
        } else if (c.message.empty()) {
            EXPECT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
        } else {
            EXPECT_TRUE(Instrument_Data_Error);
            EXPECT_EQ(Instrument_Data_Error_Message, c.message);
        }
    }
    // A frame F block declaring no value leaves its column at zero and the read goes on.
    Sxtal_Numor_Record r;
    // P07 accepts the empty F block that P11 refuses in the table above. Frame 3 has to land in
    // column 2 still, so the empty frame keeps its place.
    Read_Sxtal_Numor(Save(frame_with(0), "zero"), "P07", r);
    EXPECT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_EQ(r.Per_Frame_Values(1, 1), 0.0f);
    Expect_Frame(r, 2, 3, 2, 24);
}

TEST_F(Sxtal_Numors, P13_Reads_Selected_Frames_From_The_Open_File) {
    const std::string file = Save(Make_P13(10, 1, 16), "p13");
    Sxtal_Numor_Record r;
    Read_Sxtal_Numor(file, "P13", r);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_EQ(r.File_Name, file);
    EXPECT_TRUE(r.Scan_Type.empty());  // no q-scan default
    EXPECT_EQ(r.Numor, 777);
    ASSERT_EQ(r.Counts.Columns, 10);
    for (int k = 1; k <= 10; ++k) Expect_Frame(r, k - 1, k, 1, 16);
    // The header part: R (2), A (3), A (3), I1 of 31 (6), F1 of 50 (12) lines; a frame: S (2),
    // F of 4 (3), I of 16 (4).
    EXPECT_EQ(r.Header_Line_Count, 26);
    EXPECT_EQ(r.Block_Line_Count, 9);

    // With ten frames in the file, 0 and 99 are out of range and are dropped without an error. The
    // repeated 3 is kept and fills two columns, so the columns follow the selection as given.
    const std::vector<int> some = {0, 3, 99, 3};
    Read_Sxtal_Numor(file, "P13", r, std::nullopt, std::span<const int>(some));
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_EQ(r.Selected_Frames, (std::vector<int>{3, 3}));
    Expect_Frame(r, 0, 3, 1, 16);
    Expect_Frame(r, 1, 3, 1, 16);
    // Forward then back on the same open file.
    for (int frame : {5, 2, 10, 1}) {
        const std::vector<int> one = {frame};
        Read_Numor_P13(file, r, std::span<const int>(one));
        ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
        Expect_Frame(r, 0, frame, 1, 16);
    }
    // Dropping bad numbers is no error as long as one good frame remains; here none does.
    const std::vector<int> none = {0, 11};
    Read_Numor_P13(file, r, std::span<const int>(none));
    EXPECT_EQ(Instrument_Data_Error_Message, " Invalid frames selection.");

    // A file that ends before its last declared frame is refused on that frame.
    Numor_Writer short_file = Make_P13(4, 1, 16);
    // Nine lines are exactly frame 4. The three frames before it stay in the record after the
    // refusal.
    short_file.lines.resize(short_file.lines.size() - 9);
    const std::string cut = Save(short_file, "p13_cut");
    Sxtal_Numor_Record c;
    Read_Sxtal_Numor(cut, "P13", c);
    EXPECT_EQ(Instrument_Data_Error_Message,
              "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: 4, Numor:   777");
    Expect_Frame(c, 2, 3, 1, 16);

    Numor_Writer no_frame;
    // The header declares one frame but no S block follows, so the file ends where the first frame
    // should begin.
    Sxtal_Header(no_frame, "P13", 1, 1, 1, 4);
    const std::string header_only_file = Save(no_frame, "p13_noframe");
    Read_Sxtal_Numor(header_only_file, "P13", c);
    EXPECT_EQ(Instrument_Data_Error_Message, " " + header_only_file + " has no frame.");
    EXPECT_TRUE(c.File_Name.empty());  // read again next time
    const std::string missing = (dir / "none").string();
    Read_Sxtal_Numor(missing, "P13", c);
    EXPECT_EQ(Instrument_Data_Error_Message, " The file " + missing + " does not exist.");
    // This file has a complete frame, which leaves the code P11 in its header as the one thing
    // that does not match.
    Read_Sxtal_Numor(Save([] {
        Numor_Writer w;
        Sxtal_Header(w, "P11", 1, 1, 1, 4);
        w.S(1);
        w.F(Sxtal_Frame_Values(1, 1));
        w.I(Sxtal_Frame_Counts(1, 4));
        return w;
    }(), "p13_other"), "P13", c);
    EXPECT_EQ(Instrument_Data_Error_Message, "This numor does not match with P13 Format");
}

namespace {

// The stop handler is a plain function with no state of its own, so it leaves its text here. The
// string outlives a read and must be cleared before each one that is checked.
std::string Stopped_With;
void Note_Stop(const std::string& text) { Stopped_With = text; }

}  // namespace

// A frame line over the run-time's limit (a file that is no numor) is read in bounded pieces:
// the long-line stop names the file and the line, whether the frame is reached reading on or
// through the offsets of the frames before it, and the frame is refused.
TEST_F(Sxtal_Numors, P13_A_Line_Over_The_Limit_Is_Named_With_Its_Number) {
    Numor_Writer w = Make_P13(4, 1, 16);
    // header 26 lines, frames of 9: line 46 is the second line of frame 3
    w.lines[45] = std::string(runtime::Longest_Line + 1, '7');
    const std::string file = Save(w, "p13_long");
    // The handler is in force as long as this object lives, so it is declared ahead of the reads
    // and covers them all.
    const runtime::Long_Line_Stop_Scope scope(&Note_Stop);
    const std::string text =
        "Line 46 of " + file + " is longer than " + std::to_string(runtime::Longest_Line) + " characters: the file is not read";
    Sxtal_Numor_Record r;
    Stopped_With.clear();
    Read_Sxtal_Numor(file, "P13", r);
    EXPECT_EQ(Stopped_With, text);
    EXPECT_EQ(Instrument_Data_Error_Message,
              "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: 3, Numor:   777");
    for (const int frame : {1, 3}) {
        SCOPED_TRACE(frame);
        Stopped_With.clear();
        const std::vector<int> one = {frame};
        Read_Numor_P13(file, r, std::span<const int>(one));
        EXPECT_EQ(Stopped_With, frame == 3 ? text : std::string());
    }
}
