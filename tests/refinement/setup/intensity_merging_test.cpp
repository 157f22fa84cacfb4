// Merging of equivalent reflections: the data reduction file and the merged integrated-intensity
// file against gfortran's layout of the expected groups, the merged file read back by the
// integrated-intensity reader, the Fourier-file merge against a grouping made here from the
// space group's own operators, the Friedel rule, the edge cases of the statistics, file names
// and the malformed Fourier files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/reflections_equivalents.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/setup/integrated_intensity_file.hpp"
#include "refinement/setup/intensity_merging.hpp"
#include "refinement/setup/powder_reflections_common.hpp"
#include "tests/refinement/setup/powder_reflections_test_support.hpp"

namespace {

using namespace Refinement_Model;
using reflection_test::Reflection_Bench;

constexpr int Max_Reflx = 64;

// One observed reflection as the integrated-intensity reader stores it.
struct Stored {
    int h, k, l, ivk;
    float Fobs, sigma, s, FF, CORR;
    int cod;
};

std::string Data(const std::string& name) { return std::string(REFINORA_TEST_DATA) + "/merging/" + name; }

std::vector<std::string> Lines(const std::filesystem::path& path) {
    return report_test::Lines_Of(test_support::Read_File(path));
}

class Merging_Test : public ::testing::Test {
protected:
    Merging_Test() {
        Job.Control_File_Code = "abc";
        Job.Title = "Merged test job";
        runtime::Close(Refinement_Setup::Merged_Intensity_Unit);
    }
    ~Merging_Test() override {
        runtime::Close(Refinement_Setup::Merged_Intensity_Unit);
        runtime::Close(9);
    }

    // The reflections of `phase` in `pattern`, in file order, in the slots below those of the
    // lower phases (as the reader leaves them).
    static void Store_Block(int pattern, int phase, const std::vector<Stored>& list) {
        Pattern_Record& p = Per_Pattern_Block[std::size_t(pattern - 1)];
        int before = 0;
        for (int j = 1; j < phase; ++j) before += p.Phase[std::size_t(j - 1)].NrefInt;
        auto& a = Reflection_Arrays;
        const int col = pattern - 1;
        for (std::size_t m = 0; m < list.size(); ++m) {
            const int r = Max_Reflx - (before + int(m) + 1) + 1;
            const Stored& e = list[m];
            a.IREFS(r - 1, col) = Refinement_Setup::Powder_Lists::Packed_Reflection_Code(phase, 0, e.h, e.k, e.l);
            a.IHKL(r - 1, col) = e.ivk;
            a.FOBS(r - 1, col) = e.Fobs;
            a.SIGM(r - 1, col) = e.sigma;
            a.REFS(r - 1, 3, col) = e.s;
            a.FF(r - 1, col) = e.FF;
            a.CORR(r - 1, col) = e.CORR;
            a.ICOD(r - 1, col) = e.cod;
        }
        p.Phase[std::size_t(phase - 1)].NrefInt = int(list.size());
    }

    // The plain case of the gfortran fixture: phase 1 of pattern 2, in an order the sort mends;
    // code 2 takes the scale of row 2 (2.0).
    static void Plain_Case() {
        Phase_Pattern_Record& pp = Per_Pattern_Block[1].Phase[0];
        pp.Profile_Value[0] = 1.0f;
        pp.Profile_Value[1] = 2.0f;
        pp.Lambda = 0.8f;
        pp.Itypdata = 0;
        pp.iPow = 0;
        Store_Block(2, 1,
                    {{2, 0, 0, 0, 50.0f, 2.0f, 0.200000f, 0.005f, 1.0f, 1},
                     {1, 0, 0, 0, 10.0f, 1.0f, 0.100000f, 11.5f, 1.0f, 1},
                     {1, 1, -1, 0, 40.0f, 2.0f, 0.173204f, 3.5f, 2.0f, 1},
                     {1, 1, 0, 0, 30.0f, 3.0f, 0.141421f, 1234.5678f, 1.0f, 1},
                     {0, 1, 0, 0, 12.0f, 1.0f, 0.100005f, 11.5f, 1.0f, 1},
                     {-1, 1, 1, 0, 22.0f, 1.0f, 0.173208f, 5.0f, 1.0f, 1},
                     {1, 1, 1, 0, 20.0f, 1.0f, 0.173200f, 2.5f, 1.0f, 2}});
    }

    Reflection_Bench bench{Max_Reflx, 64, 3};
};

TEST_F(Merging_Test, PlainPhaseWritesTheGfortranLayout) {
    Plain_Case();
    float rf = -1.0f;
    EXPECT_FALSE(bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 2, 1, rf); }));
    EXPECT_NEAR(rf, 857.94f, 0.01f);
    // The merged file stays open on unit 15.
    ASSERT_TRUE(runtime::Is_Connected(15));
    runtime::Close(15);
    EXPECT_EQ(Lines("abc_1_2.mrg"), Lines(Data("plain.mrg")));
    EXPECT_EQ(Lines("abc_1_2_merged.int"), Lines(Data("plain_merged.int")));
}

TEST_F(Merging_Test, SatellitesAndOrientationMatrixOfPhase12InPattern3) {
    Phase_Record& ph = Refinement_Model::Phase[11];
    ph.Nvk = 1;
    ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.25f};
    ph.Has_UB_Matrix = true;
    ph.UB_Matrix = {{{0.1f, 0.01f, -0.02f}, {0.0f, 0.2f, 0.03f}, {0.0f, 0.0f, 0.125f}}};
    Job.Polarp = 0.95f;
    Job.Polarm = 0.9f;
    Phase_Pattern_Record& pp = Per_Pattern_Block[2].Phase[11];
    pp.Profile_Value[0] = 1.0f;
    pp.Lambda = 1.2f;
    // A block of phase 3 lies above phase 12's.
    Store_Block(3, 3, {{5, 5, 5, 0, 1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 1}});
    Store_Block(3, 12,
                {{0, 0, 2, 0, 100.0f, 4.0f, 0.25f, 98.7654f, 1.0f, 1},
                 {1, 0, 0, 1, 5.5f, 0.5f, 0.150004f, 4.0f, 1.0f, 1},
                 {1, 0, 0, 1, 5.0f, 0.5f, 0.150000f, 4.0f, 1.0f, 1}});
    float rf = 0.0f;
    EXPECT_FALSE(bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 3, 12, rf); }));
    EXPECT_NEAR(rf, 2.36f, 0.005f);
    runtime::Close(15);
    EXPECT_EQ(Lines("abc_12_3.mrg"), Lines(Data("vectors.mrg")));
    EXPECT_EQ(Lines("abc_12_3_merged.int"), Lines(Data("vectors_merged.int")));
}

