// Time-of-flight, energy-dispersive and constant-wavelength X-ray jobs (Cu K-alpha doublet with
// the axial-divergence asymmetry, S_L and D_L refined) set up from their control files (PbSO4,
// refined positions, B, betas, scale, widths, cell and zero), so that the reflections' F2 and the atom
// rows come from the nuclear structure factors of the atoms: the derivative of the calculated
// profile at the job's points, for every refined parameter, against central differences of the
// calculated profile when the parameter's quantities move in the model and the reflection and
// point routines run again.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/background.hpp"
#include "refinement/cycle/cw_point.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/energy_reflection.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/cycle/structure_factor_routines.hpp"
#include "refinement/cycle/tof_reflection.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/background_files.hpp"
#include "refinement/setup/laue_conditions.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "refinement/setup/reflection_lists.hpp"
#include "refinement/setup/run_setup.hpp"
#include "tests/refinement/control_templates.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

// The PbSO4 neutron time-of-flight job (profile 9, one bank at 2theta = 150 degrees): 1 zero;
// 2-4 Pb x, z, B; 5-6 S x, z; 7-8 O1 x, z; 9 scale; 10 Sig-1; 11 Gam-1; 12-14 a, b, c. The
// background points are fixed.
const char* const Tof_Template = "pbso4_tof.rcf";

// The PbSO4 job as an energy-dispersive X-ray pattern (14 to 60 keV, E = Zero + Dtt1 / d +
// Dtt2 / d^2, pseudo-Voigt of profile 7): 1 zero; 2-4 Pb x, z, B; 5-6 S x, z; 7-8 O1 x, z; 9-12
// O1 beta11, beta22, beta33, beta13; 13 scale; 14-16 U, V, W; 17 Y; 18-20 a, b, c. The
// background points are fixed.
const char* const Energy_Template = "pbso4_energy.rcf";

// The PbSO4 X-ray job (Cu K-alpha1,2 doublet, profile 7 with the axial-divergence asymmetry
// below AsyLim = 30 degrees): 1 zero; 2-4 Pb x, z, B; 5-6 S x, z; 7-8 O1 x, z; 9-12 O1 beta11,
// beta22, beta33, beta13; 13 scale; 14-16 U, V, W; 17 Y; 18-20 a, b, c; and, freed here, 21 S_L
// and 22 D_L. The background points are fixed.
const char* const Xray_Template = "pbso4_xray.rcf";

// The placeholders {name} of a template, each with its number text.
using Values = std::map<std::string, std::string>;

// The control file of template `layout` (tests/refinement/data/templates) with the values.
std::string Control_Text(const char* layout, const Values& values) {
    return test_support::Filled_Template(test_support::Control_Template(layout), values);
}

const Values Tof_Values = {{"ncy", "  1"}, {"zero", "   3.0000"}, {"pbx", " 0.18790"}, {"pbz", " 0.16710"}, {"pbb", " 1.38000"},
                           {"sx", " 0.06530"},    {"sz", " 0.68420"},  {"ox", " 0.90830"},  {"oz", " 0.59530"},
                           {"scale", "1000.00000000"}, {"sig1", "  25.0000"}, {"gam1", " 3.00000"},
                           {"a", "  8.479000"},   {"b", "  5.397000"}, {"c", "  6.958000"}};

const Values Energy_Values = {{"ncy", "  1"}, {"zero", " 0.01230"}, {"pbx", " 0.18790"}, {"pbz", " 0.16710"}, {"pbb", " 1.38000"},
                              {"sx", " 0.06530"},   {"sz", " 0.68420"},  {"ox", " 0.90830"},  {"oz", " 0.59530"},
                              {"b11", " 0.00500"},  {"b22", " 0.00600"}, {"b33", " 0.00700"}, {"b13", " 0.00100"},
                              {"scale", " 0.00180000"}, {"u", " 0.00002000"}, {"v", " 0.00100"}, {"w", " 0.01000"},
                              {"y", " 0.03000"},    {"a", "  8.479000"}, {"b", "  5.397000"}, {"c", "  6.958000"}};

