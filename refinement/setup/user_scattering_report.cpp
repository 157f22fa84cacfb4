// The pattern's own scattering factors: completion and listing.
#include "refinement/setup/user_scattering_report.hpp"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "library/maths/text_state.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/scattering_data.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Setup {

using Refinement_Model::Listing_Unit;

namespace {


using Refinement_Model::Scattering_Factor_Entry;

// Both the table and the coefficient listings print an entry's heading through this helper; they
// differ only in the lead text. The name takes a four-character field.
void Write_Name_And_Terms(std::string_view lead, const Scattering_Factor_Entry& e) {
    runtime::Write(Listing_Unit, "(a,a,a,f10.6,a,f10.6)", lead, runtime::Fixed(e.Name, 4), " Dfp=", e.Dfp, " Dfpp=",
                   e.Dfpp);
}

}  // namespace

void Write_User_Scattering_Report(Refinement_Model::Refinement_Job& job, int n) {
    Refinement_Model::Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    if (pat.Nsc == 0) return;
    // The magnitude of Nsc is the number of entries and its sign picks the form of the listing: -3
    // means three entries listed as tables. The cap keeps the span inside the array, and since the
    // span views the pattern's own storage, changes made through it stay in the pattern.
    const int count = std::min(std::abs(pat.Nsc), Refinement_Model::Max_Scattering_Entries);
    const std::span<Scattering_Factor_Entry> entries(pat.Scattering_Factor.data(), std::size_t(count));
    const int kind = std::abs(pat.Job);
    const bool neutrons = kind == 1 || kind == 3;
    const bool electrons = kind == 4;

    // Sum of the entry kinds, 0 when all are plain. Kinds 0, 2, 0 give 2, which sends even a
    // neutron pattern to the coefficient listing below.
    int kinds = 0;
    for (int i = 1; i <= count; ++i) {
        Scattering_Factor_Entry& e = entries[std::size_t(i - 1)];
        kinds += e.Kind;
        // An X-ray or electron atom finds its entry by its type in lower case, whatever the
        // entry's kind (a name left "PB" would never be found, and the internal table used).
        if (!neutrons) LTMD_Text_Utilities::Lower_Case_In_Place(e.Name);
        // Must follow the lower-casing, as the species is looked up by name, and precede the
        // listing, which prints the coefficients.
        if (e.Kind == 2) Load_Xray_Species_Coefficients(job, i, n);
    }

    if (pat.Job == 0 || pat.Job == 2 || electrons || kinds != 0) {
        runtime::Write_Line(Listing_Unit, " => Scattering factors ==>");
        if (pat.Nsc < 0) {
            runtime::Write_Line(Listing_Unit, "");
            runtime::Write_Line(Listing_Unit, "     *(Tables for Linear Interpolation)*");
            runtime::Write_Line(Listing_Unit, "");
            for (const Scattering_Factor_Entry& e : entries) {
                Write_Name_And_Terms(" => For ", e);
                runtime::Write_Line(Listing_Unit, " =>  R*=1000/d       F(R*)   ");
                runtime::Write_Line(Listing_Unit, "");
                // A negative point count lists no points and one above the capacity stops at the
                // end of the arrays; the stored N_Points is unchanged.
                const int points = std::clamp(e.N_Points, 0, Refinement_Model::Max_Scattering_Points);
                for (std::size_t j = 0; j < std::size_t(points); ++j)
                    runtime::Write(Listing_Unit, "(2(4x,f10.5))", e.Point_X[j], e.Point_Y[j]);
                runtime::Write_Line(Listing_Unit, "");
            }
        } else {
            if (electrons) {
                runtime::Write_Line(Listing_Unit, " => Electron diffraction, scattering factors calculated using the "
                                                  "Mott formula fe=(Z-fx(s))/s^2");
                runtime::Write_Line(Listing_Unit, "    The coefficients below correspond to the calculation of "
                                                  "fx(s)= Sum{a(i)exp(-b(i)*s^2)}+c  ");
                // Cleared before the loop below, so the listing shows the zeros. The table form
                // above leaves both terms as they were.
                for (Scattering_Factor_Entry& e : entries) e.Dfp = e.Dfpp = 0.0f;
            }
            for (const Scattering_Factor_Entry& e : entries) {
                Write_Name_And_Terms(" -> For ", e);
                runtime::Write(Listing_Unit, "(a,9f10.6)", "    Coefficients: ", e.Coefficients);
            }
        }
        // Leaving here keeps the coefficients, which the scattering-length listing clears at its
        // end.
        return;
    }

    // In this branch Dfp and Dfpp are the real and imaginary parts of the scattering length.
    runtime::Write_Line(Listing_Unit, " => Scattering lengths (real & imaginary parts) ==>");
    for (const Scattering_Factor_Entry& e : entries)
        runtime::Write(Listing_Unit, "(a,a,1x,2f10.6)", "    For ", runtime::Fixed(e.Name, 4), e.Dfp, e.Dfpp);
    for (Scattering_Factor_Entry& e : entries) e.Coefficients.fill(0.0f);
}

}  // namespace Refinement_Setup
