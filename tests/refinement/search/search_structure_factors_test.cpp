// The search structure factors against the refinement's own routines: the tabulated nuclear F^2
// equals Nuclear_Structure_Factors over many reflections, in the powder, single-crystal and
// stored-part forms, also after the atoms have moved (the table holds only what does not depend
// on the configuration); the mode sums equal Symmetry_Mode_Structure_Factors likewise. The
// table itself (form factors, magnetic column, satellite vectors, the size stop), and no
// allocation per evaluation.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmarks/allocation_counter.hpp"
#include "refinement/calc/magnetic_frame_internal.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/calc/symmetry_mode_structure_factors.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/search/search_structure_factors.hpp"
#include "tests/refinement/search/search_phase_fixture.hpp"

namespace {

using namespace Refinement_Model;
using namespace search_fixture;
using Refinement_Search::Search_Nuclear_Structure_Factors;
using Refinement_Search::Search_Structure_Factor_Sums;
using Refinement_Search::Tabulate_Atom_Reflection_Terms;

// Each test builds a small phase in the global model records, tabulates the reflection terms, and
// compares one row at a time with the refinement's routine or with a sum worked out in the test.
// Both routines return F^2 but leave their A and B parts in the shared arrays ASFA and BSFA, so
// results are copied out before the next call. The table has to be built after any change to form
// settings, species or propagation vectors, and it stays valid when atoms move. Rows count from 1,
// while arrays and table entries count from 0 with the last row first.
constexpr int Reflections = 120;

struct Search_Structure_Factors : ::testing::Test {
    std::vector<Reflection> list;
    void SetUp() override { list = Set_Up_Phase(Reflections); }
    void TearDown() override {
        Tear_Down();
    }
    // Reads the global records as they stand, so a test edits Irf, Jtyp, species or propagation
    // vectors first and calls this afterwards.
    static void Tabulate() { Tabulate_Atom_Reflection_Terms(Process_Job, 1, 1, 0, Reflections, 1, Monoclinic_Metric().g); }
};

// F^2, ASFA and BSFA of a row by one routine.
struct Result {
    float f2, a, b;
};
// The routine runs in a statement of its own because ASFA and BSFA hold this row's parts only once
// it has returned. Row 1 is array index 0.
template <class Routine>
Result Row_Result(Routine routine, int row, const Reflection& x) {
    const Phase_Record& ph = Phase[0];
    const float f2 = routine(row, ph, x);
    return {f2, Reflection_Arrays.ASFA(row - 1, 0), Reflection_Arrays.BSFA(row - 1, 0)};
}

Result Search_Row(int row, const Reflection& x) {
    return Row_Result([](int r, const Phase_Record& ph, const Reflection& y) {
        return Search_Nuclear_Structure_Factors(Process_Job, 1, Reflections, r, 1, ph.Nsym, ph.Nat, 0, ph.Cen, y.H, y.s2);
    }, row, x);
}
Result Refinement_Row(int row, const Reflection& x) {
    return Row_Result([](int r, const Phase_Record& ph, const Reflection& y) {
        return Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, r, 1, ph.Nsym, ph.Nat, 0, ph.Cen, y.H, y.s2);
    }, row, x);
}

// The A and B tolerances scale with |F| + 1 and not with the part itself, since one part can
// cancel to nearly zero while its rounding error follows the whole amplitude. For F^2 = 10000 the
// limits are 0.2001 on F^2 and 0.00202 on A and B. The added constants keep very weak reflections
// from demanding exact equality.
void Expect_Same(const Result& search, const Result& refinement, const std::string& what) {
    const float scale = std::sqrt(std::fabs(refinement.f2)) + 1.0f;
    EXPECT_NEAR(search.f2, refinement.f2, 2.0e-5f * std::fabs(refinement.f2) + 1.0e-4f) << what;
    EXPECT_NEAR(search.a, refinement.a, 2.0e-5f * scale) << what;
    EXPECT_NEAR(search.b, refinement.b, 2.0e-5f * scale) << what;
}

// Moves every atom and changes its displacement and occupancy.
void Move_Atoms(float step) {
    // Moves accumulate and are not undone. Steps 0, 1 and -2.5 multiply p[3] by 1, 1.3 and 0.25,
    // and p[4] by 1, 0.8 and 1.5, so both keep their sign through every form.
    for (int j = 0; j < Atoms; ++j) {
        auto& p = Atom[std::size_t(j)].Param;
        p[0] += step * float(j + 1) * 0.013f;
        p[1] -= step * 0.021f;
        p[2] += step * float(j % 3) * 0.017f;
        p[3] *= 1.0f + 0.3f * step;
        p[4] *= 1.0f - 0.2f * step;
        // Only atoms that already have a nonzero p[12] get a changed cross term; the others keep
        // theirs as set up.
        if (p[12] != 0.0f) p[15] += 0.001f * step;
    }
}

