// The run set-up on whole control files: each fixture with its small data files is read as the
// job driver reads it and set up to " => End of preliminary calculations !", and the report
// sections are compared with lines laid out from their layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <cmath>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_trim.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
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
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/report_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Setup;

// Room for the fixtures' patterns (at most 1451 points read, 5501 calculated) and reflections.
const char* const Dimensions = "MaxPOINT = 6000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";

// The last screen line: the stop's line when the reading or the set-up stopped.
std::string& Last_Line() {
    static std::string line;
    return line;
}

struct Setup_Run {
    int read_code = -1;
    std::optional<Run_Setup_End> end;
    std::optional<std::string> stop;
    std::vector<std::string> listing, summary, symmetry, screen;
};

std::string Trimmed(const std::string& s) { return std::string(LTMD_Text_Utilities::Trim_Right(s)); }

// Reads `rcf` (a fixture of tests/refinement/data, or `text` in its place) with its data files
// in a scratch directory that is the current directory, then runs the set-up with the listing
// and summary open as the job driver leaves them; `before` changes the model read before the
// set-up, `inspect` looks at the model after it.
Setup_Run Run_Setup(const std::string& rcf, const std::vector<std::string>& companions,
                    const std::optional<std::string>& text = std::nullopt,
                    const std::function<void()>& before = {}, const std::function<void()>& inspect = {}) {
    Setup_Run run;
    const std::string code = fs::path(rcf).stem().string();
    test_support::Scratch_Directory dir("run_setup_" + code, true);
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;
    for (const std::string& c : companions)
        fs::copy_file(fs::path(REFINORA_RCF_DATA) / c, dir.path() / fs::path(c).filename());
    if (text) std::ofstream(dir.path() / rcf, std::ios::binary) << *text;
    else fs::copy_file(fs::path(REFINORA_RCF_DATA) / rcf, dir.path() / rcf);

    // What the job driver sets before reading the control file.
    Job.Control_File_Code = code;
    Job.Command_Line_Data_File = false;
    Job.Multi_Pattern_Mode = false;
    for (Pattern_Record& p : Per_Pattern_Block) {
        p.Data_File_Name.clear();
        p.Data_File_Extension.clear();
        p.Pattern_Flag = 1;
    }
    Answer_Line_Source = [] { return std::string(); };
    LTMD_Text_Utilities::Reset_FindFMT_State();
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
    Job_File_State = Job_File_State_Record{};
    Reset_Observed_Reader(Process_Job);
    Reset_Reflection_Services();
    Free_Incident_Spectrum_Histogram(Process_Job);
    Background_Profile_Store = Background_Profile_Store_Record{};

    std::vector<std::string> screen;
    const Screen_Sink previous_sink = Screen_Message_Sink;
    Screen_Message_Sink = [&screen](std::string_view line) {
        screen.emplace_back(line);
        Last_Line() = std::string(line);
    };

    runtime::Close(RCF_Reader::Control_File_Unit);
    EXPECT_TRUE(runtime::Open(RCF_Reader::Control_File_Unit, (dir.path() / rcf).string()).ok());
    try {
        RCF_Reader::Read_RCF_Control_File(Process_Job, 1);
    } catch (const Refinement_Model::Refinement_Stop&) {
        run.stop = Last_Line();
    }
    runtime::Close(RCF_Reader::Control_File_Unit);
    Answer_Line_Source = nullptr;
    run.read_code = LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code;

    if (run.read_code == 0 && !run.stop) {
        runtime::Open_Options o;
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(7, (dir.path() / (code + ".out")).string(), o).ok());
        EXPECT_TRUE(runtime::Open(8, (dir.path() / (code + ".sum")).string(), o).ok());
        if (before) before();
        try {
            run.end = Set_Up_Run_And_Report(Process_Job);
        } catch (const Refinement_Model::Refinement_Stop&) {
            run.stop = Last_Line();
        }
        if (inspect) inspect();
    }
    for (int unit : {2, 3, 4, 7, 8, 12, 15, 24, 25, 30}) runtime::Close(unit);
    run.listing = report_test::Lines_Of(test_support::Read_File(dir.path() / (code + ".out")));
    run.summary = report_test::Lines_Of(test_support::Read_File(dir.path() / (code + ".sum")));
    run.symmetry = report_test::Lines_Of(test_support::Read_File(dir.path() / (code + ".sym")));
    for (std::string& l : run.listing) l = Trimmed(l);
    for (std::string& l : run.summary) l = Trimmed(l);
    run.screen = screen;
    if (const char* dump = std::getenv("REFINORA_DUMP_SETUP"); dump && code == dump) {
        std::ofstream(fs::temp_directory_path() / (code + ".out.dump")) << test_support::Read_File(dir.path() / (code + ".out"));
        std::ofstream(fs::temp_directory_path() / (code + ".sum.dump")) << test_support::Read_File(dir.path() / (code + ".sum"));
        std::ofstream out(fs::temp_directory_path() / (code + ".screen.dump"));
        for (const auto& l : screen) out << l << "\n";
    }
    Screen_Message_Sink = previous_sink;
    Deallocate_Refinement_Arrays(Process_Job);
    return run;
}

