// Structure factors of small structures against a direct summation in double precision over
// the full operator list (centring and inverted copies included).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <optional>
#include <string>

#include "data/fcalc_test_support.hpp"

namespace {

using namespace fcalc_test;
struct Structure_Case {
    const char* name;
    const char* group;
    Vec3<float> lengths;
    Vec3<float> angles;
    Site_Atom_List_Type atoms;
    std::optional<std::string> mode;  // radiation of the list calculation
    std::optional<float> wavelength;
    std::optional<int> anomalous_column;  // column the wavelength selects (Cr, Fe, Cu, Mo, Ag)
    float smax;
};

std::vector<Structure_Case> structures() {
    return {
        // Centrosymmetric, centre at the origin (Centric_Code 2), X-rays without anomalous terms.
        {"P21/c organometallic",
         "P 21/c",
         {7.12f, 9.31f, 11.24f},
         {90.0f, 103.4f, 90.0f},
         atom_list({atom("Cu1", "Cu", "Cu", {0.1123f, 0.2345f, 0.0712f}, 1.0f, 1.1f),
                    atom("O1", "O", "O", {0.3011f, 0.1402f, 0.1750f}, 1.0f, 2.0f),
                    atom("O2", "O", "O-1", {0.7810f, 0.4021f, 0.3322f}, 0.75f, 2.5f),
                    atom("N1", "N", "N", {0.2100f, 0.6012f, 0.9011f}, 1.0f, 1.8f),
                    atom("C1", "C", "C", {0.5500f, 0.8800f, 0.4400f}, 1.0f, 3.0f)}),
         std::nullopt,
         std::nullopt,
         std::nullopt,
         0.55f},
        // Centrosymmetric with the centre away from the origin (Centric_Code 0).
        {"Pnnn origin 1",
         "P n n n:1",
         {6.2f, 7.4f, 8.1f},
         {90.0f, 90.0f, 90.0f},
         atom_list({atom("Zn1", "Zn", "Zn+2", {0.1f, 0.2f, 0.3f}, 1.0f, 0.8f),
                    atom("S1", "S", "S", {0.41f, 0.07f, 0.66f}, 1.0f, 1.2f)}),
         std::nullopt,
         std::nullopt,
         std::nullopt,
         0.5f},
        // Non-centrosymmetric with anomalous scatterers (Cu K-alpha) and an anisotropic atom.
        {"P212121 with Fe and S at Cu K-alpha",
         "P 21 21 21",
         {5.43f, 8.77f, 10.02f},
         {90.0f, 90.0f, 90.0f},
         atom_list({atom("Fe1", "Fe", "Fe+3", {0.1234f, 0.3456f, 0.2109f}, 1.0f, 0.6f),
                    aniso_atom(atom("S1", "S", "S", {0.6611f, 0.0913f, 0.4432f}, 1.0f, 0.0f),
                               {0.012f, 0.006f, 0.004f, 0.001f, -0.0008f, 0.0005f}),
                    atom("O1", "O", "O", {0.8123f, 0.7321f, 0.0456f}, 1.0f, 1.5f),
                    atom("O2", "O", "O", {0.3321f, 0.5511f, 0.8812f}, 0.5f, 1.9f)}),
         std::nullopt,
         1.5406f,
         2,
         0.5f},
        // Anisotropic atoms, one on the twofold axis, in a C-centred centrosymmetric group at Mo
        // K-alpha.
        {"C2/c anisotropic at Mo K-alpha",
         "C 2/c",
         {12.1f, 6.4f, 9.8f},
         {90.0f, 110.2f, 90.0f},
         atom_list({aniso_atom(atom("Mn1", "Mn", "Mn+2", {0.0f, 0.1830f, 0.25f}, 0.5f, 0.0f),
                               {0.0021f, 0.0080f, 0.0035f, 0.0f, 0.0009f, 0.0f}),
                    aniso_atom(atom("O1", "O", "O", {0.1502f, 0.4201f, 0.1023f}, 1.0f, 0.3f),
                               {0.0030f, 0.0110f, 0.0052f, -0.0007f, 0.0011f, 0.0013f}),
                    atom("P1", "P", "P", {0.3211f, 0.0502f, 0.6134f}, 1.0f, 0.9f)}),
         std::nullopt,
         0.71f,
         3,
         0.6f},
        // Neutrons in a rhombohedral group on hexagonal axes, with negative scattering lengths.
        {"R-3m neutrons",
         "R -3 m",
         {5.05f, 5.05f, 13.8f},
         {90.0f, 90.0f, 120.0f},
         atom_list({atom("Ti1", "Ti", "Ti", {0.0f, 0.0f, 0.0f}, 1.0f / 12.0f, 0.5f),
                    atom("O1", "O", "O", {0.3101f, 0.0f, 0.25f}, 0.5f, 0.8f),
                    atom("H1", "H", "H", {0.1402f, 0.2803f, 0.1120f}, 1.0f, 2.1f),
                    atom("Li1", "Li", "Li", {0.1703f, 0.4411f, 0.3902f}, 1.0f, 1.4f)}),
         std::string("NUC"),
         std::nullopt,
         std::nullopt,
         0.5f},
    };
}

class Direct_Sum : public Fcalc_Fixture, public ::testing::WithParamInterface<int> {};

TEST_P(Direct_Sum, ListAndSingleReflectionsAgreeWithTheDirectSum) {
    const Structure_Case sc = structures()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(sc.name);
    const Symmetry_Group_Type g = space_group(sc.group);
    Hkl_Set_Type list = sphere_list(cell(sc.lengths, sc.angles), sc.smax, g);
    ASSERT_GT(list.NRef, 200);
    const Radiation radiation = sc.mode == std::optional<std::string>("NUC") ? Radiation::Neutron : Radiation::Xray;
    const std::optional<std::string_view> mode =
        sc.mode ? std::optional<std::string_view>(*sc.mode) : std::optional<std::string_view>();

    LTMD_Fcalc::Allocate_Fcalc_Work_Tables(list, sc.atoms, g, mode, sc.wavelength);
    ASSERT_FALSE(LTMD_Fcalc::Fcalc_Error) << LTMD_Fcalc::Fcalc_Error_Message;
    LTMD_Fcalc::Fcalc_Reflection_List(sc.atoms, g, list, mode, sc.wavelength);
    ASSERT_FALSE(LTMD_Fcalc::Fcalc_Error) << LTMD_Fcalc::Fcalc_Error_Message;

    std::vector<Direct_Result> direct;
    double largest = 0.0;
    for (const auto& r : list.Ref) {
        direct.push_back(direct_sum(r.Hkl, r.Stl, sc.atoms, g, radiation, sc.anomalous_column));
        largest = std::max(largest, std::abs(direct.back().f));
    }
    ASSERT_GT(largest, 1.0);

    for (int i = 0; i < list.NRef; ++i) {
        const auto& r = list.Ref[i];
        const Direct_Result& d = direct[i];
        const double tol = 1e-4 * d.bound;
        ASSERT_NEAR(r.A, d.f.real(), tol) << r.Hkl[0] << " " << r.Hkl[1] << " " << r.Hkl[2];
        ASSERT_NEAR(r.B, d.f.imag(), tol) << r.Hkl[0] << " " << r.Hkl[1] << " " << r.Hkl[2];
        ASSERT_NEAR(r.F_Calc, std::abs(d.f), tol);
    }

    // The same reflections one at a time, single crystal and powder.
    LTMD_Fcalc::Prepare_Fcalc_Work(sc.atoms, mode, sc.wavelength);
    ASSERT_FALSE(LTMD_Fcalc::Fcalc_Error) << LTMD_Fcalc::Fcalc_Error_Message;
    const std::string code = radiation == Radiation::Neutron ? "N" : "X";
    for (int i = 0; i < list.NRef; i += 7) {
        const auto& r = list.Ref[i];
        const float s2 = r.Stl * r.Stl;
        const Direct_Result& d = direct[i];
        const Vec3<int> minus = {-r.Hkl[0], -r.Hkl[1], -r.Hkl[2]};
        const Direct_Result dm = direct_sum(minus, r.Stl, sc.atoms, g, radiation, sc.anomalous_column);
        const double tol = 1e-4 * d.bound;
        float sf2 = -1.0f;
        LTMD::Complex_sp fc;
        LTMD_Fcalc::CALC_HKL_STRFACTOR("S", code, r.Hkl, s2, sc.atoms, g, sf2, nullptr, &fc);
        ASSERT_NEAR(fc.real(), d.f.real(), tol);
        ASSERT_NEAR(fc.imag(), d.f.imag(), tol);
        ASSERT_NEAR(sf2, std::norm(d.f), 2.0 * tol * d.bound);
        LTMD_Fcalc::CALC_HKL_STRFACTOR("P", code, r.Hkl, s2, sc.atoms, g, sf2);
        ASSERT_NEAR(sf2, 0.5 * (std::norm(d.f) + std::norm(dm.f)), 2.0 * tol * d.bound);
    }
}

// A reflection the lattice centring forbids has F = 0 from the single-reflection routine, for
// every radiation, although the reduced-operator sum alone does not vanish.
TEST_F(Fcalc_Fixture, LatticeForbiddenReflectionsVanish) {
    const Structure_Case sc = structures()[3];
    const Symmetry_Group_Type g = space_group(sc.group);
    for (const char* code : {"X", "N"}) {
        LTMD_Fcalc::Prepare_Fcalc_Work(sc.atoms, std::string(code) == "N" ? "NUC" : "XRA", 0.71f);
        ASSERT_FALSE(LTMD_Fcalc::Fcalc_Error) << LTMD_Fcalc::Fcalc_Error_Message;
        for (const Vec3<int>& h : std::vector<Vec3<int>>{{1, 0, 0}, {0, 1, 2}, {2, 3, -1}}) {
            float sf2 = -1.0f;
            LTMD::Complex_sp fc(1.0f, 1.0f);
            std::vector<float> d(10, 0.0f);
            LTMD_Fcalc::CALC_HKL_STRFACTOR("S", code, h, 0.01f, sc.atoms, g, sf2, &d, &fc);
            EXPECT_EQ(sf2, 0.0f);
            EXPECT_EQ(fc, LTMD::Complex_sp(0.0f, 0.0f));
        }
        float sf2 = 0.0f;
        LTMD_Fcalc::CALC_HKL_STRFACTOR("S", code, {1, 1, 0}, 0.01f, sc.atoms, g, sf2);
        EXPECT_GT(sf2, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(SmallStructures, Direct_Sum, ::testing::Range(0, 5));

// The list routine builds its tables again when they were built for another radiation, another
// species or another list of the same sizes, the same indices in another cell included: each
// call then agrees with the direct sum (the neutron sum once took the X-ray form factors, an O
// atom after an Fe atom Fe's table, and a new cell the form factors of the old sin(theta)/lambda).
TEST_F(Fcalc_Fixture, ListTablesFollowRadiationSpeciesAndReflections) {
    const Structure_Case sc = structures()[2];
    const Symmetry_Group_Type g = space_group(sc.group);
    Hkl_Set_Type list = reflection_list(cell(sc.lengths, sc.angles), {{1, 2, 3}, {-1, -1, 2}, {2, 0, 1}});
    Hkl_Set_Type other = reflection_list(cell(sc.lengths, sc.angles), {{0, 1, 1}, {3, 1, 0}, {1, 1, 1}});
    Hkl_Set_Type larger = reflection_list(cell({2.0f * sc.lengths[0], sc.lengths[1], 1.5f * sc.lengths[2]}, sc.angles),
                                          {{0, 1, 1}, {3, 1, 0}, {1, 1, 1}});
    const Site_Atom_List_Type fe = atom_list({atom("A1", "Fe", "Fe", {0.1234f, 0.3456f, 0.2109f}, 1.0f, 0.6f)});
    const Site_Atom_List_Type o = atom_list({atom("A1", "O", "O", {0.1234f, 0.3456f, 0.2109f}, 1.0f, 0.6f)});
    struct Step {
        const char* what;
        const Site_Atom_List_Type* atoms;
        Hkl_Set_Type* reflections;
        std::optional<std::string_view> mode;
    };
    const Step steps[] = {{"Fe, X-rays", &fe, &list, std::nullopt},
                          {"Fe, neutrons", &fe, &list, "NUC"},
                          {"O, neutrons", &o, &list, "NUC"},
                          {"O, X-rays", &o, &list, "XRA"},
                          {"O, X-rays, another list", &o, &other, "XRA"},
                          {"O, X-rays, the same indices in a larger cell", &o, &larger, "XRA"},
                          {"Fe, X-rays, the same indices in a larger cell", &fe, &larger, "XRA"},
                          {"Fe, X-rays, back in the first cell", &fe, &other, "XRA"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        LTMD_Fcalc::Fcalc_Reflection_List(*step.atoms, g, *step.reflections, step.mode);
        ASSERT_FALSE(LTMD_Fcalc::Fcalc_Error) << LTMD_Fcalc::Fcalc_Error_Message;
        const Radiation radiation = step.mode == std::optional<std::string_view>("NUC") ? Radiation::Neutron : Radiation::Xray;
        for (const auto& r : step.reflections->Ref) {
            const Direct_Result d = direct_sum(r.Hkl, r.Stl, *step.atoms, g, radiation, std::nullopt);
            EXPECT_NEAR(r.A, d.f.real(), 1e-4 * d.bound) << r.Hkl[0] << " " << r.Hkl[1] << " " << r.Hkl[2];
            EXPECT_NEAR(r.B, d.f.imag(), 1e-4 * d.bound);
        }
    }
}

// Friedel's law broken by the anomalous terms: |F(h)| and |F(-h)| differ measurably in the
// acentric structure, and agree when no wavelength is given.
TEST_F(Fcalc_Fixture, AnomalousScatteringBreaksFriedelsLawOnlyWithAWavelength) {
    const Structure_Case sc = structures()[2];
    const Symmetry_Group_Type g = space_group(sc.group);
    Hkl_Set_Type list = reflection_list(cell(sc.lengths, sc.angles), {{1, 2, 3}, {-1, -2, -3}});
    LTMD_Fcalc::Allocate_Fcalc_Work_Tables(list, sc.atoms, g, std::nullopt, 1.5406f);
    LTMD_Fcalc::Fcalc_Reflection_List(sc.atoms, g, list);
    EXPECT_GT(std::fabs(list.Ref[0].F_Calc - list.Ref[1].F_Calc), 0.01f * list.Ref[0].F_Calc);
    LTMD_Fcalc::Allocate_Fcalc_Work_Tables(list, sc.atoms, g);
    LTMD_Fcalc::Fcalc_Reflection_List(sc.atoms, g, list);
    EXPECT_NEAR(list.Ref[0].F_Calc, list.Ref[1].F_Calc, 1e-4f * list.Ref[0].F_Calc);
}

}  // namespace
