// Reflection list generation checked against an independent enumeration: every allowed
// reflection of a box, grouped into orbits under the rotations of the group, absences from
// the phases of the operators that fix h, and the reflection conditions of International
// Tables Vol. A for some groups.
#include "library/crystal/reflections_utilities.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <tuple>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace LTMD_REFLECTIONS_UTILITIES;
using LTMD_Space_Group_Operations::Set_SpaceGroup;
using LTMD_Unit_Cell::SET_CRYSTAL_CELL;

using Hkl = Vec3<int>;

bool odd(int x) { return x % 2 != 0; }

Symmetry_Group_Type Group(const std::string& symbol) {
    Symmetry_Group_Type g;
    LTMD_Space_Group_Operations::Clear_Space_Group_Error();
    Set_SpaceGroup(symbol, g);
    EXPECT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << symbol << ": "
                                                                 << LTMD_Space_Group_Operations::Space_Group_Error_Message;
    return g;
}

Cell_Type Cell(float a, float b, float c, float alpha, float beta, float gamma) {
    Cell_Type cell;
    SET_CRYSTAL_CELL({a, b, c}, {alpha, beta, gamma}, cell);
    return cell;
}

// sin(theta)/lambda = 1/(2d) from the cell parameters, in double precision
// (International Tables Vol. B, section 1.1.3, the triclinic 1/d^2).
double Stl(const Hkl& hkl, const double p[6]) {
    constexpr double rad = 3.14159265358979323846 / 180.0;
    const double a = p[0], b = p[1], c = p[2];
    const double ca = std::cos(p[3] * rad), cb = std::cos(p[4] * rad), cg = std::cos(p[5] * rad);
    const double sa = std::sin(p[3] * rad), sb = std::sin(p[4] * rad), sg = std::sin(p[5] * rad);
    const double v2 = a * a * b * b * c * c * (1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    const double h = hkl[0], k = hkl[1], l = hkl[2];
    const double s = h * h * b * b * c * c * sa * sa + k * k * a * a * c * c * sb * sb + l * l * a * a * b * b * sg * sg +
                     2 * h * k * a * b * c * c * (ca * cb - cg) + 2 * k * l * a * a * b * c * (cb * cg - ca) +
                     2 * h * l * a * b * b * c * (ca * cg - cb);
    return 0.5 * std::sqrt(s / v2);
}

// Distinct rotations of the whole operator list, applied to indices as rows: h R.
std::vector<Mat3<int>> Rotations(const Symmetry_Group_Type& g) {
    std::vector<Mat3<int>> r;
    for (int i = 0; i < g.Multiplicity; ++i)
        if (std::find(r.begin(), r.end(), g.SYMOP[std::size_t(i)].Rotation) == r.end())
            r.push_back(g.SYMOP[std::size_t(i)].Rotation);
    return r;
}

Hkl Times(const Hkl& h, const Mat3<int>& r) {
    Hkl k{};
    for (int j = 0; j < 3; ++j) k[j] = h[0] * r[0][j] + h[1] * r[1][j] + h[2] * r[2][j];
    return k;
}

// The Laue orbit of h: images under every rotation and their negatives.
std::set<Hkl> Laue_Orbit(const Hkl& h, const std::vector<Mat3<int>>& rotations) {
    std::set<Hkl> orbit;
    for (const Mat3<int>& r : rotations) {
        const Hkl k = Times(h, r);
        orbit.insert(k);
        orbit.insert({-k[0], -k[1], -k[2]});
    }
    return orbit;
}

// The orbit of h under the rotations alone: -h belongs to it only where a rotation gives it.
std::set<Hkl> Point_Orbit(const Hkl& h, const std::vector<Mat3<int>>& rotations) {
    std::set<Hkl> orbit;
    for (const Mat3<int>& r : rotations) orbit.insert(Times(h, r));
    return orbit;
}

bool Centrosymmetric(const std::vector<Mat3<int>>& rotations) {
    const Mat3<int> minus = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
    return std::find(rotations.begin(), rotations.end(), minus) != rotations.end();
}

// Absent when an operator fixes h with a phase h.t that is not a whole turn.
bool Absent(const Hkl& h, const Symmetry_Group_Type& g) {
    for (int i = 0; i < g.Multiplicity; ++i) {
        const auto& op = g.SYMOP[std::size_t(i)];
        if (Times(h, op.Rotation) != h) continue;
        const double p = h[0] * double(op.Translation[0]) + h[1] * double(op.Translation[1]) +
                         h[2] * double(op.Translation[2]);
        if (std::fabs(p - std::round(p)) > 1e-3) return true;
    }
    return false;
}

struct Case {
    const char* symbol;
    double cell[6];
    float smax;
    // Reflection conditions of International Tables (nullptr when not written out here).
    std::function<bool(int, int, int)> ita_absent;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"P 1", {5.1, 6.2, 7.3, 80, 95, 100}, 0.35f, [](int, int, int) { return false; }},
        {"P -1", {5.1, 6.2, 7.3, 80, 95, 100}, 0.35f, [](int, int, int) { return false; }},
        {"P 1 21/c 1", {5, 6, 7, 90, 105, 90}, 0.45f,
         [](int h, int k, int l) { return (k == 0 && odd(l)) || (h == 0 && l == 0 && odd(k)); }},
        {"C 1 2/c 1", {9, 5, 8, 90, 110, 90}, 0.4f,
         [](int h, int k, int l) { return odd(h + k) || (k == 0 && (odd(h) || odd(l))) || (h == 0 && l == 0 && odd(k)); }},
        {"P 1 1 21/b", {5, 6, 7, 90, 90, 110}, 0.45f,
         [](int h, int k, int l) { return (l == 0 && odd(k)) || (h == 0 && k == 0 && odd(l)); }},
        {"P 21/b 1 1", {5, 6, 7, 100, 90, 90}, 0.45f,
         [](int h, int k, int l) { return (h == 0 && odd(k)) || (k == 0 && l == 0 && odd(h)); }},
        {"P n m a", {6, 7, 8, 90, 90, 90}, 0.45f, [](int h, int k, int l) { return (h == 0 && odd(k + l)) || (l == 0 && odd(h)); }},
        {"F d d d", {6, 7, 8, 90, 90, 90}, 0.55f, nullptr},
        {"P n n n:1", {6, 7, 8, 90, 90, 90}, 0.45f,
         [](int h, int k, int l) { return (h == 0 && odd(k + l)) || (k == 0 && odd(h + l)) || (l == 0 && odd(h + k)); }},
        {"P 41 21 2", {5, 5, 7, 90, 90, 90}, 0.5f,
         [](int h, int k, int l) {
             return (h == 0 && k == 0 && l % 4 != 0) || (k == 0 && l == 0 && odd(h)) || (h == 0 && l == 0 && odd(k));
         }},
        {"I -4", {5, 5, 7, 90, 90, 90}, 0.5f, [](int h, int k, int l) { return odd(h + k + l); }},
        {"P 42/n:1", {6, 6, 5, 90, 90, 90}, 0.45f, nullptr},
        {"I 41/a m d", {5, 5, 9, 90, 90, 90}, 0.5f, nullptr},
        {"R 3", {6, 6, 9, 90, 90, 120}, 0.45f, [](int h, int k, int l) { return (-h + k + l) % 3 != 0; }},
        {"R -3 c", {5, 5, 13, 90, 90, 120}, 0.45f,
         [](int h, int k, int l) { return (-h + k + l) % 3 != 0 || (odd(l) && (h == -k || h == 0 || k == 0)); }},
        {"R 3:R", {5.5, 5.5, 5.5, 55, 55, 55}, 0.5f, [](int, int, int) { return false; }},
        {"R -3 c:R", {5.5, 5.5, 5.5, 55, 55, 55}, 0.5f,
         [](int h, int k, int l) { return (h == k && odd(l)) || (k == l && odd(h)) || (h == l && odd(k)); }},
        {"P 31 1 2", {5, 5, 8, 90, 90, 120}, 0.45f, [](int h, int k, int l) { return h == 0 && k == 0 && l % 3 != 0; }},
        {"P 3 2 1", {5, 5, 8, 90, 90, 120}, 0.45f, [](int, int, int) { return false; }},
        {"P -3 1 m", {5, 5, 8, 90, 90, 120}, 0.45f, [](int, int, int) { return false; }},
        // The same group with its origin moved by c/4: no setting of the table, class -31m from
        // the operators; its region reaches l < 0 as the tabulated group's does.
        {"-P 3 2 (0 0 3)", {5, 5, 8, 90, 90, 120}, 0.45f, [](int, int, int) { return false; }},
        {"P 61", {5, 5, 9, 90, 90, 120}, 0.45f, [](int h, int k, int l) { return h == 0 && k == 0 && l % 6 != 0; }},
        {"P 63/m m c", {4, 4, 7, 90, 90, 120}, 0.55f,
         [](int h, int k, int l) { return odd(l) && (h == k || k == -2 * h || h == -2 * k); }},
        {"P a -3", {7, 7, 7, 90, 90, 90}, 0.45f,
         [](int h, int k, int l) { return (h == 0 && odd(k)) || (k == 0 && odd(l)) || (l == 0 && odd(h)); }},
        {"P 21 3", {7, 7, 7, 90, 90, 90}, 0.45f,
         [](int h, int k, int l) {
             return (k == 0 && l == 0 && odd(h)) || (h == 0 && l == 0 && odd(k)) || (h == 0 && k == 0 && odd(l));
         }},
        {"F -4 3 m", {8, 8, 8, 90, 90, 90}, 0.5f,
         [](int h, int k, int l) { return !((odd(h) == odd(k)) && (odd(k) == odd(l))); }},
        {"F m -3 m", {8, 8, 8, 90, 90, 90}, 0.5f,
         [](int h, int k, int l) { return !((odd(h) == odd(k)) && (odd(k) == odd(l))); }},
        {"I a -3 d", {10, 10, 10, 90, 90, 90}, 0.4f, nullptr},
    };
    return cases;
}