const Values Xray_Values = {{"ncy", "  1"}, {"zero", "-0.01230"}, {"pbx", " 0.18790"}, {"pbz", " 0.16710"}, {"pbb", " 1.38000"},
                            {"sx", " 0.06530"},   {"sz", " 0.68420"},  {"ox", " 0.90830"},  {"oz", " 0.59530"},
                            {"b11", " 0.00500"},  {"b22", " 0.00600"}, {"b33", " 0.00700"}, {"b13", " 0.00100"},
                            {"scale", " 0.00180000"}, {"u", " 0.01410"}, {"v", "-0.01190"}, {"w", " 0.00360"},
                            {"y", " 0.08200"},    {"a", "  8.479000"}, {"b", "  5.397000"}, {"c", "  6.958000"}};

// The X-ray job's text with S_L and D_L refined as parameters 21 and 22 (at the template's
// 0.02 and 0.03, or at the values given).
std::string Xray_With_Axial_Lengths(const char* lengths = nullptr) {
    std::string text = Control_Text(Xray_Template, Xray_Values);
    const auto replace = [&text](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
    };
    if (lengths != nullptr) replace("  0.02000  0.03000\n", std::string(lengths) + "\n");
    replace("   20    !Number of refined parameters", "   22    !Number of refined parameters");
    replace("      0.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n!  2Th1",
            "      0.00      0.00      0.00      0.00      0.00      0.00    211.00    221.00\n!  2Th1");
    return text;
}

// A flat observed pattern over the control file's range: Thmin, Step, Thmax, then the counts.
void Write_Flat_Counts(const fs::path& file, const std::string& header, int points) {
    std::ofstream out(file, std::ios::binary);
    out << header;
    for (int i = 0; i < points; ++i) out << "      100" << ((i + 1) % 10 == 0 || i + 1 == points ? "\n" : "");
}

// The job "pbso4" written into a scratch directory, read and set up as a run does.
struct Run_Through : ::testing::Test {
    void Set_Up_Job(const char* layout, const Values& values, const std::string& header, int points) {
        Set_Up_Job_Text(Control_Text(layout, values), header, points);
    }
    void Set_Up_Job_Text(const std::string& control, const std::string& header, int points) {
        Reset_Model_Defaults(Process_Job);
        dir = std::make_unique<test_support::Scratch_Directory>("run_through_derivatives", true);
        std::ofstream(dir->path() / "refinora.dim", std::ios::binary)
            << "MaxPOINT = 12000 !\nMaxREFLX = 4000 !\nMaxPARAM = 200 !\nMaxOVERL = 300 !\n";
        std::ofstream(dir->path() / "pbso4.rcf", std::ios::binary) << control;
        Write_Flat_Counts(dir->path() / "pbso4.dat", header, points);
        Job.Control_File_Code = "pbso4";
        // The job start sets these and the data-file names below for each job; the reset keeps
        // what an earlier job left.
        Job.Command_Line_Data_File = false;
        Job.Multi_Pattern_Mode = false;
        for (Pattern_Record& p : Per_Pattern_Block) {
            p.Data_File_Name.clear();
            p.Data_File_Extension.clear();
            p.Pattern_Flag = 1;
        }
        Answer_Line_Source = [] { return std::string(); };
        LTMD_Text_Utilities::Reset_FindFMT_State();
        Job_File_State = Job_File_State_Record{};
        Refinement_Setup::Reset_Observed_Reader(Process_Job);
        Refinement_Setup::Reset_Reflection_Services();
        Refinement_Setup::Free_Incident_Spectrum_Histogram(Process_Job);
        Refinement_Setup::Background_Profile_Store = {};
        Screen_Message_Sink = [](std::string_view) {};
        ASSERT_TRUE(runtime::Open(RCF_Reader::Control_File_Unit, "pbso4.rcf").ok());
        RCF_Reader::Read_RCF_Control_File(Process_Job, 1);
        runtime::Close(RCF_Reader::Control_File_Unit);
        Answer_Line_Source = nullptr;
        ASSERT_EQ(LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code, 0);
        const runtime::Open_Options write{runtime::Status::Replace, runtime::Access::Write};
        ASSERT_TRUE(runtime::Open(7, "pbso4.out", write).ok());
        ASSERT_TRUE(runtime::Open(8, "pbso4.sum", write).ok());
        ASSERT_EQ(Refinement_Setup::Set_Up_Run_And_Report(Process_Job), Refinement_Setup::Run_Setup_End::Complete);
    }
    void TearDown() override {
        for (int unit : {1, 2, 3, 4, 7, 8, 12, 15, 24, 25, 30}) runtime::Close(unit);
        Screen_Message_Sink = nullptr;
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
        dir.reset();
    }
    std::unique_ptr<test_support::Scratch_Directory> dir;
};

