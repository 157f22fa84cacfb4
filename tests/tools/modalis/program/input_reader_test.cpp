// The keyword reader: k and its label, the keywords and options, the space-group keywords,
// the representation block, and the malformed inputs that end the run.
#include <cmath>

#include "program_test_support.hpp"

namespace {

using modalis_test::Job_Directory;

// Runs whole jobs on short input texts. The tests then look at three things: the status and
// console of the run, the State() it leaves behind, and the lines of job.mdl.
class Reader : public Job_Directory {
protected:
    // Runs the job "job" whose input file holds the text.
    modalis_test::Job_Result Run_Text(const std::string& text) {
        // The same input name is written on every call, so a test can run many texts in turn in
        // one directory.
        Write_File("job.smb", text);
        return Run({"job"});
    }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A component close to a simple fraction is replaced by it, others stay as typed: 0.8335 becomes
// 5/6 and -0.7505 becomes -3/4, while 0.52, 0.0009 and 0.999 are kept. The lines also cover a
// keyword in small letters, commas between the numbers and trailing blanks.
TEST_F(Reader, PropagationVectorIsSnappedToFractionsAndLabelled) {
    struct Case {
        std::string line;
        // Written as quotients such as -1.0f / 3.0f, because the comparison below is exact: the
        // stored value must be the fraction itself, not the typed -0.3333.
        Modalis::Vec3<float> k;
        // The label is held in two columns, set to the right: X becomes a blank and X, GM fills
        // both.
        std::string label;
        std::string listed;
    };
    const std::vector<Case> cases = {
        {"KVEC 0.5001 -0.3333 0 GM", {0.5f, -1.0f / 3.0f, 0.0f}, "GM", "  0.5000 -0.3333  0.0000"},
        {"KVEC 0.52 0.125 0.8335 X", {0.52f, 1.0f / 8.0f, 5.0f / 6.0f}, " X", "  0.5200  0.1250  0.8333"},
        {"kvec 1 -0.7505 0.0009 M", {1.0f, -0.75f, 0.0009f}, " M", "  1.0000 -0.7500  0.0009"},
        {"KVEC  0.3334,0.6667,0.999  LD  ", {1.0f / 3.0f, 2.0f / 3.0f, 0.999f}, "LD", "  0.3333  0.6667  0.9990"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The group comes first because KVEC is refused without one. No atoms are given, and the
        // run still succeeds.
        const auto run = Run_Text("SPGR P -1\n" + c.line + "\n");
        EXPECT_EQ(run.status, Modalis::Exit_Success) << run.console;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Modalis::State().Kvec[i], c.k[i]) << i;
        EXPECT_EQ(Modalis::State().BZ_Label, c.label);
        const auto result = Read_Lines("job.mdl");
        EXPECT_TRUE(Has_Line(result, " => Propagation vector: " + c.listed));
        EXPECT_TRUE(Has_Line(result, " => BZ-point labelled as " + c.label));
        EXPECT_TRUE(Modalis::State().Kvec_Given);
    }
}

// The keyword BASIR is read in either case but its options in capitals alone: "basir axi cel"
// counts as given, so no warning is written, yet the vectors stay polar. AXI is found in any place
// after the keyword, as the line with CEL before it shows.
TEST_F(Reader, BasirOptionsInCapitalsOnly) {
    struct Case {
        std::string line;  // empty: no BASIR line
        int polar;
        bool warning;      // the atom report warns of the missing BASIR
        std::string kind;
    };
    const std::vector<Case> cases = {
        {"", 1, true, " => Calculation for polar vectors"},
        {"BASIR", 1, false, " => Calculation for polar vectors"},
        {"BASIR AXI", 0, false, " => Calculation for axial vectors"},
        {"basir axi cel", 1, false, " => Calculation for polar vectors"},
        {"BASIR  CEL AXI", 0, false, " => Calculation for axial vectors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // An empty line stands in for the missing BASIR and is passed over by the reader. The SUBL
        // site is there for the warning, which belongs to the atom report; its two positions are
        // related by the inversion of P -1.
        const auto run = Run_Text("SPGR P -1\n" + c.line + "\nKVEC 0 0 0 GM\n"
                                  "SUBL Mn 2\nMn1 0.1 0.2 0.3\nMn2 -0.1 -0.2 -0.3\n");
        EXPECT_EQ(run.status, Modalis::Exit_Success) << run.console;
        EXPECT_EQ(Modalis::State().Polar_Vectors, c.polar);
        // Follows the presence of the line and not its options, so it is true for a bare BASIR
        // too.
        EXPECT_EQ(Modalis::State().Basir_Given, !c.line.empty());
        const auto result = Read_Lines("job.mdl");
        EXPECT_EQ(Has_Line(result, " => Warning no BASIR keyword given ... default calculation for polar vectors"),
                  c.warning);
        EXPECT_TRUE(Has_Line(result, c.kind));
    }
}

// The group can come from SPGR or GEN, with a flag for each. A symbol found in the generator table
// sets both flags (P -1), one that is not sets the symbol alone (P 1 2/m 1), and GEN sets the
// generators alone.
TEST_F(Reader, TitleAndSpaceGroupKeywords) {
    struct Case {
        std::string text;
        bool symbol;
        bool generators;
        std::string symbol_text;
        // Left empty for P -1, whose generators come from the table: the flag is checked there,
        // not the text.
        std::string generator_text;  // checked when not empty
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"TITLE   Mn compound, run 2  \nSPGR P -1\n", true, true, "P -1", "",
         {" => Title:Mn compound, run 2", " => Symbol of the space group: P -1",
          " => The given space group P -1 is standard, IT generators will be used "}},
        {"SPGR    P 1 2/m 1\n", true, false, "P 1 2/m 1", "",
         {" => Symbol of the space group: P 1 2/m 1"}},
        {"GEN x,y,z; -x,-y,-z\n", false, true, "", "x,y,z; -x,-y,-z",
         {" => List of space group generators: x,y,z; -x,-y,-z"}},
        {"gen      -x,-y,-z   \n", false, true, "", "-x,-y,-z",
         {" => List of space group generators: -x,-y,-z"}},
        // A symbol that is not in the table clears the generators of an earlier GEN.
        {"GEN -x,-y,-z\nSPGR P 1 2/m 1\n", true, false, "P 1 2/m 1", "-x,-y,-z", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // KVEC is added last, after the group it needs and after the title; the reader refuses
        // SPGR after KVEC.
        const auto run = Run_Text(c.text + "KVEC 0 0 0 GM\n");
        EXPECT_EQ(run.status, Modalis::Exit_Success) << run.console;
        EXPECT_EQ(Modalis::State().Symbol_Given, c.symbol);
        EXPECT_EQ(Modalis::State().Generators_Given, c.generators);
        EXPECT_EQ(Modalis::State().Space_Group_Symbol, c.symbol_text);
        if (!c.generator_text.empty()) {
            // In the last case the text of the earlier GEN is still there while Generators_Given
            // is false. The flag tells whether the generators are to be used, not the string.
            EXPECT_EQ(Modalis::State().Generator_String, c.generator_text);
        }
        const auto result = Read_Lines("job.mdl");
        for (const std::string& line : c.lines) EXPECT_TRUE(Has_Line(result, line)) << line;
    }
}

// Origin choice 1 has no entry of its own in the generator table: the symbol builds its group
// from the settings table (Hall symbols as cctbx gives them), not origin choice 2 through the
// tabulated generators; a symbol with characters past a table entry is refused.
TEST_F(Reader, OriginChoiceOneIsNotTakenForTheTabulatedGenerators) {
    struct Case {
        std::string symbol, hall;
    };
    // Both symbols carry the suffix :1 for origin choice 1. The Hall symbol in the listing shows
    // which setting was built, which the bare success of the run would not.
    for (const Case& c : {Case{"I 41/a m d:1", "I 4bw 2bw -1bw"}, Case{"P 42/n b c:1", "P 4n 2c -1n"}}) {
        SCOPED_TRACE(c.symbol);
        const auto run = Run_Text("SPGR " + c.symbol + "\nKVEC 0 0 0 GM\n");
        EXPECT_EQ(run.status, Modalis::Exit_Success) << run.console;
        EXPECT_FALSE(Modalis::State().Generators_Given);
        const auto result = Read_Lines("job.mdl");
        EXPECT_FALSE(Has_Line(result, " => The given space group " + c.symbol + " is standard, IT generators will be used "));
        EXPECT_TRUE(Has_Line(result, " =>             Hall Symbol: " + c.hall));
    }
    // The text is P 42/m m c with one more character. A search that compared just the length of
    // the table entry would accept it, so the run must fail and the generators must stay unset.
    const auto run = Run_Text("SPGR P 42/m m cX\nKVEC 0 0 0 GM\n");
    EXPECT_NE(run.status, Modalis::Exit_Success);
    EXPECT_FALSE(Modalis::State().Generators_Given);
}

// The operators of P321 with the 2x2 blocks of their rotations (x and y rows and columns):
// the block is a two-dimensional irrep (E), its determinant the irrep A2.
struct P321_Operator {
    std::string text;
    std::array<std::array<int, 2>, 2> block;
};
// The identity stands first, as the reader demands of a block. The three rotations about z follow
// with determinant 1, then the three two-fold axes with determinant -1, which gives A2 its signs.
// For -y,x-y,z the rows are (0,-1) and (1,-1).
const std::vector<P321_Operator> P321 = {
    {"x,y,z", {{{1, 0}, {0, 1}}}},      {"-y,x-y,z", {{{0, -1}, {1, -1}}}},
    {"-x+y,-x,z", {{{-1, 1}, {-1, 0}}}}, {"y,x,-z", {{{0, 1}, {1, 0}}}},
    {"x-y,-y,-z", {{{1, -1}, {0, -1}}}}, {"-x,-x+y,-z", {{{-1, 0}, {-1, 1}}}},
};

// Fills the label up to nine columns, so the data begin in column 10, where the reader expects
// them: OP1 gets six blanks. The label must not be longer than 9 characters, since the unsigned
// difference would wrap to a huge count.
std::string Field9(const std::string& label) { return label + std::string(9 - label.size(), ' '); }

// The block of P321 at k = 0: A1, A2 as real numbers, E with moduli and phases (a negative
// element as modulus 1 and phase 1/2).
std::string P321_Block() {
    // Six operators, three irreps, then one dimension for each. The minus sign of -2 announces
    // that the elements of E come as a line of moduli and a line of phases; the dimension itself
    // is 2.
    std::string text = "LITTLE_GROUP 6 3 1 1 -2\n";
    for (std::size_t n = 0; n < P321.size(); ++n) {
        const auto& b = P321[n].block;
        // For -y,x-y,z this is 0 x (-1) - (-1) x 1 = 1, for y,x,-z it is 0 x 0 - 1 x 1 = -1.
        const int det = b[0][0] * b[1][1] - b[0][1] * b[1][0];
        text += Field9("OP" + std::to_string(n + 1)) + P321[n].text + "\n";
        text += Field9("A1") + "1\n";
        text += Field9("A2") + std::to_string(det) + "\n";
        // The elements run row by row. For -y,x-y,z the block (0,-1), (1,-1) gives the moduli 0 1
        // 1 1 and the phases 0 0.5 0 0.5.
        std::string moduli, phases;
        for (const auto& row : b)
            for (int v : row) {
                moduli += " " + std::to_string(std::abs(v));
                phases += v < 0 ? " 0.5" : " 0";
            }
        text += Field9("E") + moduli + "\n" + Field9("E") + phases + "\n";
    }
    return text;
}

TEST_F(Reader, RepresentationBlockFillsTheWorkingGroup) {
    // Without KVEC the run ends before the report reshapes the working group: what is left
    // is the block as read.
    const auto run = Run_Text("SPGR P 3 2 1\n" + P321_Block());
    // The fatal end is expected here, for want of KVEC, and does not undo the reading: State()
    // still holds the block.
    EXPECT_EQ(run.status, Modalis::Exit_Fatal);
    // The counts and this flag are asserted, since the loops below index the arrays on the
    // strength of them.
    ASSERT_TRUE(Modalis::State().Irreps_Read);
    EXPECT_FALSE(Modalis::State().Full_Group_Irreps);
    ASSERT_EQ(Modalis::State().Num_Ops, 6);
    ASSERT_EQ(Modalis::State().Num_Irreps, 3);
    EXPECT_EQ(Modalis::State().Irrep_Dims[0], 1);
    EXPECT_EQ(Modalis::State().Irrep_Dims[1], 1);
    EXPECT_EQ(Modalis::State().Irrep_Dims[2], 2);
    // The stored labels are numbered by the reader; the OP1 and OP6 of the input are not kept.
    EXPECT_EQ(Modalis::State().Op_Labels[0], "SYMM_K( 1)");
    EXPECT_EQ(Modalis::State().Op_Labels[5], "SYMM_K( 6)");
    const double pi = std::acos(-1.0);
    for (std::size_t n = 0; n < P321.size(); ++n) {
        SCOPED_TRACE(P321[n].text);
        const auto& rotation = Modalis::State().Group_Rotations[n];
        const auto& b = P321[n].block;
        // Compares the x and y rows and columns, the part that P321 tabulates.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) EXPECT_EQ(rotation[r][c], b[r][c]);
        EXPECT_EQ(Modalis::State().Group_Translations[n], (Modalis::Vec3<float>{0, 0, 0}));
        EXPECT_EQ(Modalis::State().Irrep_Modulus[n][0][0][0], 1.0f);
        // A one-dimensional irrep given as real numbers keeps its sign in the modulus array: A2 of
        // a two-fold axis is stored as -1 with phase 0, not as 1 with phase 1/2. Code that takes
        // this array for absolute values would be wrong.
        EXPECT_EQ(Modalis::State().Irrep_Modulus[n][1][0][0], float(b[0][0] * b[1][1] - b[0][1] * b[1][0]));
        EXPECT_EQ(Modalis::State().Irrep_Phase[n][1][0][0], 0.0f);
        // The element of E is modulus x exp(2 pi i phase): the real block of the rotation.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                // The cosine is enough, as the phases are 0 or 1/2 and the sine part vanishes:
                // modulus 1 and phase 1/2 give cos(pi) = -1.
                const double element = Modalis::State().Irrep_Modulus[n][2][r][c] *
                                       std::cos(2 * pi * Modalis::State().Irrep_Phase[n][2][r][c]);
                EXPECT_NEAR(element, b[r][c], 1e-6) << r << c;
            }
        // Rows and columns beyond the dimension stay zero.
        EXPECT_EQ(Modalis::State().Irrep_Modulus[n][2][2][0], 0.0f);
        // The indices are operator, irrep, row, column. E has the rows and columns 0 and 1, so
        // column 2 is its first unused one; A1 has a single element, so its column 1 is unused.
        EXPECT_EQ(Modalis::State().Irrep_Modulus[n][2][0][2], 0.0f);
        EXPECT_EQ(Modalis::State().Irrep_Modulus[n][0][0][1], 0.0f);
    }
}

// FULL_GROUP_IR takes the same layout as LITTLE_GROUP and differs in the flag it sets. KVEC is
// again left out, and the status of the run is not looked at, just the block as read.
TEST_F(Reader, FullGroupBlockIsMarked) {
    Run_Text("SPGR P -1\nFULL_GROUP_IR 2 2 1 1\nOP1      x,y,z\nAg       1\nAu       1\n"
             "OP2      -x,-y,-z\nAg       1\nAu       -1\n");
    EXPECT_TRUE(Modalis::State().Irreps_Read);
    EXPECT_TRUE(Modalis::State().Full_Group_Irreps);
    EXPECT_EQ(Modalis::State().Num_Ops, 2);
    // Operator 2, irrep 2: the -1 of Au under the inversion, with its sign in the modulus array.
    EXPECT_EQ(Modalis::State().Irrep_Modulus[1][1][0][0], -1.0f);
}

// Each input must end the run with Exit_Fatal and its own reason on the console, leaving the
// results of an earlier run as they were. A new refusal in the reader needs a case here with the
// exact text.
TEST_F(Reader, MalformedInputEndsTheRunWithItsReason) {
    const std::string group = "SPGR P -1\n";
    // A complete input, group and then k, which succeeds by itself. In the cases built on it, what
    // is added after it causes the failure.
    const std::string ready = group + "KVEC 0 0 0 GM\n";
    // The two operators of P -1 with their irreps, as separate pieces, so that cases can swap
    // them, cut one short or repeat the block.
    const std::string op1 = "OP1      x,y,z\nAg       1\nAu       1\n";
    const std::string op2 = "OP2      -x,-y,-z\nAg       1\nAu       -1\n";
    struct Case {
        std::string what;
        std::string input;
        std::string reason;  // the console line (a prefix of it when it ends in ':')
    };
    const std::vector<Case> cases = {
        {"empty file", "", " => Calculation of IRreps omitted ... no KVEC keyword given! "},
        {"junk bytes", std::string("\x01\x02\xff\xfe KVEC\n\0\0\n", 13),
         " => Calculation of IRreps omitted ... no KVEC keyword given! "},
        {"truncated block", group + "LITTLE_GROUP 2 2 1 1\n" + op1 + "OP2      -x,-y,-z\nAg       1\n",
         " => The input file ends inside the representation block: LITTLE_GROUP 2 2 1 1"},
        {"junk element", group + "LITTLE_GROUP 2 2 1 1\n" + op1 + "OP2      -x,-y,-z\nAg       1\nAu       one\n",
         " => Error reading Au       one"},
        {"too few elements", group + "LITTLE_GROUP 1 1 2\nOP1      x,y,z\nE        1 0 0\n",
         " => Error reading E        1 0 0"},
        {"element cut by the label columns", group + "LITTLE_GROUP 1 1 1\nOP1      x,y,z\nA1      -1\n",
         " => Error reading A1      -1"},
        {"junk header", group + "LITTLE_GROUP two 2 1 1\n",
         " => Error reading the header of the representation block: LITTLE_GROUP two 2 1 1"},
        {"short header", group + "LITTLE_GROUP 2 2 1\n",
         " => Error reading the header of the representation block: LITTLE_GROUP 2 2 1"},
        {"49 operators", group + "LITTLE_GROUP 49 1 1\n",
         " => The number of operators of the representation block must be 1 to 48: 49"},
        {"25 irreps", group + "LITTLE_GROUP 2 25 1\n",
         " => The number of irreps of the representation block must be 1 to 24: 25"},
        {"dimension 49", group + "LITTLE_GROUP 1 1 -49\n",
         " => The dimension of irrep 1 of the representation block must be 1 to 48: -49"},
        {"dimension 0", group + "LITTLE_GROUP 2 2 1 0\n",
         " => The dimension of irrep 2 of the representation block must be 1 to 48: 0"},
        {"bad operator", group + "LITTLE_GROUP 1 1 1\nOP1      x,y\nA        1\n",
         " => Error reading the operator x,y of the representation block:"},
        {"identity not first", group + "LITTLE_GROUP 2 2 1 1\n" + op2 + op1,
         " => The first operator of the representation block must be the identity: -x,-y,-z"},
        {"block after KVEC", ready + "LITTLE_GROUP 2 2 1 1\n" + op1 + op2,
         " => The representation block must precede KVEC"},
        {"line too long", group + "TITLE " + std::string(2530, 'a') + "\n",
         " => Line 2 of the input file is longer than 2530 characters"},
        {"long generator list", "GEN " + std::string(121, 'x') + "\n",
         " => The generator list of GEN is longer than 120 characters:"},
        {"symbol beyond column 25", "SPGR P 1 2/m 1             extra\n",
         " => The space-group symbol must stand in columns 6 to 25 of the SPGR line: SPGR P 1 2/m 1             extra"},
        {"junk k", group + "KVEC a 0 0 GM\n", " => Error reading the propagation vector: KVEC a 0 0 GM"},
        {"fraction in k", group + "KVEC 1/2 0 0 X\n", " => Error reading the propagation vector: KVEC 1/2 0 0 X"},
        // The read would end at the slash with three numbers, k = (0 0 1) for (0 0 1/4).
        {"fraction last in k", group + "KVEC 0 0 1/4 DT\n", " => Error reading the propagation vector: KVEC 0 0 1/4 DT"},
        {"short k", group + "KVEC 0.5\n", " => Error reading the propagation vector: KVEC 0.5"},
        {"k before the group", "KVEC 0 0 0 GM\n" + group,
         " => No information on space group is given, please provide SPGR/GEN before KVEC !"},
        {"ATOM before KVEC", group + "ATOM Fe Fe 0.1 0.2 0.3\nKVEC 0 0 0 GM\n",
         " => The keyword ATOM must follow KVEC"},
        {"SUBL before KVEC", group + "SUBL Mn 1\nMn1 0 0 0\nKVEC 0 0 0 GM\n",
         " => The keyword SUBL must follow KVEC"},
        // A job analyses one group at one k: the sites of an ATOM line are generated in the
        // group of the KVEC before it, so a second group or k would mix two analyses.
        {"KVEC again after ATOM", "SPGR P 42/m n m\nKVEC 0 0 0.5 Z\nATOM Fe1 FE 0.1 0.2 0.3\nKVEC 0 0 0 GM\n",
         " => The keyword KVEC is given again on line 4 (first on line 2): a job has one title, one group and one propagation vector"},
        {"SPGR again after ATOM",
         "SPGR P m m m\nKVEC 0 0 0 GM\nATOM Fe1 FE 0.1 0.2 0.3\nSPGR P 42/m n m\nKVEC 0 0 0 GM\n",
         " => The keyword SPGR is given again on line 4 (first on line 1): a job has one title, one group and one propagation vector"},
        {"KVEC twice before ATOM", "SPGR P 42/m n m\nKVEC 0 0 0.5 Z\nkvec 0 0 0 GM\nATOM Mn1 MN 0 0 0\n",
         " => The keyword KVEC is given again on line 3 (first on line 2): a job has one title, one group and one propagation vector"},
        {"second job block", "TITLE first\nSPGR P m m m\nKVEC 0 0 0.5 Z\nTITLE second\nSPGR P 42/m n m\nKVEC 0 0 0 GM\n",
         " => The keyword TITLE is given again on line 4 (first on line 1): a job has one title, one group and one propagation vector"},
        {"GEN twice", "GEN -x,-y,-z\nGEN x,-y,z\nKVEC 0 0 0 GM\n",
         " => The keyword GEN is given again on line 2 (first on line 1): a job has one title, one group and one propagation vector"},
        {"two representation blocks", group + "LITTLE_GROUP 2 2 1 1\n" + op1 + op2 + "FULL_GROUP_IR 2 2 1 1\n" + op1 + op2,
         " => The keyword FULL_GROUP_IR is given again on line 9 (first on line 2): a job has one title, one group and one propagation vector"},
        {"SPGR after KVEC", "GEN -x,-y,-z\nKVEC 0 0 0 GM\nSPGR P 1 2/m 1\n",
         " => The keyword SPGR on line 3 must precede KVEC (line 2)"},
        {"junk position", ready + "ATOM Fe Fe 0.1 y 0.3\n",
         " => Error reading the position of the atom: ATOM Fe Fe 0.1 y 0.3"},
        {"position without species", ready + "ATOM Fe 0.1 0.2 0.3\n",
         " => Error reading the position of the atom: ATOM Fe 0.1 0.2 0.3"},
        {"junk SUBL count", ready + "SUBL Mn x\n", " => Error reading the number of positions of SUBL: SUBL Mn x"},
        {"49 sublattices", ready + "SUBL Mn 49\n", " => The number of positions of SUBL must be 1 to 48: 49"},
        {"no sublattice", ready + "SUBL Mn 0\n", " => The number of positions of SUBL must be 1 to 48: 0"},
        {"truncated SUBL", ready + "SUBL Mn 2\nMn1 0.1 0.2 0.3\n",
         "  ERROR! -> exception occurred when reading sublattice positions "},
        {"SUBL position cut by the label columns", ready + "SUBL Mn 1\n0.1250 0.2 0.3\n",
         "  ERROR! -> exception occurred when reading sublattice positions "},
        {"junk SUBL position", ready + "SUBL Mn 1\nMn1 0.1 zero 0.3\n",
         "  ERROR! -> exception occurred when reading sublattice positions "},
        {"fraction last in a SUBL position", ready + "SUBL Mn 1\nMn1 0.1 0.2 1/2\n",
         "  ERROR! -> exception occurred when reading sublattice positions "},
    };
    // The results of the last good run stay as they were: a refused input writes neither file.
    Write_File("job.smb", ready);
    // Asserted, because the comparisons below mean something only if this run wrote both result
    // files.
    ASSERT_EQ(Run({"job"}).status, Modalis::Exit_Success);
    // Kept as whole texts, so a file that was emptied, cut or rewritten by a refused run shows up
    // as a difference.
    const std::string good_mdl = Read_File("job.mdl"), good_rfb = Read_File("job.rfb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Overwrites job.smb and runs the same job name, so the run would write to the very files
        // that are compared.
        const auto run = Run_Text(c.input);
        EXPECT_EQ(run.status, Modalis::Exit_Fatal);
        // A reason ending in a colon is followed by more text on its line, so no line end is
        // demanded after it; for the others the newline makes sure that the reason is the whole
        // line.
        const bool prefix = c.reason.back() == ':';
        // The leading newline ties the match to the start of a console line.
        EXPECT_TRUE(Contains(run.console, "\n" + c.reason + (prefix ? "" : "\n"))) << run.console;
        EXPECT_EQ(Read_File("job.mdl"), good_mdl);
        EXPECT_EQ(Read_File("job.rfb"), good_rfb);
        // The tolerance is global to the process, so a run that ends early must put the default
        // back, or the next run would start with a changed value.
        EXPECT_EQ(LTMD_Numerics::Numerics_Tolerance, LTMD_Numerics::Default_Tolerance);
    }
}

}  // namespace
