// The phase kinds of a control file's Jbt: every Jbt the reader can hold maps to its kind, the
// sign to the form, and the predicates the engine branches on agree with the numbering.
#include "refinement/model/phase_kind.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Refinement_Model::Phase_Kind;

struct Kind_Row {
    int abs_jbt;
    Phase_Kind kind;
    bool stored, magnetic_only, magnetic_part;
};

// The numbering of the control file's phase line, one row per kind; any other |Jbt| is Other.
constexpr Kind_Row Rows[] = {
    {0, Phase_Kind::Nuclear, false, false, false},
    {1, Phase_Kind::Magnetic, false, true, false},
    {2, Phase_Kind::Profile_Matching, true, false, false},
    {3, Phase_Kind::Reflection_File, true, false, false},
    {4, Phase_Kind::Rigid_Body, false, false, false},
    {5, Phase_Kind::Conical_Magnetic, false, true, false},
    {6, Phase_Kind::Symmetry_Modes, false, false, false},
    {10, Phase_Kind::Nuclear_And_Magnetic, false, false, true},
    {15, Phase_Kind::Modulated, false, false, true},
};

const Kind_Row* Row_Of(int abs_jbt) {
    for (const Kind_Row& r : Rows)
        if (r.abs_jbt == abs_jbt) return &r;
    return nullptr;
}

TEST(Phase_Kind, EveryJbtOfEitherSignHasTheKindOfItsAbsoluteValue) {
    for (int jbt = -20; jbt <= 20; ++jbt) {
        SCOPED_TRACE(jbt);
        const Kind_Row* row = Row_Of(std::abs(jbt));
        const Phase_Kind kind = Refinement_Model::Phase_Kind_Of(jbt);
        if (!row) {
            EXPECT_EQ(kind, Phase_Kind::Other);
            continue;
        }
        EXPECT_EQ(kind, row->kind);
        EXPECT_EQ(Refinement_Model::Stored_Intensities(kind), row->stored);
        EXPECT_EQ(Refinement_Model::Magnetic_Only(kind), row->magnetic_only);
        EXPECT_EQ(Refinement_Model::Magnetic_Part(kind), row->magnetic_part);
        EXPECT_EQ(Refinement_Model::Has_Moments(kind), row->magnetic_only || row->magnetic_part);
        // The form: exactly one of the two holds, and only for the kind itself.
        EXPECT_EQ(Refinement_Model::Positive_Form_Of(jbt, row->kind), jbt >= 0);
        EXPECT_EQ(Refinement_Model::Negative_Form_Of(jbt, row->kind), jbt < 0);
        const Phase_Kind other = row->kind == Phase_Kind::Nuclear ? Phase_Kind::Magnetic : Phase_Kind::Nuclear;
        EXPECT_FALSE(Refinement_Model::Positive_Form_Of(jbt, other));
        EXPECT_FALSE(Refinement_Model::Negative_Form_Of(jbt, other));
    }
}

}  // namespace
