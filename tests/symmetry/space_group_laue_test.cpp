// Tests of the Laue-class and point-group tables and of their derivation from the reduced
// operators, cross-checked over every Hall setting against the settings table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_laue.hpp"
#include "library/symmetry/space_group_operators.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;

class LaueTest : public ::testing::Test {
protected:
    void SetUp() override { Clear_Space_Group_Error(); }
};

TEST_F(LaueTest, NumbersOfSymbols) {
    const std::pair<const char*, int> laue[] = {{"m3m", 14}, {"m-3m", 14}, {"m3", 13}, {"-3m1", 9}, {"-3 R", 6},
                                                {"-1", 1},   {"6/MMM", 0}, {"-3m", 0}, {"", 0},     {"4/mmm  x", 5}};
    for (const auto& [s, n] : laue) EXPECT_EQ(Laue_Class_Number(s), n) << s;
    const std::pair<const char*, int> pg[] = {{"m3", 36}, {"m3m", 39}, {"-43m", 38}, {"2mm", 9}, {"1", 1}, {"M", 0}};
    for (const auto& [s, n] : pg) EXPECT_EQ(Point_Group_Number(s), n) << s;
    // Every symbol of the tables finds its own number (the short cubic forms the long ones').
    for (int n = 1; n <= 14; ++n) EXPECT_EQ(Laue_Class_Number(Laue_Class_Symbols[std::size_t(n - 1)]), n);
    for (int n = 1; n <= 39; ++n) EXPECT_EQ(Point_Group_Number(Point_Group_Symbols[std::size_t(n - 1)]), n);
}

TEST_F(LaueTest, SymbolsOfNumbers) {
    std::string s = "keep";
    Laue_Class_Symbol(6, s);
    EXPECT_EQ(s, "-3 R");
    EXPECT_FALSE(Space_Group_Error);
    Point_Group_Symbol(41, s);
    EXPECT_EQ(s, "m3m");
    Point_Group_Symbol(34, s, 3);
    EXPECT_EQ(s, "6/m");
    for (int bad : {0, 17}) {
        s = "keep";
        Laue_Class_Symbol(bad, s);
        EXPECT_TRUE(Space_Group_Error);
        EXPECT_EQ(Space_Group_Error_Message, " Laue Number Incorrect");
        EXPECT_EQ(s, "keep");
    }
    Point_Group_Symbol(42, s);
    EXPECT_EQ(Space_Group_Error_Message, " Point Group Number Incorrect");
    EXPECT_EQ(s, "keep");
}

Symmetry_Group_Type group_of(std::initializer_list<const char*> texts, int centric, bool hexagonal = false) {
    Symmetry_Group_Type g;
    for (const char* t : texts) {
        Symmetry_Operator_Type op;
        Read_Operator_Text(t, 1, op.Rotation, &op.Translation);
        g.SYMOP.push_back(op);
    }
    g.Num_Ops = int(g.SYMOP.size());
    g.Centric_Code = centric;
    g.Hexagonal_Axes = hexagonal;
    return g;
}

