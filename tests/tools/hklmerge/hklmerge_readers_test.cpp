// The readers of the ten reflection-file formats: where each item of a record goes, how the
// reading ends, and malformed files (truncated, oversized, junk, empty, missing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/tools/hklmerge/hklmerge_fixture.hpp"

namespace {

using namespace Hklmerge;

class Hklmerge_Readers : public hklmerge_test::Run_Fixture {
protected:
    // Reads the text as a file of the format; true when the run stopped.
    bool Read_As(int type, const std::string& text) {
        Write("in.txt", text);
        State().Settings.Hkl_Type = type;
        State().Settings.Input_File_Name = "in.txt";
        runtime::Open(Input_Unit, "in.txt");
        testing::internal::CaptureStdout();
        const bool stopped = hklmerge_test::Stops([] { Read_Reflection_File(); });
        console = testing::internal::GetCapturedStdout();
        runtime::Close(Input_Unit);
        return stopped;
    }
    std::string console;
};

// Two-theta of h in a cubic cell of edge a: 2 asin(lambda |h| / (2 a)), computed here.
double Cubic_Two_Theta(const Vec3<float>& h, double a, double lambda) {
    const double s = std::sqrt(double(h[0]) * h[0] + double(h[1]) * h[1] + double(h[2]) * h[2]) / (2 * a);
    return 2 * std::asin(lambda * s) * 180 / M_PI;
}

// One record of each format (format 3 and 7 with their headers): what the table receives.
struct Layout_Case {
    int type;
    bool cell_and_wave;
    std::string header, record;
    int numor;
    Vec3<float> hkl;
    float intensity, sigma, two_theta, a2, a3, a4;  // two_theta < 0: computed from the cell
};

const std::string Header_3 = "title\n(3i4,2F14.4,i5,4f8.2)\n  1.5 0 0\n";
const std::string Header_7 = "# SXD data\n! more\n(3i4,2f10.2,i4,4f8.4)\nline after the format\n";

const std::vector<Layout_Case> Layouts = {
    {0, true, "", "   1   2   3  100.00    5.00\n", 0, {1, 2, 3}, 100, 5, -1, 0, 0, 0},
    {1, true, "", "1 2 3 100.0 5.0\n", 0, {1, 2, 3}, 100, 5, -1, 0, 0, 0},
    {1, true, "", "1 2\n 3\n100.0, 5.0 7 8\n", 0, {1, 2, 3}, 100, 5, -1, 0, 0, 0},
    // Free-format values in the other forms of list-directed input: d exponents and a plus sign,
    // commas between values, a tab, a repeat count, words after the fifth value, a mantissa
    // longer than any buffer of the line's own conversion.
    {1, true, "", "1 2 3 1.0d2 +0.5D+01\n", 0, {1, 2, 3}, 100, 5, -1, 0, 0, 0},
    {1, true, "", "1,2,3,100.0,5.0\n", 0, {1, 2, 3}, 100, 5, -1, 0, 0, 0},
    {1, true, "", "1\t2 3 100 5 / words\n", 0, {1, 2, 3}, 100, 5, -1, 0, 0, 0},
    {1, true, "", "1 2 3 2*5.0\n", 0, {1, 2, 3}, 5, 5, -1, 0, 0, 0},
    {1, true, "", "1 2 3 100." + std::string(120, '0') + "1 5e0\n", 0, {1, 2, 3}, 100, 5, -1, 0, 0, 0},
    {2, true, "", "   101  1.000  2.000  3.000    100.00      5.00   10.00   20.00   30.00\nnot read\n", 101,
     {1, 2, 3}, 100, 5, -1, 10, 20, 30},
    {3, false, Header_3, "   1   2   3      100.0000        5.0000    1   12.00   13.00   14.00   15.00\n", 0,
     {1, 2, 3}, 100, 5, 12, 13, 14, 15},
    {4, false, "", "   101   1   2   3    100.00      5.00   12.00   13.00   14.00   15.00\n", 101, {1, 2, 3}, 100,
     5, 12, 13, 14, 15},
    {4, true, "", "   101   1   2   3    100.00      5.00   12.00   13.00   14.00   15.00\n", 101, {1, 2, 3}, 100,
     5, -1, 13, 14, 15},
    // Column 25 blank: (i6,3f6.2,f8.0,f4.0,4f8.2); the integral intensity 100 written "    100."
    {5, false, "", "   101  1.00  2.00  3.00    100.  5.   12.00   13.00   14.00   15.00\n", 101, {1, 2, 3}, 100, 5,
     12, 13, 14, 15},
    // A digit in column 25: (i6,3f7.3,2f10.2,4f8.2).
    {5, false, "", "   101  1.000  2.000  3.000    100.00      5.00   12.00   13.00   14.00   15.00\n", 101,
     {1, 2, 3}, 100, 5, 12, 13, 14, 15},
    {6, false, "", " 101  1.00  2.00  3.00    100.00      5.00   12.00   13.00   14.00   15.00\n", 101, {1, 2, 3},
     100, 5, 12, 13, 14, 15},
    {8, true, "", "     101   1.000   2.000   3.000  10.000  20.000  30.000    1.2000      0.0500\n", 101,
     {1, 2, 3}, 1.2f, 0.05f, -1, 10, 30, 20},
    {9, false, "", "   101    1.0000    2.0000    3.0000    100.00      5.00   12.00   13.00   14.00   15.00\n", 101,
     {1, 2, 3}, 100, 5, 12, 13, 14, 15},
};

TEST_F(Hklmerge_Readers, EachFormatPutsItsItemsInPlace) {
    for (const Layout_Case& c : Layouts) {
        Restart();
        if (c.cell_and_wave) {
            Cell(5, 5, 5);
            Wavelength(1.0f);
        }
        ASSERT_FALSE(Read_As(c.type, c.header + c.record + c.record)) << c.type << console;
        const Reflection_Table& t = State().Reflections;
        ASSERT_EQ(t.Number_Of_Reflections, 2) << "format " << c.type;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(t.Numor[i], c.numor) << c.type;
            EXPECT_EQ(t.Hkl[i], c.hkl) << c.type;
            EXPECT_FLOAT_EQ(t.Intensity[i], c.intensity) << c.type;
            EXPECT_FLOAT_EQ(t.Sigma[i], c.sigma) << c.type;
            const double tt = c.two_theta >= 0 ? c.two_theta : Cubic_Two_Theta(c.hkl, 5, 1.0);
            EXPECT_NEAR(t.Two_Theta[i], tt, 1e-4) << c.type;
            EXPECT_FLOAT_EQ(t.Angle_2[i], c.a2) << c.type;
            EXPECT_FLOAT_EQ(t.Angle_3[i], c.a3) << c.type;
            EXPECT_FLOAT_EQ(t.Angle_4[i], c.a4) << c.type;
        }
    }
}

