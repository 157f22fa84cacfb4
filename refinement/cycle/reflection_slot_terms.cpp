// Per-reflection terms kept per overlap-ring slot while a block of points is computed.

#include "refinement/cycle/reflection_slot_terms.hpp"

#include <algorithm>
#include <cmath>

#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/point_blocks.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

constexpr float Degree = 0.017453292519943295f;  // radians per degree

}  // namespace

Reflection_Slot_Scratch* Bound_Slot_Scratch(const Refinement_Job& job) {
    Point_Block_Work* w = Bound_Point_Block(job);
    return w != nullptr ? &w->slot_terms : nullptr;
}

// Called before a point's windows are looked up or filled. A repeated call for the same point also
// counts as a new pass and drops the windows formed so far.
void Start_Window_Point(Reflection_Slot_Scratch* scratch, const Refinement_Job& job, int n, int i) {
    if (scratch == nullptr) return;
    // Points are 1-based and blocks 0-based: point Points_Per_Block is still in block 0, the next
    // one in block 1.
    const int block = (i - 1) / Points_Per_Block;
    const Point_Block_Work* work = Bound_Point_Block(job);
    const std::uint64_t pass = work != nullptr ? work->pass : 0;
    if (scratch->Window_Job != &job || scratch->Window_Pass != pass || scratch->Window_Pattern != n ||
        scratch->Window_Block != block || i <= scratch->Window_Point) {
        scratch->Window_Job = &job;
        scratch->Window_Pass = pass;
        scratch->Window_Pattern = n;
        scratch->Window_Block = block;
        // One increment makes the window entries of all slots stale without visiting them. Entries
        // start at generation 0 and the scratch at 1, so an unfilled entry does not match either.
        ++scratch->Generation;
        scratch->Window_Used = 0;
    }
    scratch->Window_Point = i;
}

// Window_Used is not advanced here: until the caller adds what it filled, the next request gets
// the same place.
float* Window_Room(Reflection_Slot_Scratch& scratch, std::size_t room) {
    // the first room: the windows of some 190 reflections over a block's points
    constexpr std::size_t First_Room = 8 * std::size_t(Points_Per_Block) * 192;
    const std::size_t need = scratch.Window_Used + room;
    // A full store of S values asked for room up to S grows to 2S; a larger request gets exactly
    // what it needs. Growth may move the values, hence entries keep offsets, not pointers.
    if (need > scratch.Window_Values.size())
        scratch.Window_Values.resize(std::max({need, 2 * scratch.Window_Values.size(), First_Room}));
    return scratch.Window_Values.data() + scratch.Window_Used;
}

// At 90 degrees theta is pi/4: the sine is 1 and the cosine about 0 with ilo, about 0.707 without.
void Position_Trigonometry_Values(float two_theta, bool ilo, float& sin_2theta, float& cos_displacement) {
    const float theta = 0.5f * two_theta * Degree;
    sin_2theta = std::sin(2.0f * theta);
    cos_displacement = ilo ? std::cos(2.0f * theta) : std::cos(theta);
}

void Fill_Fwhm_Eta_Slopes(Fwhm_Eta_Slopes& k, float hg, float hl, float h) {
    Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta_Derivatives(hg, hl, h, k.dH_dHG, k.dH_dHL, k.dEta_dHG, k.dEta_dHL);
    k.HG = hg;
    k.HL = hl;
    k.H = h;
    // Without this flag, a fresh record's zero inputs would match a call with three zero widths
    // and return slopes never formed.
    k.Set = true;
}

}  // namespace Refinement_Cycle
