/*
 * Checks the merging of symmetry-equivalent reflections, its statistics and the count of Friedel
 * pairs. Reflections enter the shared arrays either from a file through READ_AND_SORT_HKL or one
 * by one through CHECK_HKL, with cell, wavelength and space group set beforehand. The calculation
 * functions are called directly for their numbers, and the reporting procedures are run on the
 * same state for their screen text and merged file. References are tables computed with cctbx and
 * small lists worked by hand.
 */
#include "calculator/reflections/reflection_merging.hpp"

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "calculator/reflections/reflection_checks.hpp"
#include "calculator/reflections/reflection_file_job.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "library/crystal/reflections_laue.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/reflections/reflection_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_Lines;
using Calculator_Test::Write_File;

class ReflectionMerging : public Calculator_Test::Reflection_Test {
  protected:
    void SetUp() override {
        Reflection_Test::SetUp();
        // Removes the space group of the previous round, since some tests call SetUp again inside
        // a loop.
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
    }
    // Symbol, operators and keyword flag are set together: the calculations use the operators,
    // while the reporting procedures refuse to run without the keyword.
    static void Group(const std::string& symbol) {
        Shared_State().SYMMETRY_DATA.SPG_symbol = symbol;
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    }
    static void Cell(std::array<float, 6> cell, float wavelength) {
        Shared_State().CELL_AND_BEAM_DATA.PARAM = cell;
        Shared_State().CELL_AND_BEAM_DATA.wavelength = wavelength;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
    }
    // Reads a SHELX file through the reflection-file job, as the FILE keyword does.
    std::vector<std::string> Load(const std::string& name) {
        Shared_State().KEYWORD_FLAGS.HKL_FILE = name;
        Shared_State().KEYWORD_FLAGS.HKL_FILE_HKL = Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true;
        // With no sort queued, the job does nothing more than read the file.
        return Screen([] { READ_AND_SORT_HKL("sort"); });
    }
    // Adds reflections as a reader does, with the current cell and wavelength.
    static void Add(int h, int k, int l, float F2, float sig) {
        CHECK_HKL(h, k, l, F2, sig, 1, {});
        // CHECK_HKL is called without a reader here, so the flag a reader would leave is raised by
        // hand. The reporting procedures depend on it.
        Shared_State().KEYWORD_FLAGS.HKL_DATA_LOADED = true;
    }
    // Returns the number after the first occurrence of the label. A missing label is recorded as a
    // failure and gives -1, so the test goes on; a label followed by no number makes std::stod
    // throw.
    static double Number_After(const std::vector<std::string>& lines, const std::string& label) {
        for (const std::string& line : lines) {
            const std::size_t at = line.find(label);
            if (at != std::string::npos) return std::stod(line.substr(at + label.size()));
        }
        ADD_FAILURE() << "no line " << label;
        return -1.0;
    }
};

// ---- against cctbx's merge_equivalents on files it wrote (make_merge_oracle.py): counts, R_int,
// completeness, Friedel pairs and every merged value

