// Seitz symbols with the translations coded by letters.
#include <gtest/gtest.h>

#include <string>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "tools/modalis/report/irreps_report.hpp"

namespace {

// The reference-rotation text of an operator text, as the report takes it.
std::string Rotation_Text(const std::string& op) {
    LTMD::Mat3<int> r{};
    LTMD::Vec3<float> t{};
    // The translation is parsed along with the rotation but goes no further: the symbol is built
    // from r alone, so "x,y,z" and "x+1/2,y,z" give the same text.
    LTMD_Space_Group_Operations::Read_Operator_Text(op, 1, r, &t);
    return LTMD_Space_Group_Operations::Reference_Rotation_Symbol(r);
}

TEST(Seitz_Symbols, Oriented_symbols_of_the_report) {
    struct Row {
        const char* op;
        const char* seitz;
    };
    // Each expected code stands for one translation component in x, y, z order, with a minus sign
    // in front for a negative one: "-x+1/2,-y,z+1/4" has 1/2, 0, 1/4 and so ends in p0s, while
    // "x-1/4,y,z" ends in -s00.
    const Row rows[] = {
        {"x,y,z", "{1|000}"},
        {"-x,-y,z+1/2", "{2_00z|00p}"},
        {"-x+1/2,-y,z+1/4", "{2_00z|p0s}"},
        {"x-1/4,y,z", "{1|-s00}"},
        {"x,y,-z+1/2", "{m_xy0|00p}"},
        {"-x,-y,-z", "{-1|000}"},
        {"z,x,y", "{3+_xxx|000}"},
        {"-z+3/4,-x+1/4,-y+3/4", "{-3+_xxx|tst}"},
        {"-y+1/2,x,z+3/4", "{4+_00z|p0t}"},
        {"x+1/8,y+5/8,z+7/8", "{1|wyz}"},
        {"x+1/3,y+2/3,z+5/6", "{1|qrv}"},
        {"x+1/5,y,z", "{1|000}"},       // 1/5 is no fraction of the table
        {"x+0.1,y,z", "{1|000}"},       // a decimal translation
        {"x+1/24,y+11/24,z", "{1|000}"},  // two-digit denominators are not read as 1/2
        {"x+1/12,y+5/12,z+11/12", "{1|000}"},
    };
    // The letters come from the operator text, the oriented rotation part from the second
    // argument.
    for (const Row& row : rows)
        EXPECT_EQ(Modalis::Build_Seitz_Symbol(row.op, Rotation_Text(row.op)), row.seitz) << row.op;
    // Cut to 15 characters: a long rotation part and three signed codes.
    EXPECT_EQ(Modalis::Build_Seitz_Symbol("-z-3/4,-x-1/4,-y-3/4", Rotation_Text("-z,-x,-y")), "{-3+_xxx|-t-s-t");
}

TEST(Seitz_Symbols, Letters_with_and_without_reference_rotation) {
    struct Row {
        const char* op;
        const char* plain;
        const char* oriented;
        const char* element;
    };
    // In the plain form the rotation fills three columns and each code two, so a minus sign takes
    // the place of a blank: "|-s 0 0}" against "| p 0 s}". Pure translations and glides show as t
    // and g there, but as 1 and m_xy0 in the oriented form.
    const Row rows[] = {
        {"-x+1/2,-y,z+1/4", "{ 2 | p 0 s}", "{2_00z|p0s}", "2 (0,0,1/4) 1/4,0,z"},
        {"x-1/4,y,z", "{ t |-s 0 0}", "{1|-s00}", "t (-1/4,0,0)"},
        {"x,y,z", "{ 1 | 0 0 0}", "{1|000}", "1"},
        {"-x,-y,-z", "{-1 | 0 0 0}", "{-1|000}", "-1 0,0,0"},
        {"x+1/5,y,-z", "{ g | 0 0 0}", "{m_xy0|000}", "g (1/5,0,0) x,y,0"},  // 1/5 has no letter
        {"y,-x,-z+1/2", "{-4+| 0 0 p}", "{-4+_00z|00p}", ""},
    };
    for (const Row& row : rows) {
        // The marker text makes a call that never writes the element fail the comparison below.
        std::string plain, oriented, element = "untouched";
        // An empty rotation argument selects the plain form.
        Modalis::Seitz_Symbol_Letters(row.op, plain, {}, &element);
        EXPECT_EQ(plain, row.plain) << row.op;
        // A row without an element text leaves the element unchecked.
        if (*row.element) {
            EXPECT_EQ(element, row.element) << row.op;
        }
        // The element pointer is optional and is left out here.
        Modalis::Seitz_Symbol_Letters(row.op, oriented, Rotation_Text(row.op));
        EXPECT_EQ(oriented, row.oriented) << row.op;
    }
}

}  // namespace
