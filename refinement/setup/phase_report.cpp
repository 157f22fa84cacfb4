/*
 * Writes the conditions section of one phase to the listing, with shorter echoes on the summary
 * and, when Sym is 1, a symmetry report on a third unit. The public entry prints the heading, runs
 * pattern_block for the patterns where the phase has a nonzero Contribution, then prints counts
 * and symmetry; pattern_block in turn calls the two banner writers. The pass is more than output:
 * it can change Str, Stop_On_Divergence and the shared peak-shape tables, so code that reads those
 * depends on running after it. Phase and pattern numbers are 1-based and lowered by one at the
 * array accesses.
 */
#include "refinement/setup/phase_report.hpp"

#include <cstdlib>
#include <string>
#include <string_view>

#include "library/peak_shapes/profile_functions.hpp"
#include "library/symmetry/space_group_report.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/symmetry_report.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;

namespace {

// Write_Input_Output_Options opens this unit when Sym is at least 1, so it has to run before a
// report that uses the unit.
constexpr int Symmetry_File = 3;

void listing(std::string_view text) { runtime::Write_Line(Listing_Unit, text); }
void both(std::string_view text) {
    runtime::Write_Line(Listing_Unit, text);
    runtime::Write_Line(Summary_Unit, text);
}
// Right-justified in two columns: phase 3 gives " 3", so texts that end in a colon need no blank
// of their own.
std::string i2(int v) { return runtime::Format("(i2)", v); }

// A kind-of-model item: its text to the listing, its summary text with the phase number.
void kind(std::string_view list_text, std::string_view summary_text, int p) {
    // The listing text goes without the phase number because it already stands under the phase's
    // heading; the summary has no such heading from here.
    listing(list_text);
    runtime::Write_Line(Summary_Unit, std::string(summary_text) + i2(p));
}

// An unlisted code gives an empty view, which the caller tests to leave the line out. The views
// point to literals, so they stay valid without an owner.
std::string_view job_text(int jtyp) {
    switch (jtyp) {
        case 0: return "    X-ray diffraction data";
        case 1: return "    Neutron diffraction data";
        case -1: return "    Neutron T.O.F. diffraction data";
        case 4: return "    Electron diffraction data";
        default: return {};
    }
}

// ph belongs to the phase and is shared by its patterns, while pp holds the settings of this phase
// in this pattern; a change made through ph is therefore still there when the next pattern's block
// runs.
void pattern_block(Refinement_Job& job, int p, int n) {
    Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    Phase_Pattern_Record& pp = pat.Phase[std::size_t(p - 1)];
    const Phase_Kind phase_kind = Phase_Kind_Of(ph);

    both(" =>-------> Pattern#" + runtime::Format("(i3)", n));
    // The notice of a different job is written even for a code without a text; only the line
    // naming the radiation is then missing.
    if (pp.Jtyp != pat.Job) {
        both(" => Different job for phase: " + i2(p));
        const std::string_view t = job_text(pp.Jtyp);
        if (!t.empty()) both(t);
    }
    // Both 4 and -4 count as integrated observations. Str sits on the phase, so a single such
    // pattern clears it for the whole phase and the later blocks do not bring it back.
    if (std::abs(pp.Irf) == 4) {
        ph.Str = 0;
        both(" => Integrated intensities or Flipping Ratios as observations for phase: " + i2(p));
        if (pp.Irf == -4) both("    Partial Structure Factors, Fp=A+iB, read from file");
    }

    // The model tests from here on are mostly separate ifs, not one chain, so a phase can get
    // several lines: a nuclear phase with Layer_Axis 2 gets the crystal structure line and then
    // the layered line with "b: y".
    if (phase_kind == Phase_Kind::Nuclear)
        kind(" => Crystal Structure Refinement", " => Crystal Structure Refinement for phase:", p);
    // The range test also guards the lookup in the three-entry table; a Layer_Axis outside 1 to 3
    // writes nothing.
    if (ph.Layer_Axis >= 1 && ph.Layer_Axis <= 3) {
        static constexpr std::string_view axis[] = {"a: x", "b: y", "c: z"};
        const std::string text = " => Layered structure along " + std::string(axis[ph.Layer_Axis - 1]) +
                                 "-coordinates in Angstroms trasformed to fractional ";
        kind(text, text + "for phase:", p);
    }
    if (phase_kind == Phase_Kind::Rigid_Body) {
        kind(" => Structural model: Rigid-Body refinement", " => Rigid-Body refinement for phase:", p);
        Write_Rigid_Body_Banner(p);
    }
    if (phase_kind == Phase_Kind::Symmetry_Modes)
        kind(" => Structural model: Structure refinement in terms of amplitudes of symmetry modes",
             " => Structure refinement in terms of amplitudes of symmetry modes for phase:", p);
    if (Positive_Form_Of(ph.Jbt, Phase_Kind::Magnetic))
        kind(" => Magnetic Structure Refinement", " => Magnetic Structure Refinement for phase:", p);
    if (Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic))
        kind(" => Magnetic Structure Refinement (Spherical)", " => Magnetic Structure Refinement (Spherical) for phase:",
             p);
    if (phase_kind == Phase_Kind::Modulated) listing(" => Modulated structure description");
    if (Magnetic_Part(phase_kind)) {
        const std::string text = Negative_Form(ph.Jbt)
                                     ? " => Crystal+Magnetic(Spherical) Structure or Magnetic Form-Factor Refinement"
                                     : " => Crystal+Magnetic Structure or Magnetic Form-Factor Refinement";
        kind(text, text + " for phase:", p);
    }

