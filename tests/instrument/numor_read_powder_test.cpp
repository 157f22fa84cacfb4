// Powder numor readers: fixtures of every layout read to the expected values; damaged copies
// refused with their messages.
#include "library/instrument/numor_read.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/instrument/numor_records.hpp"
#include "tests/instrument/numor_read_fixture.hpp"

using namespace LTMD_Instrument_Data;
using namespace numor_fixture;

namespace {

// Writes small powder numors to a scratch directory, reads them through Read_Powder_Numor or the
// labelled P14 reader, and compares the record or the error message with the numbers the writer
// was given. A damaged copy comes from a good writer, either by dropping lines at the end or by
// exchanging one block with Replace_Block, so the rest of the file stays as the reader expects it.
// Many tests pass one record through several reads, which also shows that a read leaves nothing
// from the one before. The error pair and the header-only switch are globals of the library; the
// base fixture resets them around each test.
class Powder_Numors : public Numor_Read_Test {};

// Lines of a writer with line `index` (0-based) replaced or removed.
Numor_Writer Without_Last_Lines(Numor_Writer w, int n) {
    // The writer comes in by value, so the caller's good copy stays whole. n must not exceed the
    // number of lines: the subtraction is unsigned and would wrap to a huge size. The count in the
    // cut block's own header is left as it was, so it promises more than the file holds.
    w.lines.resize(w.lines.size() - std::size_t(n));
    return w;
}

// Replaces the block of a letter and occurrence by the lines another writer gives.
Numor_Writer Replace_Block(const Numor_Writer& w, char letter, int occurrence, const Numor_Writer& block) {
    // The occurrence counts from 1 within one letter, so 'F', 3 is the third F block whatever
    // stands between. An empty writer as the block deletes the old one, and an occurrence that is
    // not found gives back an unchanged copy.
    Numor_Writer out;
    int seen = 0;
    bool skipping = false;
    for (const auto& line : w.lines) {
        // A block starts at a line whose first ten characters are the same capital letter. When
        // the whole line is that letter, find_first_not_of returns npos, which also passes the >=
        // 10 test. Data lines start with blanks, digits or mixed text and so do not match.
        const bool marker = line.size() >= 10 && line.find_first_not_of(line[0]) >= 10 && std::isupper(line[0]);
        if (marker) {
            // Each marker ends the skipping before it is tested itself, so just the lines up to
            // the next marker are dropped. Without this reset everything after the replaced block
            // would be lost.
            skipping = false;
            // The counter moves only when the letter matches, because && does not evaluate its
            // right side otherwise.
            if (line[0] == letter && ++seen == occurrence) {
                out.lines.insert(out.lines.end(), block.lines.begin(), block.lines.end());
                skipping = true;
                continue;
            }
        }
        if (!skipping) out.lines.push_back(line);
    }
    return out;
}

}  // namespace

