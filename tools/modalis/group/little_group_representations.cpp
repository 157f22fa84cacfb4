// modalis: the driver of the little-group construction: cosets of the space group, G_k and
// its chain, the irreps by Zak's method, and their hand-over to the working group.
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"
#include "tools/modalis/group/construction_support.hpp"
#include "tools/modalis/group/little_group.hpp"

namespace Modalis {

namespace {

// Each vector gets a single value-initialised element, which is why its users index [0] first.
// Little_Group_Irreps_Zak stops the run if one of these vectors is empty, so this has to come
// before it.
void Create_Buffers() {
    Modalis_State& state = State();
    state.Irrep_Mat_Mod.assign(1, Built_Matrices{});
    state.Irrep_Mat_Phase.assign(1, Built_Matrices{});
    state.Irrep_Char_Mod.assign(1, Built_Chars{});
    state.Irrep_Char_Phase.assign(1, Built_Chars{});
    state.Irrep_Dim_Buf.assign(1, {});
    // The indices after the leading [0] are buffer, element, irrep, row and column, each counted
    // from zero.
    state.Irrep_Mat_Mod[0][0][0][0][0][0] = 1.0f;  // the unit irrep of the trivial group
}

// clear() drops the elements but keeps the capacity; shrink_to_fit() then asks for the memory
// back.
void Destroy_Buffers() {
    Modalis_State& state = State();
    state.Irrep_Mat_Mod.clear();
    state.Irrep_Mat_Mod.shrink_to_fit();
    state.Irrep_Mat_Phase.clear();
    state.Irrep_Mat_Phase.shrink_to_fit();
    state.Irrep_Char_Mod.clear();
    state.Irrep_Char_Mod.shrink_to_fit();
    state.Irrep_Char_Phase.clear();
    state.Irrep_Char_Phase.shrink_to_fit();
    state.Irrep_Dim_Buf.clear();
    state.Irrep_Dim_Buf.shrink_to_fit();
}

// Destroys the buffers also when a fatal end unwinds through the construction.
struct Buffer_Lifetime {
    Buffer_Lifetime() { Create_Buffers(); }
    ~Buffer_Lifetime() { Destroy_Buffers(); }
    // A copy would run Destroy_Buffers a second time, possibly while the first object's buffers
    // are still in use.
    Buffer_Lifetime(const Buffer_Lifetime&) = delete;
    Buffer_Lifetime& operator=(const Buffer_Lifetime&) = delete;
};

std::string Element_Text(const Augmented_Op& op) {
    std::string text;
    LTMD_Space_Group_Operations::Operator_Text_From_Matrix(Construction::Rotation_Of(op),
                                                           Construction::Translation_Of(op), text, 40);
    return std::string(LTMD_Text_Utilities::Trim_Blanks(text));
}

// Copies the finished irreps out of the work buffers into the working group. It must run while the
// buffers exist, after Little_Group_Irreps_Zak has set the final buffer and its irrep count.
void Hand_Over(int num_elements) {
    Modalis_State& state = State();
    // The buffer number counts from 1 and alternates with each generator of the chain: one
    // generator ends in buffer 2 (b = 1), two end in buffer 1 (b = 0).
    const int b = state.Irrep_Final_Buffer - 1;
    const int m = state.Irrep_Count_Buf[std::size_t(b)];
    state.Num_Irreps = m;
    state.Num_Ops = num_elements;
    for (int j = 0; j < m; ++j) state.Irrep_Dims[std::size_t(j)] = state.Irrep_Dim_Buf[0][std::size_t(b)][std::size_t(j)];
    for (int n = 0; n < num_elements; ++n) {
        // Gk_Elements counts from 1, while the matrices of element n + 1 lie at index n, so
        // operator and matrices stay paired in the new group.
        const Augmented_Op& op = state.Gk_Elements[std::size_t(n + 1)];
        state.Group_Rotations[std::size_t(n)] = Construction::Rotation_Of(op);
        state.Group_Translations[std::size_t(n)] = Construction::Translation_Of(op);
        state.Op_Labels[std::size_t(n)] = runtime::Format("(a,i2,a)", "SYMM_K(", n + 1, ")");
        // The full square is copied whatever the dimension of the irrep; entries outside its
        // leading block are zero in the buffers.
        for (int j = 0; j < m; ++j)
            for (int r = 0; r < Max_Built_Irrep_Dim; ++r)
                for (int c = 0; c < Max_Built_Irrep_Dim; ++c) {
                    state.Irrep_Modulus[std::size_t(n)][std::size_t(j)][std::size_t(r)][std::size_t(c)] =
                        state.Irrep_Mat_Mod[0][std::size_t(b)][std::size_t(n)][std::size_t(j)][std::size_t(r)][std::size_t(c)];
                    // Phases change from 24ths to fractions of a full turn: 6, the factor i,
                    // becomes 0.25.
                    state.Irrep_Phase[std::size_t(n)][std::size_t(j)][std::size_t(r)][std::size_t(c)] =
                        state.Irrep_Mat_Phase[0][std::size_t(b)][std::size_t(n)][std::size_t(j)][std::size_t(r)][std::size_t(c)] /
                        24.0f;
                }
    }
}

}  // namespace

void Little_Group_Representations(int unit, const Vec3<float>& k, int coset_listing,
                                  std::string_view label, std::string_view group_text,
                                  bool list_mode, std::string_view it_text) {
    Modalis_State& state = State();
    // Held until the function returns, by whichever path, so results needed later must be copied
    // out before then.
    Buffer_Lifetime buffers;
    state.Gk_Elements = {};
    state.Gk_Elements[1] = Construction::Unit_Op();
    runtime::Write_List(unit, " ");

    std::array<int, Max_Generators + 1> layer_starts{};
    int num_sg_generators = 0, num_cosets = 0;
    Augmented_List representatives{};
    // Comes first because it fills state.Space_Group, from which the lattice symbol and the
    // lattice type of the centring test are read.
    Space_Group_Coset_Representatives(unit, group_text, coset_listing, layer_starts, num_sg_generators, num_cosets,
                                      representatives, list_mode, it_text);

    state.Lattice_Symbol = state.Space_Group.Lattice_Symbol.substr(0, 2);
    runtime::Write_List(unit);
    runtime::Write(unit, "(a,a)", " => The lattice symbol is ", runtime::Fixed(state.Space_Group.Lattice_Symbol, 2));
    // The centring test compares with "HR". Left as "hR", the symbol would pass every integral
    // vector and skip the rhombohedral rule.
    state.Lattice_Symbol = LTMD_Text_Utilities::Upper_Case_Copy(state.Lattice_Symbol);

    runtime::Write_List(unit);
    runtime::Write_List(unit);
    runtime::Write_List(unit, " The conventional k-vector is");
    runtime::Write(unit, "(3(3x,f9.5))", k[0], k[1], k[2]);
    runtime::Write_List(unit);

    state.Gk_Chain_Start[0] = 1;
    runtime::Write(unit, "(a,a/)", " THE GENERATORS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT ",
                   runtime::Fixed(label, 2));
    int member_count = 0;
    // Selects the members that keep k up to a reciprocal lattice vector and orders them in layers,
    // one per generator. For k = 0 each representative qualifies, so member_count equals
    // num_cosets.
    Little_Group_Chain(representatives, num_cosets, k, member_count);
    Construction::Write_Little_Group_Generator_Report(unit, state.Gk_Num_Generators, state.Gk_Chain_Start, state.Gk_Elements);

    int num_elements = 0;
    // The generator count is passed twice, as the count and as the switch; zero leaves just the
    // identity with its unit irrep. member_count closes the last layer, since the chain stores
    // only where layers start.
    Little_Group_Irreps_Zak(k, state.Gk_Chain_Start, state.Gk_Num_Generators, member_count, state.Gk_Num_Generators, state.Gk_Elements,
                            num_elements, state.Irrep_Final_Buffer, state.Irrep_Count_Buf);
    if (num_elements == 0) return;

    runtime::Write(unit, "(/a,a/)", " REPRESENTATIVE ELEMENTS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT ",
                   runtime::Fixed(label, 2));
    for (int n = 1; n <= num_elements; ++n)
        runtime::Write(unit, "(a,i2,a,a)", "  Operator of Gk Number(", n, "): ", Element_Text(state.Gk_Elements[std::size_t(n)]));
    Hand_Over(num_elements);
}

}  // namespace Modalis