TEST_F(Hklmerge_Readers, SxdRecordsAndTheirHeader) {
    Cell(5, 5, 5);
    ASSERT_FALSE(Read_As(7, Header_7 + "# between\n   1   2   3    100.00      5.00   1  1.0000 30.0000  0.9000  0.1000\n"
                                       "   0   0   0      0.00      0.00   0  0.0000  0.0000  0.0000  0.0000\n"
                                       "   1   2   3    100.00      5.00   1  1.0000 30.0000  0.9000  0.1000\n"));
    const Reflection_Table& t = State().Reflections;
    ASSERT_EQ(t.Number_Of_Reflections, 1);
    EXPECT_EQ(t.Sxd_Code[0], 1);
    EXPECT_FLOAT_EQ(t.Sxd_Lambda[0], 1.0f);
    EXPECT_FLOAT_EQ(t.Sxd_Two_Theta[0], 30.0f);
    EXPECT_FLOAT_EQ(t.Sxd_Absorption[0], 0.9f);
    EXPECT_FLOAT_EQ(t.Sxd_Tbar[0], 0.1f);
    EXPECT_NEAR(t.Two_Theta[0], std::sqrt(14.0) / 10, 1e-6);  // sin(theta)/lambda
    EXPECT_EQ(State().Work.Reader_Format, "(3i4,2f10.2,i4,4f8.4)");
    // Header lines and comments between records go to .int as 132-character lines.
    const std::vector<std::string> copied = test_support::Split_Lines(Closed_File(Int_Unit, "run.int"));
    ASSERT_EQ(copied.size(), 5u);
    EXPECT_EQ(copied[0], std::string("# SXD data") + std::string(122, ' '));
    EXPECT_EQ(copied[4].substr(0, 9), "# between");
}

