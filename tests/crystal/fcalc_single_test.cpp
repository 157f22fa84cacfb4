// Structure factor of one reflection: squared moduli, derivatives against finite differences
// of a direct summation, derivative bookkeeping, the listed-reflection twin and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "data/fcalc_test_support.hpp"

namespace {

using namespace fcalc_test;
using LTMD::Complex_sp;

constexpr int Parameters_Per_Atom = 11;  // x, y, z, Biso, Occ, beta11..beta23

// Gives every parameter of every atom its own refinement code, multiplier 1.
void refine_everything(Site_Atom_List_Type& atoms) {
    for (int j = 0; j < atoms.N_Atoms; ++j) {
        auto& a = atoms.Atom[j];
        const int base = Parameters_Per_Atom * j;
        for (int m = 0; m < 3; ++m) {
            a.X_Code[m] = base + m + 1;
            a.X_Mul[m] = 1.0f;
        }
        a.Biso_Code = base + 4;
        a.Biso_Mul = 1.0f;
        a.Occ_Code = base + 5;
        a.Occ_Mul = 1.0f;
        for (int m = 0; m < 6; ++m) {
            a.U_Code[m] = base + 6 + m;
            a.U_Mul[m] = 1.0f;
        }
    }
}

// Parameter p of an atom, for finite differences.
float& parameter(Site_Atom_Type& a, int p) {
    if (p < 3) return a.X[p];
    if (p == 3) return a.Biso;
    if (p == 4) return a.Occ;
    return a.U[p - 5];
}

struct Derivative_Case {
    const char* group;
    Vec3<float> lengths;
    Vec3<float> angles;
    Site_Atom_List_Type atoms;
    float wavelength;
    int column;  // anomalous-dispersion column of the wavelength
    Vec3<int> h;
};

// Derivatives of the squared modulus, single crystal and powder, against central differences of
// the direct summation; isotropic atoms take the beta derivatives too (at beta = 0).
TEST(Fcalc_Single, DerivativesMatchFiniteDifferencesOfTheDirectSum) {
    const std::vector<Derivative_Case> cases = {
        {"P 21 21 21", {5.43f, 8.77f, 10.02f}, {90.0f, 90.0f, 90.0f},
         atom_list({atom("Fe1", "Fe", "Fe", {0.1234f, 0.3456f, 0.2109f}, 0.9f, 0.6f),
                    aniso_atom(atom("S1", "S", "S", {0.6611f, 0.0913f, 0.4432f}, 1.0f, 0.2f),
                               {0.012f, 0.006f, 0.004f, 0.001f, -0.0008f, 0.0005f}),
                    atom("O1", "O", "O", {0.8123f, 0.7321f, 0.0456f}, 1.0f, 1.5f)}),
         1.5406f, 2, {2, 3, 1}},
        {"P 21/c", {7.12f, 9.31f, 11.24f}, {90.0f, 103.4f, 90.0f},
         atom_list({atom("Cu1", "Cu", "Cu", {0.1123f, 0.2345f, 0.0712f}, 1.0f, 1.1f),
                    aniso_atom(atom("O1", "O", "O", {0.3011f, 0.1402f, 0.1750f}, 1.0f, 0.0f),
                               {0.004f, 0.003f, 0.002f, 0.0005f, 0.0002f, -0.0004f})}),
         1.5406f, 2, {1, 2, -3}},
        {"C 2/c", {12.1f, 6.4f, 9.8f}, {90.0f, 110.2f, 90.0f},
         atom_list({atom("Mn1", "Mn", "Mn", {0.0f, 0.1830f, 0.25f}, 0.5f, 0.4f),
                    atom("O1", "O", "O", {0.1502f, 0.4201f, 0.1023f}, 1.0f, 0.3f)}),
         0.71f, 3, {3, 1, 2}},
    };
    for (const auto& dc : cases) {
        SCOPED_TRACE(dc.group);
        const Symmetry_Group_Type g = space_group(dc.group);
        Site_Atom_List_Type atoms = dc.atoms;
        refine_everything(atoms);
        const Cell_Type c = cell(dc.lengths, dc.angles);
        const double s = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda(dc.h, c);
        const Vec3<int> minus = {-dc.h[0], -dc.h[1], -dc.h[2]};
        LTMD_Fcalc::Prepare_Fcalc_Work(atoms, "XRA", dc.wavelength);
        ASSERT_FALSE(LTMD_Fcalc::Fcalc_Error);

        for (const char* mode : {"S", "P"}) {
            SCOPED_TRACE(mode);
            const bool powder = std::string(mode) == "P";
            auto squared = [&](const Site_Atom_List_Type& list) {
                const Complex f = direct_sum(dc.h, s, list, g, Radiation::Xray, dc.column).f;
                if (!powder) return std::norm(f);
                return 0.5 * (std::norm(f) + std::norm(direct_sum(minus, s, list, g, Radiation::Xray, dc.column).f));
            };
            std::vector<float> d(static_cast<std::size_t>(Parameters_Per_Atom * atoms.N_Atoms), 0.0f);
            float sf2 = 0.0f;
            LTMD_Fcalc::CALC_HKL_STRFACTOR(mode, "X", dc.h, float(s * s), atoms, g, sf2, &d);
            const double bound = direct_sum(dc.h, s, atoms, g, Radiation::Xray, dc.column).bound;
            EXPECT_NEAR(sf2, squared(atoms), 2e-4 * bound * bound);

            for (int j = 0; j < atoms.N_Atoms; ++j) {
                for (int p = 0; p < Parameters_Per_Atom; ++p) {
                    const double step = p < 3 ? 1e-4 : (p < 5 ? 1e-3 : 1e-5);
                    Site_Atom_List_Type plus = atoms, less = atoms;
                    parameter(plus.Atom[j], p) += float(step);
                    parameter(less.Atom[j], p) -= float(step);
                    // The summation needs the perturbed atom marked anisotropic to feel beta.
                    if (p >= 5) plus.Atom[j].Thermal_Type = less.Atom[j].Thermal_Type = "aniso";
                    const double h_step = double(parameter(plus.Atom[j], p)) - double(parameter(less.Atom[j], p));
                    const double fd = (squared(plus) - squared(less)) / h_step;
                    EXPECT_NEAR(d[Parameters_Per_Atom * j + p], fd, 2e-3 * std::fabs(fd) + 1e-4 * bound * bound)
                        << "atom " << j << " parameter " << p;
                }
            }
        }
    }
}

// Signs of the multipliers, codes 0 and codes outside the array, accumulation over calls.
TEST(Fcalc_Single, DerivativeBookkeeping) {
    const Symmetry_Group_Type g = space_group("P -1");
    Site_Atom_List_Type atoms = atom_list({atom("O1", "O", "O", {0.11f, 0.23f, 0.37f}, 1.0f, 1.0f)});
    LTMD_Fcalc::Prepare_Fcalc_Work(atoms);
    auto& a = atoms.Atom[0];
    std::vector<float> reference(4, 0.0f);
    a.X_Code = {1, 0, 0};
    a.X_Mul = {1.0f, 0.0f, 0.0f};
    float sf2 = 0.0f;
    LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "X", {1, 2, 3}, 0.1f, atoms, g, sf2, &reference);
    ASSERT_NE(reference[0], 0.0f);
    EXPECT_EQ(reference[1] + reference[2] + reference[3], 0.0f);  // code 0 adds nothing