TEST_F(ReflectionMerging, AgreesWithCctbxOnFiveGroups) {
    const std::filesystem::path data(REFINORA_TEST_DATA);
    const auto rows = Read_Lines(data / "merge_oracle.txt");
    // Guards against a shortened table, with which the loop would pass after checking fewer
    // groups.
    ASSERT_EQ(rows.size(), 5u);
    for (const std::string& row : rows) {
        SetUp();
        std::istringstream in(row);
        std::string name, symbol;
        std::array<float, 6> cell{};
        float wavelength = 0.0f;
        int observations = 0, merged = 0, pairs = 0, pairs_2sig = 0;
        double r_int = 0.0, completeness = 0.0;
        in >> name;
        for (float& p : cell) in >> p;
        in >> wavelength >> std::ws;
        // Skips the opening quote. The symbol is quoted because it contains blanks, which >> would
        // split, so it is read up to the closing quote.
        in.get();
        std::getline(in, symbol, '\'');
        in >> observations >> merged >> r_int >> completeness >> pairs >> pairs_2sig;
        // One check after the last field is enough, because a failed extraction leaves the stream
        // failed for those that follow.
        ASSERT_TRUE(in) << row;
        Cell(cell, wavelength);
        Group(symbol);
        std::filesystem::copy_file(data / ("merge_" + name + ".hkl"), name + ".hkl");
        (void)Load(name + ".hkl");
        ASSERT_EQ(Shared_State().HKL_ARRAYS.hkl_count, observations) << name;

        std::vector<Merged_Reflection> ours;
        // The second argument asks for the completeness: with false the number of possible
        // reflections stays 0. The pointer is optional and receives the merged list.
        const Merge_Statistics S = Merge_Equivalent_Reflections(Shared_State().SYMMETRY_DATA.SPG, true, &ours);
        EXPECT_EQ(S.observations, observations) << name;
        EXPECT_EQ(S.unique, merged) << name;
        EXPECT_EQ(S.absent, 0) << name;
        EXPECT_NEAR(S.R_int, r_int, 2e-6) << name;
        EXPECT_NEAR(S.completeness, completeness, 1e-6) << name;
        // Each merged reflection of cctbx, taken to our representative of its set.
        std::map<std::array<int, 3>, Merged_Reflection> by_index;
        for (const Merged_Reflection& r : ours) by_index[r.hkl] = r;
        const auto theirs = Read_Lines(data / ("merge_" + name + "_merged.txt"));
        ASSERT_EQ(theirs.size(), std::size_t(merged)) << name;
        for (const std::string& line : theirs) {
            std::istringstream values(line);
            std::array<int, 3> hkl{};
            double F2 = 0.0, sigma = 0.0;
            int n = 0;
            values >> hkl[0] >> hkl[1] >> hkl[2] >> F2 >> sigma >> n;
            // The two programs may choose different members of a set as its representative, so the
            // reference indices are first moved to ours. As the list sizes agree, a reflection
            // without a partner shows up as a failed lookup.
            const auto found = by_index.find(LTMD_REFLECTIONS_UTILITIES::Asymmetric_Unit_Reflection(hkl, Shared_State().SYMMETRY_DATA.SPG));
            ASSERT_NE(found, by_index.end()) << name << " " << line;
            EXPECT_EQ(found->second.n, n) << name << " " << line;
            // The relative part covers large intensities and the fixed part those close to zero,
            // where a relative tolerance would vanish.
            EXPECT_NEAR(found->second.F2, F2, 2e-6 * std::fabs(F2) + 1e-4) << name << " " << line;
            EXPECT_NEAR(found->second.sig_F2, sigma, 2e-6 * sigma + 1e-4) << name << " " << line;
        }

        const Friedel_Count F = Count_Friedel_Pairs(Shared_State().SYMMETRY_DATA.SPG);
        // Pairs are compared for acentric groups alone; in a centric group the mates are already
        // equivalent by symmetry.
        if (Shared_State().SYMMETRY_DATA.SPG.Centric_Code == 1) {
            EXPECT_EQ(F.pairs, pairs) << name;
            EXPECT_EQ(F.pairs_2sig, pairs_2sig) << name;
        }

        // The report prints the same figures, and MERGE writes one line per merged reflection.
        const auto lines = Screen([] { CALCUL_GLOBAL_RINT("merge"); });
        EXPECT_NEAR(Number_After(lines, "  . Number of unique reflections             : "), merged, 0.0) << name;
        // Looser than the check on S.R_int because the figure is read back from rounded text.
        EXPECT_NEAR(Number_After(lines, "sum|F2-<F2>| / sum|F2|          : "), r_int, 6e-5) << name;
        const auto file = Read_Lines(name + "_merged.hkl");
        // One line more than the merged reflections, for the closing 0 0 0 line.
        ASSERT_EQ(file.size(), std::size_t(merged) + 1) << name;
        EXPECT_EQ(file.back(), "   0   0   0    0.00    0.00");
        // No partly written file may remain beside the finished one.
        EXPECT_FALSE(std::filesystem::exists(name + "_merged.hkl.part"));
        if (Shared_State().SYMMETRY_DATA.SPG.Centric_Code == 1) {
            const auto friedel = Screen([] { GET_FRIEDEL_PAIRS_NUMBER(); });
            EXPECT_EQ(Number_After(friedel, "  . Number of valid Friedel pairs            : "), pairs) << name;
            EXPECT_EQ(Number_After(friedel, "  . Number of valid Friedel pairs (I > 2sig) : "), pairs_2sig) << name;
        }

        // Merged data read again hold no two equivalents: nothing left to merge.
        const std::string merged_name = name + "_merged.hkl";
        // Without this reset the data would still count as loaded, and the job would not read the
        // merged file.
        SetUp();
        Cell(cell, wavelength);
        Group(symbol);
        (void)Load(merged_name);
        ASSERT_EQ(Shared_State().HKL_ARRAYS.hkl_count, merged) << name;
        const Merge_Statistics again = Merge_Equivalent_Reflections(Shared_State().SYMMETRY_DATA.SPG, true);
        EXPECT_EQ(again.unique, merged) << name;
        EXPECT_EQ(again.multiple, 0) << name;
        EXPECT_DOUBLE_EQ(again.R_int, 0.0) << name;
    }
}

// ---- small lists worked by hand

