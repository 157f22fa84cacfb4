// Small builders shared by the structure-factor tests: atoms, groups, reflection lists and a
// fixture that resets the module state.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <complex>
#include <optional>
#include <initializer_list>
#include <string>
#include <vector>

#include "library/crystal/atom_lists.hpp"
#include "library/crystal/fcalc.hpp"
#include "library/crystal/reflections_utilities.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/symmetry/space_group.hpp"
#include "library/tables/element_scattering_data.hpp"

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

// Direct summation in double precision over the full operator list, with f0 evaluated here
// from the Cromer-Mann coefficients of the X-ray table, f', f'' from the anomalous-dispersion
// table and b from the element table.
namespace Tables = LTMD_Element_Scattering_Data;
using Complex = std::complex<double>;

enum class Radiation { Xray, Neutron };

// Scattering amplitude of an atom at s: f0 + f' + i f'' (X-rays) or b (neutrons), in double.
inline Complex amplitude(const Site_Atom_Type& a, double s, Radiation radiation, std::optional<int> anomalous_column) {
    std::string chem = a.Chem_Symbol;
    if (radiation == Radiation::Neutron) {
        if (Tables::CHEM_INFO.empty()) Tables::Fill_Element_Table();
        std::string key;
        for (char ch : chem) key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
        for (const auto& e : Tables::CHEM_INFO)
            if (e.Symbol == key) return e.Coherent_Length;
        ADD_FAILURE() << "no element " << key;
        return 0.0;
    }
    if (Tables::XRAY_FORM.empty()) Tables::Fill_Xray_Scattering_Table();
    std::string key;
    for (char ch : a.Scatt_Symbol) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    const Tables::Xray_Form_Factor_Data_Type* row = nullptr;
    for (const auto& r : Tables::XRAY_FORM)
        if (r.Symbol == key) {
            row = &r;
            break;
        }
    if (!row) {
        ADD_FAILURE() << "no form factor " << key;
        return 0.0;
    }
    double f0 = row->C;
    for (int m = 0; m < 4; ++m) f0 += double(row->A[m]) * std::exp(-double(row->B[m]) * s * s);
    Complex f = f0;
    if (anomalous_column) {
        if (Tables::ANOMALOUS_SCFAC.empty()) Tables::Fill_Anomalous_Dispersion_Table();
        std::string lower;
        for (char ch : chem) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
        for (const auto& r : Tables::ANOMALOUS_SCFAC)
            if (r.Symbol == lower) f += Complex(r.Dfp[*anomalous_column], r.Dfpp[*anomalous_column]);
    }
    return f;
}

struct Direct_Result {
    Complex f;
    double bound;  // sum over the atoms of the cell of their scattering amplitudes |f| w T
};

// F(h) = sum_j sum_(R,t) of the whole group f_j Occ_j exp(-B_j s^2) T exp(2 pi i h.(R x_j + t)),
// T = exp(-h' beta h'^T) with h' = h R.
inline Direct_Result direct_sum(const Vec3<int>& h, double s, const Site_Atom_List_Type& atoms,
                         const Symmetry_Group_Type& group, Radiation radiation, std::optional<int> column) {
    Direct_Result out{0.0, 0.0};
    for (const auto& a : atoms.Atom) {
        const Complex f = amplitude(a, s, radiation, column) * double(a.Occ) * std::exp(-double(a.Biso) * s * s);
        for (int g = 0; g < group.Multiplicity; ++g) {
            const auto& op = group.SYMOP[g];
            double phase = 0.0;
            double hr[3] = {0.0, 0.0, 0.0};
            for (int i = 0; i < 3; ++i) {
                double xi = op.Translation[i];
                for (int j = 0; j < 3; ++j) xi += op.Rotation[i][j] * double(a.X[j]);
                phase += h[i] * xi;
                for (int j = 0; j < 3; ++j) hr[j] += h[i] * op.Rotation[i][j];
            }
            double t = 1.0;
            if (a.Thermal_Type == "aniso") {
                const auto& b = a.U;
                t = std::exp(-(b[0] * hr[0] * hr[0] + b[1] * hr[1] * hr[1] + b[2] * hr[2] * hr[2] +
                               2.0 * (b[3] * hr[0] * hr[1] + b[4] * hr[0] * hr[2] + b[5] * hr[1] * hr[2])));
            }
            out.f += f * t * std::polar(1.0, 2.0 * M_PI * phase);
            out.bound += std::abs(f) * t;
        }
    }
    return out;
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
        Single_AFP = {};
        Single_AFPP = {};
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