    struct Row {
        float mul;
        float sign;
    };
    for (const Row& row : {Row{-2.5f, -1.0f}, Row{0.0f, 1.0f}, Row{3.0f, 1.0f}}) {
        a.X_Mul[0] = row.mul;
        std::vector<float> d(4, 0.0f);
        LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "X", {1, 2, 3}, 0.1f, atoms, g, sf2, &d);
        EXPECT_FLOAT_EQ(d[0], row.sign * reference[0]) << row.mul;
    }

    // Two calls accumulate; a code past the end of the array or negative is skipped.
    a.X_Mul[0] = 1.0f;
    a.X_Code = {1, 9, -2};
    std::vector<float> d(4, 0.0f);
    LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "X", {1, 2, 3}, 0.1f, atoms, g, sf2, &d);
    LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "X", {1, 2, 3}, 0.1f, atoms, g, sf2, &d);
    EXPECT_FLOAT_EQ(d[0], 2.0f * reference[0]);
    EXPECT_EQ(d.size(), 4u);
}

// The occupancy derivative of an atom with zero occupancy is the finite limit, not a division
// by zero: |F|^2 = (Occ f)^2 for one atom, so d/dOcc = 2 Occ f^2 = 0 at Occ = 0, and with a
// second atom 2 f1 f2 cos(phase difference).
TEST(Fcalc_Single, ZeroOccupancyDerivativeIsFinite) {
    const Symmetry_Group_Type g = space_group("P 1");
    Site_Atom_List_Type atoms = atom_list({atom("Fe1", "Fe", "Fe", {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f),
                                           atom("Fe2", "Fe", "Fe", {0.25f, 0.0f, 0.0f}, 1.0f, 0.0f)});
    atoms.Atom[0].Occ_Code = 1;
    atoms.Atom[0].Occ_Mul = 1.0f;
    LTMD_Fcalc::Prepare_Fcalc_Work(atoms, "NUC");
    const float b = LTMD_Fcalc::Single_AFP[0];
    for (const Vec3<int>& h : std::vector<Vec3<int>>{{0, 0, 1}, {1, 0, 0}, {2, 0, 0}}) {
        std::vector<float> d(1, 0.0f);
        float sf2 = 0.0f;
        LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "N", h, 0.05f, atoms, g, sf2, &d);
        ASSERT_TRUE(std::isfinite(d[0]));
        EXPECT_NEAR(d[0], 2.0f * b * b * std::cos(2.0f * 3.14159265f * 0.25f * float(h[0])), 1e-5f);
    }
}