TEST_F(LaueTest, DerivedFromReducedOperators) {
    struct Case {
        Symmetry_Group_Type group;
        const char* laue;
        const char* point_group;
    };
    const Case cases[] = {
        {group_of({"x,y,z", "-x,y+1/2,-z+1/2"}, 2), "2/m", "2/m"},
        {group_of({"x,y,z", "-x,y+1/2,-z+1/2"}, 1), "2/m", "2"},
        {group_of({"x,y,z", "x,-y,z+1/2"}, 1), "2/m", "m"},
        {group_of({"x,y,z"}, 0), "-1", "-1"},
        {group_of({"x,y,z", "-x,-y,z", "x,-y,z", "-x,y,z"}, 1), "mmm", "mm2"},
        {group_of({"x,y,z", "x,-y,-z", "x,-y,z", "x,y,-z"}, 1), "mmm", "2mm"},
        {group_of({"x,y,z", "-x,y,-z", "x,y,-z", "-x,y,z"}, 1), "mmm", "m2m"},
        {group_of({"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z"}, 1), "mmm", "222"},
        {group_of({"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z"}, 2), "4/m", "4/m"},
        {group_of({"x,y,z", "y,-x,-z", "-x,-y,z", "-y,x,-z"}, 1), "4/m", "-4"},
        {group_of({"x,y,z", "y,-x,-z", "-x,-y,z", "-y,x,-z", "-x,y,z", "x,-y,z", "-y,-x,-z", "y,x,-z"}, 1), "4/mmm",
         "-4m2"},
        {group_of({"x,y,z", "y,-x,-z", "-x,-y,z", "-y,x,-z", "x,-y,-z", "-x,y,-z", "-y,-x,z", "y,x,z"}, 1), "4/mmm",
         "-42m"},
        {group_of({"x,y,z", "-y,x-y,z", "-x+y,-x,z"}, 1, true), "-3", "3"},
        {group_of({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}, 1, true), "-3m", "32"},
        {group_of({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}, 1, true), "-31m", "312"},
        {group_of({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,z", "x-y,-y,z", "-x,-x+y,z"}, 1, true), "-31m", "31m"},
        {group_of({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,z", "-x+y,y,z", "x,x-y,z"}, 1, true), "-3m", "3m"},
        // Centrosymmetric lists holding the two-fold rotations: the mirrors are their negatives.
        {group_of({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}, 2, true), "-31m", "-31m"},
        {group_of({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}, 2, true), "-3m", "-3m"},
        {group_of({"x,y,z", "z,x,y", "y,z,x", "-y,-x,-z", "-x,-z,-y", "-z,-y,-x"}, 1), "-3m", "32"},
        {group_of({"x,y,z", "x-y,x,z", "-y,x-y,z", "-x,-y,z", "-x+y,-x,z", "y,-x+y,z"}, 1, true), "6/m", "6"},
        {group_of({"x,y,z", "-x+y,-x,-z", "-y,x-y,z", "x,y,-z", "-x+y,-x,z", "-y,x-y,-z"}, 1, true), "6/m", "-6"},
        {group_of({"x,y,z", "z,x,y", "y,z,x", "-x,-y,z", "x,-y,-z", "-x,y,-z", "z,-x,-y", "-z,-x,y", "-z,x,-y",
                   "y,-z,-x", "-y,z,-x", "-y,-z,x"},
                  1),
         "m-3", "23"},
    };
    for (const Case& c : cases) {
        std::string laue = "x", pg = "x";
        Laue_And_Point_Group(c.group, laue, pg);
        EXPECT_FALSE(Space_Group_Error) << c.point_group;
        EXPECT_EQ(laue, c.laue) << c.point_group;
        EXPECT_EQ(pg, c.point_group);
    }
}

TEST_F(LaueTest, Failures) {
    std::string laue = "x", pg = "x";
    Laue_And_Point_Group(Symmetry_Group_Type{}, laue, pg);
    EXPECT_EQ(Space_Group_Error_Message, " No symmetry operators are given");
    EXPECT_EQ(laue, "");
    EXPECT_EQ(pg, "");
    Symmetry_Group_Type g = group_of({"x,y,z"}, 1);
    g.SYMOP[0].Rotation[0][0] = 2;
    Laue_And_Point_Group(g, laue, pg);
    EXPECT_EQ(Space_Group_Error_Message, " Rotation Not Determined");
    EXPECT_EQ(laue, "");
    // A count that does not fit its class leaves both blank without an error.
    Laue_And_Point_Group(group_of({"x,y,z", "z,x,y", "y,z,x"}, 1), laue, pg);
    EXPECT_FALSE(Space_Group_Error);
    EXPECT_EQ(pg, "3");
    Laue_And_Point_Group(group_of({"x,y,z", "z,x,y", "y,z,x", "-y,x,z"}, 1), laue, pg);
    EXPECT_EQ(laue, "");
    EXPECT_EQ(pg, "");
    // Num_Ops beyond the stored operators is bounded by them.
    g = group_of({"x,y,z", "-x,-y,z"}, 1);
    g.Num_Ops = 40;
    Laue_And_Point_Group(g, laue, pg);
    EXPECT_EQ(pg, "2");
}

// The reduced operators of each Hall setting (the proper rotations of a centrosymmetric group)
// give the Laue class and point group that the settings table records for that setting.
TEST_F(LaueTest, AgreesWithTheSettingsTableForEveryHallSetting) {
    LTMD_Group_Symbols_Data::Fill_Group_Settings_Table();
    ASSERT_EQ(LTMD_Group_Symbols_Data::SPGR_INFO.size(), 612u);
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/hall_operators.txt");
    struct Group {
        std::string hall;
        std::vector<Symmetry_Operator_Type> ops;
    };
    std::vector<Group> groups;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("G ", 0) == 0) groups.push_back({line.substr(2), {}});
        if (line.rfind("O ", 0) != 0) continue;
        std::istringstream s(line.substr(2));
        Symmetry_Operator_Type op;
        for (auto& row : op.Rotation)
            for (int& e : row) s >> e;
        for (float& c : op.Translation) {
            int k;
            s >> k;
            c = float(k) / 24.0f;
        }
        groups.back().ops.push_back(op);
    }
    // The derivation names trigonal classes without the table's axis marks.
    const auto plain = [](std::string s) {
        if (s == "-3 R") return std::string("-3");
        if (s == "-3m R" || s == "-3m1") return std::string("-3m");
        if (s == "m3") return std::string("m-3");
        if (s == "m3m") return std::string("m-3m");
        return s;
    };
    int compared = 0;
    for (const Group& g : groups) {
        const LTMD_Group_Symbols_Data::Space_Group_Symbol_Data_Type* row = nullptr;
        for (const auto& r : LTMD_Group_Symbols_Data::SPGR_INFO)
            if (r.Hall_Symbol == g.hall) {
                row = &r;
                break;
            }
        if (!row) continue;
        // C -4 b 2 and F -4 d 2 turn the tetragonal axes by 45 degrees: the table keeps the
        // point group of the type's standard setting, the derivation names this orientation.
        if (g.hall == "C -4 2b" || g.hall == "F -4 -2cd") continue;
        Symmetry_Group_Type group;
        group.Centric_Code = 1;
        for (const Symmetry_Operator_Type& op : g.ops) {
            if (op.Rotation == Mat3<int>{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}) {
                const bool origin = op.Translation == Vec3<float>{};
                group.Centric_Code = origin ? 2 : 0;
            }
        }
        std::vector<Mat3<int>> rotations;
        for (const Symmetry_Operator_Type& op : g.ops) {
            const int det = op.Rotation[0][0] * (op.Rotation[1][1] * op.Rotation[2][2] - op.Rotation[1][2] * op.Rotation[2][1]) -
                            op.Rotation[0][1] * (op.Rotation[1][0] * op.Rotation[2][2] - op.Rotation[1][2] * op.Rotation[2][0]) +
                            op.Rotation[0][2] * (op.Rotation[1][0] * op.Rotation[2][1] - op.Rotation[1][1] * op.Rotation[2][0]);
            if (group.Centric_Code != 1 && det != 1) continue;
            group.SYMOP.push_back(op);
            rotations.push_back(op.Rotation);
        }
        group.Num_Ops = int(group.SYMOP.size());
        group.Hexagonal_Axes = Hexagonal_Axes_Test(int(rotations.size()), rotations);
        std::string laue, pg;
        Laue_And_Point_Group(group, laue, pg);
        EXPECT_FALSE(Space_Group_Error) << g.hall;
        EXPECT_EQ(laue, plain(std::string(Laue_Class_Symbols[std::size_t(row->Laue_Class - 1)]))) << g.hall;
        EXPECT_EQ(pg, plain(std::string(Point_Group_Symbols[std::size_t(row->Point_Group - 1)]))) << g.hall;
        ++compared;
    }
    EXPECT_GT(compared, 500);
}

// A complete operator list taken as it stands (mode "FIX", as control files list their
// operators) is classified as its reduced list: its centring copies repeat rotations and its
// inverted copies double the counts, which left the Laue class and point group of every
// centrosymmetric list blank and named the crystal family of centred and centrosymmetric lists
// triclinic ("aP" for P 21/c).
TEST_F(LaueTest, CompleteOperatorListsCountAsTheirReducedLists) {
    for (const char* symbol : {"P 21/c", "C 2", "P 4/n b m", "I 41/a", "F d d d", "P -3 1 m", "R -3 c", "P -6 2 m",
                               "P 6/m m m", "F m -3 m"}) {
        SCOPED_TRACE(symbol);
        Symmetry_Group_Type reduced;
        Set_SpaceGroup(symbol, reduced);
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        std::string laue, point;
        Laue_And_Point_Group(reduced, laue, point);
        ASSERT_FALSE(point.empty());
        const std::vector<std::string> texts(reduced.SYMOPSYMB.begin(), reduced.SYMOPSYMB.end());
        Symmetry_Group_Type full;
        Set_SpaceGroup("P", full, texts, int(texts.size()), "FIX");
        ASSERT_FALSE(Space_Group_Error) << Space_Group_Error_Message;
        EXPECT_EQ(full.Multiplicity, reduced.Multiplicity);
        EXPECT_EQ(full.Laue_Class, laue);
        EXPECT_EQ(full.Point_Group, point);
        EXPECT_EQ(full.Lattice_Symbol, reduced.Lattice_Symbol);
    }
}

}  // namespace
