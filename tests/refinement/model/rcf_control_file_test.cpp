// The whole reading flow of a control file up to the per-pattern global parameters: the head,
// the instrument lines and the refusals and end-of-file errors of both layouts.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/model/rcf_head_test_support.hpp"

namespace {

using namespace rcf_test;
using Refinement_Model::Job;

// A single string whose counts must agree with its lines: Nba 3 announces the three background
// points and Nex 1 the one excluded region. Tests below search it for exact lines and swap them,
// so the spacing matters too.
const char* const One_Pattern_Head =
    "One phase X-ray test\n"
    "! Current global Chi2 (Bragg contrib.) =      12.345\n"
    "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n"
    "   0   5   1   3   1   0   0   0   0   0   0   0   0   0   0   0   0   1   0\n"
    "!Ipr Ppl Ioc Mat Rcf Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana\n"
    "   0   0   1   0   1   0   0   0   0   1   0   0   0   0   0   0   0\n"
    "! lambda1 Lambda2 Ratio Bkpos Wdt Cthm muR AsyLim Rpolarz 2nd-muR\n"
    " 1.540560 1.544390 -0.5 40.000 2.0 0.7998 -0.8 20.0 0.0 0.0\n"
    "VARY ratio backgd\n"
    "!NCY Eps R_at R_an R_pr R_gl Thmin Step Thmax PSD Sent0\n"
    " 10 0.0005 1.0 1.0 1.0 1.0 10.0 0.02 110.0 0.0 0.0\n"
    "! 2Theta/TOF/E(Kev) Background for Pattern# 1\n"
    " 10.0 100.0 0.0\n"
    " 50.0 120.0 0.0\n"
    " 100.0 90.0 0.0\n"
    "! Excluded regions\n"
    " 45.0 55.0\n";

// Lines 1-39; data files xray.dat and neutron.int must exist.
const char* const Two_Pattern_Head =
    "Two patterns, X-ray and neutron time of flight\n"
    "NPATT    2     1 1\n"
    "W_PAT   1.0  3.0\n"
    "!Nph Dum Ias Nre Cry Opt Aut\n"
    "   2   3   0   0   0   0   0\n"
    "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n"
    "   0   7   2   0   0   0   0   0   0   0   0   0   0   0\n"
    "   1   5  -6   1   1   0   3   0   0   0   1   0   0   0\n"
    "WGHT 0.3 0.1 0.0 0.0 0.0 0.5 refine\n"
    "!File names of data files\n"
    "xray.dat\n"
    "neutron\n"
    "!Mat Rcf NLI Rpa Sym Sho\n"
    "   0   1   0   0   0   0\n"
    "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n"
    "   0   0   1   0   0   0   1  10   0   0   0\n"
    "  -2   0   1   0   0   0   1  10   0   0   0\n"
    "! profile intensity file\n"
    "neutron_profile.spr\n"
    "! lambda1 Lambda2 Ratio Bkpos Wdt Cthm muR AsyLim Rpolarz 2nd-muR\n"
    " 1.5406 1.5444 0.5 50.0 8.0 0.8 0.0 0.0 0.0 0.0\n"
    "! Bkpos Wdt Iabscor\n"
    " 5000.0 8.0 0.0\n"
    "FIX backgd\n"
    "!NCY Eps R_at R_an R_pr R_gl\n"
    " 5 0.1 1.0 1.0 1.0 1.0\n"
    " 5.0 0.02 120.0 0.0 0.0\n"
    " 1000.0 5.0 20000.0 0.0 0.0\n"
    " 10.0 100.0 1.0\n"
    " 100.0 90.0 0.0\n"
    " 1000.0 10.0 1.0\n"
    " 4000.0 11.0 1.0\n"
    " 8000.0 12.0 1.0\n"
    " 12000.0 13.0 1.0\n"
    " 16000.0 14.0 1.0\n"
    " 20000.0 15.0 1.0\n"
    " 0.0 1500.0\n"
    "! additional scattering factor\n"
    " Vsc -0.38 0.0 0\n";

// The model is global and shared with other tests of the program, so it is cleared after a test as
// well as before.
class ControlFileFlow : public ::testing::Test {
protected:
    void SetUp() override { Clear_Model(); }
    void TearDown() override { Clear_Model(); }
};

// A pattern drawn with -4 (which also asks for the stop-request file) is drawn already: the
// plot request keeps its value.
TEST_F(ControlFileFlow, PlotRequestKeepsMinusFour) {
    std::string head = One_Pattern_Head;
    const std::string line = "   0   0   1   0   1   0   0   0   0   1   0   0   0   0   0   0   0\n";
    // Ls2 is the seventh column and goes from 0 to -4. If the line were no longer in the head,
    // find would return npos and replace would throw, so the test cannot pass on an unchanged
    // text.
    head.replace(head.find(line), line.size(), "   0   0   1   0   1   0  -4   0   0   1   0   0   0   0   0   0   0\n");
    Snippet s("minus_four", head);
    ASSERT_TRUE(s.opened());
    Job.Control_File_Code = "job";
    Refinement_Model::Screen_Message_Capture screen;
    RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Pattern(1).Ls2, -4);
}

