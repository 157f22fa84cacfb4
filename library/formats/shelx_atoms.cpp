// SHELX atom lines: species, fixed parameters, free variables, anisotropic lines joined by "="
// and hydrogen atoms riding on their parent.
#include <algorithm>
#include <cmath>
#include <vector>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/formats/shelx_files.hpp"
#include "library/formats/shelx_internal.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Atom_Lists::Site_Atom_Type;
using LTMD_Text_Utilities::Trim_Blanks;

// The single finite number a word holds, or false.
bool word_number(std::string_view word, float& value, int& integer_part) {
    std::array<float, 2> v{};
    std::array<int, 2> iv{};
    int n = 0;
    LTMD_Text_Utilities::GETNUM(word, v, iv, n);
    if (LTMD_Text_Utilities::Text_Utilities_Error || n != 1 || !std::isfinite(v[0])) return false;
    value = v[0];
    integer_part = iv[0];
    return true;
}

// Exactly four finite numbers on the continuation line of an anisotropic atom.
bool continuation_numbers(std::string_view line, std::array<float, 4>& u) {
    std::array<float, 5> v{};
    std::array<int, 5> iv{};
    int n = 0;
    LTMD_Text_Utilities::GETNUM(line, v, iv, n);
    if (LTMD_Text_Utilities::Text_Utilities_Error || n != 4) return false;
    for (int k = 0; k < 4; ++k) {
        if (!std::isfinite(v[std::size_t(k)])) return false;
        u[std::size_t(k)] = v[std::size_t(k)];
    }
    return true;
}

std::string chemical_symbol(std::string_view entry) {
    std::string s(entry.substr(0, std::min<std::size_t>(2, entry.size())));
    if (!s.empty()) s[0] = LTMD_Text_Utilities::Upper_Case_Copy(s.substr(0, 1))[0];
    if (s.size() > 1) s[1] = LTMD_Text_Utilities::Lower_Case_Copy(s.substr(1, 1))[0];
    return std::string(LTMD_Text_Utilities::Trim_Right(s));
}

bool is_hydrogen(const Site_Atom_Type& atom) {
    const std::string_view s = Trim_Blanks(atom.Chem_Symbol);
    return s == "H" || s == "h";
}

// Occupancy in SHELX's coding; false when it refers to a free variable not defined.
bool decode_occupancy(float& v, int n_fvar, std::span<const float> fvar) {
    const double a = std::fabs(double(v));
    if (a <= 10.0) return true;
    const double m = std::floor(a / 10.0);
    if (m >= 2.0) {
        if (m > double(n_fvar) || m > double(fvar.size())) return false;
        if (a > 10.0 * m) {
            const float f = fvar[std::size_t(m) - 1];
            v = v > 0.0f ? float(a - 10.0 * m) * f : float(a - 10.0 * m) * (1.0f - f);
            return true;
        }
    }
    if (v > 10.0f) v -= 10.0f;
    return true;
}

}  // namespace

void Extract_Shelx_Atoms(std::span<const std::string> lines, int n_ini, int n_end, int n_fvar,
                         std::span<const float> fvar, std::span<const std::string> species,
                         const LTMD_Unit_Cell::Cell_Type& cell, Site_Atom_List_Type& atoms) {
    using namespace shelx_detail;
    LTMD_Atom_Lists::Free_Atom_List(atoms);
    atoms.N_Atoms = 0;
    const int first = std::max(n_ini, 1);
    const int last = std::min<int>(n_end, int(lines.size()));

    std::vector<Site_Atom_Type> work;
    if (last >= first) work.reserve(std::size_t(last - first + 1));
    std::array<std::string, Shelx_Atom_Words> words;
    for (int i = first; i <= last; ++i) {
        const std::string_view full = lines[std::size_t(i - 1)];
        const std::string_view line = full.substr(0, std::min(full.size(), Shelx_Atom_Line_Length));
        if (Trim_Blanks(line).empty()) continue;
        int nw = 0;
        LTMD_Text_Utilities::Split_Words_Quoted(line, words, nw, Shelx_Atom_Word_Length);
        if (nw < 5 || nw > 9) continue;
        const std::string name = LTMD_Text_Utilities::Upper_Case_Copy(words[0]);
        if (name == "FVAR" || name == "UNIT") continue;

        const int tested = nw <= 6 ? nw : (nw <= 8 ? 7 : 8);
        std::array<float, 9> v{};
        std::array<int, 9> iv{};
        bool numbers = true;
        for (int k = 2; k <= tested && numbers; ++k)
            numbers = word_number(words[std::size_t(k - 1)], v[std::size_t(k - 1)], iv[std::size_t(k - 1)]);
        if (!numbers) continue;
        std::array<float, 4> u_rest{};
        // The continuation line is then examined as a line of its own as well.
        if (nw == 9 && (i + 1 > last || !continuation_numbers(lines[std::size_t(i)], u_rest))) continue;

        const int sp = iv[1];
        if (sp < 0 || std::size_t(sp) > species.size()) {
            Set_Structure_File_Error("Atom " + Cut(words[0], LTMD_Atom_Lists::Label_Length) + ": species number " +
                                     std::to_string(sp) + " is outside the SFAC list");
            return;
        }
        Site_Atom_Type atom;
        atom.Label = Cut(words[0], LTMD_Atom_Lists::Label_Length);
        atom.Chem_Symbol = sp == 0 ? std::string() : chemical_symbol(species[std::size_t(sp - 1)]);
        atom.X = {v[2], v[3], v[4]};
        if (nw >= 6) atom.Occ = v[5];
        if (nw == 7 || nw == 8) {
            atom.Uequiv = v[6];
            atom.Thermal_Type = "isotr";
        } else if (nw == 9) {
            atom.U = {v[6], v[7], u_rest[0], u_rest[3], u_rest[2], u_rest[1]};
            atom.Thermal_Type = "aniso";
        }
        atom.U_Type = "u_ij";
        work.push_back(std::move(atom));
    }

    // Completion, in file order: a rider looks back at atoms already completed.
    for (std::size_t k = 0; k < work.size(); ++k) {
        Site_Atom_Type& atom = work[k];
        for (auto& x : atom.X)
            if (x >= 10.0f) x -= 10.0f;
        const float written = atom.Occ;
        if (!decode_occupancy(atom.Occ, n_fvar, fvar)) {
            Set_Structure_File_Error("Atom " + atom.Label + ": the occupancy " + std::to_string(written) +
                                     " refers to a free variable that the FVAR line does not define");
            return;
        }
        if (atom.Thermal_Type == "aniso") {
            atom.Uequiv = LTMD_Unit_Cell::Equivalent_Isotropic_U(cell, atom.U);
            atom.Biso = atom.Uequiv * Shelx_Eight_Pi_Squared;
        } else if (atom.Uequiv < 0.0f) {
            const float s = -atom.Uequiv;
            if (s >= 0.5f && s <= 5.0f) {
                for (std::size_t j = k; j-- > 0;) {
                    if (is_hydrogen(work[j])) continue;
                    // The parent's Uiso: its equivalent isotropic U when anisotropic (set
                    // above), its own Uiso when isotropic.
                    atom.Uequiv = s * work[j].Uequiv;
                    atom.Biso = atom.Uequiv * Shelx_Eight_Pi_Squared;
                    break;
                }
            }
        }
    }

    LTMD_Atom_Lists::Allocate_Atom_List(int(work.size()), atoms);
    std::move(work.begin(), work.end(), atoms.Atom.begin());
}

}  // namespace LTMD_Structure_Files