TEST_F(Powder_Numors, P01_Reads_Points_Cells_And_Header) {
    // The instrument name is passed with leading blanks and in lower case, and the record must
    // still say P01: the name is trimmed and raised before it is compared.
    const std::string file = Save(Make_P01(54321, 3), "054321");
    Powder_Numor_Record r;
    Read_Powder_Numor(file, "  p01", r);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_EQ(r.Numor, 54321);
    EXPECT_EQ(r.Instrument, "P01");
    // The ten columns of the first text keep their two padding blanks, and three more stand
    // between it and the date, which makes five in all.
    EXPECT_EQ(r.Header, "D19CYCLE     17-Mar-26 10:22:33");
    EXPECT_EQ(r.Title, "Iron oxide at room temperature");
    EXPECT_EQ(r.Scan_Type, "2theta");
    EXPECT_EQ(r.Principal_Angle, 3);
    EXPECT_EQ(r.Num_Angles, 2);
    EXPECT_EQ(r.Num_Frames, 3);
    EXPECT_EQ(r.Num_Pixels, 25);
    EXPECT_FLOAT_EQ(r.Wavelength, 2.52f);
    EXPECT_FLOAT_EQ(r.Temperatures[1], 301.5f);
    EXPECT_FLOAT_EQ(r.Magnetic_Field, 0.75f);
    // Time: the sum of the scaled times; monitor: the mean of the points' monitors.
    EXPECT_NEAR(r.Count_Time, 2.501 + 2.502 + 2.503, 1e-5);
    // The monitors are 1000, 2000 and 3000, so the mean is 2000. A sum would give 6000, which is
    // how P01's monitor differs from its time.
    EXPECT_FLOAT_EQ(r.Monitor, 2000.0f);
    ASSERT_EQ(r.Per_Frame_Values.Rows, 4);
    ASSERT_EQ(r.Counts.Rows, 25);
    ASSERT_EQ(r.Counts.Columns, 3);
    // The file holds monitor before time, while the record has time in row 0 and monitor in row 1.
    // Time and angle are scaled by 0.001, the monitor is not: point 2 has 2502 ms and 20200
    // millidegrees, read as 2.502 and 20.2. Row 3 is the unused fourth value of each point.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FLOAT_EQ(r.Per_Frame_Values(0, k - 1), 0.001f * float(2500 + k));
        EXPECT_FLOAT_EQ(r.Per_Frame_Values(1, k - 1), float(1000 * k));
        EXPECT_FLOAT_EQ(r.Per_Frame_Values(2, k - 1), 0.001f * float(20000 + 100 * k));
        EXPECT_FLOAT_EQ(r.Per_Frame_Values(3, k - 1), 0.0f);
        for (int j = 1; j <= 25; ++j) EXPECT_EQ(r.Counts(j - 1, k - 1), float(Cell_Count(j, k)));
    }

    // The same record is read again with header only, so the arrays filled above must be released
    // and not just left alone. The switch was set for this one call and must be off again
    // afterwards, or later reads would silently bring no counts.
    Read_Powder_Numor(file, "P01", r, true);
    EXPECT_FALSE(Instrument_Data_Error);
    EXPECT_FALSE(Numor_Header_Only);
    EXPECT_EQ(r.Num_Frames, 3);
    EXPECT_FALSE(r.Counts.Allocated());
    EXPECT_FALSE(r.Per_Frame_Values.Allocated());
}

TEST_F(Powder_Numors, Dispatch_By_Name_And_Code) {
    Powder_Numor_Record r;
    // A stale number is planted first: an empty file name is no error, yet the record must still
    // be reset to 0.
    r.Numor = 5;
    Read_Powder_Numor("", "P01", r);
    EXPECT_FALSE(Instrument_Data_Error);
    EXPECT_EQ(r.Numor, 0);
    Read_Powder_Numor("file", "   ", r);
    EXPECT_FALSE(Instrument_Data_Error);

    // None of these paths exists. The compression message therefore shows that the name is judged
    // before the file is opened, while the next two get as far as the open and fail there.
    Read_Powder_Numor("/data/p01/054321.Z", "P01", r);
    EXPECT_EQ(Instrument_Data_Error_Message,
              " Numor file is compressed. Please uncompress the numor before to use this routine");
    Read_Powder_Numor("/data/x.Zip/054321", "P01", r);  // ".Z" in the directory only: read as a name
    EXPECT_EQ(Instrument_Data_Error_Message,
              " Problems trying to read the Numor for P01 Instrument in file /data/x.Zip/054321");
    // The backslash counts as a directory separator too, so the ".Z" of "a.Z1" does not belong to
    // the file name.
    Read_Powder_Numor("C:\\data\\a.Z1\\054321", "P01", r);
    EXPECT_EQ(Instrument_Data_Error_Message,
              " Problems trying to read the Numor for P01 Instrument in file C:\\data\\a.Z1\\054321");
    // The name appears in the message trimmed but in the case the caller typed.
    Read_Powder_Numor("054321", " p99 ", r);
    EXPECT_EQ(Instrument_Data_Error_Message, " Not Implemented for the Powder Instrument name: p99");
    // Four characters are compared, not three: P011 must not be taken for P01.
    Read_Powder_Numor("054321", "P011", r);
    EXPECT_EQ(Instrument_Data_Error_Message, " Not Implemented for the Powder Instrument name: P011");

    const std::string file = Save(Make_P01(7, 1), "000007");
    Read_Powder_Numor(file, "p01 line 2", r);  // only the first four characters count
    EXPECT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_EQ(r.Numor, 7);
}

