// The space-group constructor: modes, record fields, operator order, failures, malformed input
// and the special Wyckoff orbits against an independent computation (fixture from cctbx).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/numerics.hpp"
#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;
using Texts = std::vector<std::string>;

class Constructor : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Space_Group_Error();
        LTMD_Numerics::Reset_Comparison_Tolerance();
    }
};

TEST_F(Constructor, ModesAndRecordFields) {
    struct Case {
        const char* symbol;
        std::optional<std::string_view> mode;
        const char* setting_text;
        const char* hm;
        int it, num_ops, multiplicity, centric, num_gen;
    };
    const std::vector<Case> cases = {
        {"P 21/c", std::nullopt, "IT (Generated from Hermann-Mauguin symbol)", "P 21/c", 14, 2, 4, 2, 1},
        {"14", std::nullopt, "Generated from Hall symbol", "P 1 21/c 1", 14, 2, 4, 2, 1},
        {"P N M 21", std::nullopt, "Generated from Hall symbol", "P n m 21", 31, 4, 4, 1, 2},
        {"P N M 21", "HMS", "Generated from Hall symbol", "P n m 21", 31, 4, 4, 1, 2},
        {"P N N N:1", std::nullopt, "Generated from Hall symbol", "P n n n:1", 48, 4, 8, 0, 2},
        {"-p 2ybc", "hal", "Generated from Hall symbol", "P 1 21/c 1", 14, 2, 4, 2, 1},
        {"F d -3 m", std::nullopt, "IT (Generated from Hermann-Mauguin symbol)", "F d -3 m", 227, 24, 192, 2, 3},
        {"R -3 c", std::nullopt, "IT (Generated from Hermann-Mauguin symbol)", "R -3 c", 167, 6, 36, 2, 2},
        // The tabulated generators give origin choice 2; the record names that setting.
        {"227", "ITC", "Generated from explicit IT generators", "F d -3 m", 227, 24, 192, 2, 4},
        {"P 21/c:X", "HMS", "IT (Generated from Hermann-Mauguin symbol)", "P 21/c:x", 0, 2, 4, 2, 0},
        // ":2" and ":H" name the rows the table writes without a suffix.
        {"F d d d:2", std::nullopt, "Generated from Hall symbol", "F d d d", 70, 4, 32, 2, 2},
        {"P 4/n:2", std::nullopt, "Generated from Hall symbol", "P 4/n", 85, 4, 8, 2, 1},
        {"R -3 c:H", "HMS", "Generated from Hall symbol", "R -3 c", 167, 6, 36, 2, 2},
    };
    for (const Case& c : cases) {
        Symmetry_Group_Type g;
        Set_SpaceGroup(c.symbol, g, std::nullopt, std::nullopt, c.mode);
        SCOPED_TRACE(c.symbol);
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(g.Setting_Text, c.setting_text);
        EXPECT_EQ(g.HM_Symbol, c.hm);
        EXPECT_EQ(g.IT_Number, c.it);
        EXPECT_EQ(g.Num_Ops, c.num_ops);
        EXPECT_EQ(g.Multiplicity, c.multiplicity);
        EXPECT_EQ(g.Centric_Code, c.centric);
        EXPECT_EQ(g.Num_Gen, c.num_gen);
        EXPECT_EQ(int(g.SYMOP.size()), g.Multiplicity);
        EXPECT_EQ(int(g.SYMOPSYMB.size()), g.Multiplicity);
        EXPECT_EQ(g.SYMOPSYMB[0], "x,y,z");
    }
}

// The settings whose Hermann-Mauguin symbols the interpreter's rules misread (P n m 21 on
// another origin; B a m b as B m m b, C 4 2 21 as P 4 2 2 on a C cell, C -4 b 2 and F -4 d 2
// as other groups) are built from their Hall symbols also when the mode "HMS" is given: the
// record carries the table's number and Hall symbol, so its operators must be those.
TEST_F(Constructor, SpecialSettingsInModeHmsAreTheirHallGroups) {
    const char* const symbols[][2] = {{"P N M 21", "P 2bc -2bc"}, {"P 21 N M", "P -2 2ac"},
                                      {"P M 21 N", "P -2ab -2"},  {"B A M B", "-B 2b 2b"},
                                      {"C 4 2 21", "C 4b 2"},     {"C -4 B 2", "C -4 2b"},
                                      {"F -4 D 2", "F -4 -2cd"}};
    for (const auto& [hm, hall] : symbols) {
        Symmetry_Group_Type by_hm, by_hall;
        Set_SpaceGroup(hm, by_hm, std::nullopt, std::nullopt, "HMS");
        ASSERT_FALSE(Space_Group_Error) << hm << ": " << Space_Group_Error_Message;
        Set_SpaceGroup(hall, by_hall, std::nullopt, std::nullopt, "HAL");
        ASSERT_FALSE(Space_Group_Error) << hall << ": " << Space_Group_Error_Message;
        EXPECT_EQ(by_hm.IT_Number, by_hall.IT_Number) << hm;
        EXPECT_EQ(std::set<std::string>(by_hm.SYMOPSYMB.begin(), by_hm.SYMOPSYMB.end()),
                  std::set<std::string>(by_hall.SYMOPSYMB.begin(), by_hall.SYMOPSYMB.end()))
            << hm;
    }
}