class GeneratedLists : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override { Clear_Reflection_Utilities_Error(); }
};

// The sorted unique list holds exactly one member of each orbit of allowed reflections in
// range, with the orbit's multiplicity; absences agree with the operators and with the
// conditions of International Tables. Without Friedel's law in an acentric group the orbits
// are those of the rotations alone, so h and -h are listed apart unless a rotation joins them.
TEST_P(GeneratedLists, OneRepresentativePerOrbitWithItsMultiplicity) {
    const Case& c = Cases()[GetParam()];
    const Symmetry_Group_Type g = Group(c.symbol);
    const Cell_Type cell = Cell(float(c.cell[0]), float(c.cell[1]), float(c.cell[2]), float(c.cell[3]),
                                float(c.cell[4]), float(c.cell[5]));
    const std::vector<Mat3<int>> rotations = Rotations(g);
    const bool centric = Centrosymmetric(rotations);
    const float smin = 0.05f;

    // Independent enumeration of the allowed reflections, keyed by the largest member of each
    // orbit, with and without -h in the orbit.
    std::map<Hkl, std::set<Hkl>> orbits, rotation_orbits;
    std::set<Hkl> borderline;  // too close to a limit for float and double to agree
    const int m = int(std::ceil(2.0 * c.smax * std::max({c.cell[0], c.cell[1], c.cell[2]}))) + 1;
    for (int h = -m; h <= m; ++h)
        for (int k = -m; k <= m; ++k)
            for (int l = -m; l <= m; ++l) {
                const Hkl hkl = {h, k, l};
                if (hkl == Hkl{0, 0, 0}) continue;
                const double s = Stl(hkl, c.cell);
                if (std::fabs(s - c.smax) < 1e-5 || std::fabs(s - smin) < 1e-5) borderline.insert(hkl);
                if (s > c.smax || s < smin) continue;
                const bool absent = Absent(hkl, g);
                if (c.ita_absent) {
                    ASSERT_EQ(absent, c.ita_absent(h, k, l)) << c.symbol << " " << h << "," << k << "," << l;
                }
                if (absent) continue;
                const std::set<Hkl> orbit = Laue_Orbit(hkl, rotations);
                orbits[*orbit.rbegin()] = orbit;
                const std::set<Hkl> rotation_orbit = Point_Orbit(hkl, rotations);
                rotation_orbits[*rotation_orbit.rbegin()] = rotation_orbit;
            }
    ASSERT_FALSE(orbits.empty());

    for (const bool friedel : {true, false}) {
        const bool apart = !friedel && !centric;
        const std::map<Hkl, std::set<Hkl>>& sets = apart ? rotation_orbits : orbits;
        std::vector<Hkl_Entry_Type> reflex(4 * sets.size() + 10);
        int num = -1;
        Generate_Unique_Reflections_Sorted(cell, g, friedel, c.smax, smin, 's', num, reflex);
        EXPECT_FALSE(Reflection_Utilities_Error) << Reflection_Utilities_Error_Message;
        std::map<Hkl, int> seen;
        float previous = 0.0f;
        for (int i = 0; i < num; ++i) {
            const Hkl_Entry_Type& e = reflex[std::size_t(i)];
            EXPECT_GE(e.Stl, previous) << "sorted";
            previous = e.Stl;
            EXPECT_NEAR(e.Stl, Stl(e.Hkl, c.cell), 2e-6 + 1e-5 * e.Stl);
            const std::set<Hkl> orbit = apart ? Point_Orbit(e.Hkl, rotations) : Laue_Orbit(e.Hkl, rotations);
            const Hkl key = *orbit.rbegin();
            if (borderline.count(e.Hkl)) continue;
            ASSERT_TRUE(sets.count(key)) << c.symbol << ": " << e.Hkl[0] << "," << e.Hkl[1] << "," << e.Hkl[2]
                                           << " is not an allowed reflection in range";
            ++seen[key];
            // Without Friedel's law in an acentric group: the orbit under the rotations, which
            // holds -h where a rotation carries h onto it.
            const int expected = int(orbit.size());
            EXPECT_EQ(e.Mult, expected) << c.symbol << " friedel " << friedel << ": " << e.Hkl[0] << "," << e.Hkl[1]
                                        << "," << e.Hkl[2];
        }
        for (const auto& [key, orbit] : sets) {
            if (borderline.count(key)) continue;
            EXPECT_EQ(seen[key], 1) << "friedel " << friedel << " " << c.symbol << ": orbit of " << key[0] << "," << key[1] << "," << key[2];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, GeneratedLists, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name;
                             for (const char ch : std::string(Cases()[info.param].symbol))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : (ch == '-' ? 'm' : '_');
                             return name;
                         });

class ListGenerators : public ::testing::Test {
protected:
    void SetUp() override { Clear_Reflection_Utilities_Error(); }
    const Symmetry_Group_Type pm3m = Group("P m -3 m");
    const Cell_Type cubic4 = Cell(4, 4, 4, 90, 90, 90);
};

std::vector<Hkl> Indices(std::span<const Hkl_Entry_Type> entries) {
    std::vector<Hkl> v;
    for (const Hkl_Entry_Type& e : entries) v.push_back(e.Hkl);
    return v;
}

// P m -3 m, a = 4: 100 (s 0.125, 6), 110 (0.1768, 12), 111 (0.2165, 8), 200 (0.25, 6); 210 lies
// at 0.2795, outside; the same range given as d-spacings 1.9 and 100 angstrom.
TEST_F(ListGenerators, CubicListBySinThetaOverLambdaAndByDSpacing) {
    ASSERT_EQ(pm3m.IT_Number, 221);
    const std::vector<Hkl> hkl = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}};
    const int mult[] = {6, 12, 8, 6};
    for (const auto& [v1, v2, code] : {std::tuple{0.0f, 0.26f, 's'}, std::tuple{1.9f, 100.0f, 'r'},
                                       std::tuple{100.0f, 1.9f, 'R'}}) {
        std::vector<Hkl_Entry_Type> reflex(20);
        int num = 0;
        Generate_Unique_Reflections_Sorted(cubic4, pm3m, false, v1, v2, code, num, reflex);
        ASSERT_EQ(num, 4) << code;
        EXPECT_EQ(Indices(std::span(reflex).first(4)), hkl);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(reflex[std::size_t(i)].Mult, mult[i]);
            EXPECT_NEAR(reflex[std::size_t(i)].Stl, 0.125 * std::sqrt(double(hkl[std::size_t(i)][0] * hkl[std::size_t(i)][0] +
                                                                         hkl[std::size_t(i)][1] * hkl[std::size_t(i)][1] +
                                                                         hkl[std::size_t(i)][2] * hkl[std::size_t(i)][2])),
                        1e-6);
        }
    }

    // The twin routine and the structure-factor list give the same; the list is refilled.
    std::vector<Hkl_Entry_Type> twin(20);
    int num = 0;
    Generate_Unique_Hkl_Entries_Sorted(cubic4, pm3m, false, 0.0f, 0.26f, 's', num, twin);
    EXPECT_EQ(Indices(std::span(twin).first(std::size_t(num))), hkl);
    Hkl_Set_Type list;
    Size_Reflection_List(list, 500);
    list.Ref[0].F_Obs = 7.0f;
    Generate_Unique_SF_Reflections_Sorted(cubic4, pm3m, false, 0.0f, 0.26f, 's', 100, list);
    ASSERT_EQ(list.NRef, 4);
    ASSERT_EQ(list.Ref.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const Reflection_Entry_Type& r = list.Ref[std::size_t(i)];
        EXPECT_EQ(r.Hkl, hkl[std::size_t(i)]);
        EXPECT_EQ(r.Mult, mult[i]);
        EXPECT_EQ(r.F_Obs, 0.0f);
        EXPECT_EQ(r.F_Calc, 0.0f);
        EXPECT_EQ(r.Phase, 0.0f);
    }
    // An empty range gives an empty list.
    Generate_Unique_SF_Reflections_Sorted(cubic4, pm3m, false, 0.01f, 0.02f, 's', 100, list);
    EXPECT_EQ(list.NRef, 0);
    EXPECT_TRUE(list.Ref.empty());
    EXPECT_FALSE(Reflection_Utilities_Error);
}