TEST_F(Hklmerge_Readers, SxdWithPropagationVectors) {
    Cell(5, 5, 5);
    State().Settings.Kvec_Given = true;
    const std::string header = "(3i4,i4,2f10.2,i4,4f8.4)\nline\n 2 vectors\n 1 0.0 0.0 0.5\n 2 0.5 0 0\n";
    ASSERT_FALSE(Read_As(7, header + "   1   2   3   1    100.00      5.00   1  1.0000 30.0000  0.9000  0.1000\n"
                                     "   0   0   0   2    100.00      5.00   1  1.0000 30.0000  0.9000  0.1000\n"
                                     "   1   0   0   9    100.00      5.00   1  1.0000 30.0000  0.9000  0.1000\n"
                                     "   0   0   0   0    100.00      5.00   1  1.0000 30.0000  0.9000  0.1000\n"
                                     "   1   1   1   1    100.00      5.00   1  1.0000 30.0000  0.9000  0.1000\n"));
    const Reflection_Table& t = State().Reflections;
    ASSERT_EQ(t.Number_Of_Reflections, 3);  // 0 0 0 with ivk 0 ends the reading
    EXPECT_EQ(t.Hkl[0], (Vec3<float>{1, 2, 3.5f}));
    EXPECT_EQ(t.Hkl[1], (Vec3<float>{0.5f, 0, 0}));  // the satellite of the origin
    EXPECT_EQ(t.Hkl[2], (Vec3<float>{1, 0, 0}));     // a vector above those of the header: zero
    EXPECT_NEAR(t.Two_Theta[0], std::sqrt(17.25) / 10, 1e-6);
    EXPECT_TRUE(State().Settings.Real_Indices);

    // Bounds of the header and of the records.
    Restart();
    Cell(5, 5, 5);
    State().Settings.Kvec_Given = true;
    EXPECT_TRUE(Read_As(7, "(3i4,i4,2f10.2,i4,4f8.4)\nline\n 49\n"));
    EXPECT_NE(console.find("the number of propagation vectors must lie between 0 and 48"), std::string::npos);
    Restart();
    Cell(5, 5, 5);
    State().Settings.Kvec_Given = true;
    EXPECT_TRUE(Read_As(7, "(3i4,i4,2f10.2,i4,4f8.4)\nline\n 0\n"
                           "   1   2   3  49    100.00      5.00   1  1.0000 30.0000  0.9000  0.1000\n"));
    EXPECT_NE(console.find(" => Propagation vector number outside 0 to 48"), std::string::npos);
}

// Every byte of the table zero.
template <class T>
bool All_Zero(const std::vector<T>& v) {
    static const std::vector<char> zeros(1 << 20, 0);
    const char* bytes = reinterpret_cast<const char*>(v.data());
    const std::size_t size = v.size() * sizeof(T);
    for (std::size_t at = 0; at < size; at += zeros.size())
        if (std::memcmp(bytes + at, zeros.data(), std::min(zeros.size(), size - at)) != 0) return false;
    return true;
}

