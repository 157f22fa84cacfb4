// Helpers shared by the bond-valence routines: texts of fixed width, species checks and the
// text files that are written whole.
#pragma once

#include "platform/runtime/whole_file.hpp"
#include <algorithm>
#include <cmath>
#include <climits>
#include <string>
#include <string_view>

#include "library/geometry/bond_valence.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Bond_Valence::detail {

// The text blank-padded or cut to n characters.
inline std::string Field(std::string_view text, std::size_t n) {
    std::string s(text.substr(0, std::min(n, text.size())));
    s.resize(n, ' ');
    return s;
}

// Nearest integer, halves away from zero, held within the range of int (a field too narrow for
// it then shows asterisks); a value that is not a number gives 0.
inline int Nearest_Int(double x) {
    if (std::isnan(x)) return 0;
    if (x >= double(INT_MAX)) return INT_MAX;
    if (x <= double(INT_MIN)) return INT_MIN;
    return int(std::lround(x));
}

// The atoms the list both counts and holds, or -1 when it holds fewer than it counts.
inline int Held_Atoms(const Bond_Valence_Atom_List_Type& list) {
    if (list.Atom_Count <= 0) return 0;
    return std::size_t(list.Atom_Count) <= list.Atoms.size() ? list.Atom_Count : -1;
}

// True when the species arrays hold Species_Count entries and the counts add up.
inline bool Species_Consistent(const Bond_Valence_Atom_List_Type& list) {
    return list.Species_Count >= 0 && list.Cation_Count >= 0 && list.Anion_Count >= 0 &&
           list.Cation_Count + list.Anion_Count == list.Species_Count &&
           list.Species_Symbols.size() >= std::size_t(list.Species_Count) &&
           list.Species_Radii.size() >= std::size_t(list.Species_Count);
}

// True when every table is Species_Count x Species_Count.
template <class... T>
bool Tables_Sized(int n, const LTMD::Matrix<T>&... tables) {
    return ((tables.rows == n && tables.cols == n) && ...);
}

// Species number (1-based) of an atom when it names a species of the list, else 0.
inline int Species_Of(const Bond_Valence_Atom_List_Type& list, const Site_Atom_Type& atom) {
    const int s = atom.Ind[0];
    return s >= 1 && s <= list.Species_Count ? s : 0;
}

// Sign of an atom's charge: -1 below 0, +1 otherwise.
inline int Charge_Sign(float charge) { return charge < 0.0f ? -1 : 1; }

// A text file written to a temporary file beside its target, on a free unit, and renamed over
// the target by Commit, so that a failure never leaves a partial file nor loses an earlier one.
class Whole_Text_File {
public:
    // Opens the temporary file; false when no unit is free or the file cannot be created.
    bool Open(std::string_view target) { return file_.Open(std::string(LTMD_Text_Utilities::Trim_Right(target))); }
    int Unit() const { return file_.Unit(); }
    // One line, or the records of a format; a failure is remembered for Commit.
    void Line(std::string_view text = {}) { file_.Check(runtime::Write_Line(file_.Unit(), text)); }
    template <class... A>
    void Write(std::string_view format, const A&... items) {
        file_.Check(runtime::Write(file_.Unit(), format, items...));
    }
    // Closes and renames; false (the target untouched) when the file could not be completed.
    bool Commit() { return file_.Commit(); }
    void Discard() { file_.Abandon(); }
    const std::string& Target() const { return file_.Target(); }

private:
    runtime::Whole_File file_;
};

}  // namespace LTMD_Bond_Valence::detail