// Scan order without sorting: h slowest, l fastest; the unsorted generators agree.
TEST_F(ListGenerators, ScanOrderWhenNotSorted) {
    std::vector<Hkl_Entry_Type> a(50), b(50);
    int na = 0, nb = 0;
    Generate_Reflection_List(cubic4, pm3m, false, 0.0f, 0.3f, na, a);
    Generate_Unique_Reflections_Sorted(cubic4, pm3m, false, 0.0f, 0.3f, 's', nb, b, true);
    ASSERT_EQ(na, 5);
    ASSERT_EQ(nb, na);
    const std::vector<Hkl> scan = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 1, 0}};
    EXPECT_EQ(Indices(std::span(a).first(5)), scan);
    EXPECT_EQ(Indices(std::span(b).first(5)), scan);
}

// A full store stops the scan, keeps what was found (sorted) and says so through the error pair.
TEST_F(ListGenerators, FullStoreStopsTheScanAndReports) {
    std::vector<Hkl_Entry_Type> reflex(5);
    int num = 0;
    Generate_Unique_Reflections_Sorted(cubic4, pm3m, false, 0.0f, 0.5f, 's', num, reflex);
    EXPECT_EQ(num, 5);
    EXPECT_TRUE(Reflection_Utilities_Error);
    EXPECT_NE(Reflection_Utilities_Error_Message.find("full"), std::string::npos);
    for (int i = 1; i < 5; ++i) EXPECT_LE(reflex[std::size_t(i - 1)].Stl, reflex[std::size_t(i)].Stl);

    // A store that is exactly large enough is not an error.
    Clear_Reflection_Utilities_Error();
    std::vector<Hkl_Entry_Type> exact(4);
    Generate_Unique_Reflections_Sorted(cubic4, pm3m, false, 0.0f, 0.26f, 's', num, exact);
    EXPECT_EQ(num, 4);
    EXPECT_FALSE(Reflection_Utilities_Error);

    Hkl_Set_Type list;
    Generate_Unique_SF_Reflections_Sorted(cubic4, pm3m, false, 0.0f, 0.5f, 's', 3, list);
    EXPECT_EQ(list.NRef, 3);
    EXPECT_TRUE(Reflection_Utilities_Error);

    Clear_Reflection_Utilities_Error();
    std::vector<Hkl_Entry_Type> all(7);
    Generate_All_Hkl_Entries(cubic4, pm3m, 0.0f, 0.26f, num, all);
    EXPECT_EQ(num, 7);
    EXPECT_TRUE(Reflection_Utilities_Error);
}

