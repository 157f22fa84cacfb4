/*
 * Fills a job with leftover values, resets it and checks which fields return to defaults, which
 * become zero or blank and which survive. The first tests work on the process-wide job through its
 * short names, and Dirty_Model sets that job up before the reset. The later ones build jobs of
 * their own and compare them slot by slot, because a reset redoes only slots written since the one
 * before. One test also allocates the run arrays, and has to release them and restore the limits
 * itself, as there is no fixture here.
 */
#include "refinement/model/model_defaults.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;

// Puts a non-default value into every kind of field the reset writes or keeps, as a job
// read before would leave them.
void Dirty_Model() {
    // Title, Control_File_Code, Single_Pattern_Layout, NPATT, Reference_Chi2, Opt and Aut must
    // survive the reset, while the error flag and its message among them must be cleared. A field
    // added to the reset needs a value here that differs from its default, or its check proves
    // nothing.
    Job.Title = "previous job";
    Job_Error = true;
    Job_Error_Message = "resolution file of the previous job unreadable";
    Job.Control_File_Code = "old_job";
    Job.Single_Pattern_Layout = true;
    Job.NPATT = 3;
    Job.Reference_Chi2 = 12.5f;
    Job.Opt = true;
    Job.Aut = true;
    Job.Nph = 3;
    Job.Cry = 2;
    Job.NLI = 4;
    Job.Eps = 7.0f;
    Job.Linear_Restraint[29].Identifier = "R30";
    Job.Sash_Count = 5;
    Job.Sash[49].Sash_Type = "ylmp";
    Job.Orbital_Frame_Count = 2;
    // This record is split by the reset: the atoms flag, the atoms line and the exponents are
    // cleared, whereas the angle and the axis are kept.
    Job.Orbital_Frame[7].Local_Frame_By_Atoms = true;
    Job.Orbital_Frame[7].Local_Frame_Atoms_Line = "1 2 Fe1 O1";
    Job.Orbital_Frame[7].Radial_Exponents[5] = 4;
    Job.Orbital_Frame[7].Local_Frame_Angle = 33.0f;
    Job.Orbital_Frame[7].Local_Frame_Axis = {0.0f, 1.0f, 0.5f};
    Job.Basis_Real[8][383][11][2] = 1.0f;
    Job.Cell_Content.N_Species = 2;
    Job.Magnetic_Domain_Set[2].N_Domains = 4;
    Job.Working_Cell = {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
    Job.Reciprocal_Metric[0][2] = 0.3f;

    // Writes every pattern slot and not just the three that NPATT announces, since the reset has
    // to cover slots beyond the patterns in use.
    for (int p = 0; p < Max_Patterns; ++p) {
        Pattern_Record& pat = Per_Pattern_Block[p];
        // The fields from here to Delta_SinT_Lamb are kept by the reset; those that follow go back
        // to their defaults.
        pat.Pattern_Flag = 0;
        pat.W_PAT = 0.25f;
        // The name carries the slot number, so a kept name found in the wrong slot would show up.
        pat.Data_File_Name = "pattern" + std::to_string(p + 1);
        pat.Data_File_Extension = ".dat";
        pat.Resolution_File_Name = "res.irf";
        pat.Laue_Sets = 3;
        pat.Inc_Spect = 1;
        pat.Delta_SinT_Lamb = 0.02f;
        pat.Job = 1;
        pat.Uni = 1;
        pat.Nba = 12;
        // Differs from both outcomes of the reset: pattern 1 gets its default wavelengths back,
        // the other patterns get 0.
        pat.Lambda1 = 2.4f;
        pat.Lambda2 = 2.4f;
        pat.Lambda1_Weight = 1.0f;
        pat.Ratio = 0.3f;
        pat.Thmin = 5.0f;
        pat.HighT[29] = 160.0f;
        pat.Background_Position[277] = 100.0f;
        pat.Appended_Background_Height = 9.0f;
        pat.Scattering_Factor[15].Name = "Fe3";
        pat.Vary_Line = "VARY xyz";
        pat.Cor_Value[149] = 3.0f;
        pat.Pattern_Value[299] = 8.0f;
        pat.Pattern_Code[13] = 21.0f;
        // Phase data within a pattern exist once for each pair of pattern and phase, so this inner
        // loop dirties all the pairs.
        for (int n = 0; n < Max_Phases; ++n) {
            Phase_Pattern_Record& pp = pat.Phase[n];
            pp.Contribution = 1;
            pp.Jtyp = 1;
            pp.Irf = 4;
            pp.Direct_Cell[5] = 120.0f;
            pp.PO_Axis_Direction[4][2] = 1.0f;
            pp.Reflection_File = "phase.hkl";
            // After the reset this entry is 0.001 in phase 1 of pattern 1 and 0 in the other
            // pairs.
            pp.Profile_Value[0] = 2.0f;
            pp.Profile_Value[1799] = 3.0f;
            pp.Profile_Code[5] = 31.0f;
            pp.Profile_Param_Number[5] = 3;
        }
    }
    for (int n = 0; n < Max_Phases; ++n) {
        Phase_Record& ph = Phase[n];
        ph.Nat = 6;
        // Ang and Cell_Stored are the two phase fields set here that outlive the reset.
        ph.Ang = 2;
        ph.Cell_Stored = true;
        ph.Jbt = -1;
        ph.Phase_Name = "Old phase";
        ph.Command_Lines[19] = "SAVE_MAG_STRF";
        // The last symmetry line: the reset must blank its text but keep the list at its full
        // length.
        ph.Symmetry_Lines[Max_Symmetry_Lines - 1] = "SYMM x,y,z";
        ph.Minus_K_Distinct = 'Y';
        ph.Last_Further_Slot = 120;
        ph.Domain_Slot = 2;
        ph.Max_dst = 3.1f;
        ph.Max_Amplitude = 9.0f;
        ph.Further_Parameter_Name[120] = "Amp1";
        ph.Propagation_Vectors[383] = {0.5f, 0.0f, 0.0f};
        ph.Distance_Constraint[499].Dist_Labels[1] = "O1";
        // The operator list grows with use, so it must be empty after a reset, unlike the symmetry
        // lines, which keep their number.
        ph.Phase_Space_Group.SYMOP.resize(4);
        ph.Phase_Space_Group.HM_Symbol = "P n m a";
    }
    // Takes each atom by reference, so the slots themselves are written and not copies.
    for (Atom_Record& at : Atom) {
        at.Atom = "Fe1";
        at.Typ = "FE";
        at.Atom_Comment = "# site";
        at.Param[63] = 1.0f;
        at.Code[4] = 41.0f;
        at.Param_Number[0] = 2;
        at.N_t = 2;
        at.Dep[5] = 1;
        at.Pattern_Species[79][1] = 3;
    }
}

TEST(ModelDefaults, ValuesThatAreNotZeroOrBlank) {
    Dirty_Model();
    Reset_Model_Defaults(Process_Job);

    EXPECT_EQ(Job.Nph, 1);
    EXPECT_EQ(Job.Rcf, 1);
    EXPECT_EQ(Job.NCY, 1);
    EXPECT_FLOAT_EQ(Job.Eps, 0.1f);
    EXPECT_FLOAT_EQ(Job.R_at, 1.0f);
    EXPECT_FLOAT_EQ(Job.R_an, 1.0f);
    EXPECT_FLOAT_EQ(Job.R_pr, 1.0f);
    EXPECT_FLOAT_EQ(Job.R_gl, 1.0f);
    EXPECT_EQ(Job.Plot_Pattern, 1);

    // Looks at the first slot, its neighbour and a far one: a reset that stopped at the patterns
    // in use would leave slot index 79 dirty. The trace counts from 1, so index 79 is reported as
    // slot 80.
    for (int p : {0, 1, 79}) {
        const Pattern_Record& pat = Per_Pattern_Block[p];
        SCOPED_TRACE("pattern slot " + std::to_string(p + 1));
        EXPECT_EQ(pat.Ioc, 1);
        EXPECT_EQ(pat.Job, 2);
        EXPECT_EQ(pat.Npr, 7);
        EXPECT_EQ(pat.Prf, 1);
        EXPECT_EQ(pat.Iabscor, 2);
        EXPECT_FLOAT_EQ(pat.Thmin, 1.0f);
        EXPECT_FLOAT_EQ(pat.Step, 0.02f);
        EXPECT_FLOAT_EQ(pat.Thmax, 150.0f);
        EXPECT_FLOAT_EQ(pat.Cthm, 0.91f);
        EXPECT_FLOAT_EQ(pat.Bkpos, 40.0f);
        EXPECT_FLOAT_EQ(pat.Wdt, 8.0f);
        EXPECT_FLOAT_EQ(pat.Variance_Scale, 1.0f);
        EXPECT_EQ(pat.Cor_Kind, 1);
        EXPECT_EQ(pat.Cor_Variable, 1);
        // One entry near the start of one table and one far into the other: the correction tables
        // are filled with 1, not 0, so that an unset correction multiplies or reads as 1.
        EXPECT_FLOAT_EQ(pat.Cor_Abscissa[0], 1.0f);
        EXPECT_FLOAT_EQ(pat.Cor_Value[149], 1.0f);
    }
    // Only pattern 1 has wavelengths: a second pattern the file gives none for has none.
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Lambda1, 1.54056f);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Lambda2, 1.54439f);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Lambda1_Weight, 1.0f);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Ratio, 0.5f);
    // Dirty_Model gave these patterns 2.4, 1.0 and 0.3, so a reset that wrote only pattern 1 would
    // leave those values here.
    for (int p : {1, 79}) {
        EXPECT_EQ(Per_Pattern_Block[p].Lambda1, 0.0f);
        EXPECT_EQ(Per_Pattern_Block[p].Lambda2, 0.0f);
        EXPECT_EQ(Per_Pattern_Block[p].Lambda1_Weight, 0.0f);
        EXPECT_EQ(Per_Pattern_Block[p].Ratio, 0.0f);
    }

    for (const Phase_Record& ph : Phase) {
        // The default is 97 and not 0; Dirty_Model had put 120 here.
        EXPECT_EQ(ph.Last_Further_Slot, 97);
        EXPECT_FLOAT_EQ(ph.Max_dst, 2.5f);
        EXPECT_FLOAT_EQ(ph.Max_Amplitude, 2.0f);
    }

    // Phase 1 in pattern 1 is a small default phase, refined nowhere.
    const Phase_Pattern_Record& first = Per_Pattern_Block[0].Phase[0];
    EXPECT_EQ(first.Jtyp, 2);
    EXPECT_FLOAT_EQ(first.Profile_Value[0], 0.001f);
    EXPECT_FLOAT_EQ(first.Profile_Value[2], 0.004133f);
    EXPECT_FLOAT_EQ(first.Profile_Value[3], -0.007618f);
    EXPECT_FLOAT_EQ(first.Profile_Value[4], 0.006255f);
    EXPECT_FLOAT_EQ(first.Profile_Value[14], 0.018961f);
    // Five entries of the default phase are not zero: indices 0, 2, 3, 4 and 14. All the others
    // must be exactly 0. The message counts from 1, so index 14 would be slot 15.
    for (int s = 0; s < Profile_Slots; ++s) {
        if (s == 0 || (s >= 2 && s <= 4) || s == 14) continue;
        ASSERT_EQ(first.Profile_Value[s], 0.0f) << "slot " << s + 1;
    }
    // The default phase exists in one pair only: neither phase 2 of pattern 1 nor phase 1 of
    // pattern 2 may receive its values.
    EXPECT_EQ(Per_Pattern_Block[0].Phase[1].Jtyp, 0);
    EXPECT_EQ(Per_Pattern_Block[1].Phase[0].Jtyp, 0);
    EXPECT_EQ(Per_Pattern_Block[1].Phase[0].Profile_Value[0], 0.0f);
}