    if (ph.Hel == 1) {
        both(" => Fourier coefficients: S=1/2 (m1 u+ i m2 v), with u.v=0");
        listing("    ( -> M3(imag) or Phi(imag) is calculated to satisfy u.v=0 )");
    } else if (ph.Hel == 2) {
        listing(" => Multi Helical structure described in real space");
        listing("    Parameters/atom: Mr, Mi, Chi, Phi, Theta, Phase (Chi & Phase should not be refined simultaneously)");
        listing("    Fourier coefficients: Sk=1/2 (Mr u + i Mi v) exp{-2pii Phase}");
        listing("    The angles Chi,Phi,Theta correspond to the orientation of the orthonormal frame (u,v,w)");
        listing("    The moment amplitudes Mr and Mi should be equal for a circular enveloppe helix");
        runtime::Write_Line(Summary_Unit, " => Multi Helical structure described in real space: Mr, Mi, Chi, Phi, Theta, Phase ");
    }
    if (phase_kind == Phase_Kind::Conical_Magnetic) {
        kind(" => Magnetic model provided by user", " => Magnetic model provided by user for phase:", p);
        Write_Conical_Structure_Comments(p);
    }
    if (ph.Magnetic_Symmetry_Given == 1) listing(" => Time reversal operations used to describe magnetic symmetry");
    // Both tests are needed: calling an empty std::function throws, and the hook is per thread, so
    // one set on another thread does not count here.
    if (ph.Domain_Slot != 0 && Phase_Domain_Report) Phase_Domain_Report(job, p, n);