// Position of the first line equal to `line` at or after `from`; npos when there is none.
std::size_t Find(const std::vector<std::string>& lines, const std::string& line, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i] == line) return i;
    return std::string::npos;
}

// Every line of `expected` is found in `lines`, in this order.
void Expect_In_Order(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
                     const std::string& what) {
    std::size_t at = 0;
    for (const std::string& e : expected) {
        const std::size_t i = Find(lines, e, at);
        EXPECT_NE(i, std::string::npos) << what << ": missing, or out of order: \"" << e << "\"";
        if (i != std::string::npos) at = i + 1;
    }
}

bool Screen_Has(const Setup_Run& run, const std::string& line) {
    for (const std::string& l : run.screen)
        if (l == line) return true;
    return false;
}


// The numbers of a data file after its first line (the heading of INSTR 0 files).
std::vector<double> Values_After_Heading(const std::string& file) {
    std::istringstream in(test_support::Read_File(fs::path(REFINORA_RCF_DATA) / file));
    std::string heading;
    std::getline(in, heading);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

// The (counter, intensity) pairs of an INSTR 1 file: ten (I2,F6.0) fields a line after the heading.
std::vector<std::pair<int, double>> Counter_Pairs(const std::string& file) {
    std::istringstream in(test_support::Read_File(fs::path(REFINORA_RCF_DATA) / file));
    std::string line;
    std::getline(in, line);
    std::vector<std::pair<int, double>> pairs;
    while (std::getline(in, line))
        for (std::size_t at = 0; at + 8 <= line.size(); at += 8)
            pairs.emplace_back(std::stoi(line.substr(at, 2)), std::stod(line.substr(at + 2, 6)));
    return pairs;
}

// The (x, y, sigma) lines of an X, Y, sigma file after its six comment lines.
std::vector<std::array<double, 3>> Xy_Sigma_Lines(const std::string& file) {
    std::istringstream in(test_support::Read_File(fs::path(REFINORA_RCF_DATA) / file));
    std::string line;
    for (int i = 0; i < 6; ++i) std::getline(in, line);
    std::vector<std::array<double, 3>> points;
    for (std::array<double, 3> p; in >> p[0] >> p[1] >> p[2];) points.push_back(p);
    return points;
}

struct Hkl {
    int h, k, l, w;
};
Hkl Reflection_Indices(int r, int n) {
    const int word = std::abs(Reflection_Arrays.IREFS(r - 1, n - 1));
    return {((word >> 16) & 255) - 128, ((word >> 8) & 255) - 128, (word & 255) - 128, (word >> 24) & 7};
}

// Every reflection r of pattern n in first .. last: d from the cell by the metric of an
// orthogonal cell, the position by Bragg's law for its wavelength (the stored position holds no
// zero shift: that is added where the profile is computed) and the Lorentz factor, once times
// the multiplicity: (1 + cthm cos^2 2theta)/(2 sin^2 theta cos theta) for X-rays, without the
// polarisation term for neutrons (no absorption). Returns the reflections of the first
// wavelength.
int Expect_Bragg_Positions(int n, int first, int last, std::array<double, 3> abc, std::array<double, 2> lambda,
                           std::optional<double> cthm) {
    int first_wavelength = 0;
    for (int r = first; r <= last; ++r) {
        const Hkl q = Reflection_Indices(r, n);
        const double inv_d2 = q.h * q.h / (abc[0] * abc[0]) + q.k * q.k / (abc[1] * abc[1]) + q.l * q.l / (abc[2] * abc[2]);
        const double d = 1.0 / std::sqrt(inv_d2);
        EXPECT_TRUE(q.w == 1 || q.w == 2) << r;
        if (q.w != 1 && q.w != 2) continue;
        first_wavelength += q.w == 1 ? 1 : 0;
        const double two_theta = 2.0 * std::asin(lambda[std::size_t(q.w - 1)] / (2.0 * d)) * 180.0 / M_PI;
        EXPECT_NEAR(Reflection_Arrays.REFS(r - 1, 3, n - 1), d, 1e-4 * d) << "d of reflection " << r;
        EXPECT_NEAR(Reflection_Arrays.REFS(r - 1, 1, n - 1), two_theta, 1e-3) << "position of " << r;
        const int mult = Reflection_Arrays.MLT(r - 1, n - 1);
        EXPECT_GT(mult, 0) << r;
        const double theta = two_theta / 2.0 * M_PI / 180.0, s = std::sin(theta), c = std::cos(theta);
        const double cos2 = std::cos(2.0 * theta) * std::cos(2.0 * theta);
        const double lp = (cthm ? 1.0 + *cthm * cos2 : 1.0) / (2.0 * s * s * c);
        EXPECT_NEAR(Reflection_Arrays.REFS(r - 1, 2, n - 1), mult * lp, 2e-4 * mult * lp) << "Lorentz factor of " << r;
    }
    return first_wavelength;
}

TEST(Run_Setup, OneXrayPhaseRunsToTheEndOfThePreliminaryCalculations) {
    const std::vector<double> counts = Values_After_Heading("xray_one_phase.dat");
    const Setup_Run run = Run_Setup("xray_one_phase.rcf", {"xray_one_phase.dat"}, std::nullopt, {}, [&] {
        const Pattern_Record& p = Per_Pattern_Block[0];
        // Observed data: INSTR 0, 10 to 120 by 0.1.
        EXPECT_EQ(p.NPTS, 1101);
        ASSERT_EQ(counts.size(), 1101u);
        for (std::size_t i = 0; i < counts.size(); ++i) {
            ASSERT_FLOAT_EQ(Pattern_Point_Arrays.Y(std::int64_t(i), 0), float(counts[i])) << i;
            ASSERT_FLOAT_EQ(Pattern_Point_Arrays.VAR(std::int64_t(i), 0), float(counts[i])) << i;
            ASSERT_NEAR(Pattern_Point_Arrays.TXV(std::int64_t(i), 0), 10.0 + 0.1 * double(i), 1e-3) << i;
        }
        EXPECT_EQ(p.Anode_Index, 3);  // copper
        // The user's plot range lies inside the measured range outside the excluded regions.
        EXPECT_FLOAT_EQ(p.Plot_Range_Low, 12.0f);
        EXPECT_FLOAT_EQ(p.Plot_Range_High, 100.0f);
        // Reflections of PbSO4 (Pnma, a b c from the control file) for both wavelengths.
        // 279 reflections generated, each with its two wavelength components where both fall
        // in the pattern.
        const int nref = p.Phase[0].Reflection_Count;
        EXPECT_EQ(Expect_Bragg_Positions(1, 1, nref, {8.479, 5.397, 6.958}, {1.54056, 1.54439}, 0.7998), 279);
        EXPECT_LE(nref, 2 * 279);
        EXPECT_EQ(Job.N_Refined_Parameters, 22);
        EXPECT_FALSE(Phase[0].Phase_Without_Atom_Codes);
        // The atoms have their X-ray species for the pattern.
        for (int i = 0; i < 3; ++i) EXPECT_GT(Atom[std::size_t(i)].Pattern_Species[0][0], 0) << i;
        // The last step closed the symmetry file (Sym = 1) and freed the scattering tables.
        EXPECT_FALSE(runtime::Is_Connected(3));
        EXPECT_TRUE(LTMD_Element_Scattering_Data::CHEM_INFO.empty());
    });
    ASSERT_EQ(run.read_code, 0);
    ASSERT_FALSE(run.stop) << *run.stop;
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, Run_Setup_End::Complete);

    // (A,A,T40,A,F7.4); (a,i3); (3(A,F14.6),A,I6); (A,I5); " => Phase  No." I2 and the title
    // in 70 columns after six blanks; the generation count in 6 columns.
    Expect_In_Order(run.listing,
                    {" => DAT file code: xray_one_phase       -> Relative contribution: 1.0000",
                     " ==> CONDITIONS OF THIS RUN FOR PATTERN No.:  1",
                     " => Global Refinement of X-ray powder diffraction data",
                     " ==> INPUT/OUTPUT OPTIONS:",
                     " => Number of cycles:   15",
                     " => Excluded regions for Pattern#  1",
                     " => Number of Least-Squares parameters varied:    22",
                     " =>------->  PATTERN number:  1",
                     " => Global parameters and codes ==>",
                     " => Reading Intensity data  =>>",
                     " ==> Angular range, step and number of points:",
                     "     2Thmin:      10.000000  2Thmax:     120.000000  Step:       0.100000  No. of points:   1101",
                     " => Phase  No. 1",
                     "      PbSO4 anglesite",
                     " =>-------> Pattern#  1",
                     " => Crystal Structure Refinement",
                     " =>-------> Data for PHASE: 1",
                     " => Number of atoms:    3",
                     " => The chemical content of the unit cell is:",
                     " =>-------> PROFILE PARAMETERS FOR PATTERN:  1",
                     " ==> CODEWORDS FOR PROFILE PARAMETERS of PATTERN#  1",
                     " => The number of reflections generated is:    279",
                     " => The following parameter limits have been read:",
                     "      SYMBOLIC NAMES AND INITIAL VALUES OF PARAMETERS TO BE VARIED:",
                     " => No optimization for routine tasks"},
                    "listing");
    Expect_In_Order(run.summary,
                    {" => DAT file code: xray_one_phase       -> Relative contribution: 1.0000",
                     " => Title:PbSO4 anglesite, X-ray Cu K-alpha1,2, one phase",
                     " ==> CONDITIONS OF THIS RUN FOR PATTERN No.:  1",
                     "     2Thmin:      10.000000  2Thmax:     120.000000  Step:       0.100000  No. of points:   1101",
                     " => Crystal Structure Refinement for phase: 1"},
                    "summary");
    // Sym = 1: the symmetry file has the phase's symmetry and site information.
    Expect_In_Order(run.symmetry,
                    {"            SYMMETRY INFORMATION ON PHASE: 1",
                     "       INFORMATION ON SITE SYMMETRY OF ATOMS IN PHASE: 1"},
                    "symmetry file");
    Expect_In_Order(run.screen,
                    {" => Reading intensity file of pattern  1  xray_one_phase",
                     " => Generating reflections for pattern:    1",
                     " => End of preliminary calculations !"},
                    "screen");
    // The listing ends with the optimisation report: nothing comes after the calculation modes.
    ASSERT_FALSE(run.listing.empty());
}

