// The distance and connectivity keywords: what each form stores, its warnings and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/keywords/keyword_group_test_support.hpp"

namespace {

using Calculator::Shared_State;

class DistanceKeywords : public Calculator_Test::Keyword_Group_Test {
  protected:
    void SetUp() override {
        Keyword_Group_Test::SetUp();
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    }
    static std::string Pair(int n) {
        const auto i = static_cast<std::size_t>(n - 1);
        return Shared_State().KEYWORD_FLAGS.ATOM1_DIST[i] + "-" + Shared_State().KEYWORD_FLAGS.ATOM2_DIST[i];
    }
    static std::string Mode() {
        return std::string(Shared_State().KEYWORD_FLAGS.KEYWORD_DIST_ ? "X" : "") + (Shared_State().KEYWORD_FLAGS.KEYWORD_DIST_PLUS ? "+" : "") +
               (Shared_State().KEYWORD_FLAGS.KEYWORD_DIST_DHA ? "H" : "");
    }
};

TEST_F(DistanceKeywords, EachFormStoresItsPairAndMode) {
    struct Case {
        std::string line, pair, mode;
        float coef, plus, dha;
    };
    const std::vector<Case> cases = {
        {"DIST C1 O2", "C1-O2", "", 0.0f, 0.0f, 0.9f},
        {"distance c1 o2 o3", "C1-O2", "", 0.0f, 0.0f, 0.9f},  // further fields ignored
        {"ATOMIC_DISTANCE C1,x O2", "C1-O2", "", 0.0f, 0.0f, 0.9f},  // a value ends at a comma
        {"DIST ABCDEFGHIJ_$12 O2", "ABCDEFGHIJ_$12-O2", "", 0.0f, 0.0f, 0.9f},  // a label is kept whole, code and all
        {"DIST_X C1 C2 0.5", "C1-C2", "X", 0.5f, 0.0f, 0.9f},
        {"DIST_ 0.5 C1 C2", "C1-C2", "X", 0.5f, 0.0f, 0.9f},
        {"DIST_MULT C1 C2 1e-8", "C1-C2", "X", 0.0f, 0.0f, 0.9f},  // a tiny factor leaves it as it was
        {"DIST_PLUS C1 C2 1.2", "C1-C2", "+", 0.0f, 1.2f, 0.9f},
        {"DIST_+ -0.3 C1 C2", "C1-C2", "+", 0.0f, -0.3f, 0.9f},
        {"DHA N1 H1 0.95", "N1-H1", "H", 0.0f, 0.0f, 0.95f},
        {"DIST_DHA N1 H1", "N1-H1", "H", 0.0f, 0.0f, 0.9f},
        {"POS_H N1 H1 1.0", "N1-H1", "H", 0.0f, 0.0f, 1.0f},
        {"CALC_POS_H N1 H1", "N1-H1", "H", 0.0f, 0.0f, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        EXPECT_EQ(Read(c.line), "");
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIST, 1);
        EXPECT_EQ(Pair(1), c.pair);
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.DIST_COEF, c.coef);
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.DIST_PLUS_VALUE, c.plus);
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.DHA_DISTANCE, c.dha);
        EXPECT_FALSE(Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD);
    }
}

// Missing fields, no cell and unreadable arguments: the message, no mode flag left up.
TEST_F(DistanceKeywords, RefusedLinesSayWhyAndRaiseNoMode) {
    struct Case {
        std::string line;
        bool cell;
        std::string message;
    };
    const std::string no_cell = "  CELL keyword is mandatory for interatomic distance calculations";
    const std::vector<Case> cases = {
        {"DIST C1", true, "  Warning: 2 arguments are mandatory for DIST keyword ..."},
        {"DIST", true, "  Warning: 2 arguments are mandatory for DIST keyword ..."},
        {"DIST_X C1 C2", true, "  Warning: 3 arguments are mandatory for DIST_X keyword ..."},
        {"DIST_PLUS C1 C2", true, "  Warning: 3 arguments are mandatory for DIST_+ keyword ..."},
        {"DHA N1", true, "  Warning: 2 arguments are mandatory for DHA keyword ..."},
        {"DIST C1 O2", false, no_cell},
        {"DIST_X C1 C2 0.5", false, no_cell},
        {"DIST_PLUS C1 C2 0.5", false, no_cell},
        {"DHA N1 H1", false, no_cell},
        {"DIST_PLUS C1 C2 X", true, " ! Wrong arguments for DIST_plus keyword !"},
        {"DIST_X C1 C2 X", true, " ! Wrong arguments for DIST_X keyword !"},
        {"DHA N1 H1 X", true, " ! Wrong arguments for DIST_DHA keyword !"},
        // Values that are not finite never reach the new atom's position.
        {"DHA N1 H1 NaN", true, " ! Wrong arguments for DIST_DHA keyword !"},
        {"DIST_PLUS C1 C2 Inf", true, " ! Wrong arguments for DIST_plus keyword !"},
        {"DIST_X -Infinity C1 C2", true, " ! Wrong arguments for DIST_X keyword !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;  // the line runs at once
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = c.cell;
        Shared_State().KEYWORD_FLAGS.KEYWORD_DIST_PLUS = true;  // an earlier DIST_PLUS line
        EXPECT_EQ(Read(c.line), Framed(c.message));
        EXPECT_EQ(Mode(), "");
        EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.DHA_DISTANCE, 0.9f);
        if (c.message.find("Wrong") == std::string::npos) {
            EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIST, 0);
        }
    }
}