// Leading blanks are no part of the symbol: each text builds the record its left-adjusted
// form builds (before, " P 21/c" was taken for a Hall symbol and failed, and " P 2" gave the
// Hall reading, c unique, where "P 2" gives the tabulated b-unique setting).
TEST_F(Constructor, LeadingBlanksAreDropped) {
    struct Case {
        std::string text;
        std::optional<std::string_view> mode;
    };
    const Case cases[] = {
        {" P 21/c", std::nullopt},    {"   14", std::nullopt},       {"  -P 2ybc", "HAL"},
        {" P 2", std::nullopt},       {" R -3 c:H", "HMS"},         {"  P N N N:1  ", std::nullopt},
        {" 227", "ITC"},              {std::string(25, ' ') + "F m -3 m", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        Symmetry_Group_Type blanked, adjusted;
        Set_SpaceGroup(c.text, blanked, std::nullopt, std::nullopt, c.mode);
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        const std::string left(c.text.substr(c.text.find_first_not_of(' ')));
        Set_SpaceGroup(left, adjusted, std::nullopt, std::nullopt, c.mode);
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_GT(blanked.IT_Number, 0);
        EXPECT_EQ(blanked.IT_Number, adjusted.IT_Number);
        EXPECT_EQ(blanked.HM_Symbol, adjusted.HM_Symbol);
        EXPECT_EQ(blanked.Hall_Symbol, adjusted.Hall_Symbol);
        EXPECT_EQ(blanked.Setting_Text, adjusted.Setting_Text);
        EXPECT_EQ(blanked.SYMOPSYMB, adjusted.SYMOPSYMB);
        EXPECT_EQ(blanked.Wyckoff.Num_Orbits, adjusted.Wyckoff.Num_Orbits);
    }
    // In mode FIX the first character is the lattice letter: a blank before it does not hide it.
    const Texts ops = {"x,y,z", "-x,y,-z"};
    Symmetry_Group_Type g;
    Set_SpaceGroup("  C", g, ops, 2, "FIX");
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(g.Lattice_Type, "C");
    EXPECT_EQ(g.Num_Lattice_Points, 2);
}

// A record that held a large group (192 operators, Wyckoff orbits, texts) and is used for the
// next build holds exactly what a new record holds after the same build, whether that build
// succeeds or fails: nothing of the earlier group is left.
TEST_F(Constructor, AReusedRecordEqualsANewOne) {
    struct Case {
        const char* symbol;
        const char* mode;  // nullptr: none
    };
    const Case earlier[] = {{"F m -3 m", nullptr}, {"-P 2ybc", "HAL"}, {"P 63/m m c", nullptr}};
    const Case next[] = {{"P 1", nullptr},   {"I 41/a m d", nullptr}, {"P 3", "HAL"},
                         {"Q 9 9", nullptr}, {"P 2", "XYZ"},          {"", nullptr}};
    const auto build = [](Symmetry_Group_Type& g, const Case& c) {
        if (c.mode)
            Set_SpaceGroup(c.symbol, g, std::nullopt, std::nullopt, c.mode);
        else
            Set_SpaceGroup(c.symbol, g);
    };
    for (const Case& e : earlier) {
        for (const Case& n : next) {
            SCOPED_TRACE(std::string(e.symbol) + " then " + n.symbol);
            Symmetry_Group_Type reused;
            build(reused, e);
            ASSERT_GT(reused.Multiplicity, 0);
            build(reused, n);
            const bool failed = Space_Group_Error;
            Symmetry_Group_Type fresh;
            build(fresh, n);
            EXPECT_EQ(Space_Group_Error, failed);
            EXPECT_TRUE(reused == fresh);
        }
    }
    EXPECT_FALSE(Symmetry_Group_Type{} == [] {
        Symmetry_Group_Type g;
        g.Wyckoff.Orbits[25].Positions[47] = "x,y,z";
        return g;
    }());
}

// The current symbols of the groups with a double-glide plane (letter e) name the groups of
// their older symbols: the same number and the same operators, origin choices kept.
TEST_F(Constructor, DoubleGlideSymbolsNameTheGroupsOfTheirOlderSymbols) {
    const struct {
        const char *current, *older;
        int it;
    } rows[] = {
        {"C m c e", "C m c a", 64}, {"C m m e", "C m m a", 67}, {"A e m 2", "A b m 2", 39},
        {"A e a 2", "A b a 2", 41}, {"C c c e", "C c c a", 68}, {"c c c e:1", "C c c a:1", 68},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.current);
        Symmetry_Group_Type current, older;
        Clear_Space_Group_Error();
        Set_SpaceGroup(row.current, current);
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        Set_SpaceGroup(row.older, older);
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(current.IT_Number, row.it);
        EXPECT_EQ(current.Multiplicity, older.Multiplicity);
        EXPECT_EQ(current.SYMOPSYMB, older.SYMOPSYMB);
    }
}

