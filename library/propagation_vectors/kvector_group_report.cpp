// Group of a propagation vector: the report of the star and the coset decomposition.
#include <algorithm>
#include <cstddef>
#include <string>

#include "library/maths/text_trim.hpp"
#include "library/propagation_vectors/kvector_group.hpp"
#include "library/propagation_vectors/kvector_group_internal.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Propagation_Vectors {

namespace {

using LTMD_Text_Utilities::Trim_Right;
using namespace kvector_detail;

// Prints a finished record in a fixed order: the input vector and its relation to -K, each arm of
// the star with the operators of its coset, the operators of Gk, and a closing note for some
// acentric groups. It relies on the layout left by Build_Propagation_Vector_Group, with Gk
// operators at the front of P, arm representatives at its back and one column of Co per arm. An
// operator number outside the symbol list prints as an empty symbol.
std::string symbol_of(const Symmetry_Group_Type& G, int op) {
    if (op < 1 || op > static_cast<int>(G.SYMOPSYMB.size())) return {};
    return std::string(Trim_Right(G.SYMOPSYMB[std::size_t(op - 1)]));
}

// "k_9 " up to arm 9, "k_10" from arm 10 on.
std::string arm_name(int j) {
    std::string name = "k_" + std::to_string(j);
    name.resize(4, ' ');
    return name;
}

}  // namespace

void Write_Propagation_Vector_Group(const Kvector_Group_Record& record, int unit) {
    const Symmetry_Group_Type& G = record.G;
    const std::string_view lattice = G.Lattice_Type;
    auto line = [unit](std::string_view text) { runtime::Write_Line(unit, text); };

    line("");
    line("      PROPAGATION VECTOR GROUP INFORMATION");
    line("      ====================================");
    line("");
    runtime::Write(unit, "(A,3F8.4,A)", " => The input propagation vector is: K=(", record.Star_K[0], " )");
    line(record.K_Equiv_Minus_K ? " => K .. IS .. equivalent to -K " : " => K .. IS NOT .. equivalent to -K ");
    line(" => The operators following the k-vectors constitute the co-set decomposition G[Gk]");
    line("    The list of equivalent k-vectors are also given on the right of operators.     ");
    runtime::Write(unit, "(A,I3,A)", " => The star of K is formed by the following ", record.Nk, " vectors:");
    line("");

    // Width of the widest operator symbol of G.
    int width = 0;
    // Multiplicity may exceed the stored symbols, so the smaller count bounds the loop.
    const int operators = std::min(G.Multiplicity, static_cast<int>(G.SYMOPSYMB.size()));
    for (int i = 0; i < operators; ++i)
        width = std::max(width, static_cast<int>(Trim_Right(G.SYMOPSYMB[std::size_t(i)]).size()));

    const Vec3<float> minus_k{-record.Star_K[0][0], -record.Star_K[0][1], -record.Star_K[0][2]};
    const int arms = std::clamp(record.Nk, 0, Max_Arms);
    for (int j = 1; j <= arms; ++j) {
        const Vec3<float>& arm = record.Star_K[std::size_t(j - 1)];
        // Arm 1 takes the last place of P, arm 2 the one before it, matching the order in which
        // the build stored them.
        const int r = record.P[std::size_t(Max_Group_Operators - j)];
        // Both prefixes are 11 characters long, so tagged and untagged arms stay aligned.
        const std::string label = std::string(K_Vectors_Equivalent(minus_k, arm, lattice) ? "  Eqv. -K: " : "           ") +
                                  arm_name(j) + " = (";
        line("");
        runtime::Write(unit, "(A,3F8.4,A,I3,2A)", label, arm, " )    Op: (", r, ") ", symbol_of(G, r));
        // Starts at the second row because the representative is already on the arm's own line.
        // Columns are filled without gaps, so the first 0 ends the list.
        for (int i = 2; i <= Max_Coset_Operators; ++i) {
            const int t = record.Co[std::size_t(i - 1)][std::size_t(j - 1)];
            if (t == 0) break;
            std::string symbol = symbol_of(G, t);
            symbol.resize(std::size_t(std::max<int>(width, 0)), ' ');
            // This is the plain product k R, not reduced by the lattice: under an arm (0.5,0,0) it
            // may read (-0.5,0,0). An operator beyond the list prints a zero vector.
            const Vec3<float> image = t <= static_cast<int>(G.SYMOP.size())
                                          ? Times_Rotation(record.Star_K[0], G.SYMOP[std::size_t(t - 1)].Rotation)
                                          : Vec3<float>{};
            // The 49 blanks set "Op:" under that of the arm line: 11 for the prefix, 4 for the arm
            // name, 4 for " = (", 24 for three F8.4 fields and 6 up to "Op:".
            runtime::Write(unit, "(A,I3,3A,3F8.4,A)", std::string(49, ' ') + "Op: (", t, ") ", symbol, "  -> ( ", image, " )");
        }
    }

    line("");
    line(" => G_k has the following symmetry operators: ");
    line("");
    const int ngk = std::clamp(record.Ngk, 0, Max_Group_Operators);
    for (int i = 1; i <= ngk; ++i) {
        const int op = record.P[std::size_t(i - 1)];
        runtime::Write(unit, "(A,I3,A,I3,2A)", "    ", i, " SYMM(", op, ") = ", symbol_of(G, op));
    }

    // The flag compares -K with K alone. Another arm may still be equivalent to -K, which the tag
    // on the arm lines shows, hence the conditional wording of the note.
    if (!record.K_Equiv_Minus_K && G.Centric_Code == 1) {
        line("");
        line(" => The original space group is non-centrosymmetric and K is not equivalent to -K");
        line("    If the vector k=-K does not appear within the arm of the K-vector, the propagation");
        line("    vector k=-K should be included in applications where final vector components have ");
        line("    to be real values.   ");
        line("");
    }
}

}  // namespace LTMD_Propagation_Vectors
