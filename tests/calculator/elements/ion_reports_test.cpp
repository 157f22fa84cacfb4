// The MAG and SHANNON reports: selection by the beginning of the ion text in any case, the two
// MAG blocks and the one SHANNON block with their headers, the columns of each row, the rows
// without radii, and the fill on first use after start-up and after a re-initialisation.
#include "calculator/elements/ion_reports.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/elements/ionic_radii.hpp"
#include "calculator/elements/magnetic_ions.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;

const std::string Header_3D = "   ion    ec    level   g       p_calc_g     S     p_calc_S   p_exp ";
const std::string Header_4F = "   ion    ec     level    L    S    J      g        p       gJ ";
const std::string Header_Radii = "    ion   ec     CN      SP    CR     IR ";

// The text in the columns first to last (1-based) of a line, blanks where the line is short.
std::string Columns(const std::string& line, std::size_t first, std::size_t last) {
    std::string padded = line;
    padded.resize(std::max(padded.size(), last), ' ');
    return padded.substr(first - 1, last - first + 1);
}

class Ion_Reports : public Calculator_Test::Report_Test {
  protected:
    void SetUp() override {
        VERNADIN_INIT();
        Report_Test::SetUp();
    }
    std::vector<std::string> Mag(const std::string& label) {
        Shared_State().KEYWORD_FLAGS.MAG_ATOM_LABEL = label;
        WRITE_MAG_LINES();
        return Texts();
    }
    std::vector<std::string> Shannon(const std::string& label) {
        Shared_State().KEYWORD_FLAGS.SHANNON_ATOM_LABEL = label;
        WRITE_SHANNON_LINES();
        return Texts();
    }
    // The ion column of the row lines (neither header nor empty).
    static std::vector<std::string> Ions(const std::vector<std::string>& lines) {
        std::vector<std::string> ions;
        for (const std::string& line : lines)
            if (!line.empty() && line.find(" ion ") == std::string::npos) ions.push_back(Columns(line, 4, 7));
        return ions;
    }
};

TEST_F(Ion_Reports, MagSelectsByTheBeginningOfTheIonInAnyCase) {
    struct Case {
        std::string label;
        std::vector<std::string> ions;
        bool block_3d, block_4f;
    };
    const std::vector<Case> cases = {
        {"fe", {"Fe3+", "Fe2+"}, true, false},
        {"TB", {"Tb3+"}, false, true},
        {"tb", {"Tb3+"}, false, true},
        {"mn", {"Mn3+", "Mn2+"}, true, false},
        {"Mn3", {"Mn3+"}, true, false},
        {"V", {"V4+ ", "V3+ ", "V2+ "}, true, false},
        {"c", {"Cr3+", "Cr2+", "Co2+", "Cu2+", "Ce3+"}, true, true},
        {"D", {"Dy3+"}, false, true},
        {"FE3+", {"Fe3+"}, true, false},
        {"mn+3", {}, false, false},  // the stored texts put the digit before the sign
        {"Fe+2", {}, false, false},
        {"Zn", {}, false, false},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = Mag(c.label);
        EXPECT_EQ(Ions(lines), c.ions) << c.label;
        std::vector<std::string> expected_frame;
        if (c.block_3d) expected_frame.push_back(Header_3D);
        if (c.block_4f) expected_frame.push_back(Header_4F);
        std::vector<std::string> headers;
        for (const std::string& line : lines)
            if (line.find(" ion ") != std::string::npos) headers.push_back(line);
        EXPECT_EQ(headers, expected_frame) << c.label;
        if (c.ions.empty()) {
            EXPECT_TRUE(lines.empty()) << c.label;
        }
    }
}

