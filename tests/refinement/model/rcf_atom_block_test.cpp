/*
 * Feeds short pieces of a control file to RCF_Reader::Read_Atom_Block and checks the model records
 * it fills, the messages it leaves and where it stops reading. A test first sets the phase fields
 * that steer the reader, such as Nat, Jbt or Jdi, then opens a Snippet and calls the reader with a
 * phase number and an atom count. Phase, Atom and Job are shared global tables: the fixture clears
 * them once per test, and the tests that loop over cases clear them again inside the loop or reset
 * what matters. Phases and atoms count from 1 in calls and messages, but from 0 in the arrays.
 */
#include <gtest/gtest.h>

#include "tests/refinement/model/rcf_atom_block_support.hpp"

namespace {

using namespace Refinement_Model;
using rcf_test::Error_Code;
using rcf_test::Error_Text;
using rcf_test::Next_Line;
using rcf_test::Snippet;

class AtomBlock : public ::testing::Test {
protected:
    void SetUp() override { rcf_test::Clear_Model(); }
};

// Phase 1 holds three atoms, so the two atoms read for phase 2 land in Atom[3] and Atom[4]. Lines
// starting with an exclamation mark are passed over, also the one between the codes and the betas
// of O2.
TEST_F(AtomBlock, NuclearEntriesFillTheirSlotsAfterEarlierPhases) {
    Phase[0].Nat = 3;  // phase 2's atoms start at slot 4
    Snippet s("atoms_nuclear",
              "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
              "Fe1    FE      0.12500  0.25000  0.37500  0.45000   0.50000   0   0   0    1  # iron site\n"
              "                 11.00    21.00     0.00     0.00      0.00\n"
              "O2     O       0.00000  0.00000  0.20000  0.30000   1.00000   2   3   2    2\n"
              "                  0.00     0.00    31.00    41.00      0.00\n"
              "!    beta11   beta22   beta33   beta12   beta13   beta23  /Codes\n"
              " 0.00100  0.00200  0.00300  0.00040  0.00050  0.00060\n"
              "    51.00    61.00    71.00     0.00     0.00     0.00\n"
              "next block\n");
    ASSERT_TRUE(s.Opened());
    RCF_Reader::Read_Atom_Block(Process_Job, 2, 2);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    const Atom_Record& fe = Atom[3];
    EXPECT_EQ(fe.Atom, "Fe1");
    EXPECT_EQ(fe.Typ, "FE");
    EXPECT_FLOAT_EQ(fe.Param[0], 0.125f);
    EXPECT_FLOAT_EQ(fe.Param[2], 0.375f);
    EXPECT_FLOAT_EQ(fe.Param[4], 0.5f);
    EXPECT_EQ(fe.Spc, 1);
    // The comment keeps its # mark. O2 has no such text and must end up with an empty one.
    EXPECT_EQ(fe.Atom_Comment, "# iron site");
    EXPECT_FLOAT_EQ(fe.Code[0], 11.0f);
    EXPECT_FLOAT_EQ(fe.Code[1], 21.0f);
    const Atom_Record& o = Atom[4];
    EXPECT_EQ(o.In, 2);
    EXPECT_EQ(o.Fin, 3);
    EXPECT_EQ(o.N_t, 2);
    // Param and Code share their index: the six betas take 12 to 17 in both, so the third beta
    // code, 71, is found in Code[14]. O2 has these lines because its N_t is 2.
    EXPECT_FLOAT_EQ(o.Param[12], 0.001f);
    EXPECT_FLOAT_EQ(o.Param[17], 0.0006f);
    EXPECT_FLOAT_EQ(o.Code[12], 51.0f);
    EXPECT_FLOAT_EQ(o.Code[14], 71.0f);
    EXPECT_EQ(o.Atom_Comment, "");
    EXPECT_FLOAT_EQ(Phase[1].Cell_Transform.M[1][1], 1.0f);
    EXPECT_EQ(Next_Line(), "next block");
}

// What follows the codes line depends on N_t (and on Typ "SASH"); the entry must end
// exactly before the marker line.
TEST_F(AtomBlock, ExtraLinesByAtomKind) {
    // Seven values, their seven codes, then the same again: the last of the fourteen values, 14,
    // arrives in Param[31] and the last code, 81, in Code[31]. The betas sit at lower indices, so
    // an atom can hold both sets.
    const std::string ff = " 1 2 3 4 5 6 7\n 0 0 0 0 0 0 0\n 8 9 10 11 12 13 14\n 0 0 0 0 0 0 81\n";
    const std::string betas = " 0.01 0.02 0.03 0 0 0\n 91 0 0 0 0 0\n";
    struct Case {
        // The sign counts for 2, where -2 brings no extra lines, but not for 4, where both signs
        // bring form factors. With 5 the form factors come before the betas; with -5 the betas are
        // absent.
        int nt;
        std::string extra;
        bool betas_read;
        bool form_factors_read;
    } cases[] = {
        {0, "", false, false},       {-2, "", false, false},         {2, betas, true, false},
        {4, ff, false, true},        {-4, ff, false, true},          {-5, ff, false, true},
        {5, ff + betas, true, true}, {7, "", false, false},
    };
    for (const Case& c : cases) {
        // Each row reads into Atom[0] again, so values left by a row with betas or form factors
        // could spoil the zero checks of a later one.
        rcf_test::Clear_Model();
        Snippet s("atoms_kind", "C1 C 0 0 0 1 1 0 0 " + std::to_string(c.nt) + " 1\n 0 0 0 0 0\n" + c.extra + "MARK\n");
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
        ASSERT_EQ(Error_Code(), 0) << c.nt << Error_Text();
        // A wrong count of extra lines shifts the file position: MARK shows up lines left unread
        // as well as lines taken too many.
        EXPECT_EQ(Next_Line(), "MARK") << c.nt;
        EXPECT_FLOAT_EQ(Atom[0].Param[14], c.betas_read ? 0.03f : 0.0f) << c.nt;
        EXPECT_FLOAT_EQ(Atom[0].Code[12], c.betas_read ? 91.0f : 0.0f) << c.nt;
        EXPECT_FLOAT_EQ(Atom[0].Param[31], c.form_factors_read ? 14.0f : 0.0f) << c.nt;
        EXPECT_FLOAT_EQ(Atom[0].Code[31], c.form_factors_read ? 81.0f : 0.0f) << c.nt;
    }
}

// The switches after Occ may be left out (they read 0); a line without the values up to Occ,
// with a number for its type, with a value left out (the occupancy read from a switch), or a
// line of numbers where Nat announces one more atom is refused, naming the line.
TEST_F(AtomBlock, ShortLineReadsMissingSwitchesAsZero) {
    // A value other than 0 is planted first, so the 0 checked below proves that the reader writes
    // a missing switch instead of leaving the old value.
    Atom[0].Spc = 9;
    Snippet s("atoms_short", "Mn Mn 0.1 0.2 0.3 0.5 1.0\n 0 0 0 0 0\n");
    RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    EXPECT_FLOAT_EQ(Atom[0].Param[1], 0.2f);
    EXPECT_FLOAT_EQ(Atom[0].Param[4], 1.0f);
    EXPECT_EQ(Atom[0].Spc, 0);
}

// In the third row one value is missing, so 1.0 falls on Biso and the first switch, 0, on Occ; ten
// items with an occupancy of 0 are what the reader goes by. In the fourth row Nat is 2, so after
// the codes of atom 1 a label is due where numbers stand.
TEST_F(AtomBlock, AtomLinesThatDoNotFitAreRefusedWithTheirLine) {
    struct Case {
        const char* lines;
        int nat;
        const char* first;  // the message's first line
    } cases[] = {
        {"Mn Mn 0.1 0.2\n 0 0 0 0 0\n", 1,
         " The atom line of Mn (atom 1 of 1 of phase 1) has 4 items; label, type, x, y, z, Biso and Occ are needed"},
        {"Mn 0.1 0.2 0.3 0.5 1.0 0 0 0 0\n 0 0 0 0 0\n", 1,
         " The atom line of Mn (atom 1 of 1 of phase 1) has a number where its type belongs: label, type, x, y, z, Biso, Occ, ..."},
        {"Mn Mn 0.1 0.2 0.3 1.0 0 0 0 0\n 0 0 0 0 0\n", 1,
         " The atom line of Mn (atom 1 of 1 of phase 1) has 10 of its 11 items and reads an occupancy of 0: is a value left out?"},
        {"Mn Mn 0.1 0.2 0.3 0.5 1.0 0 0 0 0\n 0 0 0 0 0\n   1.0000  0.00000  0.00000\n", 2,
         " A line of numbers where the line of atom 2 of 2 of phase 1 belongs: does Nat count more atoms than are given?"},
    };
    for (const Case& c : cases) {
        rcf_test::Clear_Model();
        Snippet s("atoms_unfit", c.lines);
        RCF_Reader::Read_Atom_Block(Process_Job, 1, c.nat);
        EXPECT_NE(Error_Code(), 0) << c.lines;
        const std::string text = Error_Text();
        // Only the first line is compared in full. Without a newline find returns npos, and substr
        // then yields the whole text.
        EXPECT_EQ(text.substr(0, text.find('\n')), c.first) << text;
        EXPECT_NE(text.find("check your input file at line:"), std::string::npos) << text;
    }
}

// The limits themselves are still accepted: the last row has 1.2, -1.2, a Biso of -1.0 and an
// occupancy of 0 and gives no warning. Coordinates are judged by absolute value and warned of one
// by one, so 1.3 with -1.5 gives the same line twice. A Layer_Axis of 2 silences the warning for
// an X of 1.3.
TEST_F(AtomBlock, PlausibilityWarnings) {
    struct Case {
        const char* values;  // X Y Z Biso Occ
        int jbt;
        int layer_axis;
        std::vector<std::string> lines;
    } cases[] = {
        {"1.3 0 0 0.5 1", 0, 0, {" =>  Warning!!, Fractional coordidate of atom Zn1    exceeds 1.2!"}},
        {"1.3 0 -1.5 0.5 1", 0, 0,
         {" =>  Warning!!, Fractional coordidate of atom Zn1    exceeds 1.2!",
          " =>  Warning!!, Fractional coordidate of atom Zn1    exceeds 1.2!"}},
        {"1.3 0 0 0.5 1", 0, 2, {}},
        {"0 0 0 -0.5 1", 0, 0, {}},
        {"0 0 0 -1.5 1", 0, 0, {" =>  Warning!!, Isotropic temperature factor of atom Zn1    is strongly negative !"}},
        {"0 0 0 0.5 -0.5", 0, 0, {" =>  Warning!!, Occupation factor of atom Zn1    is negative !"}},
        {"1.2 -1.2 0 -1.0 0", 0, 0, {}},
    };
    for (const Case& c : cases) {
        rcf_test::Clear_Model();
        Phase[0].Jbt = c.jbt;
        Phase[0].Layer_Axis = c.layer_axis;
        Screen_Message_Capture capture;
        Snippet s("atoms_warn", std::string("Zn1 ZN ") + c.values + " 0 0 0 1\n 0 0 0 0 0\n");
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
        ASSERT_EQ(Error_Code(), 0) << Error_Text();
        // The whole list is compared, so a surplus message fails the row just as a missing one
        // does.
        EXPECT_EQ(capture.Lines(), c.lines) << c.values;
    }
    // One warning per beta above 0.5 in absolute value.
    rcf_test::Clear_Model();
    Screen_Message_Capture capture;
    // 0.6 and -0.7 each give a warning, while 0.5 lies exactly on the limit and gives none, hence
    // two lines.
    Snippet s("atoms_warn_beta", "Zn1 ZN 0 0 0 0 1 0 0 2 1\n 0 0 0 0 0\n 0.6 0 -0.7 0.5 0 0\n 0 0 0 0 0 0\n");
    RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    EXPECT_EQ(capture.Lines().size(), 2u);
}

// The file gives codes other than 0 for the first five parameters and for three betas. With Jbt at
// -2 the lines must still be read, but none of the codes may survive in the atom.
TEST_F(AtomBlock, ProfileMatchingPhaseFixesEveryCode) {
    Phase[0].Jbt = -2;
    Snippet s("atoms_pm", "Si Si 0 0 0 1 1 0 0 2 1\n 11 21 31 41 51\n 0 0 0 0 0 0\n 61 71 81 0 0 0\n");
    RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    for (float c : Atom[0].Code) {
        EXPECT_EQ(c, 0.0f);
    }
}

TEST_F(AtomBlock, ClosingTransformationForBothSignsOfJdi) {
    for (int jdi : {2, -2}) {
        rcf_test::Clear_Model();
        Phase[0].Jdi = jdi;
        // The nines make sure that T is really overwritten: the 0 expected in T[1] would otherwise
        // look the same as a value never read.
        Phase[0].Cell_Transform.T = {9, 9, 9};
        Snippet s("atoms_transform",
                  "! Multiple Cell Transformation (origin in old cell)\n"
                  "! IT convention : (a',b',c') = (a, b, c) . M\n"
                  " 1 1 0 0.5\n -1 1 0 0\n 0 0 2 0.25\nMARK\n");
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 0);  // no atoms, the closing lines still read
        ASSERT_EQ(Error_Code(), 0) << Error_Text();
        const auto& t = Phase[0].Cell_Transform;
        // Each of the three lines holds one row of M followed by one component of T, so the first
        // line gives M[0][1] = 1 and T[0] = 0.5.
        EXPECT_FLOAT_EQ(t.M[0][1], 1.0f);
        EXPECT_FLOAT_EQ(t.M[1][0], -1.0f);
        EXPECT_FLOAT_EQ(t.M[2][2], 2.0f);
        EXPECT_FLOAT_EQ(t.T[0], 0.5f);
        EXPECT_FLOAT_EQ(t.T[1], 0.0f);
        EXPECT_FLOAT_EQ(t.T[2], 0.25f);
        EXPECT_EQ(Next_Line(), "MARK");
    }
    // Without Jdi = +-2 the transformation is reset to the identity and nothing is read.
    rcf_test::Clear_Model();
    // A stale value that has to be replaced by 1.
    Phase[0].Cell_Transform.M[0][0] = 5;
    Snippet s("atoms_transform_none", "MARK\n");
    RCF_Reader::Read_Atom_Block(Process_Job, 1, 0);
    EXPECT_FLOAT_EQ(Phase[0].Cell_Transform.M[0][0], 1.0f);
    EXPECT_EQ(Next_Line(), "MARK");
}

