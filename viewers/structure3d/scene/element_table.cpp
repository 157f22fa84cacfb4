// Element lookup and vector orientation angles.
#include "viewers/structure3d/scene/element_table.hpp"

#include <cmath>
#include <string>

#include "viewers/structure3d/scene/element_table_data.hpp"

namespace Scenexa {

namespace {

// The two characters of a symbol, blank padded (a symbol is at most 2 characters; longer texts
// are compared on their first two, as a 2-character field would hold them).
std::string Two_Characters(std::string_view symbol) {
    std::string text(symbol.substr(0, 2));
    text.resize(2, ' ');
    return text;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The table row whose accepted form equals the symbol exactly, or nullptr.
const Element_Row* Find_Element(std::string_view symbol) {
    const std::string key = Two_Characters(symbol);
    for (const Element_Row& row : Element_Table) {
        const std::string usual = Two_Characters(row.symbol);
        const std::string capitals{Upper(usual[0]), Upper(usual[1])};
        if (key == usual || key == capitals) return &row;
    }
    return nullptr;
}

}  // namespace

Colour4 Element_Colour(std::string_view symbol) {
    const Element_Row* row = Find_Element(symbol);
    if (row == nullptr) return Fallback_Element_Colour;
    return {row->red, row->green, row->blue, 1.0f};
}

float Element_Radius(std::string_view symbol) {
    const Element_Row* row = Find_Element(symbol);
    return row == nullptr ? Fallback_Element_Radius : row->radius;
}

Vec3f Vector_Orientation_Angles(const Vec3f& v) {
    const float length = Vector_Length_Real(v);
    const float azimuth = (v[0] == 0.0f && v[1] == 0.0f) ? 0.0f : std::atan2(v[1], v[0]);
    const float theta = (length == 0.0f) ? 0.0f : std::acos(v[2] / length);
    const float to_degrees = 57.29578f;
    return {length, azimuth * to_degrees, 90.0f - theta * to_degrees};
}

}  // namespace Scenexa