TEST_F(Ion_Reports, MagWithoutLabelListsBothTablesUnderTheirHeaders) {
    const std::vector<std::string> lines = Mag("");
    ASSERT_EQ(lines.size(), 3u + 13u + 3u + 13u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], Header_3D);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[16], "");
    EXPECT_EQ(lines[17], Header_4F);
    EXPECT_EQ(lines[18], "");
    EXPECT_EQ(Columns(lines[3], 4, 7), "Ti3+");
    EXPECT_EQ(Columns(lines[15], 4, 7), "Cu2+");
    EXPECT_EQ(Columns(lines[19], 4, 7), "Ce3+");
    EXPECT_EQ(Columns(lines[31], 4, 7), "Yb3+");
    EXPECT_EQ(Header_3D.size(), 68u);
    EXPECT_EQ(Header_4F.size(), 63u);
}

TEST_F(Ion_Reports, MagRowsStandInTheirColumns) {
    // 3d: ion 4-7, ec 11-13, level 17-21, g 25-29, p_calc_g 37-40, S 44-46, p_calc_S 56-59, p_exp 65-67.
    const std::vector<std::string> d = Mag("mn3");
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[3], "   Mn3+   3d4   5D0                 0      4/2         4.90     4.9");
    const std::vector<std::string> fe = Mag("fe2");
    ASSERT_EQ(fe.size(), 4u);
    const std::string& row = fe[3];
    EXPECT_EQ(Columns(row, 1, 3), "   ");
    EXPECT_EQ(Columns(row, 4, 7), "Fe2+");
    EXPECT_EQ(Columns(row, 11, 13), "3d6");
    EXPECT_EQ(Columns(row, 17, 21), "5D4  ");
    EXPECT_EQ(Columns(row, 25, 29), "3/2  ");
    EXPECT_EQ(Columns(row, 37, 40), "6.70");
    EXPECT_EQ(Columns(row, 44, 46), "4/2");
    EXPECT_EQ(Columns(row, 56, 59), "4.90");
    EXPECT_EQ(row.substr(64), "5.4");
    // 4f: three blanks before each field; ion 4-7, ec 11-14, level 18-23, L 27, S 31-33, J 37-40,
    // g 44-48, p 52-57, gJ 61-65.
    const std::vector<std::string> f = Mag("eu");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[3], "   Eu3+   4f6    7F0      3   3     0               0");
    const std::string ho = Mag("ho")[3];
    EXPECT_EQ(ho, "   Ho3+   4f10   5I8      6   2     8      1.25    10.607   10");
    const std::string ce = Mag("ce")[3];
    EXPECT_EQ(Columns(ce, 52, 57), " 2.535");
    EXPECT_EQ(Columns(ce, 61, 65), " 2.14");
    EXPECT_EQ(Columns(ce, 44, 48), "0.857");
}

