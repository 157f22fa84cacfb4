// SHELX atom lines: continuation lines joined first, instructions told apart by their names,
// species, fixed parameters, free variables, PART occupancies and hydrogen atoms riding on
// their parent; the atom-like lines that cannot be read are noted with their line numbers.
#include <algorithm>
#include <cctype>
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

std::vector<Shelx_Line_Note> notes;

// The single finite number a word holds, or false.
bool word_number(std::string_view word, float& value, int& integer_part) {
    std::array<float, 2> v{};
    std::array<int, 2> iv{};
    int n = 0;
    LTMD_Text_Utilities::GETNUM(word, v, iv, n);
    const bool ok = !LTMD_Text_Utilities::Text_Utilities_Error && n == 1 && std::isfinite(v[0]);
    if (!ok) return false;
    value = v[0];
    integer_part = iv[0];
    return true;
}

bool integer_word(std::string_view word, int& value) {
    float v = 0.0f;
    int iv = 0;
    if (!word_number(word, v, iv) || v != float(iv)) return false;
    value = iv;
    return true;
}

// Hydrogen and deuterium: the atoms a rider does not take its U from.
bool is_hydrogen(const Site_Atom_Type& atom) {
    const std::string s = LTMD_Text_Utilities::Upper_Case_Copy(Trim_Blanks(atom.Chem_Symbol));
    return s == "H" || s == "D";
}

// A parameter in SHELXL's coding 10m + p (|p| at most 5): m = 0 leaves the value free as it
// stands; m = 1 fixes it at p; m > 1 ties it to free variable m, p fv(m) for a positive code
// and -p (fv(m) - 1) for a negative code -(10m + p). The same rule holds for coordinates,
// occupancies and displacement parameters. Returns the m of a free variable that the list does
// not define (the value is then left as it was), else 0.
int decode_parameter(float& v, int n_fvar, std::span<const float> fvar) {
    const double a = std::fabs(double(v));
    if (a <= 5.0) return 0;
    const double m = std::floor((a + 5.0) / 10.0);
    const double p = a - 10.0 * m;
    if (m < 2.0) {
        v = float(v > 0.0f ? p : -p);
        return 0;
    }
    if (m > double(n_fvar) || m > double(fvar.size())) return int(std::min(m, 1.0e9));
    const double f = fvar[std::size_t(m) - 1];
    v = float(v > 0.0f ? p * f : p * (1.0 - f));
    return 0;
}

void note(const shelx_detail::Joined_Line& line, std::string reason, int undefined_free_variable = 0,
          bool species_outside = false) {
    std::string text;
    for (const std::string& word : shelx_detail::Words(line.text)) text += (text.empty() ? "" : " ") + word;
    notes.push_back({line.first, std::move(text), std::move(reason), undefined_free_variable, species_outside});
}

struct Read_Atom {
    Site_Atom_Type atom;
    shelx_detail::Joined_Line joined;  // for a note made when the atom is completed
};

}  // namespace

const std::vector<Shelx_Line_Note>& Shelx_Atom_Notes() { return notes; }

int Shelx_Lines_Before_End(std::span<const std::string> lines, int n_end) {
    const int last = std::clamp(n_end, 0, int(lines.size()));
    for (int i = 1; i <= last; ++i) {
        const std::vector<std::string> words = shelx_detail::Words(lines[std::size_t(i - 1)]);
        if (!words.empty() && LTMD_Text_Utilities::Upper_Case_Copy(words[0]) == "END") return i - 1;
    }
    return last;
}

std::string Shelx_Note_Text(const Shelx_Line_Note& n) {
    return "line " + std::to_string(n.line) + ": " + n.reason + ": " + n.text;
}