TEST(ModelDefaults, EverythingElseIsZeroOrBlankInEverySlot) {
    Dirty_Model();
    Reset_Model_Defaults(Process_Job);

    // An error left by the previous job must not make the next one look failed, so the flag and
    // its text are cleared together.
    EXPECT_FALSE(Job_Error);
    EXPECT_TRUE(Job_Error_Message.empty());
    EXPECT_EQ(Job.Cry, 0);
    EXPECT_EQ(Job.NLI, 0);
    EXPECT_TRUE(Job.Linear_Restraint[29].Identifier.empty());
    EXPECT_EQ(Job.Sash_Count, 0);
    EXPECT_TRUE(Job.Sash[49].Sash_Type.empty());
    EXPECT_EQ(Job.Orbital_Frame_Count, 0);
    EXPECT_FALSE(Job.Orbital_Frame[7].Local_Frame_By_Atoms);
    EXPECT_TRUE(Job.Orbital_Frame[7].Local_Frame_Atoms_Line.empty());
    EXPECT_EQ(Job.Orbital_Frame[7].Radial_Exponents[5], 0);
    EXPECT_EQ(Job.Basis_Real[8][383][11][2], 0.0f);
    EXPECT_EQ(Job.Cell_Content.N_Species, 0);
    EXPECT_EQ(Job.Magnetic_Domain_Set[2].N_Domains, 0);
    EXPECT_EQ(Job.Working_Cell[0], 0.0f);
    EXPECT_EQ(Job.Reciprocal_Metric[0][2], 0.0f);

    // Every codeword of every table is 0 after the reset: nothing is refined.
    for (const Pattern_Record& pat : Per_Pattern_Block) {
        // Stops at the first wrong entry: with so many slots, a check that went on would flood the
        // report.
        for (float c : pat.Pattern_Code) ASSERT_EQ(c, 0.0f);
        for (const Phase_Pattern_Record& pp : pat.Phase) {
            for (float c : pp.Profile_Code) ASSERT_EQ(c, 0.0f);
            for (int c : pp.Profile_Param_Number) ASSERT_EQ(c, 0);
        }
    }
    for (const Atom_Record& at : Atom) {
        for (float c : at.Code) ASSERT_EQ(c, 0.0f);
        for (int c : at.Param_Number) ASSERT_EQ(c, 0);
    }

    // Pattern index 0 is left out, as it has default wavelengths and a default phase of its own,
    // which the test above covers.
    for (int p : {1, 79}) {
        const Pattern_Record& pat = Per_Pattern_Block[p];
        EXPECT_EQ(pat.Uni, 0);
        EXPECT_EQ(pat.Nba, 0);
        EXPECT_EQ(pat.HighT[29], 0.0f);
        EXPECT_EQ(pat.Background_Position[277], 0.0f);
        EXPECT_EQ(pat.Appended_Background_Height, 0.0f);
        EXPECT_TRUE(pat.Scattering_Factor[15].Name.empty());
        EXPECT_TRUE(pat.Vary_Line.empty());
        EXPECT_EQ(pat.Pattern_Value[299], 0.0f);
        const Phase_Pattern_Record& pp = pat.Phase[15];
        EXPECT_EQ(pp.Contribution, 0);
        EXPECT_EQ(pp.Irf, 0);
        EXPECT_EQ(pp.Direct_Cell[5], 0.0f);
        EXPECT_EQ(pp.PO_Axis_Direction[4][2], 0.0f);
        EXPECT_TRUE(pp.Reflection_File.empty());
        EXPECT_EQ(pp.Profile_Value[1799], 0.0f);
    }

    // A reset after a three-phase job: phases 2 and 3 hold nothing until a file sets them.
    for (int n : {1, 2, 15}) {
        // Phase data are in two places, the phase's own record and its entry in each pattern, so
        // the loop checks the record first and the Contribution in every pattern at the end.
        const Phase_Record& ph = Phase[n];
        EXPECT_EQ(ph.Nat, 0);
        EXPECT_EQ(ph.Jbt, 0);
        EXPECT_TRUE(ph.Phase_Name.empty());
        EXPECT_TRUE(ph.Command_Lines[19].empty());
        // The length is asserted before back() is used, because back() on an empty list is
        // undefined. It also shows that the reset blanks the lines without shortening the list.
        ASSERT_EQ(ph.Symmetry_Lines.size(), static_cast<std::size_t>(Max_Symmetry_Lines));
        EXPECT_TRUE(ph.Symmetry_Lines.back().empty());
        // The blank of a single-character field is a space, not the null character.
        EXPECT_EQ(ph.Minus_K_Distinct, ' ');
        EXPECT_EQ(ph.Domain_Slot, 0);
        EXPECT_TRUE(ph.Further_Parameter_Name[120].empty());
        EXPECT_EQ(ph.Propagation_Vectors[383][0], 0.0f);
        EXPECT_TRUE(ph.Distance_Constraint[499].Dist_Labels[1].empty());
        EXPECT_TRUE(ph.Phase_Space_Group.SYMOP.empty());
        EXPECT_TRUE(ph.Phase_Space_Group.HM_Symbol.empty());
        for (const Pattern_Record& pat : Per_Pattern_Block) ASSERT_EQ(pat.Phase[n].Contribution, 0);
    }
    for (int i : {0, 829}) {
        const Atom_Record& at = Atom[i];
        EXPECT_TRUE(at.Atom.empty());
        EXPECT_TRUE(at.Typ.empty());
        EXPECT_TRUE(at.Atom_Comment.empty());
        EXPECT_EQ(at.Param[63], 0.0f);
        EXPECT_EQ(at.N_t, 0);
        EXPECT_EQ(at.Dep[5], 0);
        EXPECT_EQ(at.Pattern_Species[79][1], 0);
    }
}

