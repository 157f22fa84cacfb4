// Binary record of an atom list: a 4-byte count and one 599-byte block per atom, little-endian.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "library/crystal/atom_lists.hpp"
#include "platform/runtime/binary.hpp"

namespace LTMD_Atom_Lists {

namespace {

using runtime::Fixed;

// Atoms a count may claim beyond those the file can hold: a cut file still loads the atoms
// before the cut with default records after them; a larger count is taken as damaged.
constexpr long long Max_Unbacked_Atoms = 100000;

// The items of one atom block in file order; each is read on its own so that a file ending
// inside a block leaves the items before it filled.
template <class Atom, class Visit>
bool visit_block(Atom& a, Visit&& item) {
    return item(Fixed(a.Label, 20)) && item(Fixed(a.Chem_Symbol, 2)) && item(Fixed(a.Scatt_Symbol, 4)) &&
           item(a.Active) && item(a.Spare_Int) && item(a.Multiplicity) && item(a.X) && item(a.X_Std) &&
           item(a.X_Mul) && item(a.X_Code) && item(a.Occ) && item(a.Occ_Std) && item(a.Occ_Mul) &&
           item(a.Occ_Code) && item(a.Biso) && item(a.Biso_Std) && item(a.Biso_Mul) && item(a.Biso_Code) &&
           item(Fixed(a.U_Type, 4)) && item(Fixed(a.Thermal_Type, 5)) && item(a.U) && item(a.U_Std) &&
           item(a.Uequiv) && item(a.U_Mul) && item(a.U_Code) && item(a.Charge) && item(a.Vaviru) && item(a.Ind) &&
           item(a.N_Free) && item(a.Free_Var) && item(a.Free_Var_Mul) && item(a.Free_Var_Code) &&
           item(Fixed(a.Info, 40));
}

// Largest count that the file behind the unit can hold after the count itself, or -1 when the
// file's size cannot be learnt.
long long atoms_the_file_can_hold(int unit) {
    const std::optional<std::string> name = runtime::Connected_Name(unit);
    if (!name) return -1;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(*name, ec);
    if (ec) return -1;
    if (size < 4) return 0;
    return static_cast<long long>((size - 4) / Atom_Block_Bytes);
}

}  // namespace

void Save_Atom_List_Record(const Site_Atom_List_Type& list, int unit) {
    int n = list.N_Atoms;
    if (n > 0 && std::size_t(n) > list.Atom.size()) {
        n = static_cast<int>(list.Atom.size());
        Set_Atom_Lists_Error("Save_Atom_List_Record: the list counts " + std::to_string(list.N_Atoms) +
                             " atoms but holds " + std::to_string(n) + "; " + std::to_string(n) + " written");
    }
    runtime::Write_Unformatted(unit, n);
    for (int i = 0; i < n; ++i) {
        const Site_Atom_Type& a = list.Atom[std::size_t(i)];
        visit_block(a, [unit](const auto& item) {
            runtime::Write_Unformatted(unit, item);
            return true;
        });
    }
}

void Load_Atom_List_Record(Site_Atom_List_Type& list, int unit, bool& ok) {
    ok = true;
    int n = 0;
    if (!runtime::Read_Unformatted(unit, n).ok()) {
        ok = false;
        return;
    }
    if (n == 0) {
        list.N_Atoms = 0;
        return;
    }
    // A count decides how much memory is taken, so it is trusted only as far as the file can
    // hold its blocks, or up to a modest number of atoms when the file is merely cut short (the
    // missing atoms then keep their defaults). A negative count, or one beyond both, is damaged.
    const long long room = atoms_the_file_can_hold(unit);
    if (n < 0 || (n > room && n > Max_Unbacked_Atoms)) {
        ok = false;
        Set_Atom_Lists_Error("Load_Atom_List_Record: damaged atom count " + std::to_string(n) +
                             (n < 0 ? std::string() : "; the file holds at most " + std::to_string(std::max(room, 0LL)) + " atoms"));
        return;
    }
    bool failed = false;
    Allocate_Atom_List(n, list, &failed);
    if (failed) {
        ok = false;
        return;
    }
    for (Site_Atom_Type& a : list.Atom) {
        const bool complete = visit_block(a, [unit](auto&& item) { return runtime::Read_Unformatted(unit, item).ok(); });
        if (!complete) {
            ok = false;
            return;
        }
    }
}

}  // namespace LTMD_Atom_Lists
