/*
 * Reports a phase's propagation vectors and its soft constraints on distances, angles and moments,
 * and decodes the signed codes that name symmetry operations. The vector step comes first and does
 * more than print: it records which vectors are equivalent to their own negative and which are in
 * use, and the check for imaginary moment parts reads the equivalence flags. Constraint lines go
 * to both the listing and the summary, while the symmetry operations behind them go to the listing
 * alone.
 */
#include "refinement/setup/restraint_report.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "library/propagation_vectors/kvector_group.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/parameter_names_model.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;

namespace {

constexpr int Label_Width = 4;

template <class... A>
void both(std::string_view format, const A&... items) {
    runtime::Write(Listing_Unit, format, items...);
    runtime::Write(Summary_Unit, format, items...);
}

void list(std::string_view text) { runtime::Write_Line(Listing_Unit, text); }

// Nvk already counts the appended -k vectors. With n = 4 and Minus_K_Distinct 'Y', entries 0 and 1
// are the k and entries 2 and 3 their negatives; if entry 2 is equivalent to its own negative it
// repeats entry 0 and is marked unused.
void write_vectors(Refinement_Job& job, Phase_Record& ph) {
    const int n = std::clamp(ph.Nvk, 0, Max_Operators);
    if (n < 1) return;
    const std::string lattice = ph.Phase_Space_Group.Lattice_Type;
    for (int k = 0; k < n; ++k) {
        // K_Used belongs to the job and not to the phase, so each entry is set again before
        // repeats are cleared; otherwise a false left by another phase would persist.
        job.Job.K_Used[std::size_t(k)] = true;
        // The lattice matters because k and -k are equivalent when 2k is a reciprocal lattice
        // vector: (1/2,0,0) qualifies in a primitive lattice but not in a face-centred one, where
        // (1,0,0) is absent.
        const bool same = LTMD_Propagation_Vectors::K_Minus_K_Equivalence_Test(ph.Propagation_Vectors[std::size_t(k)],
                                                                                lattice);
        ph.K_Is_Minus_K_Vector[std::size_t(k)] = same ? 1 : 0;
    }
    // With -k appended for every k, the second half holds the -k: one equivalent to its k is
    // the same vector and is not used twice.
    if (ph.Minus_K_Distinct == 'Y')
        for (int j = n / 2; j < n; ++j)
            if (ph.K_Is_Minus_K_Vector[std::size_t(j)] == 1) job.Job.K_Used[std::size_t(j)] = false;
    if (ph.Minus_K_Distinct == 'N') {
        runtime::Write(Listing_Unit, "(a,i3)", " => Number of propagation vectors [K] = ", n);
    } else {
        list(" => The list of [K] vectors has been augmented with [-K]");
        runtime::Write(Listing_Unit, "(a,i3)", " => Number of propagation vectors [K]+[-K] = ", n);
        list(" -> The effective number may be lower if some Ks are equivalent to -K");
    }
    for (int k = 1; k <= n; ++k) {
        const auto j = std::size_t(k - 1);
        const std::string unused = job.Job.K_Used[j] ? "" : " -> Not used (eq. to a previous k-vector)";
        runtime::Write(Listing_Unit, "(a,i3,3f8.4,a)", " => Vector [K]: ", k, ph.Propagation_Vectors[j], unused);
        runtime::Write(Listing_Unit, "(a,i3,3f8.2)", "          Code: ", k, ph.Propagation_Vector_Codes[j]);
    }
}

// Whether the atom takes part in the reflections of propagation vector k (1-based).
bool atom_at_vector(const Phase_Record& ph, const Atom_Record& a, int k) {
    if (a.Vek == 0) return true;
    if (a.Vek > 0) return k == a.Vek;
    const int v = -a.Vek;
    // A negative Vek names a vector and its partner. With Vek = -1 and Nvk = 4 the atom is at
    // vectors 1 and 3 when -k was appended, and at 1 and 2 otherwise.
    return k == v || k == (ph.Minus_K_Distinct == 'Y' ? v + ph.Nvk / 2 : v + 1);
}

// Whether a site generated from the atom's basis functions (a phase with Isy -2) has a
// moment with an imaginary part at a k equivalent to -k, where sigma is -1: S_j is the sum of
// C_b (BASR_jb + i BASI_jb) over the real coefficients and of i C_b (BASR_jb + i BASI_jb) over
// the imaginary ones.
bool basis_moment_has_imaginary_part(const Refinement_Job& job, int phase, const Phase_Record& ph, const Atom_Record& a) {
    const int entry = Model_View::Representation_Entry(job, phase, a.Mag);
    if (entry == 0) return false;
    const int functions = std::clamp(ph.N_Bas, 0, int(Model_View::Basis_Coefficient_Slots.size()));
    const auto& basis_real = job.Job.Basis_Real[std::size_t(entry - 1)];
    const auto& basis_imag = job.Job.Basis_Imag[std::size_t(entry - 1)];
    for (int op = 0; op < std::clamp(ph.Nsym, 0, Max_Operators); ++op)
        for (std::size_t c = 0; c < 3; ++c) {
            // The sum over all functions is tested, not its terms, because contributions of
            // different functions can cancel.
            float imaginary = 0.0f;
            for (int b = 0; b < functions; ++b) {
                const float coefficient = a.Param[std::size_t(Model_View::Basis_Coefficient_Slots[std::size_t(b)] - 1)];
                // A nonzero kind marks an imaginary coefficient. Since i C (R + i I) = -C I + i C
                // R, its imaginary part comes from the real table, while a real coefficient takes
                // it from the imaginary table. With C = 2, R = 1, I = 0 the first adds 2 and the
                // second 0.
                const auto& part = ph.Coefficient_Kind[std::size_t(b)] != 0 ? basis_real : basis_imag;
                imaginary += coefficient * part[std::size_t(op)][std::size_t(b)][c];
            }
            if (imaginary != 0.0f) return true;
        }
    return false;
}

// At a k equivalent to -k only the real part of a Fourier coefficient describes a moment, and
// only that part is reported and enters the intensities: an imaginary part given there is
// named, for moments given directly and for those made of basis functions.
void warn_imaginary_parts(Refinement_Job& job, int phase, const Phase_Record& ph) {
    const int n = std::clamp(ph.Nvk, 0, Max_Operators);
    if (n < 1 || ph.Hel == 1) return;
    const bool spherical = Negative_Form_Of(ph.Jbt, Phase_Kind::Magnetic) ||
                           Negative_Form_Of(ph.Jbt, Phase_Kind::Nuclear_And_Magnetic);
    const int first = Model_View::First_Atom_Of_Phase(job, phase);
    for (int j = 0; j < Model_View::Phase_Nat(job, phase) && first + j <= Max_Atoms; ++j) {
        const Atom_Record& a = job.Atom[std::size_t(first + j - 1)];
        if (a.Mag < 1 || a.N_t == 0 || a.N_t == 2) continue;
        // With Isy -2 the moment is built from basis functions, so its imaginary part has to be
        // computed. In the spherical case Param[8] alone decides; otherwise a nonzero value in any
        // of Param[8] to Param[10] is enough.
        const bool imaginary = ph.Isy == -2 ? basis_moment_has_imaginary_part(job, phase, ph, a)
                               : spherical  ? a.Param[8] != 0.0f
                                            : a.Param[8] != 0.0f || a.Param[9] != 0.0f || a.Param[10] != 0.0f;
        if (!imaginary) continue;
        bool at_equivalent = false;
        // Relies on the flags write_vectors has set. One matching vector among those the atom uses
        // is enough, and the atom is named once however many match.
        for (int k = 1; k <= n; ++k)
            at_equivalent = at_equivalent || (ph.K_Is_Minus_K_Vector[std::size_t(k - 1)] == 1 && atom_at_vector(ph, a, k));
        if (!at_equivalent) continue;
        const std::string text = " => Warning: atom " + std::string(LTMD_Text_Utilities::Trim_Right(a.Atom)) +
                                 " has an imaginary Fourier coefficient at a k equivalent to -k: only its real part is"
                                 " a moment there, and the intensities use the real part alone";
        list(text);
        Write_Screen_Message(text);
    }
}

void write_operation(int code, const Real3& translation) {
    const Constraint_Operation op = Constraint_Operation_Of(code);
    runtime::Write(Listing_Unit, "(a,i2,a,a,a,3f8.4,a)", "     (", op.number, ") ", op.symbol, " + {", translation, "}");
}

void write_distances(int p, const Phase_Record& ph) {
    const int count = std::clamp(ph.Dis, 0, Max_Soft_Constraints);
    both("(a,i3)", " => Constraints on distances for phase", p);
    for (int u = 0; u < count; ++u) {
        const Distance_Constraint_Record& c = ph.Distance_Constraint[std::size_t(u)];
        both("(5a,f9.5,a,f9.5)", "    Distance between ", runtime::Fixed(c.Dist_Labels[0], Label_Width), " and ",
             runtime::Fixed(c.Dist_Labels[1], Label_Width), " is ", c.Dist_Value, " with standard error: ", c.Dist_Sigma);
        list(" -> The following operation will be applied to the second atom:");
        list("    ITnum  Rotation part       Associated Translation");
        write_operation(c.Dist_Operator, c.Dist_Translation);
    }
    runtime::Write_Line(Summary_Unit, "    (See output file *.OUT for symmetry details)");
}

void write_angles(int p, const Phase_Record& ph) {
    const int count = std::clamp(ph.Ang, 0, Max_Soft_Constraints);
    both("(a,i3)", " => Constraints on angles for phase", p);
    for (int u = 0; u < count; ++u) {
        const Angle_Constraint_Record& c = ph.Angle_Constraint[std::size_t(u)];
        both("(7a,f9.5,a,f9.5)", "    Angle between atoms ", runtime::Fixed(c.Angle_Labels[0], Label_Width), ", ",
             runtime::Fixed(c.Angle_Labels[1], Label_Width), " and ", runtime::Fixed(c.Angle_Labels[2], Label_Width),
             " is ", c.Angle_Value, " with standard error: ", c.Angle_Sigma);
        list(" -> The following operation will be applied to the second and third atoms:");
        list("    ITnum  Rotation part       Associated Translation");
        for (std::size_t o = 0; o < 2; ++o) {
            // Six numbers in a row hold two translations: o = 0 takes elements 0 to 2 for the
            // second atom, o = 1 takes elements 3 to 5 for the third.
            const Real3 t{c.Angle_Translations[3 * o], c.Angle_Translations[3 * o + 1], c.Angle_Translations[3 * o + 2]};
            write_operation(c.Angle_Operators[o], t);
        }
    }
    runtime::Write_Line(Summary_Unit, "    (See output file *.OUT for symmetry details)");
}

void write_moments(int p, const Phase_Record& ph) {
    const int count = std::clamp(ph.Mom_Constraints, 0, Max_Soft_Constraints);
    both("(a,i3)", " => Constraints on magnetic moments for phase", p);
    for (int u = 0; u < count; ++u) {
        const Moment_Constraint_Record& c = ph.Moment_Constraint[std::size_t(u)];
        both("(3a,f8.3,a,f8.5)", "    Vaviru of ", runtime::Fixed(c.Moment_Name, 2), " is ", c.Moment_Value,
             " with standard error: ", c.Moment_Sigma);
    }
}

}  // namespace

