// The X-ray and atomic-property tabulations and the X-ray blocks of MENDEL run from the main
// program: the plot switches as typed, the plot files they write and name, and the fixed order
// of a keyword file read whole. A build whose element reports are not installed skips them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;

class XrayDataSession : public Session_Test::Session {
  protected:
    bool Missing(const std::string& routine) const {
        return Screen_Has("  >> " + routine + ": not available in this build.");
    }
    static std::string Announcement(const std::string& name) {
        return "  >>> " + name + " plot file has been created (meant for an outside plotter).";
    }
};

TEST_F(XrayDataSession, PlotSwitchesAtThePrompt) {
    ASSERT_EQ(Run_Prompt("DATA_XRAYS plot\nATOMIC_WEIGHT PLOT\nDATA_RADIUS PLOTS\nDENSITY_DATA x PLOT\n"), 0);
    if (Missing("WRITE_DATA")) GTEST_SKIP() << "WRITE_DATA is not in this build";
    EXPECT_TRUE(fs::exists("X_rays_tics.cgf"));
    EXPECT_TRUE(fs::exists("X_rays_mac.cgf"));
    EXPECT_TRUE(fs::exists("atomic_weight.cgf"));
    // PLOTS, or PLOT as second argument, plot nothing.
    EXPECT_FALSE(fs::exists("atomic_radius.cgf"));
    EXPECT_FALSE(fs::exists("atomic_density.cgf"));
    for (const char* name : {"X_rays_tics.cgf", "X_rays_mac.cgf", "atomic_weight.cgf"})
        EXPECT_EQ(Count(Announcement(name)), 1u) << name;
    EXPECT_FALSE(Screen_Has("Curvello is not installed"));
    EXPECT_EQ(Count("     Element        atomic radius"), 1u);
}

TEST_F(XrayDataSession, KeywordFileReadWholeTabulatesInTheFixedOrder) {
    ASSERT_EQ(Run_Menu_File("DATA_WEIGHT\nDATA_XRAYS\nEND\n"), 0);
    if (Missing("WRITE_DATA")) GTEST_SKIP() << "WRITE_DATA is not in this build";
    const std::size_t xrays = Line_At("                    total interaction cross section (in barns)");
    const std::size_t weight = Line_At("     Element        weight");
    ASSERT_NE(xrays, std::string::npos);
    ASSERT_NE(weight, std::string::npos);
    EXPECT_LT(xrays, weight);
}

TEST_F(XrayDataSession, MendelIonWithPlot) {
    ASSERT_EQ(Run_Prompt("MENDEL Cu+2 O PLOT\n"), 0);
    if (Missing("WRITE_ATOMIC_FEATURES")) GTEST_SKIP() << "the MENDEL report is not in this build";
    EXPECT_TRUE(Screen_Has("  . Coefficients for calculating the X-ray scattering factors"));
    const std::size_t copper = screen_.find(Announcement("CU+2_X_scat_fact_versus_stl.cgf"));
    const std::size_t oxygen = screen_.find(Announcement("O_X_scat_fact_versus_stl.cgf"));
    ASSERT_NE(copper, std::string::npos);
    ASSERT_NE(oxygen, std::string::npos);
    EXPECT_LT(copper, oxygen);
    EXPECT_EQ(Calculator_Test::Read_Lines("CU+2_X_scat_fact_versus_stl.cgf").size(), 93u);
    EXPECT_FALSE(Screen_Has("Curvello is not installed"));
}

}  // namespace
