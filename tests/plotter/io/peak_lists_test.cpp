// The peak lists for the indexing programs and the propagation-vector search, to the column:
// the dialogs answered by the scripted person, the files read back line by line.
#include "plotter/io/pattern_files.hpp"

#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/io/io_part.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
using test_support::Read_Lines;
namespace fs = std::filesystem;
using Fields = std::vector<std::pair<int, std::string>>;
using Lines = std::vector<std::string>;

// This helper and the next sit in an unnamed namespace, so functions of the same name in another
// test file do not clash with them.
Gui::Scripted_Answer File_Answer(const fs::path& file) {
    Gui::Scripted_Answer a;
    a.file = file.string();
    return a;
}
Gui::Scripted_Answer Button_Answer(int button, Fields fields = {}) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    return a;
}

// Each test starts from one profile with two peaks and a cleared memory of the indexing dialogs.
// Tests that need other peaks or another title change the shared state after SetUp.
class PeakLists : public ::testing::Test {
protected:
    test_support::Scratch_Directory dir{"peak_lists"};
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Reset_Plotter_State();
        Shared_State().Peak_Search_Type = 1;
        // The saves remember the last file name and dialog texts here. Without the clearing, a
        // test could be offered what an earlier one typed instead of the presets.
        Io_Part().Peak_List_Memory = {};
        LTMD_Messages::Recorded_Boxes.clear();
        LTMD_Messages::Headless_Screen_Unit = 0;
        Diffraction_Pattern& p = Shared_State().Profile_Data[0];
        p.Title = "PbSO4 anglesite";
        p.Scattering_Variable = "2theta";
        p.Instrument = " 0  - FREE";
        // Two wavelengths and the ratio 0.5. Under peak type 1 only the first reaches the lists,
        // so the DICVOL06 heading shows 1.54060 twice with ratio 1.
        p.Wavelengths = {1.5406f, 1.5444f, 0.5f, 0, 0};
        Shared_State().Profile_Files[0].Directory = "/data/run";
        Shared_State().Profile_Files[0].File_Name = "pbso4.dat";
        Shared_State().nperfiles = 1;
        Shared_State().Present_Xspace = "2theta";
        Peaks({{10.5f, 1000.0f, 20.0f}, {20.25f, 512.5f, 18.0f}});
    }
    void TearDown() override {
        Gui::Remove_Script();
        Reset_Plotter_State();
        // The doublet test leaves type 4 behind, so the type is put back explicitly.
        Shared_State().Peak_Search_Type = 1;
        LTMD_Messages::Headless_Screen_Unit = 6;
    }
    static void Peaks(const std::vector<Peak_Entry>& peaks) {
        // The count marks the end of the list. Entries beyond it keep their old values and must be
        // ignored by the writers.
        Shared_State().Peak_Count = static_cast<int>(peaks.size());
        for (std::size_t i = 0; i < peaks.size(); ++i) Shared_State().Peak_List[i] = peaks[i];
    }
    fs::path File(const std::string& name) const { return dir.path() / name; }

    // Runs one save with the dialog answer (none for FreeFormat) and the file answer; the
    // lines of the file written.
    Lines Save(const std::string& kind, std::optional<Gui::Scripted_Answer> dialog, const std::string& name) {
        (void)fs::remove(File(name));
        std::error_code ignored;
        // Some tests save twice under one name, and a file left there would bring up the overwrite
        // question, for which Save scripts no answer.
        fs::remove(File(name), ignored);
        std::deque<Gui::Scripted_Answer> answers;
        // The format dialog opens before the file dialog, so its answer has to be first in the
        // queue.
        if (dialog) answers.push_back(*dialog);
        answers.push_back(File_Answer(File(name)));
        Gui::Install_Script({}, answers);
        // Starts as a failure, so a save that never sets the flag is caught by the check below.
        bool status = true;
        std::string message, written;
        Save_Peaks_File(kind, status, message, &written);
        EXPECT_FALSE(status) << message;
        EXPECT_EQ(message, File(name).string());
        // Only the indexing and search formats hand back the path; the free format hands back a
        // single blank, as the refusals do.
        EXPECT_EQ(written, kind == "FreeFormat" ? " " : File(name).string());
        // Copied after the save, so a test can check which name would be proposed next.
        proposal = Io_Part().Peak_List_Memory.File_Name;
        return Read_Lines(File(name));
    }
    std::string proposal;
};