// The whole listing against the one laid out independently for the fixture (written by
// data/run_setup/expected_reports.f90 with the listing's Fortran formats), line by line.
// Lines carrying the clock are not compared (the listing has none today).
void Expect_Whole_Listing(const std::vector<std::string>& listing, const std::string& expected_file) {
    std::vector<std::string> expected =
        report_test::Lines_Of(test_support::Read_File(fs::path(REFINORA_TEST_DATA) / "run_setup" / expected_file));
    for (std::string& l : expected) l = Trimmed(l);
    const auto clock = [](const std::string& l) { return l.rfind("DATE & TIME", 0) == 0; };
    const std::size_t n = std::min(listing.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (clock(expected[i])) continue;
        EXPECT_EQ(listing[i], expected[i]) << expected_file << " line " << i + 1;
        if (listing[i] != expected[i]) break;  // one departure shifts every later line
    }
    EXPECT_EQ(listing.size(), expected.size()) << expected_file;
}

TEST(Run_Setup, WholeListingOfTheXrayFixture) {
    const Setup_Run run = Run_Setup("xray_one_phase.rcf", {"xray_one_phase.dat"});
    ASSERT_EQ(run.read_code, 0);
    ASSERT_FALSE(run.stop) << *run.stop;
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, Run_Setup_End::Complete);
    Expect_Whole_Listing(run.listing, "xray_one_phase.out");
}

