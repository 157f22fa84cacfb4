// Time-of-flight, energy-dispersive, constant-wavelength X-ray (Cu K-alpha doublet with the
// axial-divergence asymmetry, S_L and D_L refined) and neutron jobs set up from their control
// files (PbSO4, refined positions, B, betas, scale, widths, cell and zero), so that the
// reflections' F2 and the atom rows come from the nuclear structure factors of the atoms, and a
// magnetic phase (moments from basis-function coefficients or from Fourier components): the
// derivative of the calculated profile at the job's points, for every refined parameter,
// against central differences of the calculated profile when the parameter's quantities move
// in the model and the reflection and point routines run again. Single-crystal intensities of
// two twin domains with each extinction model: the derivative of every observation's calculated
// intensity that the intensity routine puts into the normal equations, against the central
// difference of that intensity.
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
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
#include "refinement/intensities/single_crystal_intensities.hpp"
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

// `text` with its one occurrence of `from` replaced by `to` (a failure when it has none).
void Replace_Once(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "not in the control file: " << from;
        return;
    }
    text.replace(at, from.size(), to);
}

// `text` with each text of `pairs` replaced, once, by its partner.
std::string With_Replacements(std::string text, std::initializer_list<std::pair<const char*, const char*>> pairs) {
    for (const auto& [from, to] : pairs) Replace_Once(text, from, to);
    return text;
}

// The X-ray job's text with S_L and D_L refined as parameters 21 and 22 (at the template's
// 0.02 and 0.03, or at the values given).
std::string Xray_With_Axial_Lengths(const char* lengths = nullptr) {
    std::string text = Control_Text(Xray_Template, Xray_Values);
    const auto replace = [&text](const std::string& from, const std::string& to) { Replace_Once(text, from, to); };
    if (lengths != nullptr) replace("  0.02000  0.03000\n", std::string(lengths) + "\n");
    replace("   20    !Number of refined parameters", "   22    !Number of refined parameters");
    replace("      0.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n!  2Th1",
            "      0.00      0.00      0.00      0.00      0.00      0.00    211.00    221.00\n!  2Th1");
    return text;
}

// A flat observed pattern over the control file's range: Thmin, Step, Thmax, then the counts.
std::string Flat_Counts(const std::string& header, int points) {
    std::string out = header;
    for (int i = 0; i < points; ++i) out += (i + 1) % 10 == 0 || i + 1 == points ? "      100\n" : "      100";
    return out;
}

