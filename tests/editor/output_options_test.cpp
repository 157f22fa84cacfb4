// The Output Information dialog on real control files: OK without edits keeps every output
// field (also values the dialog cannot show), an edit changes exactly its field, Cancel keeps
// the model, and the couplings (RPA/CIF, classical layout and title, SAV) hold.
#include "editor/editor_program.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/output_options.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/model/control_file_harness.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace Refinement_Model;
constexpr int D = Editor::Output_Dialog;

void Load(const std::string& file) {
    const rcf_harness::Reading r = rcf_harness::Read_Fixture(file);
    ASSERT_EQ(r.code, 0) << r.Message_Text();
}

// Every field the dialog edits, as text, one per line, for comparisons.
std::string Output_Fields() {
    std::ostringstream s;
    s << "Rcf " << Job.Rcf << " Classic " << Job.Single_Pattern_Layout << " Title [" << Job.Title << "] Rpa " << Job.Rpa
      << " Sym " << Job.Sym << " Mat " << Job.Mat << " Sho " << Job.Sho << " Dum " << Job.Dum << "\n";
    for (int p = 0; p < Job.NPATT; ++p) {
        const Pattern_Record& k = Per_Pattern_Block[p];
        s << "pattern " << p + 1 << ": " << k.Ls1 << ' ' << k.Ls2 << ' ' << k.Ls3 << ' ' << k.Ipr << ' ' << k.Ioc << ' '
          << k.Ppl << ' ' << k.Fou << ' ' << k.Hkl << ' ' << k.Prf << ' ' << k.Ana << ' ' << k.Plot_Range_Low << ' '
          << k.Plot_Range_High << "\n";
    }
    for (int n = 0; n < Job.Nph; ++n) {
        const Phase_Record& h = Phase[n];
        s << "phase " << n + 1 << ": " << h.Jvi << ' ' << h.Jdi << ' ' << h.More << ' ' << h.Max_dst << ' '
          << h.Max_dst_angles << " [" << h.BVS_Word << "] " << h.N_cations << ' ' << h.N_anions << ' ' << h.Tolerance;
        for (const auto& c : h.Cation_Names) s << " [" << c << "]";
        for (const auto& a : h.Anion_Names) s << " [" << a << "]";
        s << "\n";
    }
    return s.str();
}

struct editor_output_options : ::testing::Test {
    void SetUp() override { Editor_Test::Start_Dialog_Tests(); }
    void TearDown() override { Gui::Remove_Script(); }
    // Runs the dialog with one answer: the fields typed, then the exit button.
    void Run(int exit_button, std::vector<std::pair<int, std::string>> fields = {}) {
        Gui::Install_Script({}, {Editor_Test::Answer(exit_button, std::move(fields))});
        Editor::Output_Options_Dialog();
    }
};

// Values the dialog has no tick for, and a title that holds "COMM" with the classical layout
// off, would all be lost if OK stored what the dialog shows.
void Make_Unshowable_Values() {
    Job.Mat = 5;
    Job.Rcf = 0;
    Job.Title = "PbSO4 COMMENSURATE test";
    Job.Single_Pattern_Layout = false;
    Job.Sym = 2;
    Per_Pattern_Block[0].Ppl = 1;
    Per_Pattern_Block[0].Hkl = -2;
    Per_Pattern_Block[0].Prf = -3;
    Per_Pattern_Block[0].Ioc = 3;
    Per_Pattern_Block[0].Ana = 2;
    Per_Pattern_Block[0].Plot_Range_Low = 12.345678f;
}

TEST_F(editor_output_options, OkWithoutEditsKeepsEveryOutputField) {
    for (const char* file : {"xray_one_phase.rcf", "xray_neutron_two_phases.rcf", "magnetic_basis_functions.rcf"}) {
        for (const bool odd : {false, true}) {
            Load(file);
            if (odd) Make_Unshowable_Values();
            const std::string before = Output_Fields();
            Run(1);
            EXPECT_EQ(Output_Fields(), before) << file << (odd ? " with values the dialog cannot show" : "");
        }
    }
}