// What the reader takes back from the merged file: one reflection per group whose calculated
// value exceeds 0.01, the mean and its deviation, and the calculated value and s in the places
// of the first two coefficients (the one too wide for F8.4 kept in fewer decimals).
TEST_F(Merging_Test, MergedFileReadsBackThroughTheIntensityReader) {
    Plain_Case();
    float rf = 0.0f;
    ASSERT_FALSE(bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 2, 1, rf); }));
    runtime::Close(15);

    // Pattern 1, phase 1 reads it as its integrated-intensity file.
    Reflection_Bench::Phase_From(1, "P 1", {5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f});
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Int = true;
    p.Data_File_Name = "abc_1_2_merged";
    p.Data_File_Extension = ".int";
    Phase_Pattern_Record& pp = p.Phase[0];
    pp.Irf = 4;
    pp.Jtyp = 1;
    pp.NrefInt = 0;
    ASSERT_FALSE(bench.Run([] { Refinement_Setup::Read_Integrated_Intensity_File(Process_Job, 1, 1); }));
    ASSERT_EQ(pp.NrefInt, 4);
    EXPECT_FLOAT_EQ(pp.Lambda, 0.8f);
    struct Back {
        int h, k, l;
        float F, sigma, fcalc, s;
        int cod;
    };
    // The two-member groups: max(1/sqrt(W) = 0.707, scatter 1) = 1.
    const Back expected[] = {{1, 0, 0, 11.0f, 1.0f, 11.5f, 0.1f, 1},
                             {1, 1, 0, 30.0f, 3.0f, 1234.568f, 0.1414f, 1},
                             {1, 1, 1, 21.0f, 1.0f, 5.0f, 0.1732f, 2},
                             {1, 1, -1, 40.0f, 2.0f, 7.0f, 0.1732f, 1}};
    const auto& a = Reflection_Arrays;
    for (int m = 0; m < 4; ++m) {
        const int r = Max_Reflx - m;
        const Back& e = expected[m];
        const int v = a.IREFS(r - 1, 0);
        EXPECT_EQ(((v >> 16) & 255) - 128, e.h) << m;
        EXPECT_EQ(((v >> 8) & 255) - 128, e.k) << m;
        EXPECT_EQ((v & 255) - 128, e.l) << m;
        EXPECT_FLOAT_EQ(a.FOBS(r - 1, 0), e.F) << m;
        EXPECT_FLOAT_EQ(a.SIGM(r - 1, 0), e.sigma) << m;
        EXPECT_EQ(a.ICOD(r - 1, 0), e.cod) << m;
        EXPECT_NEAR(a.REFS(r - 1, 0, 0), e.fcalc, 5e-4f) << m;
        EXPECT_NEAR(a.REFS(r - 1, 1, 0), e.s, 5e-5f) << m;
    }
}

// The satellite file read back: the orientation matrix, the polarisations, the vector block
// and the vector number of each line.
TEST_F(Merging_Test, MergedSatelliteFileReadsBack) {
    std::filesystem::copy_file(Data("vectors_merged.int"), "back.int");
    Reflection_Bench::Phase_From(1, "P 1", {5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f});
    Phase_Record& ph = Refinement_Model::Phase[0];
    ph.Jbt = 1;
    ph.Nvk = 1;
    ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.25f};
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Int = true;
    p.Data_File_Name = "back";
    p.Data_File_Extension = ".int";
    Phase_Pattern_Record& pp = p.Phase[0];
    pp.Irf = 4;
    pp.Jtyp = 1;
    ASSERT_FALSE(bench.Run([] { Refinement_Setup::Read_Integrated_Intensity_File(Process_Job, 1, 1); }));
    ASSERT_EQ(pp.NrefInt, 2);
    EXPECT_FLOAT_EQ(pp.Lambda, 1.2f);
    EXPECT_FLOAT_EQ(Job.Polarp, 0.95f);
    ASSERT_TRUE(ph.Has_UB_Matrix);
    EXPECT_FLOAT_EQ(ph.UB_Matrix[0][2], -0.02f);
    EXPECT_FLOAT_EQ(ph.UB_Matrix[1][2], 0.03f);
    const auto& a = Reflection_Arrays;
    EXPECT_FLOAT_EQ(a.FOBS(Max_Reflx - 1, 0), 5.25f);
    EXPECT_FLOAT_EQ(a.SIGM(Max_Reflx - 1, 0), 0.3536f);
    EXPECT_EQ(a.IHKL(Max_Reflx - 1, 0), 1);
    EXPECT_FLOAT_EQ(a.FOBS(Max_Reflx - 2, 0), 100.0f);
    EXPECT_EQ(a.IHKL(Max_Reflx - 2, 0), 0);
    // h3 lies after the format's columns: the line's free text.
    EXPECT_EQ(Refinement_Setup::Reflection_Free_Text(Process_Job, Max_Reflx, 1), "    0.25");
}