TEST_F(ControlFileFlow, OnePatternHeadFillsTheModelUpToThePatternGlobals) {
    Snippet s("one_pattern", One_Pattern_Head);
    ASSERT_TRUE(s.opened());
    // A one-pattern file does not name its data file. This code is offered as the default in the
    // prompt and becomes the data file name below.
    Job.Control_File_Code = "job";
    Refinement_Model::Screen_Message_Capture screen;
    RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);

    // The block after the scattering factors fails here: nothing follows in the snippet.
    EXPECT_TRUE(RCF_Reader::RCF_Failed());
    EXPECT_EQ(Job.Title, "One phase X-ray test");
    // The value comes from a line marked as a comment, so the reader does not simply skip that
    // line.
    EXPECT_FLOAT_EQ(Job.Reference_Chi2, 12.345f);
    // The head has no NPATT line, which makes it the one-pattern layout.
    EXPECT_TRUE(Job.Single_Pattern_Layout);
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_TRUE(Job.Opt);
    EXPECT_FALSE(Job.Aut);
    ASSERT_EQ(screen.Lines().size(), 3u);
    EXPECT_EQ(screen.Lines()[2], " =>                  (<cr> =job):");
    const auto& r = Pattern(1);
    EXPECT_EQ(r.Data_File_Name, "job");
    EXPECT_EQ(r.Npr, 5);
    EXPECT_EQ(r.Nba, 3);
    EXPECT_EQ(r.Ls2, 4);  // pattern 1 is drawn when no pattern asks for it
    // The file has -0.5: the ratio is stored without its sign, and Lambda2_UVW keeps the
    // information that it was negative.
    EXPECT_FLOAT_EQ(r.Ratio, 0.5f);
    EXPECT_EQ(r.Lambda2_UVW, 1);
    // muR works the same way: -0.8 in the file is stored as 0.8 and sets Iabscor to 4. The second
    // muR is 0.0 in the file and takes over the first.
    EXPECT_EQ(r.Iabscor, 4);
    EXPECT_FLOAT_EQ(r.muR, 0.8f);
    EXPECT_FLOAT_EQ(r.Second_muR, 0.8f);
    // The file gives 2.0, which the reader raises to 3.0.
    EXPECT_FLOAT_EQ(r.Wdt, 3.0f);
    // The ratio is also kept as a pattern parameter at index 12, where "VARY ratio" gives it the
    // code 1.
    EXPECT_FLOAT_EQ(r.Pattern_Value[12], 0.5f);
    EXPECT_FLOAT_EQ(r.Pattern_Code[12], 1.0f);
    EXPECT_EQ(Job.NCY, 10);
    // Raised as well, from the 0.0005 in the file.
    EXPECT_FLOAT_EQ(Job.Eps, 0.01f);
    EXPECT_FLOAT_EQ(r.Thmax, 110.0f);
    // Points outside the excluded region 45-55 are freed by "backgd".
    EXPECT_FLOAT_EQ(r.Background_Position[1], 50.0f);
    // Background points start at index 13 of Pattern_Value and Pattern_Code, so the second point,
    // 120.0 at position 50, is at 14. That position lies between 45 and 55 and its code stays 0,
    // while the points at 10 and 100 get 1. The excluded regions come last in the file, so these
    // codes can be settled only after they are read.
    EXPECT_FLOAT_EQ(r.Pattern_Value[14], 120.0f);
    EXPECT_FLOAT_EQ(r.Pattern_Code[13], 1.0f);
    EXPECT_FLOAT_EQ(r.Pattern_Code[14], 0.0f);
    EXPECT_FLOAT_EQ(r.Pattern_Code[15], 1.0f);
    EXPECT_TRUE(r.Background_Refined);
}

