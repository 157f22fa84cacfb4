// The mathematics modules' error pairs start clean and cut long messages.
#include <gtest/gtest.h>

#include "library/maths/numerics.hpp"
#include "library/maths/text_utilities.hpp"
#include "library/maths/vector_geometry.hpp"

TEST(ModuleState, ErrorPairsCutAt150Characters) {
    LTMD_Numerics::Set_Numerics_Error(std::string(200, 'x'));
    EXPECT_TRUE(LTMD_Numerics::Numerics_Error);
    EXPECT_EQ(LTMD_Numerics::Numerics_Error_Message.size(), 150u);
    LTMD_Numerics::Clear_Numerics_Error();
    EXPECT_FALSE(LTMD_Numerics::Numerics_Error);
    EXPECT_TRUE(LTMD_Numerics::Numerics_Error_Message.empty());
}