bool Reflection_And_Group_Tables_Zero() {
    const Reflection_Table& r = State().Reflections;
    const Group_Table& g = State().Groups;
    return All_Zero(r.Numor) && All_Zero(r.Hkl) && All_Zero(r.Intensity) && All_Zero(r.Sigma) &&
           All_Zero(r.Two_Theta) && All_Zero(r.Angle_2) && All_Zero(r.Angle_3) && All_Zero(r.Angle_4) &&
           All_Zero(r.Kvec_Index) && All_Zero(r.Sxd_Code) && All_Zero(r.Sxd_Lambda) && All_Zero(r.Sxd_Two_Theta) &&
           All_Zero(r.Sxd_Absorption) && All_Zero(r.Sxd_Tbar) && All_Zero(g.Sort_Order) && All_Zero(g.Group_Of) &&
           All_Zero(g.Group_First) && All_Zero(g.Group_Last) && All_Zero(g.Group_Count) && All_Zero(g.Group_Int_Hkl) &&
           All_Zero(g.Kvec_Index) && All_Zero(g.Mean_Intensity) && All_Zero(g.Mean_Sigma) && All_Zero(g.Dubious) &&
           All_Zero(g.Used_Group);
}

// A process that runs one run after another clears only the slots the last run can have
// written, its reflection count plus one: no reader writes past them, whether it keeps its
// records, refuses one, or stops on one.
TEST_F(Hklmerge_Readers, ClearingTheSlotsOfTheLastRunLeavesTheTablesZero) {
    struct Case {
        int type;
        bool kvec;
        std::string text;
    };
    std::vector<Case> cases;
    for (const Layout_Case& c : Layouts) cases.push_back({c.type, false, c.header + c.record + c.record});
    const std::string sxd = "   1   2   3   1    100.00      5.00   1  1.0000 30.0000  0.9000  0.1000\n";
    cases.push_back({7, true, "(3i4,i4,2f10.2,i4,4f8.4)\nline\n 1\n 1 0.0 0.0 0.5\n" + sxd + sxd});
    cases.push_back({7, true, "(3i4,i4,2f10.2,i4,4f8.4)\nline\n 0\n" + sxd +
                                  "   1   2   3  49    100.00      5.00   1  1.0000 30.0000  0.9000  0.1000\n"});
    cases.push_back({8, true, "     101   1.500   2.000   3.000  10.000  20.000  30.000    1.2000      0.0500\n"});
    for (const Case& c : cases) {
        Restart();
        Cell(5, 5, 5);
        Wavelength(1.0f);
        State().Settings.Kvec_Given = c.kvec;
        Read_As(c.type, c.text);
        const int n = State().Reflections.Number_Of_Reflections;
        Reset_Run_State(n + 1);
        EXPECT_TRUE(Reflection_And_Group_Tables_Zero()) << "format " << c.type << ", " << n << " reflections";
    }
}

