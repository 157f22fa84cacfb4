/*
 * Pins the version text and calls Run_Modalis with its state argument left to the default.
 */
#include "tools/modalis/program/modalis_program.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ModalisProgram, BannerAndDriverDefault) {
    EXPECT_EQ(Modalis::Version_Text, "Version 4.10, November 2012");
    const std::vector<std::string> arguments{"job"};
    EXPECT_EQ(Modalis::Run_Modalis(arguments), Modalis::Exit_Success);
}

}  // namespace