// One refined parameter of the table: its number, relative step and the step's floor, and the
// part of the column's largest derivative that the analytic one may differ by.
struct Parameter_Case {
    const char* name;
    int number;
    double step;
    double floor;
    double tolerance = 5.0e-3;
};

using Reflection_Routine = void (*)(Refinement_Model::Refinement_Job&, int k, int n, int& neg_g, int& neg_l);
using Point_Routine = void (*)(Refinement_Model::Refinement_Job&, int i, int n, float x);

// Every parameter of `table` (which must name every refined parameter of the job once): its
// analytic derivative of the calculated point (Bragg part plus background) at the highest
// points, the steepest flanks and points spread over the pattern, each inside one reflection
// window, against the central difference of the point when every quantity of the model that
// carries the parameter's number moves by its multiplier times the step.
void Check_Point_Derivatives(Reflection_Routine reflection, Point_Routine point, const std::vector<Parameter_Case>& table) {
    constexpr int n = 1;
    Pattern_Record& p = Per_Pattern_Block[n - 1];
    const int npts = p.NPTS, npar = Job.N_Refined_Parameters;
    ASSERT_GT(npts, 100);
    ASSERT_GT(p.Phase[0].Reflection_Count, 50);
    std::vector<int> numbers;
    for (const Parameter_Case& c : table) numbers.push_back(c.number);
    std::sort(numbers.begin(), numbers.end());
    std::vector<int> refined(static_cast<std::size_t>(npar));
    std::iota(refined.begin(), refined.end(), 1);
    ASSERT_EQ(numbers, refined) << "the table names every refined parameter once";

    Refinement_Cycle::Order_Reflections_By_Point(Refinement_Model::Process_Job, n, npts);
    Refinement_Cycle::Set_Background_Flags(Refinement_Model::Process_Job);
    const int maxreflx = Refinement_Limits.MaxREFLX;
    const auto pass = [&](std::vector<double>& y, std::vector<std::vector<float>>* deriv, const std::vector<int>& at) {
        int next = 1, g = 0, l = 0;
        Refinement_Cycle::Compute_Cycle_Background(Refinement_Model::Process_Job, n);
        y.assign(std::size_t(npts), 0.0);
        for (int i = 1; i <= npts; ++i) {
            const auto w = Refinement_Cycle::Decode_Point_Window(Pattern_Point_Arrays.KR(i - 1, n - 1), maxreflx);
            if (w.First == 0 || w.Last == 0) continue;
            for (int k = next; k <= w.Last; ++k) reflection(Refinement_Model::Process_Job, k, n, g, l);
            next = std::max(next, w.Last + 1);
            Refinement_Cycle::Set_Point_Window(Refinement_Model::Process_Job, n, w.First, w.Last);
            point(Refinement_Model::Process_Job, i, n, Pattern_Point_Arrays.TXV(i - 1, n - 1));
            y[std::size_t(i - 1)] = double(Pattern_Point_Arrays.YC(i - 1, n - 1)) + Pattern_Point_Arrays.BK(i - 1, n - 1);
            if (deriv)
                for (std::size_t a = 0; a < at.size(); ++a)
                    if (at[a] == i) (*deriv)[a].assign(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.begin() + npar);
        }
    };
    std::vector<double> y;
    pass(y, nullptr, {});
    // Points whose neighbours share their window: where a window begins or ends, a peak's cut
    // makes the calculated pattern jump when its position moves.
    const auto window = [&](int i) { return Pattern_Point_Arrays.KR(i - 1, n - 1); };
    std::vector<int> order, at;
    for (int i = 3; i < npts - 1; ++i) {
        const auto w = Refinement_Cycle::Decode_Point_Window(window(i), maxreflx);
        if (w.First != 0 && w.Last != 0 && window(i - 1) == window(i) && window(i + 1) == window(i)) order.push_back(i);
    }
    ASSERT_GT(order.size(), 40u);
    const double background = [&] {
        double b = 0.0;
        for (int i : order) b = std::max(b, double(Pattern_Point_Arrays.BK(i - 1, n - 1)));
        return b;
    }();
    // Spread over the pattern: the first point of each eighth whose Bragg part is worth a look.
    for (std::size_t part = 0; part < 8; ++part)
        for (std::size_t j = part * order.size() / 8; j < (part + 1) * order.size() / 8; ++j) {
            const int i = order[j];
            if (Pattern_Point_Arrays.YC(i - 1, n - 1) > 0.02 * background) {
                at.push_back(i);
                break;
            }
        }
    std::sort(order.begin(), order.end(), [&](int a, int b) { return y[std::size_t(a - 1)] > y[std::size_t(b - 1)]; });
    at.insert(at.end(), order.begin(), order.begin() + 4);
    const auto slope = [&](int i) { return std::fabs(y[std::size_t(i)] - y[std::size_t(i - 2)]); };
    std::sort(order.begin(), order.end(), [&](int a, int b) { return slope(a) > slope(b); });
    at.insert(at.end(), order.begin(), order.begin() + 6);
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    std::vector<std::vector<float>> deriv(at.size());
    pass(y, &deriv, at);

    // Every quantity of the model that carries a parameter number, with its multiplier.
    struct Share {
        float* value;
        float multiplier;
    };
    const auto shares_of = [&](int number) {
        std::vector<Share> v;
        for (int s = 0; s < Pattern_Parameter_Slots; ++s)
            if (p.Pattern_Param_Number[std::size_t(s)] == number)
                v.push_back({&p.Pattern_Value[std::size_t(s)], p.Pattern_Code[std::size_t(s)]});
        for (int q = 0; q < Job.Nph; ++q) {
            Phase_Pattern_Record& r = p.Phase[std::size_t(q)];
            for (int s = 0; s < Profile_Slots; ++s)
                if (r.Profile_Param_Number[std::size_t(s)] == number)
                    v.push_back({&r.Profile_Value[std::size_t(s)], r.Profile_Code[std::size_t(s)]});
        }
        int atoms = 0;
        for (int q = 0; q < Job.Nph; ++q) atoms += Phase[std::size_t(q)].Nat;
        for (int a = 0; a < atoms; ++a)
            for (int s = 0; s < Atom_Parameter_Slots; ++s)
                if (Atom[std::size_t(a)].Param_Number[std::size_t(s)] == number)
                    v.push_back({&Atom[std::size_t(a)].Param[std::size_t(s)], Atom[std::size_t(a)].Code[std::size_t(s)]});
        return v;
    };
    for (const Parameter_Case& c : table) {
        const std::vector<Share> shares = shares_of(c.number);
        ASSERT_FALSE(shares.empty()) << c.name;
        ASSERT_NE(shares[0].multiplier, 0.0f) << c.name;
        std::vector<float> start;
        for (const Share& q : shares) start.push_back(*q.value);
        const double h = std::max(std::fabs(double(start[0])) * c.step, c.floor);
        const auto move = [&](double t) {
            for (std::size_t j = 0; j < shares.size(); ++j) *shares[j].value = float(start[j] + shares[j].multiplier * t);
        };
        std::vector<double> up, down;
        move(h);
        const double at_up = *shares[0].value;
        pass(up, nullptr, {});
        move(-h);
        const double at_down = *shares[0].value;
        pass(down, nullptr, {});
        move(0.0);
        // The step the first quantity really took, after rounding to its 4 bytes.
        const double step = (at_up - at_down) / (2.0 * shares[0].multiplier);
        ASSERT_GT(step, 0.0) << c.name;
        double largest = 0.0;
        for (std::size_t a = 0; a < at.size(); ++a)
            largest = std::max(largest, std::fabs(double(deriv[a][std::size_t(c.number - 1)])));
        ASSERT_GT(largest, 0.0) << c.name;
        for (std::size_t a = 0; a < at.size(); ++a) {
            const int i = at[a];
            const double numeric = (up[std::size_t(i - 1)] - down[std::size_t(i - 1)]) / (2.0 * step);
            // YC is a 4-byte real: a small part on a high point moves it by a few of its units.
            const double rounding = 4.0 * 6.0e-8 * std::fabs(y[std::size_t(i - 1)]) / (2.0 * step);
            EXPECT_NEAR(deriv[a][std::size_t(c.number - 1)], numeric, c.tolerance * largest + rounding)
                << c.name << " at point " << i << " (x = " << Pattern_Point_Arrays.TXV(i - 1, n - 1) << ")";
        }
    }
    pass(y, nullptr, {});
}