TEST_F(Search_Structure_Factors, TabulatedNuclearEqualsTheRefinementRoutine) {
    struct Form {
        const char* name;
        int irf, ipow, jtyp;
    };
    // The forms differ only in these three settings. Irf -4 and 3 are the ones that take a stored
    // part from ASFA and BSFA as input.
    const std::vector<Form> forms = {{"powder", 4, 1, 0},           {"single_crystal", 4, 0, 0},
                                     {"stored_part", -4, 0, 0},      {"stored_part_powder", 3, 0, 0},
                                     {"refinement_list", 0, 0, 0},
                                     {"electrons", 4, 1, 4}};
    for (const Form& form : forms) {
        Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
        pp.Irf = form.irf;
        pp.iPow = form.ipow;
        pp.Jtyp = form.jtyp;
        // Built once per form, before the atoms move, and deliberately not rebuilt inside the step
        // loop: a configuration-dependent term in the table would show up as a mismatch at step 1
        // or -2.5.
        Tabulate();
        for (float step : {0.0f, 1.0f, -2.5f}) {
            Move_Atoms(step);
            for (int row = Reflections; row >= 1; --row) {
                const Reflection& x = Of_Row(list, row);
                // Gives neighbouring rows different stored parts, so reading the wrong row is
                // noticed. Row 7, for example, gets 0.74 and -0.21.
                const float stored_a = 0.37f * float(row % 5), stored_b = -0.21f * float(row % 3);
                Reflection_Arrays.ASFA(row - 1, 0) = stored_a;
                Reflection_Arrays.BSFA(row - 1, 0) = stored_b;
                const Result search = Search_Row(row, x);
                // The search call may have overwritten both parts, so they are put back; otherwise
                // the refinement routine would start from the search's output.
                Reflection_Arrays.ASFA(row - 1, 0) = stored_a;
                Reflection_Arrays.BSFA(row - 1, 0) = stored_b;
                const Result refinement = Refinement_Row(row, x);
                Expect_Same(search, refinement,
                            std::string(form.name) + " step " + std::to_string(step) + " row " + std::to_string(row));
                if (form.irf == -4 || form.irf == 3) {
                    EXPECT_EQ(search.a, stored_a);  // the stored part stays
                }
            }
        }
    }
}

TEST_F(Search_Structure_Factors, CentricPhaseHasNoSineSums) {
    // P 21/c is centric with its centre at the origin: B = B'' = 0, so BSFA = m A''.
    ASSERT_EQ(Phase[0].Cen, 2);
    Tabulate();
    const int row = Reflections - 7;
    const Reflection& x = Of_Row(list, row);
    // The return value is dropped because only the BSFA left behind by the call is checked.
    Search_Row(row, x);
    float a2 = 0.0f;
    for (int j = 0; j < Atoms; ++j) {
        const Atom_Record& a = Atom[std::size_t(j)];
        // Species numbers count from 1, hence the - 1 into the scattering factor records.
        const float fpp = Per_Pattern_Block[0].Scattering_Factor[std::size_t(a.Pattern_Species[0][0] - 1)].Dfpp;
        const auto& p = a.Param;
        float c = 0.0f;
        for (int k = 1; k <= Phase[0].Nsym; ++k) {
            const auto r = Refinement_Calc::Magnetic_Frame::Coded_Rotation(Phase[0].Operator_Rotation[std::size_t(k - 1)]);
            // hr is the row vector h times R, so the index i of h runs over the rows of R. Using R
            // times h instead would give wrong phases for operators whose matrix is not symmetric.
            std::array<double, 3> hr{};
            for (int i = 0; i < 3; ++i)
                for (int m = 0; m < 3; ++m) hr[std::size_t(m)] += x.H[std::size_t(i)] * r[i][m];
            const Real3& t = Phase[0].Operator_Translation[std::size_t(k - 1)];
            const double phi = 6.283185307179586 * (hr[0] * p[0] + hr[1] * p[1] + hr[2] * p[2] + x.H[0] * t[0] +
                                                    x.H[1] * t[1] + x.H[2] * t[2]);
            // The displacement tensor is symmetric, so each off-diagonal term occurs twice in the
            // quadratic form. It uses the rotated indices hr, which makes the factor differ
            // between operators and keeps it inside the sum over k.
            const double q = p[12] * hr[0] * hr[0] + p[13] * hr[1] * hr[1] + p[14] * hr[2] * hr[2] +
                             2.0 * (p[15] * hr[0] * hr[1] + p[16] * hr[0] * hr[2] + p[17] * hr[1] * hr[2]);
            c += float(std::exp(-q) * std::cos(phi));
        }
        // The isotropic factor and the occupancy p[4] are the same for all operators, so they
        // multiply the finished cosine sum.
        a2 += fpp * p[4] * std::exp(-p[3] * x.s2) * c;
    }
    EXPECT_NEAR(Reflection_Arrays.BSFA(row - 1, 0), Phase[0].Structure_Factor_Multiplier * a2, 1.0e-4f);
}