// The four form factor lines that an atom with N_t 4 or -4 needs between its codes and its SASH
// record. Without them the record line would be read as form factors.
const std::string Form_Factor_Lines = " 1 2 3 4 5 6 7\n 0 0 0 0 0 0 0\n 8 9 10 11 12 13 14\n 0 0 0 0 0 0 0\n";

TEST_F(AtomBlock, HarmonicShapeRecords) {
    Phase[1].Nat = 0;
    Phase[0].Nat = 1;
    // The record line gives the type, the number of coefficients (Ncoef) and nine matrix entries;
    // the indices follow on the next line. For ylmp they come in threes, and with Ncoef 2 the
    // triple 9 9 9 is ignored.
    Snippet s1("atoms_sash1", "S1 SASH 0 0 0 1 1 0 0 4 0\n 0 0 0 0 0\n" + Form_Factor_Lines +
                                  "YLMP 2  0 0 0  0 0 0  0 0 0\n 2 0 1  4 -2 0  9 9 9\n");
    RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    const Sash_Record& r1 = Job.Sash[0];
    EXPECT_EQ(Job.Sash_Count, 1);
    // Spc is 0 in the file; the reader sets it to the number of the atom's SASH record, counted
    // from 1.
    EXPECT_EQ(Atom[0].Spc, 1);
    EXPECT_EQ(r1.Sash_Type, "ylmp");
    EXPECT_EQ(r1.Sash_Index[1], (std::array<int, 3>{4, -2, 0}));
    EXPECT_EQ(r1.Sash_Index[2], (std::array<int, 3>{0, 0, 0}));  // past Ncoef
    EXPECT_FLOAT_EQ(r1.Sash_Matrix[0][0], 1.0f);  // nine zeros: identity
    EXPECT_FLOAT_EQ(r1.Sash_Matrix[1][1], 1.0f);

    // A second record in phase 2; the matrix is filled column by column; entries 0.1
    // (sum 0.9, below 1) would also become the identity, 0.2 in each place does not.
    Phase[1].Nat = 1;
    // For klj the indices come in pairs and the third place stays 0: 1 2 3 4 gives {1, 2, 0} and
    // {3, 4, 0}. Phase 1 still has one atom, so this one goes to Atom[1].
    Snippet s2("atoms_sash2", "S2 SASH 0 0 0 1 1 0 0 -4 0\n 0 0 0 0 0\n" + Form_Factor_Lines +
                                  "klj 2  1 2 3  4 5 6  7 8 9\n 1 2 3 4 0 0\n");
    RCF_Reader::Read_Atom_Block(Process_Job, 2, 1);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    const Sash_Record& r2 = Job.Sash[1];
    EXPECT_EQ(Atom[1].Spc, 2);
    EXPECT_EQ(r2.Sash_Type, "klj");
    EXPECT_EQ(r2.Sash_Index[0], (std::array<int, 3>{1, 2, 0}));
    EXPECT_EQ(r2.Sash_Index[1], (std::array<int, 3>{3, 4, 0}));
    EXPECT_FLOAT_EQ(r2.Sash_Matrix[1][0], 2.0f);  // M21
    EXPECT_FLOAT_EQ(r2.Sash_Matrix[0][1], 4.0f);  // M12

    for (const char* entries : {"0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1 0.1", "0.2 0.2 0.2 0.2 0.2 0.2 0.2 0.2 0.2"}) {
        // Setting the count back makes the new record overwrite Job.Sash[0] instead of being added
        // as a third.
        Job.Sash_Count = 0;
        Snippet s3("atoms_sash3", "S1 SASH 0 0 0 1 1 0 0 4 0\n 0 0 0 0 0\n" + Form_Factor_Lines + "klj 0 " +
                                      entries + "\n 0\n");
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
        ASSERT_EQ(Error_Code(), 0) << Error_Text();
        // The third character of the entries tells the two cases apart: '1' for 0.1, which sums to
        // 0.9 and gives the identity with 0 off the diagonal, '2' for 0.2, which sums to 1.8 and
        // is kept.
        EXPECT_FLOAT_EQ(Job.Sash[0].Sash_Matrix[0][1], entries[2] == '1' ? 0.0f : 0.2f) << entries;
    }
}

