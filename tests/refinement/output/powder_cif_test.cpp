// The powder-pattern CIF: the file is read back (a small loop parse and the library's CIF item
// readers) and its points and reflections compared with the model's pattern; the fixed lines
// of the layout are checked where a column or an item form matters.
#include "refinement/output/powder_cif.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/formats/cif_read_items.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using Refinement_Output::Powder_Pattern_CIF_Name;
using Refinement_Output::Write_Powder_Pattern_CIF;

// The packed reflection code of the reflection lists (phases 9 to 16 as negative codes).
int Pack(int phase, int h, int k, int l) {
    const int q = phase <= 8 ? phase : 8 - phase;
    const int a = (h + 128) * 65536 + (k + 128) * 256 + (l + 128) + (1 << 24);
    return q >= 0 ? q * (1 << 27) + a : q * (1 << 27) - a;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// value(su) as two numbers.
void Value_Sigma(const std::string& word, double& value, double& sigma) {
    const auto open = word.find('(');
    value = std::stod(word.substr(0, open));
    sigma = 0.0;
    if (open == std::string::npos) return;
    const std::string digits = word.substr(open + 1, word.find(')') - open - 1);
    const auto dot = word.find('.');
    const int decimals = dot == std::string::npos || dot > open ? 0 : int(open - dot - 1);
    sigma = std::stod(digits) * std::pow(10.0, -decimals);
}

// The rows of the loop whose first item is `first_item`: its item names and the value rows up
// to the first line that is blank or starts an item.
struct Loop {
    std::vector<std::string> items;
    std::vector<std::vector<std::string>> rows;
};
Loop Read_Loop(const std::vector<std::string>& lines, const std::string& first_item) {
    Loop loop;
    std::size_t i = 0;
    while (i < lines.size() && Words(lines[i]) != std::vector<std::string>{first_item}) ++i;
    if (i == 0 || i >= lines.size() || Words(lines[i - 1]) != std::vector<std::string>{"loop_"}) return loop;
    for (; i < lines.size() && !Words(lines[i]).empty() && Words(lines[i])[0][0] == '_'; ++i)
        loop.items.push_back(Words(lines[i])[0]);
    while (i < lines.size() && Words(lines[i]).empty()) ++i;
    for (; i < lines.size(); ++i) {
        const auto w = Words(lines[i]);
        if (w.empty() || w[0][0] == '_' || w[0][0] == '#' || w[0] == "loop_") break;
        loop.rows.push_back(w);
    }
    return loop;
}

// An item name padded to its width.
std::string Item(const std::string& name, std::size_t width) { return name + std::string(width - name.size(), ' '); }

bool Has_Line(const std::vector<std::string>& lines, const std::string& line) {
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

struct Powder_Cif : ::testing::Test {
    test_support::Scratch_Directory dir{"powder_cif"};
    void SetUp() override {
        // Arrays left by an earlier suite of this program that read a control file: released
        // first, so that the allocation below starts afresh.
        Deallocate_Refinement_Arrays(Process_Job);
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {40, 20, 10, 10};
        Job.NPATT = 1;
        Job.Nph = 12;
        Job.Control_File_Code = "job";
        Allocate_Refinement_Arrays(Process_Job);
        Pattern_Record& p = P();
        p.Data_File_Name = "pbso4";
        p.Job = 0;
        p.Uni = 0;
        p.Lambda1 = 1.54056f;
        p.Lambda2 = 1.54439f;
        p.Ratio = 0.5f;
        p.NPTS = 8;
        p.Thmin = 10.0f;
        p.Step = 0.05f;
        p.Thmax = 10.35f;
        p.Pattern_Value[0] = 0.02f;  // Zero
        for (int i = 0; i < p.NPTS; ++i) {
            Pattern_Point_Arrays.TXV(i, 0) = p.Thmin + float(i) * p.Step;
            Pattern_Point_Arrays.Y(i, 0) = 100.0f + 37.5f * float(i * i);
            Pattern_Point_Arrays.VAR(i, 0) = Pattern_Point_Arrays.Y(i, 0);
            Pattern_Point_Arrays.YC(i, 0) = 98.25f + 37.0f * float(i * i);
            Pattern_Point_Arrays.BK(i, 0) = 95.5f - 0.5f * float(i);
        }
        auto& a = Refinement_Setup::Pattern_Agreement[0];
        a.All.Rp = 5.25f;
        a.All.Rwp = 7.125f;
        a.All.Rexp = 4.5f;
        a.All.Conventional_Rp = 11.5f;
        a.All.Conventional_Rwp = 12.75f;
        a.All.Conventional_Rexp = 8.0f;
        a.All.Chi2 = 2.507f;
        a.Bragg.Chi2 = 3.25f;
        // Phase 1 with a propagation vector: a main reflection and a satellite; phase 12: one.
        Phase[0].Nvk = 1;
        Phase[0].Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
        p.Phase[0].Reflection_Count = 2;
        p.Phase[11].Reflection_Count = 2;
        Reflection(1, Pack(1, 1, 0, -2), 0, 10.07f, 3.2f, 6, 120.5f, 118.25f, 0.5f);
        Reflection(2, Pack(1, 1, 0, 0), 1, 10.12f, 3.1f, 2, 7.5f, 8.0f, -1.0f);
        Reflection(3, Pack(12, -3, 2, 1), 0, 10.22f, 2.95f, 24, 55.0f, 54.5f, 3.14159265f);
        Reflection(4, Pack(12, 0, 0, 4), 0, 10.50f, 2.5f, 2, 1.0f, 1.0f, 0.0f);  // beyond Thmax - Zero
    }
    void TearDown() override {
        Refinement_Setup::Pattern_Agreement = {};
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static Pattern_Record& P() { return Per_Pattern_Block[0]; }
    static void Reflection(int r, int code, int ivk, float pos, float d, int mult, float fobs, float ff, float phase) {
        auto& ra = Reflection_Arrays;
        const std::int64_t u = r - 1;
        ra.IREFS(u, 0) = code;
        ra.IHKL(u, 0) = ivk;
        ra.REFS(u, 1, 0) = pos;
        ra.REFS(u, 3, 0) = d;
        ra.MLT(u, 0) = mult;
        ra.FOBS(u, 0) = fobs;
        ra.FF(u, 0) = ff;
        ra.FHASEN(u, 0) = phase;
    }
    std::vector<std::string> Written(const std::string& name = "pbso4_prof.cif") {
        const fs::path file = dir.path() / name;
        Write_Powder_Pattern_CIF(Process_Job, file.string(), 1);
        EXPECT_TRUE(test_support::No_Temporary_Files(file.string()));
        // The written files are kept for the gemmi check of scripts/refinement when asked.
        if (const char* keep = std::getenv("REFINORA_KEEP_CIF")) {
            std::error_code ec;
            fs::copy_file(file, fs::path(keep) / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + name),
                          fs::copy_options::overwrite_existing, ec);
        }
        return test_support::Read_Lines(file);
    }
    // Compares the point loop with the model: point numbers, abscissae and intensities.
    // `abscissae` columns follow the point number; the first is compared with `abscissa`.
    static void Expect_Points(const Loop& loop, const std::vector<int>& listed, float (*abscissa)(int), std::size_t abscissae = 1) {
        ASSERT_EQ(loop.rows.size(), listed.size());
        for (std::size_t j = 0; j < listed.size(); ++j) {
            const int i = listed[j];
            const auto& row = loop.rows[j];
            ASSERT_EQ(row.size(), loop.items.size());
            EXPECT_EQ(std::stoi(row[0]), i);
            std::size_t c = 1;
            if (abscissa != nullptr) {
                EXPECT_NEAR(std::stod(row[c]), abscissa(i), 6e-5) << "point " << i;
                c += abscissae;
            }
            double y = 0.0, s = 0.0;
            Value_Sigma(row[c++], y, s);
            const float yobs = Pattern_Point_Arrays.Y(i - 1, 0);
            EXPECT_NEAR(y, yobs, 0.5);  // written to the digit of its sigma
            EXPECT_NEAR(s, std::sqrt(Pattern_Point_Arrays.VAR(i - 1, 0)), 0.1 * std::sqrt(yobs) + 1e-6);
            EXPECT_NEAR(std::stod(row[c++]), Pattern_Point_Arrays.YC(i - 1, 0), 5e-5);
            EXPECT_NEAR(std::stod(row[c++]), Pattern_Point_Arrays.BK(i - 1, 0), 5e-5);
        }
    }
};

float Corrected_Angle(int i) { return Pattern_Point_Arrays.TXV(i - 1, 0) - Per_Pattern_Block[0].Pattern_Value[0]; }

TEST_F(Powder_Cif, PointsAndReflectionsReadBackAsThePattern) {
    // One excluded region whose lower bound is exactly point 3: points 3 and 4 go, and with an
    // excluded region the reflection beyond the measured range goes too.
    P().Nex = 1;
    P().LowT[0] = Pattern_Point_Arrays.TXV(2, 0);
    P().HighT[0] = 10.16f;
    const auto lines = Written();

    const Loop points = Read_Loop(lines, "_pd_proc_point_id");
    EXPECT_EQ(points.items, (std::vector<std::string>{"_pd_proc_point_id", "_pd_proc_2theta_corrected",
                                                      "_pd_proc_intensity_total", "_pd_calc_intensity_total",
                                                      "_pd_proc_intensity_bkg_calc"}));
    Expect_Points(points, {1, 2, 5, 6, 7, 8}, Corrected_Angle);
    EXPECT_TRUE(Has_Line(lines, "_pd_proc_number_of_points      6"));

    const Loop refl = Read_Loop(lines, "_refln_index_h");
    ASSERT_EQ(refl.items.size(), 10u);
    ASSERT_EQ(refl.rows.size(), 2u);  // the satellite lies in the excluded region, the last beyond the range
    EXPECT_EQ(refl.rows[0], (std::vector<std::string>{"1", "0", "-2", "6", "1", "o", "120.5000", "118.2500", "28.65",
                                                       "3.20000"}));
    // Phase 12 (a negative code), the phase angle in degrees.
    EXPECT_EQ(refl.rows[1], (std::vector<std::string>{"-3", "2", "1", "24", "12", "o", "55.0000", "54.5000", "180.00",
                                                       "2.95000"}));

    EXPECT_TRUE(Has_Line(lines, "data_pbso4"));
    EXPECT_TRUE(Has_Line(lines, "_pd_block_id    pbso4"));
    EXPECT_TRUE(Has_Line(lines, Item("_pd_proc_ls_prof_wR_factor", 35) + "      7.1250"));
    EXPECT_TRUE(Has_Line(lines, Item("_pd_proc_ls_prof_cwR_expected", 36) + "      8.0000"));
    EXPECT_TRUE(Has_Line(lines, Item("_pd_proc_ls_prof_echi2", 32) + "      3.2500"));
    EXPECT_TRUE(Has_Line(lines, Item("_pd_proc_2theta_range_min", 26) + "      9.980000"));
    EXPECT_TRUE(Has_Line(lines, Item("_pd_proc_2theta_range_inc", 26) + "      0.050000"));
    EXPECT_TRUE(Has_Line(lines, "_diffrn_radiation_probe                x-rays "));
}

// The wavelengths the job used, in full, with their weights: the Cu doublet at its ratio, a
// refined wavelength 1.5418001(12) (Lambda2 moved with it at the same ratio), and one
// wavelength. gemmi reads the loop; the values as numbers give the wavelengths back.
TEST_F(Powder_Cif, WavelengthsInFullWithTheirRatio) {
    test_support::Scratch_Directory work("powder_cif_wavelengths", true);  // the reader's own files
    struct Case {
        const char* name;
        float lambda1, lambda2, ratio, sigma;
        const char* rows;  // id, wavelength and weight as gemmi reads them
    } cases[] = {
        {"doublet", 1.54056f, 1.54439f, 0.5f, 0.0f, "1 1.54056 1.0\n2 1.54439 0.5\n"},
        {"refined", 1.5418001f, 1.5418001f * 1.54439f / 1.54056f, 0.5f, 1.2e-6f,
         "1 1.5418001(12) 1.0\n2 1.5456332(12) 0.5\n"},
        {"one wavelength", 0.7093187f, 0.7093187f, 0.5f, 0.0f, "1 0.7093187 1.0\n"},
        {"no second line", 1.9373f, 1.94f, 0.0f, 0.0f, "1 1.9373 1.0\n"},
    };
    std::string script = "import gemmi, sys\nfor path in sys.argv[1:]:\n"
                         "    block = gemmi.cif.read(path).sole_block()\n"
                         "    t = block.find('_diffrn_radiation_', ['wavelength_id', 'wavelength', 'wavelength_wt'])\n"
                         "    print(''.join(' '.join(r[i] for i in range(3)) + '\\n' for r in t), end='|')\n"
                         "    print(' '.join('%.7f' % gemmi.cif.as_number(r[1]) for r in t))\n";
    test_support::Write_File(dir.path() / "wavelengths.py", script);
    std::vector<std::string> args{(dir.path() / "wavelengths.py").string()};
    std::string expected;
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        P().Lambda1 = c.lambda1;
        P().Lambda2 = c.lambda2;
        P().Ratio = c.ratio;
        P().Pattern_Param_Number[8] = c.sigma > 0.0f ? 3 : 0;  // the Lambda slot
        Parameter_Arrays.SVALX[3] = c.sigma;
        const std::string name = "wave" + std::to_string(++k) + "_prof.cif";
        Written(name);
        args.push_back((dir.path() / name).string());
        expected += std::string(c.rows) + "|" + runtime::Format("(F9.7)", c.lambda1);
        if (std::string(c.rows).find("\n2 ") != std::string::npos) expected += " " + runtime::Format("(F9.7)", c.lambda2);
        expected += "\n";
    }
    const fs::path out = dir.path() / "wavelengths.txt";
    ASSERT_EQ(test_support::Run_Program("/usr/bin/python3", args, "", out.string()), 0) << test_support::Read_File(out);
    EXPECT_EQ(test_support::Read_File(out), expected);
}

TEST_F(Powder_Cif, FixedLinesKeepTheirColumnsAndParse) {
    const auto lines = Written();
    // The whole file as gfortran writes it from the layout (data/powder_cif/expected_file.f90).
    EXPECT_EQ(lines, test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "powder_cif" / "pbso4_prof.cif"));
    // The device item has its value apart; the template lines are 92 columns, the quoted
    // method item is balanced.
    EXPECT_TRUE(Has_Line(lines, std::string("_diffrn_measurement_device_type ?") + std::string(59, ' ')));
    EXPECT_TRUE(Has_Line(lines, std::string(92, ' ')));
    EXPECT_TRUE(Has_Line(lines, "_pd_calc_method  \"   Rietveld Refinement\" "));
    EXPECT_TRUE(Has_Line(lines, "# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ "));
    EXPECT_EQ(lines[2], "# Powder diffraction pattern number   1");
    // A point row: number in 1-6, the angle in 10-17, the observed value from column 21.
    const auto it = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("     1", 0) == 0; });
    ASSERT_NE(it, lines.end());
    EXPECT_EQ(it->size(), 132u);
    EXPECT_EQ(it->substr(0, 20), "     1     9.9800   ");
    EXPECT_EQ(it->substr(20, 4), " 100");
    // Without excluded regions every reflection is listed, the one beyond the range included;
    // the satellite has real indices.
    const Loop refl = Read_Loop(lines, "_refln_index_h");
    ASSERT_EQ(refl.rows.size(), 4u);
    EXPECT_TRUE(Has_Line(lines, "   1.50   0.00   0.00  2  1  o          7.5000        8.0000  -57.30   3.10000"));
}