// Codes up to 24 in size select a family of 48 operations, larger ones a family of 24, and a
// negative code points into the half with inversion. Code 3 gives number 3 and -3 gives 27; in the
// second family 25 gives 1 and -25 gives 13.
Constraint_Operation Constraint_Operation_Of(int code) {
    using LTMD_Space_Group_Operations::Reference_Rotations;
    const bool cubic = std::abs(code) < 25;
    const int operations = cubic ? 48 : 24;
    const int proper = operations / 2;
    const int number = cubic ? (code > 0 ? code : 24 - code) : (code > 0 ? code - 24 : -12 - code);
    // Code 0 needs its own test, since the formula turns it into 24, a valid number. Codes 49 and
    // -37 both give 25, beyond the second family, and return an empty result.
    if (code == 0 || number < 1 || number > operations) return {};
    // The second half of each family is the first half combined with the inversion.
    const int reference = (number - 1) % proper + (cubic ? 0 : 24);
    // The rows used are 24 for the first family followed by 12 for the second, so numbers 1 and 13
    // of the second family both read entry 24.
    const std::string_view bracket = Reference_Rotations[std::size_t(reference)].Bracket;
    return {number, number > proper ? LTMD_Space_Group_Operations::Negated_Bracket_Form(bracket) : std::string(bracket)};
}

// write_vectors must run before warn_imaginary_parts, which would otherwise read equivalence flags
// not yet set for this phase.
void Write_Propagation_And_Restraint_Report(Refinement_Job& job, int phase) {
    if (phase < 1 || phase > Max_Phases) return;
    Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    write_vectors(job, ph);
    if (Has_Moments(Phase_Kind_Of(ph))) warn_imaginary_parts(job, phase, ph);
    if (ph.Dis != 0) write_distances(phase, ph);
    if (ph.Ang != 0) write_angles(phase, ph);
    if (ph.Mom_Constraints != 0) write_moments(phase, ph);
}

}  // namespace Refinement_Setup