// The control file with line `line` (1-based) replaced.
std::string Fixture_With_Line(const std::string& file, int line, const std::string& text) {
    std::istringstream in(test_support::Read_File(fs::path(REFINORA_RCF_DATA) / file));
    std::string out;
    int i = 0;
    for (std::string l; std::getline(in, l);) out += (++i == line ? text : l) + "\n";
    return out;
}

TEST(Run_Setup, TwoPatternsAndTwoPhases) {
    // As the fixture stands, pattern 2's zero (parameter 3) is fixed by FIX zero without the
    // automatic numbering: the set-up reaches its end and the normal-matrix check stops on
    // the hole.
    const Setup_Run as_is = Run_Setup("xray_neutron_two_phases.rcf", {"xray_neutron_x.dat", "xray_neutron_n.dat"});
    ASSERT_EQ(as_is.read_code, 0);
    EXPECT_TRUE(Screen_Has(as_is, " => End of preliminary calculations !"));
    ASSERT_TRUE(as_is.stop);
    EXPECT_NE(as_is.stop->find("Hole(s) in the Normal Matrix"), std::string::npos) << *as_is.stop;
    EXPECT_TRUE(Screen_Has(as_is, " => Hole in the matrix!, missing element:     3"));

    // With the automatic numbering (Aut = 1) the hole closes and the set-up completes.
    const std::string text = Fixture_With_Line("xray_neutron_two_phases.rcf", 5, "   2   0   0   0   0   0   1");
    const Setup_Run run = Run_Setup("xray_neutron_two_phases.rcf", {"xray_neutron_x.dat", "xray_neutron_n.dat"}, text, {}, [] {
        const Pattern_Record& x = Per_Pattern_Block[0];
        const Pattern_Record& n = Per_Pattern_Block[1];
        // Pattern 1: X, Y, sigma lines (INSTR 10); pattern 2: counter/intensity pairs (INSTR 1).
        EXPECT_EQ(x.NPTS, 901);
        EXPECT_EQ(n.NPTS, 1451);
        // Every point as the files give it: abscissa, intensity and sigma squared; intensity
        // and intensity over the counter count.
        const auto xy = Xy_Sigma_Lines("xray_neutron_x.dat");
        ASSERT_EQ(xy.size(), 901u);
        for (std::size_t i = 0; i < xy.size(); ++i) {
            ASSERT_NEAR(Pattern_Point_Arrays.TXV(std::int64_t(i), 0), xy[i][0], 1e-4) << i;
            ASSERT_FLOAT_EQ(Pattern_Point_Arrays.Y(std::int64_t(i), 0), float(xy[i][1])) << i;
            ASSERT_NEAR(Pattern_Point_Arrays.VAR(std::int64_t(i), 0), xy[i][2] * xy[i][2], 1e-3 * xy[i][2] * xy[i][2]) << i;
        }
        const auto pairs = Counter_Pairs("xray_neutron_n.dat");
        ASSERT_EQ(pairs.size(), 1451u);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            ASSERT_NEAR(Pattern_Point_Arrays.TXV(std::int64_t(i), 1), 5.0 + 0.1 * double(i), 1e-3) << i;
            ASSERT_FLOAT_EQ(Pattern_Point_Arrays.Y(std::int64_t(i), 1), float(pairs[i].second)) << i;
            ASSERT_FLOAT_EQ(Pattern_Point_Arrays.VAR(std::int64_t(i), 1), float(pairs[i].second) / float(pairs[i].first)) << i;
        }
        EXPECT_EQ(x.Anode_Index, 3);
        EXPECT_EQ(n.Anode_Index, 0);  // neutrons
        // Silicon in both patterns, NiO behind it in pattern 2.
        const int si_x = x.Phase[0].Reflection_Count, si_n = n.Phase[0].Reflection_Count;
        const int nio = n.Phase[1].Reflection_Count;
        EXPECT_EQ(x.Phase[1].Reflection_Count, 0);
        EXPECT_EQ(Expect_Bragg_Positions(1, 1, si_x, {5.431, 5.431, 5.431}, {1.54056, 1.54439}, 0.8), 9);
        EXPECT_EQ(Expect_Bragg_Positions(2, 1, si_n, {5.431, 5.431, 5.431}, {1.594, 1.594}, std::nullopt), 15);
        EXPECT_EQ(Expect_Bragg_Positions(2, si_n + 1, si_n + nio, {4.177, 4.177, 4.177}, {1.594, 1.594}, std::nullopt), 11);
        EXPECT_EQ(si_n, 15);
        EXPECT_EQ(nio, 11);
        // The neutron pattern's species are scattering lengths; nickel's is 1.03 (10.3 fm).
        bool nickel = false;
        for (int k = 0; k < n.Species_Count; ++k)
            if (n.Scattering_Factor[std::size_t(k)].Name == "NI") {
                nickel = true;
                EXPECT_NEAR(n.Scattering_Factor[std::size_t(k)].Dfp, 1.03f, 1e-3f);
            }
        EXPECT_TRUE(nickel);
        // Plot range of the plotted pattern 2: 20 to 140 inside 5 to 150.
        EXPECT_FLOAT_EQ(n.Plot_Range_Low, 20.0f);
        EXPECT_FLOAT_EQ(n.Plot_Range_High, 140.0f);
    });
    ASSERT_EQ(run.read_code, 0);
    ASSERT_FALSE(run.stop) << *run.stop;
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, Run_Setup_End::Complete);
    Expect_In_Order(run.listing,
                    {" => DAT file code: xray_neutron_x.dat   -> Relative contribution: 0.2500",
                     " => DAT file code: xray_neutron_n.dat   -> Relative contribution: 0.7500",
                     " ==> CONDITIONS OF THIS RUN FOR PATTERN No.:  1",
                     " ==> CONDITIONS OF THIS RUN FOR PATTERN No.:  2",
                     " ==>  GLOBAL LINEAR RESTRAINTS",
                     " ==> INPUT/OUTPUT OPTIONS:",
                     " =>------->  PATTERN number:  1",
                     " -> No recognizable heading in input data file X,Y,sigma",
                     "     2Thmin:      10.000000  2Thmax:     100.000000  Step:       0.100000  No. of points:    901",
                     " =>------->  PATTERN number:  2",
                     "     2Thmin:       5.000000  2Thmax:     150.000000  Step:       0.100000  No. of points:   1451",
                     " => Phase  No. 1",
                     "      Silicon standard",
                     " =>-------> Pattern#  1",
                     " =>-------> Pattern#  2",
                     " => The    7th profile function was selected for phase no.  1",
                     " =>-------> PROFILE PARAMETERS FOR PATTERN:  1",
                     " =>-------> PROFILE PARAMETERS FOR PATTERN:  2",
                     " => The number of reflections generated is:      9",
                     " => The number of reflections generated is:     15",
                     " => Phase  No. 2",
                     "      Nickel oxide",
                     " =>-------> Pattern#  2",
                     " => The number of reflections generated is:     11",
                     "      SYMBOLIC NAMES AND INITIAL VALUES OF PARAMETERS TO BE VARIED:"},
                    "listing");
    Expect_In_Order(run.screen,
                    {" => Reading intensity file of pattern  1  xray_neutron_x.dat",
                     " => Reading intensity file of pattern  2  xray_neutron_n.dat",
                     " => Generating reflections for pattern:    1", " =>                           Phase number:    1",
                     " => Generating reflections for pattern:    2", " =>                           Phase number:    1",
                     " => Generating reflections for pattern:    2", " =>                           Phase number:    2",
                     " => End of preliminary calculations !"},
                    "screen");
}