// The header values that the reader takes from a file, written back into the merged file so
// that it reads back as the file did: the X-ray line of powder clusters (cos2(2theta_monok), K,
// muR) between the header values and the data, muR as polarp for neutron clusters, Iext for
// the extinction coefficients, F data written as the F2 they are held as, and the multiplicity
// of clusters of a phase with vectors in their code column. Each file is
// read, merged (one group per reflection) and the merged file read back: the same reflections
// with the same observations, codes, multiplicities and coefficients, and the same values.
TEST_F(Merging_Test, MergedFileKeepsTheHeaderValuesOfTheReader) {
    struct Case {
        const char* what;
        const char* group;
        std::array<float, 3> cell;
        int jtyp;
        int Nvk;  // with one vector (1/2, 0, 0)
        std::string file;                 // the fixture's name, or the file's text
        std::vector<std::string> header;  // lines 3 on of the merged file's header
        float cos2, K, muR;
    };
    const std::string neutron_clusters =
        "Neutron powder clusters\n(3i4,2f12.2,i4,4f8.2)\n1.5406 0 2 0.25 0.0 0 0 0\n"
        "   1   0   0      500.00       10.00   0    0.00    0.00    0.00    0.00\n"
        "   1   1   1      300.00        8.00   0    0.00    0.00    0.00    0.00\n"
        "   2   1   0      120.00        6.00   0    0.00    0.00    0.00    0.00\n";
    // The code column of clusters of a phase with vectors holds their multiplicity.
    const std::string satellite_clusters =
        "Satellite clusters\n(4i4,2f10.2,i4)\n1.2 0 2 0 0 0 0 0\n1\n1 0.5 0 0\n"
        "   1   0   0   1     10.00      1.00  30\n"
        "   0   1   0   1      7.00      0.50  12\n";
    const Case cases[] = {
        {"X-ray clusters", "P m -3 m", {4.2f, 4.2f, 4.2f}, 0, 0, "clusters_xray.int",
         {"!  Lambda  Itypdata  iPow ", "  1.5406       0       2", "!  cos2(2theta_monok)  K  muR ",
          "   0.80000   0.00000   0.30000"},
         0.8f, 0.0f, 0.3f},
        {"neutron clusters", "P m -3 m", {4.2f, 4.2f, 4.2f}, 1, 0, neutron_clusters,
         {"!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat ", "  1.5406       0       2   0.25000   0.00000    0"},
         0.0f, 0.0f, 0.25f},
        {"extinction coefficients", "P 21 21 21", {5.0f, 6.0f, 7.0f}, 1, 0, "f2_single_crystal.int",
         {"!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat  Iext ",
          "  0.7107       0       0   0.00000   0.00000    0    1"},
         0.0f, 0.0f, 0.0f},
        {"F data", "F m -3 m", {4.0f, 4.0f, 4.0f}, 1, 0, "f_data_widened.int", {"!  Lambda  Itypdata  iPow ", "  1.5400       0       0"},
         0.0f, 0.0f, 0.0f},
        {"satellite clusters", "P m m m", {3.0f, 4.0f, 5.0f}, 1, 1, satellite_clusters,
         {"!  Lambda  Itypdata  iPow ", "  1.2000       0       2", "    1", "    1   0.50000   0.00000   0.00000"},
         0.0f, 0.0f, 0.0f},
    };
    struct Slot_Values {
        float F, sigma, s;
        int cod, mult, ivk;
        std::array<float, 3> coefficients;
    };
    Pattern_Record& p = Per_Pattern_Block[0];
    Phase_Pattern_Record& pp = p.Phase[0];
    auto& a = Reflection_Arrays;
    // The reflections of phase 1 by their indices.
    auto stored = [&] {
        std::map<std::array<int, 3>, Slot_Values> out;
        for (int m = 0; m < pp.NrefInt; ++m) {
            const int r = Max_Reflx - m;
            const int v = a.IREFS(r - 1, 0);
            out[{((v >> 16) & 255) - 128, ((v >> 8) & 255) - 128, (v & 255) - 128}] = {
                a.FOBS(r - 1, 0), a.SIGM(r - 1, 0),   a.REFS(r - 1, 3, 0),
                a.ICOD(r - 1, 0), a.MLT(r - 1, 0),    a.IHKL(r - 1, 0),
                {a.REFS(r - 1, 0, 0), a.REFS(r - 1, 1, 0), a.REFS(r - 1, 2, 0)}};
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reflection_Bench::Phase_From(1, c.group, c.cell, {90.0f, 90.0f, 90.0f});
        Refinement_Model::Phase[0].Nvk = c.Nvk;
        Refinement_Model::Phase[0].Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
        if (c.file.find('\n') == std::string::npos)
            std::filesystem::copy_file(std::string(REFINORA_TEST_DATA) + "/intensities/" + c.file, "first.int",
                                       std::filesystem::copy_options::overwrite_existing);
        else
            std::ofstream("first.int") << c.file;
        p.Int = true;
        p.Data_File_Name = "first";
        p.Data_File_Extension = ".int";
        pp.Irf = 4;
        pp.Jtyp = c.jtyp;
        pp.Rmub = 0.0f;
        pp.NrefInt = 0;
        for (int m = 0; m < Max_Reflx; ++m) a.MLT(m, 0) = -1;
        ASSERT_FALSE(bench.Run([] { Refinement_Setup::Read_Integrated_Intensity_File(Process_Job, 1, 1); }));
        const auto first = stored();
        const int observed = pp.Nobserv;
        const float sum_f2 = pp.SumF2;
        // Calculated values apart from one another: every reflection its own group (domain 2
        // on the scale of row 2).
        pp.Profile_Value[1] = 1.0f;
        for (int m = 0; m < pp.NrefInt; ++m) {
            a.FF(Max_Reflx - m - 1, 0) = 10.0f + float(m);
            a.CORR(Max_Reflx - m - 1, 0) = 1.0f;
        }
        float rf = 0.0f;
        ASSERT_FALSE(bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 1, 1, rf); }));
        runtime::Close(15);
        const auto merged = Lines("abc_1_1_merged.int");
        ASSERT_GE(merged.size(), 2 + c.header.size());
        EXPECT_EQ(std::vector<std::string>(merged.begin() + 2, merged.begin() + 2 + std::ptrdiff_t(c.header.size())),
                  c.header);

        pp.NrefInt = 0;
        pp.Cos2_Monochromator = pp.Polarisation_K = pp.MuR = -1.0f;
        for (int m = 0; m < Max_Reflx; ++m) {
            a.FOBS(m, 0) = a.REFS(m, 0, 0) = -1.0f;
            a.MLT(m, 0) = -1;  // set for clusters only
        }
        p.Data_File_Name = "abc_1_1_merged";
        ASSERT_FALSE(bench.Run([] { Refinement_Setup::Read_Integrated_Intensity_File(Process_Job, 1, 1); }));
        EXPECT_EQ(pp.Itypdata, 0);
        EXPECT_FLOAT_EQ(pp.Cos2_Monochromator, c.cos2);
        EXPECT_FLOAT_EQ(pp.Polarisation_K, c.K);
        EXPECT_FLOAT_EQ(pp.MuR, c.muR);
        EXPECT_EQ(pp.Nobserv, observed);
        EXPECT_FLOAT_EQ(pp.SumF2, sum_f2);
        const auto back = stored();
        ASSERT_EQ(back.size(), first.size());
        for (const auto& [hkl, e] : first) {
            const auto it = back.find(hkl);
            ASSERT_NE(it, back.end()) << hkl[0] << " " << hkl[1] << " " << hkl[2];
            const Slot_Values& b = it->second;
            EXPECT_FLOAT_EQ(b.F, e.F) << hkl[0] << hkl[1] << hkl[2];
            EXPECT_FLOAT_EQ(b.sigma, e.sigma) << hkl[0] << hkl[1] << hkl[2];
            EXPECT_FLOAT_EQ(b.s, e.s) << hkl[0] << hkl[1] << hkl[2];
            EXPECT_EQ(b.cod, e.cod) << hkl[0] << hkl[1] << hkl[2];
            EXPECT_EQ(b.mult, e.mult) << hkl[0] << hkl[1] << hkl[2];
            EXPECT_EQ(b.ivk, e.ivk) << hkl[0] << hkl[1] << hkl[2];
            // Clusters: the cluster factor; extinction: Q, A and B (the read-back coefficients
            // of other data hold the calculated value and s, where the file's were blank).
            if (std::abs(pp.iPow) > 1) {
                EXPECT_FLOAT_EQ(b.coefficients[0], e.coefficients[0]) << hkl[0] << hkl[1] << hkl[2];
            } else if (pp.Iext != 0) {
                for (int i = 0; i < 3; ++i)
                    EXPECT_FLOAT_EQ(b.coefficients[std::size_t(i)], e.coefficients[std::size_t(i)])
                        << hkl[0] << hkl[1] << hkl[2] << " coefficient " << i + 1;
            }
        }
    }
}

