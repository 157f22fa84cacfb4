/*
 * Checks which lines Read_Microstructure_Lines takes from the control file for the switches Sol,
 * Str, Size_Model, Strain_Model and Npr, and where it puts their numbers. Small helpers build the
 * lines and the list of slots they should fill from the same runs of slot numbers. Each test sets
 * the switches on phase 1, opens the lines, calls the reader and then looks at the slots, the
 * phase record or the next line. SetUp must run again before each further case, because slots and
 * phase records are global and would keep the previous case's numbers.
 */
#include "refinement/model/rcf_profile_block_internal.hpp"

#include <set>

#include "rcf_profile_block_test_support.hpp"

namespace {

using namespace profile_test;

// Microstructure lines of phase 1 in pattern 1 by the switches. On every line a value is
// its slot number and a codeword the slot's negative, so the slots a case fills can be
// checked and every other slot must stay 0.
struct Case {
    const char* what;
    // Copied to the phase 1 record before the reading, except npr, which belongs to the slots of
    // phase 1 in pattern 1.
    int sol, str, size_model, strain_model, npr;
    std::vector<std::string> lines;
    // Slot numbers counted from 1, as Value and Code take them. A slot missing here is expected to
    // be 0 in both arrays.
    std::vector<int> filled;
};

// Run(38, 3, true) gives " -38 -39 -40", and with codes false the same numbers without the minus
// signs.
std::string Run(int first, int count, bool codes) {
    std::string s;
    for (int i = 0; i < count; ++i) s += " " + std::to_string(codes ? -(first + i) : first + i);
    return s;
}
// A line of values from slot `first` and its codes line.
void Pair(std::vector<std::string>& lines, int first, int count) {
    lines.push_back(Run(first, count, false));
    lines.push_back(Run(first, count, true));
}
// Each run becomes two lines, so {{64, 4}, {70, 5}} gives the values 64 to 67, their codes, the
// values 70 to 74 and their codes. The order of the runs is the order in the file.
std::vector<std::string> Pairs(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<std::string> lines;
    for (auto [first, count] : runs) Pair(lines, first, count);
    return lines;
}
// Only the set of slots counts here, not the line layout, so runs that touch may be joined: the
// lines {70, 5} and {75, 4} are listed as {70, 9}, slots 70 to 78.
std::vector<int> Slots_Of(Refinement_Model::Refinement_Job&, std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> slots;
    for (auto [first, count] : runs)
        for (int i = 0; i < count; ++i) slots.push_back(first + i);
    return slots;
}
// The first list is taken by value and appended to, so the caller's list stays as it was.
template <class T>
std::vector<T> Concat(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ModS stands on the values line after the three shift values and has no code, so the codes line
// is one number shorter. The reader learns ModS only from this line, and it decides which lines
// follow.
std::vector<std::string> Shift(int mods) {
    return {"38 39 40 " + std::to_string(mods), "-38 -39 -40"};
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class SizeStrainLines : public Profile_Reader_Test {};

TEST_F(SizeStrainLines, LinesSelectedBySwitches) {
    // The shift rows show how ModS selects lines: 0 and 50 add nothing, -3 adds three condition
    // lines, and -102, 101 and 113 add value and code pairs of different lengths. A condition line
    // ends with its own value and code, so "1 0 0 2 0 64 -64" fills slot 64 without a separate
    // codes line. In the Npr 7 rows that fill slot 33, its value and code also share one line.
    const std::vector<Case> cases = {
        {"shift ModS 0", 1, 0, 0, 0, 5, Shift(0), {38, 39, 40}},
        {"shift ModS 50", 1, 0, 0, 0, 5, Shift(50), {38, 39, 40}},
        {"shift ModS -3", 1, 0, 0, 0, 5,
         Concat<std::string>(Shift(-3), {"1 0 0 2 0 64 -64", "0 1 0 2 1 65 -65", "0 0 1 3 0 66 -66"}), {38, 39, 40, 64, 65, 66}},
        {"shift ModS -102", 1, 0, 0, 0, 5, Concat<std::string>(Shift(-102), Pairs({{64, 4}, {70, 5}, {75, 4}})),
         Slots_Of(Refinement_Model::Process_Job, {{38, 3}, {64, 4}, {70, 9}})},
        {"shift ModS 101", 1, 0, 0, 0, 5, Concat<std::string>(Shift(101), Pairs({{64, 6}, {70, 5}, {75, 5}, {80, 5}})),
         Slots_Of(Refinement_Model::Process_Job, {{38, 3}, {64, 6}, {70, 15}})},
        {"shift ModS 113", 1, 0, 0, 0, 5, Concat<std::string>(Shift(113), Pairs({{64, 1}, {70, 2}})), {38, 39, 40, 64, 70, 71}},
        {"size model -4", 0, 0, -4, 0, 5,
         {"0 0 0 1 0 0 2 0 51 -51", "0 0 0 0 0 0 2 1 52 -52", "1 0 0 0 0 1 1 0 53 -53", "0 0 0 0 0 0 3 0 54 -54"},
         {51, 52, 53, 54}},
        {"size model 17", 0, 0, 17, 0, 5, Pairs({{51, 5}}), Slots_Of(Refinement_Model::Process_Job, {{51, 5}})},
        {"size model 15", 0, 0, 15, 0, 5, Pairs({{51, 6}, {57, 3}}), Slots_Of(Refinement_Model::Process_Job, {{51, 9}})},
        {"size model 23 reads the six-value line", 0, 0, 23, 0, 5, Pairs({{51, 6}}), Slots_Of(Refinement_Model::Process_Job, {{51, 6}})},
        {"Str 2, size model 0", 0, 2, 0, 0, 5, Pairs({{51, 6}}), Slots_Of(Refinement_Model::Process_Job, {{51, 6}})},
        {"Str 0, size model 30, strain model 7", 0, 0, 30, 7, 7,
         Concat<std::string>(Concat<std::string>({"1 1 0"}, Pairs({{51, 6}})), {"33 -33"}), Concat<int>(Slots_Of(Refinement_Model::Process_Job, {{51, 6}}), {33})},
        {"Str 4, strain model 1", 0, 4, 0, 1, 7, Concat<std::string>(Pairs({{18, 5}, {23, 1}}), {"33 -33"}),
         Concat<int>(Slots_Of(Refinement_Model::Process_Job, {{18, 6}}), {33})},
        {"Str 1, strain model 13", 0, 1, 0, 13, 5, {"18 19", "-18 -19"}, {18, 19}},
        {"Str -1, strain model 3", 0, -1, 0, 3, 5, Pairs({{51, 6}, {18, 6}}), Slots_Of(Refinement_Model::Process_Job, {{51, 6}, {18, 6}})},
        {"Str 1, strain model 7", 0, 1, 0, 7, 5, Pairs({{18, 4}}), Slots_Of(Refinement_Model::Process_Job, {{18, 4}})},
        {"Str 4, strain model 8", 0, 4, 0, 8, 5, Pairs({{18, 4}, {22, 4}}), Slots_Of(Refinement_Model::Process_Job, {{18, 8}})},
        {"Str 1, strain model 8", 0, 1, 0, 8, 5, Pairs({{18, 3}}), Slots_Of(Refinement_Model::Process_Job, {{18, 3}})},
        {"Str 0, strain model 0, Npr 7", 0, 0, 0, 0, 7, {}, {}},
        {"Str 0, strain model 9", 0, 0, 0, 9, 5, Pairs({{21, 5}}), Slots_Of(Refinement_Model::Process_Job, {{21, 5}})},
        // As the control-file writer writes them: the Lorentzian strain line with Str 1 or 3.
        {"Str 1, strain model 0, Npr 7", 0, 1, 0, 0, 7, Concat<std::string>(Pairs({{21, 6}, {27, 6}}), {"33 -33"}),
         Concat<int>(Slots_Of(Refinement_Model::Process_Job, {{21, 12}}), {33})},
        {"Str 3, strain model 0, Npr 7", 0, 3, 0, 0, 7, Concat<std::string>(Pairs({{51, 6}, {21, 6}, {27, 6}}), {"33 -33"}),
         Concat<int>(Slots_Of(Refinement_Model::Process_Job, {{51, 6}, {21, 12}}), {33})},
        {"Str 3, strain model 0, Npr 5", 0, 3, 0, 0, 5, Pairs({{51, 6}, {21, 6}, {27, 6}}),
         Slots_Of(Refinement_Model::Process_Job, {{51, 6}, {21, 12}})},
    };
    for (const Case& c : cases) {
        SetUp();
        Phase[0].Sol = c.sol;
        Phase[0].Str = c.str;
        Phase[0].Size_Model = c.size_model;
        Phase[0].Strain_Model = c.strain_model;
        Slots(1, 1).Npr = c.npr;
        Open_Lines(c.lines);
        // Messages()[0] is evaluated only when the assertion fails, so an empty message list does
        // no harm after a good reading.
        ASSERT_TRUE(RCF_Reader::Read_Microstructure_Lines(Refinement_Model::Process_Job, 1, 1)) << c.what << ": " << Messages()[0];
        // Catches a wrong line count in both directions: a line left over would appear here
        // instead of NEXT, and a line too many would have consumed NEXT.
        EXPECT_EQ(Next_Line(), "NEXT") << c.what;
        const std::set<int> filled(c.filled.begin(), c.filled.end());
        // Goes well past the highest slot used, 84, so a number stored in the wrong place is found
        // too. For an unfilled slot -v is negative zero, which compares equal to 0.
        for (int s = 1; s <= 120; ++s) {
            const float v = filled.count(s) ? float(s) : 0.0f;
            EXPECT_EQ(Value(1, 1, s), v) << c.what << " slot " << s;
            EXPECT_EQ(Code(1, 1, s), -v) << c.what << " code " << s;
        }
    }
}

// Str 1 or 3 with Strain-Model 0 and Npr 7 or more: files written by the program carry a
// Lorentzian strain line (a value and its code), files laid out without it go straight on to
// what follows. The line is taken only when it holds those two numbers; any other line (the
// plot request, a propagation vector, a restraint, the next pattern's block) is left in place.
TEST_F(SizeStrainLines, LorentzianStrainLineOfTheGeneralStrainModel) {
    struct Row {
        int str;
        // Empty means that the file goes straight on to NEXT.
        std::vector<std::string> after;  // the lines after the general strain lines
        // True when the reader should store the line in slot 33. The rejected rows hold three
        // numbers or more, start with a word, or are missing altogether.
        bool taken;
        const char* next;
    };
    const Row rows[] = {
        {1, {"!  Lorentzian strain coeff.+ code ", "33 -33"}, true, "NEXT"},
        {1, {"   33.0   -33.0   ! value and code"}, true, "NEXT"},
        {3, {"33 -33"}, true, "NEXT"},
        {1, {"     12.000     118.000       1"}, false, "     12.000     118.000       1"},
        {3, {"     12.000     118.000       1"}, false, "     12.000     118.000       1"},
        {1, {"! next pattern", " 1.0 0.1 0.0 0.0 0.0 0.0 0"}, false, "! next pattern"},
        {1, {"   0.5 0.0 0.0", "   0.0 0.0 0.0"}, false, "   0.5 0.0 0.0"},
        {1, {"S    O1     1 -1.0 0.0 0.0 1.70 0.5"}, false, "S    O1     1 -1.0 0.0 0.0 1.70 0.5"},
        {1, {}, false, "NEXT"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "Str " << r.str << ", then " << (r.after.empty() ? "NEXT" : r.after[0]));
        SetUp();
        Phase[0].Str = r.str;
        Slots(1, 1).Npr = 7;
        // Str 3 puts the size run from slot 51 ahead of the general strain runs, so six lines come
        // before the optional one instead of four.
        std::vector<std::string> lines = r.str == 3 ? Pairs({{51, 6}, {21, 6}, {27, 6}}) : Pairs({{21, 6}, {27, 6}});
        const int read_before = int(lines.size());
        lines.insert(lines.end(), r.after.begin(), r.after.end());
        Open_Lines(lines);
        ASSERT_TRUE(RCF_Reader::Read_Microstructure_Lines(Refinement_Model::Process_Job, 1, 1)) << Messages()[0];
        EXPECT_EQ(Value(1, 1, 33), r.taken ? 33.0f : 0.0f);
        EXPECT_EQ(Code(1, 1, 33), r.taken ? -33.0f : 0.0f);
        // Slot 32 is the last of the general strain runs, so these must have been read in full
        // whether or not the optional line follows.
        EXPECT_FLOAT_EQ(Value(1, 1, 32), 32.0f);
        // A taken line also uses up the comment line above it: the first row ends at 4 + 2 = 6.
        // When nothing is taken the count stays at 4 or 6, and a comment line the reader looked
        // past must be handed back, as the row "! next pattern" requires.
        EXPECT_EQ(Line_Number(), read_before + (r.taken ? int(r.after.size()) : 0));
        EXPECT_EQ(Next_Line(), r.next);
    }
}

TEST_F(SizeStrainLines, ConditionsAndAxesOfThePhase) {
    // Sol 1 and Size_Model -4 together put both kinds of condition in one file: ModS -2 announces
    // two shift conditions, and the four size conditions follow them.
    Phase[0].Sol = 1;
    Phase[0].Size_Model = -4;
    Open_Lines({"0 0 0 -2", "0 0 0", "1 0 0 2 0 64 -64", "0 1 -1 3 1 65 -65",
                "0 0 0 1 0 0 2 0 51 -51", "0 0 0 0 0 0 2 1 52 -52", "1 0 0 0 0 1 1 0 53 -53",
                "0 -2 3 0 0 0 3 0.5 54 -54"});
    ASSERT_TRUE(RCF_Reader::Read_Microstructure_Lines(Refinement_Model::Process_Job, 1, 1)) << Messages()[0];
    EXPECT_EQ(Phase[0].ModS, -2);
    // The second shift condition: five integers, negative ones included, with the value 65 and
    // code -65 after them going to the slots.
    EXPECT_EQ(Phase[0].Shift_Conditions[1], (std::array<int, 5>{0, 1, -1, 3, 1}));
    // Counts the size conditions whose first three numbers are all 0; here these are the first two
    // of the four.
    EXPECT_EQ(Phase[0].Zero_hkl_Size_Conditions, 2);
    EXPECT_EQ(Phase[0].Size_Conditions[3].hkl_cond, (std::array<int, 3>{0, -2, 3}));
    // The five numbers after h, k and l. They are stored as floats, so the 0.5 must survive.
    EXPECT_EQ(Phase[0].Size_Conditions[3].n, (std::array<float, 5>{0, 0, 0, 3, 0.5f}));

    // ModS 1 and -1 both bring an axis line after the shift codes. So -1 does not mean one
    // condition, although -2 means two.
    for (const auto& [mods, axis] : {std::pair{1, "0 0 1"}, std::pair{-1, "1 1 0"}}) {
        SetUp();
        Phase[0].Sol = 1;
        Phase[0].Str = 5;
        Phase[0].Size_Model = 1;
        Open_Lines(Concat<std::string>(Shift(mods), {axis}));
        ASSERT_TRUE(RCF_Reader::Read_Microstructure_Lines(Refinement_Model::Process_Job, 1, 1));
        EXPECT_EQ(Next_Line(), "NEXT") << "Str 5 reads no size line";
        EXPECT_EQ(Phase[0].Shift_Axis[2], mods == 1 ? 1.0f : 0.0f);
    }
    SetUp();
    Phase[0].Size_Model = -1;
    Phase[0].Strain_Model = 7;
    // Npr 5 keeps the slot 33 line out, and Str is still 0 from SetUp; with Str 1, strain model 7
    // reads slots 18 to 21 and no axis. Two axis lines are left, the size axis first and the
    // strain axis second.
    Slots(1, 1).Npr = 5;
    Open_Lines({"0 0 1", "1 0 0"});
    ASSERT_TRUE(RCF_Reader::Read_Microstructure_Lines(Refinement_Model::Process_Job, 1, 1));
    EXPECT_EQ(Phase[0].Size_Axis[2], 1.0f);
    EXPECT_EQ(Phase[0].Strain_Axis[0], 1.0f);
}

TEST_F(SizeStrainLines, TooManyShiftConditions) {
    // -3 and -102 are accepted in the table of switches, so the refusal does not cover all large
    // negative values: -102 selects a line layout, while its neighbour -101 is refused like -11.
    for (int mods : {-11, -101, -200}) {
        SetUp();
        Phase[0].Sol = 1;
        // No condition lines are written, because the reader must refuse the number before it
        // tries to read any.
        Open_Lines(Shift(mods));
        EXPECT_FALSE(RCF_Reader::Read_Microstructure_Lines(Refinement_Model::Process_Job, 1, 1));
        EXPECT_EQ(Error_Code(), 100) << mods;
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], " Too many shift conditions!");
        EXPECT_EQ(Next_Line(), "NEXT") << "stops after the shift codes line";
    }
}

}  // namespace