TEST_F(Constructor, TableFieldsOfABuiltSetting) {
    Symmetry_Group_Type g;
    Set_SpaceGroup("P 21/c", g);
    EXPECT_EQ(g.Hall_Symbol, "-P 2ybc");
    EXPECT_EQ(g.Crystal_System, "Monoclinic");
    EXPECT_EQ(g.Laue_Class, "2/m");
    EXPECT_EQ(g.Point_Group, "2/m");
    EXPECT_EQ(g.Lattice_Type, "P");
    EXPECT_EQ(g.Lattice_Symbol, "mP");
    EXPECT_EQ(g.Centring_Text, "  P: { 000 }");
    EXPECT_EQ(g.Centrosymmetry_Text, "Centric (-1 at origin)");
    EXPECT_FALSE(g.Hexagonal_Axes);

    Set_SpaceGroup("P 63/m m c", g);
    EXPECT_TRUE(g.Hexagonal_Axes);
    EXPECT_TRUE(Current_Hexagonal_Axes);
    EXPECT_EQ(g.Crystal_System, "Hexagonal");
}

// The lattice type is the centring of the cell; the lattice symbol names the Bravais lattice,
// rhombohedral (hR) on rhombohedral axes too, where the cell itself is primitive.
TEST_F(Constructor, LatticeTypeAndSymbol) {
    struct Case {
        const char* symbol;
        std::optional<std::string_view> mode;
        Texts operators;
        const char* type;
        const char* lattice_symbol;
        int points;
    };
    const std::vector<Case> cases = {
        {"R -3 c:R", std::nullopt, {}, "P", "hR", 1},
        {"R -3 c", std::nullopt, {}, "R", "hR", 3},
        {"R 3:R", std::nullopt, {}, "P", "hR", 1},
        {"", "GEN", {"z,x,y", "-y,-x,-z"}, "P", "hR", 1},
        {"P", "FIX", {"x,y,z", "z,x,y", "y,z,x"}, "P", "hR", 1},
        {"P 31 1 2", std::nullopt, {}, "P", "hP", 1},
        {"P 6", std::nullopt, {}, "P", "hP", 1},
        {"P 2 3", std::nullopt, {}, "P", "cP", 1},
    };
    for (const Case& c : cases) {
        Symmetry_Group_Type g;
        if (c.operators.empty())
            Set_SpaceGroup(c.symbol, g, std::nullopt, std::nullopt, c.mode);
        else
            Set_SpaceGroup(c.symbol, g, c.operators, int(c.operators.size()), c.mode);
        SCOPED_TRACE(c.symbol);
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(g.Lattice_Type, c.type);
        EXPECT_EQ(g.Lattice_Symbol, c.lattice_symbol);
        EXPECT_EQ(g.Num_Lattice_Points, c.points);
    }

    // A failed build keeps nothing of the lattice of the build before it.
    Symmetry_Group_Type g;
    Set_SpaceGroup("R -3 c", g);
    Set_SpaceGroup("P 5", g);
    ASSERT_TRUE(Space_Group_Error);
    EXPECT_EQ(g.Num_Lattice_Points, 0);
    EXPECT_TRUE(g.Lattice_Type.empty());
}

TEST_F(Constructor, OperatorOrderInversionThenCentring) {
    Symmetry_Group_Type g;
    Set_SpaceGroup("C 2/m", g);
    ASSERT_FALSE(Space_Group_Error);
    EXPECT_EQ(g.SYMOPSYMB, (Texts{"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,y+1/2,-z",
                                  "-x+1/2,-y+1/2,-z", "x+1/2,-y+1/2,z"}));
    EXPECT_EQ(g.Num_Lattice_Points, 2);
    EXPECT_EQ(g.Centring_Text, "  C: { 000; 1/2 1/2  0  }+");

    // Inversion off the origin: copies (-R, 2c - t) and the first of them in the text.
    Set_SpaceGroup("P N N N:1", g);
    ASSERT_FALSE(Space_Group_Error);
    EXPECT_FLOAT_EQ(g.Centre[0], 0.25f);
    EXPECT_EQ(g.SYMOPSYMB[4], "-x+1/2,-y+1/2,-z+1/2");
    EXPECT_EQ(g.Centrosymmetry_Text, "Centric (-1 not at origin)  Gen(-1):-x+1/2,-y+1/2,-z+1/2");
}

TEST_F(Constructor, FixedOperatorList) {
    const Texts ops = {"x,y,z", "-x,y,-z", "x+1/2,y+1/2,z", "-x+1/2,y+1/2,-z"};
    Symmetry_Group_Type g;
    Set_SpaceGroup("P", g, ops, 4, "FIX");
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(g.Lattice_Type, "C");
    EXPECT_EQ(g.Multiplicity, 4);
    EXPECT_EQ(g.Num_Gen, 3);
    EXPECT_EQ(g.HM_Symbol, "unknown");
    EXPECT_EQ(g.Hall_Symbol, "unknown");
    EXPECT_EQ(g.Setting_Choice, "Fixed");
    EXPECT_EQ(g.Setting_Text, "Non-Conventional (user-given operators)");
    EXPECT_TRUE(g.Crystal_System.empty());
    EXPECT_EQ(g.SYMOPSYMB, ops);
}