// Small cases with known values: an empty list, one atom at the origin in P 1, neutrons; the
// electron factor at s = 0; "ANISO" in upper case is isotropic; an unknown radiation code.
TEST(Fcalc_Single, KnownValuesAndLimits) {
    const Symmetry_Group_Type p1 = space_group("P 1");
    float sf2 = -1.0f;
    Complex_sp fc(5.0f, 5.0f);
    std::vector<float> d(3, 7.0f);
    const Site_Atom_List_Type empty = atom_list({});
    LTMD_Fcalc::Prepare_Fcalc_Work(empty);
    LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "X", {1, 1, 1}, 0.2f, empty, p1, sf2, &d, &fc);
    EXPECT_EQ(sf2, 0.0f);
    EXPECT_EQ(fc, Complex_sp(0.0f, 0.0f));
    EXPECT_EQ(d, std::vector<float>(3, 7.0f));

    // One atom at the origin: F is its coherent length (Sears 1992: Ni 10.3 fm, Sm 0.80 fm).
    for (const auto& [species, length] : std::vector<std::pair<const char*, float>>{{"Ni", 1.03f}, {"Sm", 0.08f}}) {
        SCOPED_TRACE(species);
        const Site_Atom_List_Type single = atom_list({atom("A1", species, species, {0.0f, 0.0f, 0.0f})});
        LTMD_Fcalc::Prepare_Fcalc_Work(single, "NUC");
        const float b = LTMD_Fcalc::Single_AFP[0];
        EXPECT_NEAR(b, length, 1e-6f);
        for (const Vec3<int>& h : std::vector<Vec3<int>>{{0, 0, 0}, {1, 0, 0}, {3, -2, 5}}) {
            LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "N", h, 0.3f, single, p1, sf2, nullptr, &fc);
            EXPECT_FLOAT_EQ(fc.real(), b);
            EXPECT_EQ(fc.imag(), 0.0f);
            EXPECT_FLOAT_EQ(sf2, b * b);
        }
    }
    const Site_Atom_List_Type one = atom_list({atom("Ni1", "Ni", "Ni", {0.0f, 0.0f, 0.0f})});

    // Electrons at s = 0: the forward limit 0.023934 sum a_i b_i of the Mott-Bethe formula, and
    // continuity with small s.
    LTMD_Fcalc::Prepare_Fcalc_Work(one, "ELE");
    ASSERT_FALSE(LTMD_Fcalc::Fcalc_Error);
    float limit = 0.0f;
    for (int m = 0; m < 4; ++m) limit += LTMD_Fcalc::Species_A[0][m] * LTMD_Fcalc::Species_B[0][m];
    limit *= 0.023934f;
    LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "E", {0, 0, 0}, 0.0f, one, p1, sf2, nullptr, &fc);
    EXPECT_FLOAT_EQ(fc.real(), limit);
    LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "E", {0, 0, 0}, 0.02f, one, p1, sf2, nullptr, &fc);
    EXPECT_GT(fc.real(), 0.5f * limit);
    EXPECT_LT(fc.real(), limit);

    // "ANISO" (upper case) takes no anisotropic factor.
    Site_Atom_List_Type upper = atom_list({aniso_atom(atom("Ni1", "Ni", "Ni", {0.1f, 0.2f, 0.3f}), {0.1f, 0.1f, 0.1f, 0, 0, 0})});
    Site_Atom_List_Type iso = upper;
    upper.Atom[0].Thermal_Type = "ANISO";
    iso.Atom[0].Thermal_Type = "isotr";
    LTMD_Fcalc::Prepare_Fcalc_Work(upper, "NUC");
    float sf2_upper = 0.0f, sf2_iso = 0.0f, sf2_aniso = 0.0f;
    LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "N", {2, 1, 1}, 0.1f, upper, p1, sf2_upper);
    LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "N", {2, 1, 1}, 0.1f, iso, p1, sf2_iso);
    iso.Atom[0].Thermal_Type = "aniso";
    LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "N", {2, 1, 1}, 0.1f, iso, p1, sf2_aniso);
    EXPECT_EQ(sf2_upper, sf2_iso);
    EXPECT_NEAR(sf2_aniso, sf2_iso * std::exp(-2.0f * 0.1f * 6.0f), 1e-5f);

    // A radiation code that selects no amplitude is an error and gives 0.
    LTMD_Fcalc::Fcalc_Error = false;
    LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "Q", {1, 0, 0}, 0.1f, one, p1, sf2, nullptr, &fc);
    EXPECT_TRUE(LTMD_Fcalc::Fcalc_Error);
    EXPECT_EQ(LTMD_Fcalc::Fcalc_Error_Message, "The radiation code Q selects no structure factor");
    EXPECT_EQ(sf2, 0.0f);

    // Atoms beyond the preparation are refused, not read past the tables.
    const Site_Atom_List_Type two = atom_list({one.Atom[0], one.Atom[0]});
    LTMD_Fcalc::Fcalc_Error = false;
    LTMD_Fcalc::CALC_HKL_STRFACTOR("S", "N", {1, 0, 0}, 0.1f, two, p1, sf2);
    EXPECT_TRUE(LTMD_Fcalc::Fcalc_Error);
    EXPECT_EQ(sf2, 0.0f);
    EXPECT_EQ(LTMD_Fcalc::Single_Mode_Letter, "S");
}