TEST_F(ControlFileFlow, TwoPatternHeadFillsBothPatterns) {
    Snippet s("two_patterns", Two_Pattern_Head);
    // Empty files are enough, since the head reading only needs them to exist. They go into the
    // snippet's directory, so the snippet has to be made first.
    s.Write("xray.dat", "");
    s.Write("neutron.int", "");
    RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);

    EXPECT_TRUE(RCF_Reader::RCF_Failed());
    EXPECT_FALSE(Job.Single_Pattern_Layout);
    EXPECT_EQ(Job.NPATT, 2);
    EXPECT_EQ(Job.Nph, 2);
    // The weights 1.0 and 3.0 are divided by their sum: 1/4 and 3/4.
    EXPECT_FLOAT_EQ(Pattern(1).W_PAT, 0.25f);
    EXPECT_FLOAT_EQ(Pattern(2).W_PAT, 0.75f);
    // The factor is set far beyond the two patterns in use, here in the last of the 80 places.
    EXPECT_FLOAT_EQ(Pattern(80).Dum_Factor, 1.0f);  // Dum = 3
    EXPECT_EQ(Pattern(1).Data_File_Name, "xray");
    EXPECT_EQ(Pattern(1).Data_File_Extension, ".dat");
    EXPECT_EQ(Pattern(2).Data_File_Name, "neutron");
    EXPECT_EQ(Pattern(2).Data_File_Extension, ".int");  // no neutron.dat
    EXPECT_EQ(Pattern(2).Profile_Intensity_File_Name, "neutron_profile.spr");
    // Index 1 is pattern 2, the one with Iwg 3. Its WGHT line holds six coefficients and the word
    // refine.
    const auto& w = Refinement_Model::Reflection_Arrays.WGHT[1];
    EXPECT_FLOAT_EQ(w.Coefficient[0], 0.3f);
    EXPECT_FLOAT_EQ(w.Coefficient[5], 0.5f);
    EXPECT_TRUE(w.Refine);
    EXPECT_TRUE(Pattern(2).Job_Ilo_Switch);
    // The file has -6: the count is stored as 6 and its sign apart from it.
    EXPECT_EQ(Pattern(2).Nba, 6);
    EXPECT_EQ(Pattern(2).Nba_Sign, -1);
    EXPECT_EQ(Pattern(2).Npr, 9);  // time of flight
    // The file gives 1 here for both patterns; the reader changes it to 3 for this one.
    EXPECT_EQ(Pattern(2).Prf, 3);
    // Pattern 2 has no wavelengths in the file, only a line with Bkpos, Wdt and Iabscor, and ends
    // up with a first wavelength of 1.
    EXPECT_FLOAT_EQ(Pattern(2).Lambda1, 1.0f);
    EXPECT_FLOAT_EQ(Pattern(1).Lambda2, 1.5444f);
    EXPECT_FLOAT_EQ(Pattern(2).Thmax, 20000.0f);
    EXPECT_FLOAT_EQ(Pattern(2).Background_Position[5], 20000.0f);
    // The sixth background point is at 13 + 5 = 18. Its line carries the code 1.0, which the FIX
    // line overrides.
    EXPECT_FLOAT_EQ(Pattern(2).Pattern_Value[18], 15.0f);
    EXPECT_FLOAT_EQ(Pattern(2).Pattern_Code[18], 0.0f);  // FIX backgd
    EXPECT_FALSE(Pattern(2).Background_Refined);
    // The FIX line stands after the instrument line of pattern 2 and leaves pattern 1 alone, whose
    // first background point has the code 1.0.
    EXPECT_TRUE(Pattern(1).Background_Refined);
    EXPECT_FLOAT_EQ(Pattern(2).HighT[0], 1500.0f);
    EXPECT_EQ(Pattern(2).Scattering_Factor[0].Name, "Vsc");
    EXPECT_FLOAT_EQ(Pattern(2).Scattering_Factor[0].Dfp, -0.38f);
    // No pattern asks to be drawn, so the first one is chosen and the second stays at 0.
    EXPECT_EQ(Pattern(1).Ls2, 4);
    EXPECT_EQ(Pattern(2).Ls2, 0);
}