TEST_F(Hklmerge_Readers, EndTestsAndPerFormatRules) {
    // Format 4: a numor of 0 ends the reading although records follow.
    const std::string f4 = "   101   1   2   3    100.00      5.00   12.00   13.00   14.00   15.00\n";
    ASSERT_FALSE(Read_As(4, f4 + "     0   1   2   3    100.00      5.00   12.00   13.00   14.00   15.00\n" + f4));
    EXPECT_EQ(State().Reflections.Number_Of_Reflections, 1);
    // Format 2: a file ending after the first line of its last reflection keeps it.
    Restart();
    Cell(5, 5, 5);
    Wavelength(1);
    const std::string f2 = "   101  1.000  2.000  3.000    100.00      5.00   10.00   20.00   30.00\n";
    ASSERT_FALSE(Read_As(2, f2 + "second\n" + f2));
    EXPECT_EQ(State().Reflections.Number_Of_Reflections, 2);
    // Format 3 with a cell and a wavelength: two-theta from the cell and the file's wavelength.
    Restart();
    Cell(5, 5, 5);
    Wavelength(1);
    ASSERT_FALSE(Read_As(3, Header_3 + "   1   2   3      100.0000        5.0000    1   12.00   13.00   14.00   15.00\n"));
    EXPECT_FLOAT_EQ(State().Settings.Wavelength, 1.5f);
    EXPECT_NEAR(State().Reflections.Two_Theta[0], Cubic_Two_Theta({1, 2, 3}, 5, 1.5), 1e-4);
    // Format 8 with a non-integral index and a propagation vector: removed all the same.
    Restart();
    Cell(5, 5, 5);
    Wavelength(1);
    State().Settings.Kvec_Given = true;
    ASSERT_FALSE(Read_As(8, "     101   1.500   2.000   3.000  10.000  20.000  30.000    1.2000      0.0500\n"));
    EXPECT_EQ(State().Reflections.Number_Of_Reflections, 0);
    EXPECT_NE(console.find(" => Removed reflection (non-integer):    1.500   2.000   3.000"), std::string::npos);
    EXPECT_FALSE(State().Settings.Real_Indices);
}

TEST_F(Hklmerge_Readers, FormatsThatNeedACellOrAWavelength) {
    struct Need {
        int type;
        bool cell, wave;
        const char* message;  // written list-directed: a blank before the text
    };
    const std::vector<Need> needs = {
        {0, false, true, "  => UNIT CELL not GIVEN! Modify your input file.\n"},
        {1, false, false, "  => UNIT CELL not GIVEN! Modify your input file.\n"},
        {2, true, false, "  => WAVELENGTH not GIVEN! Modify your input file.\n"},
        {8, true, false, "  => WAVELENGTH not GIVEN! Modify your input file.\n"},
        {7, false, true, "  => UNIT CELL not GIVEN! Modify your input file.\n"},
    };
    for (const Need& n : needs) {
        Restart();
        // A control file was given (the dialogue's own stop adds where a cell is given).
        State().Settings.Control_File_Given = true;
        if (n.cell) Cell(5, 5, 5);
        if (n.wave) Wavelength(1);
        EXPECT_TRUE(Read_As(n.type, "   1   2   3  100.00    5.00\n")) << n.type;
        EXPECT_EQ(console, n.message) << n.type;
        EXPECT_EQ(State().Reflections.Number_Of_Reflections, 0);
    }
}

