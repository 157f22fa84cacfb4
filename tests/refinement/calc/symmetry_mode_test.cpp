// Symmetry-mode structure factors against the nuclear routine run on the atoms moved here by
// the mode displacements; the amplitude derivatives against the chain rule over the nuclear
// position derivatives and against central differences; the once-per-cycle set-up, the atom
// records left as they were, and no allocation once the sizes have been seen.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmarks/allocation_counter.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/calc/symmetry_mode_structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Calc::Nuclear_Structure_Factors;
using Refinement_Calc::Symmetry_Mode_Structure_Factors;
using Matrix = std::array<std::array<int, 3>, 3>;

// Capacity for refined parameters, also used as the count of them. Numbers 1 to 4 belong to the
// model built in SetUp, and the chain-rule test borrows 5 to 13 for the nine atom coordinates, so
// the value must stay at 13 or more.
constexpr int Parameters = 20;

// An operator's rotation goes into the phase record as an integer index, not as a matrix. This
// looks the index up within the library's cubic range.
int Code_Of(const Matrix& m) {
    namespace sg = LTMD_Space_Group_Operations;
    LTMD::Mat3<int> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = m[std::size_t(i)][std::size_t(j)];
    int index = 0;
    sg::Reference_Rotation_Index(r, sg::First_Cubic_Rotation, sg::Last_Cubic_Rotation, index);
    return index;
}

// nm counts amplitudes from 1 and the atom is matched by label. The shift of each coordinate is
// amplitude times coeff times v, and several modes on the same atom add up.
struct Mode {
    int nm;
    const char* atom;
    float coeff;
    Real3 v;
};
// Amplitude 1 moves Fe1 and, twice, O1; amplitude 2 moves O1 and O2; amplitude 3 (not refined)
// moves O2; a mode of an atom the phase does not have moves nothing.
const std::vector<Mode> Modes = {{1, "Fe1", 0.5f, {0.1f, 0.0f, 0.02f}},     {2, "O1", 1.0f, {0.0f, 0.05f, -0.03f}},
                                 {1, "O1", -0.7f, {0.02f, 0.02f, 0.0f}},    {1, "O1", 0.3f, {0.0f, 0.0f, 0.04f}},
                                 {3, "XX", 1.0f, {0.5f, 0.5f, 0.5f}},       {2, "O2", 0.8f, {0.03f, 0.0f, 0.01f}},
                                 {3, "O2", 0.6f, {0.0f, 0.04f, 0.0f}}};
const std::array<float, 3> Amplitude = {0.9f, -0.4f, 0.2f};
// Zero marks an amplitude as not refined: SetUp then gives it parameter number 0. The -0.5 makes a
// lost sign or a lost factor visible in the derivative of amplitude 2.
const std::array<float, 3> Amplitude_Multiplier = {1.0f, -0.5f, 0.0f};
const std::array<Real3, 3> Reference = {{{0.1213f, 0.2347f, 0.3419f}, {0.6105f, 0.0518f, 0.7827f}, {0.3311f, 0.7093f, 0.0912f}}};

// Amplitudes are stored in the profile arrays straight after the standard slots. l counts from 1,
// so amplitude 1 sits at index Standard_Profile_Slots.
std::size_t Slot(int l) { return std::size_t(Standard_Profile_Slots + l - 1); }

