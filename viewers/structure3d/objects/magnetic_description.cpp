// The magnetic structure description: lattice letter, propagation vectors, symmetry operator
// texts and their magnetic operator texts, with the k-vector edits of the magnetic dialog.
#include "viewers/structure3d/objects/magnetic_description.hpp"

#include <algorithm>

#include "viewers/structure3d/objects/magnetic_atoms.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"

namespace Scenexa {

namespace {

// Keeps one shared magnetic description and edits it in place. Storing replaces the whole record,
// trims the counts to the data and gives each symmetry operator the same number of magnetic texts.
// The k vectors are numbered from 1, and edits with a number outside the table do nothing. Atoms
// already made are not updated here: their terms look up k vectors by number whenever a moment is
// computed.
std::string Text_80(std::string_view text) {
    std::string result(text.substr(0, std::min<std::size_t>(text.size(), 80)));
    while (!result.empty() && result.back() == ' ') result.pop_back();
    return result;
}

}  // namespace

void Store_Magnetic_Description(std::string_view lattice, std::span<const Vec3f> k,
                                std::span<const std::string> symm,
                                const std::vector<std::vector<std::string>>& msym, int nk, int nsym, int nset) {
    Objects_State& objects = Objects_Part();
    // The old record goes first, so an empty lattice text leaves the letter unset instead of
    // keeping the previous one. The arguments must not refer to the stored tables, which are
    // released before the copying.
    Free_Magnetic_Description();
    // Counts beyond what the caller passed cannot be copied: they are cut to the given data.
    nk = std::clamp(nk, 0, static_cast<int>(k.size()));
    nsym = std::clamp(nsym, 0, static_cast<int>(symm.size()));
    nset = std::max(nset, 0);
    if (nset > Max_Magnetic_Operator_Sets) {
        objects.Magnetic_Message = "More than " + std::to_string(Max_Magnetic_Operator_Sets) +
                           " magnetic operators per symmetry operator: the first " +
                           std::to_string(Max_Magnetic_Operator_Sets) + " are kept";
        nset = Max_Magnetic_Operator_Sets;
    }
    if (!lattice.empty()) objects.Magnetic_Description.lattice_letter = lattice.front();
    // The table exists even when nk is 0, so it is then present but empty.
    objects.Magnetic_Description.k_vectors.emplace(k.begin(), k.begin() + nk);
    auto& texts = objects.Magnetic_Description.symmetry_texts.emplace();
    for (int o = 0; o < nsym; ++o) texts.push_back(Text_80(symm[static_cast<std::size_t>(o)]));
    auto& operators = objects.Magnetic_Description.magnetic_operator_texts.emplace();
    for (int o = 0; o < nsym; ++o) {
        auto& sets = operators.emplace_back();
        for (int s = 0; s < nset; ++s) {
            // An entry the caller's table does not hold stays blank.
            const bool held = static_cast<std::size_t>(o) < msym.size() &&
                              static_cast<std::size_t>(s) < msym[static_cast<std::size_t>(o)].size();
            // Blank entries still count as sets, so the check by size in Keep_Moment_Terms accepts
            // them.
            sets.push_back(held ? Text_80(msym[static_cast<std::size_t>(o)][static_cast<std::size_t>(s)])
                                : std::string());
        }
    }
}

// Assigning a fresh record returns it to its default state.
void Free_Magnetic_Description() { Objects_Part().Magnetic_Description = Magnetic_Description_Type{}; }

void Append_K_Vector(const Vec3f& k) {
    Objects_State& objects = Objects_Part();
    if (!objects.Magnetic_Description.k_vectors) objects.Magnetic_Description.k_vectors.emplace();
    objects.Magnetic_Description.k_vectors->push_back(k);
}

void Remove_K_Vector(int c) {
    auto& table = Objects_Part().Magnetic_Description.k_vectors;
    if (!table || c < 1 || c > static_cast<int>(table->size())) return;
    // Later vectors move down by one: after removing the first of three, number 2 names the old
    // third, and a term with number 3 has a zero moment.
    table->erase(table->begin() + (c - 1));
}

void Replace_K_Vector(int c, const Vec3f& k) {
    auto& table = Objects_Part().Magnetic_Description.k_vectors;
    if (!table || c < 1 || c > static_cast<int>(table->size())) return;
    (*table)[static_cast<std::size_t>(c - 1)] = k;
}

}  // namespace Scenexa
