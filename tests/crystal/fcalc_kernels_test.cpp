// The structure-factor kernels: accuracy of the phase reduction and sine/cosine, results that do
// not depend on the number of threads or on refreshed temperature factors, list and
// single-reflection tables that do not overwrite each other, non-finite atoms and the index
// checks of the work tables.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "data/fcalc_test_support.hpp"

namespace {

using namespace fcalc_test;
namespace F = LTMD_Fcalc;

// Restores the module settings a test changes.
class Fcalc_Kernels : public Fcalc_Fixture {
protected:
    void TearDown() override {
        F::Fcalc_Threads = 0;
        F::Fcalc_Vector_Targets = true;
        Fcalc_Fixture::TearDown();
    }
};

// Pseudo-random numbers in [0, 1), the same on every run.
struct Sequence {
    unsigned state = 2463534242u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

Site_Atom_List_Type random_atoms(int n, unsigned seed, bool with_aniso) {
    const char* species[] = {"Fe", "O", "C", "Si", "Na", "Cl"};
    Sequence r{seed};
    Site_Atom_List_Type list;
    for (int j = 0; j < n; ++j) {
        const std::string sym = species[j % 6];
        auto a = atom(sym + std::to_string(j + 1), sym, sym, {r.next(), r.next(), r.next()}, 0.5f + 0.5f * r.next(),
                      0.3f + 2.0f * r.next());
        if (with_aniso && j % 5 == 0)
            a = aniso_atom(a, {0.004f + 0.004f * r.next(), 0.003f, 0.005f, 0.0005f, -0.0004f, 0.0003f});
        list.Atom.push_back(a);
    }
    list.N_Atoms = n;
    return list;
}

void expect_bitwise_equal(const Hkl_Set_Type& a, const Hkl_Set_Type& b) {
    ASSERT_EQ(a.NRef, b.NRef);
    for (int i = 0; i < a.NRef; ++i) {
        const auto& x = a.Ref[i];
        const auto& y = b.Ref[i];
        const float ax[4] = {x.A, x.B, x.F_Calc, x.Phase};
        const float by[4] = {y.A, y.B, y.F_Calc, y.Phase};
        ASSERT_EQ(std::memcmp(ax, by, sizeof ax), 0) << "reflection " << i << ": " << x.A << " " << y.A;
    }
}

// One atom at x in P 1 with b = 1 (neutrons, Occ 1, Biso 0): F = exp(2 pi i h.x) exactly, so the
// kernel's phase reduction and sine/cosine are checked against the double-precision value for
// phases up to about 70 turns and for both vector sets.
TEST_F(Fcalc_Kernels, SineAndCosineOfLargePhases) {
    const Symmetry_Group_Type p1 = space_group("P 1");
    const Symmetry_Group_Type p_1 = space_group("P -1");  // centre at the origin: cosine only
    const Cell_Type c = cell({30.0f, 31.0f, 32.0f}, {90.0f, 90.0f, 90.0f});
    std::vector<Vec3<int>> hkls;
    Sequence r;
    for (int n = 0; n < 400; ++n)
        hkls.push_back({static_cast<int>(60.0f * r.next()) - 30, static_cast<int>(60.0f * r.next()) - 30,
                        static_cast<int>(60.0f * r.next()) - 30});
    Hkl_Set_Type list = reflection_list(c, hkls);
    for (bool vector : {true, false}) {
        F::Fcalc_Vector_Targets = vector;
        for (int trial = 0; trial < 20; ++trial) {
            // Coordinates that make phases fall on and near the quadrant boundaries too.
            const Vec3<float> x = trial < 4 ? Vec3<float>{0.25f * trial, 0.125f, 0.5f}
                                            : Vec3<float>{r.next() - 0.5f, r.next(), 2.0f * r.next()};
            Site_Atom_List_Type one = atom_list({atom("H1", "H", "H", x, 1.0f, 0.0f)});
            for (const Symmetry_Group_Type* g : {&p1, &p_1}) {
                Fcalc_Fixture::Reset();
                F::Allocate_Fcalc_Work_Tables(list, one, *g, "NUC");
                for (auto& b : F::AFP.Values) b = 1.0f;  // unit scattering length, no factor 2
                F::Fcalc_Reflection_List(one, *g, list, "NUC");
                ASSERT_FALSE(F::Fcalc_Error) << F::Fcalc_Error_Message;
                for (const auto& ref : list.Ref) {
                    double phase = 0.0, size = 0.0;
                    for (int m = 0; m < 3; ++m) {
                        phase += ref.Hkl[m] * double(x[m]);
                        size += std::fabs(ref.Hkl[m] * double(x[m]));
                    }
                    const double angle = 2.0 * M_PI * phase;
                    // The phase summed in single precision carries a few roundings of its terms.
                    const double tol = 3e-7 + 2.0 * M_PI * 3.0 * size * std::ldexp(1.0, -24);
                    ASSERT_NEAR(ref.A, std::cos(angle), tol) << ref.Hkl[0] << " " << ref.Hkl[1] << " " << ref.Hkl[2];
                    if (g == &p1) ASSERT_NEAR(ref.B, std::sin(angle), tol);
                    else ASSERT_EQ(ref.B, 0.0f);
                }
            }
        }
    }
}

struct Threads_Case {
    const char* group;
    const char* mode;
    bool aniso;
};

// The same results to the last bit on 1, 3 and all threads, for lists large enough to be split,
// acentric and centric, X-rays and neutrons, with and without anisotropic atoms; the baseline
// instruction set agrees with the widest one within single-precision rounding.
TEST_F(Fcalc_Kernels, ResultsDoNotDependOnTheThreadCount) {
    for (const Threads_Case& tc : {Threads_Case{"P 21 21 21", "XRA", true}, Threads_Case{"P 21/c", "NUC", false},
                                   Threads_Case{"P n n n:1", "XRA", false}}) {
        SCOPED_TRACE(tc.group);
        const Symmetry_Group_Type g = space_group(tc.group);
        const Site_Atom_List_Type atoms = random_atoms(37, 99u, tc.aniso);
        const Hkl_Set_Type list = sphere_list(cell({9.0f, 10.0f, 11.0f}, {90.0f, 90.0f, 90.0f}), 1.0f, g);
        // Large enough to be shared among the threads (small lists stay on the calling thread).
        ASSERT_GT(static_cast<long long>(list.NRef) * atoms.N_Atoms * g.Num_Ops, 2000000LL);
        std::vector<Hkl_Set_Type> results;
        for (int threads : {1, 3, 0}) {
            F::Fcalc_Threads = threads;
            Fcalc_Fixture::Reset();
            Hkl_Set_Type copy = list;
            F::Fcalc_Reflection_List(atoms, g, copy, tc.mode, 1.5406f);
            ASSERT_FALSE(F::Fcalc_Error) << F::Fcalc_Error_Message;
            // An update of a few atoms sums the tables on the threads too.
            const std::vector<int> some = {2, 5, 30};
            F::Update_Fcalc_For_Atoms(copy, atoms, g, some, 3, "CO", tc.mode);
            results.push_back(copy);
        }
        expect_bitwise_equal(results[0], results[1]);
        expect_bitwise_equal(results[0], results[2]);

        F::Fcalc_Vector_Targets = false;
        Fcalc_Fixture::Reset();
        Hkl_Set_Type baseline = list;
        F::Fcalc_Reflection_List(atoms, g, baseline, tc.mode, 1.5406f);
        float largest = 0.0f;
        for (const auto& r : results[0].Ref) largest = std::max(largest, r.F_Calc);
        for (int i = 0; i < list.NRef; ++i) {
            ASSERT_NEAR(baseline.Ref[i].A, results[0].Ref[i].A, 2e-6f * largest) << i;
            ASSERT_NEAR(baseline.Ref[i].B, results[0].Ref[i].B, 2e-6f * largest) << i;
        }
        F::Fcalc_Vector_Targets = true;
    }
}

// Temperature factors are refreshed for the atoms whose occupancy or Biso changed, and the
// result is the one a fresh calculation gives, bit for bit; so is the list after its S values
// change with the same number of reflections.
TEST_F(Fcalc_Kernels, ChangedTemperatureFactorsAreRefreshed) {
    const Symmetry_Group_Type g = space_group("P 21/c");
    Site_Atom_List_Type atoms = random_atoms(40, 7u, true);
    const Cell_Type c = cell({7.0f, 8.0f, 9.0f}, {90.0f, 101.0f, 90.0f});
    Hkl_Set_Type list = sphere_list(c, 0.5f, g);
    F::Fcalc_Reflection_List(atoms, g, list);

    struct Change {
        int atom;
        float occ, biso;
    };
    for (const Change& change : {Change{3, 0.25f, 1.0f}, Change{0, 1.0f, 4.5f}, Change{39, 0.0f, 0.0f}}) {
        atoms.Atom[change.atom].Occ = change.occ;
        atoms.Atom[change.atom].Biso = change.biso;
        F::Fcalc_Reflection_List(atoms, g, list);
        Hkl_Set_Type fresh = list;
        const auto th = F::TH.Values;
        Fcalc_Fixture::Reset();
        F::Fcalc_Reflection_List(atoms, g, fresh);
        EXPECT_EQ(F::TH.Values, th) << change.atom;
        expect_bitwise_equal(list, fresh);
    }
    // Every atom changed at once, then the same list with other S values.
    for (auto& a : atoms.Atom) a.Biso += 0.5f;
    F::Fcalc_Reflection_List(atoms, g, list);
    Hkl_Set_Type fresh = list;
    Fcalc_Fixture::Reset();
    F::Fcalc_Reflection_List(atoms, g, fresh);
    expect_bitwise_equal(list, fresh);
    for (auto& r : list.Ref) r.Stl *= 1.01f;
    const auto th_before = F::TH(1, 1);
    F::Fcalc_Reflection_List(atoms, g, list);
    EXPECT_NEAR(F::TH(1, 1), atoms.Atom[1].Occ * std::exp(-atoms.Atom[1].Biso * list.Ref[1].Stl * list.Ref[1].Stl),
                1e-6f);
    EXPECT_NE(F::TH(1, 1), th_before);
}

struct Order_Case {
    const char* name;
    std::optional<std::string> mode;
    std::optional<float> wavelength;
    Radiation radiation;
    std::optional<int> column;
    const char* code;
};

// F d -3 m (origin 2) carries the factors 2 and 4 in the list tables. Preparing single
// reflections between two list calculations, or building the list tables after the
// preparation, changes neither the list nor the single reflections: both agree with the
// direct sum whatever the order of the calls (the list lost a factor 8 on 2 2 0 before).
TEST_F(Fcalc_Kernels, ListAndSingleReflectionTablesDoNotOverwriteEachOther) {
    const Symmetry_Group_Type g = space_group("F d -3 m:2");
    ASSERT_EQ(g.Centric_Code, 2);
    ASSERT_EQ(g.Num_Lattice_Points, 4);
    const Cell_Type c = cell({10.0f, 10.0f, 10.0f}, {90.0f, 90.0f, 90.0f});
    const Site_Atom_List_Type atoms = atom_list({atom("Mg1", "Mg", "Mg", {0.125f, 0.125f, 0.125f}, 1.0f, 0.4f),
                                                 atom("O1", "O", "O", {0.2611f, 0.2611f, 0.2611f}, 1.0f, 0.6f),
                                                 atom("Fe1", "Fe", "Fe", {0.5f, 0.5f, 0.5f}, 1.0f, 0.5f)});
    const Hkl_Set_Type base = reflection_list(c, {{2, 2, 0}, {3, 1, 1}, {4, 0, 0}, {2, 2, 2}, {4, 4, 0}});
    for (const Order_Case& oc :
         {Order_Case{"neutrons", std::string("NUC"), std::nullopt, Radiation::Neutron, std::nullopt, "N"},
          Order_Case{"X-rays at Cu K-alpha", std::nullopt, 1.5406f, Radiation::Xray, 2, "X"}}) {
        SCOPED_TRACE(oc.name);
        const std::optional<std::string_view> mode =
            oc.mode ? std::optional<std::string_view>(*oc.mode) : std::optional<std::string_view>();
        auto check_list = [&](const Hkl_Set_Type& list) {
            for (const auto& r : list.Ref) {
                const Direct_Result d = direct_sum(r.Hkl, r.Stl, atoms, g, oc.radiation, oc.column);
                EXPECT_NEAR(r.A, d.f.real(), 1e-4 * d.bound) << r.Hkl[0] << r.Hkl[1] << r.Hkl[2];
                EXPECT_NEAR(r.B, d.f.imag(), 1e-4 * d.bound) << r.Hkl[0] << r.Hkl[1] << r.Hkl[2];
            }
        };
        auto check_single = [&](const Hkl_Set_Type& list) {
            for (const auto& r : list.Ref) {
                const Direct_Result d = direct_sum(r.Hkl, r.Stl, atoms, g, oc.radiation, oc.column);
                float sf2 = 0.0f;
                LTMD::Complex_sp fc;
                F::CALC_HKL_STRFACTOR("S", oc.code, r.Hkl, r.Stl * r.Stl, atoms, g, sf2, nullptr,
                                      &fc);
                EXPECT_NEAR(fc.real(), d.f.real(), 1e-4 * d.bound);
                EXPECT_NEAR(fc.imag(), d.f.imag(), 1e-4 * d.bound);
            }
        };
        // The calculator's order: tables, list, preparation, single reflections, list again.
        Fcalc_Fixture::Reset();
        Hkl_Set_Type list = base;
        F::Allocate_Fcalc_Work_Tables(list, atoms, g, mode, oc.wavelength);
        F::Fcalc_Reflection_List(atoms, g, list, mode, oc.wavelength);
        check_list(list);
        F::Prepare_Fcalc_Work(atoms, mode, oc.wavelength);
        ASSERT_FALSE(F::Fcalc_Error) << F::Fcalc_Error_Message;
        check_single(list);
        Hkl_Set_Type again = base;
        F::Fcalc_Reflection_List(atoms, g, again, mode, oc.wavelength);
        ASSERT_FALSE(F::Fcalc_Error) << F::Fcalc_Error_Message;
        check_list(again);
        float sf2 = 0.0f;
        F::Fcalc_Listed_Reflection("S", oc.code, 1, again.Ref[0].Stl * again.Ref[0].Stl, atoms, g, sf2);
        EXPECT_NEAR(std::sqrt(sf2), again.Ref[0].F_Calc, 1e-4f * again.Ref[0].F_Calc);

        // The viewer's order: preparation and single reflections first, then the list tables.
        Fcalc_Fixture::Reset();
        F::Prepare_Fcalc_Work(atoms, mode, oc.wavelength);
        check_single(base);
        list = base;
        F::Allocate_Fcalc_Work_Tables(list, atoms, g, mode, oc.wavelength);
        F::Fcalc_Reflection_List(atoms, g, list, mode, oc.wavelength);
        check_list(list);
        check_single(base);
    }
}

// A coordinate, occupancy, Biso or (anisotropic atom) beta that is not a number is an error of
// the module, in every calculation; the reflection entries and the results are not NaN.
TEST_F(Fcalc_Kernels, NonFiniteAtomParametersAreErrors) {
    const Symmetry_Group_Type g = space_group("P 21 21 21");
    const Cell_Type c = cell({6.0f, 7.0f, 8.0f}, {90.0f, 90.0f, 90.0f});
    const Site_Atom_List_Type good = random_atoms(4, 3u, true);
    const Hkl_Set_Type base = reflection_list(c, {{1, 0, 0}, {1, 2, 3}, {2, 1, 1}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Bad {
        const char* what;
        void (*spoil)(Site_Atom_Type&, float);
        float value;
    };
    const Bad rows[] = {
        {"x", [](Site_Atom_Type& a, float v) { a.X[0] = v; }, nan},
        {"z", [](Site_Atom_Type& a, float v) { a.X[2] = v; }, inf},
        {"Occ", [](Site_Atom_Type& a, float v) { a.Occ = v; }, nan},
        {"Biso", [](Site_Atom_Type& a, float v) { a.Biso = v; }, nan},
        {"beta", [](Site_Atom_Type& a, float v) { a.U[4] = v; }, nan},
    };
    for (const Bad& row : rows) {
        SCOPED_TRACE(row.what);
        Site_Atom_List_Type atoms = good;
        row.spoil(atoms.Atom[0], row.value);  // atom 0 is anisotropic
        const std::string message = "Atom " + atoms.Atom[0].Label +
                                    " has a coordinate, occupancy or displacement parameter that is not a number in ";

        Fcalc_Fixture::Reset();
        Hkl_Set_Type list = base;
        F::Fcalc_Reflection_List(good, g, list);
        const Hkl_Set_Type before = list;
        F::Fcalc_Reflection_List(atoms, g, list);
        EXPECT_TRUE(F::Fcalc_Error);
        EXPECT_EQ(F::Fcalc_Error_Message, message + "Fcalc_Reflection_List");
        expect_bitwise_equal(list, before);

        F::Fcalc_Error = false;
        F::Update_Fcalc_For_Atoms(list, atoms, g, std::vector<int>{1}, 1);
        EXPECT_TRUE(F::Fcalc_Error);
        EXPECT_EQ(F::Fcalc_Error_Message, message + "Update_Fcalc_For_Atoms");
        expect_bitwise_equal(list, before);

        F::Prepare_Fcalc_Work(atoms);
        ASSERT_FALSE(F::Fcalc_Error);
        for (int listed = 0; listed < 2; ++listed) {
            float sf2 = 1.0f;
            LTMD::Complex_sp fc(1.0f, 1.0f);
            std::vector<float> d(4, 0.0f);
            atoms.Atom[0].X_Code = {1, 2, 3};
            if (listed) F::Fcalc_Listed_Reflection("S", "X", 1, 0.1f, atoms, g, sf2, &d, &fc);
            else F::CALC_HKL_STRFACTOR("S", "X", {1, 2, 3}, 0.1f, atoms, g, sf2, &d, &fc);
            EXPECT_TRUE(F::Fcalc_Error);
            EXPECT_EQ(F::Fcalc_Error_Message, message + (listed ? "Fcalc_Listed_Reflection" : "CALC_HKL_STRFACTOR"));
            EXPECT_EQ(sf2, 0.0f);
            EXPECT_EQ(fc, LTMD::Complex_sp(0.0f, 0.0f));
            EXPECT_EQ(d, std::vector<float>(4, 0.0f));
            F::Fcalc_Error = false;
        }
    }
    // A NaN beta of an isotropic atom is never read and is no error.
    Site_Atom_List_Type iso = good;
    iso.Atom[1].U[0] = nan;
    Hkl_Set_Type list = base;
    F::Fcalc_Reflection_List(iso, g, list);
    EXPECT_FALSE(F::Fcalc_Error);
    EXPECT_TRUE(std::isfinite(list.Ref[1].F_Calc));
}

// Without refined displacement tensors the derivative sums skip the tensor terms; the position,
// Biso and occupancy derivatives are those of the full calculation.
TEST_F(Fcalc_Kernels, DerivativesWithoutTensorTermsAgree) {
    for (const char* group : {"P 21/c", "P 21 21 21", "P n n n:1"}) {
        SCOPED_TRACE(group);
        const Symmetry_Group_Type g = space_group(group);
        Site_Atom_List_Type atoms = random_atoms(21, 5u, true);
        for (int j = 0; j < atoms.N_Atoms; ++j) {
            auto& a = atoms.Atom[j];
            a.X_Code = {11 * j + 1, 11 * j + 2, 11 * j + 3};
            a.X_Mul = {1.0f, -1.0f, 1.0f};
            a.Biso_Code = 11 * j + 4;
            a.Occ_Code = 11 * j + 5;
        }
        Site_Atom_List_Type with_tensor = atoms;
        for (int j = 0; j < atoms.N_Atoms; ++j)
            for (int m = 0; m < 6; ++m) with_tensor.Atom[j].U_Code[m] = 11 * j + 6 + m;
        F::Prepare_Fcalc_Work(atoms, std::nullopt, 1.5406f);
        for (const char* mode : {"S", "P"}) {
            std::vector<float> plain(11 * 21, 0.0f), full(11 * 21, 0.0f);
            float sf2_plain = 0.0f, sf2_full = 0.0f;
            F::CALC_HKL_STRFACTOR(mode, "X", {3, -2, 5}, 0.2f, atoms, g, sf2_plain, &plain);
            F::CALC_HKL_STRFACTOR(mode, "X", {3, -2, 5}, 0.2f, with_tensor, g, sf2_full, &full);
            // The same sums, up to the rounding of the fused multiply-adds the compiler chooses.
            EXPECT_NEAR(sf2_plain, sf2_full, 1e-6f * sf2_full);
            for (int j = 0; j < atoms.N_Atoms; ++j) {
                for (int p = 0; p < 5; ++p)
                    EXPECT_NEAR(plain[11 * j + p], full[11 * j + p], 2e-6f * std::fabs(full[11 * j + p]) + 1e-6f * sf2_full)
                        << j << " " << p;
                for (int p = 5; p < 11; ++p) EXPECT_EQ(plain[11 * j + p], 0.0f);
            }
        }
    }
}

// The work tables check their indices in the debug build.
TEST(Fcalc_Work_Table_Death, IndicesOutsideTheTableAreCaught) {
#ifdef NDEBUG
    GTEST_SKIP() << "index checks are active in debug builds";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    F::Work_Table<float> table;
    table.Allocated = true;
    table.Extent1 = 2;
    table.Extent2 = 3;
    table.Values.assign(6, 0.0f);
    EXPECT_EQ(&table(1, 2), &table.Values[5]);
    EXPECT_DEATH(table(2, 0), "");
    EXPECT_DEATH(table(0, 3), "");
    EXPECT_DEATH(table(-1, 0), "");
    F::Work_Vector<float> vector;
    vector.Values.assign(2, 0.0f);
    EXPECT_DEATH(vector[2], "");
#endif
}

}  // namespace