// The model lives in global records, so each test builds it anew here and clears it in TearDown. A
// test may therefore change amplitudes, species or Jbt without affecting the next one.
struct Symmetry_Modes : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        // Limits and the pattern and phase counts are in place before the arrays are allocated.
        // The tests later hold DERIV to exactly Parameters entries.
        Refinement_Limits = {10, 8, Parameters, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.N_Refined_Parameters = Parameters;
        Phase_Record& ph = Phase[0];
        ph.Jbt = 6;
        // Neither factor is 1: with 1, a routine that left a factor out would still agree with the
        // one that applied it.
        ph.Intensity_Multiplier = 4;
        ph.Structure_Factor_Multiplier = 2.0f;
        // P 21 21 21.
        const std::vector<std::pair<Matrix, Real3>> ops = {
            {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
            {{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0.5f, 0, 0.5f}},
            {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0, 0.5f, 0.5f}},
            {{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, {0.5f, 0.5f, 0}}};
        ph.Nsym = 4;
        // 1 goes with a group without a centre, so the structure factor has both a real and an
        // imaginary part and the comparison of ASFA and BSFA covers the two. The routine calls
        // below repeat these numbers as literals: 4 operators, 3 atoms, Cen 1.
        ph.Cen = 1;
        for (std::size_t k = 0; k < ops.size(); ++k) {
            ph.Operator_Rotation[k] = Code_Of(ops[k].first);
            ph.Operator_Translation[k] = ops[k].second;
        }
        Scattering_Factor_Entry& fe = Per_Pattern_Block[0].Scattering_Factor[0];
        fe.Coefficients = {11.77f, 4.76f, 7.36f, 0.31f, 3.52f, 15.35f, 2.30f, 76.88f, 1.04f};
        fe.Dfp = -1.13f;
        fe.Dfpp = 3.2f;
        Scattering_Factor_Entry& o = Per_Pattern_Block[0].Scattering_Factor[1];
        o.Coefficients = {3.049f, 13.28f, 2.287f, 5.701f, 1.546f, 0.324f, 0.867f, 32.91f, 0.251f};
        ph.Nat = 3;
        const std::array<const char*, 3> labels = {"Fe1", "O1", "O2"};
        for (std::size_t j = 0; j < 3; ++j) {
            Atom_Record& a = Atom[j];
            a.Atom = labels[j];
            for (std::size_t c = 0; c < 3; ++c) a.Param[c] = Reference[j][c];
            a.Param[3] = 0.5f + 0.2f * float(j);
            a.Param[4] = 1.0f;
            // Species count from 1: 1 is the iron entry at index 0, and both oxygens share entry 2
            // at index 1.
            a.Pattern_Species[0][0] = j == 0 ? 1 : 2;
        }
        ph.N_vector_modes = int(Modes.size());
        ph.N_Amplitudes = 3;
        Mode_Vector_Table.Rows = int(Modes.size());
        Mode_Vector_Table.Columns = 1;
        Mode_Vector_Table.Entry.assign(Modes.size(), Mode_Vector_Record{});
        for (std::size_t m = 0; m < Modes.size(); ++m) {
            // At counts rows and columns from 1, hence m + 1; the single column belongs to phase
            // 1.
            Mode_Vector_Record& r = Mode_Vector_Table.At(int(m) + 1, 1);
            r.Nm = Modes[m].nm;
            r.Atm = Modes[m].atom;
            r.Coeff = Modes[m].coeff;
            r.Vx = Modes[m].v[0];
            r.Vy = Modes[m].v[1];
            r.Vz = Modes[m].v[2];
        }
        Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
        for (int l = 1; l <= 3; ++l) {
            pp.Profile_Value[Slot(l)] = Amplitude[std::size_t(l - 1)];
            // A parameter number of 0 means not refined, so amplitudes 1 and 2 get numbers 1 and 2
            // and amplitude 3 gets none.
            pp.Profile_Param_Number[Slot(l)] = Amplitude_Multiplier[std::size_t(l - 1)] != 0.0f ? l : 0;
            pp.Profile_Code[Slot(l)] = Amplitude_Multiplier[std::size_t(l - 1)];
        }
        // O1's x refined on its own (parameter 3), every occupancy with parameter 4.
        Atom[1].Param_Number[0] = 3;
        Atom[1].Code[0] = 1.0f;
        for (std::size_t j = 0; j < 3; ++j) {
            // One number shared by three atoms: DERIV[3] collects the sum of their occupancy
            // derivatives.
            Atom[j].Param_Number[4] = 4;
            Atom[j].Code[4] = 1.0f;
        }
        // Makes the first call of a test form the displacements from the amplitudes just stored.
        Job.Mode_Setup_Done[0] = false;
    }
    void TearDown() override {
        Mode_Vector_Table = {};
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    // DERIV is zeroed in place so that afterwards it holds this call's derivatives alone, with its
    // size and address unchanged. Mode_Setup_Done is left alone: a test that has changed an
    // amplitude must clear it first, or the earlier displacements are used again.
    static float Mode_F2(const std::array<float, 3>& h) {
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        return Symmetry_Mode_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 4, 3, 0, 1, h, S2(h));
    }
    // 1/(4 d^2) for an orthorhombic cell with edges 5.1, 6.3 and 7.7, whose squares are the three
    // divisors. For (1, 0, 0) it gives 0.25 / 26.01, about 0.0096.
    static float S2(const std::array<float, 3>& h) {
        return 0.25f * (h[0] * h[0] / 26.01f + h[1] * h[1] / 39.69f + h[2] * h[2] / 59.29f);
    }
};

