// modalis: the members of the little group G_k among the coset representatives, their
// classes, and the chain of generators along which the irreps are built.
#include <cmath>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"
#include "tools/modalis/group/construction_support.hpp"
#include "tools/modalis/group/little_group.hpp"

namespace Modalis {

namespace {

enum Member_Class { Diagonal = 0, Trace_Zero = 1, Proper_Twofold = 2, Free = 3, Proper = 4 };

// Whether the integral vector n (k R - k) belongs to the reciprocal lattice of the centred
// cell: n . c integral for each centring vector c. The rhombohedral rule holds for the
// obverse centred cell on hexagonal axes only; on rhombohedral axes the cell is primitive
// although its lattice symbol is hR as well.
bool Reciprocal_Lattice_Vector(std::string_view symbol, const std::array<long, 3>& n) {
    const char letter = symbol.size() > 1 ? symbol[1] : ' ';
    if (letter == 'A') return (n[1] + n[2]) % 2 == 0;
    if (letter == 'B') return (n[0] + n[2]) % 2 == 0;
    if (letter == 'C') return (n[0] + n[1]) % 2 == 0;
    if (symbol.substr(0, 2) == "HR") {
        if (State().Space_Group.Lattice_Type != "R") return true;
        return (n[1] - n[0] + n[2]) % 3 == 0;
    }
    if (letter == 'F') return (n[0] + n[1]) % 2 == 0 && (n[1] + n[2]) % 2 == 0;
    if (letter == 'I') return (n[0] + n[1] + n[2]) % 2 == 0;
    return true;
}

bool In_Little_Group(const Augmented_Op& r, const Vec3<float>& k, std::string_view symbol) {
    std::array<long, 3> n{};
    for (int j = 0; j < 3; ++j) {
        const float v = float(r[0][j]) * k[0] + float(r[1][j]) * k[1] + float(r[2][j]) * k[2] - k[std::size_t(j)];
        n[std::size_t(j)] = std::lround(v);
        if (std::fabs(v - float(n[std::size_t(j)])) >= 1.0e-4f) return false;
    }
    return Reciprocal_Lattice_Vector(symbol, n);
}

void Classify_Member(int slot, const Augmented_Op& r) {
    auto& flags = State().Gk_Member_Class[std::size_t(slot - 1)];
    const int trace = r[0][0] + r[1][1] + r[2][2];
    const int det = Construction::Determinant_Of(r);
    flags[Diagonal] = r[0][1] == 0 && r[0][2] == 0 && r[1][0] == 0 && r[1][2] == 0 && r[2][0] == 0 && r[2][1] == 0;
    flags[Trace_Zero] = trace == 0;
    flags[Proper_Twofold] = trace == -1 && det == 1;
    flags[Free] = true;
    flags[Proper] = det > 0;
}

bool Same_Rotation(const Augmented_Op& a, const Augmented_Op& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a[i][j] != b[i][j]) return false;
    return true;
}

void Close_In(int member, Augmented_List& elements, int& next, int start, int& count,
              std::array<int, Max_Generators + 1>& starts) {
    if (count >= Max_Generators)
        Stop_Fatal(" => The little group needs more than 7 generators");
    // Gk_Members has 49 slots, the element lists 50: the generator is passed through a list.
    Augmented_List source{};
    source[1] = State().Gk_Members[std::size_t(member)];
    Extend_Group_By_Generator(source, 1, elements, next, start);
    ++count;
    starts[std::size_t(count)] = start;
}

// Steps shared by the chain of the program and its stand-alone form; the member count nk and
// the generator count come back, the element list and layer starts are filled.
void Build_Chain(std::string_view symbol, const Vec3<float>& k, int num_cosets,
                 const Augmented_List& representatives, std::array<int, Max_Generators + 1>& starts,
                 int& count, int& nk, Augmented_List& elements) {
    Modalis_State& state = State();
    for (auto& flags : state.Gk_Member_Class) flags = {};
    state.Gk_Member_Class[0][Diagonal] = true;
    state.Gk_Member_Class[0][Proper] = true;
    nk = 1;
    int inversion = 0;
    for (int r = 2; r <= num_cosets; ++r) {
        const Augmented_Op& op = representatives[std::size_t(r)];
        if (!In_Little_Group(op, k, symbol)) continue;
        if (nk >= Max_Ops) Stop_Fatal(" => The little group has more than 48 members");
        ++nk;
        state.Gk_Members[std::size_t(nk)] = op;
        Classify_Member(nk, op);
        const int trace = op[0][0] + op[1][1] + op[2][2];
        if (trace == -3 && Construction::Determinant_Of(op) == -1) inversion = nk;
    }

    elements[1] = Construction::Unit_Op();
    starts[0] = 1;
    int next = 2, start = 2;
    count = 0;
    for (int c = Diagonal; c <= Free; ++c)
        for (int j = 2; j <= nk; ++j) {
            const auto& flags = state.Gk_Member_Class[std::size_t(j - 1)];
            if (!flags[std::size_t(c)] || !flags[Free] || !flags[Proper]) continue;
            Close_In(j, elements, next, start, count, starts);
            for (int m = 2; m <= nk; ++m)
                for (int p = start - 1; p <= next - 1; ++p)
                    if (Same_Rotation(state.Gk_Members[std::size_t(m)], elements[std::size_t(p)]))
                        state.Gk_Member_Class[std::size_t(m - 1)][Free] = false;
            start = next;
        }
    if (next - 1 != nk) {
        int chosen = inversion;
        for (int c = Diagonal; c <= Free && chosen == 0; ++c)
            for (int j = 2; j <= nk && chosen == 0; ++j) {
                const auto& flags = state.Gk_Member_Class[std::size_t(j - 1)];
                if (flags[std::size_t(c)] && flags[Free]) chosen = j;
            }
        if (chosen != 0) {
            Close_In(chosen, elements, next, start, count, starts);
            start = next;
        }
    }
    // The proper members and one improper one generate the whole of G_k for every crystallographic
    // point group; anything else means the members do not form a group.
    if (next - 1 != nk)
        Stop_Fatal(" => The members of the little group do not close into a group of " + std::to_string(nk) +
                   " elements");
    if (count == 0) starts[1] = 1;
}

}  // namespace