// The unique boxes: P -1 keeps 1,-1,0 (l from 0, k from -kmax) and not -1,1,0; a monoclinic
// group with unique axis a keeps h >= 0 and negative k, one with axis b negative h.
TEST_F(ListGenerators, UniqueBoxesOfTriclinicAndMonoclinicGroups) {
    const Cell_Type cell = Cell(5, 6, 7, 90, 90, 90);
    const auto list_of = [&](const Symmetry_Group_Type& g) {
        std::vector<Hkl_Entry_Type> reflex(2000);
        int num = 0;
        Generate_Reflection_List(cell, g, false, 0.0f, 0.3f, num, reflex);
        return Indices(std::span(reflex).first(std::size_t(num)));
    };
    const auto has = [](const std::vector<Hkl>& v, Hkl h) { return std::find(v.begin(), v.end(), h) != v.end(); };
    const std::vector<Hkl> triclinic = list_of(Group("P -1"));
    EXPECT_TRUE(has(triclinic, {1, -1, 0}));
    EXPECT_FALSE(has(triclinic, {-1, 1, 0}));
    const std::vector<Hkl> a = list_of(Group("P 21/b 1 1"));
    const std::vector<Hkl> b = list_of(Group("P 1 21/c 1"));
    for (const Hkl& h : a) EXPECT_GE(h[0], 0);
    EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](const Hkl& h) { return h[1] < 0; }));
    for (const Hkl& h : b) EXPECT_GE(h[1], 0);
    EXPECT_TRUE(std::any_of(b.begin(), b.end(), [](const Hkl& h) { return h[0] < 0; }));
}