TEST(Run_Setup, WholeListingOfTheTwoPatternFixture) {
    // With the automatic numbering, as TwoPatternsAndTwoPhases runs it to completion.
    const std::string text = Fixture_With_Line("xray_neutron_two_phases.rcf", 5, "   2   0   0   0   0   0   1");
    const Setup_Run run = Run_Setup("xray_neutron_two_phases.rcf", {"xray_neutron_x.dat", "xray_neutron_n.dat"}, text);
    ASSERT_EQ(run.read_code, 0);
    ASSERT_FALSE(run.stop) << *run.stop;
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, Run_Setup_End::Complete);
    Expect_Whole_Listing(run.listing, "xray_neutron_two_phases.out");
}

TEST(Run_Setup, MagneticPhaseWithBasisFunctions) {
    const Setup_Run run = Run_Setup("magnetic_basis_functions.rcf", {"magnetic_basis_functions.dat"}, std::nullopt, {}, [] {
        const Pattern_Record& p = Per_Pattern_Block[0];
        EXPECT_EQ(p.NPTS, 1151);
        EXPECT_GE(p.Phase[0].Reflection_Count, 133);
        // Satellites of k = (1/2, 0, 0): every reflection is a satellite with its vector.
        for (int r = 1; r <= p.Phase[0].Reflection_Count; ++r)
            EXPECT_EQ(Reflection_Arrays.IHKL(r - 1, 0), 1) << r;
        // The Mn atom has a magnetic species from the <j0> table.
        EXPECT_GT(Atom[0].Pattern_Species[0][1], 0);
    });
    ASSERT_EQ(run.read_code, 0);
    ASSERT_FALSE(run.stop) << *run.stop;
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, Run_Setup_End::Complete);
    Expect_In_Order(run.listing,
                    {" => DAT file code: magnetic_basis_funct -> Relative contribution: 1.0000",
                     " => Number of Least-Squares parameters varied:     6",
                     " =>------->  PATTERN number:  1",
                     "     2Thmin:       5.000000  2Thmax:     120.000000  Step:       0.100000  No. of points:   1151",
                     " => Phase  No. 1",
                     "      Mn magnetic phase",
                     " => Magnetic Structure Refinement",
                     " => Number of magnetic moment constraints:    0",
                     " => The number of reflections generated is:    133",
                     " => Magnetic form-factor coeff. (A,a,B,b,C,c,D)",
                     "      SYMBOLIC NAMES AND INITIAL VALUES OF PARAMETERS TO BE VARIED:"},
                    "listing");
    EXPECT_TRUE(Screen_Has(run, " => End of preliminary calculations !"));
}