// A keyword file read whole runs its distances after all its lines: a pair typed before the
// CELL line is stored, and the run step tests the cell.
TEST_F(DistanceKeywords, AFileReadWholeStoresPairsBeforeItsCell) {
    const char* lines[] = {"DIST C1 O2", "DIST_X C1 O2 0.5", "DIST_PLUS C1 O2 0.5", "DHA C1 O2"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        SetUp();
        Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = false;
        EXPECT_EQ(Read(line), "");
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIST, 1);
        EXPECT_EQ(Pair(1), "C1-O2");
    }
}

TEST_F(DistanceKeywords, ThePromptKeepsOnePairAKeywordFileCollectsThem) {
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    Read("DIST C1 O2");
    Read("DIST C2 O3");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIST, 1);
    EXPECT_EQ(Pair(1), "C2-O3");

    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    Shared_State().KEYWORD_FLAGS.NB_DIST = 0;
    Read("DIST C1 O1");
    Read("DIST C2 O2");
    Read("DIST C3 O3");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIST, 3);
    EXPECT_EQ(Pair(1) + " " + Pair(2) + " " + Pair(3), "C1-O1 C2-O2 C3-O3");
    // The one pair of DIST_X replaces the list; a DIST line after it asks for plain distances.
    Read("DIST_PLUS C1 C2 1.0");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIST, 1);
    Read("DIST C4 O4");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIST, 2);
    EXPECT_EQ(Mode(), "");
}

TEST_F(DistanceKeywords, AKeywordFileHoldsAtMost500Pairs) {
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    for (int i = 1; i <= 500; ++i) Read("DIST C" + std::to_string(i) + " O1");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIST, 500);
    EXPECT_EQ(Read("DIST C501 O1"),
              Framed("  Warning: 500 atom pairs at most for DIST keyword: the line is ignored ..."));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIST, 500);
    EXPECT_EQ(Pair(500), "C500-O1");
}

TEST_F(DistanceKeywords, InsideRaisesItsFlagWhateverFollows) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = false;
    EXPECT_EQ(Read("INSIDE now please"), "");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_INSIDE);
}

// A keyword file read through the line loop: the pairs of its DIST lines add up, and CONN says
// what is missing until the input data are given. The input-data reader stands in by a small
// routine that knows CELL, SPGR and ATOM only.
void Input_Data_Stand_In(std::string_view line, std::string_view) {
    const std::string word(line.substr(0, line.find(' ')));
    if (word == "CELL") Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    else if (word == "SPGR") Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    else if (word == "ATOM") Shared_State().ATOM_LIST_DATA.atom_count += 1;
    else Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_LMK_KEYWORD = true;
}

