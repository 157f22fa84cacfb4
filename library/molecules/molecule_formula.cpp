// Sum formula and molecular weight.
#include "library/molecules/molecule_formula.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/tables/element_scattering_data.hpp"

namespace LTMD_Molecules {

namespace {

using LTMD_Element_Scattering_Data::CHEM_INFO;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// A text as a two-character field: cut or blank-padded.
std::string two_characters(std::string_view s) {
    // Short input is padded, so "C" becomes "C " and an empty text two blanks; both sides of the
    // later comparison thus have equal length.
    std::string field(s.substr(0, 2));
    field.resize(2, ' ');
    return field;
}

// The counts of one call over the element table, which it loads when needed and releases
// only when it loaded it.
class Species_Counter {
public:
    // Whether the table was empty must be recorded before it is filled, because the destructor
    // relies on that answer. Counts and keys are sized after the fill, so that index k means the
    // same entry in counts_, keys_ and CHEM_INFO.
    Species_Counter() : loaded_here_(CHEM_INFO.empty()) {
        if (loaded_here_) LTMD_Element_Scattering_Data::Fill_Element_Table();
        counts_.assign(CHEM_INFO.size(), 0);
        for (const auto& entry : CHEM_INFO) keys_.push_back(two_characters(entry.Symbol));
    }
    ~Species_Counter() {
        if (loaded_here_) LTMD_Element_Scattering_Data::Free_Element_Table();
    }
    // A copy would carry loaded_here_ along and release the table a second time.
    Species_Counter(const Species_Counter&) = delete;
    Species_Counter& operator=(const Species_Counter&) = delete;

    // One atom of a two-character symbol; the first entry with the same upper-case characters.
    void count(std::string_view symbol) {
        // Only the incoming symbol is raised to upper case; the keys stay as the table spells
        // them, so an entry can match only if its symbol is stored in upper case.
        const std::string key = LTMD_Text_Utilities::Upper_Case_Copy(two_characters(symbol));
        const auto it = std::find(keys_.begin(), keys_.end(), key);
        if (it != keys_.end()) ++counts_[static_cast<std::size_t>(it - keys_.begin())];
    }

    // Reads the atomic weights from CHEM_INFO, so it has to run while the counter, and with it the
    // table, is still alive.
    void write(std::string& formula, float* weight, std::size_t formula_length) const {
        float sum = 0.0f;
        std::string text;
        for (std::size_t k = 0; k < counts_.size(); ++k) {
            const int n = counts_[k];
            if (n == 0) continue;
            // Every key is exactly two characters long, so taking the second is always in range:
            // "FE" gives "Fe", and "C " keeps its blank until the trim below.
            const std::string symbol = two_characters(keys_[k].substr(0, 1) +
                                                      LTMD_Text_Utilities::Lower_Case_Copy(keys_[k].substr(1, 1)));
            // The count left-adjusted in at least five columns ("4    "), a longer one whole.
            std::string count = std::to_string(n);
            // Only short counts are resized; an unconditional resize would cut 123456 to 12345.
            if (count.size() < 5) count.resize(5, ' ');
            // Trimming the text so far removes the padding of the previous count: "C1    "
            // followed by H and 4 becomes "C1H4    ".
            text = std::string(Trim_Right(text)) + std::string(Trim_Right(symbol)) + count;
            sum += static_cast<float>(n) * CHEM_INFO[k].Atomic_Weight;
        }
        // The cut affects the text alone, and the weight still covers every counted atom. With
        // formula_length 3, "C1H4" is returned as "C1H".
        formula = std::string(Trim_Right(std::string_view(text).substr(0, formula_length)));
        if (weight) *weight = sum;
    }

private:
    bool loaded_here_;
    std::vector<int> counts_;
    std::vector<std::string> keys_;
};

// Clears both results so that no value from an earlier call survives, without loading the table.
void nothing_to_count(std::string& formula, float* weight) {
    formula.clear();
    if (weight) *weight = 0.0f;
}

// Atoms a list may show: its count bounded by the records it holds.
std::size_t held(int count, std::size_t size) {
    // The sign is tested before the cast, as a negative count would turn into a huge unsigned
    // number and select every record. A count of 5 over 3 records gives 3.
    return count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), size);
}

}  // namespace

void Formula_Of_Atom_List(const LTMD_Atom_Lists::Site_Atom_List_Type& atoms, std::string& formula, float* weight,
                          std::size_t formula_length) {
    const std::size_t n = held(atoms.N_Atoms, atoms.Atom.size());
    if (n == 0) return nothing_to_count(formula, weight);
    Species_Counter counter;
    for (std::size_t i = 0; i < n; ++i) counter.count(atoms.Atom[i].Chem_Symbol);
    counter.write(formula, weight, formula_length);
}

void Formula_Of_Molecular_Crystal(const Molecular_Crystal_Record& crystal, std::string& formula, float* weight,
                                  std::size_t formula_length) {
    const std::size_t n_free = held(crystal.N_Free_Atoms, crystal.Free_Atoms.size());
    const std::size_t n_molecules = held(crystal.N_Molecules, crystal.Molecules.size());
    // Molecules that hold no atoms still pass this test; write then finds only zero counts and
    // returns an empty formula and weight 0.
    if (n_free == 0 && n_molecules == 0) return nothing_to_count(formula, weight);
    // One counter serves free atoms and molecules alike, so a species found in both gets a single
    // entry: two free O and one in a molecule give "O3".
    Species_Counter counter;
    for (std::size_t i = 0; i < n_free; ++i) counter.count(crystal.Free_Atoms[i].Chem_Symbol);
    for (std::size_t k = 0; k < n_molecules; ++k) {
        const Molecule_Record& m = crystal.Molecules[k];
        const std::size_t n = held(m.N_Atoms, m.Atom_Species.size());
        for (std::size_t i = 0; i < n; ++i) counter.count(m.Atom_Species[i]);
    }
    counter.write(formula, weight, formula_length);
}

void Formula_Of_Molecule(const Molecule_Record& molecule, std::string& formula, float* weight,
                         std::size_t formula_length) {
    const std::size_t n = held(molecule.N_Atoms, molecule.Atom_Species.size());
    if (n == 0) return nothing_to_count(formula, weight);
    Species_Counter counter;
    std::string symbol;
    for (std::size_t i = 0; i < n; ++i) {
        // The label is reduced to its element first, since count looks at two characters only and
        // would take the digit of "C12" as part of the symbol.
        LTMD_Element_Scattering_Data::Element_Z_From_Label(Trim_Left(molecule.Atom_Species[i]), symbol);
        counter.count(symbol);
    }
    counter.write(formula, weight, formula_length);
}

}  // namespace LTMD_Molecules