TEST(ModelDefaults, FieldsTheReaderSetBeforeTheResetAreKept) {
    Dirty_Model();
    Reset_Model_Defaults(Process_Job);

    // These values are in place before the reset runs, so clearing them would lose what was
    // already read for the current job.
    EXPECT_EQ(Job.Title, "previous job");
    EXPECT_EQ(Job.Control_File_Code, "old_job");
    EXPECT_TRUE(Job.Single_Pattern_Layout);
    EXPECT_EQ(Job.NPATT, 3);
    EXPECT_FLOAT_EQ(Job.Reference_Chi2, 12.5f);
    EXPECT_TRUE(Job.Opt);
    EXPECT_TRUE(Job.Aut);
    // The frame angle and axis of an orbital record outlive the reset; the rest does not.
    EXPECT_FLOAT_EQ(Job.Orbital_Frame[7].Local_Frame_Angle, 33.0f);
    EXPECT_FLOAT_EQ(Job.Orbital_Frame[7].Local_Frame_Axis[2], 0.5f);

    // The kept pattern fields hold in far slots too; the name is rebuilt from the slot number,
    // which shows that it stayed in its own slot.
    for (int p : {0, 79}) {
        const Pattern_Record& pat = Per_Pattern_Block[p];
        EXPECT_EQ(pat.Pattern_Flag, 0);
        EXPECT_FLOAT_EQ(pat.W_PAT, 0.25f);
        EXPECT_EQ(pat.Data_File_Name, "pattern" + std::to_string(p + 1));
        EXPECT_EQ(pat.Data_File_Extension, ".dat");
        EXPECT_EQ(pat.Resolution_File_Name, "res.irf");
        EXPECT_EQ(pat.Laue_Sets, 3);
        EXPECT_EQ(pat.Inc_Spect, 1);
        EXPECT_FLOAT_EQ(pat.Delta_SinT_Lamb, 0.02f);
    }
    // Both phase fields are kept in every phase slot, used or not.
    for (const Phase_Record& ph : Phase) {
        EXPECT_EQ(ph.Ang, 2);
        EXPECT_TRUE(ph.Cell_Stored);
    }
}

