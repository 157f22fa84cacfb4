// Building, copying and freeing atom records and lists; species-pair codes of atom labels.
#include <algorithm>
#include <cctype>
#include <exception>

#include "library/crystal/atom_lists.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Atom_Lists {

namespace detail {

std::string fixed_text(std::string_view text, std::size_t length) {
    return std::string(LTMD_Text_Utilities::Trim_Right(text.substr(0, std::min(text.size(), length))));
}

}  // namespace detail

void Clear_Atom_Lists_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Atom_Lists_Error, Atom_Lists_Error_Message); }

void Set_Atom_Lists_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Atom_Lists_Error, Atom_Lists_Error_Message, message, Error_Message_Length);
}

void Set_Atom_Defaults(Site_Atom_Type& atom) { atom = Site_Atom_Type{}; }

void Set_Magnetic_Atom_Defaults(Magnetic_Atom_Type& atom) { atom = Magnetic_Atom_Type{}; }

namespace {

// Frees the records and allocates max(n, 0) default ones; false (and no records) when they
// cannot be obtained.
template <class Atom>
bool fresh_records(std::vector<Atom>& atoms, int n) {
    atoms.clear();
    atoms.shrink_to_fit();
    try {
        atoms.resize(std::size_t(std::max(n, 0)));
    } catch (const std::exception&) {
        atoms.clear();
        return false;
    }
    return true;
}

template <class Atom>
void release(std::vector<Atom>& atoms) {
    atoms.clear();
    atoms.shrink_to_fit();
}

}  // namespace

void Allocate_Atom_List(int n, Site_Atom_List_Type& list, bool* err) {
    list.N_Atoms = n;
    const bool ok = fresh_records(list.Atom, n);
    if (!ok) list.N_Atoms = 0;
    if (err) *err = !ok;
}

void Create_Magnetic_Site_List(int n, Magnetic_Site_List_Type& list, std::optional<int> option,
                               std::optional<Vec3<float>> direction) {
    list.N_Atoms = n;
    list.Option_Set = false;
    list.Option_Value = 0;
    list.Direction = {0.0f, 0.0f, 1.0f};
    // A failure is not reported here; the list then keeps its count with no records behind it.
    fresh_records(list.Atom, n);
    if (option) {
        list.Option_Set = true;
        list.Option_Value = *option;
    }
    if (direction) list.Direction = *direction;
}

void Free_Atom_List(Site_Atom_List_Type& list) { release(list.Atom); }

void Free_Magnetic_Site_List(Magnetic_Site_List_Type& list) { release(list.Atom); }

void Copy_Atom_List(const Site_Atom_List_Type& source, Site_Atom_List_Type& target) {
    if (&source == &target) return;
    Free_Atom_List(target);
    target.N_Atoms = 0;
    const std::size_t n = std::size_t(std::max(source.N_Atoms, 0));
    try {
        std::vector<Site_Atom_Type> atoms(n);
        // A source whose count exceeds its array (freed records) gives default records
        // beyond what it holds rather than a read past its end.
        std::copy_n(source.Atom.begin(), std::min(n, source.Atom.size()), atoms.begin());
        target.Atom = std::move(atoms);
        target.N_Atoms = source.N_Atoms;
    } catch (const std::exception&) {
        target.Atom.clear();
    }
}

void Set_Atom_List_Uequiv(const LTMD_Unit_Cell::Cell_Type& cell, Site_Atom_List_Type& list) {
    const std::size_t n = std::min(std::size_t(std::max(list.N_Atoms, 0)), list.Atom.size());
    for (std::size_t i = 0; i < n; ++i)
        list.Atom[i].Uequiv = LTMD_Unit_Cell::Equivalent_Isotropic_U(cell, list.Atom[i].U);
}

namespace {

constexpr std::size_t Species_Length = 4;

// The 4-character half of a species-pair code for one label.
std::string species_half(std::string_view label) {
    const std::size_t underscore = label.find('_');
    std::string_view species = underscore == std::string_view::npos ? label : label.substr(0, underscore);
    species = species.substr(0, std::min(species.size(), Species_Length));
    std::string half(species);
    half.resize(Species_Length, ' ');
    return half;
}

// True when the species of label, cut or padded to 4 characters as Species_Pair_Code writes
// it, is the whole name: F is not Fe, O is not Os.
bool species_matches(std::string_view label, std::string_view name) { return species_half(label) == name; }

}  // namespace

std::string Chemical_Symbol_Of(std::string_view species) {
    std::string symbol;
    const std::string_view s = LTMD_Text_Utilities::Trim_Left(species);
    if (s.empty()) return symbol;
    symbol += static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (s.size() > 1 && std::isalpha(static_cast<unsigned char>(s[1])))
        symbol += static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
    return symbol;
}

std::string Species_Pair_Code(std::string_view label1, std::string_view label2) {
    return detail::fixed_text(species_half(label1) + species_half(label2), 2 * Species_Length);
}

bool Labels_Match_Species_Pair(std::string_view label1, std::string_view label2, std::string_view pair) {
    const std::size_t l1 = label1.find('_');
    const std::size_t l2 = label2.find('_');
    if (l1 == std::string_view::npos || l2 == std::string_view::npos) return false;
    std::string code(pair.substr(0, std::min(pair.size(), 2 * Species_Length)));
    code.resize(2 * Species_Length, ' ');
    const std::string_view first = std::string_view(code).substr(0, Species_Length);
    const std::string_view second = std::string_view(code).substr(Species_Length, Species_Length);
    return (species_matches(label1, first) && species_matches(label2, second)) ||
           (species_matches(label1, second) && species_matches(label2, first));
}

}  // namespace LTMD_Atom_Lists