TEST_F(Powder_Cif, ValuesWiderThanTheirFieldsStayApart) {
    // Asterisks fill a field that a value overflows; each still reads as one value of the row.
    Reflection(1, Pack(1, -100, -100, -100), 0, 10.07f, 3.2f, 1000, 1.0e12f, 2.0e12f, 0.5f);
    Pattern_Point_Arrays.YC(0, 0) = 1.0e15f;
    Pattern_Point_Arrays.BK(0, 0) = 2.0e15f;
    const auto lines = Written();
    const Loop refl = Read_Loop(lines, "_refln_index_h");
    ASSERT_FALSE(refl.rows.empty());
    EXPECT_EQ(refl.rows[0], (std::vector<std::string>{"-100", "-100", "-100", "***", "1", "o", "**************",
                                                       "**************", "28.65", "3.20000"}));
    const Loop points = Read_Loop(lines, "_pd_proc_point_id");
    ASSERT_FALSE(points.rows.empty());
    EXPECT_EQ(points.rows[0].size(), 5u);
    EXPECT_EQ(points.rows[0][3], std::string(18, '*'));
}

TEST_F(Powder_Cif, TimeOfFlightAndEnergyPatterns) {
    Pattern_Record& p = P();
    p.Job = -1;
    p.Uni = 1;
    p.Resolution.Zero_i = 4.0f;
    for (int i = 0; i < p.NPTS; ++i) Pattern_Point_Arrays.TXV(i, 0) = 10000.0f + 500.0f * float(i);
    auto lines = Written();
    EXPECT_FALSE(Has_Line(lines, "_diffrn_radiation_probe                neutrons "));
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("_diffrn_radiation_probe"), std::string::npos);
        EXPECT_EQ(l.find("_diffrn_radiation_wavelength"), std::string::npos);
        EXPECT_EQ(l.find("_range_"), std::string::npos);
    }
    // The measured time of flight, then the d-spacing of the job's conversion: the point's time
    // computed back from the d written (to its six decimals) is the time measured. Dtt1 and
    // Dtt2 are the refined values plus the resolution file's; without Dtt2 the d of
    // (T - Zero) / Dtt1 was written, 0.03 % off at 16,000 us for Dtt2 -1.
    struct Law {
        const char* name;
        int npr;
        float dtt1, dtt1_i, dtt2, dtt2_i;
    } laws[] = {{"linear", 9, 5000.0f, 0.0f, 0.0f, 0.0f},
                {"quadratic", 9, 6900.0f, 100.0f, -0.75f, -0.25f},
                {"epithermal and thermal", 10, 7000.0f, 0.0f, 0.0f, 0.0f}};
    for (const Law& law : laws) {
        SCOPED_TRACE(law.name);
        p.Npr = law.npr;
        p.Pattern_Value[1] = law.dtt1;
        p.Dtt1_i = law.dtt1_i;
        p.Pattern_Value[2] = law.dtt2;
        p.Dtt2_i = law.dtt2_i;
        // Npr 10: Zerot, Dtt1t, Dtt2t, Xcross, Wcross in slots 4 to 8
        const std::array<float, 5> thermal = {-5.0f, 6990.0f, 1.5f, 0.55f, 20.0f};
        for (std::size_t k = 0; k < 5; ++k) p.Pattern_Value[3 + k] = law.npr == 10 ? thermal[k] : 0.0f;
        lines = Written();
        const Loop points = Read_Loop(lines, "_pd_proc_point_id");
        ASSERT_EQ(points.items, (std::vector<std::string>{"_pd_proc_point_id", "_pd_meas_time_of_flight", "_pd_proc_d_spacing",
                                                          "_pd_proc_intensity_total", "_pd_calc_intensity_total",
                                                          "_pd_proc_intensity_bkg_calc"}));
        Expect_Points(points, {1, 2, 3, 4, 5, 6, 7, 8}, [](int i) { return Pattern_Point_Arrays.TXV(i - 1, 0); }, 2);
        const double zero = 0.02 + 4.0, dtt1 = double(law.dtt1) + law.dtt1_i, dtt2 = double(law.dtt2) + law.dtt2_i;
        for (std::size_t j = 0; j < points.rows.size(); ++j) {
            const double t = Pattern_Point_Arrays.TXV(std::int64_t(j), 0), d = std::stod(points.rows[j][2]);
            double back = zero + dtt1 * d + dtt2 * d * d;
            if (law.npr == 10) {
                const double ne = 0.5 * std::erfc(thermal[4] * (thermal[3] - 1.0 / d));
                back = ne * (zero + dtt1 * d) + (1.0 - ne) * (thermal[0] + thermal[1] * d - thermal[2] / d);
            }
            EXPECT_NEAR(back, t, 1e-6 * dtt1 + 1e-3) << "point " << j + 1 << " d " << d;
        }
    }

    p.Job = 1;
    p.Uni = 2;
    for (int i = 0; i < p.NPTS; ++i) Pattern_Point_Arrays.TXV(i, 0) = 20.0f + 0.125f * float(i);
    lines = Written();
    EXPECT_TRUE(Has_Line(lines, "_diffrn_radiation_probe                neutrons "));
    EXPECT_TRUE(Has_Line(lines, "_pd_proc_energy_incident  "));
    const Loop points = Read_Loop(lines, "_pd_proc_point_id");
    Expect_Points(points, {1, 2, 3, 4, 5, 6, 7, 8},
                  [](int i) { return (Pattern_Point_Arrays.TXV(i - 1, 0) - 0.02f) * 1000.0f; });
    const auto row = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("     2", 0) == 0; });
    ASSERT_NE(row, lines.end());
    EXPECT_EQ(row->substr(9, 7), "     20");  // F15.4 in columns 10-24
    EXPECT_EQ(row->substr(24, 5), "    1");    // the observed value from column 28
}