// The newlines are dropped, and the one at the end of the text does not produce an empty last
// entry.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Puts back the newline that lines_of removed. A count of 0 gives an empty file, and a count above
// the number of lines gives all of them.
std::string joined(const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
}

// Every prefix of the two-pattern head ends in a reading error, never a crash or a stop.
TEST_F(ControlFileFlow, FileCutAtAnyLineIsAReadingError) {
    const auto lines = lines_of(Two_Pattern_Head);
    // n is the number of lines kept, from none up to one less than the full head.
    for (std::size_t n = 0; n < lines.size(); ++n) {
        Clear_Model();
        Snippet s("cut", joined(lines, n));
        s.Write("xray.dat", "");
        s.Write("neutron.int", "");
        RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
        EXPECT_TRUE(RCF_Reader::RCF_Failed()) << n;
        // Every message names the line where the reading stopped.
        EXPECT_NE(Messages().find("line"), std::string::npos) << n << "\n" << Messages();
        if (n == 6) {
            // One message, where the file ended (not the unit's end-of-file line).
            EXPECT_EQ(Messages(), " => The RCF file ends before line:      7 ! (cut short, or a count read earlier asks "
                                  "for more lines than it holds)\n");
        }
    }
}

// One line of the two-pattern head replaced: the error code and the first message line.
TEST_F(ControlFileFlow, RefusedLinesNameTheirFault) {
    struct Case {
        std::size_t line;  // 1-based line replaced
        const char* text;
        int code;
        const char* message;  // in the message lines
    } cases[] = {
        {2, "NPATT   81", 100, "NPATT): 81 outside 1 to 80"},
        {2, "NPATT    x", 100, "number of patterns (NPATT) cannot be read"},
        {5, "  17   0   0   0   0   0   0", 100, "Number of phases (Nph): 17 outside 0 to 16"},
        {5, "  2 x 0   0   0   0   0", 7, "line:      5 !"},
        {7, "   0   7 -300   0   0   0   0   0   0   0   0   0   0   0", 100,
         "         Number of backg. points/pattern:   300\n Maximum Number of backg. points/pattern:   277\n"},
        {7, "   0   7   2  31   0   0   0   0   0   0   0   0   0   0", 100, "Number of excl. regions/pattern:     31"},
        {7, "   0   7   2   0  17   0   0   0   0   0   0   0   0   0", 100, "scattering factors/pattern:    17"},
        {11, "missing.dat", 100, " The data file: missing.dat does not exist! -> Pattern#1"},
        {14, "   0   1   x   0   0   0", 7, "line:     14 !"},
        {21, " 1.5406 1.5444 0.5 50.0 8.0 0.8 0.0 0.0 0.0 abc", 7, "line:     21 !"},
        {27, " 5.0 0.02 1x20.0 0.0 0.0", 7, "line:     27 !"},
        {31, " 1000.0 10.0 1.0.0", 4, "line:     31 !"},
        {39, " Vsc -0.38 0.0 x", 7, "line:     39 !"},
    };
    auto lines = lines_of(Two_Pattern_Head);
    for (const Case& c : cases) {
        Clear_Model();
        // A fresh copy per case, so that exactly one line differs from the valid head.
        auto changed = lines;
        changed[c.line - 1] = c.text;
        Snippet s("refused", joined(changed, changed.size()));
        s.Write("xray.dat", "");
        s.Write("neutron.int", "");
        RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Error_Code(), c.code) << c.text;
        EXPECT_NE(Messages().find(c.message), std::string::npos) << c.text << "\n" << Messages();
    }
}

