/*
 * Runs the symmetry part of the phase reader on small text blocks and compares the stored
 * rotations, moment matrices, phases and basis functions with matrices worked out by hand. Most
 * tests go through Read_Block, which sets Jbt and Isy and then reads; Isy selects the notation,
 * such as matrices, Shubnikov operators, SYMM/MSYM text or basis functions. Tests that start from
 * a space group symbol with time reversal signs go through Read_Phase_Block instead. The reader
 * stores rotations as signed indices into a reference table, so matrix_of turns them back into
 * matrices before comparing. Loops call SetUp themselves, since each reading must start from a
 * fresh model.
 */
#include "refinement/model/rcf_magnetic_symmetry.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/model/rcf_phase_block_fixture.hpp"

namespace {

using rcf_phase_test::Phase_Block_Test;
namespace model = Refinement_Model;
namespace sg = LTMD_Space_Group_Operations;
using Int33 = model::Int33;

// The matrix a signed reference-rotation index stands for.
Int33 matrix_of(int index) {
    EXPECT_NE(index, 0);
    // EXPECT_NE lets the function run on, so this return is what keeps a zero index from wrapping
    // around to a huge table position.
    if (index == 0) return {};
    Int33 m = sg::Reference_Rotations[std::size_t(std::abs(index) - 1)].Rotation;
    if (index < 0)
        for (auto& row : m)
            for (int& v : row) v = -v;
    return m;
}

// Multiplies each element by f, so f = -1 gives the matrix followed by inversion.
Int33 times(const Int33& a, int f) {
    Int33 m = a;
    for (auto& row : m)
        for (int& v : row) v *= f;
    return m;
}

const Int33 I{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Int33 Two_Y{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
const Int33 Mirror_Y{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};

class Magnetic_Symmetry_Test : public Phase_Block_Test {
protected:
    // Phase 1 of the given kind, its symmetry block read from the snippet.
    void Read_Block(int jbt, int isy, const std::string& text, const std::string& symbol = "P 1") {
        Ph(1).Jbt = jbt;
        Ph(1).Isy = isy;
        Open_Snippet(text);
        RCF_Reader::Read_Magnetic_Symmetry_Block(Refinement_Model::Process_Job, 1, symbol);
    }
};

// With MagMat 2 each operator takes three lines: rotation with translations, then two moment
// matrices, each closed by its phase. Moment_Matrix and Moment_Phase are indexed by the moment set
// first and the operator second, so the 0.25 in the second set of operator 2 is
// Moment_Phase[1][1].
TEST_F(Magnetic_Symmetry_Test, MatrixOperatorsWithTheirMomentMatrices) {
    Read_Block(1, 1,
               "!Nsym Cen Laue MagMat\n"
               "   4   1    2    2\n"
               "!S11 S12 S13     T1        S21 S22 S23     T2    S31 S32 S33       T3\n"
               " 1 0 0 0.0   0 1 0 0.0   0 0 1 0.0\n"
               " 1 0 0 0 1 0 0 0 1 0.0\n"
               "-1 0 0 0 -1 0 0 0 -1 0.5\n"
               "-1 0 0 0.0   0 1 0 0.5   0 0 -1 0.0\n"
               "-1 0 0 0 1 0 0 0 -1 0.0\n"
               " 1 0 0 0 -1 0 0 0 1 0.25\n"
               "-1 0 0 0.0   0 -1 0 0.0   0 0 -1 0.0\n"
               " 1 0 0 0 1 0 0 0 1 0.0\n"
               " 1 0 0 0 1 0 0 0 1 0.0\n"
               " 1 0 0 0.0   0 -1 0 0.5   0 0 1 0.0\n"
               "-1 0 0 0 1 0 0 0 -1 0.0\n"
               "-1 0 0 0 1 0 0 0 -1 0.0\n",
               "P 1 21/m 1");
    ASSERT_EQ(Error_Code(), 0) << Messages();
    const auto& ph = Ph(1);
    ASSERT_EQ(ph.Nsym, 4);
    EXPECT_EQ(ph.MagMat, 2);
    EXPECT_EQ(ph.Laue, 2);
    const Int33 rotations[] = {I, Two_Y, times(I, -1), Mirror_Y};
    const Int33 first_moment[] = {I, Two_Y, I, Two_Y};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(matrix_of(ph.Operator_Rotation[std::size_t(i)]), rotations[i]) << i;
        EXPECT_EQ(matrix_of(ph.Moment_Matrix[0][std::size_t(i)]), first_moment[i]) << i;
    }
    EXPECT_FLOAT_EQ(ph.Operator_Translation[1][1], 0.5f);
    EXPECT_EQ(matrix_of(ph.Moment_Matrix[1][0]), times(I, -1));
    EXPECT_FLOAT_EQ(ph.Moment_Phase[1][0], 0.5f);
    EXPECT_FLOAT_EQ(ph.Moment_Phase[1][1], 0.25f);
    EXPECT_TRUE(ph.Operators_Fixed);
    EXPECT_EQ(ph.Intensity_Multiplier, 1);
}

// SYMM lines are the complete operator list, while GEN lines are generators. The mirror x,y,-z and
// the twofold axis -x,-y,z generate four operators, including their product -x,-y,-z, so the
// multiplicity is 4 although Nsym stays at the 2 lines given. The comment line between them is not
// counted as a symmetry line.
TEST_F(Magnetic_Symmetry_Test, TextOperatorsFixedOrGenerators) {
    struct Case {
        const char* operators;
        int nsym;
        bool fixed;
        int multiplicity;
    } cases[] = {
        {"SYMM x,y,z\nSYMM -x,y+1/2,-z\n", 2, true, 2},
        {"GEN  x,y,-z\n! a comment among the operators\nGEN  -x,-y,z\n", 2, false, 4},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left behind, so that neither the operators nor the fixed
        // flag can carry over.
        SetUp();
        Read_Block(0, 3, std::string("  2  1  1  0\n") + c.operators);
        ASSERT_EQ(Error_Code(), 0) << Messages();
        const auto& ph = Ph(1);
        EXPECT_EQ(ph.Nsym, c.nsym) << c.operators;
        EXPECT_EQ(ph.Operators_Fixed, c.fixed) << c.operators;
        EXPECT_EQ(ph.Phase_Space_Group.Multiplicity, c.multiplicity) << c.operators;
        EXPECT_EQ(ph.N_Symmetry_Lines, 2) << c.operators;
        EXPECT_EQ(ph.Symbol_Kind, 0);  // left to the phase block
    }
    // The stored lines keep their keyword; the operator is read from column 6.
    EXPECT_EQ(Ph(1).Symmetry_Lines[0], "GEN  x,y,-z");
    EXPECT_EQ(matrix_of(Ph(1).Operator_Rotation[1]), (Int33{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
}

// Laue classes -3 to 6/mmm look rotations up among the hexagonal references (25 to 36).
TEST_F(Magnetic_Symmetry_Test, HexagonalLaueClassesUseTheHexagonalReferences) {
    const Int33 six{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    for (int laue : {8, 12}) {
        SetUp();
        Read_Block(0, 3, "  2  1  " + std::to_string(laue) + "  0\nSYMM x,y,z\nSYMM x-y,x,z\n", "P 6");
        ASSERT_EQ(Error_Code(), 0) << Messages();
        // The index is checked as well as the matrix, because the matrix alone would not show in
        // which part of the table the identity was found.
        EXPECT_GE(Ph(1).Operator_Rotation[0], sg::First_Hexagonal_Rotation) << laue;
        EXPECT_GE(Ph(1).Operator_Rotation[1], sg::First_Hexagonal_Rotation) << laue;
        EXPECT_EQ(matrix_of(Ph(1).Operator_Rotation[1]), six) << laue;
    }
}

// The last two operators are the first two shifted by (1/2, 1/2, 0), which is the C centring
// translation. A magnetic phase keeps only the 2 distinct ones, whereas the crystal phase keeps
// all 4. The intensity multiplier is 4 in both cases, so Nsym is what tells them apart.
TEST_F(Magnetic_Symmetry_Test, CentringCopiesAreDroppedWhenMomentsCountThem) {
    const std::string ops =
        "SYMM x,y,z\nMSYM u,v,w,0.0\n"
        "SYMM -x,y,-z\nMSYM -u,v,-w,0.0\n"
        "SYMM x+1/2,y+1/2,z\nMSYM u,v,w,0.0\n"
        "SYMM -x+1/2,y+1/2,-z\nMSYM -u,v,-w,0.0\n";
    struct Case {
        int jbt;
        int magmat;
        int nsym;
        int intensity_multiplier;
    } cases[] = {
        {1, 1, 2, 4},  // magnetic: two lattice points, copies dropped
        {0, 0, 4, 4},  // crystal: every listed operator is kept
    };
    for (const Case& c : cases) {
        SetUp();
        std::string text = "  4  1  2  " + std::to_string(c.magmat) + "\n";
        // The crystal case has MagMat 0 and therefore no MSYM lines; the magnetic case has one
        // after each SYMM line.
        if (c.jbt == 0) {
            text += "SYMM x,y,z\nSYMM -x,y,-z\nSYMM x+1/2,y+1/2,z\nSYMM -x+1/2,y+1/2,-z\n";
        } else {
            text += ops;
        }
        Read_Block(c.jbt, 3, text, "C 1 2 1");
        ASSERT_EQ(Error_Code(), 0) << Messages();
        EXPECT_EQ(Ph(1).Nsym, c.nsym) << c.jbt;
        EXPECT_EQ(Ph(1).Intensity_Multiplier, c.intensity_multiplier) << c.jbt;
    }
    EXPECT_EQ(Ph(1).N_Symmetry_Lines, 4);
}

// Covers the ways to write an operator: time inversion after a third comma, as a separate word
// with or without a plus sign, or an explicit moment part in place of it. The header gives MagMat
// 0, yet one moment matrix per operator is stored and MagMat becomes 1.
TEST_F(Magnetic_Symmetry_Test, ShubnikovOperatorForms) {
    Read_Block(1, 2,
               "!Nsym Cen Laue MagMat\n"
               "  4  1  2  0\n"
               "1 x,y,z,+1\n"
               "2 -x,y,-z mx,-my,mz  ! a comment\n"
               "3 x,y,z -1\n"
               "4 -x,-y,-z 1\n",
               "P 1 2/m 1");
    ASSERT_EQ(Error_Code(), 0) << Messages();
    const auto& ph = Ph(1);
    EXPECT_EQ(ph.MagMat, 1);
    ASSERT_EQ(ph.Nsym, 4);
    EXPECT_EQ(ph.N_Symmetry_Lines, 4);
    EXPECT_EQ(Line_Number(), 6);  // every line read, comments included, is counted
    // Time reversal t gives the moment matrix t det(R) R; the mx form is read as u,-v,w.
    const Int33 rotations[] = {I, Two_Y, I, times(I, -1)};
    // The 0 for the second operator is not used, since its moment matrix is given explicitly. For
    // the fourth, t = 1 and R = -I with determinant -1, so the moment matrix is 1 * -1 * -I = I:
    // inversion leaves a moment unchanged.
    const int reversal[] = {1, 0, -1, 1};
    for (int i = 0; i < 4; ++i) {
        const Int33& r = rotations[i];
        EXPECT_EQ(matrix_of(ph.Operator_Rotation[std::size_t(i)]), r) << i;
        const Int33 expected =
            i == 1 ? Mirror_Y : times(r, reversal[i] * LTMD_Vector_Geometry::Determinant_3x3_Integer(r));
        EXPECT_EQ(matrix_of(ph.Moment_Matrix[0][std::size_t(i)]), expected) << i;
        EXPECT_FLOAT_EQ(ph.Moment_Phase[0][std::size_t(i)], 0.0f);
    }
}

// The negative Ireps value -2 means two representations with complex basis functions, so each
// operator is followed by a BASR and a BASI line for each of them. The five stored symmetry lines
// are the SYMM line and these four; the comment is left out of that count but not out of
// Line_Number.
TEST_F(Magnetic_Symmetry_Test, BasisFunctionsOfRepresentations) {
    Ph(1).Jbt = 1;
    Ph(1).MagMat = -2;  // an earlier phase with two complex representations: this one starts at 3
    const std::string nine = " 1.0 0.0 0.0  0.0 1.0 0.0  0.0 0.0 1.5\n";
    Ph(2).Jbt = 1;
    Ph(2).Isy = -2;
    Open_Snippet(
        "! Nsym   Cen  Laue Ireps N_Bas\n"
        "  1  1  1 -2  3\n"
        "! Real(0)-Imaginary(1) indicator for Ci\n"
        "  0  0  1\n"
        "SYMM x,y,z\n"
        "BASR" + nine + "BASI" + nine + "! comment\nBASR" + nine + "BASI 0 0 0 0 0 0 0 0 -2.0\n");
    RCF_Reader::Read_Magnetic_Symmetry_Block(Refinement_Model::Process_Job, 2, "P 1");
    ASSERT_EQ(Error_Code(), 0) << Messages();
    EXPECT_EQ(Ph(2).N_Bas, 3);
    EXPECT_EQ(Ph(2).Coefficient_Kind[2], 1);
    EXPECT_EQ(Ph(2).N_Symmetry_Lines, 5);
    EXPECT_EQ(Line_Number(), 10);
    const auto& job = model::Job;
    // The first index runs over the representations of all phases. Phase 1 takes 0 and 1 through
    // its MagMat of -2, so those of phase 2 are found at 2 and 3.
    EXPECT_FLOAT_EQ(job.Basis_Real[2][0][2][2], 1.5f);
    EXPECT_FLOAT_EQ(job.Basis_Imag[2][0][1][1], 1.0f);
    EXPECT_FLOAT_EQ(job.Basis_Real[3][0][0][0], 1.0f);
    EXPECT_FLOAT_EQ(job.Basis_Imag[3][0][2][2], -2.0f);
    EXPECT_EQ(Ph(2).Nsym, 1);
}

// The signs are read in operator order, and each moment matrix must equal t det(R) R. The symbol
// is padded to 20 characters before the text that announces magnetic symmetry.
TEST_F(Magnetic_Symmetry_Test, TimeReversalOfASymbolGivenGroup) {
    struct Case {
        const char* symbol;
        const char* signs;
        int count;
    } cases[] = {
        {"P n m a", "1 -1 -1 1 1", 5},  // four operators and the centre
        {"P 1 m 1", "1 -1", 2},
    };
    for (const Case& c : cases) {
        SetUp();
        Open_Snippet(std::string("Magnetic\n") +
                     "  0   0   0 0.0 0.0 0.0  10   0   0   0   0   0.0   0   0   0\n" + c.symbol +
                     std::string(20 - std::string(c.symbol).size(), ' ') + " Magnetic symmetry below\n" + c.signs +
                     "\n");
        int natoms = 0;
        RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
        ASSERT_EQ(Error_Code(), 0) << Messages();
        const auto& ph = Ph(1);
        EXPECT_EQ(ph.MagMat, 1);
        for (int i = 0; i < ph.Nsym; ++i) {
            const Int33 r = matrix_of(ph.Operator_Rotation[std::size_t(i)]);
            const Int33 expected =
                times(r, ph.Time_Reversal[std::size_t(i)] * LTMD_Vector_Geometry::Determinant_3x3_Integer(r));
            EXPECT_EQ(matrix_of(ph.Moment_Matrix[0][std::size_t(i)]), expected) << c.symbol << " " << i;
        }
        // The last sign given must be stored and the entry after it must still be 0, which shows
        // that exactly count signs were read: 5 for P n m a and 2 for P 1 m 1.
        EXPECT_NE(ph.Time_Reversal[std::size_t(c.count - 1)], 0) << c.symbol;
        EXPECT_EQ(ph.Time_Reversal[std::size_t(c.count)], 0) << c.symbol;
    }
}

// u+v,v,w is a shear and not a rotation, so it has no entry in the reference table. The index
// stays 0, a message is shown on screen and the reading still ends without an error.
TEST_F(Magnetic_Symmetry_Test, MomentMatrixOutsideTheTableIsShownAndReadingGoesOn) {
    Refinement_Model::Screen_Message_Capture capture;
    Read_Block(1, 3, "  1  1  1  1\nSYMM x,y,z\nMSYM u+v,v,w,0.0\n");
    ASSERT_EQ(Error_Code(), 0) << Messages();
    EXPECT_EQ(Ph(1).Nsym, 1);
    EXPECT_EQ(Ph(1).Moment_Matrix[0][0], 0);
    ASSERT_FALSE(capture.Lines().empty());
}

// Broken symmetry blocks: the reader's error with its message, never a crash.
TEST_F(Magnetic_Symmetry_Test, BrokenBlocksAreReadingErrors) {
    // Eight moment lines for one operator, the largest MagMat accepted; the next case shows that 9
    // is refused.
    const std::string eight_moments = [] {
        std::string s;
        for (int i = 0; i < 8; ++i) s += " 1 0 0 0 1 0 0 0 1 0.0\n";
        return s;
    }();
    // Code 100 goes with the reader's own messages, while -1 and 7 come with an end of file and a
    // malformed number. An end of file among text operators gives 100, but among matrix lines it
    // gives -1. In the nan case the keyword BASR counts as item 1, so the bad value is item 3.
    struct Case {
        const char* what;
        int jbt;
        int isy;
        std::string text;
        std::function<void()> setup;
        int code;
        std::string message;
    } cases[] = {
        {"MagMat 8 is accepted", 1, 1, "  1  1  1  8\n 1 0 0 0.0 0 1 0 0.0 0 0 1 0.0\n" + eight_moments, nullptr, 0,
         ""},
        {"MagMat 9", 1, 1, "  1  1  1  9\n", nullptr, 100, " Too many magnetic rotation matrices in phase  1"},
        {"DepMat 9", 15, 1, "  1  1  1  9  1\n", nullptr, 100,
         " Too many atomic shifts rotation matrices in phase  1"},
        {"385 operators", 0, 3, "  385  1  1  0\n", nullptr, 100,
         " Number of symmetry operators (Nsym = 385) of phase  1 is outside 0..384"},
        {"13 basis functions", 1, -2, "  1  1  1  1  13\n", nullptr, 100, " Too many basis functions (N_Bas = 13)"},
        {"ten representations", 1, -2, "  1  1  1  -2  1\n  0\n", [] { model::Phase[0].MagMat = 8; }, 100,
         " Too many irreducible representations. Phase:   2"},
        {"fewer triples than basis functions", 1, -2, "  1  1  1  1  2\n  0 0\nSYMM x,y,z\nBASR 1 0 0\n", nullptr,
         100, " Error Reading BASR! ...less Basis Functions than asked. Phase:  1"},
        {"a basis function that is no finite real", 1, -2, "  1  1  1  1  1\n  0\nSYMM x,y,z\nBASR 1 nan 0\n", nullptr,
         100, " Value out of range in the data line: item 3 is no finite real (NaN, or beyond single precision)"},
        {"fewer imaginary triples", 1, -2, "  1  1  1  -1  1\n  0\nSYMM x,y,z\nBASR 1 0 0\nBASI\n", nullptr, 100,
         " Error Reading BASI! ...less Basis Functions than asked. Phase:  1"},
        {"end of file among the operators", 0, 3, "  2  1  1  0\nSYMM x,y,z\n", nullptr, 100,
         " End of file (or unreadable line) in the symmetry operators of phase  1"},
        {"end of file among the moment lines", 1, 3, "  1  1  1  2\nSYMM x,y,z\nMSYM u,v,w,0.0\n", nullptr, 100,
         " End of file (or unreadable line) in the moment lines of phase  1"},
        {"end of file among the matrix lines", 1, 1, "  2  1  1  1\n 1 0 0 0.0 0 1 0 0.0 0 0 1 0.0\n", nullptr, -1,
         ""},
        {"end of file before a BASR line", 1, -2, "  1  1  1  1  1\n  0\nSYMM x,y,z\n", nullptr, 100,
         " End of file (or unreadable line) where a BASR line of phase  1 was expected"},
        {"Shubnikov line of one word", 1, 2, "  1  1  1  1\nSHUB\n", nullptr, 100,
         " Error in Shubnikov operator: SHUB, for phase:  1"},
        {"Shubnikov line of five words", 1, 2, "  1  1  1  1\n1 x,y,z u,v,w a b\n", nullptr, 100,
         " Error in Shubnikov operator: 1 x,y,z u,v,w a b, for phase:  1"},
        {"time inversion unreadable", 1, 2, "  1  1  1  1\n1 x,y,z,a\n", nullptr, 100,
         " Error Reading the time inversion part of the operator: a  for phase:  1"},
        {"time inversion +2", 1, 2, "  1  1  1  1\nSHUB x,y,z,+2\n", nullptr, 100,
         " Error Reading the time inversion part of the operator: +2  for phase:  1 ...please provide +1 or -1"},
        {"time inversion 0", 1, 2, "  1  1  1  1\nSHUB x,y,z,0\n", nullptr, 100,
         " Error Reading the time inversion part of the operator: 0  for phase:  1 ...please provide +1 or -1"},
        {"time inversion -3 as a third word", 1, 2, "  1  1  1  1\n1 x,y,z -3\n", nullptr, 100,
         " Error Reading the time inversion part of the operator: -3  for phase:  1 ...please provide +1 or -1"},
        {"third Shubnikov word neither moment nor number", 1, 2, "  1  1  1  1\n1 x,y,z foo\n", nullptr, 100,
         " Error Reading the time inversion part of the operator: foo  for phase:  1"},
        {"bad number in a header", 1, 3, "  1  x  1  1\n", nullptr, 7, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.setup) c.setup();
        // A case with a setup function reads phase 2, because the setup fills phase 1 to use up
        // part of a total shared between phases: 8 representations there plus 2 here make 10,
        // which is too many.
        const int n = c.setup ? 2 : 1;
        Ph(n).Jbt = c.jbt;
        Ph(n).Isy = c.isy;
        Open_Snippet(c.text);
        RCF_Reader::Read_Magnetic_Symmetry_Block(Refinement_Model::Process_Job, n, "P 1");
        EXPECT_EQ(Error_Code(), c.code) << c.what << "\n" << Messages();
        // An empty message means that only the code is checked, as for the accepted block.
        if (!c.message.empty()) {
            EXPECT_NE(Messages().find(c.message), std::string::npos) << c.what << "\n" << Messages();
        }
    }
}

// Zero and 2 are both refused in third place. The message names the first 5 operators, the number
// of signs that P n m a needs.
TEST_F(Magnetic_Symmetry_Test, TimeReversalSignOtherThanPlusOrMinusOneIsAnError) {
    for (const char* signs : {" 1 -1 0 1 1\n", " 1 -1 2 1 1\n"}) {
        SetUp();
        Open_Snippet(std::string("Magnetic\n  0   0   0 0.0 0.0 0.0  10   0   0   0   0   0.0   0   0   0\n"
                                 "P n m a              Magnetic symmetry below\n") + signs);
        int natoms = 0;
        RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
        EXPECT_EQ(Error_Code(), 100) << signs;
        EXPECT_EQ(Message(0),
                  " Error Reading time reversal symbols! ...please provide +1 or -1 for the first  5 symmetry operators")
            << signs;
    }
}

}  // namespace
