// The searches' rigid-body structure factors against cctbx: the phases of
// search_rigid_body_cctbx.txt (a standard group of four atoms, a free anisotropic atom and a
// free atom on a special position; hexagonal P 63, body-centred I 41 and centric P 21/c), set
// up as the control-file reader sets up a phase given by its symbol, the group placed by the
// search's own set-up, and the powder F^2 compared with the direct sums of cctbx over the whole
// group.
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/search_rigid_body.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_magnetic_symmetry.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;

struct Atom_Line {
    bool grouped = false;
    std::string label, species;
    std::array<float, 3> x{};  // fractional position, or the internal Cartesian vector of a group atom
    float biso = 0, occ = 0;
    std::array<float, 6> beta{};
};
struct Reflection_Line {
    std::array<float, 3> h{};
    float s2 = 0;
    double f2 = 0;
};
struct Oracle_Phase {
    std::string name, symbol;
    std::array<float, 6> cell{};
    std::array<float, 6> rigid{};  // origin, THETA, PHI, CHI
    std::vector<Atom_Line> atoms;
    std::vector<Reflection_Line> reflections;
};
struct Fixture {
    std::vector<std::string> species;
    std::map<std::string, std::array<float, 11>> forms;  // a1 b1 ... a4 b4 c f' f''
    std::vector<Oracle_Phase> phases;
};

Fixture Read_Fixture() {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/search_rigid_body_cctbx.txt");
    Fixture out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "species") {
            for (std::string name; s >> name;) out.species.push_back(name);
        } else if (key == "form") {
            std::string name;
            s >> name;
            for (float& v : out.forms[name]) s >> v;
        } else if (key == "phase") {
            out.phases.emplace_back();
            s >> out.phases.back().name;
        } else if (key == "cell") {
            for (float& v : out.phases.back().cell) s >> v;
        } else if (key == "symbol") {
            std::getline(s >> std::ws, out.phases.back().symbol);
        } else if (key == "rigid") {
            for (float& v : out.phases.back().rigid) s >> v;
        } else if (key == "grouped" || key == "free") {
            Atom_Line a;
            a.grouped = key == "grouped";
            s >> a.label >> a.species >> a.x[0] >> a.x[1] >> a.x[2] >> a.biso >> a.occ;
            for (float& b : a.beta) s >> b;
            out.phases.back().atoms.push_back(a);
        } else if (key == "refl") {
            Reflection_Line r;
            s >> r.h[0] >> r.h[1] >> r.h[2] >> r.s2 >> r.f2;
            out.phases.back().reflections.push_back(r);
        }
    }
    return out;
}

// The phase as the reader leaves it for a group given by its symbol, of Jbt 4: the group atoms
// carry their internal Cartesian coordinates (KIND 1), the first one the group's origin and
// angles; the free atoms have labels without a number.
void Set_Up_Phase(const Fixture& f, const Oracle_Phase& op) {
    Phase_Record& ph = Phase[0];
    ph.Jbt = 4;
    ph.Isy = 0;
    ph.Space_Group_Symbol = op.symbol;
    LTMD_Space_Group_Operations::Set_SpaceGroup(op.symbol, ph.Phase_Space_Group);
    ph.Nsym = ph.Phase_Space_Group.Num_Ops;
    RCF_Reader::Read_Magnetic_Symmetry_Block(Process_Job, 1, op.symbol);
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({op.cell[0], op.cell[1], op.cell[2]}, {op.cell[3], op.cell[4], op.cell[5]}, ph.Cell);
    ph.Cr_Orth_Matrix = ph.Cell.Cr_Orth_cel;
    ph.Orth_Cr_Matrix = ph.Cell.Orth_Cr_cel;
    ph.Nat = int(op.atoms.size());
    Pattern_Record& pat = Per_Pattern_Block[0];
    pat.Phase[0].Jtyp = 0;
    pat.Phase[0].Irf = 0;
    pat.Phase[0].iPow = 0;
    for (std::size_t j = 0; j < f.species.size(); ++j) {
        const std::array<float, 11>& v = f.forms.at(f.species[j]);
        Scattering_Factor_Entry& e = pat.Scattering_Factor[j];
        for (std::size_t k = 0; k < 9; ++k) e.Coefficients[k] = v[k];
        e.Dfp = v[9];
        e.Dfpp = v[10];
    }
    pat.Species_Count = int(f.species.size());
    bool head = true;
    for (std::size_t j = 0; j < op.atoms.size(); ++j) {
        const Atom_Line& a = op.atoms[j];
        Atom_Record& at = Atom[j];
        at.Atom = a.grouped ? a.label : a.label.substr(0, 1) + "X";
        at.Typ = a.species;
        at.Param.fill(0.0f);
        for (std::size_t m = 0; m < 3; ++m) at.Param[(a.grouped ? 8 : 0) + m] = a.x[m];
        at.Param[3] = a.biso;
        at.Param[4] = a.occ;
        at.N_t = a.grouped ? 0 : 2;
        at.Mag = a.grouped ? 1 : 0;
        for (std::size_t m = 0; m < 6 && !a.grouped; ++m) at.Param[12 + m] = a.beta[m];
        if (a.grouped && head) {
            at.Param[5] = 1.0f;
            at.Param[6] = op.rigid[3];
            at.Param[7] = op.rigid[4];
            for (std::size_t m = 0; m < 3; ++m) at.Param[11 + m] = op.rigid[m];
            at.Param[14] = op.rigid[5];
            head = false;
        }
        int species = 0;
        for (std::size_t k = 0; k < f.species.size(); ++k)
            if (f.species[k] == a.species) species = int(k) + 1;
        at.Pattern_Species[0][0] = species;
    }
}

TEST(Search_Rigid_Body_Oracle, PowderF2MatchesCctbxInHexagonalCentredAndCentricGroups) {
    const Fixture f = Read_Fixture();
    ASSERT_EQ(f.phases.size(), 3u);
    for (const Oracle_Phase& op : f.phases) {
        SCOPED_TRACE(op.name);
        Reset_Model_Defaults(Process_Job);
        Refinement_Calc::Rigid_Body_Model = Refinement_Calc::Rigid_Body_Model_Record{};
        Refinement_Limits = {10, 4, 10, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.N_Refined_Parameters = 0;
        Job.Cry = 3;
        Job.Current_Cycle = 1;
        Set_Up_Phase(f, op);
        const Phase_Record& ph = Phase[0];
        ASSERT_GT(ph.Nsym, 0);
        double largest = 0.0;
        for (const Reflection_Line& r : op.reflections) largest = std::max(largest, r.f2);
        for (const Reflection_Line& r : op.reflections) {
            const float f2 = Refinement_Calc::Search_Rigid_Body_Structure_Factors(Process_Job, 1, 1, 1, ph.Nsym, ph.Nat,
                                                                                  0, ph.Cen, r.h, r.s2);
            EXPECT_NEAR(f2, r.f2, 5.0e-5 * r.f2 + 5.0e-6 * largest) << "h = " << r.h[0] << " " << r.h[1] << " " << r.h[2];
        }
        EXPECT_GT(op.reflections.size(), 30u);
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
    }
    Refinement_Calc::Rigid_Body_Model = Refinement_Calc::Rigid_Body_Model_Record{};
    Reset_Model_Defaults(Process_Job);
}

}  // namespace