// The positions of the atoms moved by the modes, formed here from the table above.
std::array<Real3, 3> Displaced(const std::array<float, 3>& amplitude) {
    std::array<Real3, 3> r = Reference;
    const std::array<const char*, 3> labels = {"Fe1", "O1", "O2"};
    // With the amplitudes above, Fe1's x moves by 0.9 * 0.5 * 0.1 = 0.045, from 0.1213 to 0.1663.
    // O1 sums three modes: its y moves by -0.4 * 0.05 + 0.9 * -0.7 * 0.02 = -0.0326. The mode of
    // XX matches no label and drops out.
    for (const Mode& m : Modes)
        for (std::size_t j = 0; j < 3; ++j)
            if (std::string(m.atom) == labels[j])
                for (std::size_t c = 0; c < 3; ++c) r[j][c] += amplitude[std::size_t(m.nm - 1)] * m.coeff * m.v[c];
    return r;
}

const std::vector<std::array<float, 3>> Reflections = {{1, 0, 0}, {1, 2, 3}, {-2, 1, 4}, {3, -1, 2}, {0, 4, -5}};

TEST_F(Symmetry_Modes, EqualsTheNuclearRoutineOnTheDisplacedAtoms) {
    // The second set, all zeros, must give back the undisplaced atoms.
    for (const auto& amplitude : {Amplitude, std::array<float, 3>{0.0f, 0.0f, 0.0f}}) {
        for (int l = 1; l <= 3; ++l) Per_Pattern_Block[0].Phase[0].Profile_Value[Slot(l)] = amplitude[std::size_t(l - 1)];
        // The amplitudes have just been replaced; without this the second pass would still use the
        // displacements of the first.
        Job.Mode_Setup_Done[0] = false;
        const std::array<Real3, 3> moved = Displaced(amplitude);
        for (const auto& h : Reflections) {
            const float f2 = Mode_F2(h);
            // Copied now because the nuclear call below writes its own parts to the same row.
            const float a = Reflection_Arrays.ASFA(0, 0), b = Reflection_Arrays.BSFA(0, 0);
            for (std::size_t j = 0; j < 3; ++j)
                for (std::size_t c = 0; c < 3; ++c) Atom[j].Param[c] = moved[j][c];
            const float nuclear =
                Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 4, 3, 0, 1, h, S2(h));
            EXPECT_NEAR(f2, nuclear, 1.0e-5f * nuclear) << h[0] << h[1] << h[2];
            EXPECT_NEAR(a, Reflection_Arrays.ASFA(0, 0), 1.0e-4f * std::fabs(nuclear) / std::sqrt(nuclear) + 1e-4f);
            EXPECT_NEAR(b, Reflection_Arrays.BSFA(0, 0), 1.0e-4f * std::fabs(nuclear) / std::sqrt(nuclear) + 1e-4f);
            // Back to the reference positions, from which the mode routine has to start at the
            // next reflection.
            for (std::size_t j = 0; j < 3; ++j)
                for (std::size_t c = 0; c < 3; ++c) Atom[j].Param[c] = Reference[j][c];
        }
    }
}