// Every refusal and reading failure of the block: code, a line that says what is wrong,
// and nothing read past the failing line.
TEST_F(AtomBlock, RefusedAndBrokenEntries) {
    struct Case {
        const char* name;
        // A value other than 0 also selects which place the message must name, see the last check
        // of the loop.
        int earlier_atoms;  // Nat of phase 1; the entry is read for phase 2
        int sash_count;
        std::string text;
        int nat;
        int code;
        // Looked for anywhere in the messages. The empty text of the last row matches whatever is
        // there, so that row rests on its code and on the line reference.
        const char* message;
    } cases[] = {
        {"atoms past the table", 800, 0, "", 31, 100, "Too many atoms: phases 1 to 2 need 831 atom slots, maximum 830"},
        {"SASH type", 0, 0, "S1 SASH 0 0 0 1 1 0 0 4 0\n 0 0 0 0 0\n" + Form_Factor_Lines + "kl 1\n 0\n", 1, 100,
         "Error in the type of SASH! allowed types: ylmp or klj !"},
        {"SASH coefficients", 0, 0, "S1 SASH 0 0 0 1 1 0 0 4 0\n 0 0 0 0 0\n" + Form_Factor_Lines + "klj 13\n 0\n", 1,
         100, "Too many SASH coefficients: 13, maximum 12"},
        {"SASH records", 0, 50, "S1 SASH 0 0 0 1 1 0 0 4 0\n 0 0 0 0 0\n" + Form_Factor_Lines + "klj 1\n 0\n", 1, 100,
         "Too many SASH atoms! Maximum number: 50"},
        {"object type without a form factor", 0, 0, "R1 TORE 0 0 0 1 1 0 0 4 0\n 0 0 0 0 0\n" + Form_Factor_Lines, 1,
         100, "The object type TORE of atom R1 has no form factor\n => Object types with a form factor: SPHS PARA "
              "ELLI CYLI SASH SPHE ANOM\n => Please check your input file at line: "},
        {"label of 7 characters", 0, 0, "Oxygen1 O 0 0 0 1 1 0 0 0 1\n 0 0 0 0 0\n", 1, 10, "separator missing"},
        {"end of file in the codes", 0, 0, "O1 O 0 0 0 1 1 0 0 0 1\n", 1, -1, "End of file"},
        {"end of file before the second atom", 0, 0, "O1 O 0 0 0 1 1 0 0 0 1\n 0 0 0 0 0\n", 2, -1, "End of file"},
        {"bad number", 0, 0, "O1 O 0 0 0 1x 1 0 0 0 1\n 0 0 0 0 0\n", 1, 7, "invalid character"},
        {"real in an integer field", 0, 0, "O1 O 0 0 0 1 1 0 0 2.5 1\n 0 0 0 0 0\n", 1, 3, "integer field found real"},
        {"integer too large", 0, 0, "O1 O 0 0 0 1 1 0 0 99999999999 1\n 0 0 0 0 0\n", 1, 100, ""},
    };
    for (const Case& c : cases) {
        rcf_test::Clear_Model();
        Phase[0].Nat = c.earlier_atoms;
        Job.Sash_Count = c.sash_count;
        Snippet s("atoms_broken", c.text);
        RCF_Reader::Read_Atom_Block(Process_Job, 2, c.nat);
        EXPECT_EQ(Error_Code(), c.code) << c.name << "\n" << Error_Text();
        EXPECT_NE(Error_Text().find(c.message), std::string::npos) << c.name << "\n" << Error_Text();
        // The reader's own refusals and FindFMT's item errors name the file line; the end of
        // the file and the SASH type have their own lines.
        if (c.code != -1 && std::string(c.name) != "SASH type") {
            // With 800 earlier atoms and 31 more the table of 830 is exceeded before an atom line
            // is read, and the snippet is empty. The message therefore points to the phase control
            // line instead of a line of atoms.
            EXPECT_NE(Error_Text().find(c.earlier_atoms ? "phase control line of phase 2" : "at line: "),
                      std::string::npos)
                << c.name << "\n" << Error_Text();
        }
    }
}

}  // namespace