// Every allowed reflection of the box: the count against the independent enumeration, loop
// orders, explicit limits and multiplicities without Friedel doubling.
TEST_F(ListGenerators, AllReflectionsOrdersLimitsAndMultiplicities) {
    const Symmetry_Group_Type g = Group("P 21 21 21");
    const Cell_Type cell = Cell(5, 6, 7, 90, 90, 90);
    const double p[6] = {5, 6, 7, 90, 90, 90};
    int expected = 0;
    for (int h = -6; h <= 6; ++h)
        for (int k = -6; k <= 6; ++k)
            for (int l = -6; l <= 6; ++l) {
                const double s = Stl({h, k, l}, p);
                if ((h || k || l) && s >= 0.1 && s <= 0.4 && !Absent({h, k, l}, g)) ++expected;
            }
    std::vector<Hkl_Entry_Type> reflex(5000);
    int num = 0;
    Generate_All_Hkl_Entries(cell, g, 0.1f, 0.4f, num, reflex);
    EXPECT_EQ(num, expected);
    const std::vector<Mat3<int>> rotations = Rotations(g);
    for (int i = 0; i < num; ++i)
        EXPECT_EQ(reflex[std::size_t(i)].Mult, int(Point_Orbit(reflex[std::size_t(i)].Hkl, rotations).size()));
    // Default order: h slowest, l fastest; order 1,2,3: h fastest, l slowest. Either way the
    // triples come out strictly increasing in the key (slowest, middle, fastest).
    std::vector<Hkl_Entry_Type> fast_h(5000);
    int n2 = 0;
    Generate_All_Hkl_Entries(cell, g, 0.1f, 0.4f, n2, fast_h, Vec3<int>{1, 2, 3});
    ASSERT_EQ(n2, num);
    for (int i = 1; i < num; ++i) {
        const Hkl& a = reflex[std::size_t(i - 1)].Hkl;
        const Hkl& b = reflex[std::size_t(i)].Hkl;
        EXPECT_LT(std::tie(a[0], a[1], a[2]), std::tie(b[0], b[1], b[2]));
        const Hkl& c = fast_h[std::size_t(i - 1)].Hkl;
        const Hkl& d = fast_h[std::size_t(i)].Hkl;
        EXPECT_LT(std::tie(c[2], c[1], c[0]), std::tie(d[2], d[1], d[0]));
    }
    EXPECT_EQ(fast_h[0].Hkl[2], -5);

    // Explicit limits replace the cell box; the list version agrees.
    const Hkl_Limits octant = {{{0, 3}, {0, 3}, {0, 3}}};
    Hkl_Set_Type list;
    Generate_All_Reflections(cell, g, 0.0f, 1.0f, n2, list, std::nullopt, octant);
    EXPECT_EQ(n2, list.NRef);
    for (const Reflection_Entry_Type& r : list.Ref)
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(r.Hkl[i] >= 0 && r.Hkl[i] <= 3);
    EXPECT_EQ(list.NRef, 4 * 4 * 4 - 1 - 3 * 2);  // 100, 300, 010, 030, 001, 003 are absent

    // An order that is not a permutation stores nothing and reports.
    Generate_All_Hkl_Entries(cell, g, 0.1f, 0.4f, n2, fast_h, Vec3<int>{1, 1, 3});
    EXPECT_EQ(n2, 0);
    EXPECT_TRUE(Reflection_Utilities_Error);
}