// The positions, B and the rest keep the relative step and floor of the constant-wavelength
// run-through tests. Zero moves by a small fraction of a peak width; a cell coefficient by
// 3e-4 (time of flight) or 1e-4 (energy) of its value, which moves the peaks by a few
// hundredths of their widths and well over the rounding of a 4-byte position (a smaller step
// of a TOF cell coefficient shows that rounding at the 1 % level); the betas of oxygen, whose
// part of an X-ray F2 is small, by enough to rise over the rounding of F2.
const Parameter_Case Atom_Rows[] = {
    {"x of Pb", 2, 2.0e-3, 1.0e-4}, {"z of Pb", 3, 2.0e-3, 1.0e-4}, {"B of Pb", 4, 2.0e-3, 1.0e-4},
    {"x of S", 5, 2.0e-3, 1.0e-4},  {"z of S", 6, 2.0e-3, 1.0e-4},  {"x of O1", 7, 2.0e-3, 1.0e-4},
    {"z of O1", 8, 2.0e-3, 1.0e-4},
};

TEST_F(Run_Through, TimeOfFlightPointDerivativesAgreeWithCentralDifferences) {
    Set_Up_Job(Tof_Template, Tof_Values, "  8000.0000    4.0000 20000.0000\n", 3001);
    ASSERT_EQ(Per_Pattern_Block[0].Uni, 1);
    ASSERT_EQ(Refinement_Cycle::Structure_Factor_Routines.TOF_Structure_Factor,
              &Refinement_Calc::Phase_Structure_Factor);
    std::vector<Parameter_Case> table(std::begin(Atom_Rows), std::end(Atom_Rows));
    table.insert(table.end(), {
                                  {"Zero", 1, 0.0, 0.5},
                                  {"Scale", 9, 2.0e-3, 1.0e-4},
                                  {"Sig-1", 10, 2.0e-3, 1.0e-4},
                                  {"Gam-1", 11, 2.0e-3, 1.0e-4},
                                  {"A", 12, 3.0e-4, 1.0e-9},
                                  {"B", 13, 3.0e-4, 1.0e-9},
                                  {"C", 14, 3.0e-4, 1.0e-9},
                              });
    Check_Point_Derivatives(Refinement_Cycle::Calc_Reflection_TOF, Refinement_Cycle::Calc_Point_Profile_TOF, table);
}