// The listed twin reads the list tables and agrees with the single-reflection routine; a
// reflection number outside the tables is refused.
TEST(Fcalc_Single, ListedReflectionAgreesWithDirectCalculation) {
    const Symmetry_Group_Type g = space_group("C 2/c");
    Site_Atom_List_Type atoms = atom_list({atom("Mn1", "Mn", "Mn", {0.0f, 0.1830f, 0.25f}, 0.5f, 0.4f),
                                           aniso_atom(atom("O1", "O", "O", {0.1502f, 0.4201f, 0.1023f}, 1.0f, 0.3f),
                                                      {0.0030f, 0.0110f, 0.0052f, -0.0007f, 0.0011f, 0.0013f})});
    refine_everything(atoms);
    const Cell_Type c = cell({12.1f, 6.4f, 9.8f}, {90.0f, 110.2f, 90.0f});
    Hkl_Set_Type list = reflection_list(c, {{1, 1, 0}, {2, 0, -2}, {3, 1, 4}});
    for (const char* radiation : {"XRA", "NUC"}) {
        SCOPED_TRACE(radiation);
        const std::string code(1, radiation[0]);
        LTMD_Fcalc::Init_Fcalc_Work_Tables(list, atoms, g, radiation, 0.71f);
        ASSERT_FALSE(LTMD_Fcalc::Fcalc_Error);
        std::vector<std::vector<float>> listed;
        std::vector<float> listed_sf2;
        for (int i = 1; i <= list.NRef; ++i) {
            const float s2 = list.Ref[i - 1].Stl * list.Ref[i - 1].Stl;
            std::vector<float> d(22, 0.0f);
            float sf2 = 0.0f;
            LTMD_Fcalc::Fcalc_Listed_Reflection("p", code, i, s2, atoms, g, sf2, &d);
            listed.push_back(d);
            listed_sf2.push_back(sf2);
        }
        EXPECT_EQ(LTMD_Fcalc::Listed_Mode_Letter, "P");
        LTMD_Fcalc::Prepare_Fcalc_Work(atoms, radiation, 0.71f);
        for (int i = 1; i <= list.NRef; ++i) {
            const auto& r = list.Ref[i - 1];
            std::vector<float> d(22, 0.0f);
            float sf2 = 0.0f;
            LTMD_Fcalc::CALC_HKL_STRFACTOR("P", code, r.Hkl, r.Stl * r.Stl, atoms, g, sf2, &d);
            EXPECT_NEAR(listed_sf2[i - 1], sf2, 1e-5f * sf2);
            for (std::size_t p = 0; p < d.size(); ++p)
                EXPECT_NEAR(listed[i - 1][p], d[p], 1e-4f * (std::fabs(d[p]) + sf2)) << i << " " << p;
        }
    }
    float sf2 = 1.0f;
    LTMD_Fcalc::Init_Fcalc_Work_Tables(list, atoms, g);
    for (int i : {0, 4}) {
        LTMD_Fcalc::Fcalc_Error = false;
        LTMD_Fcalc::Fcalc_Listed_Reflection("S", "X", i, 0.1f, atoms, g, sf2);
        EXPECT_TRUE(LTMD_Fcalc::Fcalc_Error) << i;
        EXPECT_EQ(sf2, 0.0f);
    }
}

}  // namespace
