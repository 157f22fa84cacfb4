// A dialog whose OK is refused for a field that cannot be read stores nothing: a Cancel after
// the refusal leaves the control file exactly as it was, whatever else was typed with it.
#include "editor/dialogs/restraints.hpp"
#include "editor/dialogs/section_dialogs.hpp"
#include "tests/editor/dialogs/phase_dialog_support.hpp"

#include <functional>

namespace {

using namespace Refinement_Model;
using Phase_Dialog_Test::Answer;
using Phase_Dialog_Test::Fields;

std::pair<int, std::string> Cell(int grid, int row, int column, const std::string& text) {
    return {grid, std::to_string(row) + "," + std::to_string(column) + "," + text};
}

class Refused_Ok : public Phase_Dialog_Test::Fixture {};

TEST_F(Refused_Ok, CancelAfterARefusedOkLeavesTheFileAsItWas) {
    struct Case {
        const char* dialog;
        std::function<void()> run;
        Fields typed;  // what was changed, with one field that cannot be read
        const char* message;
        std::function<void()> prepare = [] {};
    };
    const std::vector<Case> cases = {
        {"pattern contribution (special): integrated intensities, unreadable Brindley",
         [] { Editor::Edit_Pattern_Contribution(Process_Job, 1); },
         {{1308, "6"}, {1309, "abc"}}, "Some fields are undefined", [] { Phase[0].More = 1; }},
        {"symmetry: another symbol with user operators left empty",
         [] { Editor::Edit_Phase_Symmetry(Process_Job, 1, 0); },
         {{1233, "P 21/c"}, {1236, "2"}, {1234, "4"}}, "Symmetry Operators undefined"},
        {"excluded regions: one region, unreadable",
         [] { Editor::Edit_Excluded_Regions(Process_Job, 1); },
         {{1181, "1"}, Cell(1182, 1, 1, "abc")}, "Cells are undefined. Please check it!"},
        {"restraints: a limit changed, unreadable linear count",
         [] { Editor::Edit_Restraints_Information(); },
         {Cell(1215, 1, 2, "-0.5"), Cell(1215, 1, 3, "0.5"), {1371, "abc"}}, "There are some fields undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        Load("xray_one_phase.rcf");
        c.prepare();
        const std::string before = Phase_Dialog_Test::Written_Control_File();
        // The refused OK, its message box, then Cancel.
        Script({}, {Answer(1, c.typed), Answer(1), Answer(2)});
        c.run();
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(Phase_Dialog_Test::Written_Control_File(), before);
    }
}

}  // namespace