// The job "pbso4" written into a scratch directory, read and set up as a run does.
struct Run_Through : ::testing::Test {
    void Set_Up_Job(const char* layout, const Values& values, const std::string& header, int points) {
        Set_Up_Job_Text(Control_Text(layout, values), header, points);
    }
    void Set_Up_Job_Text(const std::string& control, const std::string& header, int points) {
        Set_Up_Job_Files(control, "pbso4.dat", Flat_Counts(header, points));
    }
    // The job with its data file `data_name` (pbso4.dat, or pbso4.int for intensities).
    void Set_Up_Job_Files(const std::string& control, const char* data_name, const std::string& data) {
        Reset_Model_Defaults(Process_Job);
        dir = std::make_unique<test_support::Scratch_Directory>("run_through_derivatives", true);
        std::ofstream(dir->path() / "refinora.dim", std::ios::binary)
            << "MaxPOINT = 12000 !\nMaxREFLX = 4000 !\nMaxPARAM = 200 !\nMaxOVERL = 300 !\n";
        std::ofstream(dir->path() / "pbso4.rcf", std::ios::binary) << control;
        std::ofstream(dir->path() / data_name, std::ios::binary) << data;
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

// The table names every refined parameter of the job once.
void Check_Table_Names_Every_Parameter(const std::vector<Parameter_Case>& table) {
    std::vector<int> numbers;
    for (const Parameter_Case& c : table) numbers.push_back(c.number);
    std::sort(numbers.begin(), numbers.end());
    std::vector<int> refined(static_cast<std::size_t>(Job.N_Refined_Parameters));
    std::iota(refined.begin(), refined.end(), 1);
    ASSERT_EQ(numbers, refined) << "the table names every refined parameter once";
}

// One quantity of the model that carries a parameter number, with its multiplier.
struct Share {
    float* value;
    float multiplier;
};

// Every quantity of the model (pattern, phase-profile and atom slots) that carries `number`.
std::vector<Share> Shares_Of(int number) {
    std::vector<Share> v;
    Pattern_Record& p = Per_Pattern_Block[0];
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
}

// The computed values (`compute` fills them) with parameter `c` moved up and down by its step,
// every quantity that carries it by its multiplier times the step, and put back after; the step
// the first quantity really took after rounding to its 4 bytes, or 0 (a failure) when it has
// no quantity or took none.
template <class Compute>
double Central_Steps(const Parameter_Case& c, Compute compute, std::vector<double>& up, std::vector<double>& down) {
    const std::vector<Share> shares = Shares_Of(c.number);
    if (shares.empty() || shares[0].multiplier == 0.0f) {
        ADD_FAILURE() << c.name << ": no quantity carries parameter " << c.number;
        return 0.0;
    }
    std::vector<float> start;
    for (const Share& q : shares) start.push_back(*q.value);
    const double h = std::max(std::fabs(double(start[0])) * c.step, c.floor);
    const auto move = [&](double t) {
        for (std::size_t j = 0; j < shares.size(); ++j) *shares[j].value = float(start[j] + shares[j].multiplier * t);
    };
    move(h);
    const double at_up = *shares[0].value;
    compute(up);
    move(-h);
    const double at_down = *shares[0].value;
    compute(down);
    for (std::size_t j = 0; j < shares.size(); ++j) *shares[j].value = start[j];
    const double step = (at_up - at_down) / (2.0 * shares[0].multiplier);
    if (!(step > 0.0)) ADD_FAILURE() << c.name << ": the step rounds to nothing";
    return step;
}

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
    Check_Table_Names_Every_Parameter(table);
    if (::testing::Test::HasFatalFailure()) return;

    Refinement_Cycle::Order_Reflections_By_Point(Refinement_Model::Process_Job, n, npts);
    Refinement_Cycle::Set_Background_Flags(Refinement_Model::Process_Job);
    const int maxreflx = Refinement_Limits.MaxREFLX;
    const auto pass = [&](std::vector<double>& y, std::vector<std::vector<float>>* deriv, const std::vector<int>& at) {
        int next = 1, g = 0, l = 0;
        // As every cycle does: the magnetic and mode routines form their per-phase terms anew.
        Job.Phase_Setup_Done.fill(false);
        Job.Mode_Setup_Done.fill(false);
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

    for (const Parameter_Case& c : table) {
        std::vector<double> up, down;
        const double step = Central_Steps(c, [&](std::vector<double>& y_moved) { pass(y_moved, nullptr, {}); }, up, down);
        if (step <= 0.0) return;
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

// The X-ray job as a constant-wavelength neutron pattern (1.594 A, no second wavelength, no
// monochromator, no asymmetry), with the same 20 parameters.
std::string Neutron_Text() {
    Values values = Xray_Values;
    values["scale"] = " 2.00000000";
    return With_Replacements(Control_Text(Xray_Template, values),
                             {{"\n   0   7   1   4   2", "\n   1   7   1   4   2"},
                              {" 1.540560 1.544390  0.50000   40.000  8.0000  0.7998  0.0000   30.00",
                               " 1.594000 1.594000  0.00000   40.000  8.0000  0.0000  0.0000    0.00"}});
}

TEST_F(Run_Through, ConstantWavelengthNeutronPointDerivativesAgreeWithCentralDifferences) {
    Set_Up_Job_Text(Neutron_Text(), "   10.0000    0.0200  120.0000\n", 5501);
    ASSERT_EQ(Job.N_Refined_Parameters, 20);
    ASSERT_EQ(Per_Pattern_Block[0].Job, 1);
    Check_Point_Derivatives(Refinement_Cycle::Calc_Reflection_CW, Refinement_Cycle::Calc_Point_Profile_CW,
                            Energy_And_Xray_Rows());
}

// The antiferromagnet of the control-file fixtures (Mn in P 1 21/m 1, k = (1/2 0 0), neutrons at
// 2.42 A), its moment the combination C1, C2, C3 of the basis functions of one representation
// or, with `fourier`, given by its Fourier components Rx, Ry, Rz and the moment matrices of the
// operators: 1 zero; 2-4 Mn x, z, B; 5-7 C1, C2, C3 or Rx, Ry, Rz; 8 scale; 9-11 U, V, W; 12-15
// a, b, c, beta. The background points are fixed.
std::string Magnetic_Text(bool fourier) {
    std::string text = With_Replacements(
        test_support::Read_File(fs::path(REFINORA_RCF_DATA) / "magnetic_basis_functions.rcf"),
        {{"       6    !Number of refined parameters", "      15    !Number of refined parameters"},
         {"      60.0000     280.0000     21.00", "      60.0000     280.0000      0.00"},
         {"0.50000  3.100   0.000   0.500  #moment on a", "0.50000  3.100   0.800   0.500  #moment on a"},
         {"                  31.00    0.00    0.00    0.00     0.00   41.00    0.00    0.00",
          "                  21.00    0.00   31.00   41.00     0.00   51.00   61.00   71.00"},
         {"  51.00000     0.000    0.000", "  81.00000     0.000    0.000"},
         {"     61.000     0.000     71.000     0.000", "     91.000   101.000    111.000     0.000"},
         {"    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000\n",
          "  121.00000  131.00000  141.00000    0.00000  151.00000    0.00000\n"}});
    // C3 is made real: the fixture marks it imaginary, and at k = (1/2 0 0), equivalent to -k,
    // an imaginary coefficient on a real basis vector gives no moment and has no derivative.
    if (!fourier)
        return With_Replacements(text, {{"! Real(0)-Imaginary(1) indicator for Ci\n  0  0  1\n",
                                         "! Real(0)-Imaginary(1) indicator for Ci\n  0  0  0\n"}});
    return With_Replacements(
        text, {{"   1   0  -2   0   0         0.000   1   5   0", "   1   0   3   0   0         0.000   1   5   0"},
               {"! Nsym   Cen  Laue Ireps N_Bas\n  2  1  2 -1  3\n! Real(0)-Imaginary(1) indicator for Ci\n  0  0  1\n!\n"
                "SYMM x,y,z\nBASR  1 0 0  0 1 0  0 0 1\nBASI  0 0 0  0 0 0  0 0 0\n"
                "SYMM -x,y+1/2,-z\nBASR  1 0 0  0 -1 0  0 0 1\nBASI  0 0 0  0 0 0  0 0 0\n",
                "!Nsym Cen Laue MagMat\n  2  1  2  1\nSYMM x,y,z\nMSYM u,v,w,0.0\nSYMM -x,y+1/2,-z\nMSYM u,-v,w,0.0\n"}});
}

// The cell derivatives are those of the peak positions alone: the change of the intensity with
// the cell is left out. For a nuclear phase that part (form factors, Debye-Waller and Lorentz
// factors) stays within the 0.5 % of the jobs above; for a magnetic phase the component of the
// moment perpendicular to the scattering vector moves with the metric as well. With the basis
// functions the moment lies nearly along the first satellite's vector: at that satellite's top
// (14.05 degrees) the A column differs by 18.7 % of its largest derivative, beta by 0.73 %; with
// the Fourier components A by 1.4 % (49.3 degrees), beta by 0.83 %. A is held to 20 % and 2 %,
// beta to 1 %, the other columns to 0.5 %.
class Magnetic_Run_Through : public Run_Through, public ::testing::WithParamInterface<bool> {};

TEST_P(Magnetic_Run_Through, PointDerivativesAgreeWithCentralDifferences) {
    Set_Up_Job_Text(Magnetic_Text(GetParam()), "    5.0000    0.0500  120.0000\n", 2301);
    ASSERT_EQ(Job.N_Refined_Parameters, 15);
    ASSERT_EQ(Phase[0].Jbt, 1);
    ASSERT_EQ(Phase[0].Isy, GetParam() ? 3 : -2);
    const std::vector<Parameter_Case> table = {
        {"Zero", 1, 0.0, 1.0e-3},         {"x of Mn", 2, 2.0e-3, 1.0e-4},   {"z of Mn", 3, 2.0e-3, 1.0e-4},
        {"B of Mn", 4, 2.0e-2, 1.0e-4},   {"C1/Rx of Mn", 5, 2.0e-3, 1.0e-4},  {"C2/Ry of Mn", 6, 2.0e-3, 1.0e-4},
        {"C3/Rz of Mn", 7, 2.0e-3, 1.0e-4},  {"Scale", 8, 2.0e-3, 1.0e-4},     {"U", 9, 1.0e-2, 1.0e-6},
        {"V", 10, 1.0e-2, 1.0e-6},        {"W", 11, 1.0e-2, 1.0e-6},        {"A", 12, 1.0e-4, 1.0e-9, GetParam() ? 2.0e-2 : 0.2},
        {"B", 13, 1.0e-4, 1.0e-9},        {"C", 14, 1.0e-4, 1.0e-9},        {"beta", 15, 1.0e-4, 1.0e-9, 1.0e-2},
    };
    Check_Point_Derivatives(Refinement_Cycle::Calc_Reflection_CW, Refinement_Cycle::Calc_Point_Profile_CW, table);
}

INSTANTIATE_TEST_SUITE_P(Moments, Magnetic_Run_Through, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "FourierComponents" : "BasisFunctions");
});

// The anglesite job as single-crystal X-ray intensities of two twin domains (Sc1 0.5, Dom1 0.7):
// 1 Sc1; 2-4 Pb x, z, B; 5-6 S x, z; 7-9 O1 x, z, B; 10-12 O3 x, y, z; 13 Dom1; from 14 the
// refined extinction parameters of the model.
const char* const Twin_Template = "pbso4_twin_intensities.rcf";

// The anglesite X-ray intensities (F2 by cctbx at 1.5406 A) of the file's first 45 reflections
// as two twin domains: in turn a reflection of domain 1 alone, one of domain 1 observed
// together with (k h l) of domain 2 (the partner's row first, with a negative F2), and one of
// domain 2 alone. `iext` has the reader compute the coefficients of a Becker-Coppens model (1
// Gaussian, 2 Lorentzian).
std::string Twin_Intensities(int iext) {
    const std::vector<std::string> lines = test_support::Read_Lines(fs::path(REFINORA_RCF_DATA) / "anglesite_cu.int");
    std::string out = lines.at(0) + "\n" + lines.at(1) + "\n" + lines.at(2) + "\n";
    char row[96];
    std::snprintf(row, sizeof row, "  1.5406   0   0   0.0   0.0   0   %d   0\n", iext);
    out += row;
    for (std::size_t j = 0; j < 45 && j + 4 < lines.size(); ++j) {
        std::istringstream in(lines[j + 4]);
        int h = 0, k = 0, l = 0;
        double f2 = 0.0, sigma = 0.0;
        in >> h >> k >> l >> f2 >> sigma;
        if (j % 3 == 1) {
            std::snprintf(row, sizeof row, "%4d%4d%4d%14.4f%14.4f%3d\n", k, h, l, -1.0, 1.0, 2);
            out += row;
        }
        std::snprintf(row, sizeof row, "%4d%4d%4d%14.4f%14.4f%3d\n", h, k, l, f2, sigma, j % 3 == 2 ? 2 : 1);
        out += row;
    }
    return out;
}

// A twinned job: its name, extinction model and values (seven, with their codes), the
// coefficients the reader computes (Iext), its extinction rows, the lowest extinction factor of
// its reflections, and the part of a structural column's largest derivative that the analytic
// one may differ by (the structural derivatives hold the extinction factor fixed).
struct Intensity_Job {
    const char* name;
    int model;
    const char* ext;
    const char* codes;
    int iext;
    std::vector<Parameter_Case> ext_rows;
    double lowest_y;
    double structural_tolerance = 5.0e-3;
};

// The calculated intensity of every observation (a closing row of the phase's block) and, with
// `deriv`, the derivatives the intensity routine puts into the normal equations for it: each
// observation in turn observed as 0 with weight 1 while the others weigh 1e-36, so that
// VX = -Yc D and the scale's diagonal term of RJAC is D^2 with D = Yc / Sc1 > 0.
void Intensity_Pass(const std::vector<int>& rows, std::vector<double>& yc, std::vector<std::vector<float>>* deriv) {
    auto& r = Reflection_Arrays;
    auto& pa = Parameter_Arrays;
    const int npar = Job.N_Refined_Parameters;
    const std::size_t m = std::size_t(pa.RJAC.Rows);
    const std::size_t scale = std::size_t(Per_Pattern_Block[0].Phase[0].Profile_Param_Number[0] - 1);
    std::vector<float> fobs, sigma;
    for (int i : rows) {
        fobs.push_back(r.FOBS(i - 1, 0));
        sigma.push_back(r.SIGM(i - 1, 0));
    }
    yc.assign(rows.size(), 0.0);
    for (std::size_t j = 0; j < rows.size(); ++j) {
        for (std::size_t o = 0; o < rows.size(); ++o) {
            r.FOBS(rows[o] - 1, 0) = o == j ? 0.0f : fobs[o];
            r.SIGM(rows[o] - 1, 0) = o == j ? 1.0f : 1.0e18f;
        }
        std::fill(pa.VX.begin(), pa.VX.begin() + npar, 0.0f);
        for (std::size_t l = 0; l < std::size_t(npar); ++l)
            std::fill(pa.RJAC.begin() + std::ptrdiff_t(m * l), pa.RJAC.begin() + std::ptrdiff_t(m * l + std::size_t(npar)), 0.0f);
        Job.Phase_Setup_Done.fill(false);
        Job.Mode_Setup_Done.fill(false);
        Refinement_Intensities::Single_Crystal_Intensities_Domains(Process_Job, 1, npar);
        yc[j] = -double(pa.VX[scale]) / std::sqrt(double(pa.RJAC[scale * (m + 1)]));
        if (deriv) {
            (*deriv)[j].resize(std::size_t(npar));
            for (std::size_t k = 0; k < std::size_t(npar); ++k) (*deriv)[j][k] = float(-double(pa.VX[k]) / yc[j]);
        }
    }
    for (std::size_t o = 0; o < rows.size(); ++o) {
        r.FOBS(rows[o] - 1, 0) = fobs[o];
        r.SIGM(rows[o] - 1, 0) = sigma[o];
    }
}

// Every parameter of `table` (which must name every refined parameter of the job once): the
// derivative of each observation's calculated intensity that the twin-domain intensity routine
// adds to the normal equations, against the central difference of that intensity.
void Check_Intensity_Derivatives(const std::vector<Parameter_Case>& table, double lowest_y) {
    Check_Table_Names_Every_Parameter(table);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(Job.Domains_Present);
    const Refinement_Intensities::Intensity_Block block = Refinement_Intensities::Phase_Intensity_Block(Process_Job, 1, 1);
    std::vector<int> rows;
    int partners = 0;
    for (int i = block.last; i >= block.first; --i) {
        if (Reflection_Arrays.FOBS(i - 1, 0) < 0.0f) {
            partners += Reflection_Arrays.ICOD(i - 1, 0) != 0;
            continue;
        }
        if (Reflection_Arrays.ICOD(i - 1, 0) != 0) rows.push_back(i);
    }
    ASSERT_GT(rows.size(), 40u);
    ASSERT_GT(partners, 5);
    std::vector<double> yc;
    std::vector<std::vector<float>> deriv(rows.size());
    Intensity_Pass(rows, yc, &deriv);
    double y = 1.0;
    for (int i = block.first; i <= block.last; ++i) y = std::min(y, double(Reflection_Arrays.CORR(i - 1, 0)));
    EXPECT_NEAR(y, lowest_y, 0.01) << "the lowest extinction factor";
    for (const Parameter_Case& c : table) {
        std::vector<double> up, down;
        const double step = Central_Steps(c, [&](std::vector<double>& y_moved) { Intensity_Pass(rows, y_moved, nullptr); }, up, down);
        if (step <= 0.0) return;
        double largest = 0.0;
        for (const std::vector<float>& d : deriv) largest = std::max(largest, std::fabs(double(d[std::size_t(c.number - 1)])));
        ASSERT_GT(largest, 0.0) << c.name;
        for (std::size_t j = 0; j < rows.size(); ++j) {
            const double numeric = (up[j] - down[j]) / (2.0 * step);
            // The intensity comes out of 4-byte sums and a quotient: a few of its units.
            const double rounding = 8.0 * 6.0e-8 * std::fabs(yc[j]) / (2.0 * step);
            EXPECT_NEAR(deriv[j][std::size_t(c.number - 1)], numeric, c.tolerance * largest + rounding)
                << c.name << " at reflection row " << rows[j] << " (Yc = " << yc[j] << ")";
        }
    }
}

// The control file of a twinned job.
std::string Twin_Control(const Intensity_Job& job) {
    char npar[8];
    std::snprintf(npar, sizeof npar, "%6zu", 13 + job.ext_rows.size());
    return Control_Text(Twin_Template,
                        {{"ext", job.ext}, {"model", std::to_string(job.model)}, {"extcodes", job.codes}, {"npar", npar}});
}

// The table of a twinned job: scale, atoms and domain fraction, then its extinction rows.
std::vector<Parameter_Case> Twin_Table(const Intensity_Job& job) {
    std::vector<Parameter_Case> table = {
        {"Sc1", 1, 2.0e-3, 1.0e-4},       {"x of Pb", 2, 2.0e-3, 1.0e-4},  {"z of Pb", 3, 2.0e-3, 1.0e-4},
        {"B of Pb", 4, 2.0e-3, 1.0e-4},   {"x of S", 5, 2.0e-3, 1.0e-4},   {"z of S", 6, 2.0e-3, 1.0e-4},
        {"x of O1", 7, 2.0e-3, 1.0e-4},   {"z of O1", 8, 2.0e-3, 1.0e-4},  {"B of O1", 9, 2.0e-3, 1.0e-4},
        {"x of O3", 10, 2.0e-3, 1.0e-4},  {"y of O3", 11, 2.0e-3, 1.0e-4}, {"z of O3", 12, 2.0e-3, 1.0e-4},
        {"Dom1", 13, 2.0e-3, 1.0e-4},
    };
    for (Parameter_Case& c : table)
        if (c.number >= 2 && c.number <= 12) c.tolerance = job.structural_tolerance;
    table.insert(table.end(), job.ext_rows.begin(), job.ext_rows.end());
    return table;
}

// The structural derivatives leave out the change of the extinction factor y with F2 (they are
// the derivatives of F2 times the scale and y); with weak extinction (lowest y 0.998) every
// column agrees within 0.3 % of its largest derivative and is held to 0.5 %.
// Where extinction is strong (lowest y 0.55 to 0.82) it was measured at most: Shelx-like 17.6 %
// (z of O1), Becker-Coppens Gaussian 30.3 % (B of Pb), Lorentzian 21.1 % (B of Pb), Shelx-like
// anisotropic 12.9 % (x of O3); those jobs hold the structural columns to just above that and
// their scale, domain and extinction columns to 0.5 %.
const Intensity_Job Twin_Jobs[] = {
    {"WeakShelxLike", 1, "  0.00001    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000",
     "   141.000     0.000     0.000     0.000     0.000     0.000     0.000", 0, {{"Ext1", 14, 1.0e-2, 2.0e-6}}, 0.998},
    {"ShelxLike", 1, "  0.00200    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000",
     "   141.000     0.000     0.000     0.000     0.000     0.000     0.000", 0, {{"Ext1", 14, 1.0e-2, 1.0e-8}}, 0.672,
     0.2},
    {"BeckerCoppensGaussian", 2, "  0.00020    0.00020    0.00000    0.00000    0.00000    0.00000    0.00000",
     "   141.000   151.000     0.000     0.000     0.000     0.000     0.000", 1,
     {{"Ext1", 14, 1.0e-2, 1.0e-8}, {"Ext2", 15, 1.0e-2, 1.0e-8}}, 0.548, 0.35},
    {"BeckerCoppensLorentzian", 3, "  0.00020    0.00020    0.00000    0.00000    0.00000    0.00000    0.00000",
     "   141.000   151.000     0.000     0.000     0.000     0.000     0.000", 2,
     {{"Ext1", 14, 1.0e-2, 1.0e-8}, {"Ext2", 15, 1.0e-2, 1.0e-8}}, 0.652, 0.25},
    {"AnisotropicShelxLike", 4, "  0.02500    0.02500    0.02500    0.00500    0.00500    0.00500    0.00000",
     "   141.000   151.000   161.000   171.000   181.000   191.000     0.000", 0,
     {{"Ext1", 14, 1.0e-2, 1.0e-8}, {"Ext2", 15, 1.0e-2, 1.0e-8}, {"Ext3", 16, 1.0e-2, 1.0e-8},
      {"Ext4", 17, 1.0e-2, 1.0e-8}, {"Ext5", 18, 1.0e-2, 1.0e-8}, {"Ext6", 19, 1.0e-2, 1.0e-8}},
     0.819, 0.15},
};

class Twin_Run_Through : public Run_Through, public ::testing::WithParamInterface<int> {};

TEST_P(Twin_Run_Through, IntensityDerivativesAgreeWithCentralDifferences) {
    const Intensity_Job& job = Twin_Jobs[GetParam()];
    Set_Up_Job_Files(Twin_Control(job), "pbso4.int", Twin_Intensities(job.iext));
    ASSERT_EQ(Job.N_Refined_Parameters, int(13 + job.ext_rows.size()));
    ASSERT_EQ(Phase[0].Ext_Model, job.model);
    Check_Intensity_Derivatives(Twin_Table(job), job.lowest_y);
}

INSTANTIATE_TEST_SUITE_P(Extinction, Twin_Run_Through, ::testing::Range(0, int(std::size(Twin_Jobs))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(Twin_Jobs[info.param].name); });

}  // namespace