// A merged or data reduction file that cannot be opened stops the run with its name.
TEST_F(Merging_Test, FilesThatCannotBeOpenedStop) {
    Per_Pattern_Block[0].Phase[0].Profile_Value[0] = 1.0f;
    Store_Block(1, 1, {{1, 0, 0, 0, 5.0f, 1.0f, 0.1f, 5.0f, 1.0f, 1}});
    float rf = 0.0f;
    std::filesystem::create_directory("abc_1_1_merged.int");
    auto stop = bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 1, 1, rf); });
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, "Error opening file: abc_1_1_merged.int Unit:15");
    std::filesystem::remove("abc_1_1_merged.int");
    // The data reduction file's unit is taken.
    ASSERT_TRUE(runtime::Open(Refinement_Setup::Data_Reduction_Unit, "taken.txt",
                              {runtime::Status::Replace, runtime::Access::Write})
                    .ok());
    stop = bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 1, 1, rf); });
    runtime::Close(Refinement_Setup::Data_Reduction_Unit);
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, "Error opening file: abc_1_1.mrg Unit:201");
    EXPECT_FALSE(std::filesystem::exists("abc_1_1.mrg"));
}

TEST_F(Merging_Test, FourierFileAgainstTheGfortranLayout) {
    Reflection_Bench::Phase_From(1, "P 1 2/m 1", {5.0f, 6.0f, 7.0f}, {90.0f, 100.0f, 90.0f});
    std::filesystem::copy_file(Data("fourier_input.fou"), "abc.fou");
    ASSERT_TRUE(runtime::Open(9, "abc.fou", {runtime::Status::Old, runtime::Access::Read_Write}).ok());
    Per_Pattern_Block[0].Job = 0;
    EXPECT_FALSE(bench.Run([] { Refinement_Setup::Merge_Equivalent_Reflections(Process_Job, 9, 1); }));
    // The unit stays connected for the caller, after the last line.
    ASSERT_TRUE(runtime::Is_Connected(9));
    std::string line;
    EXPECT_TRUE(runtime::Read_Line(9, line).end_of_file());
    runtime::Close(9);
    EXPECT_EQ(Lines("abc.fou"), Lines(Data("fourier_rewritten.fou")));

    const auto mrg = Lines("abc.mrg");
    ASSERT_GE(mrg.size(), 3u);
    EXPECT_EQ(mrg[0], " DATA REDUCTION FILE ");
    EXPECT_EQ(mrg[1], "");
    // The space-group and cell reports come before the detailed treatment.
    const auto detailed = std::find(mrg.begin(), mrg.end(), "    DETAILED TREATMENT OF REFLECTIONS");
    ASSERT_NE(detailed, mrg.end());
    EXPECT_NE(std::find(mrg.begin(), detailed, "        Metric information:"), detailed);
    EXPECT_EQ(std::vector<std::string>(detailed - 1, mrg.end()), Lines(Data("fourier_tail.mrg")));
}

// h k l and -h -k -l at one s: one group when Friedel pairs count (neutrons, or a centric
// group), two for X-rays and an acentric group; equivalents whose s differ by more than 1e-5
// stay apart.
TEST_F(Merging_Test, FriedelPairsAndTheWindowInS) {
    struct Case {
        const char* group;
        int job;
        float s2;
        int groups;
    };
    const Case cases[] = {{"P 2", 0, 0.3f, 2},      {"P 2", 1, 0.3f, 1},       {"P 1 2/m 1", 0, 0.3f, 1},
                          {"P 2", 1, 0.30002f, 2}, {"P 1 2/m 1", 1, 0.30002f, 2}};
    for (const Case& c : cases) {
        Reflection_Bench::Phase_From(1, c.group, {5.0f, 6.0f, 7.0f}, {90.0f, 100.0f, 90.0f});
        Per_Pattern_Block[0].Job = c.job;
        {
            std::ofstream out("friedel.fou");
            out << runtime::Format("(3I4,5F14.6)", 1, 2, 3, 10.0f, 0.0f, 10.0f, 1.0f, 0.3f) << "\n"
                << runtime::Format("(3I4,5F14.6)", -1, -2, -3, 10.0f, 0.0f, 12.0f, 1.0f, c.s2) << "\n";
        }
        runtime::Close(9);
        ASSERT_TRUE(runtime::Open(9, "friedel.fou", {runtime::Status::Old, runtime::Access::Read_Write}).ok());
        EXPECT_FALSE(bench.Run([] { Refinement_Setup::Merge_Equivalent_Reflections(Process_Job, 9, 1); }));
        runtime::Close(9);
        EXPECT_EQ(int(Lines("friedel.fou").size()), c.groups) << c.group << " Job " << c.job << " s " << c.s2;
    }
}

