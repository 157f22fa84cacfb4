// The peak-shift blocks of the profile listing: the phase's own zero and sycos/sysin shifts,
// and the further shift parameters of the shift model ModS (Shift1 to Shift3, the second-
// and fourth-rank coefficients of a Laue class, or the shifts of hkl conditions). Nothing
// goes to the parameter file.
#include <span>
#include <string>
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

constexpr int First_Condition_Slot = 64;  // shift of condition j at slot 63 + j

// One header line and its data line: `count` coefficients from slot `first`, each as value,
// shift and deviation in `field`. The headers are the listing's own texts.
struct Shift_Row {
    int first;
    int count;
    std::string_view header;
    std::string_view field;
};

constexpr std::string_view D4_First_Five =
    " =>        D4_400                   D4_040                   D4_004                   D4_220                     D4_202 ";

constexpr Shift_Row Triclinic[] = {
    {64, 6,
     " =>        D2_200              D2_020              D2_002              D2_011              D2_101              D2_110",
     "F7.3"},
    {70, 5, D4_First_Five, "F8.4"},
    {75, 5, " =>        D4_022                   D4_211                   D4_121                   D4_112                     D4_310",
     "F8.4"},
    {80, 5, " =>        D4_301                   D4_130                   D4_103                   D4_013                     D4_031",
     "F8.4"},
};
constexpr Shift_Row Monoclinic_B[] = {
    {64, 4, " =>        D2_200              D2_020              D2_002              D2_101", "F8.4"},
    {70, 5, D4_First_Five, "F8.4"},
    {75, 4, " =>        D4_022                   D4_121                   D4_301                   D4_103", "F8.4"},
};
constexpr Shift_Row Monoclinic_C[] = {
    {64, 4, " =>        D2_200              D2_020              D2_002              D2_110", "F8.4"},
    {70, 5, D4_First_Five, "F8.4"},
    {75, 4, " =>        D4_022                   D4_112                   D4_310                   D4_130", "F8.4"},
};
constexpr Shift_Row Orthorhombic[] = {
    {64, 3, " =>        D2_200              D2_020              D2_002", "F8.4"},
    {70, 5, D4_First_Five, "F8.4"},
    {75, 1, " =>        D4_022                 ", "F8.4"},
};
constexpr Shift_Row Tetragonal[] = {
    {64, 2, " =>        D2_200              D2_002", "F8.4"},
    {70, 4, " =>        D4_400                   D4_004                   D4_220                     D4_202 ", "F8.4"},
};
constexpr Shift_Row Rhombohedral[] = {
    {64, 2, " =>        D2_200              D2_002", "F8.4"},
    {70, 4, " =>        D4_400                   D4_004                   D4_112                    D4_211 ", "F8.4"},
};
constexpr Shift_Row Hexagonal[] = {
    {64, 2, " =>        D2_200              D2_002", "F8.4"},
    {70, 3, " =>        D4_400                   D4_004                   D4_112", "F8.4"},
};
constexpr Shift_Row Cubic[] = {
    {64, 1, " =>        D2_200", "F8.4"},
    {70, 2, " =>        D4_400                   D4_220", "F8.4"},
};

// The coefficient rows of a shift model (Laue class ModS - 100, or 2/m with unique axis c for
// -102); none for the other models.
std::span<const Shift_Row> Shift_Rows(int mods) {
    switch (mods) {
        case 101: return Triclinic;
        case 102: return Monoclinic_B;
        case -102: return Monoclinic_C;
        case 103: return Orthorhombic;
        case 104: case 105: return Tetragonal;
        case 106: case 107: return Rhombohedral;
        case 108: case 109: case 110: case 111: case 112: return Hexagonal;
        case 113: case 114: return Cubic;
        default: return {};
    }
}

bool Has_Conditions(int mods) { return mods <= -2 && mods >= -10; }