// Malformed files, for every format: the record of the format is repeated around the fault.
TEST_F(Hklmerge_Readers, MalformedFiles) {
    struct Format_Record {
        int type;
        std::string header, record;  // record: one line (format 2: its first line)
    };
    const std::vector<Format_Record> formats = {
        {0, "", "   1   2   3  100.00    5.00"},
        {1, "", "1 2 3 100.0 5.0"},
        {2, "", "   101  1.000  2.000  3.000    100.00      5.00   10.00   20.00   30.00"},
        {3, Header_3, "   1   2   3      100.0000        5.0000    1   12.00   13.00   14.00   15.00"},
        {4, "", "   101   1   2   3    100.00      5.00   12.00   13.00   14.00   15.00"},
        {5, "", "   101  1.000  2.000  3.000    100.00      5.00   12.00   13.00   14.00   15.00"},
        {6, "", " 101  1.00  2.00  3.00    100.00      5.00   12.00   13.00   14.00   15.00"},
        {7, Header_7, "   1   2   3    100.00      5.00   1  1.0000 30.0000  0.9000  0.1000"},
        {8, "", "     101   1.000   2.000   3.000  10.000  20.000  30.000    1.2000      0.0500"},
        {9, "", "   101    1.0000    2.0000    3.0000    100.00      5.00   12.00   13.00   14.00   15.00"},
    };
    for (const Format_Record& f : formats) {
        // Format 2 takes two lines per reflection.
        const std::string rec = f.record + "\n" + (f.type == 2 ? "second line\n" : "");
        const std::string junk = "this is no reflection 1 2 3\n" + std::string(f.type == 2 ? "second line\n" : "");
        struct Case {
            const char* name;
            std::string text;
            bool stops;
            int count;
        };
        const std::string cut_record = f.record.substr(0, 10);  // a record cut in its indices
        std::vector<Case> cases = {
            {"empty", "", f.type == 3, 0},
            {"header only", f.header, false, 0},
            {"junk", f.header + rec + junk + rec, false, 1},
            // A line longer than any record stops the run at once: the records before it stay.
            {"oversized line", f.header + rec + f.record + std::string(100000, ' ') + "9\n" +
                                   (f.type == 2 ? "second line\n" : ""),
             true, 1},
            // Fixed columns pad a short record with blanks; free format loses the record.
            {"truncated", f.header + rec + cut_record, false, f.type == 1 ? 1 : 2},
        };
        if (f.type == 3) cases.push_back({"header cut", "title\n(3i4,2F14.4,i5,4f8.2)\n", true, 0});
        if (f.type == 3) cases.push_back({"bad format", "title\n(3i4,2F14.4,i5,4f8.2\n 1.5\n" + rec, false, 0});
        if (f.type == 7) cases.push_back({"no format", "# only comments\n! and more\n", false, 0});
        for (const Case& c : cases) {
            Restart();
            Cell(5, 5, 5);
            Wavelength(1);
            EXPECT_EQ(Read_As(f.type, c.text), c.stops) << f.type << " " << c.name << console;
            if (std::string(c.name) == "oversized line")
                // the line after the header and one record
                EXPECT_NE(console.find(" => Line " + std::to_string(std::count(f.header.begin(), f.header.end(), '\n') +
                                                                    std::count(rec.begin(), rec.end(), '\n') + 1) +
                                       " of in.txt is longer than 1024 characters: the file is not read"),
                          std::string::npos)
                    << f.type << console;
            EXPECT_EQ(State().Reflections.Number_Of_Reflections, c.count) << f.type << " " << c.name;
            for (int i = 0; i < State().Reflections.Number_Of_Reflections; ++i) {
                EXPECT_GT(State().Reflections.Sigma[std::size_t(i)], 0.0f);
                EXPECT_TRUE(std::isfinite(State().Reflections.Two_Theta[std::size_t(i)]));
            }
        }
    }
}

TEST_F(Hklmerge_Readers, MoreReflectionsThanTheTableHolds) {
    Cell(5, 5, 5);
    Wavelength(1);
    std::string text;
    text.reserve(std::size_t(Max_Reflections + 1) * 16);
    for (int i = 0; i <= Max_Reflections; ++i) text += "1 2 3 100.0 5.0\n";
    EXPECT_TRUE(Read_As(1, text));
    EXPECT_EQ(State().Reflections.Number_Of_Reflections, Max_Reflections);
    EXPECT_EQ(console, " => More than 400000 reflections in the input file: the program stops\n");
    // Exactly the capacity is read whole.
    Restart();
    Cell(5, 5, 5);
    Wavelength(1);
    text.resize(text.size() - 16);
    EXPECT_FALSE(Read_As(1, text));
    EXPECT_EQ(State().Reflections.Number_Of_Reflections, Max_Reflections);
}

TEST_F(Hklmerge_Readers, AMissingReflectionFileStopsTheRun) {
    for (int type = 0; type <= 9; ++type) {
        Write("job.hkm", "TITLE t\nINPFIL gone.hkl\nOUTFIL o\nCELL 5 5 5 90 90 90\nWAVE 1\nHKL_T " +
                             std::to_string(type) + "\n");
        testing::internal::CaptureStdout();
        EXPECT_EQ(Run_Hklmerge(std::vector<std::string>{"job"}, State()), Exit_Stopped);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(" => File: gone.hkl not found!\n"), std::string::npos) << type;
    }
}

}  // namespace
