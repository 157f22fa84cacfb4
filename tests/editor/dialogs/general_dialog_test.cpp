// The General dialog and its simulated-annealing options driven by the scripted person, on
// control files of the refinement tests.
#include "editor/dialogs/section_dialogs.hpp"

#include "patterns_dialog_support.hpp"
#include "editor/model/editor_job.hpp"
#include "tests/editor/dialogs/phase_dialog_support.hpp"

namespace {

using namespace Pattern_Dialog_Test;

class General : public Dialog_Fixture {};

struct Head {
    std::string title;
    int cry;
    bool opt;
    bool operator==(const Head&) const = default;
};
Head Job_Head() { return {Job.Title, Job.Cry, Job.Opt}; }

TEST_F(General, OkWithoutEditsKeepsTheHeadOfEveryFixture) {
    for (const char* file : {"xray_one_phase.rcf", "xray_neutron_two_phases.rcf", "single_crystal.rcf"}) {
        SCOPED_TRACE(file);
        Read(file);
        const Head before = Job_Head();
        Gui::Install_Script({}, {Answer(1)});
        Editor::Edit_General_Information();
        EXPECT_EQ(Job_Head(), before);
    }
}

TEST_F(General, TitlesAndTheSinglePatternLayout) {
    struct Case {
        const char* what;
        std::string title;
        bool classic;
        const char* typed;  // nullptr: left as shown
        std::string stored;
    };
    const std::string long_title(140, 'x');
    const std::vector<Case> cases = {
        {"COMM title, classic, unedited", "COMM Lead sulphate", true, nullptr, "COMM Lead sulphate"},
        {"COMM title, classic, edited", "COMM Lead sulphate", true, "Anglesite", "COMM Anglesite"},
        {"COMM title, not classic, edited", "COMM Lead sulphate", false, "Anglesite", "Anglesite"},
        {"plain title, classic, unedited, stays without COMM", "Lead sulphate", true, nullptr, "Lead sulphate"},
        {"plain title, classic, edited", "Lead sulphate", true, "Anglesite", "COMM Anglesite"},
        {"a title longer than 80 characters is kept whole", long_title, false, nullptr, long_title},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Job.Title = c.title;
        Job.Single_Pattern_Layout = c.classic;
        Job.Cry = 0;
        Fields typed;
        if (c.typed) typed.push_back({1023, c.typed});
        Gui::Install_Script({}, {Answer(1, typed)});
        Editor::Edit_General_Information();
        EXPECT_EQ(Job.Title, c.stored);
    }
}

// The refinement reads 150 characters of the title line. In the single-pattern layout the
// line begins with "COMM ": a typed title of up to 145 characters is written whole and read
// back whole by the refinement's reader, a longer one is refused (nothing stored) instead of
// losing its end; without the layout 150 characters fit.
TEST_F(General, ATitleIsWrittenWholeOrRefusedWhereCommLeavesNoRoom) {
    struct Case {
        bool classic;
        std::size_t length;
        bool refused;
    };
    for (const Case c : {Case{true, 145, false}, Case{true, 146, true}, Case{true, 150, true}, Case{false, 150, false}}) {
        SCOPED_TRACE(std::to_string(c.length) + (c.classic ? " classic" : " multi-pattern"));
        Read("xray_one_phase.rcf");
        Job.Single_Pattern_Layout = c.classic;
        const std::string before = Job.Title;
        const std::string typed = std::string(c.length - 5, 'B') + "CDEFG";
        Gui::Install_Script({}, {Answer(1, {{1023, typed}}), Answer(1), Answer(2)});
        Editor::Edit_General_Information();
        if (c.refused) {
            EXPECT_EQ(Box_Texts(), std::vector<std::string>{Editor::Comm_Title_Too_Long_Message()});
            EXPECT_EQ(Job.Title, before);
            continue;
        }
        EXPECT_TRUE(Box_Texts().empty());
        const std::string stored = (c.classic ? "COMM " : "") + typed;
        EXPECT_EQ(Job.Title, stored);
        if (!c.classic) continue;
        const std::string written = Phase_Dialog_Test::Written_Control_File();
        const rcf_harness::Reading back = rcf_harness::Read_Fixture("xray_one_phase.rcf", &written);
        ASSERT_EQ(back.code, 0) << back.Message_Text();
        EXPECT_EQ(Job.Title, stored);
    }
}

TEST_F(General, KindOfCalculationAndCancel) {
    Read("xray_one_phase.rcf");
    // Cry 0 to 3 by the third button, Opt ticked.
    Gui::Install_Script({}, {Answer(1, {{1001, "3"}, {1038, "1"}})});
    Editor::Edit_General_Information();
    EXPECT_EQ(Job.Cry, 3);
    EXPECT_TRUE(Job.Opt);
    // Cancel stores nothing typed.
    const std::string title = Job.Title;
    Gui::Install_Script({}, {Answer(2, {{1001, "2"}, {1023, "Other"}, {1038, "0"}})});
    Editor::Edit_General_Information();
    EXPECT_EQ(Job.Cry, 3);
    EXPECT_TRUE(Job.Opt);
    EXPECT_EQ(Job.Title, title);
}

TEST_F(General, MonteCarloIsReportedAndKeptOnOk) {
    Job.Cry = 2;
    Gui::Install_Script({}, {Answer(1), Answer(1)});  // the information box, then OK
    Editor::Edit_General_Information();
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"Option not available in Tabex"});
    EXPECT_EQ(Gui::Recorded().boxes.at(0).title, "Information Message");
    EXPECT_EQ(Job.Cry, 2);
}

