// Terms the point routines form from a reflection alone, kept per overlap-ring slot while a
// block of points is computed, so that the points that reach the reflection after the first
// read them instead of forming them again.
//
// Each kept term carries the inputs it was formed from and is formed again when they differ
// in any bit (another reflection in the slot, a new cycle, another job): a kept term is always
// the routine's own result for the inputs of the call, so keeping changes no result. Profile
// 7's point terms (Profile7_Run_Entry) are the exception: they are kept by reflection for one
// block pass, within which the reflection routine changes none of their inputs.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/profile_functions.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// sin 2theta and the cosine the displacement terms of a peak position use (cos 2theta when the
// pattern's Ilo switch is on, cos theta otherwise), from the reflection's 2theta in degrees.
struct Position_Trigonometry {
    float Two_Theta = 0.0f;
    bool Ilo = false;
    float Sin_2Theta = 0.0f;
    float Cos_Displacement = 0.0f;
    bool Set = false;
};

// The pseudo-Voigt width and mixing derivatives of a reflection (hg, hl, h as given).
struct Fwhm_Eta_Slopes {
    float HG = 0.0f, HL = 0.0f, H = 0.0f;
    float dH_dHG = 0.0f, dH_dHL = 0.0f, dEta_dHG = 0.0f, dEta_dHL = 0.0f;
    bool Set = false;
};

// A pseudo-Voigt reflection's terms over a run of points, from the window kernel: Count
// points from First_Point (1-based) on, their x - P and the kernel's seven outputs at Offset
// in the scratch's Window_Values, valid while the scratch's Generation is the entry's.
struct Pseudo_Voigt_Window_Entry {
    Pseudo_Voigt_Window_Inputs Inputs;
    int First_Point = 0;
    int Count = 0;
    std::size_t Offset = 0;
    unsigned Generation = 0;
};

// An axial-divergence reflection's profile over a run of points, from the library's window
// entry: its mixing, width, S_L, D_L, position and asymmetry switch as passed, and Count points
// from First_Point (1-based) on, their 2theta and the entry's six outputs at Offset in the
// scratch's Window_Values, valid while the scratch's Generation is the entry's.
struct Axial_Window_Entry {
    float Eta = 0.0f, H = 0.0f, S_L = 0.0f, D_L = 0.0f, Position = 0.0f;
    bool Asymmetric = false;
    int First_Point = 0;
    int Count = 0;
    std::size_t Offset = 0;
    unsigned Generation = 0;
};

// A profile-7 reflection's terms at one point, in one cache line: its 2theta, the Bragg
// intensity Iw |F|^2 CORR, the weight Iw, whether the point is within the reflection's reach
// and whether the reflection's contribution Omega A there is large enough for derivatives,
// and the twelve distinct chain factors of its derivatives (the roles that share a factor
// share an entry).
struct alignas(64) Profile7_Run_Point {
    float X = 0.0f;
    float Bragg = 0.0f;
    float Iw = 0.0f;
    bool Within_Reach = false;
    bool Derivatives = false;
    std::array<float, 12> Factors{};
};

// Profile 7's point terms of reflection Reflection (1-based, of phase Phase, own block B0,
// stored derivative row Row) over the points of its axial window entry from First_Point
// (1-based) on, Count of them, formed from the entry at Axial_Offset in the scratch's
// Generation; Points holds room for one axial run. The
// generation belongs to one block pass, within which a reflection's inputs do not change (the
// reflection routine prepares a wave's reflections before the wave's blocks are computed), so
// that reflection, generation and the point's 2theta identify the terms.
struct Profile7_Run_Entry {
    int Reflection = 0;
    int Phase = 0;
    int B0 = 0;
    const Reflection_Row_Tag* Row = nullptr;  // its stored row (null: none)
    int First_Point = 0;
    int Count = 0;
    std::size_t Axial_Offset = 0;
    unsigned Generation = 0;
    std::vector<Profile7_Run_Point> Points;
};

// A time-of-flight back-to-back reflection's profile over a run of points, from the window
// kernel: its rise, decay, width, mixing, position and Lorentzian switch as passed, and Count
// points from First_Point (1-based) on, their x - T and the kernel's six outputs at Offset in
// the scratch's Window_Values, valid while the scratch's Generation is the entry's.
struct Tof_Window_Entry {
    float Alpha = 0.0f, Beta = 0.0f, H = 0.0f, Eta = 0.0f, Position = 0.0f;
    bool Lorentzian = false;
    int First_Point = 0;
    int Count = 0;
    std::size_t Offset = 0;
    unsigned Generation = 0;
};
struct Reflection_Slot_Terms {
    Position_Trigonometry Trigonometry;
    Fwhm_Eta_Slopes Widths;
    Pseudo_Voigt_Window_Entry Window;
    Axial_Window_Entry Axial;
    Profile7_Run_Entry Profile7;
    Tof_Window_Entry Tof;
};