TEST_F(Constructor, UserGenerators) {
    const Texts gens = {"-x,y+1/2,-z+1/2", "-x,-y,-z"};
    Symmetry_Group_Type g;
    Set_SpaceGroup("", g, gens, 2, "GEN");
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(g.Setting_Text, "Non-Conventional (user-given operators)");
    EXPECT_EQ(g.Generalised_Hall, "-P 2(0,1/2,0)");
    EXPECT_EQ(g.Hall_Symbol, "-P 2ybc");
    EXPECT_EQ(g.IT_Number, 14);
    EXPECT_EQ(g.HM_Symbol, "P 1 21/c 1");
    EXPECT_EQ(g.Multiplicity, 4);
    EXPECT_EQ(g.Num_Gen, 1);

    // Without a mode, unknown text with generators is read in mode GEN.
    Symmetry_Group_Type h;
    Set_SpaceGroup("my group", h, gens, 2);
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(h.IT_Number, 14);
}

TEST_F(Constructor, Failures) {
    struct Case {
        const char* symbol;
        std::optional<std::string_view> mode;
        std::optional<Texts> generators;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"0", std::nullopt, std::nullopt, " Number of Space Group out of limits"},
        {"231", std::nullopt, std::nullopt, " Number of Space Group out of limits"},
        // One number that is not a whole number 1-230: its leading digits name no group.
        {"1e2", std::nullopt, std::nullopt, " Number of Space Group out of limits"},
        {"1e39", std::nullopt, std::nullopt, " Number of Space Group out of limits"},
        {"14.5", std::nullopt, std::nullopt, " Number of Space Group out of limits"},
        {"2.9999", std::nullopt, std::nullopt, " Number of Space Group out of limits"},
        {"1.4E1", std::nullopt, std::nullopt, " Number of Space Group out of limits"},
        // Without a mode, symbols found in no table are read as Hall symbols; failing that too,
        // the message names both readings.
        {"P 5", std::nullopt, std::nullopt,
         " \"P 5\" is neither a tabulated Hermann-Mauguin symbol nor a Hall symbol: The rotation order 5 is not "
         "allowed"},
        {"P 21/e", std::nullopt, std::nullopt,
         " \"P 21/e\" is neither a tabulated Hermann-Mauguin symbol nor a Hall symbol: The screw component 1 "
         "needs a rotation of order 3, 4 or 6"},
        {"P 4/m:1", std::nullopt, std::nullopt,
         " \"P 4/m:1\" is neither a tabulated Hermann-Mauguin symbol nor a Hall symbol: The symbol / is not "
         "allowed"},
        {"P 5", "HAL", std::nullopt, " The rotation order 5 is not allowed in the Hall symbol: P 5"},
        {"P 5", "HMS", std::nullopt, " The fivefold axis is not allowed"},
        {"P 21/e", "HMS", std::nullopt, " The symbol: E is not allowed"},
        // A symbol outside the table whose operators are no group.
        {"F d -1 m", "HMS", std::nullopt,
         " The Hermann-Mauguin symbol F d -1 m names no space group: the product -x,-y+1/4,z+1/4 is not among the "
         "operators modulo the lattice"},
        // Symbols outside the table that name no group, whose rules close into another group (the
        // group gemmi finds from the operators built): the symbol must be refused, not renamed.
        {"P 2 3 2", "HMS", std::nullopt,
         " The Hermann-Mauguin symbol P 2 3 2 names no space group: its rules build P 4 3 2"},
        {"P 4 3", "HMS", std::nullopt, " The Hermann-Mauguin symbol P 4 3 names no space group: its rules build P 2 3"},
        {"P 3 3", "HMS", std::nullopt, " The Hermann-Mauguin symbol P 3 3 names no space group: its rules build P m -3"},
        {"I 4 2 3", "HMS", std::nullopt,
         " The Hermann-Mauguin symbol I 4 2 3 names no space group: its rules build I 4 2 2"},
        {"P 6/m 2/m 2/c", "HMS", std::nullopt,
         " The Hermann-Mauguin symbol P 6/m 2/m 2/c names no space group: its rules build P 6/m m m"},
        {"P 4 m", "HMS", std::nullopt, " The Hermann-Mauguin symbol P 4 m names no space group: its rules build P 4"},
        {"231", "ITC", std::nullopt, " Problems in SpaceGroup: 231 => the HM symbol or the number is incorrect"},
        {"P 21/c", "XYZ", std::nullopt, " Problems in SpaceGroup"},
        {"P", "FIX", std::nullopt, " Generators should be provided if FIX option is Used"},
        {"", "GEN", std::nullopt, " Generators should be provided in GEN calling Set_SpaceGroup"},
        {"", "GEN", Texts{"x,x,z"},
         "The matrix corresponding to a generator has a determinant with absolute value different of 1.0"},
        {"Q 1", "HAL", std::nullopt, " IBRAVL is Equal Zero"},
        // Operator texts the reader refuses never reach the operator list.
        {"P", "FIX", Texts{"x,y,z", "x,y,2/3z"},
         " A coefficient of x, y or z must be a whole number in operator string: x,y,2/3z"},
        {"P", "FIX", Texts{"x,y,z", "-x,-y,z+1" + std::string(42, '0')},
         " A translation out of range in operator string: -x,-y,z+1" + std::string(42, '0')},
        {"", "GEN", Texts{"-x,-y,z+1/2+1/3"},
         " More than one translation in one operator component: -x,-y,z+1/2+1/3"},
    };
    for (const Case& c : cases) {
        Symmetry_Group_Type g;
        g.IT_Number = 99;
        if (c.generators)
            Set_SpaceGroup(c.symbol, g, *c.generators, int(c.generators->size()), c.mode);
        else
            Set_SpaceGroup(c.symbol, g, std::nullopt, std::nullopt, c.mode);
        EXPECT_TRUE(Space_Group_Error) << c.symbol;
        EXPECT_EQ(Space_Group_Error_Message, c.message) << c.symbol;
        EXPECT_EQ(g.Multiplicity, 0) << c.symbol;
        EXPECT_TRUE(g.SYMOP.empty()) << c.symbol;
    }
}