// The merge of a Fourier file against a grouping made here: every reflection generated from a
// unique one by the group's rotations (h R, and -h R with Friedel pairs), the groups found as
// orbits, the means weighted by 1/sigma^2 in double precision.
TEST_F(Merging_Test, FourierMergeAgreesWithOrbitsOfTheOperators) {
    struct Case {
        const char* group;
        int job;
        std::array<float, 3> lengths, angles;
    };
    const Case cases[] = {{"P 4/m m m", 1, {4.0f, 4.0f, 9.0f}, {90.0f, 90.0f, 90.0f}},
                          {"P 21/c", 0, {5.3f, 7.1f, 8.9f}, {90.0f, 104.5f, 90.0f}},
                          {"P 3 1 2", 0, {6.0f, 6.0f, 8.0f}, {90.0f, 90.0f, 120.0f}}};
    std::mt19937 random(20261219);
    for (const Case& c : cases) {
        Reflection_Bench::Phase_From(1, c.group, c.lengths, c.angles);
        Per_Pattern_Block[0].Job = c.job;
        const auto& group = Refinement_Model::Phase[0].Phase_Space_Group;
        const bool friedel = c.job != 0 || group.Centric_Code != 1;
        // The orbit of h under the rotations (and the inversion where it counts).
        auto orbit = [&](const std::array<int, 3>& h) {
            std::set<std::array<int, 3>> images;
            for (int o = 0; o < group.Multiplicity; ++o) {
                const auto& R = group.SYMOP[std::size_t(o)].Rotation;
                std::array<int, 3> g{};
                for (int j = 0; j < 3; ++j) g[std::size_t(j)] = h[0] * R[0][j] + h[1] * R[1][j] + h[2] * R[2][j];
                images.insert(g);
                if (friedel) images.insert({-g[0], -g[1], -g[2]});
            }
            return images;
        };
        std::map<std::array<int, 3>, std::array<double, 2>> expected;  // canonical: sum w F, sum w
        std::set<std::array<int, 3>> seen;
        std::string file;
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f), sig(0.2f, 2.0f);
        for (int h = 0; h <= 3; ++h)
            for (int k = -3; k <= 3; ++k)
                for (int l = -3; l <= 3; ++l) {
                    if (h == 0 && k == 0 && l == 0) continue;
                    const auto images = orbit({h, k, l});
                    const std::array<int, 3> canonical = *images.rbegin();
                    if (!seen.insert(canonical).second) continue;
                    const float s = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda_Real(
                        {float(h), float(k), float(l)}, Refinement_Model::Phase[0].Cell);
                    const float truth = 100.0f * std::exp(-4.0f * s * s) + float(h + 2 * k + 3 * l + 40);
                    for (const auto& g : images) {
                        const float sigma = sig(random);
                        const float fobs = truth + noise(random) * sigma;
                        file += runtime::Format("(3I4,5F14.6)", g[0], g[1], g[2], truth, 0.0f, fobs, sigma, s) + "\n";
                        // the values as the file gives them
                        float f = 0, sg = 0;
                        runtime::Read(runtime::Format("(2F14.6)", fobs, sigma), "(2F14.6)", f, sg);
                        auto& e = expected[canonical];
                        e[0] += double(f) / (double(sg) * sg);
                        e[1] += 1.0 / (double(sg) * sg);
                    }
                }
        { std::ofstream("orbits.fou") << file; }
        runtime::Close(9);
        ASSERT_TRUE(runtime::Open(9, "orbits.fou", {runtime::Status::Old, runtime::Access::Read_Write}).ok());
        ASSERT_FALSE(bench.Run([] { Refinement_Setup::Merge_Equivalent_Reflections(Process_Job, 9, 1); }));
        runtime::Close(9);
        const auto merged = Lines("orbits.fou");
        ASSERT_EQ(merged.size(), expected.size()) << c.group;
        std::set<std::array<int, 3>> found;
        for (const std::string& line : merged) {
            int h = 0, k = 0, l = 0;
            float mean = 0.0f, fcalc = 0.0f, phase = 0.0f;
            ASSERT_TRUE(runtime::Read(line, "(3I4,2F14.8,F12.4)", h, k, l, mean, fcalc, phase).ok()) << line;
            const auto images = orbit({h, k, l});
            const auto canonical = *images.rbegin();
            ASSERT_TRUE(expected.count(canonical)) << line;
            EXPECT_TRUE(found.insert(canonical).second) << c.group << ": two groups for " << line;
            const auto& e = expected[canonical];
            EXPECT_NEAR(mean, e[0] / e[1], 2e-4 * std::fabs(e[0] / e[1])) << c.group << ": " << line;
        }
    }
}