// Each block routine does its own block when called alone and leaves the other blocks.
TEST(ModelDefaults, BlockRoutinesAlone) {
    struct Case {
        const char* name;
        std::function<void(Refinement_Job&)> routine;
        // Where the blocks end is not obvious: the phase routine clears the atoms as well, so its
        // check includes Atom[5], but it leaves the phase data inside the patterns to the
        // phase-in-pattern routine.
        std::function<bool()> reset_done;   // the routine's own block is back to its default
        std::function<bool()> other_kept;   // a field of another block still holds its value
    } cases[] = {
        {"job", Reset_Job_Defaults, [] { return Job.Nph == 1 && Job.Cry == 0; },
         [] { return Per_Pattern_Block[3].Uni == 1 && Phase[2].Nat == 6; }},
        {"pattern", Reset_Pattern_Defaults,
         [] { return Per_Pattern_Block[3].Uni == 0 && Per_Pattern_Block[3].Npr == 7; },
         [] { return Job.Cry == 2 && Phase[2].Nat == 6 && Atom[5].Atom == "Fe1"; }},
        {"phase", Reset_Phase_Defaults,
         [] { return Phase[2].Nat == 0 && Phase[2].Max_dst == 2.5f && Atom[5].Atom.empty(); },
         [] { return Per_Pattern_Block[3].Phase[2].Contribution == 1 && Job.Cry == 2; }},
        {"phase in pattern", Reset_Phase_Pattern_Defaults,
         [] {
             // Checks both halves of this routine: slots go back to zero, and phase 1 of pattern 1
             // gets its default Jtyp of 2 back.
             return Per_Pattern_Block[3].Phase[2].Contribution == 0 &&
                    Per_Pattern_Block[0].Phase[0].Jtyp == 2;
         },
         [] { return Per_Pattern_Block[3].Uni == 1 && Phase[2].Nat == 6; }},
        {"parameter tables", Reset_Parameter_Tables,
         [] {
             // This routine clears codes in patterns, phase entries and atoms, and it also puts
             // the default profile values back: 2.0 from Dirty_Model becomes 0.001, while
             // Contribution in the same record stays 1.
             return Per_Pattern_Block[3].Phase[2].Profile_Code[5] == 0.0f &&
                    Per_Pattern_Block[3].Pattern_Code[13] == 0.0f && Atom[5].Code[4] == 0.0f &&
                    Per_Pattern_Block[0].Phase[0].Profile_Value[0] == 0.001f;
         },
         [] { return Per_Pattern_Block[3].Phase[2].Contribution == 1 && Atom[5].Atom == "Fe1"; }},
        {"working data", Reset_Working_Data, [] { return Job.Working_Cell[0] == 0.0f; },
         [] { return Job.Cry == 2 && Per_Pattern_Block[3].Uni == 1; }},
    };
    for (const Case& c : cases) {
        // Every case starts dirty again. Without this, the blocks reset by the cases before would
        // already be at their defaults, and the check that other blocks are kept would fail.
        Dirty_Model();
        c.routine(Process_Job);
        EXPECT_TRUE(c.reset_done()) << c.name;
        EXPECT_TRUE(c.other_kept()) << c.name;
    }
}