// Compact Hermann-Mauguin symbols outside the table were read as Hall symbols whose first
// character after the lattice letter was skipped, and built other groups with no error: "P-3"
// P 3 (order 3, cctbx's P -3 has 6), "P4" and "P31" the identity, "I-43d" an I 4, "C2" a C 1,
// "R-3c" an R 3 with a pure translation. Without a mode they are refused now (the written-symbol
// reading builds their groups), and so they are as Hall symbols.
TEST_F(Constructor, CompactSymbolsOutsideTheTableAreRefusedNotMisread) {
    for (const char* symbol : {"P-3", "P4", "P-4", "I-43d", "C2", "P31", "R-3c", "P6/mmm"}) {
        for (const std::optional<std::string_view> mode : {std::optional<std::string_view>{}, std::optional<std::string_view>{"HAL"}}) {
            SCOPED_TRACE(std::string(symbol) + (mode ? " HAL" : ""));
            Symmetry_Group_Type g;
            Set_SpaceGroup(symbol, g, std::nullopt, std::nullopt, mode);
            EXPECT_TRUE(Space_Group_Error);
            EXPECT_TRUE(g.SYMOP.empty());
        }
    }
}

// A Hermann-Mauguin symbol typed without blanks is in no table and is no Hall symbol: the
// message quotes the text as typed and names both readings, instead of only the Hall
// interpreter's complaint. With a mode, each interpreter keeps its own message.
TEST_F(Constructor, TextFailingBothReadingsSaysSo) {
    struct Case {
        const char* symbol;
        std::optional<std::string_view> mode;
        const char* message;  // the whole message, or its start when it ends with "..."
    };
    const Case cases[] = {
        {"P21/c", std::nullopt,
         " \"P21/c\" is neither a tabulated Hermann-Mauguin symbol nor a Hall symbol: The lattice letter must be "
         "followed by a blank"},
        {"  p21/c  ", std::nullopt,
         " \"p21/c\" is neither a tabulated Hermann-Mauguin symbol nor a Hall symbol: The lattice letter must be "
         "followed by a blank"},
        {"Fm-3m", std::nullopt, " \"Fm-3m\" is neither a tabulated Hermann-Mauguin symbol nor a Hall symbol:..."},
        {"P21/c", "HAL", " The lattice letter must be followed by a blank in the Hall symbol: P21/C"},
    };
    for (const Case& c : cases) {
        Symmetry_Group_Type g;
        Set_SpaceGroup(c.symbol, g, std::nullopt, std::nullopt, c.mode);
        ASSERT_TRUE(Space_Group_Error) << c.symbol;
        std::string expected = c.message;
        if (expected.ends_with("...")) {
            expected.resize(expected.size() - 3);
            EXPECT_EQ(Space_Group_Error_Message.substr(0, expected.size()), expected) << c.symbol;
        } else {
            EXPECT_EQ(Space_Group_Error_Message, expected) << c.symbol;
        }
        EXPECT_TRUE(g.SYMOP.empty()) << c.symbol;
    }
    // The same group written as the table writes it, and a Hall symbol outside the table, build.
    const char* built[] = {"P 21/c", "P 1 21/c 1", "P 2yb"};
    for (const char* symbol : built) {
        Symmetry_Group_Type g;
        Set_SpaceGroup(symbol, g);
        EXPECT_FALSE(Space_Group_Error) << symbol << ": " << Space_Group_Error_Message;
        EXPECT_GE(g.Multiplicity, 2) << symbol;
    }
    // With the mode given, the Hermann-Mauguin interpreter reads the symbol without blanks.
    Symmetry_Group_Type g;
    Set_SpaceGroup("P21/c", g, std::nullopt, std::nullopt, "HMS");
    EXPECT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(g.Multiplicity, 4);
}

TEST_F(Constructor, BoundedLists) {
    Symmetry_Group_Type g;
    // A count beyond the texts given is refused instead of read past the array.
    const Texts two = {"x,y,z", "-x,-y,z"};
    Set_SpaceGroup("", g, two, 5, "GEN");
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_EQ(Space_Group_Error_Message, " The number of generators exceeds the texts given");

    // A fixed list longer than the 192 operators of the record.
    const Texts many(193, "x,y,z");
    Set_SpaceGroup("P", g, many, 193, "FIX");
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_EQ(Space_Group_Error_Message, " A fixed operator list holds at most 192 operators");

    // Operators x 2 x lattice points beyond 192: an unconventional centring of F d -3 m.
    const Texts fd3m = {"x+1/2,y+1/2,z", "x+1/2,y,z+1/2", "x,y+1/4,z+1/4", "z,x,y", "-y+1/4,x+1/4,-z+1/4",
                        "-x,-y,-z"};
    Set_SpaceGroup("", g, fd3m, int(fd3m.size()), "GEN");
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_TRUE(g.SYMOP.empty());

    // A bad operator text stops the reading at once: its message is the one reported.
    const Texts bad = {"x,y", "-x,-y,z"};
    Set_SpaceGroup("P", g, bad, 2, "FIX");
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_FALSE(Space_Group_Error_Message.empty());
}