void Extract_Shelx_Atoms(std::span<const std::string> lines, int n_ini, int n_end, int n_fvar,
                         std::span<const float> fvar, std::span<const std::string> species,
                         const LTMD_Unit_Cell::Cell_Type& cell, Site_Atom_List_Type& atoms) {
    using namespace shelx_detail;
    LTMD_Atom_Lists::Free_Atom_List(atoms);
    atoms.N_Atoms = 0;
    notes.clear();

    std::vector<Read_Atom> work;
    int part = 0;
    bool part_sof_given = false;
    float part_sof = 0.0f;
    for (const Joined_Line& joined : Join_Lines(lines, n_ini, n_end)) {
        const std::vector<std::string> words = Words(joined.text);
        if (words.empty()) continue;
        if (Is_Instruction(words[0])) {
            // PART n [sof]: atoms of a part n other than 0 take the sof of the PART line.
            if (LTMD_Text_Utilities::Upper_Case_Copy(words[0]) == "PART") {
                part = 0;
                part_sof_given = false;
                float value = 0.0f;
                int n = 0;
                if (words.size() >= 2 && integer_word(words[1], n)) part = n;
                if (words.size() >= 3 && word_number(words[2], value, n) && part != 0) {
                    part_sof = value;
                    part_sof_given = true;
                }
            }
            continue;
        }
        // The look of an atom: a label that begins with a letter, an integer species number and
        // a number after it.
        int sp = 0;
        float probe = 0.0f;
        int probe_int = 0;
        if (words.size() < 3 || !std::isalpha(static_cast<unsigned char>(words[0][0])) || !integer_word(words[1], sp) ||
            !word_number(words[2], probe, probe_int))
            continue;

        const int n_numbers = int(words.size()) - 2;
        std::vector<float> v(std::size_t(n_numbers), 0.0f);
        bool numbers = true;
        for (int k = 0; k < n_numbers && numbers; ++k) {
            int iv = 0;
            if (!word_number(words[std::size_t(k + 2)], v[std::size_t(k)], iv)) {
                note(joined, "not read as an atom, \"" + words[std::size_t(k + 2)] + "\" is no number");
                numbers = false;
            }
        }
        if (!numbers) continue;
        if (joined.continuation_missing) {
            note(joined, "not read as an atom, the line ends in \"=\" and no continuation line follows");
            continue;
        }
        if (n_numbers != 3 && n_numbers != 4 && n_numbers != 5 && n_numbers != 6 && n_numbers != 10) {
            note(joined, "not read as an atom, " + std::to_string(n_numbers) +
                             " numbers after the species (x y z [sof [Uiso [peak]]] or x y z sof U11 U22 U33 U23 "
                             "U13 U12 expected)");
            continue;
        }

        Read_Atom read;
        Site_Atom_Type& atom = read.atom;
        read.joined = joined;
        atom.Label = Cut(words[0], LTMD_Atom_Lists::Label_Length);
        // Species are numbered from 1 in the order of the SFAC list: an atom whose number
        // names none has no element and is left out. A file without species (the instruction
        // template, whose SFAC line the user fills in) places its atoms on species 0: they
        // are kept without a chemical symbol.
        const bool template_atom = sp == 0 && species.empty();
        if (!template_atom && (sp < 1 || std::size_t(sp) > species.size())) {
            note(joined,
                 "not read as an atom, species number " + std::to_string(sp) + " is outside the SFAC list (" +
                     std::to_string(species.size()) + " species)",
                 0, true);
            continue;
        }
        if (!template_atom) atom.Chem_Symbol = LTMD_Atom_Lists::Chemical_Symbol_Of(species[std::size_t(sp - 1)]);
        atom.X = {v[0], v[1], v[2]};
        if (n_numbers >= 4) atom.Occ = v[3];
        if (part_sof_given) atom.Occ = part_sof;
        if (n_numbers == 5 || n_numbers == 6) {
            atom.Uequiv = v[4];  // a sixth number (a Q peak's height) is not read
            atom.Thermal_Type = "isotr";
        } else if (n_numbers == 10) {
            // U11 U22 U33 U23 U13 U12 as SHELX writes them, stored 11 22 33 12 13 23.
            atom.U = {v[4], v[5], v[6], v[9], v[8], v[7]};
            atom.Thermal_Type = "aniso";
        }
        atom.U_Type = "u_ij";
        work.push_back(std::move(read));
    }

    // Completion, in file order: a rider looks back at atoms already completed. An atom whose
    // parameter refers to a free variable that the FVAR lines do not define is left out with a
    // note; the others are kept.
    std::vector<Read_Atom> kept;
    kept.reserve(work.size());
    for (Read_Atom& read : work) {
        Site_Atom_Type& atom = read.atom;
        // Every parameter the line gives; those it does not give are 0 and stay 0.
        int undefined = 0;
        for (float* value : {&atom.X[0], &atom.X[1], &atom.X[2], &atom.Occ, &atom.Uequiv, &atom.U[0], &atom.U[1],
                             &atom.U[2], &atom.U[3], &atom.U[4], &atom.U[5]}) {
            const int m = decode_parameter(*value, n_fvar, fvar);
            if (undefined == 0) undefined = m;
        }
        if (undefined != 0) {
            note(read.joined, "not read as an atom, a parameter refers to free variable " + std::to_string(undefined) +
                                  ", which the FVAR lines do not define", undefined);
            continue;
        }
        const bool aniso = atom.Thermal_Type == "aniso";
        if (aniso) {
            atom.Uequiv = LTMD_Unit_Cell::Equivalent_Isotropic_U(cell, atom.U);
            atom.Biso = atom.Uequiv * Shelx_Eight_Pi_Squared;
        } else if (atom.Uequiv < 0.0f) {
            const float s = -atom.Uequiv;
            if (s >= 0.5f && s <= 5.0f) {
                for (std::size_t j = kept.size(); j-- > 0;) {
                    if (is_hydrogen(kept[j].atom)) continue;
                    // The parent's Uiso: its equivalent isotropic U when anisotropic (set
                    // above), its own Uiso when isotropic.
                    atom.Uequiv = s * kept[j].atom.Uequiv;
                    atom.Biso = atom.Uequiv * Shelx_Eight_Pi_Squared;
                    break;
                }
            }
        }
        kept.push_back(std::move(read));
    }
    work = std::move(kept);

    LTMD_Atom_Lists::Allocate_Atom_List(int(work.size()), atoms);
    for (std::size_t k = 0; k < work.size(); ++k) atoms.Atom[k] = std::move(work[k].atom);
}

}  // namespace LTMD_Structure_Files
