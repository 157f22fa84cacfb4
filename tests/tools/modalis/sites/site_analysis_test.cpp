/*
 * Runs the site routines in sequence for site 1 and expects no atoms and only zeros, with non-zero
 * start values showing that atom and d were written.
 */
#include "tools/modalis/sites/site_analysis.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ModalisSites, SiteRoutinesAddNoAtomsForNow) {
    using namespace Modalis;
    Generate_Site_Atoms(false, "Fe", {0.f, 0.f, 0.f}, 1);
    EXPECT_EQ(Site_Atom_Count[0], 0);
    int atom = -1;
    Vec3<float> d{1.f, 1.f, 1.f};
    Find_Returning_Vector(1, {0.f, 0.f, 0.f}, atom, d);
    EXPECT_EQ(atom, 0);
    EXPECT_EQ(d, (Vec3<float>{}));
    Site_Representations(1);
    Decompose_Representations();
    EXPECT_EQ(Nu_Gamma[0], 0);
}

}  // namespace