TEST_F(Powder_Cif, BlankNameAndEveryPointExcluded) {
    P().Data_File_Name.clear();
    P().Nex = 1;
    P().LowT[0] = 0.0f;
    P().HighT[0] = 100.0f;
    const auto lines = Written("_prof.cif");
    EXPECT_TRUE(Has_Line(lines, "data_profile"));
    EXPECT_TRUE(Has_Line(lines, "_pd_block_id      ?"));
    // No loop without rows (a CIF loop needs values): only the count, 0.
    EXPECT_TRUE(Read_Loop(lines, "_pd_proc_point_id").items.empty());
    EXPECT_FALSE(Has_Line(lines, "_pd_proc_point_id"));
    EXPECT_TRUE(Has_Line(lines, "_pd_proc_number_of_points      0"));
    EXPECT_TRUE(Read_Loop(lines, "_refln_index_h").items.empty());
}

// The block code is the data file's own name as one CIF word: a folder and blanks in the path
// (which gemmi and every CIF reader refuse after "data_") are left out or written "_", and an
// ordinary name gives the block as before. gemmi reads each file and finds the one block.
TEST_F(Powder_Cif, BlockCodeIsTheDataFileNameAsOneWord) {
    test_support::Scratch_Directory work("powder_cif_blocks", true);  // the reader's own files
    const struct {
        const char* data_file;
        const char* block;
    } cases[] = {{"pbso4", "pbso4"}, {"my data/pb", "pb"}, {"../runs 2027/run 7", "run_7"}, {"/abs/dir/x-ray_1", "x-ray_1"}};
    std::string script = "import gemmi, sys\nfor path in sys.argv[1:]:\n"
                         "    block = gemmi.cif.read(path).sole_block()\n"
                         "    print(block.name, block.find_value('_pd_block_id'))\n";
    test_support::Write_File(dir.path() / "blocks.py", script);
    std::vector<std::string> args{(dir.path() / "blocks.py").string()};
    std::string expected;
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data_file);
        P().Data_File_Name = c.data_file;
        const std::string name = "case" + std::to_string(++k) + "_prof.cif";
        const auto lines = Written(name);
        EXPECT_TRUE(Has_Line(lines, std::string("data_") + c.block));
        EXPECT_TRUE(Has_Line(lines, std::string("_pd_block_id    ") + c.block));
        args.push_back((dir.path() / name).string());
        expected += std::string(c.block) + " " + c.block + "\n";
    }
    const fs::path out = dir.path() / "blocks.txt";
    ASSERT_EQ(test_support::Run_Program("/usr/bin/python3", args, "", out.string()), 0) << test_support::Read_File(out);
    EXPECT_EQ(test_support::Read_File(out), expected);
}