// One block's kept terms, by slot (grown to the slot count when first used), and the values
// of the slots' windows. Window_Values is filled from the front for each block pass (the job,
// pass, pattern, block (0-based) and last point it computed) and grows when a window does not
// fit in what is left (Window_Room), keeping what it holds: a block pass never drops a window
// it has formed, however many reflections the block meets, and the store, kept with the thread
// from one block and cycle to the next, soon has the room of the largest block's windows.
struct Reflection_Slot_Scratch {
    std::vector<Reflection_Slot_Terms> Slots;
    std::vector<float> Window_Values;
    std::size_t Window_Used = 0;
    const Refinement_Model::Refinement_Job* Window_Job = nullptr;
    std::uint64_t Window_Pass = 0;
    int Window_Pattern = 0;
    int Window_Block = -1;
    int Window_Point = 0;
    unsigned Generation = 1;
};

// The scratch of the block the calling thread computes for `job`; null outside a block pass.
Reflection_Slot_Scratch* Bound_Slot_Scratch(const Refinement_Model::Refinement_Job& job);

// Point i of pattern n of `job` is computed: a block computes its points in increasing order,
// so another job, pass, pattern or block, or a point not after the last one, starts a new block
// pass, whose windows start from the front (the generation moves on and Window_Used is 0). A
// window then never outlives the block pass that filled it (the pass starts from an empty
// axial geometry cache, which the axial windows' values depend on). Nothing without a scratch.
void Start_Window_Point(Reflection_Slot_Scratch* scratch, const Refinement_Model::Refinement_Job& job, int n, int i);

// Room for `room` values at the scratch's Window_Used, where a window is then filled: the
// store grows (to twice its size at least, keeping its values) when what is left is smaller.
// A pointer into Window_Values is valid until the next call.
float* Window_Room(Reflection_Slot_Scratch& scratch, std::size_t room);

// The kept terms of slot s (1-based) in `scratch`, whose slot table is grown to `slots`
// entries when first used; null without a scratch or for a slot below 1.
inline Reflection_Slot_Terms* Slot_Terms_Of(Reflection_Slot_Scratch* scratch, int slots, int s) {
    if (scratch == nullptr || s < 1) return nullptr;
    if (std::size_t(s) > scratch->Slots.size()) scratch->Slots.resize(std::size_t(s > slots ? s : slots));
    return &scratch->Slots[std::size_t(s - 1)];
}

// Equal in every bit: -0 is not +0, and a NaN is never equal (its terms are formed again).
inline bool Same_Input(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) && a == a;
}

// sin(2theta) and the displacement cosine of a reflection at 2theta (degrees).
void Position_Trigonometry_Values(float two_theta, bool ilo, float& sin_2theta, float& cos_displacement);

// The same, kept in slot s of `scratch` (formed on the spot without one).
inline void Slot_Position_Trigonometry(Reflection_Slot_Scratch* scratch, int slots, int s, float two_theta, bool ilo,
                                       float& sin_2theta, float& cos_displacement) {
    Reflection_Slot_Terms* t = Slot_Terms_Of(scratch, slots, s);
    if (t == nullptr) {
        Position_Trigonometry_Values(two_theta, ilo, sin_2theta, cos_displacement);
        return;
    }
    Position_Trigonometry& k = t->Trigonometry;
    if (!k.Set || k.Ilo != ilo || !Same_Input(k.Two_Theta, two_theta)) {
        Position_Trigonometry_Values(two_theta, ilo, k.Sin_2Theta, k.Cos_Displacement);
        k.Two_Theta = two_theta;
        k.Ilo = ilo;
        k.Set = true;
    }
    sin_2theta = k.Sin_2Theta;
    cos_displacement = k.Cos_Displacement;
}

// Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta_Derivatives of the reflection in slot s, kept in
// the slot of the block scratch that `state` carries (formed on the spot without one).
void Fill_Fwhm_Eta_Slopes(Fwhm_Eta_Slopes& k, float hg, float hl, float h);
inline void Slot_Fwhm_Eta_Derivatives(const Profile_Work_State& state, int s, float hg, float hl, float h,
                                      float& dh_dhg, float& dh_dhl, float& deta_dhg, float& deta_dhl) {
    Reflection_Slot_Terms* t = Slot_Terms_Of(state.Slot_Scratch, state.Slot_Count, s);
    Fwhm_Eta_Slopes here;
    Fwhm_Eta_Slopes& k = t != nullptr ? t->Widths : here;
    if (t == nullptr || !k.Set || !Same_Input(k.HG, hg) || !Same_Input(k.HL, hl) || !Same_Input(k.H, h))
        Fill_Fwhm_Eta_Slopes(k, hg, hl, h);
    dh_dhg = k.dH_dHG;
    dh_dhl = k.dH_dHL;
    deta_dhg = k.dEta_dHG;
    deta_dhl = k.dEta_dHL;
}

}  // namespace Refinement_Cycle