// The line of condition j: n1 H + n2 K + n3 L = n4 n +/- n5 and the shift of slot 63 + j.
void Condition_Line(const Slots& w, int unit, int j, bool with_shift) {
    const auto& c = w.phase.Shift_Conditions[std::size_t(j - 1)];
    const int s = First_Condition_Slot + j - 1;
    Numbers slot;
    slot.add(w.v(s));
    if (with_shift) slot.add(w.sh(s));
    slot.add(w.e(s));
    runtime::Write(unit, with_shift ? "(3X,I3,A,I3,A,I3,A,I3,A,I3,A,3F12.5)" : "(3X,I3,A,I3,A,I3,A,I3,A,I3,A,2F12.5)", c[0],
                   "H + ", c[1], "K + ", c[2], "L = ", c[3], "n +/- ", c[4], "   Shift-param:", slot.all());
}

void Listing_Lines(const Slots& w, int mods) {
    runtime::Write(Listing_Unit, "(/,/,A,/)", " => Additional Shift Parameters");
    if (mods == 1 || mods == 2) {
        Numbers n;
        n.triples(w, 38, 40);
        runtime::Write(Listing_Unit, "(A)",
                       "    Shift1   delta   Sigma   Shift2   delta   Sigma   Shift3   delta   Sigma ");
        runtime::Write(Listing_Unit, "(1X,3(3F8.4,1X))", n.all());
    } else if (Has_Conditions(mods)) {
        for (int j = 1; j <= -mods; ++j) Condition_Line(w, Listing_Unit, j, true);
    } else {
        for (const Shift_Row& r : Shift_Rows(mods)) {
            Numbers n;
            n.triples(w, r.first, r.first + r.count - 1);
            runtime::Write(Listing_Unit, "(A)", r.header);
            runtime::Write(Listing_Unit, "(1X," + std::to_string(r.count) + "(3" + std::string(r.field) + ",1X))",
                           n.all());
        }
    }
    runtime::Write(Listing_Unit, "(/,/)");
}

// The summary has no lines for the coefficient sets.
void Summary_Lines(const Slots& w, int mods) {
    runtime::Write(Summary_Unit, "(/,A,/)", " => Additional Shift Parameters");
    if (mods == 1 || mods == 2) {
        Numbers values, sigmas;
        values.values(w, 38, 40);
        sigmas.sigmas(w, 38, 40);
        runtime::Write(Summary_Unit, "(22X,A)", " Shift1    Shift2    Shift3");
        runtime::Write(Summary_Unit, "(22X,3F10.5)", values.all());
        runtime::Write(Summary_Unit, "(22X,3F10.5)", sigmas.all());
    } else if (Has_Conditions(mods)) {
        for (int j = 1; j <= -mods; ++j) Condition_Line(w, Summary_Unit, j, false);
    }
}

}  // namespace

void Write_Phase_Shift_Block(Refinement_Job& job, int pattern, int phase, bool listing, bool final) {
    const auto w = Anisotropic_Listing::Slots_Of(job, pattern, phase);
    if (!w || w->pair.Ph_Shift == 0) return;
    constexpr std::string_view title = " =>  Phase-dependent shift parameters ";
    constexpr std::string_view labels[] = {"       Zero_Ph: ", "      SyCos_Ph: ", "      SySin_Ph: "};
    if (listing) {
        runtime::Write(Listing_Unit, "(/,/,A)", title);
        for (int i = 0; i < 3; ++i)
            runtime::Write(Listing_Unit, "(A,3F14.6)", labels[i], w->v(95 + i), w->sh(95 + i), w->e(95 + i));
    }
    if (final) {
        runtime::Write(Summary_Unit, "(/,/,A)", title);
        for (int i = 0; i < 3; ++i) runtime::Write(Summary_Unit, "(A,2F14.6)", labels[i], w->v(95 + i), w->e(95 + i));
    }
}

void Write_Additional_Shift_Block(Refinement_Job& job, int pattern, int phase, bool listing, bool final) {
    const auto w = Anisotropic_Listing::Slots_Of(job, pattern, phase);
    if (!w || w->phase.Sol == 0) return;
    if (listing) Listing_Lines(*w, w->phase.ModS);
    if (final) Summary_Lines(*w, w->phase.ModS);
}

}  // namespace Refinement_Cycle