TEST_F(Powder_Cif, FileNamesOfPatternsSharingADataFile) {
    Job.NPATT = 3;
    Per_Pattern_Block[0].Data_File_Name = "run7";
    Per_Pattern_Block[1].Data_File_Name = "run8";
    Per_Pattern_Block[2].Data_File_Name = "run7";
    for (int t = 0; t < 3; ++t) Per_Pattern_Block[std::size_t(t)].Pattern_Flag = 1;
    EXPECT_EQ(Powder_Pattern_CIF_Name(Process_Job, 1), "job_1_prof.cif");
    EXPECT_EQ(Powder_Pattern_CIF_Name(Process_Job, 2), "run8_prof.cif");
    EXPECT_EQ(Powder_Pattern_CIF_Name(Process_Job, 3), "job_3_prof.cif");
    Per_Pattern_Block[2].Pattern_Flag = 0;  // an inactive pattern shares nothing
    EXPECT_EQ(Powder_Pattern_CIF_Name(Process_Job, 1), "run7_prof.cif");
    Job.NPATT = 1;
    EXPECT_EQ(Powder_Pattern_CIF_Name(Process_Job, 1), "run7_prof.cif");
}

TEST_F(Powder_Cif, AFileThatCannotBeWrittenLeavesTheOldOne) {
    const fs::path file = dir.path() / "missing_dir" / "x_prof.cif";
    Write_Powder_Pattern_CIF(Process_Job, file.string(), 1);
    EXPECT_FALSE(fs::exists(file));
    // An earlier file of the name is replaced only by a complete one.
    const fs::path old = dir.path() / "pbso4_prof.cif";
    { std::ofstream(old) << "old\n"; }
    Written();
    EXPECT_NE(test_support::Read_Lines(old).front(), "old");
}

}  // namespace