// The merge of a Fourier file against cctbx's merge_equivalents
// (scripts/refinement/merging_cctbx_reference.py): the weighted mean of every unique reflection
// and the internal R, in an acentric trigonal group with Friedel pairs merged (neutrons) and
// kept apart (X-rays), and in a centric hexagonal group.
TEST_F(Merging_Test, FourierMergeAgreesWithCctbx) {
    struct Case {
        const char* name;
        const char* group;
        std::array<float, 3> lengths;
        int job;
    };
    const Case cases[] = {{"p312_friedel", "P 3 1 2", {6.0f, 6.0f, 8.0f}, 1},
                          {"p312_anomalous", "P 3 1 2", {6.0f, 6.0f, 8.0f}, 0},
                          {"p63m", "P 63/m", {5.5f, 5.5f, 7.0f}, 0}};
    for (const Case& c : cases) {
        Reflection_Bench::Phase_From(1, c.group, c.lengths, {90.0f, 90.0f, 120.0f});
        Per_Pattern_Block[0].Job = c.job;
        const auto expect = Lines(Data(std::string("cctbx_") + c.name + ".expect"));
        ASSERT_GT(expect.size(), 2u);
        const double r_int = std::stod(expect[0].substr(6));
        std::map<std::array<int, 3>, std::size_t> unique_of;
        std::vector<double> means;
        for (std::size_t i = 1; i < expect.size(); ++i) {
            std::istringstream row(expect[i]);
            double mean = 0.0;
            int count = 0;
            row >> mean >> count;
            for (int h, k, l; row >> h >> k >> l;) unique_of[{h, k, l}] = means.size();
            means.push_back(mean);
        }
        std::filesystem::copy_file(Data(std::string("cctbx_") + c.name + ".fou"), "cctbx.fou",
                                   std::filesystem::copy_options::overwrite_existing);
        runtime::Close(9);
        ASSERT_TRUE(runtime::Open(9, "cctbx.fou", {runtime::Status::Old, runtime::Access::Read_Write}).ok());
        ASSERT_FALSE(bench.Run([] { Refinement_Setup::Merge_Equivalent_Reflections(Process_Job, 9, 1); }));
        runtime::Close(9);
        const auto merged = Lines("cctbx.fou");
        ASSERT_EQ(merged.size(), means.size()) << c.name;
        std::set<std::size_t> found;
        for (const std::string& line : merged) {
            int h = 0, k = 0, l = 0;
            float mean = 0.0f, fcalc = 0.0f, phase = 0.0f;
            ASSERT_TRUE(runtime::Read(line, "(3I4,2F14.8,F12.4)", h, k, l, mean, fcalc, phase).ok()) << line;
            const auto u = unique_of.find({h, k, l});
            ASSERT_NE(u, unique_of.end()) << c.name << ": " << line;
            EXPECT_TRUE(found.insert(u->second).second) << c.name << ": two groups for " << line;
            EXPECT_NEAR(mean, means[u->second], 2e-6 * means[u->second]) << c.name << ": " << line;
        }
        const std::string label = " => R-internal for equivalent reflections (%): ";
        bool reported = false;
        for (const std::string& line : Lines("abc.mrg"))
            if (line.rfind(label, 0) == 0) {
                reported = true;
                EXPECT_NEAR(std::stod(line.substr(label.size())), 100.0 * r_int, 0.0051) << c.name;
            }
        EXPECT_TRUE(reported) << c.name;
    }
}

// One reflection, no reflection, and observations summing to 1e-4 or less.
TEST_F(Merging_Test, OneReflectionNoneAndASmallSum) {
    struct Case {
        std::vector<Stored> list;
        std::vector<std::string> tail;  // the last lines of the data reduction file
        int merged_lines;               // data lines of the merged file
        float rf;
    };
    const Case cases[] = {
        {{{1, 2, 3, 0, 25.0f, 1.5f, 0.2f, 24.0f, 1.0f, 1}},
         {" => Number of reflections read               :      1",
          " => Number of valid independent   reflections:      1",
          " => Number of equivalent          reflections:      0",
          " => R-internal for equivalent reflections (%):   0.00",
          " => R-weighted for equivalent reflections (%):   0.00",
          " => Average sigfob  equivalent reflections   :   1.50",
          " => RF-factor (obs-calc) after averaging     :   4.00"},
         1,
         4.0f},
        {{},
         {" => Number of reflections read               :      0",
          " => Number of valid independent   reflections:      0",
          " => Number of equivalent          reflections:      0",
          " => R-internal for equivalent reflections (%):   0.00",
          " => R-weighted for equivalent reflections (%):   0.00",
          " => Average sigfob  equivalent reflections   :   0.00",
          " => RF-factor (obs-calc) after averaging     :   0.00"},
         0,
         0.0f},
        // SFo = 5e-5: RF = 100 x |5e-5 - 0.02| / 1e-4
        {{{1, 0, 0, 0, 5.0e-5f, 1.0f, 0.1f, 0.02f, 1.0f, 1}}, {}, 1, 19950.0f},
    };
    for (const Case& c : cases) {
        Per_Pattern_Block[0].Phase[0].Profile_Value[0] = 1.0f;
        Store_Block(1, 1, c.list);
        float rf = -1.0f;
        ASSERT_FALSE(bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 1, 1, rf); }));
        runtime::Close(15);
        EXPECT_NEAR(rf, c.rf, 1e-3f * std::max(1.0f, c.rf));
        const auto mrg = Lines("abc_1_1.mrg");
        ASSERT_GE(mrg.size(), c.tail.size());
        EXPECT_EQ(std::vector<std::string>(mrg.end() - std::ptrdiff_t(c.tail.size()), mrg.end()), c.tail);
        EXPECT_EQ(int(Lines("abc_1_1_merged.int").size()), 4 + c.merged_lines);
    }
    // One reflection: one group of itself.
    Store_Block(1, 1, {{1, 2, 3, 0, 25.0f, 1.5f, 0.2f, 24.0f, 1.0f, 1}});
    float rf = 0.0f;
    ASSERT_FALSE(bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 1, 1, rf); }));
    runtime::Close(15);
    const auto mrg = Lines("abc_1_1.mrg");
    EXPECT_TRUE(report_test::Has(mrg, "   =>   1   2   3     1     1     1      25.000       1.500"));
}

// The deviation of a merged reflection is that of the weighted mean of its members,
// 1/sqrt(sum of 1/sigma^2) (hand values: 0.256/sqrt 2 = 0.181, 0.2/sqrt 2 = 0.141), unless
// their scatter is larger; a reflection of another group inside the span (5 1 1, same
// sin(theta)/lambda, other calculated value) takes no part in it.
TEST_F(Merging_Test, DeviationOfTheMeanOfIdenticalEquivalents) {
    Per_Pattern_Block[0].Phase[0].Profile_Value[0] = 1.0f;
    Store_Block(1, 1,
                {{1, 1, 1, 0, 15.348f, 0.256f, 0.173200f, 15.0f, 1.0f, 1},
                 {3, 3, 3, 0, 7.988f, 0.200f, 0.866000f, 8.0f, 1.0f, 1},
                 {5, 1, 1, 0, 7.900f, 2.135f, 0.866003f, 7.5f, 1.0f, 1},
                 {3, 3, 3, 0, 7.988f, 0.200f, 0.866006f, 8.0f, 1.0f, 1},
                 {-1, 1, 1, 0, 15.348f, 0.256f, 0.173200f, 15.0f, 1.0f, 1}});
    float rf = 0.0f;
    ASSERT_FALSE(bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 1, 1, rf); }));
    runtime::Close(15);
    const auto mrg = Lines("abc_1_1.mrg");
    for (const char* line : {"   =>   1   1   1     2     1     2      15.348       0.181",
                             "   =>   3   3   3     2     3     5       7.988       0.141",
                             "   =>   5   1   1     1     4     4       7.900       2.135",
                             "   1   1   1      15.3480       0.1810  1 15.0000  0.1732",
                             "   3   3   3       7.9880       0.1414  1  8.0000  0.8660"})
        EXPECT_TRUE(report_test::Has(mrg, line)) << line;
}