    // A pattern with Int set ends here. The profile-matching lines, the check of Irf, the profile
    // function and the preferred orientation are all skipped, and so are the changes to
    // Stop_On_Divergence and the peak-shape tables made below.
    if (pat.Int) return;
    if (phase_kind == Phase_Kind::Profile_Matching) {
        kind(" => Profile Matching (fixed scale)", " => Profile Matching (fixed scale) for phase:", p);
        // This flag belongs to the whole job: one fixed-scale phase in one pattern clears it for
        // all phases and patterns.
        job.Job.Stop_On_Divergence = false;
        if (Positive_Form_Of(ph.Jbt, Phase_Kind::Profile_Matching))
            listing(" => Input data if irf=2: Integrated Intensities");
        if (Negative_Form_Of(ph.Jbt, Phase_Kind::Profile_Matching)) listing(" => Input data if irf=2: F(H)^2");
    }
    if (phase_kind == Phase_Kind::Reflection_File) {
        kind(" => Profile Matching (variable scale)", " => Profile Matching (variable scale) for phase:", p);
        if (Positive_Form_Of(ph.Jbt, Phase_Kind::Reflection_File))
            listing(" => Input data if irf=2: Integrated Intensities");
        if (Negative_Form_Of(ph.Jbt, Phase_Kind::Reflection_File)) listing(" => Input data if irf=2: F(H)^2");
        // A phase of this kind needs Irf = 2; with Irf = 0, for example, the messages appear and
        // the program stops. The return keeps the rest of the block unwritten should the warning
        // call come back.
        if (pp.Irf != 2) {
            Write_Screen_Message("  Illegal JBT and IRF for phase:" + runtime::Format("(i4)", p));
            Write_Screen_Message("  If ABS(JBT)=3 then IRF must be = 2");
            Show_Stop_Warning(" Illegal JBT and IRF ", 1);
            return;
        }
    }
    if (pp.Irf == 3) listing(" => Reflection list & partial structure factors read from file");
    // A phase profile function of 0 stands for the pattern's.
    const int npr = pp.Npr == 0 ? pat.Npr : pp.Npr;
    // Compares the resolved number: with 7 for the pattern, a phase value of 0 becomes 7 and
    // writes nothing, while 5 is reported.
    if (npr != pat.Npr && std::abs(pp.Irf) != 4 && job.Job.Cry != 4)
        both(" => The " + runtime::Format("(i4)", npr) + "th profile function was selected for phase no. " + i2(p));
    // Tests the resolved function, so a phase that chooses 7 or 12 in a pattern with another
    // function still gets its tables. The ready flag avoids building them again for later phases
    // and patterns.
    if ((npr == 7 || npr == 12) && !LTMD_Profile_Functions::Profile_Tables_Ready) LTMD_Profile_Functions::Init_Profile_Constant_Tables();
    const Real3& po = pp.PO_Axis_Direction[0];
    runtime::Write(Listing_Unit, "(a,3f8.4)", " => Preferred orientation vector: ", po[0], po[1], po[2]);
}

}  // namespace

