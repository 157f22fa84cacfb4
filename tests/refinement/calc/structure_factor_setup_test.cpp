// Nuclear structure factors of a phase as the control-file reader and the run set-up leave it
// (PbSO4 in P n m a with atoms on mirror planes, Cu K-alpha anomalous terms, one anisotropic
// atom, the refinement codes decoded): F2 of every reflection of the list against a direct sum
// in double precision over all operators of the group, and the derivatives of the refined
// atom parameters against central differences of F2.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/powder_reflections.hpp"
#include "refinement/setup/run_setup.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using cplx = std::complex<double>;

// Reads xray_one_phase.rcf in a scratch directory and sets the run up, as the job driver does.
bool Set_Up_PbSO4(test_support::Scratch_Directory& dir) {
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary)
        << "MaxPOINT = 6000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
    for (const char* f : {"xray_one_phase.rcf", "xray_one_phase.dat"})
        fs::copy_file(fs::path(REFINORA_RCF_DATA) / f, dir.path() / f);
    test_support::Reset_Job_Reading_State("xray_one_phase");
    Refinement_Setup::Profile_Matching_Structure_Factor = Refinement_Calc::Nuclear_Structure_Factors;
    bool done = false;
    try {
        runtime::Close(RCF_Reader::Control_File_Unit);
        if (!runtime::Open(RCF_Reader::Control_File_Unit, (dir.path() / "xray_one_phase.rcf").string()).ok())
            return false;
        RCF_Reader::Read_RCF_Control_File(Process_Job, 1);
        runtime::Close(RCF_Reader::Control_File_Unit);
        Answer_Line_Source = nullptr;
        if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code != 0) return false;
        runtime::Open_Options o;
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        if (!runtime::Open(7, (dir.path() / "xray_one_phase.out").string(), o).ok()) return false;
        if (!runtime::Open(8, (dir.path() / "xray_one_phase.sum").string(), o).ok()) return false;
        done = Refinement_Setup::Set_Up_Run_And_Report(Process_Job) == Refinement_Setup::Run_Setup_End::Complete;
    } catch (const Refinement_Model::Refinement_Stop&) {
        done = false;
    }
    Answer_Line_Source = nullptr;
    for (int unit : {2, 3, 4, 7, 8, 12, 15, 24, 25, 30}) runtime::Close(unit);
    return done;
}

std::array<float, 3> Indices(int code) {
    return {float(((code >> 16) & 255) - 128), float(((code >> 8) & 255) - 128), float((code & 255) - 128)};
}

// F2 by direct summation over every operator of the phase's group (centrings and inversion
// included), the occupancies as the control file gives them (site multiplicity over the
// general one), the Friedel average.
double Full_Group_F2(const std::array<float, 3>& h, double s2) {
    const Phase_Record& ph = Phase[0];
    const auto& group = ph.Phase_Space_Group;
    const Pattern_Record& pat = Per_Pattern_Block[0];
    cplx plus = 0.0, minus = 0.0;
    for (int j = 0; j < ph.Nat; ++j) {
        const Atom_Record& a = Atom[std::size_t(j)];
        const auto& p = a.Param;
        const Scattering_Factor_Entry& e = pat.Scattering_Factor[std::size_t(a.Pattern_Species[0][0] - 1)];
        double f = double(e.Coefficients[8]) + e.Dfp;
        for (int i = 0; i < 4; ++i)
            f += double(e.Coefficients[std::size_t(2 * i)]) * std::exp(-double(e.Coefficients[std::size_t(2 * i + 1)]) * s2);
        const cplx g = double(p[4]) * std::exp(-double(p[3]) * s2) * cplx(f, e.Dfpp);
        for (const auto& op : group.SYMOP) {
            std::array<double, 3> hr{};
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 3; ++i) hr[std::size_t(c)] += double(h[std::size_t(i)]) * op.Rotation[i][c];
            const double phi = 6.283185307179586 * (hr[0] * p[0] + hr[1] * p[1] + hr[2] * p[2] + h[0] * op.Translation[0] +
                                                    h[1] * op.Translation[1] + h[2] * op.Translation[2]);
            const double arg = p[12] * hr[0] * hr[0] + p[13] * hr[1] * hr[1] + p[14] * hr[2] * hr[2] +
                               2.0 * (p[15] * hr[0] * hr[1] + p[16] * hr[0] * hr[2] + p[17] * hr[1] * hr[2]);
            plus += g * std::exp(-arg) * std::exp(cplx(0.0, phi));
            minus += g * std::exp(-arg) * std::exp(cplx(0.0, -phi));
        }
    }
    return 0.5 * (std::norm(plus) + std::norm(minus));
}