TEST_F(Ion_Reports, ShannonSelectsByTheBeginningOfTheIon) {
    struct Case {
        std::string label;
        std::size_t rows;
        std::string first, last;
    };
    const std::vector<Case> cases = {
        {"Pb", 12, "PB+2", "PB+4"}, {"pb", 12, "PB+2", "PB+4"}, {"PB", 12, "PB+2", "PB+4"},
        {"CU+2", 4, "CU+2", "CU+2"}, {"fe", 12, "FE+2", "FE+6"}, {"o", 5 + 4 + 6, "O-2 ", "OS+8"},
        {"B+3", 3, "B+3 ", "B+3 "}, {"Fe+2", 5, "FE+2", "FE+2"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = Shannon(c.label);
        ASSERT_GE(lines.size(), 2u) << c.label;
        EXPECT_EQ(lines[0], Header_Radii) << c.label;
        EXPECT_EQ(lines[1], "") << c.label;
        const std::vector<std::string> ions = Ions(lines);
        ASSERT_EQ(ions.size(), c.rows) << c.label;
        EXPECT_EQ(ions.front(), c.first) << c.label;
        EXPECT_EQ(ions.back(), c.last) << c.label;
    }
    // "F" takes every symbol that begins with F, in table order.
    std::vector<std::string> f_ions = Ions(Shannon("F"));
    f_ions.erase(std::unique(f_ions.begin(), f_ions.end()), f_ions.end());
    EXPECT_EQ(f_ions, (std::vector<std::string>{"F-1 ", "F+7 ", "FE+2", "FE+3", "FE+4", "FE+6", "FR+1"}));
    std::vector<std::string> o_ions = Ions(Shannon("o"));
    o_ions.erase(std::unique(o_ions.begin(), o_ions.end()), o_ions.end());
    EXPECT_EQ(o_ions, (std::vector<std::string>{"O-2 ", "OH-1", "OS+4", "OS+5", "OS+6", "OS+7", "OS+8"}));
    // The MAG form of an ion finds nothing here, not even the header.
    EXPECT_TRUE(Shannon("Fe2+").empty());
    EXPECT_TRUE(Shannon("Xy").empty());
}

TEST_F(Ion_Reports, ShannonWithoutLabelListsEveryRowAndTheRowsKeepTheirColumns) {
    const std::vector<std::string> lines = Shannon("");
    ASSERT_EQ(lines.size(), 2u + 495u);
    EXPECT_EQ(Header_Radii.size(), 41u);
    // ion 4-7, ec 11-14, CN 18-22, SP 26-27, CR 30-36, IR 37-43.
    EXPECT_EQ(lines[2], "   AC+3   6p6    VI            1.260  1.120");
    EXPECT_EQ(lines.back(), "   ZR+4   4p6    IX            1.030  0.890");
    const std::vector<std::string> co = Shannon("co+2");
    ASSERT_EQ(co.size(), 2u + 5u);
    EXPECT_EQ(co[4], "   CO+2   3d7    VI      LS    0.790  0.650");
    EXPECT_EQ(co[5], "   CO+2   3d7    VI      HS    0.885  0.745");
    const std::vector<std::string> h = Shannon("H+1");
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[2], "   H+1    1s0    I            -0.240 -0.380");
    EXPECT_EQ(Columns(Shannon("N+5")[2], 30, 43), "  0.044 -0.104");
    // A key whose radii no source gives says so in place of the two numbers.
    const std::vector<std::string> oh = Shannon("OH");
    ASSERT_EQ(oh.size(), 6u);
    EXPECT_EQ(oh[2], "   OH-1          II          no radius available");
    EXPECT_EQ(oh[5], "   OH-1          VI            1.230  1.370");
}

TEST_F(Ion_Reports, TablesAreFilledOnFirstUseAndAgainAfterAReset) {
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.MAG_DATA_DEFINED);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.SHANNON_DATA_DEFINED);
    const std::vector<std::string> mag = Mag("tb");
    const std::vector<std::string> radii = Shannon("mg");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.MAG_DATA_DEFINED);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SHANNON_DATA_DEFINED);
    // A second request uses the tables as they stand: an altered row shows, nothing is refilled.
    Shared_State().MAG_4F[7].ion = "Qq3+";
    Shared_State().SHANNON[0].ion = "QQ+3";
    EXPECT_EQ(Ions(Mag("qq")), (std::vector<std::string>{"Qq3+"}));
    EXPECT_EQ(Ions(Shannon("QQ")), (std::vector<std::string>{"QQ+3"}));
    // The re-initialisation clears both flags: the next requests fill again.
    VERNADIN_INIT();
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.MAG_DATA_DEFINED);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.SHANNON_DATA_DEFINED);
    EXPECT_EQ(Mag("tb"), mag);
    EXPECT_EQ(Shannon("mg"), radii);
    EXPECT_TRUE(Mag("qq").empty());
    EXPECT_TRUE(Shannon("QQ").empty());
}

TEST(Ion_Label_Match, ComparesThePaddedIonWithTheTrimmedLabel) {
    struct Case {
        const char* ion;
        std::size_t width;
        const char* label;
        bool matches;
    };
    const Case cases[] = {
        {"V4+", 4, "v4+", true},   {"V4+", 4, "V4+ ", true}, {"B+3", 4, "", true},   {"B+3", 4, "    ", true},
        {"FE+2", 4, "fe+2", true}, {"FE+2", 4, "FE+3", false}, {"Fe2+", 4, "fe2+x", true},  // cut at 4
        {"O-2", 4, "OH", false},   {"OH-1", 4, "O", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Ion_Label_Matches(c.ion, c.width, c.label), c.matches) << c.ion << "/" << c.label;
}

}  // namespace
