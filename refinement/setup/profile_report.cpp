/*
 * Lists, for one phase, its parameters in each pattern it contributes to, and corrects a few model
 * values on the way. The entry function builds a Pair for each contributing pattern and passes it
 * to write_pair, which picks the integrated-intensity, time-of-flight or constant-wavelength
 * layout and then adds the size, strain, shift and cell sections. A Pair refers to the job's
 * records instead of copying them, so a correction stays in the model and shows in the sections
 * written after it. The cell report and the local frames are written with the first contributing
 * pattern, while the cell matrices are copied again for each one.
 */
#include "refinement/setup/profile_report.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/crystal/unit_cell_record.hpp"
#include "library/maths/numerics_trig.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/parameter_names_model.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/model_texts.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/listing_lines.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;

namespace {

using namespace Listing_Lines;

// One (phase, pattern) pair with its records.
struct Pair {
    // Both are 1-based, as are the slot numbers taken by the accessors below.
    int p, n;
    Phase_Record& phase;
    Pattern_Record& pattern;
    Phase_Pattern_Record& slots;
    // Profile function in force for the pair: its own Npr, or the pattern's when its own is 0.
    int npr;
    // Slot s sits at index s - 1. The reference lets callers correct the model in place; there is
    // no bounds check, so s must be at least 1 and inside the table.
    float& v(int s) { return slots.Profile_Value[std::size_t(s - 1)]; }
    float& c(int s) { return slots.Profile_Code[std::size_t(s - 1)]; }
    // Copies slots in the order listed, so that scattered slots can be printed as one record.
    std::vector<float> values(std::initializer_list<int> list) {
        std::vector<float> out;
        for (int s : list) out.push_back(v(s));
        return out;
    }
    // Both ends are included: range(3, 5) copies slots 3, 4 and 5. A last below first gives an
    // empty list.
    std::vector<float> range(int first, int last) {
        std::vector<float> out;
        for (int s = first; s <= last; ++s) out.push_back(v(s));
        return out;
    }
    std::vector<float> codes(int first, int last) {
        std::vector<float> out;
        for (int s = first; s <= last; ++s) out.push_back(c(s));
        return out;
    }
};

// The sign of Irf does not matter here, and Cry = 4 selects the integrated layout for every pair
// of the job.
bool integrated(const Refinement_Job& job, const Pair& q) { return std::abs(q.slots.Irf) == 4 || job.Job.Cry == 4; }

// V = abc sqrt(1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos alpha cos beta cos gamma).
float cell_volume(const std::array<float, 6>& cell) {
    // Elements 0 to 2 of the cell are the edges and 3 to 5 the angles in degrees.
    const float ca = LTMD_Numerics::Cosine_Deg_Single(cell[3]);
    const float cb = LTMD_Numerics::Cosine_Deg_Single(cell[4]);
    const float cg = LTMD_Numerics::Cosine_Deg_Single(cell[5]);
    const float root = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
    // Angles that cannot form a cell, or rounding, can make the root slightly or plainly negative;
    // the clamp then gives volume 0 instead of NaN. For 90, 90, 120 degrees the root is 1 - 0.25 =
    // 0.75, so the volume is about 0.866 abc.
    return cell[0] * cell[1] * cell[2] * std::sqrt(std::max(root, 0.0f));
}

// Domain fractions 1 to 23 sit in these slots.
constexpr std::array<int, 23> Fraction_Slots = {2, 3, 4, 5, 12, 20, 21, 22, 23, 24, 25, 26,
                                                27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38};

// For a given number of domains, one fraction fewer is listed. The slots are the ones that hold
// scale factors 2 onwards when the phase has no domains, so a phase uses them in one sense or the
// other.
void write_domain_fractions(Pair& q, int domains) {
    line(" ==> Scale and Domain Fractions:");
    write("(a,f8.3)", " => Scale factor : ", q.v(1));
    // The table has 23 slots, enough for 24 domains. Beyond that the loop below would index past
    // its end, so only the scale factor is listed.
    if (domains >= 25) return;
    std::vector<float> f;
    for (int i = 0; i < domains - 1; ++i) f.push_back(q.v(Fraction_Slots[std::size_t(i)]));
    // Both ends are clamped to the number of fractions, so a partly filled row stays in bounds: 9
    // domains give 8 fractions, and slice(6, 12) returns the last two.
    auto slice = [&](std::size_t from, std::size_t to) {
        return std::vector<float>(f.begin() + std::ptrdiff_t(std::min(from, f.size())),
                                  f.begin() + std::ptrdiff_t(std::min(to, f.size())));
    };
    // Up to 6 domains there are at most 5 fractions, which fit on one line.
    if (domains < 7) {
        write("(a,6f8.3)", " => Domain Fractions ( 1: 5): ", f);
        return;
    }
    write("(a,6f8.3)", " => Domain Fractions ( 1: 6): ", slice(0, 6));
    write("(a,6f8.3)", "                     ( 7:12): ", slice(6, 12));
    if (domains >= 13) write("(a,6f8.3)", "                     (13:18): ", slice(12, 18));
    if (domains >= 19) write("(a,6f8.3)", "                     (19:24): ", slice(18, 24));
}

void write_integrated(Pair& q) {
    if (q.phase.N_Domains != 0) {
        write_domain_fractions(q, q.phase.N_Domains);
    } else {
        const int scales = q.slots.Num_ScaleFact;
        // Scale factors are not contiguous: slots 13 to 19 hold extinction and 35 the Lambda/2
        // parameter, so the sequence runs 1 to 5, 12, 20 to 34, 36 to 38. Rows are written whole:
        // with 8 scale factors the second row still shows slots 20 to 25.
        write("(a,6e14.6)", " => Scale factors ( 1: 6) : ", q.values({1, 2, 3, 4, 5, 12}));
        if (scales >= 7) write("(a,6e14.6)", " => Scale factors ( 7:12) :", q.range(20, 25));
        if (scales >= 13) {
            write("(a,6e14.6)", " => Scale factors (13:18) :", q.range(26, 31));
            if (scales >= 19) write("(a,6e14.6)", " => Scale factors (19:24) :", q.values({32, 33, 34, 36, 37, 38}));
        }
    }
    write("(a,7f14.4)", " => Extinction  parameters: ", q.range(13, 19));
    write("(a,6f14.4)", " => Direct cell parameters: ", q.slots.Direct_Cell);
    write("(a,f14.4)", " => Lambda/2    parameters: ", q.v(35));
}

// Reads largely the same slots as the constant-wavelength list but in another sense: slot 17 is
// extinction here and the eta or M shape parameter there. A change of slot numbering has to be
// made in both.
void write_time_of_flight(Pair& q) {
    write("(a,e14.6)", " => Overall scale factor: ", q.v(1));
    write("(a,f8.4)", " => T.O.F. Extinction parameter: ", q.v(17));
    write("(a,f12.5)", " => Overall temperature factor: ", q.v(2));
    write("(a,3f12.5)", " => T.O.F. Gaussian variances Sig-2, Sig-1, Sig-0: ", q.range(3, 5));
    write("(a,2f12.4)", " => T.O.F. <Unused> Xt,Yt parameters: ", q.range(15, 16));
    write("(a,2f12.5)", " => T.O.F. Gaussian and <unused> Size parameters Z1,Z0  : ", q.values({34, 51}));
    write("(a,3f12.5)", " => T.O.F. Lorentzian FWHM Gam-2, Gam-1, Gam-0: ", q.range(46, 48));
    write("(a,2f12.5)", " => T.O.F. Lorentzian strain and size parameters (LStr,LSiz): ", q.range(49, 50));
    write("(a,6f9.4)", " => Direct cell parameters: ", q.slots.Direct_Cell);
    write("(a,2f8.4)", " => Preferred orientation parameters: ", q.range(12, 13));
    write("(a,4f12.5)", " => T.O.F. Peak shape parameter alpha0,beta0,alpha1,beta1/kappa: ", q.values({14, 35, 36, 37}));
    write("(a,3f12.5)", " => Strain parameters s2,s1,s0: ", q.range(18, 20));
    // Profile function 10 has four more shape terms, in slots 60 to 63.
    if (q.npr == 10) {
        line(" => T.O.F. thermal peak shape parameters alpha0t,beta0t,alpha1t,beta1t");
        line("    (thermal-neutron terms of the moderator pulse, with the epithermal alpha0..beta1):");
        write("(4f10.4)", q.range(60, 63));
    }
}

// Slot 51, the second size parameter of the last line, is also where the coefficients of the size
// models begin in write_size_and_strain.
void write_constant_wavelength(Pair& q) {
    write("(a,e14.6)", " => Overall scale factor: ", q.v(1));
    write("(a,f8.4)", " => ETA (p-Voigt) OR M (Pearson VII): ", q.v(17));
    write("(a,f12.5)", " => Overall temperature factor: ", q.v(2));
    write("(a,3f12.5)", " => Halfwidth U,V,W: ", q.range(3, 5));
    write("(a,2f12.4)", " => X and Y parameters: ", q.range(15, 16));
    write("(a,6f9.4)", " => Direct cell parameters: ", q.slots.Direct_Cell);
    write("(a,2f8.4)", " => Preferred orientation parameters: ", q.range(12, 13));
    // The four asymmetry terms are not contiguous: the first is in slot 14, the others in 35 to
    // 37.
    write("(a,4f12.5)", " => Asymmetry parameters     : ", q.values({14, 35, 36, 37}));
    write("(a,3f12.5)", " => Strain parameters        : ", q.range(18, 20));
    write("(a,2f12.5)", " => Size   parameters        : ", q.values({34, 51}));
}

// Follows both the time-of-flight and the constant-wavelength list. Slots 41 and 42 are shared by
// three mutually exclusive cases, so the profile function decides which label they get.
void write_shape_extras(Pair& q) {
    if (q.pattern.Lambda2_UVW == 1) write("(a,3f10.5)", " => U2,V2,W2 for lambda(2) :", q.range(43, 45));
    if (q.npr == 11) {
        write("(a,3f10.5)", " => Split pV right halfwidth parameters Ur,Vr,Wr: ", q.range(46, 48));
        write("(a,2f10.5)", " => Split pV right EtaR0 and Xr parameters: ", q.range(49, 50));
        write("(a,2f10.5)", " => Left and right Par (FWHM ~ Par/tanT):", q.range(41, 42));
    } else if (q.npr == 4) {
        write("(a,2f10.5)", " => Further shape parameters :", q.range(41, 42));
    } else if (q.npr == 12 || (q.npr == 7 && q.pattern.Uni == 0)) {
        write("(a,2f10.5)", " => Further shape parameters (S_L and D_L):", q.range(41, 42));
        line("    S_L is source width/detector distance");
        line("    D_L is detector width/detector distance");
    }
}

// Profile function 7 takes X and Y as positive widths: negative ones are listed as read and
// then set to 0.001.
void correct_negative_widths(Pair& q) {
    // Zero is accepted, and each slot is tested again below: X = -0.2 with Y = 0.1 changes X only.
    // It has to run after the parameter list for the values as read to be listed.
    if (q.npr != 7 || (q.v(15) >= 0.0f && q.v(16) >= 0.0f)) return;
    Write_Screen_Message(" Input X and/or Y parameters negative!");
    Write_Screen_Message("                (value fixed at 0.001)");
    for (int s : {15, 16})
        if (q.v(s) < 0.0f) q.v(s) = 0.001f;
}

void write_march_dollase(Pair& q) {
    // The loop is held to the size of the axis table, while the line below prints naxes as it was
    // read.
    const int axes = std::clamp(q.slots.naxes, 0, Preferred_Orientation_Axes);
    line(" =>  March-Dollase multi-axial model for preferred orientation (naxes, NOrstp)");
    write("(2i6)", q.slots.naxes, q.slots.N_Int_steps);
    line("!    Pref-hkl           MD-r   Code(MD-r)    Fraction  Code(Fract.)");
    // Axis k has its March-Dollase coefficient in slot 83 + 2k and its fraction in 84 + 2k, each
    // followed by its code: axis 1 uses 85 and 86, axis 2 uses 87 and 88.
    for (int k = 1; k <= axes; ++k)
        write("(3f6.2,f12.4,f9.3,f12.4,f9.3)", q.slots.PO_Axis_Direction[std::size_t(k - 1)], q.v(83 + 2 * k),
              q.c(83 + 2 * k), q.v(84 + 2 * k), q.c(84 + 2 * k));
}

// One row per harmonic size model: its column headings and how many coefficients go under each.
struct Harmonics_Layout {
    int model;
    const char* lattice;
    const char* first;   // column line of the first list
    int first_count;
    const char* second;  // column line of the second list (nullptr: none)
    int second_count;    // 0: the second column line continues the first list
};

// The counts must agree with the headings, since they decide which slots are printed. Model 16 has
// its seventh name on a second heading line but prints all seven values in one record, hence 7 and
// 0.
constexpr Harmonics_Layout Harmonics[] = {
    {15, "    broadening for a monoclinic lattice (b-unique)",
     "    Y00        Y22+        Y22-       Y20         Y44+      Y44-", 6, "    Y42+       Y42-        Y40", 3},
    {16, "    broadening for a trigonal lattice (hexagonal setting)",
     "    Y00        Y20         Y40        Y43-        Y60       Y63", 7, "       Y66+", 0},
    {17, "    broadening for a cubic lattice", "    K00        K41         K61        K62         K81 ", 5, nullptr, 0},
    {18, "    broadening for an orthorhombic lattice ",
     "    Y00        Y20         Y22+       Y40         Y42+      Y44+", 6, nullptr, 0},
    {19, "    broadening for a hexagonal lattice ",
     "    Y00        Y20         Y40        Y60         Y66+      Y66-", 6, nullptr, 0},
    {20, "    broadening for a trigonal lattice (hexagonal setting)",
     "    Y00        Y20         Y40        Y43+        Y43- ", 5, nullptr, 0},
    {21, "    broadening for a tetragonal lattice ",
     "    Y00        Y20         Y40        Y44+        Y44-      Y60", 6, "    Y64+       Y64-", 2},
    {22, "    broadening for a triclinic lattice ",
     "    Y00        Y20         Y21+       Y21-        Y22+      Y22-", 6, nullptr, 0},
};

// A model without a row in the table writes nothing.
void write_harmonics(Pair& q, int model) {
    const Harmonics_Layout* h = nullptr;
    for (const auto& layout : Harmonics)
        if (layout.model == model) h = &layout;
    if (!h) return;
    line(model == 17 ? " => Coefficients of Cubic Harmonics for anisotropic size "
                     : " => Coefficients of Spherical Harmonics for anisotropic size ");
    line(h->lattice);
    line(h->first);
    if (h->second && h->second_count == 0) line(h->second);
    // Writes the coefficients and, on the next line, their codes from the same slots.
    auto values = [&](int first, int count) {
        write("(12f11.6)", q.range(first, first + count - 1));
        write("(12f11.4)", q.codes(first, first + count - 1));
    };
    values(51, h->first_count);
    if (h->second && h->second_count > 0) {
        line(h->second);
        // The second list goes on where the first ended: model 15 prints slots 51 to 56, then 57
        // to 59.
        values(51 + h->first_count, h->second_count);
    }
}

// A model number of 0 means no model and its part is left out. The two numbers are handled
// independently.
void write_size_and_strain(Pair& q) {
    const int s = q.phase.Size_Model;
    if (s != 0) {
        write("(a,i2,a)", " => The ", s, "th model for size is used");
        Write_Size_Model_Text(s);
        if (std::abs(s) == 1) {
            write("(a,3f8.4)", " => Platelet(1) or Needle(-1) axis: ",
                  std::array<float, 3>{q.phase.Size_Axis[0], q.phase.Size_Axis[1], q.phase.Size_Axis[2]});
        } else if (s >= -9 && s <= -2) {
            line(" => Size-Broadening hkl-conditions and corresponding size parameter (p=1000/D): ");
            // Model -n has n conditions, and condition i goes with the size parameter in slot 50 +
            // i: model -3 lists three conditions with slots 51 to 53.
            for (int i = 1; i <= -s; ++i) {
                const Size_Condition_Record& r = q.phase.Size_Conditions[std::size_t(i - 1)];
                write("(3x,f6.2,a,f6.2,a,f6.2,a,f6.2,a,f6.2,a,a,f12.5,a,f10.3,a,3i3)", r.n[0], " H + ", r.n[1], " K + ",
                      r.n[2], " L = ", r.n[3], " n +/- ", r.n[4], " ; ", "   Size-param:", q.v(50 + i), "  Code: ",
                      q.c(50 + i), "  Additional condition:", r.hkl_cond);
            }
        } else if (std::abs(s) >= 15 && std::abs(s) <= 22) {
            // The harmonic models are chosen by absolute value, so -17 lists the same coefficients
            // as 17.
            write_harmonics(q, std::abs(s));
        }
    }
    const int m = q.phase.Strain_Model;
    // The caller comes here for Str below 2, so a phase with Str = 1 gets its size model listed
    // but not its strain model.
    if (q.phase.Str == 0 && m != 0) {
        write("(a,i2,a)", " => The ", m, "th model for strain is used");
        Write_Strain_Model_Text(m);
        if (m == 7)
            write("(a,3f8.4)", " => Microstrain axis: ",
                  std::array<float, 3>{q.phase.Strain_Axis[0], q.phase.Strain_Axis[1], q.phase.Strain_Axis[2]});
    }
}

// The sign of ModS selects the form: 1 and -1 use an axis, a value below -1 gives the number of
// hkl conditions, and above 1 only the three shift parameters and their codes are listed.
void write_shift_model(Pair& q, const Profile_Report_Steps& steps) {
    const int k = q.phase.ModS;
    line("");
    write("(a,i2,a)", " => The ", k, "th model for hkl-dependent Shift is used");
    // The description is optional; without the step the section goes straight on to the
    // parameters.
    if (steps.Shift_Model_Text) steps.Shift_Model_Text(k);
    write("(a,3f10.5)", " => Shift parameters: ", q.range(38, 40));
    write("(a,3f10.5)", "              Codes : ", q.codes(38, 40));
    if (std::abs(k) == 1) {
        write("(a,3f8.4)", " => Shift-cos(1) or Shift-sin(-1) axis: ",
              std::array<float, 3>{q.phase.Shift_Axis[0], q.phase.Shift_Axis[1], q.phase.Shift_Axis[2]});
    } else if (k < -1) {
        line(" => Shift conditions and shift parameters");
        // The count is rebuilt for each pattern that lists the phase; without the reset it would
        // grow with every contributing pattern.
        q.phase.Shift_General_Count = 0;
        // ModS = -4 lists conditions 1 to 4 with slots 64 to 67, as long as the condition table is
        // that large.
        const int n = std::min(-k, Max_Shift_Conditions);
        for (int i = 1; i <= n; ++i) {
            const auto& m = q.phase.Shift_Conditions[std::size_t(i - 1)];
            // A condition with h, k and l coefficients all 0 does not restrict the reflections by
            // index and is counted as general.
            if (m[0] == 0 && m[1] == 0 && m[2] == 0) ++q.phase.Shift_General_Count;
            write("(3x,i3,a,i3,a,i3,a,i3,a,i3,a,a,f12.5,a,f10.3)", m[0], "H + ", m[1], "K + ", m[2], "L = ", m[3],
                  "n +/- ", m[4], " ; ", "   Shift-param:", q.v(63 + i), "  Code: ", q.c(63 + i));
        }
    }
}

// The rotation to the local Cartesian frame of every atom of the phase with an orbital or
// multipole form factor.
void write_local_frames(Refinement_Job& job, int p, Phase_Record& ph, const Profile_Report_Steps& steps) {
    const int first = Model_View::First_Atom_Of_Phase(job, p);
    // Atoms are numbered from 1 through the whole job; the second test keeps a phase's atom count
    // from running past the atom table.
    for (int a = first; a < first + ph.Nat && a <= Max_Atoms; ++a) {
        const Atom_Record& atom = job.Atom[std::size_t(a - 1)];
        const std::string& key = atom.Typ;
        if (key != "MULT" && key != "DIPO" && key != "QUAD" && key != "HXAP" && key != "DISP") continue;
        // Spc is the 1-based number of the atom's orbital frame; atoms whose number lies outside
        // the table are passed over without a message.
        if (atom.Spc < 1 || atom.Spc > Max_Orbital_Frames) continue;
        Orbital_Frame_Record& frame = job.Job.Orbital_Frame[std::size_t(atom.Spc - 1)];
        Real33 m{};
        if (frame.Local_Frame_By_Atoms) {
            // A step that is not given and a step that returns false end the same way. The matrix
            // is set whole to the unit matrix, so nothing a failed step may have written to it
            // remains.
            if (!steps.Local_Frame_From_Atoms || !steps.Local_Frame_From_Atoms(job, p, frame.Local_Frame_Atoms_Line, m)) {
                m = Real33{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
                Write_Screen_Message(" => Local frame of atom " + atom.Atom + " not built from its atoms: unit matrix used");
            }
        } else {
            // The rotation uses the phase's cell and takes the frame's angle with its sign
            // reversed; dropping the minus would give the inverse rotation.
            const auto r = LTMD_Unit_Cell::Rotation_Matrix_About_Axis(frame.Local_Frame_Axis, -frame.Local_Frame_Angle,
                                                                      ph.Cell);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m[std::size_t(i)][std::size_t(j)] = r[std::size_t(i)][std::size_t(j)];
        }
        // Stored in the frame, not in the atom: atoms with the same Spc share one record, and the
        // last of them processed leaves its matrix there.
        frame.Local_Frame_Matrix = m;
        write("(a,a6,2a)", " => Rotation matrix to local cartesian axis for atom: ", runtime::Fixed(atom.Atom, 6), "  ",
              key);
        for (const auto& row : m) write("(3f12.4)", row);
    }
}

// The order matters: corrections that later sections should show come before them, and the
// optional steps find Cell_Volume already updated.
void write_pair(Refinement_Job& job, Pair& q, const Profile_Report_Steps& steps, bool first_of_phase) {
    line("");
    if (q.slots.Irf == 4 || job.Job.Cry == 4)
        write("(a,i3)", " =>-------> SCALE FACTORS, EXTINCTION AND CELL PARAMETERS FOR PATTERN:", q.n);
    else
        write("(a,i3)", " =>-------> PROFILE PARAMETERS FOR PATTERN:", q.n);
    q.slots.Cell_Volume = cell_volume(q.slots.Direct_Cell);
    // The step receives half of the stored value: 90 is passed on as 45.
    if ((q.npr == 4 || q.npr >= 8) && q.pattern.Uni == 1 && (q.pattern.Iabscor == 2 || q.pattern.Iabscor == 4) &&
        steps.Cylinder_Absorption)
        steps.Cylinder_Absorption(job, 0.5f * q.pattern.Pattern_Value[8]);
    // In profile matching the scale is held fixed. Its code is cleared before the codeword report
    // is called, so that report finds 0; codes below 1e-7 in size already count as 0.
    if (Phase_Kind_Of(q.phase) == Phase_Kind::Profile_Matching && std::fabs(q.c(1)) >= 1.0e-7f) {
        // a text and an integer: " =>" before the text, as for every such screen line
        Write_Screen_Message(runtime::Format("(2a,i4)", " =>", " Scale factor fixed for phase:", q.p));
        q.c(1) = 0.0f;
    }
    if (integrated(job, q)) {
        write_integrated(q);
    } else {
        // A March-Dollase parameter of exactly 1 has a vanishing derivative: refine it from 0.999.
        if (q.pattern.Nor == 1 && std::fabs(q.c(12)) >= 0.2f && std::fabs(q.v(12) - 1.0f) < 1.0e-5f) q.v(12) = 0.999f;
        if (q.pattern.Uni == 1)
            write_time_of_flight(q);
        else
            write_constant_wavelength(q);
        write_shape_extras(q);
        correct_negative_widths(q);
        if (q.pattern.Nor == 2 || q.pattern.Nor == 3) write_march_dollase(q);
    }
    // Called after the corrections above, so it works on the corrected values and codes.
    if (steps.Codewords_Report) steps.Codewords_Report(job, q.p, q.n);
    if (q.phase.Str < 2) write_size_and_strain(q);
    if (q.phase.ModS != 0) write_shift_model(q, steps);
    write("(a,a5)", " => Cell constraints according to Laue symmetry: ",
          runtime::Fixed(q.phase.Phase_Space_Group.Laue_Class, 5));
    // These belong to the phase and not to the pair, so they are written only once per phase.
    if (first_of_phase) {
        LTMD_Unit_Cell::Write_Cell_Report(q.phase.Cell, Listing_Unit);
        write_local_frames(job, q.p, q.phase, steps);
    }
    // Copies the matrices of the cell record into the phase. Cell must already hold its matrices;
    // each contributing pattern repeats the copy with the same phase cell.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            q.phase.Cr_Orth_Matrix[std::size_t(i)][std::size_t(j)] = q.phase.Cell.Cr_Orth_cel[std::size_t(i)][std::size_t(j)];
            q.phase.Orth_Cr_Matrix[std::size_t(i)][std::size_t(j)] = q.phase.Cell.Orth_Cr_cel[std::size_t(i)][std::size_t(j)];
            // The indices on the left are swapped, which makes this the transpose of the matrix
            // stored on the line above.
            q.phase.Orth_Cr_Transpose[std::size_t(j)][std::size_t(i)] = q.phase.Cell.Orth_Cr_cel[std::size_t(i)][std::size_t(j)];
        }
}

}  // namespace

void Write_Profile_Parameters_Report(Refinement_Job& job, int phase, const Profile_Report_Steps& steps) {
    // An unknown phase number writes nothing and changes nothing.
    if (phase < 1 || phase > Max_Phases) return;
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    bool cell_reported = false;
    // Keeps the loop inside the pattern table whatever the job's pattern count.
    const int patterns = std::clamp(job.Job.NPATT, 0, Max_Patterns);
    for (int n = 1; n <= patterns; ++n) {
        Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
        Phase_Pattern_Record& slots = pat.Phase[std::size_t(phase - 1)];
        if (slots.Contribution == 0) continue;
        Pair q{phase, n, ph, pat, slots, slots.Npr != 0 ? slots.Npr : pat.Npr};
        write_pair(job, q, steps, !cell_reported);
        // Set only after a pattern that contributes: if pattern 1 is skipped and pattern 2
        // contributes, the cell report comes with pattern 2.
        cell_reported = true;
    }
}

}  // namespace Refinement_Setup