// Limits, cells and boxes that cannot give a list are refused by every generator: num 0, an
// empty list and the error pair saying why, never an empty list reported as success.
TEST_F(ListGenerators, RefusedLimitsCellsAndBoxes) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Cell_Type nan_metric = cubic4;
    nan_metric.GR[0][1] = nan;
    const Symmetry_Group_Type p1 = Group("P 1");
    struct Case {
        const char* what;
        Cell_Type cell;
        float value1, value2;
        char code;
        const char* says;
    };
    const Case cases[] = {
        {"a = 1.1e9", Cell(1.1e9f, 5, 5, 90, 90, 90), 0.0f, 0.5f, 's', "largest index"},
        {"smax = 1e9", cubic4, 0.0f, 1.0e9f, 's', "largest index"},
        {"smax infinite", cubic4, 0.0f, inf, 's', "largest index"},
        {"smin NaN", cubic4, nan, 0.5f, 's', "NaN"},
        {"smax NaN", cubic4, 0.1f, nan, 's', "NaN"},
        {"dmin 0", cubic4, 0.0f, 2.0f, 'r', "must be positive"},
        {"dmin negative", cubic4, 2.0f, -1.0f, 'R', "must be positive"},
        {"d NaN", cubic4, nan, 2.0f, 'r', "NaN"},
        {"cell never built", Cell_Type{}, 0.0f, 0.5f, 's', "cell length 0"},
        {"cell length NaN", Cell(nan, 4, 4, 90, 90, 90), 0.0f, 0.5f, 's', "cell length nan"},
        {"reciprocal metric NaN", nan_metric, 0.0f, 0.5f, 's', "reciprocal metric"},
        {"box of 2.6e11 triples", Cell(1000, 1000, 1000, 90, 90, 90), 0.0f, 2.0f, 's', "beyond the limit of 1073741824"},
    };
    for (const Case& k : cases) {
        for (const Symmetry_Group_Type* g : {&p1, &pm3m}) {
            std::vector<Hkl_Entry_Type> reflex(10);
            int num = 7;
            Clear_Reflection_Utilities_Error();
            Generate_Unique_Reflections_Sorted(k.cell, *g, true, k.value1, k.value2, k.code, num, reflex);
            EXPECT_EQ(num, 0) << k.what;
            EXPECT_TRUE(Reflection_Utilities_Error) << k.what;
            EXPECT_NE(Reflection_Utilities_Error_Message.find(k.says), std::string::npos)
                << k.what << ": " << Reflection_Utilities_Error_Message;

            Hkl_Set_Type list;
            Size_Reflection_List(list, 3);
            Clear_Reflection_Utilities_Error();
            Generate_Unique_SF_Reflections_Sorted(k.cell, *g, true, k.value1, k.value2, k.code, 10, list);
            EXPECT_EQ(list.NRef, 0) << k.what;
            EXPECT_TRUE(list.Ref.empty()) << k.what;
            EXPECT_TRUE(Reflection_Utilities_Error) << k.what;

            if (k.code != 's') continue;  // the all-reflection generators take sin(theta)/lambda only
            num = 7;
            Clear_Reflection_Utilities_Error();
            Generate_All_Hkl_Entries(k.cell, *g, k.value1, k.value2, num, reflex);
            EXPECT_EQ(num, 0) << k.what;
            EXPECT_NE(Reflection_Utilities_Error_Message.find(k.says), std::string::npos)
                << k.what << ": " << Reflection_Utilities_Error_Message;
            Clear_Reflection_Utilities_Error();
            Generate_All_Reflections(k.cell, *g, k.value1, k.value2, num, list);
            EXPECT_EQ(num, 0) << k.what;
            EXPECT_EQ(list.NRef, 0) << k.what;
            EXPECT_TRUE(Reflection_Utilities_Error) << k.what;
        }
    }

    // Explicit limits are held to the same bounds; an infinite smax is fine inside them.
    struct Limits_Case {
        Hkl_Limits hlim;
        const char* says;
    };
    const int big = Max_Box_Index;
    const Limits_Case limits[] = {
        {{{{-big - 1, 0}, {0, 0}, {0, 0}}}, "index -1048577 beyond the limit of 1048576"},
        {{{{2147483647, 2147483647}, {0, 0}, {0, 1}}}, "beyond the limit of 1048576"},
        {{{{-big, big}, {-big, big}, {0, 0}}}, "beyond the limit of 1073741824"},
    };
    for (const Limits_Case& k : limits) {
        std::vector<Hkl_Entry_Type> reflex(10);
        int num = 7;
        Clear_Reflection_Utilities_Error();
        Generate_All_Hkl_Entries(cubic4, pm3m, 0.0f, 1.0f, num, reflex, std::nullopt, k.hlim);
        EXPECT_EQ(num, 0) << k.says;
        EXPECT_NE(Reflection_Utilities_Error_Message.find(k.says), std::string::npos) << Reflection_Utilities_Error_Message;
    }
    std::vector<Hkl_Entry_Type> reflex(100);
    int num = 0;
    Clear_Reflection_Utilities_Error();
    Generate_All_Hkl_Entries(cubic4, pm3m, 0.0f, inf, num, reflex, std::nullopt, Hkl_Limits{{{0, 1}, {0, 1}, {0, 1}}});
    EXPECT_FALSE(Reflection_Utilities_Error) << Reflection_Utilities_Error_Message;
    EXPECT_EQ(num, 7);  // every triple of the 2x2x2 box but 0,0,0 (P m -3 m has no absences)

    // A negative upper limit is an empty range, not an error.
    Clear_Reflection_Utilities_Error();
    Generate_Unique_Reflections_Sorted(cubic4, pm3m, true, -0.5f, -0.1f, 's', num, reflex);
    EXPECT_EQ(num, 0);
    EXPECT_FALSE(Reflection_Utilities_Error);
    Clear_Reflection_Utilities_Error();
}