// p must name an existing phase, since it becomes an index without a check.
void Write_Phase_Conditions_Report(Refinement_Job& job, int p) {
    Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    const std::string rule = " " + std::string(80, '-');
    listing(rule);
    listing(" => Phase  No." + i2(p));
    // Brings the name to exactly 70 columns: a longer one is cut, and one of 12 characters gets 58
    // blanks.
    std::string title = ph.Phase_Name.substr(0, std::min<std::size_t>(ph.Phase_Name.size(), 70));
    title.resize(70, ' ');
    listing("      " + title);
    listing(rule);

    // With More set, a Jvi outside the listed values leaves the text empty and no line is written.
    // The sign is ignored for 11 and 12 but not for 1 and 2.
    if (ph.More != 0) {
        std::string_view text;
        if (ph.Jvi == 1)
            text = " => Schakal File (*.sch) is output for phase:";
        else if (ph.Jvi == 2)
            text = " => STRUPLO File (*.sch) is output for phase:";
        else if (std::abs(ph.Jvi) == 11 || std::abs(ph.Jvi) == 12)
            text = " => Clusters of overlapped reflections is output for phase:";
        if (!text.empty()) both(std::string(text) + i2(p));
    }

    // The second bound keeps the index inside the pattern table if NPATT is larger. A phase that
    // contributes to no pattern still gets its heading, counts and symmetry.
    for (int n = 1; n <= job.Job.NPATT && n <= Max_Patterns; ++n)
        if (job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(p - 1)].Contribution != 0) pattern_block(job, p, n);

    listing("");
    listing(" =>-------> Data for PHASE:" + i2(p));
    // This local hides the helper function of the same name for the rest of the body, so the
    // helper cannot be called by its plain name below.
    const Phase_Kind kind = Phase_Kind_Of(ph);
    auto count = [](std::string_view text, int v) { listing(std::string(text) + runtime::Format("(i4)", v)); };
    count(" => Number of atoms: ", ph.Nat);
    // A purely magnetic phase reports moment constraints in place of angle constraints; its Ang is
    // not printed.
    if (Magnetic_Only(kind)) {
        count(" => Number   of   distance    constraints: ", ph.Dis);
        count(" => Number of magnetic moment constraints: ", ph.Mom_Constraints);
    } else {
        count(" => Number of distance  constraints: ", ph.Dis);
        count(" => Number of angle     constraints: ", ph.Ang);
    }

    Write_Symmetry_Operators_Report(job, p, Listing_Unit);
    LTMD_Space_Group_Operations::Write_Space_Group_Report(ph.Phase_Space_Group, Listing_Unit);

    // Tests for exactly 1, although the unit is opened for larger values too; those get no
    // symmetry section here.
    if (job.Job.Sym == 1) {
        auto sym = [](std::string_view text) { runtime::Write_Line(Symmetry_File, text); };
        sym("");
        sym("            --------------------------------");
        sym("            SYMMETRY INFORMATION ON PHASE:" + i2(p));
        sym("            --------------------------------");
        sym("");
        Write_Symmetry_Operators_Report(job, p, Symmetry_File);
        LTMD_Space_Group_Operations::Write_Space_Group_Report(ph.Phase_Space_Group, Symmetry_File, true);
        sym("");
        // Only the heading is written. The set-up calls the atom report of the same phase next, so
        // anything sent to this unit in between would land under it.
        sym("       -------------------------------------------------");
        sym("       INFORMATION ON SITE SYMMETRY OF ATOMS IN PHASE:" + i2(p));
        sym("       -------------------------------------------------");
        sym("");
    }
}

// Called once per contributing pattern, so a rigid-body phase present in two patterns gets the
// banner twice.
void Write_Rigid_Body_Banner(int p) {
    listing("");
    listing("");
    listing(" ==>  Rigid Body constraints for phase " + i2(p));
    listing("==>   General Rigid-Body-constraints/TLS Subroutine for Rietveld Refinements   <==");
    listing("     Rigid-body and TLS constraints: the method and code of the suite's autho");
    listing("                 See Refinora Manual for more informations");
    listing("                 =========================================");
    listing("");
}

// Runs before the Int test in pattern_block, so integrated-intensity patterns get these notes as
// well. The text only describes P6 to P10; editing it changes no calculation, so it has to be kept
// in step with the code that uses those parameters.
void Write_Conical_Structure_Comments(int p) {
    listing(" ==> Comments on Magnetic Refinement of phase:" + runtime::Format("(i3)", p));
    listing("    Magnetic structure factor calculated for a conical");
    listing("    structure following the reference:");
    listing(" ");
    listing("  -> D.H. Lyons, T.A. Kaplan, K. Dwight and N. Menyuk, Phys. Rev. 126, 540 (1962)");
    listing(" ");
    listing("  -> P6 is the magnetic moment of the atom (in Bohr magnetons)");
    listing("  -> P7 is the half-angle cone of the atom (degrees)");
    listing("  -> P8 is the magnetic phase of the atom ");
    listing("  -> P9    of the first atom correspond to Phi");
    listing("  -> P10   of the first atom correspond to Theta");
    listing("  (Phi,Theta) are the spherical angles(degrees) of the cone axis");
    listing(" ");
    listing("   It is recommended to generate the reflections using L-1 as ");
    listing("   Space group symbol and use for conical structures the value");
    listing("   IRF=0 (Generates satellites+ fundamentals). For a pure helix");
    listing("   IFR=-1 (only satellites are generated)");
    listing("   L=P,A,B,C,F,I,R is the lattice type -> Primitive or Centered)");
    listing("   ");
    listing("");
}

}  // namespace Refinement_Setup