// The calculated value is FF x CORR on the scale its code selects: codes 1 to 5 rows 1 to 5,
// 6 row 12, the further twin domains rows 20 on; 0 (forbidden) and negative codes (absent
// magnetic reflections) the row of the code's absolute value.
TEST_F(Merging_Test, TheCodeSelectsTheScaleOfTheCalculatedValue) {
    struct Case {
        int cod, row;
    };
    const Case cases[] = {{1, 1}, {0, 1}, {2, 2}, {-2, 2}, {5, 5}, {6, 12}, {-6, 12}, {7, 20}, {22, 36}, {24, 38}};
    auto& v = Per_Pattern_Block[0].Phase[0].Profile_Value;
    for (std::size_t r = 0; r < 40; ++r) v[r] = 1000.0f + float(r + 1);  // row r+1 holds 1000 + (r+1)
    for (const Case& c : cases) {
        Store_Block(1, 1, {{1, 0, 0, 0, 5.0f, 1.0f, 0.1f, 0.001f, 2.0f, c.cod}});
        float rf = 0.0f;
        ASSERT_FALSE(bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 1, 1, rf); }));
        runtime::Close(15);
        const float fcalc = 0.001f * 2.0f * (1000.0f + float(c.row));
        const auto merged = Lines("abc_1_1_merged.int");
        ASSERT_EQ(merged.size(), 5u) << c.cod;
        EXPECT_EQ(merged[4].substr(41, 8), runtime::Format("(F8.4)", fcalc)) << "code " << c.cod;
    }
}

// Calculated values too wide for F8.4 keep their value in the eight columns: fewer decimals,
// then the exponent form, each read back by the file's own format.
TEST_F(Merging_Test, WideCalculatedValuesOfTheMergedFileReadBack) {
    Per_Pattern_Block[0].Phase[0].Profile_Value[0] = 1.0f;
    const float values[] = {999.5f, 12345.67f, 1234567.0f, 2.5e7f, 3.25e9f};
    for (float fcalc : values) {
        Store_Block(1, 1, {{1, 0, 0, 0, 5.0f, 1.0f, 0.1f, fcalc, 1.0f, 1}});
        float rf = 0.0f;
        ASSERT_FALSE(bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 1, 1, rf); }));
        runtime::Close(15);
        const auto merged = Lines("abc_1_1_merged.int");
        ASSERT_EQ(merged.size(), 5u);
        int h, k, l, cod;
        float f, sigma, c1, c2;
        ASSERT_TRUE(runtime::Read(merged[4], "(3i4,2f13.4,i3,4f8.4)", h, k, l, f, sigma, cod, c1, c2).ok()) << merged[4];
        EXPECT_EQ(merged[4].find('*'), std::string::npos) << merged[4];
        EXPECT_NEAR(c1, fcalc, 0.005f * fcalc) << merged[4];
        EXPECT_FLOAT_EQ(c2, 0.1f);
    }
}

// Names from phase and pattern numbers keep every digit: phase 10 never meets phase 1.
TEST_F(Merging_Test, FileNamesKeepEveryDigit) {
    struct Case {
        int phase, pattern;
        const char* base;
    };
    const Case cases[] = {{1, 1, "abc_1_1"}, {10, 1, "abc_10_1"}, {1, 10, "abc_1_10"},
                          {11, 1, "abc_11_1"}, {1, 11, "abc_1_11"}, {12, 3, "abc_12_3"}, {16, 80, "abc_16_80"}};
    std::set<std::string> names;
    for (const Case& c : cases) {
        EXPECT_EQ(Refinement_Setup::Merge_Base_Name(Process_Job, c.phase, c.pattern), c.base);
        names.insert(c.base);
    }
    EXPECT_EQ(names.size(), std::size(cases));
    // Job code with trailing blanks.
    Job.Control_File_Code = "run7   ";
    EXPECT_EQ(Refinement_Setup::Merge_Base_Name(Process_Job, 10, 2), "run7_10_2");
    // Two phases of one pattern write two files.
    Job.Control_File_Code = "abc";
    Per_Pattern_Block[0].Phase[0].Profile_Value[0] = 1.0f;
    Per_Pattern_Block[0].Phase[9].Profile_Value[0] = 1.0f;
    Store_Block(1, 1, {{1, 0, 0, 0, 5.0f, 1.0f, 0.1f, 5.0f, 1.0f, 1}});
    for (int j = 2; j <= 9; ++j) Per_Pattern_Block[0].Phase[std::size_t(j - 1)].NrefInt = 0;
    Store_Block(1, 10, {{0, 0, 7, 0, 9.0f, 1.0f, 0.3f, 9.0f, 1.0f, 1}});
    float rf = 0.0f;
    ASSERT_FALSE(bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 1, 1, rf); }));
    ASSERT_FALSE(bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 1, 10, rf); }));
    runtime::Close(15);
    const auto one = Lines("abc_1_1_merged.int"), ten = Lines("abc_10_1_merged.int");
    ASSERT_EQ(one.size(), 5u);
    ASSERT_EQ(ten.size(), 5u);
    EXPECT_EQ(one[4].substr(0, 12), "   1   0   0");
    EXPECT_EQ(ten[4].substr(0, 12), "   0   0   7");
}