// Large realistic boxes stay within the limits: a 100 angstrom cell to sin(theta)/lambda 1,
// every reflection of a thin outer shell, and the unique ones of a cubic group.
TEST_F(ListGenerators, LargeRealisticBoxesAreScanned) {
    const Cell_Type cell = Cell(100, 100, 100, 90, 90, 90);
    const double p[6] = {100, 100, 100, 90, 90, 90};
    std::vector<Hkl_Entry_Type> reflex(200000);
    int num = 0;
    Generate_All_Hkl_Entries(cell, Group("P 1"), 0.9995f, 1.0f, num, reflex);
    EXPECT_FALSE(Reflection_Utilities_Error) << Reflection_Utilities_Error_Message;
    EXPECT_GT(num, 10000);
    for (int i = 0; i < num; ++i) {
        const double s = Stl(reflex[std::size_t(i)].Hkl, p);
        EXPECT_TRUE(s > 0.9995 - 1e-6 && s < 1.0 + 1e-6) << s;
    }
    // The shell holds 200 0 0 at s = 1; in P m -3 m it is the representative of its set.
    Generate_Unique_Reflections_Sorted(cell, pm3m, false, 0.9995f, 1.0f, 's', num, reflex);
    EXPECT_FALSE(Reflection_Utilities_Error) << Reflection_Utilities_Error_Message;
    const std::vector<Hkl> unique = Indices(std::span(reflex).first(std::size_t(num)));
    EXPECT_NE(std::find(unique.begin(), unique.end(), Hkl{200, 0, 0}), unique.end());
    EXPECT_EQ(std::find(unique.begin(), unique.end(), Hkl{0, 200, 0}), unique.end());
}

// A list of 500 freed without a size; sized to 3 with zeroed records; 0 and negative sizes.
TEST(ReflectionLists, SizeReflectionList) {
    Hkl_Set_Type list;
    Size_Reflection_List(list, 500);
    EXPECT_EQ(list.NRef, 500);
    EXPECT_EQ(list.Ref.size(), 500u);
    list.Ref[2].Hkl = {1, 2, 3};
    Size_Reflection_List(list);
    EXPECT_EQ(list.NRef, 0);
    EXPECT_TRUE(list.Ref.empty());
    Size_Reflection_List(list, 3);
    ASSERT_EQ(list.Ref.size(), 3u);
    for (const Reflection_Entry_Type& r : list.Ref) {
        EXPECT_EQ(r.Hkl, (Hkl{0, 0, 0}));
        EXPECT_EQ(r.Mult, 0);
        EXPECT_EQ(r.F_Obs + r.F_Calc + r.Sigma_F_Obs + r.Phase + r.A + r.B, 0.0f);
    }
    for (const int n : {0, -4}) {
        Size_Reflection_List(list, n);
        EXPECT_EQ(list.NRef, 0);
        EXPECT_TRUE(list.Ref.empty());
    }
}

// One setting of the cctbx fixture: its Hall symbol, cell, limit and the largest member of
// every set of equivalent reflections that is not absent.
struct Shifted_Setting {
    std::string hall;
    std::array<float, 6> cell{};
    float smax = 0.0f;
    std::vector<Hkl> sets;
};

std::vector<Shifted_Setting> read_shifted_settings() {
    std::vector<Shifted_Setting> settings;
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/shifted_origin_unique_reflections.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 2 || line[0] == '#') continue;
        std::istringstream is(line.substr(2));
        if (line[0] == 'G') {
            settings.push_back({line.substr(2), {}, 0.0f, {}});
        } else if (line[0] == 'C') {
            for (float& v : settings.back().cell) is >> v;
        } else if (line[0] == 'S') {
            is >> settings.back().smax;
        } else if (line[0] == 'U') {
            for (Hkl h; is >> h[0] >> h[1] >> h[2];) settings.back().sets.push_back(h);
        }
    }
    return settings;
}

// The largest member of the set of h (h, then k, then l) over the group's rotations and their
// negatives: one name for a set whatever member a list gives.
Hkl largest_member(const Hkl& h, const Symmetry_Group_Type& g) {
    Hkl best = h;
    for (int i = 0; i < g.Num_Ops; ++i) {
        const Hkl k = Hkl_Times_Integer_Matrix(h, g.SYMOP[std::size_t(i)].Rotation);
        best = std::max({best, k, Hkl{-k[0], -k[1], -k[2]}});
    }
    return best;
}