// Damaged P01 copies: each is refused with its message and the record holds no data of it.
TEST_F(Powder_Numors, P01_Damaged_Copies_Are_Refused) {
    const Numor_Writer good = Make_P01(54321, 3);
    Numor_Writer short_i1;
    // I1(24) holds the number of cells, so a block of 20 values ends before the reader has all the
    // sizes it needs.
    short_i1.I(Integers(20, {{4, 3}, {5, 2}, {7, 3}}));
    Numor_Writer short_f1;
    short_f1.F(Reals(40, {{18, 2.5}}));
    Numor_Writer one_short_i2;
    {
        // Three points of 29 integers (monitor, time, angle, an unused value and 25 cells) make
        // 87. One fewer must be refused and not read as a shorter last point.
        std::vector<int> data(3 * 29 - 1, 1);
        one_short_i2.I(data);
    }
    Numor_Writer huge_frames;
    // A frame count of 100 million has to be stopped at the range check, before it is used to size
    // the arrays.
    huge_frames.I(Integers(31, {{5, 2}, {7, 100000000}, {24, 25}}));
    Numor_Writer one_angle;
    // One angle, two more values and 26 cells also add up to 29, so I2 with its 87 values fits by
    // its total. A P01 point has four values ahead of its cells, though, and 4 + 26 = 30 would run
    // past the end of the point.
    one_angle.I(Integers(31, {{5, 1}, {7, 3}, {24, 26}}));
    Numor_Writer junk_i2 = Replace_Block(good, 'I', 2, Numor_Writer{});
    {
        Numor_Writer block;
        block.I(std::vector<int>(87, 1));
        block.lines[3][5] = 'x';
        junk_i2 = Replace_Block(good, 'I', 2, block);
    }
    Numor_Writer other_code = good;
    other_code.lines[4] = A1_Text("P02");  // the character line of A1
    Numor_Writer junk;
    junk.lines = {"this is not", "a numor file"};

    const std::string name_missing = (dir / "missing").string();
    // The file is a function, so that each copy is written when its case runs and a failure in
    // writing it falls under that case's trace.
    struct Case {
        const char* what;
        std::function<std::string()> file;
        std::string message;
    };
    // The messages are compared in full, and some start with a blank that belongs to them. The
    // order of checks shows in them: form and code of the numor first, then the sizes of I1 and
    // F1, then the range of the counts, then the contents of I2.
    const std::vector<Case> cases = {
        {"missing file", [&] { return name_missing; },
         " Problems trying to read the Numor for P01 Instrument in file " + name_missing},
        {"empty file", [&] { return Save(Numor_Writer{}, "empty"); },
         " Problems trying to read the Numor for P01 Instrument in file " + (dir / "empty").string()},
        {"junk", [&] { return Save(junk, "junk"); }, "This numor does not correspond with P01 Format"},
        {"another instrument's code", [&] { return Save(other_code, "other"); },
         "This numor does not correspond with P01 Format"},
        {"truncated", [&] { return Save(Without_Last_Lines(good, 3), "truncated"); },
         " Impossible to read a line for this block!"},
        {"short I1", [&] { return Save(Replace_Block(good, 'I', 1, short_i1), "short_i1"); },
         " Block I1 of the numor holds 20 values, 24 needed"},
        {"short F1", [&] { return Save(Replace_Block(good, 'F', 1, short_f1), "short_f1"); },
         " Block F1 of the numor holds 40 values, 50 needed"},
        {"wrong count in I2", [&] { return Save(Replace_Block(good, 'I', 2, one_short_i2), "count"); },
         "Counts problems in Numor format for P01 Instrument"},
        {"oversized frame count", [&] { return Save(Replace_Block(good, 'I', 1, huge_frames), "huge"); },
         " Numbers of frames, pixels or angles out of range in Numor for P01 Instrument"},
        {"points too short for their cells", [&] { return Save(Replace_Block(good, 'I', 1, one_angle), "angle"); },
         "Counts problems in Numor format for P01 Instrument"},
        {"junk value in I2", [&] { return Save(junk_i2, "junk_i2"); }, " A bad Block I-Type has been found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new record, but the error pair is not cleared in between. The exact
        // message is what ties a failure to its own case.
        Powder_Numor_Record r;
        Read_Powder_Numor(c.file(), "P01", r);
        EXPECT_TRUE(Instrument_Data_Error);
        EXPECT_EQ(Instrument_Data_Error_Message, c.message);
    }
}

TEST_F(Powder_Numors, P02_Layouts) {
    // Layout 1: frame values in F2, counts in I2.
    Numor_Writer w1;
    w1.R(102577);
    w1.A(A1_Text("P02"));
    w1.A("Layout one");
    w1.S(0);
    // I1(25) and I1(31) are the first and the seventh of the integer parameters, hence the 9 and
    // the 3 expected below.
    w1.I(Integers(31, {{4, 1}, {5, 2}, {9, 4}, {24, 6}, {25, 9}, {31, 3}}));
    w1.F(Powder_F1());
    w1.F({2000.0, 7777.0, 555.0, 3000.0, 4000.0});
    w1.I({1, 2, 3, 4, 5, 6});
    const std::string f1 = Save(w1, "p02_1");
    Powder_Numor_Record r;
    Read_Powder_Numor(f1, "P02", r);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // Layout 1 sets a step of 0.1 although F1(37) holds 0.05, and takes the start from F1(7) =
    // 12.5, not from F1(36) = 10. Layout 2 sets 0.2 in the same place.
    EXPECT_FLOAT_EQ(r.Scan_Values[1], 0.1f);
    EXPECT_FLOAT_EQ(r.Scan_Values[0], 12.5f);
    EXPECT_EQ(r.Integer_Params[0], 9);
    EXPECT_EQ(r.Integer_Params[6], 3);
    // The column has six rows and this F2 fills five of them: time, monitor, total and two angles.
    // That leaves room for one more value, so it takes seven to overflow it in the copy below.
    ASSERT_EQ(r.Per_Frame_Values.Rows, 6);
    EXPECT_FLOAT_EQ(r.Per_Frame_Values(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(r.Per_Frame_Values(2, 0), 555.0f);
    EXPECT_FLOAT_EQ(r.Per_Frame_Values(4, 0), 4.0f);
    EXPECT_FLOAT_EQ(r.Monitor, 7777.0f);
    EXPECT_EQ(r.Counts(5, 0), 6.0f);
    // Unlike P01, the header-only read of P02 keeps both arrays allocated and still fills the
    // frame values.
    Read_Powder_Numor(f1, "P02", r, true);  // header only: frame values, counts at 0
    EXPECT_FLOAT_EQ(r.Per_Frame_Values(0, 0), 2.0f);
    EXPECT_EQ(r.Counts(5, 0), 0.0f);

    // Too many frame values for the column, and too few counts.
    Numor_Writer wide = Replace_Block(w1, 'F', 2, [] {
        Numor_Writer b;
        b.F(std::vector<double>(7, 1.0));
        return b;
    }());
    Read_Powder_Numor(Save(wide, "wide"), "P02", r);
    EXPECT_EQ(Instrument_Data_Error_Message, "Problem reading Time, Monitor, Counts, Angles parameters in Numor:102577");
    Numor_Writer few = Replace_Block(w1, 'I', 2, [] {
        Numor_Writer b;
        b.I({1, 2, 3});
        return b;
    }());
    Read_Powder_Numor(Save(few, "few"), "P02", r);
    EXPECT_EQ(Instrument_Data_Error_Message, "Problem reading Counts in Numor:102577");

    // Layout 2: monitor, time, start and the counts in I2.
    Numor_Writer w2;
    w2.R(102576);
    w2.A(A1_Text("P02"));
    w2.A("Layout two");
    w2.S(0);
    // I1 has just 8 values here, so the sizes cannot come from I1(24). The number of cells follows
    // from the length of I2: 7 values less the 3 in front leave 4.
    w2.I(Integers(8, {{8, 42}}));
    w2.F(Reals(48, {{18, 1.54}, {46, 10.0}, {47, 11.0}, {48, 12.0}}));
    w2.I({9000, 60000, 15000, 7, 8, 9, 10});
    Read_Powder_Numor(Save(w2, "p02_2"), "P02", r);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_FLOAT_EQ(r.Scan_Values[1], 0.2f);
    EXPECT_EQ(r.Integer_Params[0], 42);
    EXPECT_EQ(r.Num_Pixels, 4);
    EXPECT_FLOAT_EQ(r.Count_Time, 60.0f);
    EXPECT_FLOAT_EQ(r.Scan_Values[0], 15.0f);
    EXPECT_EQ(r.Counts(3, 0), 10.0f);
    EXPECT_FALSE(r.Per_Frame_Values.Allocated());

    // Layout 3: counts as reals in F2, kept exactly.
    Numor_Writer w3;
    w3.R(3);
    w3.A(A1_Text("P02"));
    w3.A("Layout three");
    w3.S(0);
    // With no I2 in the file, the cells are counted from F2 and the monitor comes from F1(1).
    w3.I(Integers(8, {}));
    w3.F(Reals(18, {{1, 500.0}, {2, 30.0}, {3, 5.0}, {18, 2.4}}));
    w3.F({1.25, 2.5, 3.75});
    Read_Powder_Numor(Save(w3, "p02_3"), "P02", r);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_EQ(r.Num_Pixels, 3);
    EXPECT_FLOAT_EQ(r.Counts(2, 0), 3.75f);
    EXPECT_FLOAT_EQ(r.Monitor, 500.0f);

    Numor_Writer none = w3;
    none.F({1.0});  // a third F block matches no layout
    Read_Powder_Numor(Save(none, "p02_none"), "P02", r);
    EXPECT_EQ(Instrument_Data_Error_Message, "This numor does not correspond with P02 Format");
}

TEST_F(Powder_Numors, P03_Frames) {
    // The code is in lower case inside the file this time, and it must match P03 all the same.
    const std::string file = Save(Make_P03(808, 3, "p03"), "p03");
    Powder_Numor_Record r;
    Read_Powder_Numor(file, "P03", r);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_EQ(r.Title, "Silicon standard");
    EXPECT_EQ(r.Scan_Type, "2theta");
    EXPECT_EQ(r.Calc_Angle_Type, 2);
    EXPECT_EQ(r.Integer_Params[6], 17);
    EXPECT_FLOAT_EQ(r.Scan_Values[1], 0.05f);
    EXPECT_NEAR(r.Count_Time, 1.0 + 2.0 + 3.0, 1e-5);
    EXPECT_FLOAT_EQ(r.Monitor, 5002.0f);  // mean of 5001, 5002, 5003
    ASSERT_EQ(r.Per_Frame_Values.Rows, 4);
    EXPECT_FLOAT_EQ(r.Per_Frame_Values(2, 1), 123456.0f);  // total counts unscaled
    EXPECT_FLOAT_EQ(r.Per_Frame_Values(3, 2), 10.15f);
    EXPECT_EQ(r.Counts(127, 2), float(Cell_Count(128, 3)));

    // A header-only P03 read goes as far as the values of frame 1, so time and monitor are that
    // frame's (1 s and 5001) and not the sum and the mean. The counts are allocated but stay at 0.
    Read_Powder_Numor(file, "P03", r, true);
    EXPECT_FALSE(Instrument_Data_Error);
    EXPECT_FLOAT_EQ(r.Count_Time, 1.0f);  // frame 1's time and monitor
    EXPECT_FLOAT_EQ(r.Monitor, 5001.0f);
    EXPECT_EQ(r.Counts(0, 0), 0.0f);

    // Frame 2 with one value too many: frame 1 kept, the monitor the sum of the accepted frames.
    Numor_Writer long_frame = Replace_Block(Make_P03(808, 3), 'F', 3, [] {
        Numor_Writer b;
        b.F({1.0, 2.0, 3.0, 4.0, 5.0});
        return b;
    }());
    Read_Powder_Numor(Save(long_frame, "long"), "P03", r);
    EXPECT_EQ(Instrument_Data_Error_Message, "Problem reading Time, Monitor, Counts, Angles parameters in Frame: 2 Numor:   808");
    EXPECT_EQ(r.Counts(0, 0), float(Cell_Count(1, 1)));
    EXPECT_EQ(r.Counts(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(r.Monitor, 5001.0f);

    Numor_Writer short_counts = Replace_Block(Make_P03(808, 3), 'I', 4, [] {
        Numor_Writer b;
        b.I(std::vector<int>(127, 1));
        return b;
    }());
    Read_Powder_Numor(Save(short_counts, "short_counts"), "P03", r);
    EXPECT_EQ(Instrument_Data_Error_Message, "Problem reading Counts in Frame: 3");

    // Fewer frames in the file than the header declares.
    Numor_Writer missing = Make_P03(808, 3);
    missing.lines.resize(missing.lines.size() - 18);  // drop the last F (3 lines) and I (15) blocks
    Read_Powder_Numor(Save(missing, "missing_frame"), "P03", r);
    EXPECT_EQ(Instrument_Data_Error_Message, "Problem reading Time, Monitor, Counts, Angles parameters in Frame: 3 Numor:   808");

    Read_Powder_Numor(Save(Make_P03(808, 1, "P05"), "wrong"), "P03", r);
    EXPECT_EQ(Instrument_Data_Error_Message, "This numor does not correspond to P03 Format");
}

TEST_F(Powder_Numors, P05_Nine_Detectors) {
    Numor_Writer w;
    w.R(4242);
    w.A(A1_Text("p05"));
    w.A("Title   : Vanadium can      Subtitle: none");
    std::vector<double> f1(39, 0.0);
    // Each value equals its position, so an expected number below names the place in F1 it was
    // read from: the monitor 1 is F1(1), the wavelength 5 is F1(5).
    for (int i = 1; i <= 39; ++i) f1[std::size_t(i) - 1] = i;
    w.F(f1);
    w.F({4.5, 5.5, 6.5});
    for (int k = 1; k <= 9; ++k) {
        std::vector<int> cells;
        for (int j = 1; j <= 64; ++j) cells.push_back(Cell_Count(j, k));
        w.I(cells);
    }
    Powder_Numor_Record r;
    Read_Powder_Numor(Save(w, "p05"), "P05", r);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_EQ(r.Instrument, "P05");
    // The text is cut out between the first colon and "Subtitle"; the blank after the colon stays
    // and the trailing ones go.
    EXPECT_EQ(r.Title, " Vanadium can");
    EXPECT_EQ(r.Scan_Type, "2Theta");
    EXPECT_FLOAT_EQ(r.Monitor, 1.0f);
    EXPECT_FLOAT_EQ(r.Count_Time, 2.0f);
    EXPECT_FLOAT_EQ(r.Wavelength, 5.0f);
    EXPECT_FLOAT_EQ(r.Scan_Values[0], 12.0f);
    // The three values of F2 land in reverse order: the last one, 6.5, is the first temperature.
    EXPECT_FLOAT_EQ(r.Temperatures[0], 6.5f);
    EXPECT_FLOAT_EQ(r.Temperatures[2], 4.5f);
    // Column 1: F1(2), F1(1), F1(11), F1(31) ... F1(39), all twelve kept.
    ASSERT_EQ(r.Per_Frame_Values.Rows, 12);
    EXPECT_FLOAT_EQ(r.Per_Frame_Values(0, 0), 2.0f);
    EXPECT_FLOAT_EQ(r.Per_Frame_Values(2, 0), 11.0f);
    EXPECT_FLOAT_EQ(r.Per_Frame_Values(11, 0), 39.0f);
    EXPECT_EQ(r.Counts(63, 8), float(Cell_Count(64, 9)));

    Numor_Writer short_detector = Replace_Block(w, 'I', 4, [] {
        Numor_Writer b;
        b.I(std::vector<int>(63, 1));
        return b;
    }());
    Read_Powder_Numor(Save(short_detector, "p05_short"), "P05", r);
    EXPECT_EQ(Instrument_Data_Error_Message, "Problem reading Counts for Detector 4 for P05 Instrument");
    EXPECT_EQ(r.Counts(0, 2), float(Cell_Count(1, 3)));
    EXPECT_EQ(r.Counts(0, 3), 0.0f);

    Numor_Writer eight = w;
    eight.lines.resize(eight.lines.size() - 9);  // the ninth detector's block missing
    Read_Powder_Numor(Save(eight, "p05_eight"), "P05", r);
    EXPECT_EQ(Instrument_Data_Error_Message, "Problem reading Counts for Detector 9 for P05 Instrument");

    Numor_Writer short_f1 = Replace_Block(w, 'F', 1, [] {
        Numor_Writer b;
        b.F(std::vector<double>(38, 1.0));
        return b;
    }());
    Read_Powder_Numor(Save(short_f1, "p05_f1"), "P05", r);
    EXPECT_EQ(Instrument_Data_Error_Message, " Block F1 of the numor holds 38 values, 39 needed");
}

TEST_F(Powder_Numors, P14_One_Detector_Of_Many_Cells) {
    Numor_Writer w;
    w.R(99);
    w.A(A1_Text("P14"));
    w.A("Title : Garnet Local SAMPLE             : YIG sphere Experimentalist");
    w.S(0);
    w.F(Reals(4, {{4, 2.41}}));
    w.F({1.0});
    w.F({1.0});
    w.F({1.0});
    // F5(51) is the monitor, and the six F blocks before J must all be there even though the
    // second to the fourth carry nothing that is checked.
    w.F(Reals(52, {{51, 1.0e6}, {52, 600.0}}));
    w.F(Reals(5, {{2, 1.5}, {3, 1.6}, {4, 1.7}, {5, 3.0}}));
    std::vector<int> cells(1600);
    for (int j = 0; j < 1600; ++j) cells[std::size_t(j)] = j;
    w.J(cells);
    Powder_Numor_Record r;
    Read_Powder_Numor(Save(w, "p14"), "P14", r);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // The sample comes first and the title after it, joined by two dashes, although the file has
    // them the other way round.
    EXPECT_EQ(r.Title, "YIG sphere--Garnet");
    EXPECT_EQ(r.Num_Pixels, 1600);
    EXPECT_FLOAT_EQ(r.Scan_Values[1], 0.1f);
    EXPECT_FLOAT_EQ(r.Scan_Values[0], 3.0f);
    EXPECT_FLOAT_EQ(r.Monitor, 1.0e6f);
    EXPECT_FLOAT_EQ(r.Temperatures[2], 1.7f);
    EXPECT_FLOAT_EQ(r.Wavelength, 2.41f);
    EXPECT_EQ(r.Counts(1599, 0), 1599.0f);

    Numor_Writer five_f = w;
    // The empty writer removes F6, which leaves five F blocks.
    five_f = Replace_Block(w, 'F', 6, Numor_Writer{});
    const std::string bad = Save(five_f, "p14_bad");
    Read_Powder_Numor(bad, "P14", r);
    EXPECT_EQ(Instrument_Data_Error_Message, "This numor: " + bad + " does not correspond with P14 Format");
}

TEST_F(Powder_Numors, P14_Labelled_Values) {
    auto make = [](const std::string& a2) {
        Numor_Writer w;
        w.R(99);
        w.A(A1_Text("P14"));
        w.A(a2);
        w.S(0);
        // The label line gives each name 16 columns: "Wavelength" and six blanks, then "Other".
        // The blanks are trimmed from the names in the record.
        w.F({2.41, 1.0}, {"header", "Wavelength      Other"});
        w.F({1.0});
        w.F({1.0});
        w.F({1.0});
        w.F({5.0});
        w.F({6.0, 7.0});
        w.J({3, 4, 5});
        return w;
    };
    Labelled_Numor_Record r;
    // A text of 80 characters is still the short form: four entries with fixed names, and the
    // whole text as title. One character more switches to the long form.
    Read_Labelled_Numor_P14(Save(make(std::string(80, 'x')), "short"), r);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_EQ(r.Instrument, "P14");
    EXPECT_EQ(r.Header_1, "D19CYCLE");
    EXPECT_EQ(r.Experiment.Num_Entries, 4);
    EXPECT_EQ(r.Experiment.Names[3], "Proposal Number");
    EXPECT_EQ(r.Title, std::string(80, 'x'));
    EXPECT_EQ(r.Block_F1.Names, (std::vector<std::string>{"Wavelength", "Other"}));
    EXPECT_FLOAT_EQ(r.Block_F1.Values[0], 2.41f);
    EXPECT_EQ(r.Block_F6.Num_Entries, 2);
    EXPECT_EQ(r.J_Counts.Values, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(r.J_Counts.Names[0], " N. of Counts");

    // 81 characters: the long form, entries cut at TABs, "name: value".
    std::string long_a2 = "Name: Garnet\tLocal Contact : Someone\tno colon here\t";
    long_a2.resize(81, ' ');
    Read_Labelled_Numor_P14(Save(make(long_a2), "long"), r);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // The number of entries is computed from the length and not from the TABs, so the third piece,
    // which has no colon, is never reached.
    EXPECT_EQ(r.Experiment.Num_Entries, 1 + 1);  // 81 / 80 + 81 % 80
    EXPECT_EQ(r.Experiment.Names[0], "Name");
    EXPECT_EQ(r.Experiment.Values[0], "Garnet");
    EXPECT_EQ(r.Experiment.Names[1], "Local Contact");
    EXPECT_EQ(r.Experiment.Values[1], "Someone");
    EXPECT_TRUE(r.Title.empty());

    const std::string missing = (dir / "none").string();
    Read_Labelled_Numor_P14(missing, r);
    EXPECT_EQ(Instrument_Data_Error_Message, " Problems trying to read the numor for P14 Instrument in file " + missing);
}