TEST_F(Constructor, WyckoffOrbitsOfASetting) {
    Symmetry_Group_Type g;
    Set_SpaceGroup("P 21/m", g);
    ASSERT_FALSE(Space_Group_Error);
    ASSERT_EQ(g.Wyckoff.Num_Orbits, 5);
    const Wyckoff_Orbit_Type& e = g.Wyckoff.Orbits[4];
    EXPECT_EQ(e.Positions[0], "x,1/4,z");
    EXPECT_EQ(e.Num_Positions, 2);
    EXPECT_EQ(e.Positions[1], "-x,3/4,-z");
    EXPECT_EQ(e.Multiplicity, 2);
    EXPECT_EQ(g.Wyckoff.Orbits[0].Multiplicity, 2);

    Set_SpaceGroup("P 21/c:X", g, std::nullopt, std::nullopt, "HMS");
    EXPECT_EQ(g.Wyckoff.Num_Orbits, 0);
}

// Rows of the Wyckoff fixture: the setting's key, operator count and the multiplicity of
// each special position, computed by cctbx.
TEST_F(Constructor, WyckoffMultiplicitiesMatchTheIndependentFixture) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/wyckoff_check.txt");
    if (!in) GTEST_SKIP() << "wyckoff_check.txt not present";
    std::string line;
    std::vector<std::string> failures;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.rfind("row ", 0) != 0) continue;
        std::vector<std::string> parts;
        std::stringstream ss(line);
        std::string part;
        while (std::getline(ss, part, '|')) parts.push_back(part);
        ASSERT_GE(parts.size(), 3u);
        auto trim = [](std::string s) {
            while (!s.empty() && s.back() == ' ') s.pop_back();
            while (!s.empty() && s.front() == ' ') s.erase(0, 1);
            return s;
        };
        const std::string key = trim(parts[1]);
        const int count = std::stoi(trim(parts[2]));
        std::vector<int> mult;
        if (parts.size() > 3) {
            std::istringstream ms(parts[3]);
            for (int m; ms >> m;) mult.push_back(m);
        }
        ++rows;
        Symmetry_Group_Type g;
        Set_SpaceGroup(key, g);
        if (Space_Group_Error) {
            failures.push_back(key + ": " + Space_Group_Error_Message);
            continue;
        }
        std::ostringstream why;
        if (g.Multiplicity != count) why << " operators " << g.Multiplicity << " vs " << count << ";";
        if (g.Wyckoff.Num_Orbits != int(mult.size())) why << " orbits " << g.Wyckoff.Num_Orbits << ";";
        for (int k = 0; k < std::min<int>(g.Wyckoff.Num_Orbits, int(mult.size())); ++k) {
            const Wyckoff_Orbit_Type& o = g.Wyckoff.Orbits[std::size_t(k)];
            // A point of the position, from its representative with generic x, y, z.
            Mat3<int> m{};
            Vec3<float> t{};
            Read_Operator_Text(o.Positions[0], 1, m, &t, false);
            const Vec3<float> xyz = {0.1377f, 0.2791f, 0.3613f};
            Vec3<float> p{};
            for (int i = 0; i < 3; ++i) p[i] = t[i] + float(m[i][0]) * xyz[0] + float(m[i][1]) * xyz[1] + float(m[i][2]) * xyz[2];
            const int site = Site_Multiplicity(p, g);
            if (o.Multiplicity != mult[std::size_t(k)] || site != mult[std::size_t(k)])
                why << " " << char('a' + k) << " " << o.Positions[0] << ": orbit " << o.Multiplicity << ", site " << site
                    << ", expected " << mult[std::size_t(k)] << ";";
        }
        if (!why.str().empty()) failures.push_back(key + ":" + why.str());
    }
    EXPECT_EQ(rows, 273);
    std::string all;
    for (const auto& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures:\n" << all;
}

// Malformed symbols: random characters, truncations and one-character mutations of valid
// symbols, and a few overlong ones.
std::vector<std::string> malformed_symbols() {
    LTMD_Group_Symbols_Data::Fill_Group_Settings_Table();
    std::uint32_t state = 20240611u;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;  // Numerical Recipes linear congruential generator
        return state >> 8;
    };
    static constexpr std::string_view Alphabet = "PABCIRFZQEXYpabcnmd0123456789-/:;'\"*() ,.+=xyz";
    std::vector<std::string> inputs;
    for (int k = 0; k < 150; ++k) {
        std::string s;
        const int n = int(next() % 24);
        for (int i = 0; i < n; ++i) s += Alphabet[next() % Alphabet.size()];
        inputs.push_back(s);
    }
    for (int k = 0; k < 200; ++k) {
        const auto& e = LTMD_Group_Symbols_Data::SPGR_INFO[next() % 612];
        std::string s = (k % 2) ? e.HM_Symbol : e.Hall_Symbol;
        if (k % 3 == 0) {
            s = s.substr(0, next() % (s.size() + 1));
        } else if (!s.empty()) {
            s[next() % s.size()] = Alphabet[next() % Alphabet.size()];
            if (k % 5 == 0) s.insert(next() % s.size(), 1, Alphabet[next() % Alphabet.size()]);
        }
        inputs.push_back(s);
    }
    inputs.push_back(std::string(200, 'P'));
    inputs.push_back("P 1 1 1 1 1 1 1 1 1 1");
    inputs.push_back("-P 6 6 6 6");
    inputs.push_back("P 4 (1 2 3 4 5)");
    inputs.push_back("99999999999999999999");
    return inputs;
}

