// Translationengleiche subgroups of a space group and its multiplication table.
#include "library/symmetry/space_group_subgroups.hpp"

#include <algorithm>
#include <string>

#include "library/maths/numerics.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_utilities.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_hall.hpp"
#include "library/symmetry/space_group_operators.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

constexpr std::size_t Subgroup_Generator_Length = 30;
constexpr std::size_t Max_Subgroup_Generators = std::size_t(Max_Operators);  // operator texts of the parent at most

using LTMD_Text_Utilities::Trim_Right;

std::string generator_text(const Symmetry_Group_Type& g, int i) {
    if (i < 1 || std::size_t(i) > g.SYMOPSYMB.size()) return std::string();
    const std::string& s = g.SYMOPSYMB[std::size_t(i - 1)];
    return std::string(Trim_Right(std::string_view(s).substr(0, std::min(s.size(), Subgroup_Generator_Length))));
}

bool same_group(const Symmetry_Group_Type& a, const Symmetry_Group_Type& b) {
    if (a.Multiplicity == 0 || b.Multiplicity == 0 || a.Multiplicity != b.Multiplicity) return false;
    return LTMD_Text_Utilities::String_Sets_Equal(a.SYMOPSYMB, a.Multiplicity, b.SYMOPSYMB, b.Multiplicity,
                                                  Operator_Text_Length, Operator_Text_Length);
}

}  // namespace

void Translationengleiche_Subgroups(const Symmetry_Group_Type& parent, std::span<Symmetry_Group_Type> subgroups,
                                    int& count, std::vector<std::vector<bool>>* membership) {
    for (Symmetry_Group_Type& g : subgroups) g = Symmetry_Group_Type{};
    count = 0;
    const bool centric = parent.Centric_Code != 1;
    const int m = centric ? 2 * parent.Num_Ops : parent.Num_Ops;

    // Centring translations head every generator list.
    std::vector<std::string> list;
    for (int i = 2; i <= parent.Num_Lattice_Points && list.size() < Max_Subgroup_Generators; ++i)
        list.push_back(generator_text(parent, 1 + m * (i - 1)));
    const std::size_t base = list.size();
    const std::string inversion = centric ? generator_text(parent, parent.Num_Ops + 1) : std::string();

    int d = 0;
    bool full = false;
    // Builds the group of the current list (and of the list with the inversion); false once
    // the result array is full.
    auto try_candidate = [&]() {
        for (bool with_inversion = false;; with_inversion = true) {
            if (std::size_t(d) == subgroups.size()) return false;
            Symmetry_Group_Type& g = subgroups[std::size_t(d)];
            Set_SpaceGroup("", g, std::span<const std::string>(list), int(list.size()), "gen");
            // A build that produced no operators is no subgroup: its error stays in the pair.
            const bool repeated = g.Multiplicity <= 0 ||
                                  std::any_of(subgroups.begin(), subgroups.begin() + d,
                                              [&](const Symmetry_Group_Type& h) { return same_group(g, h); });
            if (repeated) {
                g = Symmetry_Group_Type{};
                return true;
            }
            Hall_Symbol_From_Operators(g);
            ++d;
            if (!centric || with_inversion || list.size() >= Max_Subgroup_Generators) return true;
            list.push_back(inversion);
        }
    };
    auto candidate = [&](std::initializer_list<int> operators) {
        list.resize(base);
        for (int i : operators)
            if (list.size() < Max_Subgroup_Generators) list.push_back(generator_text(parent, i));
        return try_candidate();
    };

    full = !candidate({});
    for (int i = 2; i <= m && !full; ++i) full = !candidate({i});
    for (int i = 2; i <= m - 1 && !full; ++i)
        for (int j = i + 1; j <= m && !full; ++j) full = !candidate({i, j});
    count = d;
    if (full || !membership) return;

    // Each operator of the parent is looked for among all the texts of the subgroup: a
    // subgroup built from its generators need not list its operators in the parent's order
    // (P -4 in P -4 3 m lists -x,-y,z after -y,x,-z, where the parent has it first).
    for (auto& row : *membership) std::fill(row.begin(), row.end(), false);
    for (int k = 0; k < count; ++k) {
        const Symmetry_Group_Type& g = subgroups[std::size_t(k)];
        const int mk = std::min(g.Multiplicity, int(g.SYMOPSYMB.size()));
        for (int j = 0; j < std::min(parent.Multiplicity, int(parent.SYMOPSYMB.size())); ++j) {
            const std::string_view text = Trim_Right(parent.SYMOPSYMB[std::size_t(j)]);
            for (int q = 0; q < mk; ++q) {
                if (Trim_Right(g.SYMOPSYMB[std::size_t(q)]) != text) continue;
                if (std::size_t(j) < membership->size() && std::size_t(k) < (*membership)[std::size_t(j)].size())
                    (*membership)[std::size_t(j)][std::size_t(k)] = true;
                break;
            }
        }
    }
}

void Group_Multiplication_Table(const Symmetry_Group_Type& group, LTMD::Matrix<int>& table,
                                std::optional<bool> full) {
    std::fill(table.data.begin(), table.data.end(), 0);
    const bool all = full.value_or(false);
    int n = all ? group.Multiplicity : (group.Centric_Code == 1 ? group.Num_Ops : 2 * group.Num_Ops);
    const std::string lattice = all ? std::string("P") : group.Lattice_Type;
    if (n < 1) return;
    if (n > int(group.SYMOP.size()) || table.rows < n || table.cols < n) {
        Set_Space_Group_Error(" Multiplication table of " + std::to_string(n) + " operators does not fit: " +
                              std::string(Trim_Right(group.HM_Symbol)));
        return;
    }
    // A Z lattice is the group's own centring: the working lattice that the letter names
    // elsewhere is that of the last group built, which need not be this one.
    const auto equal_modulo_lattice = [&](const Symmetry_Operator_Type& a, const Symmetry_Operator_Type& b) {
        if (lattice != "Z") return Operators_Equal_Modulo_Lattice(a, b, lattice);
        if (a.Rotation != b.Rotation) return false;
        const Vec3<float> d = {a.Translation[0] - b.Translation[0], a.Translation[1] - b.Translation[1],
                               a.Translation[2] - b.Translation[2]};
        if (LTMD_Numerics::Is_Integer_Vector(d)) return true;
        return std::any_of(group.Centring_Vectors.begin(), group.Centring_Vectors.end(), [&](const Vec3<float>& c) {
            return LTMD_Numerics::Is_Integer_Vector(Vec3<float>{d[0] - c[0], d[1] - c[1], d[2] - c[2]});
        });
    };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const Symmetry_Operator_Type p = Operator_Product(group.SYMOP[std::size_t(i)], group.SYMOP[std::size_t(j)]);
            int found = 0;
            for (int k = 0; k < n && found == 0; ++k)
                if (equal_modulo_lattice(p, group.SYMOP[std::size_t(k)])) found = k + 1;
            if (found == 0) {
                Set_Space_Group_Error(" Problems constructing the multiplication Table of the space group: " +
                                      std::string(Trim_Right(group.HM_Symbol)));
                return;
            }
            table(i, j) = found;
        }
    }
}

}  // namespace LTMD_Space_Group_Operations
