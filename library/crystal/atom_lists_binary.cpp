// Binary record of an atom list: a 4-byte count and one 599-byte block per atom, little-endian.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "library/crystal/atom_lists.hpp"
#include "platform/runtime/binary.hpp"

namespace LTMD_Atom_Lists {

namespace {

using runtime::Fixed;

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

std::string shown(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

// What is out of range in an atom as read, or an empty text: every real finite, every
// uncertainty also not negative, the multiplicity not negative, N_Free within 0 to
// Max_Free_Values. Texts, flags, codes and index slots have no range of their own.
std::string atom_fault(const Site_Atom_Type& a) {
    // "X(2) = nan" for element 2 of an array, "Occ = nan" for a single value.
    auto item = [](std::string_view name, std::span<const float> values, std::size_t i) {
        return std::string(name) + (values.size() > 1 ? "(" + std::to_string(i + 1) + ")" : std::string()) + " = " +
               shown(values[i]);
    };
    auto finite = [&](std::string_view name, std::span<const float> values) -> std::string {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!std::isfinite(values[i])) return item(name, values, i) + " is not finite";
        return {};
    };
    auto uncertainty = [&](std::string_view name, std::span<const float> values) -> std::string {
        if (std::string f = finite(name, values); !f.empty()) return f;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i] < 0.0f) return item(name, values, i) + " is negative";
        return {};
    };
    if (a.Multiplicity < 0) return "multiplicity " + std::to_string(a.Multiplicity) + " is negative";
    if (a.N_Free < 0 || a.N_Free > Max_Free_Values)
        return "N_Free = " + std::to_string(a.N_Free) + " is outside 0 to " + std::to_string(Max_Free_Values);
    const std::string faults[] = {finite("X", a.X),
                                  uncertainty("X_Std", a.X_Std),
                                  finite("X_Mul", a.X_Mul),
                                  finite("Occ", std::span(&a.Occ, 1)),
                                  uncertainty("Occ_Std", std::span(&a.Occ_Std, 1)),
                                  finite("Occ_Mul", std::span(&a.Occ_Mul, 1)),
                                  finite("Biso", std::span(&a.Biso, 1)),
                                  uncertainty("Biso_Std", std::span(&a.Biso_Std, 1)),
                                  finite("Biso_Mul", std::span(&a.Biso_Mul, 1)),
                                  finite("U", a.U),
                                  uncertainty("U_Std", a.U_Std),
                                  finite("Uequiv", std::span(&a.Uequiv, 1)),
                                  finite("U_Mul", a.U_Mul),
                                  finite("Charge", std::span(&a.Charge, 1)),
                                  finite("Vaviru", std::span(&a.Vaviru, 1)),
                                  finite("Free_Var", a.Free_Var),
                                  finite("Free_Var_Mul", a.Free_Var_Mul)};
    for (const std::string& f : faults)
        if (!f.empty()) return f;
    return {};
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
    // The atoms are read into a list of their own and kept only when none of them is out of
    // range; a file that ends inside the blocks still gives the atoms read before the end.
    Site_Atom_List_Type in;
    bool failed = false;
    Allocate_Atom_List(n, in, &failed);
    if (failed) {
        Allocate_Atom_List(0, list);
        ok = false;
        return;
    }
    std::size_t read = 0;  // atoms read, the last of them perhaps in part
    for (Site_Atom_Type& a : in.Atom) {
        ++read;
        const bool complete = visit_block(a, [unit](auto&& item) { return runtime::Read_Unformatted(unit, item).ok(); });
        if (!complete) {
            ok = false;
            break;
        }
    }
    for (std::size_t i = 0; i < read; ++i)
        if (const std::string fault = atom_fault(in.Atom[i]); !fault.empty()) {
            ok = false;
            Set_Atom_Lists_Error("Load_Atom_List_Record: atom " + std::to_string(i + 1) + " (" +
                                 detail::fixed_text(in.Atom[i].Label, Label_Length) + "): " + fault);
            return;
        }
    list = std::move(in);
}

}  // namespace LTMD_Atom_Lists