TEST(Run_Setup, WholeListingOfTheMagneticFixture) {
    const Setup_Run run = Run_Setup("magnetic_basis_functions.rcf", {"magnetic_basis_functions.dat"});
    ASSERT_EQ(run.read_code, 0);
    ASSERT_FALSE(run.stop) << *run.stop;
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, Run_Setup_End::Complete);
    Expect_Whole_Listing(run.listing, "magnetic_basis_functions.out");
}

TEST(Run_Setup, CalculatedPatternEndsAfterTheParameterTable) {
    // Job 2: an X-ray pattern calculated on its range, no data file read.
    const std::string text = Fixture_With_Line(
        "xray_one_phase.rcf", 5, "   2   7   1   4   2   0   1   0   0   0   0   0   0   2   0   0   0   0   1");
    const Setup_Run run = Run_Setup("xray_one_phase.rcf", {}, text, {}, [] {
        EXPECT_EQ(Per_Pattern_Block[0].NPTS, 5501);  // 10 to 120 by 0.02, from the control file
        EXPECT_GT(Per_Pattern_Block[0].Phase[0].Reflection_Count, 0);
    });
    ASSERT_EQ(run.read_code, 0);
    ASSERT_FALSE(run.stop) << *run.stop;
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, Run_Setup_End::Calculation_Only);
    EXPECT_EQ(run.screen.back(), " => End of preliminary calculations !");
    for (const std::string& l : run.screen) EXPECT_EQ(l.find("Reading intensity file"), std::string::npos);
    // No final checks, no optimisation report.
    EXPECT_EQ(Find(run.listing, " => No optimization for routine tasks"), std::string::npos);
}