TEST_F(Symmetry_Modes, AmplitudeDerivativesByTheChainRule) {
    const std::array<Real3, 3> moved = Displaced(Amplitude);
    for (const auto& h : Reflections) {
        Mode_F2(h);
        // A copy, since the nuclear call and the central differences below overwrite DERIV.
        const std::vector<float> deriv(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
        EXPECT_EQ(deriv.size(), std::size_t(Parameters));  // the scratch entries are gone
        // The nuclear routine's position derivatives of the moved atoms, each its own parameter.
        const auto saved = Atom;
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t c = 0; c < 3; ++c) {
                Atom[j].Param[c] = moved[j][c];
                // Numbers 5 to 13 keep clear of 1 to 4. O1's x temporarily gives up number 3 for
                // 8, so all nine position derivatives can be read separately.
                Atom[j].Param_Number[c] = 5 + int(3 * j + c);
                Atom[j].Code[c] = 1.0f;
            }
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 4, 3, 0, 1, h, S2(h));
        const std::vector<float> nuclear(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
        // Parameter n is stored at index n - 1, so number 5 + 3j + c is read at 4 + 3j + c; O1's
        // x, number 8, is at index 7.
        const auto dr = [&](std::size_t j, std::size_t c) { return double(nuclear[4 + 3 * j + c]); };
        const double occupancy = nuclear[3];
        // Restores positions, numbers and multipliers together, before the mode routine is called
        // again for the central differences.
        Atom = saved;
        // dF2/dA_l = sum over the modes of amplitude l of coeff V_c dF2/dr_c, except O1's x.
        std::array<double, 3> expected{};
        const std::array<const char*, 3> labels = {"Fe1", "O1", "O2"};
        for (const Mode& m : Modes)
            for (std::size_t j = 0; j < 3; ++j)
                if (std::string(m.atom) == labels[j])
                    for (std::size_t c = 0; c < 3; ++c)
                        if (!(j == 1 && c == 0)) expected[std::size_t(m.nm - 1)] += m.coeff * m.v[c] * dr(j, c);
        // The added 1 keeps the tolerance above zero where the derivatives vanish, as for (1, 0,
        // 0), whose four operator terms cancel in pairs.
        const double scale = std::fabs(dr(0, 0)) + std::fabs(dr(1, 1)) + std::fabs(dr(2, 2)) + 1.0;
        EXPECT_NEAR(deriv[0], Amplitude_Multiplier[0] * expected[0], 1.0e-4 * scale) << h[0] << h[1] << h[2];
        EXPECT_NEAR(deriv[1], Amplitude_Multiplier[1] * expected[1], 1.0e-4 * scale) << h[0] << h[1] << h[2];
        EXPECT_NEAR(deriv[2], dr(1, 0), 1.0e-4 * scale);  // O1's x, directly
        EXPECT_NEAR(deriv[3], occupancy, 1.0e-4 * std::fabs(occupancy) + 1e-3);
        // Covers the unrefined amplitude 3, which has no entry to write to, and shows that no
        // scratch value was left behind.
        for (std::size_t n = 4; n < deriv.size(); ++n) EXPECT_EQ(deriv[n], 0.0f) << n;

        // And against central differences of the routine itself (the set-up redone each time).
        for (int l = 1; l <= 2; ++l) {
            float& value = Per_Pattern_Block[0].Phase[0].Profile_Value[Slot(l)];
            // The step is 2^-8, a power of two that adds to 0.9f and -0.4f without rounding, so
            // the two amplitudes are exactly 2 * step apart and the quotient needs no correction.
            const float keep = value, step = 0x1p-8f;
            value = keep + step;
            Job.Mode_Setup_Done[0] = false;
            const double up = Mode_F2(h);
            value = keep - step;
            Job.Mode_Setup_Done[0] = false;
            const double down = Mode_F2(h);
            value = keep;
            // The amplitude is back at its old value, but the stored displacements are still those
            // of the lower step; the next reflection needs them formed again.
            Job.Mode_Setup_Done[0] = false;
            // O1's x moves with the amplitude but keeps its derivative for its own parameter.
            double own = 0.0;
            // The difference quotient sees O1's whole movement, so the x part is taken out to
            // match what DERIV holds: -0.7 * 0.02 = -0.014 times dr(1, 0) for amplitude 1, and
            // nothing for amplitude 2, whose O1 mode has no x component.
            for (const Mode& m : Modes)
                if (m.nm == l && std::string(m.atom) == "O1") own += m.coeff * m.v[0] * dr(1, 0);
            const double difference = Amplitude_Multiplier[std::size_t(l - 1)] * ((up - down) / (2.0 * step) - own);
            // One percent is much wider than the chain-rule check because the quotient carries the
            // error of a finite step and of subtracting two single-precision F2 values.
            EXPECT_NEAR(deriv[std::size_t(l - 1)], difference, 1.0e-2 * std::fabs(difference) + 1.0e-3 * scale) << l;
        }
    }
}