// Parameters 1-20 of the energy-dispersive and X-ray jobs, which share their layout.
std::vector<Parameter_Case> Energy_And_Xray_Rows() {
    std::vector<Parameter_Case> table(std::begin(Atom_Rows), std::end(Atom_Rows));
    table.insert(table.end(), {
                                  {"Zero", 1, 0.0, 1.0e-3},
                                  {"beta11 of O1", 9, 2.0e-3, 4.0e-4},
                                  {"beta22 of O1", 10, 2.0e-3, 4.0e-4},
                                  {"beta33 of O1", 11, 2.0e-3, 4.0e-4},
                                  {"beta13 of O1", 12, 2.0e-3, 4.0e-4},
                                  {"Scale", 13, 2.0e-3, 1.0e-4},
                                  {"U", 14, 1.0e-2, 1.0e-8},
                                  {"V", 15, 1.0e-2, 1.0e-7},
                                  {"W", 16, 1.0e-2, 1.0e-6},
                                  {"Y", 17, 2.0e-3, 1.0e-5},
                                  {"A", 18, 1.0e-4, 1.0e-9},
                                  {"B", 19, 1.0e-4, 1.0e-9},
                                  {"C", 20, 1.0e-4, 1.0e-9},
                              });
    return table;
}

TEST_F(Run_Through, ConstantWavelengthXrayPointDerivativesAgreeWithCentralDifferences) {
    Set_Up_Job_Text(Xray_With_Axial_Lengths(), "   10.0000    0.0200  120.0000\n", 5501);
    ASSERT_EQ(Job.N_Refined_Parameters, 22);
    std::vector<Parameter_Case> table = Energy_And_Xray_Rows();
    table.insert(table.end(), {{"S_L", 21, 1.0e-2, 1.0e-5}, {"D_L", 22, 1.0e-2, 1.0e-5}});
    Check_Point_Derivatives(Refinement_Cycle::Calc_Reflection_CW, Refinement_Cycle::Calc_Point_Profile_CW, table);
}