// T is deduced from both arguments, so the value has to be of the exact element type, such as
// char{1} or Logical_Flag{0}. An empty array gives true.
template <class T>
bool All_Equal(const Model_Array<T>& array, const T& value) {
    for (const T& x : array)
        if (!(x == value)) return false;
    return true;
}

// The run arrays are cleared where allocated, Code_ph set to ones; the search stores and the
// weighting schemes are not touched, and an array that is not allocated is skipped.
TEST(ModelDefaults, RunArraysClearedWhereAllocated) {
    // The limits belong to the shared job, so they are kept here and put back at the end for the
    // tests that follow.
    const Refinement_Limits_Record saved_limits = Refinement_Limits;
    Refinement_Limits = {40, 30, 12, 8};
    Job.NPATT = 2;
    // Needs the arrays to be released at this point, as allocating over existing ones stops the
    // job.
    Allocate_Refinement_Arrays(Process_Job);
    ASSERT_TRUE(Arrays_Allocated);

    std::fill(Parameter_Arrays.NAMPAR.begin(), Parameter_Arrays.NAMPAR.end(), std::string("Scale_ph1_pat1"));
    std::fill(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end(), 3.0f);
    std::fill(Parameter_Arrays.VALX.begin(), Parameter_Arrays.VALX.end(), 3.0f);
    std::fill(Parameter_Arrays.ILI.begin(), Parameter_Arrays.ILI.end(), 3);
    std::fill(Parameter_Arrays.SOLUC.begin(), Parameter_Arrays.SOLUC.end(), 3.0f);
    std::fill(Parameter_Arrays.DERSTO.begin(), Parameter_Arrays.DERSTO.end(), 3.0f);
    std::fill(Parameter_Arrays.TANN.begin(), Parameter_Arrays.TANN.end(), 3.0f);
    // Filled with 0, the reverse of the other arrays, because the reset sets this one to 1 and a
    // fill of 1 would hide a missing reset.
    std::fill(Reflection_Arrays.Code_ph.begin(), Reflection_Arrays.Code_ph.end(), char{0});
    std::fill(Reflection_Arrays.SPEC_REF.begin(), Reflection_Arrays.SPEC_REF.end(), Logical_Flag{1});
    std::fill(Reflection_Arrays.REFS.begin(), Reflection_Arrays.REFS.end(), 3.0f);
    std::fill(Reflection_Arrays.Mhv.begin(), Reflection_Arrays.Mhv.end(), std::complex<float>(1.0f, 2.0f));
    for (Extra_SX_Info& e : Reflection_Arrays.extraSXinfo) e.Value[14] = 3.0f;
    Reflection_Arrays.WGHT[0].Coefficient[0] = 9.0f;
    std::fill(Pattern_Point_Arrays.Y.begin(), Pattern_Point_Arrays.Y.end(), 3.0f);
    std::fill(Pattern_Point_Arrays.IWW.begin(), Pattern_Point_Arrays.IWW.end(), 3);
    // one array released
    Pattern_Point_Arrays.BK.clear();
    // The flag is separate from the storage, so both are changed to make the array look released.
    // The reset must then neither fill it nor bring it back.
    Pattern_Point_Arrays.BK.Allocated = false;

    Reset_Model_Defaults(Process_Job);

    EXPECT_TRUE(All_Equal(Parameter_Arrays.NAMPAR, std::string()));
    EXPECT_TRUE(All_Equal(Parameter_Arrays.RJAC, 0.0f));
    EXPECT_TRUE(All_Equal(Parameter_Arrays.VALX, 0.0f));
    EXPECT_TRUE(All_Equal(Parameter_Arrays.ILI, 0));
    EXPECT_TRUE(All_Equal(Reflection_Arrays.Code_ph, char{1}));
    // All_Equal is also true for an empty array, so this shows that the check above looked at real
    // elements.
    EXPECT_FALSE(Reflection_Arrays.Code_ph.empty());
    EXPECT_TRUE(All_Equal(Reflection_Arrays.SPEC_REF, Logical_Flag{0}));
    EXPECT_TRUE(All_Equal(Reflection_Arrays.REFS, 0.0f));
    EXPECT_TRUE(All_Equal(Reflection_Arrays.Mhv, std::complex<float>()));
    for (const Extra_SX_Info& e : Reflection_Arrays.extraSXinfo) ASSERT_EQ(e.Value[14], 0.0f);
    EXPECT_TRUE(All_Equal(Pattern_Point_Arrays.Y, 0.0f));
    EXPECT_TRUE(All_Equal(Pattern_Point_Arrays.IWW, 0));
    EXPECT_FALSE(Pattern_Point_Arrays.BK.Allocated);
    EXPECT_TRUE(Pattern_Point_Arrays.BK.empty());
    // left alone
    EXPECT_TRUE(All_Equal(Parameter_Arrays.SOLUC, 3.0f));
    // DERSTO, SOLUC and TANN still hold the 3.0 written before the reset: they are allocated, but
    // the reset passes over them on purpose.
    EXPECT_TRUE(All_Equal(Parameter_Arrays.DERSTO, 3.0f));
    EXPECT_TRUE(All_Equal(Parameter_Arrays.TANN, 3.0f));
    EXPECT_FLOAT_EQ(Reflection_Arrays.WGHT[0].Coefficient[0], 9.0f);

    // Released before the limits are restored, which also leaves the shared job without arrays for
    // later tests.
    Deallocate_Refinement_Arrays(Process_Job);
    Reset_Model_Defaults(Process_Job);  // nothing allocated: no array is touched
    EXPECT_TRUE(Reflection_Arrays.Code_ph.empty());
    Refinement_Limits = saved_limits;
    Job.NPATT = 1;
}

