// Nuclear structure factors against cctbx: the structures of structure_factors_cctbx.txt (X-rays
// with anomalous terms, neutrons in a centred centric group, a centre away from the origin) set
// up as the control-file reader sets up a phase given by its symbol, and their powder F2
// compared with the direct sums of cctbx over the whole group.
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_magnetic_symmetry.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;

struct Atom_Line {
    std::array<float, 9> coefficients{};
    float fp = 0, fpp = 0;
    std::array<float, 3> x{};
    float biso = 0, occ = 0;
    std::array<float, 6> beta{};
};
struct Reflection_Line {
    std::array<float, 3> h{};
    float s2 = 0;
    double f2 = 0;
};
struct Structure {
    std::string name, radiation, symbol_kind, symbol;
    std::vector<Atom_Line> atoms;
    std::vector<Reflection_Line> reflections;
};

std::vector<Structure> Read_Fixture() {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/structure_factors_cctbx.txt");
    std::vector<Structure> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "structure") {
            out.emplace_back();
            s >> out.back().name >> out.back().radiation;
        } else if (key == "group") {
            s >> out.back().symbol_kind;
            std::getline(s >> std::ws, out.back().symbol);
        } else if (key == "atom") {
            Atom_Line a;
            std::string label;
            s >> label;
            for (float& c : a.coefficients) s >> c;
            s >> a.fp >> a.fpp >> a.x[0] >> a.x[1] >> a.x[2] >> a.biso >> a.occ;
            for (float& b : a.beta) s >> b;
            out.back().atoms.push_back(a);
        } else if (key == "refl") {
            Reflection_Line r;
            s >> r.h[0] >> r.h[1] >> r.h[2] >> r.s2 >> r.f2;
            out.back().reflections.push_back(r);
        }
    }
    return out;
}

// The phase as the reader leaves it for a group given by its symbol (Isy 0): the group, its
// operator table (no centring copies; for a centre at the origin only one of each +-R), Nsym,
// Cen and the amplitude and intensity factors.
void Set_Up_Phase(const Structure& st) {
    Phase_Record& ph = Phase[0];
    ph.Jbt = 0;
    ph.Isy = 0;
    ph.Space_Group_Symbol = st.symbol;
    if (st.symbol_kind == "HALL") {
        LTMD_Space_Group_Operations::Set_SpaceGroup(st.symbol, ph.Phase_Space_Group, std::nullopt, std::nullopt, "HAL");
    } else {
        LTMD_Space_Group_Operations::Set_SpaceGroup(st.symbol, ph.Phase_Space_Group);
    }
    ph.Nsym = ph.Phase_Space_Group.Num_Ops;
    RCF_Reader::Read_Magnetic_Symmetry_Block(Process_Job, 1, st.symbol);
    ph.Nat = int(st.atoms.size());
    Pattern_Record& pat = Per_Pattern_Block[0];
    pat.Phase[0].Jtyp = st.radiation == "N" ? 1 : 0;
    for (std::size_t j = 0; j < st.atoms.size(); ++j) {
        const Atom_Line& a = st.atoms[j];
        Scattering_Factor_Entry& e = pat.Scattering_Factor[j];
        e.Coefficients = a.coefficients;
        e.Dfp = a.fp;
        e.Dfpp = a.fpp;
        Atom_Record& at = Atom[j];
        at.Param[0] = a.x[0];
        at.Param[1] = a.x[1];
        at.Param[2] = a.x[2];
        at.Param[3] = a.biso;
        at.Param[4] = a.occ;
        for (std::size_t m = 0; m < 6; ++m) at.Param[12 + m] = a.beta[m];
        at.N_t = 2;
        at.Pattern_Species[0][0] = int(j) + 1;
    }
    pat.Species_Count = int(st.atoms.size());
}

TEST(Structure_Factor_Oracle, Powder_F2_Matches_cctbx) {
    const std::vector<Structure> structures = Read_Fixture();
    ASSERT_EQ(structures.size(), 3u);
    for (const Structure& st : structures) {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 4, 10, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.N_Refined_Parameters = 0;
        Set_Up_Phase(st);
        const Phase_Record& ph = Phase[0];
        ASSERT_GT(ph.Nsym, 0) << st.name;
        double largest = 0.0;
        for (const Reflection_Line& r : st.reflections) largest = std::max(largest, r.f2);
        int compared = 0;
        for (const Reflection_Line& r : st.reflections) {
            const float f2 = Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, ph.Nsym,
                                                                        ph.Nat, 0, ph.Cen, r.h, r.s2);
            EXPECT_NEAR(f2, r.f2, 3.0e-5 * r.f2 + 2.0e-6 * largest)
                << st.name << " h = " << r.h[0] << " " << r.h[1] << " " << r.h[2];
            ++compared;
        }
        EXPECT_GT(compared, 40) << st.name;
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
    }
    Reset_Model_Defaults(Process_Job);
}

}  // namespace