TEST(Run_Setup, CodesErrorEndsTheSetUpBeforeTheParameterTable) {
    // A codeword beyond MaxPARAM (200) put on the first atom after the reading.
    const Setup_Run run = Run_Setup("xray_one_phase.rcf", {"xray_one_phase.dat"}, std::nullopt,
                                    [] { Atom[0].Code[3] = 10.0f * 250.0f + 1.0f; }, [] {
                                        EXPECT_EQ(LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code, 100);
                                        // The scattering tables stay filled, the symmetry
                                        // file open.
                                        EXPECT_FALSE(LTMD_Element_Scattering_Data::CHEM_INFO.empty());
                                        EXPECT_TRUE(runtime::Is_Connected(3));
                                    });
    ASSERT_FALSE(run.stop) << *run.stop;
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, Run_Setup_End::Codes_Error);
    EXPECT_EQ(run.screen.back(), " => W A R N I N G : error after modifying codes!");
    EXPECT_FALSE(Screen_Has(run, " => End of preliminary calculations !"));
    EXPECT_EQ(Find(run.listing, "      SYMBOLIC NAMES AND INITIAL VALUES OF PARAMETERS TO BE VARIED:"), std::string::npos);
}

TEST(Run_Setup, SingleCrystalStructureFactors) {
    // The fixture's ion types "NA+" and "CL-" name no entry of the X-ray table ("na+1",
    // "cl-1"): as it stands the set-up stops on them.
    const Setup_Run as_is = Run_Setup("single_crystal.rcf", {});
    ASSERT_TRUE(as_is.stop);
    EXPECT_EQ(*as_is.stop, " =>  Some scattering coefficients NOT FOUND");
    EXPECT_TRUE(Screen_Has(as_is, " => Scattering coefficients NOT FOUND for * na+  * (atom Na of phase 1: the type NA+ of its atom line)"));

    std::string text = test_support::Read_File(fs::path(REFINORA_RCF_DATA) / "single_crystal.rcf");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"NA+    0", "NA+1   0"}, {"CL-    0", "CL-1   0"}}) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    // Cry = 4 makes the job a calculation (Job 2): the integrated-intensity phase gets its
    // generated list and the set-up ends after the parameter table. The pattern has no banner
    // and no observed data (Int is on and it is no Laue pattern).
    const Setup_Run run = Run_Setup("single_crystal.rcf", {}, text, {}, [] {
        EXPECT_EQ(Per_Pattern_Block[0].Job, 2);
        EXPECT_EQ(Per_Pattern_Block[0].NPTS, 0);
    });
    ASSERT_EQ(run.read_code, 0);
    ASSERT_FALSE(run.stop) << *run.stop;
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, Run_Setup_End::Calculation_Only);
    EXPECT_EQ(run.screen.back(), " => End of preliminary calculations !");
    EXPECT_EQ(Find(run.listing, " =>------->  PATTERN number:  1"), std::string::npos);
    Expect_In_Order(run.listing,
                    {" => Phase  No. 1", "      NaCl",
                     " => Integrated intensities or Flipping Ratios as observations for phase:  1",
                     " =>-------> SCALE FACTORS, EXTINCTION AND CELL PARAMETERS FOR PATTERN:  1"},
                    "listing");
}

