// Fuzz target: structure factors of small structures, checked by invariances.
//
// Input bytes: the group and the radiation, the atom count and flags, the cell, then per atom
// its element, position, occupancy and displacement, and last a lattice translation.
// The reflections are every index triple of a small box that the lattice allows.
//
// Checks: the list route (Fcalc_Reflection_List) and the single-reflection route
// (CALC_HKL_STRFACTOR) give the same |F|^2; moving an atom by a lattice translation (integer
// steps and a centring vector of the group) leaves every |F| as it was.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "library/crystal/atom_lists.hpp"
#include "library/crystal/fcalc.hpp"
#include "library/crystal/reflections_utilities.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/symmetry/space_group.hpp"
#include "tests/fuzz/fuzz_groups.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace F = LTMD_Fcalc;
namespace sg = LTMD_Space_Group_Operations;
namespace ru = LTMD_REFLECTIONS_UTILITIES;
namespace uc = LTMD_Unit_Cell;
namespace al = LTMD_Atom_Lists;

namespace {

const std::vector<sg::Symmetry_Group_Type>& groups() {
    static const std::vector<sg::Symmetry_Group_Type> all = fuzz_support::Build_Groups(
        {"P 1", "P -1", "P 21/c", "C 2/c", "P 21 21 21", "F m -3 m", "I 41/a", "R -3 c",
        "P 63/m m c", "P 4/n b m:1", "I a -3 d", "P 31 2 1", "R 3:R", "A b a 2",
        "F d d d:1", "P n m a"});
    return all;
}

struct Radiation {
    const char* list_mode;
    const char* single_letter;
};
constexpr std::array<Radiation, 3> Radiations = {{{"XRA", "X"}, {"NUC", "N"}, {"ELE", "E"}}};
constexpr std::array<const char*, 8> Elements = {"Fe", "O", "C", "S", "Cu", "Mn", "Si", "Na"};

void reset_module() {
    F::Fcalc_Error = false;
    F::Fcalc_Error_Message.clear();
    F::Fcalc_Tables_Ready = false;
    F::AF0 = {};
    F::AFP = {};
    F::AFPP = {};
    F::HR = {};
    F::HTR = {};
    F::TH = {};
    F::Aj = {};
    F::Bj = {};
    F::Species_Count = 0;
    F::Atom_Species.clear();
    F::Species_A.clear();
    F::Species_B.clear();
    F::Species_C.clear();
    F::Species_Z.clear();
}

bool lattice_allowed(const LTMD::Vec3<int>& h, const sg::Symmetry_Group_Type& g) {
    for (const auto& v : g.Centring_Vectors) {
        const double p = h[0] * double(v[0]) + h[1] * double(v[1]) + h[2] * double(v[2]);
        if (std::fabs(p - std::round(p)) > 1e-3) return false;
    }
    return true;
}

std::string hkl_text(const LTMD::Vec3<int>& h) {
    return "(" + std::to_string(h[0]) + "," + std::to_string(h[1]) + "," + std::to_string(h[2]) + ")";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 128) return -1;
    fuzz_support::Byte_Reader in(data, size);
    const std::uint8_t b0 = in.Byte();
    const auto& group = groups()[std::size_t(b0 & 0x0f) % groups().size()];
    const Radiation radiation = Radiations[std::size_t(b0 >> 4) % Radiations.size()];
    const std::uint8_t b1 = in.Byte();
    const int n_atoms = 1 + (b1 & 0x03) % 3;
    const bool aniso = (b1 & 0x04) != 0;
    const std::optional<float> wavelength =
        (b1 & 0x08) && radiation.single_letter[0] == 'X' ? std::optional<float>(1.5406f) : std::nullopt;
    const int hmax = 1 + (b1 >> 4) % 3;

    LTMD::Vec3<float> lengths{}, angles{};
    for (float& v : lengths) v = in.In_Range(3.0f, 12.0f);
    for (float& v : angles) v = in.In_Range(70.0f, 110.0f);
    uc::Cell_Type cell;
    uc::SET_CRYSTAL_CELL(lengths, angles, cell);
    if (uc::Cell_Error_Flag) {
        uc::Clear_Cell_Metrics_Error();
        return 0;
    }

    al::Site_Atom_List_Type atoms;
    for (int j = 0; j < n_atoms; ++j) {
        al::Site_Atom_Type a;
        a.Chem_Symbol = Elements[in.Byte() % Elements.size()];
        a.Scatt_Symbol = a.Chem_Symbol;
        a.Label = a.Chem_Symbol + std::to_string(j + 1);
        for (float& x : a.X) x = in.In_Range(-1.0f, 2.0f);
        a.Occ = in.In_Range(0.0f, 1.0f);
        a.Biso = in.In_Range(0.0f, 3.0f);
        if (j == 0 && aniso) {
            a.Thermal_Type = "aniso";
            a.U_Type = "beta";
            for (float& u : a.U) u = in.In_Range(-0.004f, 0.02f);
        }
        atoms.Atom.push_back(a);
    }
    atoms.N_Atoms = n_atoms;
    LTMD::Vec3<float> shift{};
    for (float& s : shift) s = float(in.Small_Int(-2, 2));
    const auto& centring = group.Centring_Vectors[std::size_t(in.Byte()) % group.Centring_Vectors.size()];
    for (int i = 0; i < 3; ++i) shift[i] += centring[i];