TEST_F(PeakLists, FreeFormat) {
    Peaks({{10.5f, 1000.0f, 20.0f}});
    // The free format has no dialog of its own, hence no dialog answer, and goes straight to the
    // file name.
    EXPECT_EQ(Save("FreeFormat", std::nullopt, "peak.aps"),
              (Lines{"! Data file : /data/run/pbso4.dat", "! Format    :  0  - FREE",
                     "! peak_position   peak_intensity    peak_background",
                     "       10.50000     1000.00000       20.00000"}));
}

TEST_F(PeakLists, RefusalsComeBackAsMessages) {
    struct Case {
        std::string kind;
        int peaks;
        std::deque<Gui::Scripted_Answer> answers;
        std::string message;
    };
    { std::ofstream(File("exists.aps")) << "old\n"; }
    // The cases cover each stage at which a save can stop: no peaks, a format name in the wrong
    // case, a cancelled format dialog, a cancelled file dialog, a declined overwrite, a folder
    // that does not exist and a number that cannot be read.
    const std::vector<Case> cases = {
        {"FreeFormat", 0, {File_Answer(File("x.aps"))}, "No peaks has been selected"},
        {"freeformat", 2, {}, "File format unknow!"},
        {"DicvolFormat", 2, {Button_Answer(2)}, "Cancelled"},
        {"kvescanFormat", 2, {Button_Answer(2)}, "Cancelled"},
        {"ItoFormat", 2, {Button_Answer(1), File_Answer("")}, "Cancelled"},
        {"FreeFormat", 2, {File_Answer(File("exists.aps")), Button_Answer(2)}, "Cancelled"},
        {"FreeFormat", 2, {File_Answer(File("no") / "such" / "x.aps")}, "Unable to write peaks data file!"},
        {"kvescanFormat", 2, {Button_Answer(1), File_Answer(File("no") / "x.sat")}, "Unable to write Satellites data file!"},
        {"TreorFormat", 2, {Button_Answer(1, {{1608, "big"}})}, "The value of field 1608 cannot be read!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind + " " + c.message);
        Shared_State().Peak_Count = c.peaks;
        Gui::Install_Script({}, c.answers);
        // Both results start with values a refusal must change: the flag has to turn true and the
        // path has to become a single blank.
        bool status = false;
        std::string message, written = "x";
        Save_Peaks_File(c.kind, status, message, &written);
        EXPECT_TRUE(status);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(written, " ");
        // With no peaks the refusal comes before any dialog, so the person is not asked for a name
        // in vain.
        if (c.peaks == 0) {
            EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
        }
    }
    // The declined overwrite must leave the old file as it was.
    EXPECT_EQ(Read_Lines(File("exists.aps")), Lines{"old"});
}

TEST_F(PeakLists, DicvolToTheColumn) {
    std::vector<Peak_Entry> peaks;
    // Peaks at 10, 11 and so on up to 21 with intensities 100 to 1200, so each line can be told
    // apart by its numbers.
    for (int i = 0; i < 12; ++i) peaks.push_back({10.0f + i, 100.0f * (i + 1), 5.0f});
    Peaks(peaks);
    // Field 1384 is N, the number of lines the program is told to use. It does not shorten the
    // list that is written.
    const Lines lines = Save("DicvolFormat", Button_Answer(1, {{1384, "8"}}), "si.dic");
    ASSERT_EQ(lines.size(), 10u + 12u);  // N = 8, and still all twelve peaks
    EXPECT_EQ(lines[0], "# Input file for WDICVOL06");
    // The time of writing differs on each run, so only the shape is matched: every part but the
    // year takes two columns, the first a digit or a blank.
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(# created by Curvello-2006:[ \d]\d/[ \d]\d/\d{4} at [ \d]\d:[ \d]\d:[ \d]\d)")))
        << lines[1];
    EXPECT_EQ(lines[2], "! DATA FILE: pbso4.dat");
    EXPECT_EQ(lines[3], "! INSTRM:  0  - FREE");
    EXPECT_EQ(lines[4], "! WAVE:   1.54060  1.54060  1.00000");
    EXPECT_EQ(lines[5], " PbSO4 anglesite");
    EXPECT_EQ(lines[6], "   8   2   1   1   1   1   0   0                      ! N,ITYPE,JC,JT,JH,JO,JM,JTR");
    EXPECT_EQ(lines[7], "  25.0  25.0  25.0      0.0   2500.0  90.0 125.0      ! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX");
    EXPECT_EQ(lines[8], "  1.54060    0.000    0.000    0.000                  ! WAVE,POIMOL,DENS,DELDEN");
    EXPECT_EQ(lines[9], "    0.030   10.000   0   0   1   0   2                "
                        "! EPS,FOM, N_IMP, ZERO_search, ZERO_refinement, DICVOL06_OPTION, ISUP");
    EXPECT_EQ(lines[10], "      10.00000         100.000           5.000");
    // Ten heading lines come before the peaks, so index 21 is the twelfth: position 10 + 11 = 21,
    // intensity 100 * 12 = 1200.
    EXPECT_EQ(lines[21], "      21.00000        1200.000           5.000");
    EXPECT_EQ(proposal, File("si.dic").string());

    // More lines asked for than there are peaks: N is the number of peaks.
    const Lines more = Save("DicvolFormat", Button_Answer(1, {{1384, "20"}, {1365, "1"}, {1020, "4"}}), "b.dic");
    // N falls from 20 to the 12 peaks present. The 4 of field 1020 appears as ITYPE and the 1 of
    // field 1365 as JTR, the last of eight fields four columns wide.
    EXPECT_EQ(more[6].substr(0, 32), "  12   4   1   1   1   1   0   1");
}

// The peaks of a doublet type are K-alpha1 positions: DICVOL06, TREOR90 and ITO15 are all
// offered the K-alpha1 wavelength of the anode, the "! WAVE:" line both lines and their ratio.
TEST_F(PeakLists, DoubletPeakTypesProposeTheirWavelengths) {
    struct Case {
        int type;
        std::string wave_line, dicvol_wave, ito_wave;
    };
    // For type 2 the second line reads 1.54439, whereas the profile's own 1.5444 would print as
    // 1.54440. The values thus come from the peak type, not from the profile.
    for (const Case& c : {Case{2, "! WAVE:   1.54060  1.54439  0.50000", "  1.54060", "   1.54060"},
                          {3, "! WAVE:   0.70926  0.71354  0.50000", "  0.70926", "   0.70926"},
                          {4, "! WAVE:   1.78892  1.79285  0.50000", "  1.78892", "   1.78892"}}) {
        SCOPED_TRACE(c.type);
        Shared_State().Peak_Search_Type = c.type;
        // Each round accepts the dialog unchanged, so the wavelength has to follow the new type
        // and not the one remembered from the round before.
        const Lines dicvol = Save("DicvolFormat", Button_Answer(1), "w.dic");
        EXPECT_EQ(dicvol[4], c.wave_line);
        EXPECT_EQ(dicvol[8].substr(0, 9), c.dicvol_wave);
        const Lines ito = Save("ItoFormat", Button_Answer(1), "w.ito");
        // Twenty columns of other settings come first on the control line; the wavelength takes
        // the next ten.
        EXPECT_EQ(ito[1].substr(20, 10), c.ito_wave);
    }
}

TEST_F(PeakLists, ItoToTheColumn) {
    // The 0.05 typed into field 1602 is the first number of the third line. Unlike the other
    // lists, this one writes positions alone, closed by a zero line and END.
    EXPECT_EQ(Save("ItoFormat", Button_Answer(1, {{1602, "0.05"}}), "a.ito"),
              (Lines{"PbSO4 anglesite", "00 4 0 0 0 3.00 4.50   1.54060 000 3 6 6 6 0",
                     "   0.05000   4.00000  14.00000   0.00000", "  10.50000", "  20.25000", "0.0 ", "END"}));
    // No wavelength: the control line is "9"; a blank title takes the program's own.
    Shared_State().Profile_Data[0].Title.clear();
    // A wavelength of zero in field 1598 shortens the whole control line to the single 9.
    const Lines lines = Save("ItoFormat", Button_Answer(1, {{1598, "0.0"}}), "b.ito");
    EXPECT_EQ(lines[0], "ITO input parameters");
    EXPECT_EQ(lines[1], "9");
}

TEST_F(PeakLists, TreorToTheColumn) {
    EXPECT_EQ(Save("TreorFormat", Button_Answer(1), "a.inp"),
              (Lines{"PbSO4 anglesite", "      10.50000    1000.00000      20.00000",
                     "      20.25000     512.50000      18.00000", " ", "  CHOICE=3,", "  WAVE= 1.54060,",
                     "  MONO=125.00,", "  VOL=  1500.,", "  CEM=  20.,", "  MERIT=  10.,", "  END*"}));
    // No MONO and no MERIT line for zeros, CEM=20 for a zero cell edge, Theta gives CHOICE=2.
    const Lines lines =
        Save("TreorFormat", Button_Answer(1, {{1609, "0"}, {1613, "0"}, {1607, "0"}, {1604, "1"}}), "b.inp");
    // Skips the title, the two peak lines and the blank separator, and compares the keywords that
    // follow in full, so an unwanted MONO or MERIT line would show.
    EXPECT_EQ(Lines(lines.begin() + 4, lines.end()),
              (Lines{"  CHOICE=2,", "  WAVE= 1.54060,", "  VOL=  1500.,", "  CEM=  20.,", "  END*"}));
}

// The peak lines of every kind are read as numbers separated by blanks: a strong intensity too
// wide for its field is written whole after a blank (TREOR90's 12 columns hold less than 1e6
// with five decimals), never as asterisks, and numpy reads each triple back.
TEST_F(PeakLists, StrongIntensitiesReadBackWhole) {
    // With five decimals 2.5e6 needs 13 characters and 99999 needs 11, which puts them on either
    // side of the 12 columns. The third peak is too wide in its background as well.
    Peaks({{20.8125f, 2.5e6f, 150.0f}, {21.5f, 99999.0f, 15.0f}, {22.0f, 1.2345678e8f, 1.5e9f}, {23.0f, 1000.0f, 20.0f}});
    struct Case {
        const char* kind;
        std::optional<Gui::Scripted_Answer> dialog;
        const char* name;
        // Counted from 1, as the script is given it, so the index into the lines below subtracts
        // 1.
        int first_line;
    };
    const Case cases[] = {
        {"TreorFormat", Button_Answer(1), "t.inp", 2},
        {"FreeFormat", std::nullopt, "f.aps", 4},
        {"DicvolFormat", Button_Answer(1), "d.dic", 11},
        {"kvescanFormat", Button_Answer(1), "k.sat", 13},
    };
    // Here the probe comes first, so without numpy the whole test is skipped, the column checks at
    // the end included.
    if (std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0) GTEST_SKIP() << "numpy not installed";
    {
        std::ofstream expected(File("expected.txt"));
        expected.precision(9);
        for (int i = 0; i < Shared_State().Peak_Count; ++i) {
            const Peak_Entry& p = Shared_State().Peak_List[i];
            // One number to a line, in the order of the columns in the lists, so the script can
            // compare row by row.
            expected << p.Position << "\n" << p.Intensity << "\n" << p.Background << "\n";
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Lines lines = Save(c.kind, c.dialog, c.name);
        // The fourth peak stands on line first_line + 3, so a shorter file must stop the test
        // before the loop below indexes it.
        ASSERT_GE(lines.size(), std::size_t(c.first_line + 3));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(lines[std::size_t(c.first_line - 1 + k)].find('*'), std::string::npos) << lines[std::size_t(c.first_line - 1 + k)];
        const std::string command = "/usr/bin/python3 " + std::string(REFINORA_SOURCE_DIR) +
                                    "/scripts/tests/read_back_numbers.py rows " + File(c.name).string() + " " +
                                    File("expected.txt").string() + " 0.001 " + std::to_string(c.first_line) + " 4 > " +
                                    File("numpy.txt").string() + " 2>&1";
        // The script's output and errors were sent to numpy.txt, and its text becomes the failure
        // message.
        EXPECT_EQ(std::system(command.c_str()), 0) << test_support::Read_File(File("numpy.txt"));
    }
    // The fields that hold their values keep their columns.
    const Lines treor = Read_Lines(File("t.inp"));
    // The 13 characters of 2500000.00000 overflow the field, so the number follows an extra blank
    // and the background moves two columns to the right. The next line fits and keeps the usual
    // places.
    EXPECT_EQ(treor[1], "      20.81250   2500000.00000     150.00000");
    EXPECT_EQ(treor[2], "      21.50000   99999.00000      15.00000");
}

TEST_F(PeakLists, KvescanDefaultsFromTheTitleAndTheListKeyword) {
    // The title carries three things: the text before CELL: becomes the title, the numbers after
    // it the cell, and the part after SPGR: the space group.
    Shared_State().Profile_Data[0].Title = "Mnsi CELL: 4.558 4.558 4.558 90 90 90 SPGR: P 21 3";
    const Lines lines = Save("kvescanFormat", Button_Answer(1, {{1571, "2"}, {1574, "1"}}), "k.sat");
    // Thirteen lines come before the list, the keyword line included, and then the two peaks.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "! Input file for KVESCAN");
    EXPECT_EQ(lines[2], "! Data file : /data/run/pbso4.dat");
    EXPECT_EQ(lines[3], "TITLE Mnsi");
    EXPECT_EQ(lines[4], "SPGR     P 21 3");
    EXPECT_EQ(lines[5], "CELL     4.558 4.558 4.558 90 90 90");
    EXPECT_EQ(lines[6], "LONG-OUTPUT");
    EXPECT_EQ(lines[7], "K_COMMENSURATE");
    EXPECT_EQ(lines[8], "CWTOL        1.54060    0.300");
    EXPECT_EQ(lines[9], "K_RANGE    0.0  0.5    0.0  0.5    0.0  0.5");
    EXPECT_EQ(lines[10], "K_DIV         100         100         100");
    EXPECT_EQ(lines[11], "! peak_position  peak_intensity  peak_background");
    EXPECT_EQ(lines[12], "2THETA_LIST      2");
    EXPECT_EQ(lines[13], "       10.50000     1000.00000       20.00000");
    // The space group is remembered with the blank that followed the colon, which also shows as
    // the extra space in the SPGR line.
    EXPECT_EQ(Io_Part().Peak_List_Memory.Kvescan[1], " P 21 3");

    struct Case {
        std::string xspace, variable, keyword_line, tolerance_line;
    };
    // The list keyword follows the displayed x space, the tolerance line the scattering variable:
    // d-space over 2theta gives D_LIST with CWTOL. Energy has neither. An empty tolerance text
    // means the loop does not compare that line.
    for (const Case& c : {Case{"TOF", "TOF", "TOF_LIST      2", "TOFTOL        1.54060   2000.00"},
                          {"d-space", "2theta", "D_LIST      2", "CWTOL        1.54060    0.300"},
                          {"q-space", "2theta", "Q_LIST      2", ""},
                          {"s-space", "2theta", "D*_LIST      2", ""},
                          {"----", "2theta", "2THETA_LIST      2", ""},
                          {"Energy", "Energy", "", ""}}) {
        SCOPED_TRACE(c.xspace);
        Shared_State().Present_Xspace = c.xspace;
        Shared_State().Profile_Data[0].Scattering_Variable = c.variable;
        const Lines k = Save("kvescanFormat", Button_Answer(1), "k.sat");
        // Looks for the column heading instead of a fixed index, because the number of lines
        // before it changes with the case.
        const auto after = std::find(k.begin(), k.end(), "! peak_position  peak_intensity  peak_background");
        ASSERT_NE(after, k.end());
        // When no keyword applies, the first peak follows the heading directly.
        const std::string keyword_line =
            c.keyword_line.empty() ? "       10.50000     1000.00000       20.00000" : c.keyword_line;
        EXPECT_EQ(*(after + 1), keyword_line);
        if (!c.tolerance_line.empty()) {
            // Index 7, not 8 as in the first save: without the two fields typed there, one line
            // fewer comes before the tolerance.
            EXPECT_EQ(k[7], c.tolerance_line);
        }
        if (c.variable == "Energy") {
            // With no tolerance line the range moves up into its place, which proves the line was
            // left out and not written blank.
            EXPECT_EQ(k[7], "K_RANGE    0.0  0.5    0.0  0.5    0.0  0.5");
        }
    }
}

TEST_F(PeakLists, TheNextIndexingFileIsProposedUnderTheLastName) {
    fs::create_directories(File("pb.so4"));
    // Saved only for its side effect of storing the name that the next dialogs build on.
    Save("DicvolFormat", Button_Answer(1), "pb.so4/sample.dic");
    // The proposal of the TREOR90 save is the DICVOL06 name with its own extension.
    Gui::Install_Script({}, {Button_Answer(1), File_Answer("")});
    bool status = false;
    std::string message;
    Save_Peaks_File("TreorFormat", status, message);
    // The file dialog was cancelled, yet the new name is stored: the proposal is made before the
    // dialog is answered.
    EXPECT_EQ(Io_Part().Peak_List_Memory.File_Name, File("pb.so4/sample.inp").string());
    // A folder with a period and a name without one: the period of the folder stays.
    Io_Part().Peak_List_Memory.File_Name = File("pb.so4/sample").string();
    Gui::Install_Script({}, {Button_Answer(1), File_Answer("")});
    Save_Peaks_File("ItoFormat", status, message);
    EXPECT_EQ(Io_Part().Peak_List_Memory.File_Name, File("pb.so4/sample.ito").string());
}

TEST_F(PeakLists, DateStampLayout) {
    // Arguments run day, month, year, hour, minute, second. Single digits are padded with a blank,
    // not a zero, and a blank closes the stamp.
    EXPECT_EQ(Peak_List_Date_Stamp(5, 3, 2026, 9, 7, 30), " 5/ 3/2026 at  9: 7:30 ");
    EXPECT_EQ(Peak_List_Date_Stamp(28, 12, 2026, 15, 55, 0), "28/12/2026 at 15:55: 0 ");
}

}  // namespace