TEST(ModelDefaults, RepeatedResetGivesTheSameState) {
    Dirty_Model();
    Reset_Model_Defaults(Process_Job);
    // Two slots are changed after the first reset. The second must notice them and go back to
    // 0.001 and 97, although the rest of the model is already at its defaults.
    Per_Pattern_Block[0].Phase[0].Profile_Value[0] = 5.0f;
    Phase[0].Last_Further_Slot = 140;
    Reset_Model_Defaults(Process_Job);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Value[0], 0.001f);
    EXPECT_EQ(Phase[0].Last_Further_Slot, 97);
}

// Whether every pattern, phase and atom slot of the job equals the fresh job's; the first
// slot that differs is named.
::testing::AssertionResult Same_Slots(const Refinement_Job& job, const Refinement_Job& fresh) {
    // Compares whole records, so a field included in their equality is covered without being named
    // here. Both jobs are read through const references, so the comparison writes no slot. Fields
    // of the job outside these three tables are not compared.
    for (std::size_t p = 0; p < job.Per_Pattern_Block.size(); ++p)
        if (!(job.Per_Pattern_Block[p] == fresh.Per_Pattern_Block[p]))
            return ::testing::AssertionFailure() << "pattern slot " << p + 1;
    for (std::size_t n = 0; n < job.Phase.size(); ++n)
        if (!(job.Phase[n] == fresh.Phase[n])) return ::testing::AssertionFailure() << "phase slot " << n + 1;
    for (std::size_t i = 0; i < job.Atom.size(); ++i)
        if (!(job.Atom[i] == fresh.Atom[i])) return ::testing::AssertionFailure() << "atom slot " << i + 1;
    return ::testing::AssertionSuccess();
}

