// Tests of the anomalous-dispersion table and the X-ray tube lines: keys and order, the
// listed rows, searches by symbol and atomic number, fill, refill and release.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/maths/text_utilities.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "tests/tables/table_keys.hpp"

namespace {

using namespace LTMD_Element_Scattering_Data;

// The table is a global that the tests change in place, so every test starts from a fresh fill and
// ends with a release; no test depends on what another left behind.
class AnomalousTable : public ::testing::Test {
protected:
    // Releasing first makes the fill start from an empty table, whatever earlier code in the same
    // program did with it.
    void SetUp() override {
        Free_Anomalous_Dispersion_Table();
        Fill_Anomalous_Dispersion_Table();
    }
    // Runs even when an ASSERT ends a test early. The element table is released here as well
    // because the key test fills it.
    void TearDown() override {
        Free_Anomalous_Dispersion_Table();
        Free_Element_Table();
    }
    // Row numbers count from 1, so row(26) reads index 25. For k = 0 the cast turns -1 into a huge
    // index and at() throws, so a failed search passed on to row() cannot read a wrong row.
    static const Anomalous_Scattering_Data_Type& row(int k) {
        return ANOMALOUS_SCFAC.at(static_cast<std::size_t>(k - 1));
    }
};

// How users search by symbol: rows 1 to 98 in order, the two-character key compared exactly.
int Find_Row(const std::string& key) {
    // A linear scan that returns the first match as a one-based row: "fe" sits at index 25 and
    // gives 26.
    for (std::size_t k = 0; k < ANOMALOUS_SCFAC.size(); ++k)
        if (ANOMALOUS_SCFAC[k].Symbol == key) return static_cast<int>(k + 1);
    // 0 is never a row number, so it stands for "not found".
    return 0;
}

TEST_F(AnomalousTable, KeysInRowOrderFollowTheAtomicNumber) {
    const std::vector<std::string> keys = table_keys::Keys_Of("ANOMALOUS_SCFAC");
    // The loop below indexes keys by row number, so a wrong count has to end the test here.
    ASSERT_EQ(keys.size(), 98u);
    ASSERT_EQ(ANOMALOUS_SCFAC.size(), static_cast<std::size_t>(Num_Anomalous_ScFac));
    Fill_Element_Table();
    for (int k = 1; k <= Num_Anomalous_ScFac; ++k) {
        EXPECT_EQ(row(k).Symbol, keys[k - 1]) << "row " << k;
        // Row 98 stays out of the comparison because its key "ze" is not the symbol of element 98.
        // The element symbols are lowered first, since the keys of this table are in lower case.
        if (k <= 97) {   // row Z is the element of atomic number Z
            EXPECT_EQ(row(k).Symbol, LTMD_Text_Utilities::Lower_Case_Copy(CHEM_INFO[k - 1].Symbol)) << k;
        }
    }
    EXPECT_EQ(row(92).Symbol, "u");
    EXPECT_EQ(row(97).Symbol, "bk");
    EXPECT_EQ(row(98).Symbol, "ze");
}

TEST_F(AnomalousTable, ListedRows) {
    struct Listed {
        int row;
        const char* key;
        std::array<float, 5> dfp, dfpp;
    };
    // The comparisons below are exact. That works because the same decimal literal gives the same
    // float on both sides; a value computed at run time would need a tolerance.
    const std::vector<Listed> listed = {
        {1, "h", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {2, "he", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {3, "li", {0.002f, 0.002f, 0.001f, 0.000f, 0.000f}, {0.001f, 0.001f, 0.000f, 0.000f, 0.000f}},
        {8, "o", {0.090f, 0.069f, 0.047f, 0.008f, 0.003f}, {0.073f, 0.052f, 0.032f, 0.006f, 0.004f}},
        {26, "fe", {-1.339f, -2.095f, -1.179f, 0.301f, 0.244f}, {0.764f, 0.566f, 3.204f, 0.845f, 0.545f}},
        {27, "co", {-1.124f, -1.623f, -2.464f, 0.299f, 0.256f}, {0.893f, 0.662f, 3.608f, 0.973f, 0.630f}},
        {29, "cu", {-0.795f, -1.129f, -2.019f, 0.263f, 0.265f}, {1.196f, 0.888f, 0.589f, 1.266f, 0.826f}},
        {42, "mo", {-0.063f, -0.012f, -0.191f, -1.825f, -1.416f}, {5.353f, 4.043f, 2.735f, 0.688f, 3.103f}},
        {64, "gd", {-5.779f, -7.565f, -9.242f, -0.564f, -0.774f}, {5.773f, 4.427f, 11.946f, 3.904f, 2.595f}},
        {92, "u", {-10.930f, -7.126f, -5.359f, -10.673f, -6.735f}, {23.121f, 18.879f, 13.409f, 9.654f, 10.637f}},
        {97, "bk", {-14.827f, -10.539f, -6.498f, -7.990f, -7.485f}, {26.801f, 21.942f, 16.317f, 4.908f, 7.931f}},
        {98, "ze", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    for (const Listed& l : listed) {
        SCOPED_TRACE(l.row);
        EXPECT_EQ(row(l.row).Symbol, l.key);
        // Compares all five values at once, so one differing column fails the row.
        EXPECT_EQ(row(l.row).Dfp, l.dfp);
        EXPECT_EQ(row(l.row).Dfpp, l.dfpp);
    }
}

TEST_F(AnomalousTable, ComputedRowsAreAbsorptionLike) {
    // f'' is proportional to the photo-absorption cross-section and is never negative;
    // the corrections stay below the element's electron count.
    for (int z = 3; z <= 97; ++z) {
        for (int k = 0; k < 5; ++k) {
            EXPECT_GE(row(z).Dfpp[k], 0.0f) << row(z).Symbol << " " << k;
            EXPECT_LT(std::abs(row(z).Dfp[k]), static_cast<float>(z)) << row(z).Symbol << " " << k;
        }
    }
    // Far below every edge of a light atom the corrections fall with the wavelength.
    for (const char* key : {"c", "n", "o", "si"}) {
        // If a key were missing, Find_Row would give 0 and row() would throw, which fails the
        // test.
        const Anomalous_Scattering_Data_Type& r = row(Find_Row(key));
        // Compares the four neighbouring pairs. Equal neighbours are allowed; oxygen runs 0.073,
        // 0.052, 0.032, 0.006, 0.004.
        for (int k = 0; k + 1 < 5; ++k) {
            EXPECT_GE(r.Dfpp[k], r.Dfpp[k + 1]) << key << " " << k;
        }
    }
}

TEST_F(AnomalousTable, SearchBySymbolAndByAtomicNumber) {
    EXPECT_EQ(Find_Row("fe"), 26);
    // The search does not fold case, so callers must lower the symbol first.
    EXPECT_EQ(Find_Row("Fe"), 0);
    EXPECT_EQ(Find_Row("ze"), 98);
    EXPECT_EQ(Find_Row("cf"), 0);   // no row beyond Bk
    // Takes the row directly by atomic number, the same row that the search for "fe" gives. Index
    // 2 is the third of the five columns.
    const Anomalous_Scattering_Data_Type& fe_cu = row(26);
    EXPECT_EQ(fe_cu.Dfp[2], -1.179f);
    EXPECT_EQ(fe_cu.Dfpp[2], 3.204f);
}

TEST_F(AnomalousTable, TubeLines) {
    struct Line {
        const char* anode;
        float k1, k2, kb;
    };
    // The order matters, as the loop compares by position. These symbols are in upper case, unlike
    // the keys of the dispersion table.
    const std::vector<Line> lines = {
        {"CR", 2.28988f, 2.29428f, 2.0848f},  {"FE", 1.93631f, 1.94043f, 1.7565f},
        {"CU", 1.54059f, 1.54431f, 1.3922f},  {"MO", 0.70932f, 0.7136f, 0.63225f},
        {"AG", 0.55942f, 0.5638f, 0.49708f},  {"CO", 1.78919f, 1.79321f, 1.62083f},
        {"NI", 1.65805f, 1.66199f, 1.50017f},
    };
    ASSERT_EQ(XRAY_TUBE_LINES.size(), lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(XRAY_TUBE_LINES[k].Symbol, lines[k].anode);
        EXPECT_EQ(XRAY_TUBE_LINES[k].Kalpha1, lines[k].k1);
        EXPECT_EQ(XRAY_TUBE_LINES[k].Kalpha2, lines[k].k2);
        EXPECT_EQ(XRAY_TUBE_LINES[k].Kbeta, lines[k].kb);
        // Each anode must keep Kbeta < Kalpha1 < Kalpha2; for CU this is 1.3922 < 1.54059 <
        // 1.54431. Two swapped columns would break it.
        EXPECT_GT(XRAY_TUBE_LINES[k].Kalpha2, XRAY_TUBE_LINES[k].Kalpha1);
        EXPECT_LT(XRAY_TUBE_LINES[k].Kbeta, XRAY_TUBE_LINES[k].Kalpha1);
    }
}

TEST_F(AnomalousTable, FillRefillAndRelease) {
    const Anomalous_Scattering_Data_Type* storage = ANOMALOUS_SCFAC.data();
    // Spoils one number and one key, by zero-based index: 25 is row 26 and 97 is row 98. The
    // refill has to put both back, so it cannot simply return when the table already has its full
    // size.
    ANOMALOUS_SCFAC[25].Dfp[2] = 5.0f;
    ANOMALOUS_SCFAC[97].Symbol = "xx";
    Fill_Anomalous_Dispersion_Table();
    EXPECT_EQ(ANOMALOUS_SCFAC.data(), storage);   // allocated once
    EXPECT_EQ(row(26).Dfp[2], -1.179f);
    EXPECT_EQ(row(98).Symbol, "ze");

    Free_Anomalous_Dispersion_Table();
    EXPECT_TRUE(ANOMALOUS_SCFAC.empty());
    // A release of an empty table has to leave it empty; SetUp also relies on this when nothing
    // has been filled yet.
    Free_Anomalous_Dispersion_Table();
    EXPECT_TRUE(ANOMALOUS_SCFAC.empty());
    // After a release the fill must build the whole table again, not only rewrite existing rows.
    Fill_Anomalous_Dispersion_Table();
    ASSERT_EQ(ANOMALOUS_SCFAC.size(), 98u);
    EXPECT_EQ(row(97).Dfpp[0], 26.801f);
}

}  // namespace