TEST_F(Search_Structure_Factors, TableHoldsTheReflectionTerms) {
    // Atom 4 gets a magnetic species (record 2 read as <j0> coefficients); the reflection of row
    // 5 is a satellite of propagation vector 2.
    Atom[3].Pattern_Species[0][1] = 2;
    // Vector 2 sits at index 1 of Propagation_Vectors, and row 5 at index 4 of IHKL.
    Phase_Record& ph = Phase[0];
    ph.Nvk = 2;
    ph.Propagation_Vectors[1] = {0.5f, 0.0f, 0.25f};
    Reflection_Arrays.IHKL(4, 0) = 2;
    Tabulate();
    const Metric m = Monoclinic_Metric();
    const auto& var = Pattern_Point_Arrays.VAR;
    const Pattern_Record& pat = Per_Pattern_Block[0];
    for (int row : {Reflections, 40, 5, 1}) {
        std::array<float, 3> H = Of_Row(list, row).H;
        // The satellite's terms belong to h + k, so s2 is recomputed from the shifted indices; the
        // s2 stored with the reflection would be that of the unshifted one.
        if (row == 5) H = {H[0] + 0.5f, H[1], H[2] + 0.25f};
        const float s2 = S2_Of(m, H);
        for (int j = 0; j < Atoms; ++j) {
            // Ten entries per row, last row first: row 120 fills entries 0 to 9, row 5 entries
            // 1150 to 1159 and row 1 entries 1190 to 1199.
            const int entry = (Reflections - row) * Atoms + j;
            const int species = Atom[std::size_t(j)].Pattern_Species[0][0];
            const auto& c = pat.Scattering_Factor[std::size_t(species - 1)].Coefficients;
            double f = c[8] + pat.Scattering_Factor[std::size_t(species - 1)].Dfp;
            for (int i = 0; i < 4; ++i) f += c[std::size_t(2 * i)] * std::exp(-double(c[std::size_t(2 * i + 1)]) * s2);
            EXPECT_NEAR(var(entry, 0), f, 1.0e-5 * std::fabs(f)) << row << " " << j;
        }
        // The magnetic column uses three exponentials and the constant c[6], where the nuclear
        // column uses four and c[8]. Only atom 4, at offset 3 within the row, is checked.
        const auto& c = pat.Scattering_Factor[1].Coefficients;
        const double j0 = c[0] * std::exp(-double(c[1]) * s2) + c[2] * std::exp(-double(c[3]) * s2) +
                          c[4] * std::exp(-double(c[5]) * s2) + c[6];
        EXPECT_NEAR(var((Reflections - row) * Atoms + 3, 1), j0, 1.0e-5 * std::fabs(j0)) << row;
    }
}

TEST_F(Search_Structure_Factors, ElectronTermIsTheMottBetheFactor) {
    Per_Pattern_Block[0].Phase[0].Jtyp = -4;
    Tabulate();
    const Pattern_Record& pat = Per_Pattern_Block[0];
    const Reflection& x = Of_Row(list, 20);
    const Scattering_Factor_Entry& e = pat.Scattering_Factor[3];  // atom 1
    double f = e.Coefficients[8] + e.Dfp;
    for (int i = 0; i < 4; ++i)
        f += e.Coefficients[std::size_t(2 * i)] * std::exp(-double(e.Coefficients[std::size_t(2 * i + 1)]) * x.s2);
    // Z - f is a difference of similar numbers at low angle, which magnifies relative rounding,
    // and the tolerance here is ten times that of the plain form factors. The division needs a
    // reflection with nonzero s2.
    const double expected = 0.023934 * (e.Atomic_Number - f) / x.s2;
    EXPECT_NEAR(Pattern_Point_Arrays.VAR((Reflections - 20) * Atoms, 0), expected, 1.0e-4 * std::fabs(expected));
}