// Each of the 530 Hall settings with its origin moved by (1/12, 1/6, 1/4), the unique list
// against cctbx's sets: one reflection per set, every set present. The region was chosen by
// IT number and setting code, which such a group lacks: monoclinic settings with unique axis a
// or c and rhombohedral axes listed some sets twice and missed others (-P 2x (1 2 3) gave 80
// for 90 sets). The representative that merging assigns is the listed one for every member.
TEST(ReflectionLists, SettingsWithAShiftedOriginListEverySetOnceAsCctbx) {
    const std::vector<Shifted_Setting> settings = read_shifted_settings();
    ASSERT_EQ(settings.size(), 530u);
    std::vector<Hkl_Entry_Type> reflex(4000);
    std::string failures;
    for (const Shifted_Setting& s : settings) {
        Symmetry_Group_Type g;
        Set_SpaceGroup(s.hall, g, std::nullopt, std::nullopt, "HAL");
        if (LTMD_Space_Group_Operations::Space_Group_Error) {
            failures += s.hall + ": " + LTMD_Space_Group_Operations::Space_Group_Error_Message + "\n";
            continue;
        }
        const Cell_Type cell = Cell(s.cell[0], s.cell[1], s.cell[2], s.cell[3], s.cell[4], s.cell[5]);
        int num = 0;
        Generate_Unique_Reflections_Sorted(cell, g, true, 0.0f, s.smax, 's', num, reflex);
        std::vector<Hkl> listed, named;
        for (int i = 0; i < num; ++i) {
            listed.push_back(reflex[std::size_t(i)].Hkl);
            named.push_back(largest_member(reflex[std::size_t(i)].Hkl, g));
        }
        std::sort(named.begin(), named.end());
        if (named != s.sets) {
            failures += s.hall + ": " + std::to_string(num) + " listed for " + std::to_string(s.sets.size()) + " sets\n";
            continue;
        }
        std::sort(listed.begin(), listed.end());
        for (const Hkl& h : s.sets) {
            const Hkl rep = Asymmetric_Unit_Reflection(h, g);
            bool same = std::binary_search(listed.begin(), listed.end(), rep);
            for (int i = 0; i < g.Num_Ops && same; ++i) {
                const Hkl k = Hkl_Times_Integer_Matrix(h, g.SYMOP[std::size_t(i)].Rotation);
                same = Asymmetric_Unit_Reflection(k, g) == rep && Asymmetric_Unit_Reflection({-k[0], -k[1], -k[2]}, g) == rep;
            }
            if (!same) failures += s.hall + ": the members of the set of " + std::to_string(h[0]) + "," +
                                   std::to_string(h[1]) + "," + std::to_string(h[2]) + " get other representatives\n";
        }
    }
    EXPECT_EQ(failures, "");
}

// Counts of unique reflections with d >= 1.2 A against cctbx (miller.build_set, anomalous_flag
// false and true): without Friedel's law an acentric group lists each Bijvoet mate as well,
// with the multiplicity of its own set, so the multiplicities add up to every reflection of the
// sphere either way; a centric group lists the same sets both ways.
TEST(ReflectionLists, WithoutFriedelLawAcentricGroupsKeepBothMatesAsCctbx) {
    struct Case {
        const char* symbol;
        float cell[6];
        int merged, anomalous;  // cctbx counts
    };
    const Case cases[] = {
        {"P 1", {5, 6, 7, 80, 95, 100}, 241, 482},     {"P 31", {6, 6, 7, 90, 90, 120}, 87, 174},
        {"P 21 3", {8, 8, 8, 90, 90, 90}, 69, 107},    {"P 41 21 2", {5, 5, 9, 90, 90, 90}, 55, 69},
        {"P 3 1 2", {6, 6, 7, 90, 90, 120}, 59, 95},   {"P -1", {5, 6, 7, 80, 95, 100}, 241, 241},
    };
    std::vector<Hkl_Entry_Type> reflex(2000);
    for (const Case& c : cases) {
        const Symmetry_Group_Type g = Group(c.symbol);
        const Cell_Type cell = Cell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        long long total[2] = {0, 0};
        for (const bool friedel : {true, false}) {
            Clear_Reflection_Utilities_Error();
            int num = 0;
            Generate_Unique_Reflections_Sorted(cell, g, friedel, 1.2f, 1000.0f, 'r', num, reflex);
            EXPECT_FALSE(Reflection_Utilities_Error) << c.symbol;
            EXPECT_EQ(num, friedel ? c.merged : c.anomalous) << c.symbol << " friedel " << friedel;
            std::set<Hkl> listed;
            for (int i = 0; i < num; ++i) {
                listed.insert(reflex[std::size_t(i)].Hkl);
                total[friedel] += reflex[std::size_t(i)].Mult;
            }
            EXPECT_EQ(int(listed.size()), num) << c.symbol << ": a reflection listed twice";
        }
        EXPECT_EQ(total[0], total[1]) << c.symbol;
    }
}

}  // namespace
