#include "calculator/keywords/keyword_groups.hpp"

#include <gtest/gtest.h>

#include "calculator/keywords/keyword_line.hpp"

namespace {

// No form may belong to two keywords: the whole chain registers without a refusal.
TEST(KeywordGroups, EveryFormBelongsToOneKeyword) {
    EXPECT_TRUE(Calculator::Register_All_Keyword_Groups());
    EXPECT_TRUE(Calculator::Register_All_Keyword_Groups());  // built afresh each time
    Calculator::Clear_Keyword_Forms();
}

}  // namespace