TEST_F(editor_output_options, OneEditChangesExactlyItsFieldAndCancelNothing) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> fields;
        std::function<void()> expected;  // applied to the model as read, gives the model after
    };
    const std::vector<Case> cases = {
        {"difference pattern file", {{1517, "2,1,1"}}, [] { Per_Pattern_Block[0].Ppl = 3; }},
        {"SHELX structure factors", {{1518, "2,1,1"}}, [] { Per_Pattern_Block[0].Fou = 2; }},
        {"correlation matrix", {{1032, "2"}}, [] { Job.Mat = 1; }},
        {"symmetry operators", {{1018, "1"}}, [] { Job.Sym = 1; }},
        {"second-wavelength reflections tick the integrated ones",
         {{1514, "6,1,1"}},
         [] { Per_Pattern_Block[0].Ioc = 2; }},
        {"CODFIL.NEW", {{1016, "2"}}, [] { Job.Rcf = 2; }},
    };
    for (const Case& c : cases) {
        Load("xray_one_phase.rcf");
        Per_Pattern_Block[0].Ioc = 0;
        Per_Pattern_Block[0].Ppl = 0;
        Per_Pattern_Block[0].Fou = 0;
        Job.Mat = 0;
        Job.Sym = 0;
        Job.Rcf = 1;
        const std::string as_read = Output_Fields();
        Run(2, c.fields);
        EXPECT_EQ(Output_Fields(), as_read) << c.what << ": Cancel";
        Run(1, c.fields);
        const std::string edited = Output_Fields();
        c.expected();
        EXPECT_EQ(edited, Output_Fields()) << c.what;
    }
}

TEST_F(editor_output_options, RpaAndCifExcludeEachOtherAndWinOverTheSavFile) {
    Load("xray_one_phase.rcf");
    Job.Rpa = 0;
    Run(1, {{1525, "1,1,1"}, {1019, "1"}});
    EXPECT_EQ(Job.Rpa, 1);
    Run(1, {{1020, "1"}});  // ticking CIF unticks RPA
    EXPECT_EQ(Job.Rpa, -1);
    Run(1, {{1020, "0"}, {1525, "1,1,1"}});
    EXPECT_EQ(Job.Rpa, 2);
}

TEST_F(editor_output_options, ClassicalLayoutCarriesCommInTheTitle) {
    Load("xray_one_phase.rcf");
    ASSERT_EQ(Job.NPATT, 1);
    struct Case { std::string title; bool classic; std::string tick; std::string title_after; };
    for (const Case& c : {Case{"PbSO4 sample", false, "1", "COMM PbSO4 sample"},
                          Case{"COMM PbSO4 sample", true, "0", "PbSO4 sample"},
                          Case{"COMM", true, "0", ""},
                          // Only a leading "COMM " is the layout's mark.
                          Case{"old: COMM PbSO4", true, "0", "old: COMM PbSO4"},
                          Case{"COMMENSURATE phase", false, "1", "COMM COMMENSURATE phase"}}) {
        Job.Title = c.title;
        Job.Single_Pattern_Layout = c.classic;
        Run(1, {{1299, c.tick}});
        EXPECT_EQ(Job.Title, c.title_after) << c.title;
        EXPECT_EQ(Job.Single_Pattern_Layout, c.tick == "1") << c.title;
    }
    // Ticking puts "COMM " before the title: 145 characters then fill the 150 the refinement
    // reads; a longer title is refused (the dialog stays, nothing stored) rather than cut.
    for (const std::size_t length : {std::size_t(145), std::size_t(146)}) {
        const std::string title = std::string(length - 5, 'B') + "CDEFG";
        Job.Title = title;
        Job.Single_Pattern_Layout = false;
        Run(1, {{1299, "1"}});
        const bool fits = length <= 145;
        EXPECT_EQ(Job.Title, fits ? "COMM " + title : title) << length;
        EXPECT_EQ(Job.Single_Pattern_Layout, fits) << length;
        EXPECT_EQ(Editor_Test::Box_Texts(), fits ? std::vector<std::string>{}
                                                 : std::vector<std::string>{Editor::Comm_Title_Too_Long_Message()});
    }
    // Ticked, OK, unticked, OK: the title comes back as it was, a "COMM" inside a word and all.
    for (const std::string title : {"Fe3O4 COMMENSURATE phase", "NaCl, COMMercial powder", "COMMENSURATE phase"}) {
        Job.Title = title;
        Job.Single_Pattern_Layout = false;
        Run(1, {{1299, "1"}});
        EXPECT_EQ(Job.Title, "COMM " + title);
        Run(1, {{1299, "0"}});
        EXPECT_EQ(Job.Title, title);
    }
}

