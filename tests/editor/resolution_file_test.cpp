// The editor's resolution files: the lines it writes, what the refinement's reader makes of
// them, the editor's own reading back, and malformed files.
#include "editor/resolution_file.hpp"
#include "editor/editor_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "refinement/model/model_records.hpp"
#include "refinement/model/resolution_file.hpp"
#include "tests/refinement/model/rcf_head_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Editor;
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so two files can be compared exactly. A file that can't
// be opened gives an empty string, not a failure.
std::string Read_All(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pages of kind 2 with every constant-wavelength keyword ticked. Job and Profile_Item are the
// tool's list positions, not the file's codes: Job 3 is written as JOBT NEUT and Profile_Item 7 as
// PROF 5. Several tests compare against these numbers literally, so a change here has to be
// carried into their expected lines.
Resolution_Tool_Pages Constant_Wavelength_Pages() {
    Resolution_Tool_Pages p;
    p.Title = "D2B high resolution";
    p.Ireso = 2;
    p.Jobt = true;
    p.Job = 3;
    p.Prof = true;
    p.Profile_Item = 7;  // pseudo-Voigt, code 5
    p.Shape = {0.1f, 0.2f, 0.3f};
    p.Wave = true;
    p.Wave_Values = {1.54056f, 1.54439f, 0.5f};
    p.Geom = true;
    p.Geometry = 4;  // PSD with a value
    p.Geometry_Value = 0.125f;
    p.Cthm = true;
    p.Cthm_Value = 0.7998f;
    p.Rkk = true;
    p.Rkk_Value = 0.95f;
    p.Thrg = true;
    p.Thrg_Values = {5.0f, 0.02f, 120.0f};
    p.Asym = true;
    p.Asym_Values = {0.021f, 0.018f};
    p.Uvw = true;
    // Sets how many entries of Uvw_Values are written. With 1, the second set stays in the pages
    // but does not reach the file.
    p.Uvw_Lines = 2;
    // 0.004133 needs six decimals where the column normally holds five. It is the value that shows
    // whether digits are lost: the line must read 0.004133, while -0.0031 beside it is written
    // -0.00310.
    p.Uvw_Values[0] = {0.004133f, -0.0031f, 0.0025f, 0.0f, 0.035f, 0.0f};
    p.Uvw_Values[1] = {0.0043f, -0.0032f, 0.0026f, 0.0f, 0.036f, 0.0f};
    return p;
}

// Pages for kind 5 or 6. The four values of D2TOT and ALFBT are filled in for both kinds, but
// their switches are set only for 6.
Resolution_Tool_Pages Time_Of_Flight_Pages(int ireso) {
    Resolution_Tool_Pages p;
    p.Title = "Backscattering bank";
    p.Ireso = ireso;
    p.Jobt = true;
    p.Job = 5;
    p.Twoth = true;
    p.Twoth_Value = 145.0f;
    p.Tofrg = true;
    p.Tofrg_Values = {1000.0f, 5.0f, 119000.0f};
    p.D2tof = true;
    // The second value belongs to kind 5 alone: kind 6 writes only 7480.25, and the refinement
    // then reads 0 for Dtt2_i.
    p.D2tof_Values = {7480.25f, -2.5f};
    p.Sigma = true;
    p.Sigma_Values = {0.0f, 30.0f, 0.0f};
    p.Gamma = true;
    p.Gamma_Values = {0.0f, 1.5f, 0.0f};
    p.Alfbe = true;
    p.Alfbe_Values = {0.0f, 0.0121f, 0.35f, 0.0f};
    p.D2tot = ireso == 6;
    p.D2tot_Values = {3150.0f, -0.8f, 2.1f, 0.05f};
    p.Alfbt = ireso == 6;
    p.Alfbt_Values = {0.1f, 0.002f, 0.3f, 0.01f};
    return p;
}

Resolution_Tool_Pages Table_Pages() {
    Resolution_Tool_Pages p;
    p.Title = "Tabulated widths";
    p.Ireso = 4;
    p.Jobt = true;  // no JOBT line for a table
    p.Job = 1;
    // Kept equal to the number of rows in Table, which is also what the reader guarantees for the
    // pages it returns.
    p.Points = 3;
    // The last width, 0.000125, uses all six decimals of its column, so a shorter field would
    // change it.
    p.Table = {{20.0f, 0.1f, 0.05f}, {40.0f, 0.3f, 0.15f}, {60.0f, 0.5f, 0.000125f}};
    return p;
}

class EditorResolutionFile : public ::testing::Test {
protected:
    // The model is process-wide, so each test starts by clearing it and closing any resolution
    // file still open from an earlier read. One pattern and one phase are the least these reads
    // are run with.
    void SetUp() override {
        rcf_test::Clear_Model();
        Refinement_Model::Close_Resolution_File(Refinement_Model::Process_Job);
        Refinement_Model::Job.NPATT = 1;
        Refinement_Model::Job.Nph = 1;
    }
    void TearDown() override { Refinement_Model::Close_Resolution_File(Refinement_Model::Process_Job); }
    // The file written by the editor, read by the refinement for pattern 1.
    Refinement_Model::Pattern_Record& Refinement_Reads(const Resolution_Tool_Pages& pages, int res, int uni, int job) {
        // The same file name is used on each call, so a second call in one test overwrites the
        // first file.
        const fs::path file = dir_.path() / "inst.irf";
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void. After a failed write the function therefore goes on to the read.
        EXPECT_TRUE(Write_Resolution_File_Pages(file.string(), pages, error)) << error;
        // A reference into the global model, not a copy: what the caller holds changes with the
        // next read or with a SetUp call.
        auto& r = rcf_test::Pattern(1);
        r.Res = res;
        r.Uni = uni;
        r.Job = job;
        // The read call is given only the pattern number, so the file name has to be in the record
        // before it.
        r.Resolution_File_Name = file.string();
        Refinement_Model::Read_Resolution_File(Refinement_Model::Process_Job, 1);
        EXPECT_FALSE(Refinement_Model::Job_Error) << Refinement_Model::Job_Error_Message;
        return r;
    }
    test_support::Scratch_Directory dir_{"editor_irf", true};
};

TEST_F(EditorResolutionFile, RefinementReadsConstantWavelengthFile) {
    Resolution_Tool_Pages pages = Constant_Wavelength_Pages();
    pages.Job = 1;  // X-rays: a neutron job has no monochromator
    // The record starts with Job 1 and must end with 0. The two differ on purpose: the 0 can only
    // come from reading the file's JOBT line, not from what was set beforehand.
    const auto& r = Refinement_Reads(pages, 2, 0, 1);
    const auto& s = r.Resolution;
    EXPECT_EQ(r.Job, 0);  // XR
    EXPECT_EQ(r.Lambda1, 1.54056f);  // every digit kept, not 1.5406
    EXPECT_EQ(r.Lambda2, 1.54439f);
    EXPECT_EQ(r.Ratio, 0.5f);
    EXPECT_EQ(r.Thmin, 5.0f);
    EXPECT_EQ(r.Step, 0.02f);
    EXPECT_EQ(r.Thmax, 120.0f);
    EXPECT_EQ(r.Cthm, 0.7998f);
    EXPECT_EQ(r.Rpolarz, 0.95f);
    EXPECT_EQ(s.S_L[0], 0.021f);
    EXPECT_EQ(s.D_L[0], 0.018f);
    EXPECT_EQ(s.U_inst[0], 0.004133f);  // (6F12.5) alone would give 0.00413
    EXPECT_EQ(s.V_inst[0], -0.0031f);
    EXPECT_EQ(s.Y_inst[0], 0.035f);
    // The second U, V, W line lands at index 1, the first at index 0, in the order of Uvw_Values.
    EXPECT_EQ(s.U_inst[1], 0.0043f);
    EXPECT_EQ(s.Y_inst[1], 0.036f);
}

TEST_F(EditorResolutionFile, RefinementReadsTableWithCommentAfterCount) {
    // The editor writes a heading starting with "!" between the point count and the first point.
    // The refinement has to skip it, or the points would be shifted or lost.
    const auto& s = Refinement_Reads(Table_Pages(), 4, 0, 0).Resolution;
    // Fatal, so that the entries below are not looked at when fewer points were read.
    ASSERT_EQ(s.List_Count, 3);
    EXPECT_EQ(s.List_Position[0], 20.0f);
    EXPECT_EQ(s.List_Gaussian[1], 0.3f);
    EXPECT_EQ(s.List_Position[2], 60.0f);
    EXPECT_EQ(s.List_Lorentzian[2], 0.000125f);
}

TEST_F(EditorResolutionFile, RefinementReadsTimeOfFlightFiles) {
    {
        const auto& r = Refinement_Reads(Time_Of_Flight_Pages(5), 5, 1, -1);
        EXPECT_EQ(r.TwoThetaBank, 145.0f);
        EXPECT_EQ(r.Dtt1_i, 7480.25f);
        EXPECT_EQ(r.Dtt2_i, -2.5f);
        EXPECT_EQ(r.Thmin, 1000.0f);
        EXPECT_EQ(r.Thmax, 119000.0f);  // wider than (F12.4) allows
        EXPECT_EQ(r.Resolution.Sig1_i, 30.0f);
        EXPECT_EQ(r.Resolution.Gamma1_i, 1.5f);
        EXPECT_EQ(r.Resolution.Beta0_i, 0.0121f);
        EXPECT_EQ(r.Resolution.Alpha1_i, 0.35f);
    }
    // The first file left -2.5 in Dtt2_i of the same global record. Kind 6 writes no second D2TOF
    // value, so without this clearing the check for 0 below could meet the old number.
    SetUp();
    {
        const auto& r = Refinement_Reads(Time_Of_Flight_Pages(6), 6, 1, -1);
        EXPECT_EQ(r.Dtt1_i, 7480.25f);
        EXPECT_EQ(r.Dtt2_i, 0.0f);  // IRESO 6 writes one D2TOF value
        EXPECT_EQ(r.Dtt1t_i, 3150.0f);
        EXPECT_EQ(r.Resolution.xcross_i, 2.1f);
        EXPECT_EQ(r.Resolution.Beta1t_i, 0.01f);
        EXPECT_EQ(r.Resolution.wcross_i, 0.05f);
    }
}

TEST_F(EditorResolutionFile, LinesOfTheFile) {
    struct Case {
        const char* what;
        Resolution_Tool_Pages pages;
        std::vector<std::string> expected_lines;  // expected somewhere in the file, in order
        // Both lists are compared with whole lines, blanks included: "GEOM TRMB " stands for the
        // same line with a trailing blank, which must not appear.
        std::vector<std::string> absent;
    };
    Resolution_Tool_Pages titled;
    // The title already ends in a lower-case ireso with its number, so nothing is appended and
    // only the outer blanks go. Without it, " ireso" and the number in five columns are added, as
    // in "Plain title ireso    3". Upper-case IRESO does not count as a kind.
    titled.Title = "  Has ireso 3 already  ";
    titled.Ireso = 3;
    Resolution_Tool_Pages plain = titled;
    plain.Title = "Plain title   ";
    Resolution_Tool_Pages upper = titled;
    upper.Title = "Upper IRESO";
    Resolution_Tool_Pages tch;
    tch.Title = "t";
    tch.Ireso = 1;
    tch.Prof = true;
    // Item 10 is written as PROF 7. That profile takes no shape values from the page: the 1, 2, 3
    // set below come out as three zeros.
    tch.Profile_Item = 10;
    tch.Shape = {1, 2, 3};
    Resolution_Tool_Pages one_line = Constant_Wavelength_Pages();
    one_line.Uvw_Lines = 1;
    Resolution_Tool_Pages trmb = Constant_Wavelength_Pages();
    // Geometry 5 takes no value, so the 0.125 still held in Geometry_Value must not be written
    // after TRMB.
    trmb.Geometry = 5;
    Resolution_Tool_Pages kind0 = Constant_Wavelength_Pages();
    kind0.Ireso = 0;
    const Case cases[] = {
        {"title with ireso", titled, {"Has ireso 3 already"}, {}},
        {"title without ireso", plain, {"Plain title ireso    3"}, {}},
        {"upper-case IRESO", upper, {"Upper IRESO ireso    3"}, {}},
        {"Thompson-Cox-Hastings", tch, {"PROF      7         0.0000      0.0000      0.0000"}, {}},
        {"pseudo-Voigt", Constant_Wavelength_Pages(),
         {"!       JOBT", "JOBT NEUT", "PROF      5         0.1000      0.2000      0.3000",
          "WAVE      1.54056     1.54439      0.5000", "GEOM PSD       0.1250", "CTHM       0.7998", "RKK       0.9500",
          "!    U-inst      V-inst      W-inst      X-inst     Y-inst     Z-inst",
          "    0.004133    -0.00310     0.00250     0.00000     0.03500     0.00000",
          "     0.00430    -0.00320     0.00260     0.00000     0.03600     0.00000"},
         {}},
        {"one U, V, W line", one_line,
         {"    0.004133    -0.00310     0.00250     0.00000     0.03500     0.00000"},
         {"     0.00430    -0.00320     0.00260     0.00000     0.03600     0.00000"}},
        {"TRMB without value", trmb, {"GEOM TRMB"}, {"GEOM TRMB "}},
        {"kind 0: the title alone", kind0, {"D2B high resolution ireso    0"}, {"JOBT NEUT", "!       JOBT"}},
        {"table", Table_Pages(),
         {"!   Points", "   3", "!     2-Theta     Gaussian-HW   Lorentzian-HW",
          "        20.0000       0.100000       0.050000", "        60.0000       0.500000       0.000125"},
         {"JOBT"}},
        {"D2TOF of kind 6", Time_Of_Flight_Pages(6), {"!      Dtt1_i", "D2TOF     7480.25000"}, {"-2.50000"}},
        {"D2TOF of kind 5", Time_Of_Flight_Pages(5), {"TWOTH      145.00000", "TOFRG    1000.0000      5.0000 119000.0000", "D2TOF     7480.25000      -2.50000"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto lines = Resolution_File_Lines(c.pages, &error);
        ASSERT_TRUE(lines) << error;
        std::size_t at = 0;
        for (const std::string& want : c.expected_lines) {
            // Each search starts where the previous line was found, so the expected lines have to
            // follow the order of the file. Lines between them may be anything.
            auto it = std::find(lines->begin() + std::ptrdiff_t(at), lines->end(), want);
            std::string all;
            // Used only in the failure message; the brackets make leading and trailing blanks
            // visible.
            for (const auto& l : *lines) all += "[" + l + "]\n";
            ASSERT_NE(it, lines->end()) << "missing line \"" << want << "\" in\n" << all;
            at = std::size_t(it - lines->begin());
        }
        for (const std::string& no : c.absent)
            for (const std::string& line : *lines) EXPECT_NE(line, no);
    }
}

// A title filling the tool's 150-character field: the kind appended after it must stay inside
// the 150 characters that the template and the tool read of the first line.
TEST_F(EditorResolutionFile, FullLengthTitleKeepsItsKind) {
    for (int ireso : {-1, 4, 6}) {
        SCOPED_TRACE(ireso);
        // The pages are picked to suit the kind, since a job of the other family would make the
        // write fail before the title is tested.
        Resolution_Tool_Pages p = ireso == 4 ? Table_Pages() : ireso == 6 ? Time_Of_Flight_Pages(6) : Constant_Wavelength_Pages();
        p.Ireso = ireso;
        // 145 letters and " end" make 149 characters. The appended " ireso" and five-column number
        // take 11 more, 160 in all, so the title must be shortened by at least 10 for the kind to
        // fit within 150.
        p.Title = std::string(145, 'T') + " end";
        const fs::path file = dir_.path() / "long.irf";
        std::string error;
        ASSERT_TRUE(Write_Resolution_File_Pages(file.string(), p, error)) << error;
        std::ifstream in(file);
        std::string first;
        std::getline(in, first);
        EXPECT_LE(first.size(), 150u);
        EXPECT_EQ(Read_IRF_Resolution_Kind(file.string()), ireso);
        const auto back = Read_Resolution_File_Pages(file.string(), ireso, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(Resolution_Kind_Of_Title(back->Title), ireso);
        // Saved again from what was read, the title line does not change.
        Resolution_Tool_Pages again = *back;
        const auto lines = Resolution_File_Lines(again);
        ASSERT_TRUE(lines);
        // Reading and saving must settle at once: if the kind were appended again, or the title
        // cut again, each save would alter the first line.
        EXPECT_EQ(lines->front(), first);
    }
}

TEST_F(EditorResolutionFile, JobOfAnotherFamilyWritesNothing) {
    // Jobs 5 and 6 are refused for the constant-wavelength kinds 2 and -1, and jobs 1 and 4 for
    // the time-of-flight kinds 5 and 6. The first element names std::pair so that the type of the
    // others can be deduced.
    for (auto [ireso, job] : {std::pair{2, 5}, {-1, 6}, {5, 1}, {6, 4}}) {
        Resolution_Tool_Pages p = ireso >= 5 ? Time_Of_Flight_Pages(ireso) : Constant_Wavelength_Pages();
        p.Ireso = ireso;
        p.Job = job;
        const fs::path file = dir_.path() / "bad.irf";
        std::string error;
        EXPECT_FALSE(Write_Resolution_File_Pages(file.string(), p, error));
        EXPECT_EQ(error, "JOBT and IRESO are incompatibles!");
        // The pages are refused before anything is created on disk, not written and then removed.
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST_F(EditorResolutionFile, WrittenFileReadsBackUnchanged) {
    for (const Resolution_Tool_Pages& p : {Constant_Wavelength_Pages(), Time_Of_Flight_Pages(5), Time_Of_Flight_Pages(6), Table_Pages()}) {
        SCOPED_TRACE(p.Ireso);
        const fs::path file = dir_.path() / "back.irf";
        std::string error;
        ASSERT_TRUE(Write_Resolution_File_Pages(file.string(), p, error)) << error;
        EXPECT_TRUE(test_support::No_Temporary_Files(file.string()));  // written whole, then renamed
        const auto back = Read_Resolution_File_Pages(file.string(), p.Ireso, error);
        ASSERT_TRUE(back) << error;
        // written again from what was read, the file is the same text
        const fs::path again = dir_.path() / "again.irf";
        ASSERT_TRUE(Write_Resolution_File_Pages(again.string(), *back, error)) << error;
        EXPECT_EQ(Read_All(file), Read_All(again));
        EXPECT_EQ(Resolution_Kind_Of_Title(back->Title), p.Ireso);
        // Checked for each kind, also where the page was not ticked: values that were not written
        // must come back as a newly made page has them.
        EXPECT_EQ(back->Wave_Values, p.Wave_Values);
        EXPECT_EQ(back->Uvw_Values, p.Uvw_Values);
        // Without U, V, W lines in the file the count reads back as 0, whatever the written page
        // held.
        EXPECT_EQ(back->Uvw_Lines, p.Uvw ? p.Uvw_Lines : 0);
        // Only the first value is compared, because kind 6 drops the second one, -2.5, when
        // writing.
        EXPECT_EQ(back->D2tof_Values[0], p.D2tof_Values[0]);
        EXPECT_EQ(back->Tofrg_Values, p.Tofrg_Values);
        EXPECT_EQ(back->Table, p.Table);
        EXPECT_EQ(back->Geometry, p.Geometry);
        EXPECT_EQ(back->Profile_Item, p.Profile_Item);
        // A table file has no JOBT line, so Jobt comes back false even though Table_Pages ticks
        // it.
        EXPECT_EQ(back->Jobt, p.Ireso != 4 && p.Jobt);
    }
}

TEST_F(EditorResolutionFile, ReadsKeywordsAsTheFileGivesThem) {
    // Keywords are accepted in either case, and comment and blank lines are passed over. The three
    // lines of bare numbers at the end are U, V, W lines, one more than the pages can hold.
    const std::vector<std::string> lines = {
        "Hand written ireso 1",  "# a comment", "", "jobt neut", "geom trmf  0.75", "GEOM TRMB",
        "PROF 7 1 2 3",          "WAVE 1.5 x 2",  // unreadable: WAVE stays unticked
        "rkk 0.9",               "  0.1 0.2 0.3 0.4 0.5 0.6", "  1 2 3 4 5 6", "  7 8 9 10 11 12"};
    std::string note;
    const auto p = Parse_Resolution_File_Lines(lines, 1, &note);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Title, "Hand written ireso 1");
    EXPECT_TRUE(p->Jobt);
    EXPECT_EQ(p->Job, 3);
    EXPECT_TRUE(p->Geom);
    EXPECT_EQ(p->Geometry, 5);  // the later line wins
    // GEOM TRMB replaces the geometry but carries no number, so the 0.75 of the earlier TRMF line
    // stays.
    EXPECT_EQ(p->Geometry_Value, 0.75f);
    EXPECT_EQ(p->Profile_Item, 10);
    EXPECT_FALSE(p->Wave);
    EXPECT_TRUE(p->Rkk);
    EXPECT_EQ(p->Rkk_Value, 0.9f);
    EXPECT_EQ(p->Uvw_Lines, 2);  // a third line is not kept, and said so
    // The sixth number of the second line "1 2 3 4 5 6"; had the third line replaced it, this
    // would be 12.
    EXPECT_EQ(p->Uvw_Values[1][5], 6.0f);
    EXPECT_FALSE(note.empty());
    // The number must be the last thing in the title. The result 0 means that no kind was found,
    // but it is also what a title ending in "ireso 0" stands for.
    EXPECT_EQ(Resolution_Kind_Of_Title("x ireso 2 3"), 0);
    EXPECT_EQ(Resolution_Kind_Of_Title("no kind"), 0);
    EXPECT_EQ(Resolution_Kind_Of_Title("IRESO 4"), 0);
    EXPECT_EQ(Resolution_Kind_Of_Title("title ireso   -1"), -1);
    // A first line with the CR of a CR LF file: the tool found no kind while the template did.
    EXPECT_EQ(Resolution_Kind_Of_Title("title ireso   5\r"), 5);
}

// Keywords after blanks, which the refinement's reader takes: the tool read them as numbers
// and dropped them, so that a Save after a Load lost the lines.
TEST_F(EditorResolutionFile, IndentedKeywordsAreReadAsTheRefinementReadsThem) {
    const fs::path file = dir_.path() / "indented.irf";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before it is read below.
    std::ofstream(file) << "Indented ireso 2\n   ! comment\n   WAVE  1.54056  1.54439  0.5\n  THRG 5 0.02 120\n"
                        << "  CTHM 0.7998\n    0.004133 -0.0031 0.0025 0 0.035 0\n";
    std::string error;
    const auto pages = Read_Resolution_File_Pages(file.string(), 2, error);
    ASSERT_TRUE(pages) << error;
    EXPECT_TRUE(pages->Wave);
    EXPECT_TRUE(pages->Thrg);
    EXPECT_TRUE(pages->Cthm);
    EXPECT_EQ(pages->Uvw_Lines, 1);
    // What the refinement reads of the file, and of the file the tool saves from it.
    auto& r = rcf_test::Pattern(1);
    // Pass 0 reads the hand-written file, pass 1 the file saved over it from the pages. Both have
    // to give the refinement the same values.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 1) {
            ASSERT_TRUE(Write_Resolution_File_Pages(file.string(), *pages, error)) << error;
        }
        // Closed before each read, so that the second pass opens the rewritten file afresh.
        Refinement_Model::Close_Resolution_File(Refinement_Model::Process_Job);
        r.Res = 2, r.Uni = 0, r.Job = 0;
        r.Resolution_File_Name = file.string();
        Refinement_Model::Read_Resolution_File(Refinement_Model::Process_Job, 1);
        ASSERT_FALSE(Refinement_Model::Job_Error) << Refinement_Model::Job_Error_Message;
        EXPECT_EQ(r.Lambda2, 1.54439f);
        EXPECT_EQ(r.Thmax, 120.0f);
        EXPECT_EQ(r.Cthm, 0.7998f);
        EXPECT_EQ(r.Resolution.U_inst[0], 0.004133f);
        EXPECT_EQ(pages->Wave_Values[1], r.Lambda2);
        EXPECT_EQ(pages->Thrg_Values[2], r.Thmax);
        EXPECT_EQ(pages->Cthm_Value, r.Cthm);
    }
}

TEST_F(EditorResolutionFile, MalformedFiles) {
    struct Case {
        const char* what;
        // An empty string makes an empty file, which is a different case from no file and has its
        // own error text.
        std::optional<std::string> text;  // nothing: no file
        int ireso;
        bool reads;
        std::string error;
        // The rows kept, not the count the file declares: a table announcing 5 points but holding
        // 2 gives 2, and a row with a number too large for a float ends the table before it.
        int points;
    };
    // Declares and holds 200 points, of which the pages keep the first 60.
    std::string oversized = "t ireso 4\n 200\n";
    for (int i = 0; i < 200; ++i) oversized += std::to_string(i) + ".0 0.1 0.2\n";
    const Case cases[] = {
        {"missing", std::nullopt, 4, false, "The required input file wasn't found", 0},
        {"empty", std::string(), 4, false, "Error reading IRF File! ", 0},
        {"truncated table", std::string("t ireso 4\n   5\n 1 2 3\n 4 5 6"), 4, true, "", 2},
        {"count larger than the tool", oversized, 4, true, "", 60},
        {"junk", std::string("\x01\xff\xfe garbage\nPROF zz\nSIGMA a b c\n1e999 2 3\n"), 1, true, "", 0},
        {"a point beyond the reals", std::string("t ireso 4\n   2\n 1 2 3\n 4 5 0.1e0150\n"), 4, true, "", 1},
        {"very long line", std::string(5000, '7'), 5, true, "", 0},
        // shown as "inf", the shape could be saved by no one: the line is not read
        {"profile shape beyond the reals", std::string("t ireso 1\nPROF 5 1e39 2 3\n"), 1, true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir_.path() / "m.irf";
        // The cases share one file name, so the file of the previous case has to go, or the
        // missing-file case would read it.
        fs::remove(file);
        if (c.text) std::ofstream(file, std::ios::binary) << *c.text;
        std::string error;
        const auto p = Read_Resolution_File_Pages(file.string(), c.ireso, error);
        EXPECT_EQ(bool(p), c.reads);
        // A file that is read despite its bad lines leaves the error text empty; only a missing or
        // empty file sets it.
        EXPECT_EQ(error, c.error);
        if (p) {
            EXPECT_EQ(p->Points, c.points);
            EXPECT_EQ(int(p->Table.size()), p->Points);
            // The line of 5000 digits is taken as the title, and must be cut to the tool's field.
            EXPECT_LE(p->Title.size(), 150u);
            // Neither keyword may be ticked from a line whose values can't be used, such as "SIGMA
            // a b c", "PROF zz" or a shape of 1e39, which is beyond a float.
            EXPECT_FALSE(p->Sigma);
            EXPECT_FALSE(p->Prof);
        }
    }
}

TEST_F(EditorResolutionFile, FailedWriteKeepsTheOldFile) {
    const fs::path file = dir_.path() / "keep.irf";
    std::ofstream(file) << "old\n";
    Resolution_Tool_Pages p = Constant_Wavelength_Pages();
    // A time-of-flight job with kind 2, which makes the write fail on the content of the pages.
    p.Job = 6;
    std::string error;
    EXPECT_FALSE(Write_Resolution_File_Pages(file.string(), p, error));
    // The refusal must leave the existing file untouched, neither emptied nor replaced.
    EXPECT_EQ(Read_All(file), "old\n");
    // Here the pages are valid and the folder does not exist, so the failure comes from the file
    // system instead.
    EXPECT_FALSE(Write_Resolution_File_Pages((dir_.path() / "no_such_folder" / "x.irf").string(), Table_Pages(), error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