// A second reading rebuilds the model: nothing of the first file is left.
TEST_F(ControlFileFlow, SecondReadingStartsFromTheDefaults) {
    {
        Snippet s("first_file", Two_Pattern_Head);
        s.Write("xray.dat", "");
        s.Write("neutron.int", "");
        RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
        // If the first reading had not filled pattern 2, the zeros checked further down would
        // prove nothing, hence the assertions that stop the test. The model is deliberately not
        // cleared before the second reading.
        ASSERT_EQ(Job.NPATT, 2);
        ASSERT_EQ(Pattern(2).Nba, 6);
    }
    Snippet s("second_file", One_Pattern_Head);
    Job.Control_File_Code = "job";
    Refinement_Model::Screen_Message_Capture screen;
    RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
    EXPECT_TRUE(Job.Single_Pattern_Layout);
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_EQ(Job.Nph, 1);
    EXPECT_EQ(Job.Dum, 0);
    EXPECT_FLOAT_EQ(Pattern(80).Dum_Factor, 0.0f);
    EXPECT_EQ(Pattern(2).Nba, 0);
    EXPECT_EQ(Pattern(2).Uni, 0);
    EXPECT_FALSE(Pattern(2).Fix_Flag);
    // Held 20000 after the first file.
    EXPECT_FLOAT_EQ(Pattern(2).Background_Position[5], 0.0f);
    EXPECT_EQ(Pattern(2).Scattering_Factor[0].Name, "");
    EXPECT_FLOAT_EQ(Pattern(1).W_PAT, 1.0f);
    EXPECT_EQ(Pattern(1).Data_File_Name, "xray");  // a name already given is not asked for
    // Since the name is known there is no prompt, unlike the three lines printed in the
    // one-pattern test above.
    EXPECT_TRUE(screen.Lines().empty());
}

// Any job type but powder patterns is a one-pattern run, whatever the head says.
TEST_F(ControlFileFlow, SingleCrystalJobKeepsOnePattern) {
    std::string text = Two_Pattern_Head;
    // Seven columns of four characters make the 28 replaced here; the fifth, Cry, becomes 1. The
    // NPATT line still says 2.
    text.replace(text.find("   2   3   0   0   0   0   0"), 28, "   2   3   0   0   1   0   0");
    Snippet s("single_crystal", text);
    s.Write("xray.dat", "");
    s.Write("neutron.int", "");
    RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Job.Cry, 1);
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_EQ(Job.Dum, 0);
    // The flags line of pattern 2 is still in the file, with Npr 5 and Nba -6, but none of it may
    // reach the model.
    EXPECT_EQ(Pattern(2).Npr, 0);
    EXPECT_EQ(Pattern(2).Nba, 0);
    // Set by the job type: the Int column of pattern 1 is 0 in the file.
    EXPECT_TRUE(Pattern(1).Int);
    EXPECT_FLOAT_EQ(Pattern(1).Ratio, 0.0f);  // no instrument line
    EXPECT_FLOAT_EQ(Pattern(1).Lambda1_Weight, 1.0f);
}