TEST_F(DistanceKeywords, AKeywordFileThroughTheLineLoop) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = false;
    Calculator_Test::Write_File("job.lmk",
                                "DIST C1 O1\n"
                                "CELL 5 6 7 90 90 90\n"
                                "dist c1 o1\n"
                                "Distance C1 O2 ! second pair\n"
                                "CONN C1\n"
                                "SPGR P m m m\n"
                                "ATOM C1 C 0 0 0\n"
                                "CONN C1 2.2\n");
    ASSERT_TRUE(runtime::Open(Calculator::KEYWORD_FILE_UNIT, "job.lmk").ok());
    Calculator::IDENTIFICATION_LMK_KEYWORDS_ROUTINE = Input_Data_Stand_In;
    testing::internal::CaptureStdout();
    Calculator::INTERACTIVE_MODE("file");
    const std::string screen = testing::internal::GetCapturedStdout();
    Calculator::IDENTIFICATION_LMK_KEYWORDS_ROUTINE = nullptr;
    (void)runtime::Close(Calculator::KEYWORD_FILE_UNIT);

    // Each line runs at once, so each DIST line holds its own pair only (the earlier pair was
    // listed by its own line).
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_DIST, 1);
    EXPECT_EQ(Pair(1), "C1-O2");
    EXPECT_NE(screen.find("      >> Input command: DIST C1 O1\n   \n" +
                          Framed("  CELL keyword is mandatory for interatomic distance calculations")),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find(Framed(" SPGR keyword is mandatory for connectivity calculations")), std::string::npos);
    EXPECT_EQ(screen.find("Unknown"), std::string::npos);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CONN);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CONN_ATOM, "C1");
    EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.CONN_dmax, 2.2f);
}

class ConnKeyword : public DistanceKeywords {
  protected:
    void SetUp() override {
        DistanceKeywords::SetUp();
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
        Shared_State().ATOM_LIST_DATA.atom_count = 2;
        // Limits of an earlier CONN line and other defaults than the start-up ones, so that a
        // fallback to the default is told apart from a kept value.
        Shared_State().SETTINGS_DATA.CONN_dmin = 1.0f;
        Shared_State().SETTINGS_DATA.CONN_dmax = 2.0f;
        Shared_State().SETTINGS_DATA.CONNECTIVITY_dmin = 0.6f;
        Shared_State().SETTINGS_DATA.CONNECTIVITY_dmax = 3.5f;
    }
    // The switches that are up, in a fixed order.
    static std::string Switches() {
        const auto& f = Shared_State().KEYWORD_FLAGS;
        std::string s;
        const std::pair<bool, const char*> all[] = {
            {f.CONN_ALL, "ALL "},  {f.CONN_ALL_SPECIES, "SPECIES "}, {f.CONN_SELF, "SELF "}, {f.CONN_ANG, "ANG "},
            {f.CONN_SHORT, "SHORT "}, {f.CONN_EXCLUDE, "NO "},       {f.CONN_BVS, "BVS "},   {f.CONN_SHAPE, "SHAPE "},
            {f.CONN_VOL, "VOL "}};
        for (const auto& [on, name] : all)
            if (on) s += name;
        return s;
    }
};

