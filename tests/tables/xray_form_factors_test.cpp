// Tests of the X-ray form-factor table: keys and their order, listed rows, the f(0) rule,
// atomic numbers against the element table, searches by key, fill, refill and release.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "library/tables/element_scattering_data.hpp"
#include "tests/tables/table_keys.hpp"

namespace {

using namespace LTMD_Element_Scattering_Data;

// Checks the global X-ray form-factor table after a fill: its keys, its coefficients and the
// physics they must obey. Each test starts from a fresh fill and may alter the table freely,
// because the fixture releases it afterwards. Find_Row turns a key into a one-based row number,
// row() reads that row, and Form_Factor evaluates it at a given s. Element_And_Charge splits a key
// so that the electron count at s = 0 can be compared with the atomic number less the charge.
class XrayFormTable : public ::testing::Test {
protected:
    void SetUp() override {
        Free_Xray_Scattering_Table();
        Fill_Xray_Scattering_Table();
    }
    void TearDown() override {
        Free_Xray_Scattering_Table();
        // One test also fills the element table; releasing it here keeps that from carrying over
        // to later tests.
        Free_Element_Table();
    }
    static const Xray_Form_Factor_Data_Type& row(int k) { return XRAY_FORM.at(static_cast<std::size_t>(k - 1)); }
};

// How users search: rows 1 to 214 in order, the four-character key compared exactly.
int Find_Row(const std::string& key) {
    // Keys are compared as they stand, with no padding or change of case, so "Fe" does not find
    // "fe".
    for (std::size_t k = 0; k < XRAY_FORM.size(); ++k)
        if (XRAY_FORM[k].Symbol == key) return static_cast<int>(k + 1);
    return 0;
}

// f0(s) in double precision, from the nine coefficients.
double Form_Factor(const Xray_Form_Factor_Data_Type& r, double s) {
    // The constant starts the sum, so at s = 0 the result is C plus the four amplitudes.
    double f = r.C;
    for (int k = 0; k < 4; ++k) f += r.A[k] * std::exp(-r.B[k] * s * s);
    return f;
}

// The element and the charge a key names: "fe+3" -> ("fe", 3), "cv" -> ("c", 0), "o-1" -> ("o", -1).
std::pair<std::string, int> Element_And_Charge(const std::string& key) {
    // These two keys end in a letter that belongs to neither the element symbol nor a charge, so
    // the general rule below would return them whole.
    if (key == "cv") return {"c", 0};
    if (key == "siv") return {"si", 0};
    const auto sign = key.find_first_of("+-");
    if (sign == std::string::npos) return {key, 0};
    // One digit is read after the sign: in "fe+3" the sign is at index 2 and the digit 3 at index
    // 3.
    const int magnitude = key[sign + 1] - '0';
    return {key.substr(0, sign), key[sign] == '-' ? -magnitude : magnitude};
}

TEST_F(XrayFormTable, KeysInRowOrder) {
    const std::vector<std::string> keys = table_keys::Keys_Of("XRAY_FORM");
    // keys[k - 1] below is not bounds-checked, so a short or empty list must stop the test here.
    ASSERT_EQ(keys.size(), 214u);
    ASSERT_EQ(XRAY_FORM.size(), static_cast<std::size_t>(Num_Xray_Form));
    std::set<std::string> distinct;
    for (int k = 1; k <= Num_Xray_Form; ++k) {
        EXPECT_EQ(row(k).Symbol, keys[k - 1]) << "row " << k;
        EXPECT_LE(row(k).Symbol.size(), 4u);
        distinct.insert(row(k).Symbol);
    }
    // With no duplicates, Find_Row can reach every row by its key.
    EXPECT_EQ(distinct.size(), 214u);
}

TEST_F(XrayFormTable, ListedRows) {
    struct Listed {
        int row;
        const char* key;
        int z;
        std::array<float, 4> a, b;
        float c;
    };
    const std::vector<Listed> listed = {
        {1, "h", 1, {0.493002f, 0.322912f, 0.140191f, 0.040810f}, {10.5109f, 26.1257f, 3.14236f, 57.7997f}, 0.003038f},
        {212, "o-2", 8, {4.758f, 3.637f, 0.0f, 0.0f}, {7.831f, 30.05f, 0.0f, 0.0f}, 1.594f},
        {213, "ze", 1, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f},
        {214, "d", 1, {0.493002f, 0.322912f, 0.140191f, 0.040810f}, {10.5109f, 26.1257f, 3.14236f, 57.7997f}, 0.003038f},
    };
    for (const Listed& l : listed) {
        SCOPED_TRACE(l.row);
        EXPECT_EQ(row(l.row).Symbol, l.key);
        EXPECT_EQ(row(l.row).Z, l.z);
        EXPECT_EQ(row(l.row).A, l.a);
        EXPECT_EQ(row(l.row).B, l.b);
        EXPECT_EQ(row(l.row).C, l.c);
    }
    // Negative amplitude, exponent and a large constant, as the standard prints o-1.
    const Xray_Form_Factor_Data_Type& o1 = row(Find_Row("o-1"));
    EXPECT_EQ(o1.A[3], -20.307f);
    EXPECT_EQ(o1.B[3], -0.01404f);
    EXPECT_EQ(o1.C, 21.9412f);
    // Oxygen with one extra electron has 9. The large terms nearly cancel, 21.9412 - 20.307 =
    // 1.6342, and the other three amplitudes supply the rest.
    EXPECT_NEAR(Form_Factor(o1, 0.0), 9.0, 0.01);
}

TEST_F(XrayFormTable, ElectronCountAtZeroAngleAndAtomicNumbers) {
    Fill_Element_Table();
    for (int k = 1; k <= Num_Xray_Form; ++k) {
        const Xray_Form_Factor_Data_Type& r = row(k);
        SCOPED_TRACE(r.Symbol);
        const auto [element, charge] = Element_And_Charge(r.Symbol);
        // The key's element is in the element table, with the row's atomic number.
        int z = -1;
        std::string symbol;
        // z starts at -1, which is no atomic number, so a lookup that leaves it unset fails the
        // comparison.
        Element_Z_From_Label(element, symbol, &z);
        EXPECT_EQ(z, r.Z);
        // Rows 212 to 214 follow cf but have Z of 8, 1 and 1, so they are left out of the ordering
        // check.
        if (k <= 211) {
            EXPECT_LE(r.Z, 98);
            if (k > 1) {
                EXPECT_LE(row(k - 1).Z, r.Z) << "rows 1-211 run by atomic number";
            }
        }
        // The row "ze" has Z = 1 but only zero coefficients, so its f(0) is 0 and would miss the
        // rule by 1.
        if (r.Symbol != "ze") {
            // For "o-2" the sum is 4.758 + 3.637 + 1.594 = 9.989, against 8 + 2 = 10.
            EXPECT_NEAR(Form_Factor(r, 0.0), r.Z - charge, 0.1);
        }
    }
}

TEST_F(XrayFormTable, FormFactorsOfTheAddedSpecies) {
    const Xray_Form_Factor_Data_Type &h = row(Find_Row("h")), &d = row(Find_Row("d")), &ze = row(Find_Row("ze"));
    for (double s : {0.0, 0.1, 0.25, 0.5, 1.0, 2.0}) {
        // Rows 1 and 214 hold the same coefficients, so exact equality is expected.
        EXPECT_EQ(Form_Factor(d, s), Form_Factor(h, s)) << s;
        EXPECT_EQ(Form_Factor(ze, s), 0.0) << s;
    }
    // Fe falls from 26 electrons as s grows.
    const Xray_Form_Factor_Data_Type& fe = row(Find_Row("fe"));
    EXPECT_GT(Form_Factor(fe, 0.0), Form_Factor(fe, 0.3));
    EXPECT_GT(Form_Factor(fe, 0.3), Form_Factor(fe, 0.6));
}

TEST_F(XrayFormTable, SearchByExactKey) {
    EXPECT_EQ(Find_Row("h"), 1);
    EXPECT_EQ(Find_Row("fe"), 52);
    EXPECT_EQ(Find_Row("fe+2"), 53);
    EXPECT_EQ(Find_Row("cv"), 10);
    EXPECT_EQ(Find_Row("siv"), 24);
    EXPECT_EQ(Find_Row("cf"), 211);
    EXPECT_EQ(Find_Row("Fe"), 0);
    EXPECT_EQ(Find_Row("FE"), 0);
    EXPECT_EQ(Find_Row("fe+4"), 0);
}

TEST_F(XrayFormTable, FillRefillAndRelease) {
    const Xray_Form_Factor_Data_Type* storage = XRAY_FORM.data();
    // Index 51 is row 52, "fe". Its amplitude and key are damaged here, and the atomic number of
    // row 1 below.
    XRAY_FORM[51].A[0] = 0.0f;
    XRAY_FORM[51].Symbol = "zz";
    XRAY_FORM[0].Z = 99;
    // Taken from row 53 before the refill, as the reference for a row that the test did not alter.
    const float a1 = XRAY_FORM[52].A[0];
    Fill_Xray_Scattering_Table();
    EXPECT_EQ(XRAY_FORM.data(), storage);   // allocated once
    EXPECT_EQ(row(52).Symbol, "fe");
    // The electron count shows that the cleared amplitude is back, since without it the sum would
    // fall short of 26.
    EXPECT_NEAR(Form_Factor(row(52), 0.0), 26.0, 0.1);
    EXPECT_EQ(row(1).Z, 1);
    EXPECT_EQ(row(53).A[0], a1);   // untouched rows unchanged

    Free_Xray_Scattering_Table();
    EXPECT_TRUE(XRAY_FORM.empty());
    Free_Xray_Scattering_Table();   // a second release does nothing
    EXPECT_TRUE(XRAY_FORM.empty());
    Fill_Xray_Scattering_Table();
    ASSERT_EQ(XRAY_FORM.size(), 214u);
    EXPECT_EQ(row(214).Symbol, "d");
}

}  // namespace