    ru::Hkl_Set_Type list;
    for (int h = -hmax; h <= hmax; ++h)
        for (int k = -hmax; k <= hmax; ++k)
            for (int l = -hmax; l <= hmax; ++l) {
                const LTMD::Vec3<int> hkl = {h, k, l};
                if (hkl == LTMD::Vec3<int>{0, 0, 0} || !lattice_allowed(hkl, group)) continue;
                ru::Reflection_Entry_Type r;
                r.Hkl = hkl;
                r.Mult = 1;
                r.Stl = ru::Sin_Theta_Over_Lambda(hkl, cell);
                list.Ref.push_back(r);
            }
    list.NRef = int(list.Ref.size());

    const std::string what = std::string(radiation.list_mode) + " group '" + group.HM_Symbol + "' " +
                             std::to_string(n_atoms) + " atoms" + (aniso ? " (aniso)" : "") +
                             (wavelength ? " with f', f''" : "");

    reset_module();
    F::Fcalc_Reflection_List(atoms, group, list, radiation.list_mode, wavelength);
    FUZZ_CHECK(!F::Fcalc_Error, what + ": " + F::Fcalc_Error_Message);
    float largest = 0.0f;
    for (const auto& r : list.Ref) {
        FUZZ_CHECK(std::isfinite(r.F_Calc), what + ": F_Calc not finite at " + hkl_text(r.Hkl));
        largest = std::max(largest, r.F_Calc);
    }
    // Single-precision sums of many terms lose digits against the sum of their moduli, not
    // against |F|: the tolerance takes both. Bounds of one amplitude: f0 + f' of copper for
    // X-rays, the largest Mott-Bethe factor of these elements for electrons, |b| for neutrons,
    // and the anisotropic factor at its largest.
    const double amplitude = radiation.single_letter[0] == 'X' ? 35.0 : radiation.single_letter[0] == 'E' ? 12.0 : 1.5;
    double bound = 0.0;
    for (const auto& a : atoms.Atom) bound += std::fabs(a.Occ) * amplitude * 2.0 * group.Multiplicity;
    const double f_tolerance = 2e-3 * largest + 2e-5 * bound;

    // A lattice translation of one atom.
    al::Site_Atom_List_Type moved = atoms;
    for (int i = 0; i < 3; ++i) moved.Atom[0].X[i] += shift[i];
    ru::Hkl_Set_Type again = list;
    F::Fcalc_Reflection_List(moved, group, again, radiation.list_mode, wavelength);
    FUZZ_CHECK(!F::Fcalc_Error, what + ": " + F::Fcalc_Error_Message);
    for (std::size_t i = 0; i < list.Ref.size(); ++i)
        FUZZ_CHECK(fuzz_support::Near(again.Ref[i].F_Calc, list.Ref[i].F_Calc, f_tolerance),
                   what + ": a lattice translation of " + atoms.Atom[0].Label + " changes |F" +
                       hkl_text(list.Ref[i].Hkl) + "| from " + std::to_string(list.Ref[i].F_Calc) + " to " +
                       std::to_string(again.Ref[i].F_Calc));

    // The single-reflection route.
    F::Prepare_Fcalc_Work(atoms, radiation.list_mode, wavelength);
    FUZZ_CHECK(!F::Fcalc_Error, what + ": " + F::Fcalc_Error_Message);
    std::vector<float> singles;
    for (const auto& r : list.Ref) {
        float sf2 = 0.0f;
        F::CALC_HKL_STRFACTOR("S", radiation.single_letter, r.Hkl, r.Stl * r.Stl, atoms, group,
                              sf2);
        singles.push_back(sf2);
    }
    for (std::size_t i = 0; i < list.Ref.size(); ++i) {
        const auto& r = list.Ref[i];
        FUZZ_CHECK(singles[i] >= 0.0f && fuzz_support::Near(std::sqrt(singles[i]), r.F_Calc, f_tolerance),
                   what + ": at " + hkl_text(r.Hkl) + " the list gives |F| " + std::to_string(r.F_Calc) +
                       ", the single route |F|^2 " + std::to_string(singles[i]));
    }

    // The list again on the same tables after the single-reflection set-up, which keeps tables
    // of its own.
    {
        ru::Hkl_Set_Type third = list;
        F::Fcalc_Reflection_List(atoms, group, third, radiation.list_mode, wavelength);
        for (std::size_t i = 0; i < list.Ref.size(); ++i)
            FUZZ_CHECK(fuzz_support::Near(third.Ref[i].F_Calc, list.Ref[i].F_Calc, f_tolerance),
                       what + ": after Prepare_Fcalc_Work the list gives |F" + hkl_text(list.Ref[i].Hkl) + "| " +
                           std::to_string(third.Ref[i].F_Calc) + " instead of " + std::to_string(list.Ref[i].F_Calc));
    }
    reset_module();
    return 0;
}