// The malformed symbols through every symbol mode: none may crash or hang; a build that
// succeeds must be a consistent record.
TEST_F(Constructor, MalformedSymbolsNeverBreakTheConstructor) {
    const std::vector<std::string> inputs = malformed_symbols();
    ASSERT_GE(inputs.size(), 300u);

    const std::array<std::optional<std::string_view>, 4> modes = {std::nullopt, "HMS", "HAL", "ITC"};
    int built = 0;
    for (const std::string& s : inputs) {
        for (const auto& mode : modes) {
            Symmetry_Group_Type g;
            Set_SpaceGroup(s, g, std::nullopt, std::nullopt, mode);
            if (Space_Group_Error) continue;
            ++built;
            ASSERT_GE(g.Num_Ops, 1) << s;
            ASSERT_LE(g.Multiplicity, Max_Operators) << s;
            ASSERT_EQ(int(g.SYMOP.size()), g.Multiplicity) << s;
            ASSERT_EQ(g.SYMOPSYMB[0], "x,y,z") << s;
            EXPECT_EQ(Site_Multiplicity({0.1377f, 0.2791f, 0.3613f}, g) % g.Num_Lattice_Points, 0) << s;
        }
    }
    EXPECT_GT(built, 0);
}

// Every outcome of the constructor, over the malformed symbols and every symbol of the
// settings table in every mode: a failure always carries a message, and a success holds the
// reduced operators times the inversion times the centring, all of them in SYMOP.
TEST_F(Constructor, EveryFailureHasAMessageAndEveryBuildItsFullOperatorList) {
    std::vector<std::string> inputs = malformed_symbols();
    for (const auto& e : LTMD_Group_Symbols_Data::SPGR_INFO) {
        inputs.push_back(e.HM_Symbol);
        inputs.push_back(e.Hall_Symbol);
    }
    struct Way {
        std::optional<std::string_view> mode;
        std::optional<bool> force_hall;
        const char* name;
    };
    const std::vector<Way> ways = {{std::nullopt, std::nullopt, "no mode"}, {std::nullopt, true, "force_hall"},
                                   {"HMS", std::nullopt, "HMS"},          {"HAL", std::nullopt, "HAL"},
                                   {"ITC", std::nullopt, "ITC"},          {"GEN", std::nullopt, "GEN"},
                                   {"FIX", std::nullopt, "FIX"},          {"XYZ", std::nullopt, "XYZ"}};
    std::vector<std::string> faults;
    for (const std::string& s : inputs) {
        for (const Way& way : ways) {
            const std::string where = "\"" + s + "\" " + way.name;
            Symmetry_Group_Type g;
            Set_SpaceGroup(s, g, std::nullopt, std::nullopt, way.mode, way.force_hall);
            if (Space_Group_Error) {
                if (Space_Group_Error_Message.empty()) faults.push_back(where + ": failure without a message");
                continue;
            }
            const int expected = g.Num_Ops * (g.Centric_Code == 1 ? 1 : 2) * g.Num_Lattice_Points;
            if (g.Multiplicity != expected || int(g.SYMOP.size()) != g.Multiplicity ||
                int(g.SYMOPSYMB.size()) != g.Multiplicity || g.Num_Ops < 1)
                faults.push_back(where + ": multiplicity " + std::to_string(g.Multiplicity) + ", operators " +
                                 std::to_string(g.Num_Ops) + ", centric code " + std::to_string(g.Centric_Code) +
                                 ", lattice points " + std::to_string(g.Num_Lattice_Points) + ", SYMOP " +
                                 std::to_string(g.SYMOP.size()));
        }
    }
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace

// The table look-up compares a symbol on the table's field width; a text that matches there is
// read as the table writes it, not with the characters past the field.
TEST_F(Constructor, CharactersPastTheTableFieldAreNoPartOfTheSymbol) {
    for (const char* text : {"P 2         d", "P 2         d       x cc"}) {
        Symmetry_Group_Type g;
        Set_SpaceGroup(text, g);
        ASSERT_FALSE(Space_Group_Error) << text << ": " << Space_Group_Error_Message;
        EXPECT_EQ(g.Multiplicity, 2) << text;
        ASSERT_EQ(g.SYMOPSYMB.size(), 2u) << text;
        EXPECT_EQ(g.SYMOPSYMB[1], "-x,y,-z") << text;
    }
}

// A fixed list keeps its translations as given; their texts read back even past the fraction
// writer's fields.
TEST_F(Constructor, FixedListTranslationsOfManyCellsReadBack) {
    const std::vector<std::string> ops = {"x,y,z", "-x,-y,z+6666", "x+12345/2,y,z"};
    Symmetry_Group_Type g;
    Set_SpaceGroup("P", g, ops, int(ops.size()), "FIX");
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    for (int i = 0; i < g.Multiplicity; ++i) {
        Mat3<int> r{};
        Vec3<float> t{};
        Read_Operator_Text(g.SYMOPSYMB[std::size_t(i)], 1, r, &t);
        EXPECT_FALSE(Space_Group_Error) << g.SYMOPSYMB[std::size_t(i)] << ": " << Space_Group_Error_Message;
        EXPECT_EQ(r, g.SYMOP[std::size_t(i)].Rotation) << g.SYMOPSYMB[std::size_t(i)];
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k], g.SYMOP[std::size_t(i)].Translation[k], 1e-3) << g.SYMOPSYMB[std::size_t(i)];
    }

}