TEST_F(ConnKeyword, OptionsLimitsAndTarget) {
    struct Case {
        std::string line, switches, atom, species, excluded;
        float dmin, dmax;
    };
    const std::vector<Case> cases = {
        {"CONN FE1", "", "FE1", "?", "?", 1.0f, 2.0f},  // the limits of the previous line stay
        {"conn fe1 2.5", "", "FE1", "?", "?", 1.0f, 2.5f},
        {"CONN FE1 20", "", "FE1", "?", "?", 1.0f, 3.5f},    // above 15
        {"CONN FE1 0.05", "", "FE1", "?", "?", 1.0f, 3.5f},  // below 0.1
        {"CONN FE1 X", "", "FE1", "?", "?", 1.0f, 3.5f},     // no number
        {"CONN FE1 MAX=4.0", "", "FE1", "?", "?", 1.0f, 4.0f},
        {"CONN FE1234 MAX=4.0", "", "FE1234", "?", "?", 1.0f, 4.0f},
        {"CONN FE1 MAX=30", "", "FE1", "?", "?", 1.0f, 3.5f},
        {"CONN FE1 MIN=0.01", "", "FE1", "?", "?", 0.6f, 2.0f},
        {"CONN FE1 MIN=1.5", "", "FE1", "?", "?", 1.5f, 2.0f},
        {"CONN FE1 MIN=", "", "FE1", "?", "?", 0.6f, 2.0f},
        {"CONN FE1 MIN=Inf MAX=NaN", "", "FE1", "?", "?", 0.6f, 3.5f},
        {"CONN MIN=1.2 MIN=1.4 FE1", "", "MIN=1.2", "?", "?", 1.4f, 3.5f},  // only the last MIN= goes
        {"CONN MIN=2 MAX=1", "ALL ", "?", "?", "?", 0.6f, 3.5f},  // crossed limits: both defaults
        {"CONN", "ALL ", "?", "?", "?", 1.0f, 2.0f},
        {"CONN ALL", "ALL ", "?", "?", "?", 1.0f, 2.0f},
        {"CONN BVS", "ALL BVS ", "?", "?", "?", 1.0f, 2.0f},
        {"CONN ALL_O", "SPECIES ", "?", "O", "?", 1.0f, 2.0f},
        {"CONN VOL ALL_Fe3+ 2.5", "SPECIES VOL ", "?", "Fe3+", "?", 1.0f, 2.5f},  // the species as typed
        {"CONN ALLX", "", "ALLX", "?", "?", 1.0f, 2.0f},
        {"CONN ALL_", "", "ALL_", "?", "?", 1.0f, 2.0f},
        {"CONN FE1 ANG SELF", "SELF ", "FE1", "?", "?", 1.0f, 2.0f},
        {"CONN ANG SELF", "ALL SELF ", "?", "?", "?", 1.0f, 2.0f},
        {"CONN FE1 AUTO", "SELF ", "FE1", "?", "?", 1.0f, 2.0f},
        {"CONN FE1 SHORT", "SHORT ", "FE1", "?", "?", 1.0f, 2.0f},
        {"CONN FE1 CONDENSED VOL", "SHORT VOL ", "FE1", "?", "?", 1.0f, 2.0f},
        {"CONN FE1 BVS 2.8", "BVS ", "FE1", "?", "?", 1.0f, 2.8f},
        {"CONN FE1 SHAPE_C", "SHAPE ", "FE1", "?", "?", 1.0f, 2.0f},
        {"CONN ALL NO_H", "ALL NO ", "?", "?", "H", 1.0f, 3.5f},  // NO_H stays and is the last field
        {"CONN FE1 NO_O 2.9", "NO ", "FE1", "?", "O", 1.0f, 2.9f},
        {"CONN FE1 NO_Cl 2.9", "NO ", "FE1", "?", "Cl", 1.0f, 2.9f},  // as typed, like the labels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        // A limit typed but not taken (out of range, or a number that does not read) is said,
        // with the distance used instead; nothing else is written.
        const std::string said = Read(c.line);
        const std::string line = c.line;
        const bool refused = line.ends_with(" 20") || line.ends_with(" 0.05") || line.find("MAX=30") != std::string::npos ||
                             line.find("MIN=0.01") != std::string::npos || line.ends_with("MIN=") ||
                             line.find("Inf") != std::string::npos;
        if (refused) EXPECT_NE(said.find("is not taken"), std::string::npos) << said;
        else EXPECT_EQ(said, "");
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CONN);
        EXPECT_EQ(Switches(), c.switches);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CONN_ATOM, c.atom);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CONN_SPECIES, c.species);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CONN_EXCLUDED_SPECIES, c.excluded);
        EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.CONN_dmin, c.dmin);
        EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.CONN_dmax, c.dmax);
    }
    // SHAPE_C also turns the Cartesian frame.
    EXPECT_EQ(Shared_State().SETTINGS_DATA.cartesian_frame.type, "A");
    Read("CONN FE1 SHAPE_C");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.cartesian_frame.type, "C");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.cartesian_frame.axis_text, "z // c");
}

// Each missing datum is told in turn; the options of the earlier line are lowered all the same.
TEST_F(ConnKeyword, NeedsACellASpaceGroupAndAtoms) {
    struct Case {
        bool cell, sg;
        int atoms;
        std::string message;
    };
    const std::vector<Case> cases = {
        {false, false, 0, " CELL keyword is mandatory for connectivity calculations"},
        {true, false, 0, " SPGR keyword is mandatory for connectivity calculations"},
        {true, true, 0, " ATOM keyword is mandatory for connectivity calculations"},
    };
    for (const Case& c : cases) {
        SetUp();
        Read("CONN FE1 BVS ANG 2.5");
        ASSERT_EQ(Switches(), "ANG BVS ");
        Calculator::Shared_State().CIF_DIST.line_count = 12;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = c.cell;
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = c.sg;
        Shared_State().ATOM_LIST_DATA.atom_count = c.atoms;
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Read("CONN O1 3.0"), Framed(c.message));
        EXPECT_EQ(Switches(), "");
        EXPECT_EQ(Calculator::Shared_State().CIF_DIST.line_count, 0);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CONN_ATOM, "FE1");
        EXPECT_FLOAT_EQ(Shared_State().SETTINGS_DATA.CONN_dmax, 2.5f);
    }
}

}  // namespace