TEST_F(editor_output_options, UnusedPatternColumnsAndTheClassicalLayoutOfSeveralPatternsTakeNothing) {
    Load("xray_neutron_two_phases.rcf");
    ASSERT_EQ(Job.NPATT, 2);
    const std::string before = Output_Fields();
    const bool classic = Job.Single_Pattern_Layout;
    // Pattern 3's column of the difference-pattern grid and the classical-layout box are closed.
    Run(1, {{1517, "2,3,1"}, {1299, classic ? "0" : "1"}});
    EXPECT_EQ(Output_Fields(), before);
    EXPECT_EQ(Job.Single_Pattern_Layout, classic);
    Run(1, {{1517, "2,2,1"}});
    EXPECT_EQ(Per_Pattern_Block[1].Ppl, 3);
}

TEST_F(editor_output_options, UntickingEverySimulationCellSwitchesTheFileOff) {
    Load("xray_one_phase.rcf");
    Per_Pattern_Block[0].Job = 2;
    Job.Dum = 1;
    Run(1);
    EXPECT_EQ(Job.Dum, 1);
    Run(1, {{1515, "1,1,0"}});
    EXPECT_EQ(Job.Dum, 0);
    Run(1, {{1515, "1,1,1"}});
    EXPECT_EQ(Job.Dum, 1);
}

TEST_F(editor_output_options, GeometricCalculationsAndBondValenceOfAPhase) {
    Load("xray_one_phase.rcf");
    ASSERT_GT(Phase[0].Nat, 0);
    Phase[0].Jdi = 0;
    Phase[0].More = 0;
    Run(1, {{1524, "1,1,1"}});
    EXPECT_EQ(Phase[0].Jdi, 3);
    EXPECT_EQ(Phase[0].More, 1);
    EXPECT_EQ(Phase[0].BVS_Word, "   ");

    // A phase with bond-valence data shows its cells open: edits reach the model.
    Phase[0].Jdi = 4;
    Phase[0].BVS_Word = "BVS";
    Phase[0].Max_dst = 3.0f;
    Phase[0].Max_dst_angles = 2.75f;
    Phase[0].N_cations = 2;
    Phase[0].N_anions = 1;
    Phase[0].Tolerance = 5.0f;
    Phase[0].Cation_Names[0] = "PB2+";
    Phase[0].Cation_Names[1] = "S6+";
    Phase[0].Anion_Names[0] = "O2-";
    const std::string shown = Output_Fields();
    Run(1);
    EXPECT_EQ(Output_Fields(), shown);
    Run(1, {{1524, "1,2,2.5"}, {1524, "1,9,S4+"}, {1524, "1,7,-2"}});
    EXPECT_EQ(Phase[0].Jdi, 4);
    EXPECT_FLOAT_EQ(Phase[0].Max_dst, 2.5f);
    EXPECT_FLOAT_EQ(Phase[0].Max_dst_angles, 2.75f);
    EXPECT_EQ(Phase[0].Cation_Names[0], "PB2+");
    EXPECT_EQ(Phase[0].Cation_Names[1], "S4+");
    EXPECT_EQ(Phase[0].Anion_Names[0], "O2-");
    EXPECT_FLOAT_EQ(Phase[0].Tolerance, 0.0f);  // a negative tolerance is stored as 0
    // Names are words in the control file: a blank inside one, or a gap before another name,
    // gave the later ions the wrong names when the file was read again. Refused, nothing stored.
    for (const auto& fields : std::vector<std::vector<std::pair<int, std::string>>>{
             {{1524, "1,9,S 4"}}, {{1524, "1,8,"}, {1524, "1,9,S4+"}}}) {
        Gui::Install_Script({}, {Editor_Test::Answer(1, fields), Editor_Test::Answer(2)});
        Editor::Output_Options_Dialog();
        ASSERT_FALSE(Gui::Recorded().boxes.empty());
        EXPECT_EQ(Gui::Recorded().boxes.back().text, "The cation and anion names of phase 1 must be single words of at most 4 characters");
        EXPECT_EQ(Phase[0].Cation_Names[1], "S4+");
        EXPECT_EQ(Phase[0].Cation_Names[0], "PB2+");
    }
    // A distance beyond single precision was stored as infinity; it keeps the model's value.
    Run(1, {{1524, "1,2,1e39"}, {1524, "1,3,4e38"}});
    EXPECT_FLOAT_EQ(Phase[0].Max_dst, 2.5f);
    EXPECT_FLOAT_EQ(Phase[0].Max_dst_angles, 2.75f);
}

}  // namespace