// The Wyckoff table names a monoclinic setting by its short symbol ("P 21/C"); a group built by
// its number or full symbol ("14", "P 1 21/c 1") got no special orbits, and symtabler showed an
// empty report. Every symbol of the settings table with the Hall symbol of another gets the
// same orbits (representatives and multiplicities; the other positions may differ by a centring
// vector, as the interpreters list the operators in their own orders); "P 21/c" has its 4
// orbits a, b, c, d of 2 positions.
TEST_F(Constructor, EverySymbolOfASettingGetsItsWyckoffOrbits) {
    LTMD_Group_Symbols_Data::Fill_Group_Settings_Table();
    const auto orbits = [](const Symmetry_Group_Type& g) {
        std::vector<std::pair<std::string, int>> list;
        for (int k = 0; k < g.Wyckoff.Num_Orbits; ++k) {
            const Wyckoff_Orbit_Type& o = g.Wyckoff.Orbits[std::size_t(k)];
            list.emplace_back(o.Positions[0], o.Multiplicity);
        }
        return list;
    };
    Symmetry_Group_Type by_number;
    Set_SpaceGroup("14", by_number);
    ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
    EXPECT_EQ(by_number.Wyckoff.Num_Orbits, 4);
    EXPECT_EQ(by_number.Wyckoff.Orbits[0].Positions[0], "0,0,0");
    EXPECT_EQ(by_number.Wyckoff.Orbits[0].Multiplicity, 2);

    int shared = 0;
    const auto& table = LTMD_Group_Symbols_Data::SPGR_INFO;
    for (const auto& a : table) {
        Symmetry_Group_Type ga;
        Set_SpaceGroup(a.HM_Symbol, ga, std::nullopt, std::nullopt, "HMS");
        ASSERT_FALSE(Space_Group_Error) << a.HM_Symbol << ": " << Space_Group_Error_Message;
        for (const auto& b : table) {
            if (&a == &b || a.IT_Number != b.IT_Number || a.Hall_Symbol != b.Hall_Symbol) continue;
            Symmetry_Group_Type gb;
            Set_SpaceGroup(b.HM_Symbol, gb, std::nullopt, std::nullopt, "HMS");
            EXPECT_EQ(orbits(ga), orbits(gb)) << a.HM_Symbol << " and " << b.HM_Symbol;
            if (ga.Wyckoff.Num_Orbits > 0) ++shared;
        }
    }
    // Built by its number: the orbits of the table symbols of that setting.
    for (int it = 1; it <= 230; ++it) {
        Symmetry_Group_Type g;
        Set_SpaceGroup(std::to_string(it), g);
        for (const auto& e : table) {
            if (e.IT_Number != it || e.Hall_Symbol.substr(0, e.Hall_Symbol.find_last_not_of(' ') + 1) !=
                                         g.Hall_Symbol.substr(0, g.Hall_Symbol.find_last_not_of(' ') + 1))
                continue;
            Symmetry_Group_Type h;
            Set_SpaceGroup(e.HM_Symbol, h, std::nullopt, std::nullopt, "HMS");
            EXPECT_EQ(orbits(g), orbits(h)) << it << " and " << e.HM_Symbol;
        }
    }
    EXPECT_GT(shared, 0);
}

// Symbols outside the table that name a group in another spelling build it in mode "HMS": full
// symbols, the lattice letter written close, and two directions for three (the third a 1 or the
// plane again). The group type is gemmi's for the operators built.
TEST(SetSpaceGroup, HmSymbolsOutsideTheTableNamingAGroup) {
    const std::vector<std::pair<const char*, int>> cases = {
        {"P 6/m 2/c 2/c", 24}, {"P 21/n 21/m 21/a", 8}, {"F 4/m -3 2/m", 192}, {"P21/c", 4},
        {"P 3 m", 6},          {"P 6 m", 12},          {"P 6/m m", 24},
    };
    for (const auto& [symbol, multiplicity] : cases) {
        Symmetry_Group_Type g;
        Set_SpaceGroup(symbol, g, std::nullopt, std::nullopt, "HMS");
        EXPECT_FALSE(Space_Group_Error) << symbol << ": " << Space_Group_Error_Message;
        EXPECT_EQ(g.Multiplicity, multiplicity) << symbol;
    }
}
