// A number typed into a value cell of a refinement dialog that single precision cannot hold
// (1e39) is refused like a cell without a number: it never reaches the model as infinity, so
// the control file written afterwards reads back. One case per dialog, the cell in the last
// row or the first value the dialog reads.
#include "atoms_test_support.hpp"

#include "editor/refinement/refinement_dialogs.hpp"

#include <cmath>
#include <functional>

namespace {

using namespace Atoms_Test;
using namespace Refinement_Model;

bool Model_Is_Finite() {
    auto finite = [](const auto& values) {
        for (float v : values)
            if (!std::isfinite(v)) return false;
        return true;
    };
    for (const Atom_Record& a : Atom)
        if (!finite(a.Param)) return false;
    const Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
    return finite(pp.Profile_Value) && finite(pp.Direct_Cell) && finite(Per_Pattern_Block[0].Pattern_Value) &&
           finite(Phase[0].Shift_Axis) && finite(Phase[0].Strain_Axis);
}

class SinglePrecisionCells : public Atoms_Fixture {};

TEST_F(SinglePrecisionCells, ANumberBeyondSinglePrecisionIsRefusedInEveryDialog) {
    struct Case {
        const char* what;
        int jbt;
        std::pair<int, std::string> cell;
        std::function<void()> open;
    };
    int phase = 1, pattern = 1;
    const std::vector<Case> cases = {
        {"magnetic atoms, X of the last atom", 1, Cell(1357, 3, 5, "1e39"), [] { Editor::Magnetic_Atoms_Dialog(Process_Job, 1); }},
        {"conical atoms, cone phase", 5, Cell(1440, 3, 5, "-1e39"), [] { Editor::Conical_Atoms_Dialog(Process_Job, 1); }},
        {"rigid body, free X", 4, Cell(1361, 2, 3, "1e39"), [] { Editor::Rigid_Body_Atoms_Dialog(Process_Job, 1); }},
        {"rigid body, block X", 4, Cell(1407, 1, 3, "1e39"), [] { Editor::Rigid_Body_Atoms_Dialog(Process_Job, 1); }},
        {"nuclear and magnetic atoms, Occ", 10, Cell(1362, 3, 13, "3.5e38"), [] { Editor::Nuclear_Magnetic_Atoms_Dialog(Process_Job, 1); }},
        {"modulated atoms, Z", 15, Cell(1365, 3, 9, "1d39"), [] { Editor::Modulated_Atoms_Dialog(Process_Job, 1); }},
        {"symmetry modes, X", 0, Cell(1028, 3, 3, "1e39"), [] { Editor::Symmetry_Mode_Atoms_Dialog(Process_Job, 1); }},
        {"profile, scale", 0, Cell(1266, 1, 1, "1e39"), [] { Editor::Profile_Parameters_Dialog(Process_Job, 1, 1); }},
        {"profile, gamma of the cell", 0, Cell(1378, 1, 11, "1e39"), [] { Editor::Profile_Parameters_Dialog(Process_Job, 1, 1); }},
        {"instrumental, wavelength", 0, Cell(1415, 1, 7, "1e39"), [] { Editor::Instrumental_Parameters_Dialog(Process_Job, 1); }},
        {"size and strain, Str3", 0, Cell(1385, 1, 5, "1e39"), [&] { Editor::Size_Strain_Dialog(Process_Job, phase, pattern); }},
        {"hkl shifts, Shf3", 0, Cell(1259, 1, 5, "1e39"), [] { Editor::Hkl_Shifts_Dialog(Process_Job, 1, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load("xray_one_phase"));
        Phase[0].Jbt = c.jbt;
        Phase[0].Sol = 1;
        Phase[0].ModS = 1;
        Gui::Install_Script({}, {Answer(1, {c.cell}), Answer(2)});
        c.open();
        Gui::Remove_Script();
        EXPECT_FALSE(Gui::Recorded().boxes.empty());
        EXPECT_TRUE(Model_Is_Finite());
    }
}

}  // namespace