TEST(Run_Setup, LauePatternStopsWhereTheLaueIntensitiesAreNeeded) {
    // The Laue intensities are read by a part this build does not have: the set-up gets the
    // Laue conditions written and stops, naming what is missing, when the phase's list is due.
    const Setup_Run run = Run_Setup("laue_single_crystal.rcf", {"laue_set1.int", "laue_set2.int"});
    ASSERT_EQ(run.read_code, 0);
    ASSERT_TRUE(run.stop);
    EXPECT_EQ(*run.stop, " =>  Read_Laue_Intensities: not available");
    Expect_In_Order(run.listing, {" =>------->  PATTERN number:  1", " => Phase  No. 1"}, "listing");
}

TEST(Run_Setup, ResolutionFileWidthsReachTheReflections) {
    // Res = 2 with the resolution file named after the job line: its section comes after the
    // excluded regions and before the parameter count, and every reflection gets instrumental
    // Gaussian and Lorentzian widths.
    std::string text = Fixture_With_Line("xray_one_phase.rcf", 5,
                                         "   0   7   1   4   2   0   1   0   0   0   0   2   0   2   0   0   0   0   1\n"
                                         "cw_type2.irf");
    const Setup_Run run =
        Run_Setup("xray_one_phase.rcf", {"xray_one_phase.dat", "../model/data/irf/cw_type2.irf"}, text, {}, [] {
            const int nref = Per_Pattern_Block[0].Phase[0].Reflection_Count;
            ASSERT_GT(nref, 0);
            for (int r = 1; r <= nref; ++r) {
                EXPECT_GT(Reflection_Arrays.GGI(r - 1, 0), 0.0f) << r;
                EXPECT_GT(Reflection_Arrays.CCI(r - 1, 0), 0.0f) << r;
            }
        });
    ASSERT_EQ(run.read_code, 0);
    ASSERT_FALSE(run.stop) << *run.stop;
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, Run_Setup_End::Complete);
    Expect_In_Order(run.listing,
                    {" => Excluded regions for Pattern#  1", " => Instrumental Resolution read from file: cw_type2.irf",
                     " => The resolution function is IRESOL:   2 for profile function #   7",
                     " => Number of Least-Squares parameters varied:    22", " =>------->  PATTERN number:  1"},
                    "listing");
}

}  // namespace