// The position derivatives of the axial-divergence profile leave out the movement of its
// quadrature angles with 2theta0. With S_L and D_L a tenth of the above (0.001, 0.002) that
// part shows in the cell and zero columns at the lowest angles: measured just over 0.5 % of the
// column's largest derivative (c at 29.7 degrees, 5.65e5 of 1.13e8), where every other term
// stays within 0.5 %. Those four columns are held to 1 %, the others to the usual 0.5 %.
TEST_F(Run_Through, ConstantWavelengthXrayWithSmallAxialLengthsKeepsTheLeftOutTermSmall) {
    Set_Up_Job_Text(Xray_With_Axial_Lengths("  0.00100  0.00200"), "   10.0000    0.0200  120.0000\n", 5501);
    ASSERT_EQ(Job.N_Refined_Parameters, 22);
    std::vector<Parameter_Case> table = Energy_And_Xray_Rows();
    for (Parameter_Case& c : table)
        if (c.number == 1 || c.number >= 18) c.tolerance = 1.0e-2;
    table.insert(table.end(), {{"S_L", 21, 1.0e-2, 1.0e-5}, {"D_L", 22, 1.0e-2, 1.0e-5}});
    Check_Point_Derivatives(Refinement_Cycle::Calc_Reflection_CW, Refinement_Cycle::Calc_Point_Profile_CW, table);
}

// At the axial lengths from which a freed S_L ran away in the cycles of the bundled example
// (equal, 0.001, where the profile takes its equal-length branch; and S_L = 0.01 with D_L =
// 0.001) the S_L and D_L columns agree with the central differences as everywhere else: the
// run-away came from the square-law dependence on S_L, not from the derivative.
void Check_Xray_At_Axial_Lengths() {
    std::vector<Parameter_Case> table = Energy_And_Xray_Rows();
    for (Parameter_Case& c : table)
        if (c.number == 1 || c.number >= 18) c.tolerance = 1.0e-2;
    table.insert(table.end(), {{"S_L", 21, 1.0e-2, 1.0e-5}, {"D_L", 22, 1.0e-2, 1.0e-5}});
    Check_Point_Derivatives(Refinement_Cycle::Calc_Reflection_CW, Refinement_Cycle::Calc_Point_Profile_CW, table);
}

TEST_F(Run_Through, ConstantWavelengthXrayAtEqualSmallAxialLengths) {
    Set_Up_Job_Text(Xray_With_Axial_Lengths("  0.00100  0.00100"), "   10.0000    0.0200  120.0000\n", 5501);
    ASSERT_EQ(Job.N_Refined_Parameters, 22);
    Check_Xray_At_Axial_Lengths();
}

TEST_F(Run_Through, ConstantWavelengthXrayAtUnequalSmallAxialLengths) {
    Set_Up_Job_Text(Xray_With_Axial_Lengths("  0.01000  0.00100"), "   10.0000    0.0200  120.0000\n", 5501);
    ASSERT_EQ(Job.N_Refined_Parameters, 22);
    Check_Xray_At_Axial_Lengths();
}

TEST_F(Run_Through, EnergyDispersivePointDerivativesAgreeWithCentralDifferences) {
    Set_Up_Job(Energy_Template, Energy_Values, "   14.0000    0.0200   60.0000\n", 2301);
    ASSERT_EQ(Per_Pattern_Block[0].Uni, 2);
    ASSERT_EQ(Refinement_Cycle::Structure_Factor_Routines.Energy_Structure_Factor,
              &Refinement_Calc::Phase_Structure_Factor);
    const std::vector<Parameter_Case> table = Energy_And_Xray_Rows();
    Check_Point_Derivatives(Refinement_Cycle::Calc_Reflection_Energy, Refinement_Cycle::Calc_Point_Profile_Energy, table);
}

}  // namespace
