// modalis: the closure step that enlarges a group of operators by one generator, the
// translation phase between two operators, and the character-position helper.
#include <algorithm>
#include <cmath>

#include "tools/modalis/group/construction_support.hpp"
#include "tools/modalis/group/little_group.hpp"

namespace Modalis {

namespace {

bool Rotation_Listed(const Augmented_Op& g, const Augmented_List& list, int last) {
    for (int p = 1; p <= last; ++p) {
        const Augmented_Op& e = list[std::size_t(p)];
        bool same = true;
        for (int i = 0; i < 3 && same; ++i)
            for (int j = 0; j < 3 && same; ++j) same = e[i][j] == g[i][j];
        if (same) return true;
    }
    return false;
}

}  // namespace

// The old group H (positions 1..m) is assumed invariant in the enlarged one, so the new group
// is H, sH, s^2 H, ... and each layer starts with the next power of s. Operators count as the
// same element when their rotations agree (translations are kept as the products make them).
void Extend_Group_By_Generator(const Augmented_List& source, int generator,
                               Augmented_List& target, int& next_free, int layer_start) {
    const int m = layer_start - 1;
    if (m < 1 || next_free != layer_start)
        Stop_Fatal(" => Closure of a group: the old group must fill the list up to the layer start");
    // Taken first: the generator may sit in a slot of the target that the list grows into.
    const Augmented_Op s = source[std::size_t(generator)];
    Augmented_Op g = s;
    int i = next_free;
    while (true) {
        if (i != layer_start) g = Construction::Product_Of(s, target[std::size_t(i + 1 - layer_start)]);
        if (Rotation_Listed(g, target, i - 1)) return;
        if (i + m - 1 > Construction::Max_List_Position)
            Stop_Fatal(" => Closure of a group: more than 48 operators (the generators form no "
                       "crystallographic point group)");
        target[std::size_t(i)] = g;
        for (int l = 2; l <= m; ++l) target[std::size_t(i + l - 1)] = Construction::Product_Of(g, target[std::size_t(l)]);
        next_free = i + m;
        i = next_free;
    }
}

float Translation_Phase(const Vec3<float>& k, const Augmented_List& a, int ia,
                        const Augmented_List& b, int ib) {
    const Augmented_Op& x = a[std::size_t(ia)];
    const Augmented_Op& y = b[std::size_t(ib)];
    double phase = 0.0;
    for (int j = 0; j < 3; ++j) phase += double(k[std::size_t(j)]) * double(x[j][3] - y[j][3]);
    phase = std::fmod(phase, 24.0);
    if (phase < 0.0) phase += 24.0;
    if (24.0 - phase < 1.0e-4) return 0.0f;
    return float(phase);
}

void Character_Positions(std::string_view text, char c, std::vector<int>& positions, int& count) {
    std::fill(positions.begin(), positions.end(), 0);
    count = 0;
    for (std::size_t p = 0; p < text.size(); ++p) {
        if (text[p] != c) continue;
        if (std::size_t(count) < positions.size())
            positions[std::size_t(count)] = int(p) + 1;
        else
            positions.push_back(int(p) + 1);
        ++count;
    }
}

}  // namespace Modalis
