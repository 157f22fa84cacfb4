// The anisotropic size blocks of the profile listing: the size parameters of hkl conditions,
// the quadratic-form or spherical-harmonics size coefficients of the size model, and the
// generalised size parameters. All start at slot 51, which otherwise holds LorSiz.
#include <string_view>

#include "platform/runtime/format.hpp"
#include "refinement/cycle/anisotropic_listing_internal.hpp"
#include "refinement/cycle/profile_extra_blocks.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Cycle {
namespace {

using namespace Refinement_Model;
using Anisotropic_Listing::Numbers;
using Anisotropic_Listing::Slots;

// Condition j uses slot 50 + j, and line i (from 0) of a coefficient block starts at slot 51 + 3i.
// The blocks share these slots, so the phase's model decides what a slot means.
constexpr int First_Size_Slot = 51;
constexpr int Quadratic_Form_Size_Model = 30;
// Lowest model number of the harmonics. The quadratic form's number 30 also lies above it, so it
// has to be tested first.
constexpr int First_Harmonic_Size_Model = 15;

// Size parameter j belongs to condition j: n1 H + n2 K + n3 L = n4 n +/- n5.
void Condition_Block(const Slots& w, int conditions, bool listing, bool final) {
    constexpr std::string_view title = " => Size-broadening parameters + hkl-conditions:";
    constexpr std::string_view listing_format = "(3X,F6.2,A,F6.2,A,F6.2,A,F6.2,A,F6.2,A,3F12.5)";
    constexpr std::string_view summary_format = "(3X,F6.2,A,F6.2,A,F6.2,A,F6.2,A,F6.2,A,2F12.5)";
    // Writes one condition for either unit. with_shift must agree with the format: the listing
    // format ends in three number fields for value, shift and deviation, the summary format in
    // two, without the shift.
    const auto line = [&](int unit, std::string_view format, int j, bool with_shift) {
        const auto& n = w.phase.Size_Conditions[std::size_t(j - 1)].n;
        // Conditions count from 1, so condition 3 reads Size_Conditions[2] and slot 53.
        const int s = First_Size_Slot + j - 1;
        Numbers slot;
        slot.add(w.v(s));
        if (with_shift) slot.add(w.sh(s));
        slot.add(w.e(s));
        runtime::Write(unit, format, n[0], " H + ", n[1], " K + ", n[2], " L = ", n[3], " n +/- ", n[4],
                       "   Size-param:", slot.all());
    };
    if (listing) {
        runtime::Write(Listing_Unit, "(/,A)", title);
        for (int j = 1; j <= conditions; ++j) line(Listing_Unit, listing_format, j, true);
    }
    if (final) {
        runtime::Write(Summary_Unit, "(/,A)", title);
        for (int j = 1; j <= conditions; ++j) line(Summary_Unit, summary_format, j, false);
    }
}

// Coefficients from slot 51 in lines of three: groups 1X,3F14.6 in the listing and 1X,2F11.5
// in the summary; the quadratic form closes both with an empty line.
void Coefficient_Block(const Slots& w, std::string_view title, int lines, bool closing_line, bool listing,
                       bool final) {
    // The two flags are independent: either output, both or neither may be written in one call.
    if (listing) {
        runtime::Write(Listing_Unit, "(/,A,/)", title);
        for (int i = 0; i < lines; ++i) {
            Numbers n;
            // Two lines cover slots 51 to 56, the six terms of the quadratic form; three lines
            // cover slots 51 to 59 for the harmonics.
            n.triples(w, First_Size_Slot + 3 * i, First_Size_Slot + 3 * i + 2);
            runtime::Write(Listing_Unit, "(3(1X,3F14.6))", n.all());
        }
        if (closing_line) runtime::Write(Listing_Unit, "(A)", "");
    }
    if (final) {
        runtime::Write(Summary_Unit, "(/,A,/)", title);
        for (int i = 0; i < lines; ++i) {
            Numbers n;
            n.pairs(w, First_Size_Slot + 3 * i, First_Size_Slot + 3 * i + 2);
            runtime::Write(Summary_Unit, "(3(1X,2F11.5))", n.all());
        }
        if (closing_line) runtime::Write(Summary_Unit, "(A)", "");
    }
}

}  // namespace

void Write_Size_Blocks(Refinement_Job& job, int pattern, int phase, bool listing, bool final) {
    const auto w = Anisotropic_Listing::Slots_Of(job, pattern, phase);
    if (!w) return;
    // The model number picks at most one block. Values -9 to -2 give 2 to 9 conditions, 30 the
    // quadratic form, and other values from 15 up the harmonics. The remaining values, such as 0,
    // 1 or -1, write nothing.
    const int m = w->phase.Size_Model;
    if (m >= -9 && m <= -2)
        Condition_Block(*w, -m, listing, final);
    else if (m == Quadratic_Form_Size_Model)
        Coefficient_Block(*w, " => Quadratic form coefficients (size): h2  k2  l2  2hk  2hl  2kl", 2, true, listing,
                          final);
    else if (m >= First_Harmonic_Size_Model)
        Coefficient_Block(*w, " => Spherical Harmonics coeff.(size):", 3, false, listing, final);
}

void Write_Generalised_Size_Block(Refinement_Job& job, int pattern, int phase, bool listing, bool final) {
    const auto w = Anisotropic_Listing::Slots_Of(job, pattern, phase);
    // This block depends on Str and not on Size_Model, which Write_Size_Blocks tests, so the two
    // functions choose their output independently.
    if (!w || !(w->phase.Str == 2 || w->phase.Str == 3)) return;
    constexpr int last = First_Size_Slot + 5;
    if (listing) {
        runtime::Write(Listing_Unit, "(/,/,A,/,/)", " => Generalized size parameters ==>");
        // Six parameters go out as two lines of three, each parameter with value, shift and
        // deviation, which fills the nine fields of the format.
        for (const int first : {First_Size_Slot, First_Size_Slot + 3}) {
            Numbers n;
            n.triples(*w, first, first + 2);
            runtime::Write(Listing_Unit, "(2X,9F12.4)", n.all());
        }
    }
    // The parameter-file lines below also depend on this return: they are written only in a final
    // call, and then only when Rpa is positive.
    if (!final) return;
    Numbers values, sigmas;
    values.values(*w, First_Size_Slot, last);
    sigmas.sigmas(*w, First_Size_Slot, last);
    runtime::Write(Summary_Unit, "(/,A,/)", " => Generalized size parameters ==>");
    runtime::Write(Summary_Unit, "(6F12.6)", values.all());
    runtime::Write(Summary_Unit, "(6F12.6)", sigmas.all());
    runtime::Write(Summary_Unit, "(A)", " ");
    // The parameter file gets the same two lines as the summary, values first and deviations
    // second, without a title or keyword.
    if (job.Job.Rpa > 0) {
        runtime::Write(Parameter_File_Unit, "(6F12.6)", values.all());
        runtime::Write(Parameter_File_Unit, "(6F12.6)", sigmas.all());
    }
}

}  // namespace Refinement_Cycle