namespace Construction {

void Write_Little_Group_Generator_Report(int unit, int count,
                                         const std::array<int, Max_Generators + 1>& starts,
                                         const Augmented_List& elements) {
    if (count >= 2)
        runtime::Write(unit, "(a,a,i1,a/)", " The little group can ", "be generated from the following ", count,
                       " elements:-");
    else
        runtime::Write(unit, "(a,a/)", " The little group can be ", "generated from the following elements: ");
    std::string text;
    for (int g = 1; g <= count; ++g) {
        const Augmented_Op& op = elements[std::size_t(starts[std::size_t(g)])];
        LTMD_Space_Group_Operations::Operator_Text_From_Matrix(Construction::Rotation_Of(op),
                                                               Construction::Translation_Of(op), text, 40);
        runtime::Write(unit, "(a,i1,a,a)", "  => GENk(", g, "): ",
                       std::string(LTMD_Text_Utilities::Trim_Blanks(text)));
    }
}

}  // namespace Construction

void Little_Group_Chain(const Augmented_List& representatives, int num_cosets,
                        const Vec3<float>& k, int& member_count) {
    Modalis_State& state = State();
    Build_Chain(state.Lattice_Symbol, k, num_cosets, representatives, state.Gk_Chain_Start, state.Gk_Num_Generators, member_count,
                state.Gk_Elements);
}

void Little_Group_Generators(int unit, std::string_view lattice_symbol, std::string_view label,
                             const Vec3<float>& k, int num_cosets, const Augmented_List& representatives,
                             Little_Group_Chain_Result& result) {
    std::array<int, Max_Generators + 1>& layer_starts = result.layer_starts;
    int &num_generators = result.num_generators, &member_count = result.member_count;
    Augmented_List& elements = result.elements;
    runtime::Write(unit, "(a,a/)", " THE GENERATORS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT ",
                   runtime::Fixed(label, 2));
    Build_Chain(LTMD_Text_Utilities::Upper_Case_Copy(lattice_symbol), k, num_cosets, representatives,
                layer_starts, num_generators, member_count, elements);
    // The stand-alone form names the identity as the one generator of the trivial group.
    if (num_generators == 0) {
        num_generators = 1;
        layer_starts[1] = 1;
    }
    Construction::Write_Little_Group_Generator_Report(unit, num_generators, layer_starts, elements);
}

}  // namespace Modalis