TEST_F(Search_Structure_Factors, TableLargerThanMaxPointStops) {
    // Ten atoms and 6001 reflections against MaxPOINT 60000: the product 60010 is shown and the
    // run stops before anything is written.
    Tear_Down();
    // The first set-up is released before the phase is built again with the other point limit;
    // TearDown later releases this second one.
    list = Set_Up_Phase(Reflections, 60000);
    // A marker in entry 0, the first atom of the last row, which would change if the table were
    // filled before the size check.
    Pattern_Point_Arrays.VAR(0, 0) = 42.0f;
    Screen_Message_Capture capture;
    EXPECT_THROW(Tabulate_Atom_Reflection_Terms(Process_Job, 1, 1, 0, 6001, 1, Monoclinic_Metric().g), Refinement_Model::Refinement_Stop);
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0], " =>W A R N I N G: Number of atoms x Reflections too big!: NATM x NREF =   60010");
    EXPECT_EQ(capture.Lines()[1], " =>  To overcome this problem increase MaxPOINT above NATM x NREF in refinora.dim");
    EXPECT_EQ(Pattern_Point_Arrays.VAR(0, 0), 42.0f);
}

TEST_F(Search_Structure_Factors, EvaluationAllocatesNothing) {
    Tabulate();
    const Phase_Record& ph = Phase[0];
    // Read after Tabulate, so that allocations made while building the table are not counted.
    const long long before = benchmark_support::Allocations.load();
    float sum = 0.0f;
    for (int row = Reflections; row >= 1; --row) {
        const Reflection& x = Of_Row(list, row);
        sum += Search_Nuclear_Structure_Factors(Process_Job, 1, Reflections, row, 1, ph.Nsym, ph.Nat, 0, ph.Cen, x.H, x.s2);
    }
    EXPECT_EQ(benchmark_support::Allocations.load() - before, 0);
    // Uses the accumulated result and shows that the loop evaluated real intensities, not just
    // zeros.
    EXPECT_GT(sum, 0.0f);
}

TEST_F(Search_Structure_Factors, ModeSumsEqualTheRefinementRoutine) {
    const Phase_Record& ph = Phase[0];
    const Real3 reference = {Atom[2].Param[0], Atom[2].Param[1], Atom[2].Param[2]};
    Tabulate();
    for (const std::array<float, 2>& amplitude :
         {std::array<float, 2>{0.9f, -0.4f}, std::array<float, 2>{0.0f, 0.0f}, std::array<float, 2>{-1.7f, 2.2f}}) {
        // One table serves all three amplitudes, so the mode displacements must enter at
        // evaluation. The zero pair covers the undisplaced structure.
        Set_Modes(amplitude);
        for (int row = Reflections; row >= 1; --row) {
            const Reflection& x = Of_Row(list, row);
            const float search =
                Search_Structure_Factor_Sums(Process_Job, 1, Reflections, row, 1, ph.Nsym, ph.Nat, 0, ph.Cen, x.H, x.s2);
            const float refinement =
                Refinement_Calc::Symmetry_Mode_Structure_Factors(Refinement_Model::Process_Job, 1, row, 1, ph.Nsym, ph.Nat, 0, ph.Cen, x.H, x.s2);
            EXPECT_NEAR(search, refinement, 2.0e-5f * refinement + 1.0e-4f) << amplitude[0] << " row " << row;
        }
    }
    // The model keeps the reference positions.
    EXPECT_EQ((Real3{Atom[2].Param[0], Atom[2].Param[1], Atom[2].Param[2]}), reference);
}

TEST_F(Search_Structure_Factors, ModePositionsAreFormedOncePerEvaluation) {
    const Phase_Record& ph = Phase[0];
    Tabulate();
    Set_Modes({0.9f, -0.4f});
    const Reflection& x = Of_Row(list, 30);
    const float before = Search_Structure_Factor_Sums(Process_Job, 1, Reflections, 30, 1, ph.Nsym, ph.Nat, 0, ph.Cen, x.H, x.s2);
    // A new amplitude is not seen until the flag is cleared for the next evaluation.
    Per_Pattern_Block[0].Phase[0].Profile_Value[std::size_t(Standard_Profile_Slots)] = 3.0f;
    // Exact equality is meant: with the kept positions the same arithmetic is repeated on the same
    // numbers.
    EXPECT_EQ(Search_Structure_Factor_Sums(Process_Job, 1, Reflections, 30, 1, ph.Nsym, ph.Nat, 0, ph.Cen, x.H, x.s2), before);
    // Entry 0 is the flag of phase 1. Code that writes an amplitude directly, as above, has to
    // clear it or later sums go on using the old positions.
    Refinement_Search::Mode_Position_Table_Built[0] = false;
    EXPECT_NE(Search_Structure_Factor_Sums(Process_Job, 1, Reflections, 30, 1, ph.Nsym, ph.Nat, 0, ph.Cen, x.H, x.s2), before);
}

}  // namespace