// The search block of a simulated-annealing job as a test sets it.
void Set_Search_Block() {
    Job.Cry = 3;
    Job.T_ini = 4.0041f;  // "(f8.3)" shows 4.004
    Job.Anneal = 0.9f;
    Job.Accept = 0.0125f;
    Job.NumTemps = 150;
    Job.NumThCyc = 2;
    Job.InitConf = 0;
    Job.Random_Seeds.fill(0);
    Job.Nconfg = 300;
    Job.Nsolu = 1;
    Job.Num_Ref = 800;
    Job.Nscalef = 1;
    Job.NAlgor = 2;
    Job.ISwap = 0;
    Job.Var_Real_Imag = 3;
    Job.Real_Imag_Switch = {1, 0, 1};
}

struct Search {
    float t_ini, anneal, accept;
    int temps, thcyc, init, seed, cycles, nsolu, nref, scalef, nalgor, iswap, count;
    std::array<int, Max_Real_Imag_Switches> switches;
    bool operator==(const Search&) const = default;
};
Search Search_Block() {
    return {Job.T_ini,   Job.Anneal,  Job.Accept, Job.NumTemps, Job.NumThCyc, Job.InitConf,
            Job.Random_Seeds[0], Job.Nconfg, Job.Nsolu, Job.Num_Ref, Job.Nscalef, Job.NAlgor,
            Job.ISwap,   Job.Var_Real_Imag, Job.Real_Imag_Switch};
}

TEST_F(General, SimulatedAnnealingOptionsRoundTripAndEdits) {
    Set_Search_Block();
    const Search before = Search_Block();
    // General: S.A. Options; options: OK untouched; General: OK.
    Gui::Install_Script({Button(103, 1)}, {Answer(1040), Answer(1)});
    Editor::Edit_General_Information();
    EXPECT_EQ(Search_Block(), before);

    // Edits: Corana (item 2), seed, swap every 5 cycles (shown enabled for ISwap 3), the
    // switches of coefficients 1 and 2 turned over.
    Job.ISwap = 3;
    Gui::Install_Script({Button(103, 1)},
                        {Answer(1040), Answer(1, {{1220, "2"}, {1029, "77"}, {1229, "5"}, Cell(1231, 1, 1, "0"),
                                                  Cell(1231, 2, 1, "1"), {1221, "5.5"}})});
    Editor::Edit_General_Information();
    EXPECT_EQ(Job.NAlgor, 0);
    EXPECT_EQ(Job.Random_Seeds[0], 77);
    EXPECT_EQ(Job.Random_Seeds[7], 77);
    EXPECT_EQ(Job.ISwap, 5);
    EXPECT_EQ(Job.Var_Real_Imag, 3);
    EXPECT_EQ(Job.Real_Imag_Switch[0], 0);
    EXPECT_EQ(Job.Real_Imag_Switch[1], 1);
    EXPECT_EQ(Job.Real_Imag_Switch[2], 1);
    EXPECT_FLOAT_EQ(Job.T_ini, 5.5f);
    EXPECT_FLOAT_EQ(Job.Anneal, 0.9f);

    // Unticking the interchange stores 0 whatever the spinner shows; a zero count stores 0.
    Gui::Install_Script({Button(103, 1)}, {Answer(1040), Answer(1, {{1228, "0"}, {1230, "0"}})});
    Editor::Edit_General_Information();
    EXPECT_EQ(Job.ISwap, 0);
    EXPECT_EQ(Job.Var_Real_Imag, 0);
}

TEST_F(General, OptionsCancelAndRefusals) {
    struct Case {
        const char* what;
        Fields typed;
        int button;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> cases = {
        {"cancel", {{1221, "9"}, {1224, "3"}}, 2, {}},
        {"a temperature that is no number", {{1221, "hot"}}, 1, {"There are some fields undefined"}},
        {"more switches than the model holds", {{1230, "13"}}, 1,
         {"At most 12 coefficients can be switched between real and pure imaginary"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set_Search_Block();
        const Search before = Search_Block();
        // A refusal keeps the options open: the script's end then closes it as Cancel.
        std::deque<Gui::Scripted_Answer> answers = {Answer(1040), Answer(c.button, c.typed)};
        if (!c.boxes.empty()) answers.push_back(Answer(1));
        Gui::Install_Script({}, answers);
        Editor::Edit_General_Information();
        EXPECT_EQ(Search_Block(), before);
        EXPECT_EQ(Box_Texts(), c.boxes);
    }
}

TEST_F(General, TheOptionsOpenOnlyForSimulatedAnnealing) {
    Set_Search_Block();
    Job.Cry = 0;
    // Greyed for a powder job: the press opens nothing.
    Gui::Install_Script({Button(103, 1)}, {Answer(1040), Answer(1, {{1224, "5"}})});
    Editor::Edit_General_Information();
    EXPECT_EQ(Job.NumTemps, 150);
    EXPECT_EQ(Job.Cry, 0);
    // Choosing the third button enables it at once.
    Gui::Install_Script({Button(103, 1)}, {Answer(1040, {{1001, "3"}}), Answer(1, {{1224, "5"}})});
    Editor::Edit_General_Information();
    EXPECT_EQ(Job.NumTemps, 5);
    EXPECT_EQ(Job.Cry, 3);
}

TEST_F(General, CancelOfTheGeneralDialogKeepsWhatTheOptionsStored) {
    Set_Search_Block();
    Gui::Install_Script({Button(103, 2)}, {Answer(1040, {{1023, "Other title"}}), Answer(1, {{1224, "99"}})});
    const std::string title = Job.Title;
    Editor::Edit_General_Information();
    EXPECT_EQ(Job.NumTemps, 99);
    EXPECT_EQ(Job.Title, title);
}

}  // namespace