TEST(Structure_Factors_After_Set_Up, PbSO4_Reflections_And_Derivatives) {
    test_support::Scratch_Directory dir("structure_factor_setup", true);
    ASSERT_TRUE(Set_Up_PbSO4(dir));
    const Phase_Record& ph = Phase[0];
    ASSERT_EQ(ph.Cen, 2);
    ASSERT_EQ(ph.Nat, 3);
    ASSERT_GT(Job.N_Refined_Parameters, 0);
    const int nref = Per_Pattern_Block[0].Phase[0].Reflection_Count;
    ASSERT_GT(nref, 200);
    auto f2_of = [&](int r, const std::array<float, 3>& h, float s2) {
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        return Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, r, 1, ph.Nsym, ph.Nat, 0,
                                                          ph.Cen, h, s2);
    };
    // The refined atom parameters: every slot of every atom with its number and multiplier.
    struct Slot {
        int atom, slot, number;
        float multiplier;
    };
    std::vector<Slot> slots;
    for (int j = 0; j < ph.Nat; ++j)
        for (int m = 0; m < 18; ++m)
            if (const int n = Atom[std::size_t(j)].Param_Number[std::size_t(m)]; n != 0)
                slots.push_back({j, m, n, Atom[std::size_t(j)].Code[std::size_t(m)]});
    ASSERT_EQ(slots.size(), 11u);  // Pb x z B, S x z, O x z, beta11 beta22 beta33 beta13

    double largest = 0.0;
    for (int r = 1; r <= nref; ++r) {
        const float d = Reflection_Arrays.REFS(r - 1, 3, 0);
        largest = std::max(largest, Full_Group_F2(Indices(Reflection_Arrays.IREFS(r - 1, 0)), 0.25 / (d * d)));
    }
    for (int r = 1; r <= nref; r += 7) {
        const std::array<float, 3> h = Indices(Reflection_Arrays.IREFS(r - 1, 0));
        const float d = Reflection_Arrays.REFS(r - 1, 3, 0);
        const float s2 = 0.25f / (d * d);
        const float f2 = f2_of(r, h, s2);
        EXPECT_NEAR(f2, Full_Group_F2(h, s2), 3.0e-5 * f2 + 1.0e-6 * largest) << "reflection " << r;
        const std::vector<float> deriv(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
        for (const Slot& s : slots) {
            // Central differences of the direct sum: each slot moves by its multiplier times the step.
            const float step = s.slot == 3 ? 1.0e-2f : 1.0e-4f;
            float& v = Atom[std::size_t(s.atom)].Param[std::size_t(s.slot)];
            const float keep = v;
            v = keep + s.multiplier * step;
            const double up = Full_Group_F2(h, s2), v_up = v;
            v = keep - s.multiplier * step;
            const double down = Full_Group_F2(h, s2), v_down = v;
            v = keep;
            // The move the single-precision value really made.
            const double cd = (up - down) / ((v_up - v_down) / double(s.multiplier));
            EXPECT_NEAR(deriv[std::size_t(s.number - 1)], cd, 2.0e-4 * std::fabs(cd) + 1.0e-5 * largest)
                << "reflection " << r << " atom " << s.atom + 1 << " slot " << s.slot + 1;
        }
    }
    Refinement_Setup::Profile_Matching_Structure_Factor = nullptr;
    Deallocate_Refinement_Arrays(Process_Job);
}

}  // namespace