// The reset redoes only the slots written since the one before: whichever way a slot was
// written in between, the job reset after use equals a freshly constructed job reset, slot by
// slot in every field (the fields a reset keeps are left unwritten here).
TEST(ModelDefaults, JobResetAfterUseEqualsAFreshOne) {
    // This job is reset once and then only read, so it serves as the reference for all the cases.
    // It is reset too because the comparison is between two reset jobs, not with a merely
    // constructed one.
    const auto fresh = std::make_unique<Refinement_Job>();
    Reset_Model_Defaults(*fresh);

    struct Case {
        const char* name;
        std::function<void(Refinement_Job&)> use;
    } cases[] = {
        {"pattern slot by index",
         [](Refinement_Job& job) {
             // One access to the slot is followed by writes at several depths: plain fields, the
             // nested Resolution record and the phase entries. All of them must be undone by the
             // reset of that slot.
             Pattern_Record& pat = job.Per_Pattern_Block[6];
             pat.Uni = 3;
             pat.Vary_Line = "VARY xyz";
             pat.Resolution.Sigma_Gamma_List = true;
             pat.Phase[2].Profile_Value[40] = 1.0f;
             pat.Phase[2].Reflection_File = "phase.hkl";
         }},
        {"last pattern slot by back()", [](Refinement_Job& job) { job.Per_Pattern_Block.back().Thmax = 7.0f; }},
        {"every pattern slot in a loop",
         [](Refinement_Job& job) {
             for (Pattern_Record& pat : job.Per_Pattern_Block) pat.Nba = 4;
         }},
        {"pattern slot by iterator", [](Refinement_Job& job) { (job.Per_Pattern_Block.begin() + 30)->Bkpos = 3.0f; }},
        {"phase slot by index",
         [](Refinement_Job& job) {
             job.Phase[9].Phase_Name = "Fe2O3";
             job.Phase[9].Phase_Space_Group.HM_Symbol = "R -3 c";
             job.Phase[9].Max_dst = 3.0f;
             job.Phase[9].Further_Parameter_Name[120] = "Amp1";
         }},
        {"phase slot by data()", [](Refinement_Job& job) { job.Phase.data()[15].Nat = 3; }},
        {"atom slots by index and through a span",
         [](Refinement_Job& job) {
             // Slot 829 is written through the index. Slot 500 is written through a span made from
             // data(), so the container's own access functions take no part in that write, and the
             // slot must still be reset.
             job.Atom[829].Param[3] = 1.0f;
             job.Atom[829].Atom = "Fe1";
             std::span<Atom_Record> all(job.Atom.data(), job.Atom.size());
             all[500].Typ = "O";
         }},
        {"atom slots by an algorithm",
         [](Refinement_Job& job) {
             Atom_Record labelled;
             labelled.Atom = "O1";
             labelled.Code[4] = 21.0f;
             // Whole records are assigned to the ten slots 100 to 109, the end of the range being
             // excluded.
             std::fill(job.Atom.begin() + 100, job.Atom.begin() + 110, labelled);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new job for each case, so that slots written by one way of access cannot cover for
        // another that goes unnoticed.
        const auto job = std::make_unique<Refinement_Job>();
        Reset_Model_Defaults(*job);
        ASSERT_TRUE(Same_Slots(*job, *fresh));
        c.use(*job);
        // Shows that the use really changed a slot; otherwise the comparison after the reset would
        // pass without proving anything.
        EXPECT_FALSE(Same_Slots(*job, *fresh));
        Reset_Model_Defaults(*job);
        EXPECT_TRUE(Same_Slots(*job, *fresh));
        // and again, once the slot was reset
        c.use(*job);
        Reset_Model_Defaults(*job);
        EXPECT_TRUE(Same_Slots(*job, *fresh));
    }
}

// A block routine called alone after a full reset still resets a slot written in between.
TEST(ModelDefaults, BlockRoutineAloneAfterAResetRedoesWrittenSlots) {
    struct Case {
        const char* name;
        std::function<void(Refinement_Job&)> routine;
        std::function<void(Refinement_Job&)> write;
        // Takes the job as an argument, unlike the checks of the earlier block test, because each
        // case here works on its own job and not on the process-wide one.
        std::function<bool(const Refinement_Job&)> reset_done;
    } cases[] = {
        {"phase in pattern", Reset_Phase_Pattern_Defaults,
         [](Refinement_Job& job) { job.Per_Pattern_Block[40].Phase[3].Contribution = 1; },
         [](const Refinement_Job& job) { return job.Per_Pattern_Block[40].Phase[3].Contribution == 0; }},
        {"parameter tables: pattern", Reset_Parameter_Tables,
         [](Refinement_Job& job) { job.Per_Pattern_Block[40].Pattern_Code[13] = 21.0f; },
         [](const Refinement_Job& job) { return job.Per_Pattern_Block[40].Pattern_Code[13] == 0.0f; }},
        {"parameter tables: atom", Reset_Parameter_Tables,
         [](Refinement_Job& job) { job.Atom[700].Code[4] = 41.0f; },
         [](const Refinement_Job& job) { return job.Atom[700].Code[4] == 0.0f; }},
        {"parameter tables: phase", Reset_Parameter_Tables,
         [](Refinement_Job& job) { job.Phase[12].Further_Parameter_Name[130] = "Amp2"; },
         [](const Refinement_Job& job) { return job.Phase[12].Further_Parameter_Name[130].empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto job = std::make_unique<Refinement_Job>();
        // Puts every slot in the state after a reset, so that the single write that follows is the
        // only thing the routine has to find.
        Reset_Model_Defaults(*job);
        c.write(*job);
        // Only the one routine runs, so it has to find the written slot itself. The
        // parameter-table routine is tried with a pattern, an atom and a phase slot, since its
        // tables are spread over all three.
        c.routine(*job);
        EXPECT_TRUE(c.reset_done(*job));
    }
}

}  // namespace
