// Small builders shared by the structure-factor tests: atoms, groups, reflection lists and a
// fixture that resets the module state.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "library/crystal/atom_lists.hpp"
#include "library/crystal/fcalc.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/reflections_records.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/symmetry/space_group.hpp"

namespace fcalc_test {

using LTMD::Vec3;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Atom_Lists::Site_Atom_Type;
using LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

inline Site_Atom_Type atom(const std::string& label, const std::string& chem, const std::string& scatt,
                           Vec3<float> x, float occ = 1.0f, float biso = 0.0f) {
    Site_Atom_Type a;
    a.Label = label;
    a.Chem_Symbol = chem;
    a.Scatt_Symbol = scatt;
    a.X = x;
    a.Occ = occ;
    a.Biso = biso;
    return a;
}

// An atom whose six U values are the beta coefficients 11, 22, 33, 12, 13, 23.
inline Site_Atom_Type aniso_atom(Site_Atom_Type a, std::array<float, 6> beta) {
    a.Thermal_Type = "aniso";
    a.U_Type = "beta";
    a.U = beta;
    return a;
}

inline Site_Atom_List_Type atom_list(std::initializer_list<Site_Atom_Type> atoms) {
    Site_Atom_List_Type list;
    list.Atom.assign(atoms.begin(), atoms.end());
    list.N_Atoms = static_cast<int>(list.Atom.size());
    return list;
}

inline Symmetry_Group_Type space_group(const std::string& symbol) {
    Symmetry_Group_Type g;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, g);
    EXPECT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << symbol;
    return g;
}

inline Cell_Type cell(Vec3<float> lengths, Vec3<float> angles) {
    Cell_Type c;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, c);
    return c;
}

// Reflections with the given indices and their sin(theta)/lambda in the cell.
inline Hkl_Set_Type reflection_list(const Cell_Type& c, const std::vector<Vec3<int>>& hkls) {
    Hkl_Set_Type list;
    for (const auto& h : hkls) {
        LTMD_REFLECTIONS_UTILITIES::Reflection_Entry_Type r;
        r.Hkl = h;
        r.Mult = 1;
        r.Stl = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda(h, c);
        list.Ref.push_back(r);
    }
    list.NRef = static_cast<int>(list.Ref.size());
    return list;
}

// True when h.L is an integer for every centring vector L of the group.
inline bool lattice_allowed(const Vec3<int>& h, const Symmetry_Group_Type& g) {
    for (const auto& v : g.Centring_Vectors) {
        const double p = h[0] * double(v[0]) + h[1] * double(v[1]) + h[2] * double(v[2]);
        if (std::fabs(p - std::round(p)) > 1e-3) return false;
    }
    return true;
}

// Every hkl of the index box with 0 < sin(theta)/lambda <= smax that the lattice of the group
// allows (absences of screw axes and glide planes and Friedel mates included).
inline Hkl_Set_Type sphere_list(const Cell_Type& c, float smax, const Symmetry_Group_Type& g) {
    std::vector<Vec3<int>> hkls;
    const int hmax = static_cast<int>(2.0f * smax * c.Lengths[0]) + 1;
    const int kmax = static_cast<int>(2.0f * smax * c.Lengths[1]) + 1;
    const int lmax = static_cast<int>(2.0f * smax * c.Lengths[2]) + 1;
    for (int h = -hmax; h <= hmax; ++h)
        for (int k = -kmax; k <= kmax; ++k)
            for (int l = -lmax; l <= lmax; ++l) {
                const Vec3<int> hkl = {h, k, l};
                const float s = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda(hkl, c);
                if (s > 0.0f && s <= smax && lattice_allowed(hkl, g)) hkls.push_back(hkl);
            }
    return reflection_list(c, hkls);
}

// Resets the structure-factor module to its state at program start.
class Fcalc_Fixture : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        using namespace LTMD_Fcalc;
        Fcalc_Error = false;
        Fcalc_Error_Message.clear();
        Fcalc_Tables_Ready = false;
        AF0 = {};
        AFP = {};
        AFPP = {};
        HR = {};
        HTR = {};
        TH = {};
        Aj = {};
        Bj = {};
        Species_Count = 0;
        Atom_Species.clear();
        Species_A.clear();
        Species_B.clear();
        Species_C.clear();
        Species_Z.clear();
    }
};

}  // namespace fcalc_test