// A file already on unit 15 is closed, not written into.
TEST_F(Merging_Test, UnitFifteenIsClosedFirst) {
    { std::ofstream("other.int") << "kept\n"; }
    ASSERT_TRUE(runtime::Open(15, "other.int", {runtime::Status::Old, runtime::Access::Read_Write}).ok());
    Per_Pattern_Block[0].Phase[0].Profile_Value[0] = 1.0f;
    Store_Block(1, 1, {{1, 0, 0, 0, 5.0f, 1.0f, 0.1f, 5.0f, 1.0f, 1}});
    float rf = 0.0f;
    ASSERT_FALSE(bench.Run([&] { Refinement_Setup::Merge_And_Write_Intensity_File(Process_Job, 1, 1, rf); }));
    EXPECT_EQ(runtime::Connected_Name(15).value_or(""), "abc_1_1_merged.int");
    runtime::Close(15);
    EXPECT_EQ(Lines("other.int"), std::vector<std::string>{"kept"});
}

// A zero deviation in the Fourier file takes the reader's floor: no infinite weight, no NaN.
TEST_F(Merging_Test, ZeroSigmaGivesFiniteMeans) {
    Reflection_Bench::Phase_From(1, "P 1 2/m 1", {5.0f, 6.0f, 7.0f}, {90.0f, 100.0f, 90.0f});
    {
        std::ofstream out("zero.fou");
        out << runtime::Format("(3I4,5F14.6)", 1, 2, 3, 10.0f, 0.0f, 10.0f, 0.0f, 0.3f) << "\n"
            << runtime::Format("(3I4,5F14.6)", -1, 2, -3, 10.0f, 0.0f, 12.0f, 0.0f, 0.3f) << "\n";
    }
    ASSERT_TRUE(runtime::Open(9, "zero.fou", {runtime::Status::Old, runtime::Access::Read_Write}).ok());
    ASSERT_FALSE(bench.Run([] { Refinement_Setup::Merge_Equivalent_Reflections(Process_Job, 9, 1); }));
    runtime::Close(9);
    const auto lines = Lines("zero.fou");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "   1   2   3   11.00000000   10.00000000      0.0000");
    for (const std::string& l : Lines("abc.mrg")) EXPECT_EQ(l.find("NaN"), std::string::npos) << l;
}

// Values too wide for the rewritten columns keep their value in fewer decimals.
TEST_F(Merging_Test, WideValuesOfTheFourierFileKeepTheirValue) {
    Reflection_Bench::Phase_From(1, "P 1", {5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f});
    { std::ofstream("wide.fou") << runtime::Format("(3I4,5F14.6)", 1, 0, 0, 123456.5f, 45.0f, 234567.25f, 1.0f, 0.1f) << "\n"; }
    ASSERT_TRUE(runtime::Open(9, "wide.fou", {runtime::Status::Old, runtime::Access::Read_Write}).ok());
    ASSERT_FALSE(bench.Run([] { Refinement_Setup::Merge_Equivalent_Reflections(Process_Job, 9, 1); }));
    runtime::Close(9);
    const auto lines = Lines("wide.fou");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "   1   0   0234567.2500000123456.5000000     45.0000");
    int h, k, l;
    float f, fc, phase;
    ASSERT_TRUE(runtime::Read(lines[0], "(3I4,2F14.8,F12.4)", h, k, l, f, fc, phase).ok());
    EXPECT_FLOAT_EQ(f, 234567.25f);
    EXPECT_FLOAT_EQ(fc, 123456.5f);
}

// Malformed Fourier files stop with a message that names the file and the line; an empty
// file gives heads, no group and an empty rewritten file.
TEST_F(Merging_Test, MalformedFourierFiles) {
    Reflection_Bench::Phase_From(1, "P 1", {5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f});
    const std::string good = runtime::Format("(3I4,5F14.6)", 1, 0, 0, 1.0f, 0.0f, 1.0f, 1.0f, 0.1f);
    struct Case {
        const char* what;
        std::string text;
        const char* stop;  // nullptr: no stop
    };
    const Case cases[] = {
        {"junk", good + "\n   a   b   c junk\n", "Error reading the Fourier reflection file: bad.fou at line 2"},
        {"not a number", good + "\n" + "   1   0   0           NaN      0.000000      1.000000      1.000000      0.100000\n",
         "Error reading the Fourier reflection file: bad.fou at line 2"},
        {"oversized", good + "\n" + std::string(3000, 'x') + "\n",
         "Error reading the Fourier reflection file: bad.fou at line 2"},
        {"columns past the layout are not read", good + std::string(3000, 'x') + "\n", nullptr},
        {"truncated: the missing columns read as blanks", good + "\n   2   0   0     5.0\n", nullptr},
        {"empty", "", nullptr},
    };
    for (const Case& c : cases) {
        { std::ofstream("bad.fou", std::ios::binary) << c.text; }
        runtime::Close(9);
        ASSERT_TRUE(runtime::Open(9, "bad.fou", {runtime::Status::Old, runtime::Access::Read_Write}).ok());
        const auto stop = bench.Run([] { Refinement_Setup::Merge_Equivalent_Reflections(Process_Job, 9, 1); });
        if (c.stop) {
            ASSERT_TRUE(stop) << c.what;
            EXPECT_EQ(stop->rfind(c.stop, 0), 0u) << c.what << ": " << *stop;
            runtime::Close(9);
            // The file is left as it was.
            EXPECT_EQ(test_support::Read_File("bad.fou"), c.text) << c.what;
        } else {
            EXPECT_FALSE(stop) << c.what << ": " << stop.value_or("");
        }
    }
    // Empty: the heads and the counts, nothing rewritten.
    runtime::Close(9);
    EXPECT_TRUE(test_support::Read_File("bad.fou").empty());
    const auto mrg = Lines("abc.mrg");
    EXPECT_TRUE(report_test::Has(mrg, " => Number of reflections read               :      0"));
    EXPECT_TRUE(report_test::Has(mrg, " => Average sigfob  equivalent reflections   :   0.00"));
    // Missing: no file on the unit.
    const auto stop = bench.Run([] { Refinement_Setup::Merge_Equivalent_Reflections(Process_Job, 9, 1); });
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, "The Fourier reflection file is not open on unit 9");
}

}  // namespace