TEST_F(Symmetry_Modes, SetUpOncePerCycleAndAtomsLeftAsTheyWere) {
    const std::array<float, 3> h = {1, 2, 3};
    const auto before = Atom;
    const float first = Mode_F2(h);
    EXPECT_TRUE(Job.Mode_Setup_Done[0]);
    for (std::size_t j = 0; j < 3; ++j) {
        // Exact equality: the records must come back bit for bit, since a small rounding error per
        // call would build up over many reflections.
        EXPECT_EQ(Atom[j].Param, before[j].Param);
        EXPECT_EQ(Atom[j].Code, before[j].Code);
        EXPECT_EQ(Atom[j].Param_Number, before[j].Param_Number);
    }
    // A change of an amplitude within the cycle is not seen until the set-up is redone.
    Per_Pattern_Block[0].Phase[0].Profile_Value[Slot(1)] = 0.0f;
    EXPECT_EQ(Mode_F2(h), first);
    Job.Mode_Setup_Done[0] = false;
    EXPECT_NE(Mode_F2(h), first);
}

TEST_F(Symmetry_Modes, NoAllocationOnceTheSizesHaveBeenSeen) {
    // The callers keep DERIV's address across the call: its storage and size stay.
    const float* storage = Parameter_Arrays.DERIV.data();
    // The first call is left outside the count, as it may still grow work storage to the size of
    // this model.
    Mode_F2({1, 2, 3});
    EXPECT_EQ(Parameter_Arrays.DERIV.data(), storage);
    EXPECT_EQ(Parameter_Arrays.DERIV.size(), std::size_t(Parameters));
    // Nothing but the five calls stands between the two readings of the counter, so one allocation
    // in any of them fails the test.
    const long long before = benchmark_support::Allocations.load();
    for (const auto& h : Reflections) Mode_F2(h);
    EXPECT_EQ(benchmark_support::Allocations.load(), before);
    EXPECT_EQ(Parameter_Arrays.DERIV.data(), storage);
}

TEST_F(Symmetry_Modes, ModelPutBackWhenTheRunStopsInside) {
    // The routine pointers are global and TearDown does not reset them, so the test keeps them and
    // puts them back itself.
    const Refinement_Calc::Object_Factor_Routine installed = Refinement_Calc::Object_Routines.Object_Form_Factor;
    const Refinement_Calc::Object_Factor_Routine installed_harmonic =
        Refinement_Calc::Object_Routines.Object_Harmonic_Form_Factor;
    Refinement_Calc::Object_Routines.Object_Form_Factor = nullptr;
    Refinement_Calc::Object_Routines.Object_Harmonic_Form_Factor = nullptr;
    // A negative species together with no installed object routine makes the call stop the run
    // partway, after which the model must look as it did before.
    Atom[0].Pattern_Species[0][0] = -1;
    const auto before = Atom;
    const float* storage = Parameter_Arrays.DERIV.data();
    {
        Screen_Message_Capture screen;
        // EXPECT rather than ASSERT: if nothing is thrown, the test still goes on to reinstall the
        // two routines.
        EXPECT_THROW(Mode_F2({1, 2, 3}), Refinement_Model::Refinement_Stop);
    }
    Refinement_Calc::Object_Routines.Object_Form_Factor = installed;
    Refinement_Calc::Object_Routines.Object_Harmonic_Form_Factor = installed_harmonic;
    // Leaving by an exception must meet the same conditions as a normal return: DERIV at its old
    // address and size, and the atom records unchanged.
    EXPECT_EQ(Parameter_Arrays.DERIV.data(), storage);
    EXPECT_EQ(Parameter_Arrays.DERIV.size(), std::size_t(Parameters));
    for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(Atom[j].Param, before[j].Param);
        EXPECT_EQ(Atom[j].Code, before[j].Code);
        EXPECT_EQ(Atom[j].Param_Number, before[j].Param_Number);
    }
}

TEST_F(Symmetry_Modes, DispatchedForBothSigns) {
    const std::array<float, 3> h = {-2, 1, 4};
    const float direct = Mode_F2(h);
    // Both signs of Jbt must lead the dispatcher to the mode routine. The set-up made by the
    // direct call is still valid, so the same displacements serve all three results.
    for (int jbt : {6, -6}) {
        Phase[0].Jbt = jbt;
        EXPECT_FLOAT_EQ(
            Refinement_Calc::Phase_Structure_Factor(Refinement_Model::Process_Job, 1, 1, 1, 4, 3, 0, 1, h, S2(h)),
            direct)
            << jbt;
    }
}

}  // namespace