TEST_F(ReflectionMerging, WeightedMeanAndRintOfOneGroup) {
    Cell({5, 6, 7, 90, 100, 90}, 0.71073f);
    Group("P 2/m");
    Add(1, 2, 3, 100.0f, 10.0f);
    Add(-1, 2, -3, 200.0f, 20.0f);   // the twofold image
    Add(1, -2, 3, 150.0f, 0.0f);     // the mirror image without sigma: out of the mean
    Add(2, 0, 0, 50.0f, 5.0f);
    std::vector<Merged_Reflection> merged;
    // No completeness is asked for, hence possible is 0 below.
    const Merge_Statistics S = Merge_Equivalent_Reflections(Shared_State().SYMMETRY_DATA.SPG, false, &merged);
    ASSERT_EQ(S.unique, 2);
    EXPECT_EQ(S.multiple, 1);
    EXPECT_EQ(S.possible, 0);
    // <F2> = (100/100 + 200/400) / (1/100 + 1/400) = 120
    ASSERT_EQ(merged[0].n, 3);
    EXPECT_NEAR(merged[0].F2, 120.0f, 1e-4);
    // The deviations from 120 are 20, 80 and 30, and the sum of F2 is 450, giving about 0.289. The
    // observation without sigma has no weight in the mean but still counts in n and in both sums.
    EXPECT_NEAR(S.R_int, (20.0 + 80.0 + 30.0) / 450.0, 1e-7);
    // A reflection measured once keeps its own F2 and sigma, and is not counted in S.multiple.
    EXPECT_EQ(merged[1].n, 1);
    EXPECT_FLOAT_EQ(merged[1].F2, 50.0f);
    EXPECT_FLOAT_EQ(merged[1].sig_F2, 5.0f);
}

TEST_F(ReflectionMerging, GroupWithoutSigmasGetsThePlainMean) {
    Cell({5, 5, 5, 90, 90, 90}, 1.5406f);
    Group("P m -3 m");
    Add(1, 0, 0, 10.0f, 0.0f);
    // Equivalent to 1 0 0 in this cubic group, so the two form one set.
    Add(0, 0, -1, 30.0f, 0.0f);
    std::vector<Merged_Reflection> merged;
    const Merge_Statistics S = Merge_Equivalent_Reflections(Shared_State().SYMMETRY_DATA.SPG, true, &merged);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_FLOAT_EQ(merged[0].F2, 20.0f);
    EXPECT_FLOAT_EQ(merged[0].sig_F2, 0.0f);
    // The plain mean is 20, both values lie 10 away from it, and 20/40 = 0.5.
    EXPECT_NEAR(S.R_int, 0.5, 1e-9);
    EXPECT_TRUE(std::isfinite(S.R_sigma));
}

TEST_F(ReflectionMerging, AbsentReflectionsStayOutOfTheCompleteness) {
    Cell({4, 4, 4, 90, 90, 90}, 3.0f);  // sinTheta/lambda below 1/6: only 1 0 0, 1 1 0, 1 1 1
    Group("I m -3 m");                 // allows 1 1 0 only
    Add(1, 1, 0, 100.0f, 1.0f);
    Add(1, 0, 0, 5.0f, 1.0f);
    const Merge_Statistics S = Merge_Equivalent_Reflections(Shared_State().SYMMETRY_DATA.SPG, true);
    EXPECT_EQ(S.unique, 2);
    EXPECT_EQ(S.absent, 1);
    EXPECT_EQ(S.possible, 1);
    EXPECT_DOUBLE_EQ(S.completeness, 1.0);
}

TEST_F(ReflectionMerging, FriedelPairsOfAnAcentricGroup) {
    Cell({5, 6, 7, 90, 90, 90}, 0.71073f);
    Group("P 2 2 2");
    Add(1, 2, 3, 100.0f, 1.0f);
    Add(-1, 2, 3, 90.0f, 1.0f);    // the twofold along b takes it to 1 2 -3: the opposite class
    Add(1, 0, 0, 50.0f, 1.0f);     // centric: no pair
    Add(-1, 0, 0, 50.0f, 1.0f);
    Add(2, 1, 1, 1.0f, 1.0f);      // weak pair
    Add(-2, -1, -1, 30.0f, 1.0f);
    Add(3, 1, 1, 30.0f, 1.0f);     // one mate only
    const Friedel_Count F = Count_Friedel_Pairs(Shared_State().SYMMETRY_DATA.SPG);
    // The pairs are those of 1 2 3 and 2 1 1. Here 1 0 0 and -1 0 0 are already equivalent through
    // a twofold axis, and 3 1 1 has no mate.
    EXPECT_EQ(F.pairs, 2);
    // Both mates must exceed two sigma. In the 2 1 1 pair one has F2 = 1 with sigma 1, so the 30
    // of the other does not save it.
    EXPECT_EQ(F.pairs_2sig, 1);
}

// ---- what the procedures need