TEST_F(ControlFileFlow, UnreadableTitleAndEndInsideTheHeader) {
    {
        Snippet s("empty", "");
        RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
        // An unreadable title has its own code and message, while an end of file further on gives
        // 100 and the line number.
        EXPECT_EQ(Error_Code(), -2);
        EXPECT_EQ(Messages(), "  Error reading the *.RCF at the first line\n");
    }
    Clear_Model();
    {
        Snippet s("comments_only", "Title\n! comment\n! comment\n");
        RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Error_Code(), 100);
        EXPECT_NE(Messages().find("line:      4 !"), std::string::npos) << Messages();
    }
}

TEST_F(ControlFileFlow, PrintRcfInTheTitleWritesTheDebugListing) {
    // Skipping past the first newline drops the old title, so the new one takes its place and the
    // other lines keep their numbers.
    Snippet s("listing", std::string("Title with PRINT_RCF\n") + (One_Pattern_Head + std::string(One_Pattern_Head).find('\n') + 1));
    Refinement_Model::Screen_Message_Capture screen;
    RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(RCF_Reader::Debug_Listing_Unit, 0);  // closed at the end
    const std::string listing = test_support::Read_File(s.path() / "debug_RCF.lst");
    // rfind with start position 0 can match only at the beginning, so this asks whether the
    // listing starts with the title.
    EXPECT_EQ(listing.rfind("Title with PRINT_RCF\n", 0), 0u);
    EXPECT_NE(listing.find("! Current global Chi2"), std::string::npos);
    // The last line of the snippet is in the listing although the reading fails after it.
    EXPECT_NE(listing.find(" 45.0 55.0"), std::string::npos);
    EXPECT_EQ(listing.find("VARY ratio"), std::string::npos);  // VARY and FIX lines are not listed
}

// A line the reader looks at and gives back to the file is listed once, where it is read for
// good: the global flags line after the header of a one-pattern file, the data-file name
// after the WGHT lines of a two-pattern file.
TEST_F(ControlFileFlow, DebugListingHoldsEachLineGivenBackOnce) {
    // Counts whole lines only: a match must end in a newline and start the text or follow one, so
    // a piece of a longer line is not counted.
    auto count = [](const std::string& text, const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = text.find(line + "\n"); at != std::string::npos; at = text.find(line + "\n", at + 1))
            if (at == 0 || text[at - 1] == '\n') ++n;
        return n;
    };
    struct Case {
        const char* head;
        const char* given_back;
    } cases[] = {
        {One_Pattern_Head, "   0   5   1   3   1   0   0   0   0   0   0   0   0   0   0   0   0   1   0"},
        {Two_Pattern_Head, "xray.dat"},
    };
    for (const Case& c : cases) {
        Clear_Model();
        // The word is written in small letters here and must work as it does in capitals.
        Snippet s("listing", std::string("print_rcf\n") + (c.head + std::string(c.head).find('\n') + 1));
        s.Write("xray.dat", "");
        s.Write("neutron.int", "");
        Refinement_Model::Screen_Message_Capture screen;
        RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
        const std::string listing = test_support::Read_File(s.path() / "debug_RCF.lst");
        EXPECT_EQ(count(listing, c.given_back), 1u) << c.given_back << "\n" << listing;
        // This compares pointers, not texts, which is enough because the cases store the same
        // constants. The one-pattern head has no WGHT line, so 0 is expected there.
        EXPECT_EQ(count(listing, "WGHT 0.3 0.1 0.0 0.0 0.0 0.5 refine"), c.head == Two_Pattern_Head ? 1u : 0u);
    }
}

}  // namespace
