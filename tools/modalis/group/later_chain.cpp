// Stand-ins until the generators, cosets, closure step and little-group chain are built.
#include "tools/modalis/group/little_group.hpp"

namespace Modalis {

// Reports success (failure 0) with an empty generator list; the list itself keeps the caller's
// contents.
void Space_Group_Generators(int, std::string_view, int& it_number, int& num_generators,
                            Augmented_List&, int& failure, bool, std::string_view) {
    it_number = 0;
    num_generators = 0;
    failure = 0;
}

// With both counts 0, a loop over slots 1..num_cosets does nothing; layer starts and
// representatives are not written.
void Space_Group_Coset_Representatives(int, std::string_view, int,
                                       std::array<int, Max_Generators + 1>&, int& num_generators,
                                       int& num_cosets, Augmented_List&, bool, std::string_view) {
    num_generators = 0;
    num_cosets = 0;
}

// An unchanged next_free is also how a real closure step reports that the rotation is already
// listed. group_closure.cpp defines the same signature, so only one of the two files can be linked
// into a program.
void Extend_Group_By_Generator(const Augmented_List&, int, Augmented_List&, int&, int) {}

float Translation_Phase(const Vec3<float>&, const Augmented_List&, int, const Augmented_List&,
                        int) {
    return 0.0f;
}

// Empties the vector, whereas the definition in group_closure.cpp keeps its length and fills it
// with zeros.
void Character_Positions(std::string_view, char, std::vector<int>& positions, int& count) {
    positions.clear();
    count = 0;
}

void Little_Group_Chain(const Augmented_List&, int, const Vec3<float>&, int& member_count) {
    member_count = 0;
}

void Little_Group_Generators(int, std::string_view, std::string_view, const Vec3<float>&, int,
                             const Augmented_List&, std::array<int, Max_Generators + 1>&,
                             int& num_generators, int& member_count, Augmented_List&) {
    num_generators = 0;
    member_count = 0;
}

// Every z yields the pair that otherwise belongs to z = 0.
void Modulus_And_Phase(std::complex<float>, float& modulus, float& phase) {
    modulus = 0.0f;
    phase = 0.0f;
}

void Augmented_Product(const Augmented_List&, int, const Augmented_List&, int, Augmented_List&,
                       int) {}

// Answers false even for n < 1, where the comparison in construction_numerics.cpp gives true.
bool Same_Leading_Block(int, const Augmented_List&, int, const Augmented_List&, int) {
    return false;
}

// Not even the identity is counted or stored.
void Generate_Group_From_Generators(std::array<int, Max_Generators + 1>&, int,
                                    int& num_elements, Augmented_List&) {
    num_elements = 0;
}

void Copy_Operators_Mod24(const Augmented_List&, Augmented_List&, int) {}

void Invert_Affine_Operator(const Augmented_List&, int, Augmented_List&, int) {}

}  // namespace Modalis