TEST_F(ReflectionMerging, MissingDataAreSaid) {
    // The cell and wavelength messages are those of the theta calculation, which names the
    // Rint calculation whoever asks.
    struct Case {
        const char* what;
        bool file, group, cell, wave;
        const char* rint;
        const char* friedel;
    };
    const Case cases[] = {
        {"no file", false, true, true, true, "  !! FILE keyword mandatory for the Rint calculation procedure !!",
         "  !! FILE keyword mandatory for the Friedel pairs calculation procedure !!"},
        {"no group", true, false, true, true, "  !! SPGR keyword mandatory for the Rint calculation procedure !!",
         "  !! SPGR keyword mandatory for the Friedel pairs calculation procedure !!"},
        {"no cell", true, true, false, true, "  !! CELL keyword mandatory for the Rint calculation procedure !!",
         "  !! CELL keyword mandatory for the Rint calculation procedure !!"},
        {"no wave", true, true, true, false, "  !! WAVE keyword mandatory for the Rint calculation procedure !!",
         "  !! WAVE keyword mandatory for the Rint calculation procedure !!"},
    };
    for (const Case& c : cases) {
        SetUp();
        Cell({5, 6, 7, 90, 90, 90}, 0.71073f);
        // Leaving out Add also leaves HKL_DATA_LOADED unset, which is how the missing file is
        // represented.
        if (c.file) Add(1, 2, 3, 100.0f, 1.0f);
        if (c.group) Group("P 2 2 2");
        // Withdrawn after the reflection was added, so it is stored in the same way in every row
        // and the procedures meet just the missing keyword.
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = c.cell;
        Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = c.wave;
        for (const char* mode : {"", "merge"}) {
            const auto lines = Screen([&] { CALCUL_GLOBAL_RINT(mode); });
            EXPECT_TRUE(Has_Line(lines, c.rint)) << c.what << " " << mode;
            // The message must replace the report, not precede an incomplete one.
            EXPECT_FALSE(Has_Line(lines, "  . Number of")) << c.what;
        }
        const auto lines = Screen([] { GET_FRIEDEL_PAIRS_NUMBER(); });
        EXPECT_TRUE(Has_Line(lines, c.friedel)) << c.what;
        EXPECT_FALSE(Has_Line(lines, "  . Number of")) << c.what;
        EXPECT_FALSE(std::filesystem::exists("vernadin_merged.hkl")) << c.what;
    }
}

TEST_F(ReflectionMerging, FriedelPairsOnlyForAcentricGroups) {
    Cell({5, 6, 7, 90, 90, 90}, 0.71073f);
    // The mirrors of this group generate the inversion, so Friedel mates are equivalents and there
    // is nothing to count.
    Group("P m m m");
    Add(1, 2, 3, 100.0f, 1.0f);
    const auto lines = Screen([] { GET_FRIEDEL_PAIRS_NUMBER(); });
    EXPECT_TRUE(Has_Line(lines, "  !! Number of Friedel pairs can be calculated only for acentric space groups !!"));
    EXPECT_FALSE(Has_Line(lines, "  . Number of valid Friedel pairs"));
}

TEST_F(ReflectionMerging, MergedFileWidensLargeValuesAndKeepsTheFolder) {
    Cell({5, 6, 7, 90, 90, 90}, 0.71073f);
    Group("P m m m");
    std::filesystem::create_directory("sub.dir");
    // The intensity fills its eight columns and touches the index before it, so the line can be
    // read by columns but not by blanks. Both lines are equivalent in this group and equal, which
    // leaves the mean at 123456.7.
    Write_File("sub.dir/big.v2.hkl", "   1   2   3123456.7   12.00\n  -1   2   3123456.7   12.00\n   0   0   0    0.00    0.00\n");
    (void)Load("sub.dir/big.v2.hkl");
    ASSERT_EQ(Shared_State().HKL_ARRAYS.hkl_count, 2);
    // Only the last extension is replaced; the dots in the folder name and in the stem must
    // survive.
    EXPECT_EQ(Merged_File_Name(), "sub.dir/big.v2_merged.hkl");
    const auto lines = Screen([] { CALCUL_MERGE_HKL(); });
    EXPECT_TRUE(Has_Line(lines, "  ... 1 merged reflections written in sub.dir/big.v2_merged.hkl"));
    const auto file = Read_Lines("sub.dir/big.v2_merged.hkl");
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[0].substr(0, 12), "   1   2   3");
    // With two decimals 123456.70 needs nine characters, and a fixed eight-column field would
    // print asterisks instead.
    EXPECT_EQ(file[0].find('*'), std::string::npos);
    // The value is read from behind the three four-column indices. The tolerance leaves room for
    // the float, whose step at this size is about 0.008.
    EXPECT_NEAR(std::stod(file[0].substr(12)), 123456.7, 0.01);
}

}  // namespace
