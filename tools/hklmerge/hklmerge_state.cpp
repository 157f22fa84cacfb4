// hklmerge: resetting the run state, console lines and stops.
#include "tools/hklmerge/hklmerge_state.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/runtime/units.hpp"

namespace Hklmerge {

namespace {

// Allocated once to Max_Reflections entries (all zero), then the first `slots` entries cleared
// byte by byte: the tables hold numbers only (all-zero bytes are their zero), about 46 MB
// together, cleared at the speed of memory.
template <class T>
void Zeroed(std::vector<T>& v, std::size_t slots) {
    // Clearing by memset is valid only for types without constructors or owned memory to respect;
    // a field of another type fails to compile here.
    static_assert(std::is_trivially_copyable_v<T>);
    // The first call allocates and zeroes every entry, whatever slots says. Later calls keep the
    // buffer and clear only its first part.
    if (v.size() != static_cast<std::size_t>(Max_Reflections))
        v.assign(static_cast<std::size_t>(Max_Reflections), T{});
    else
        std::memset(static_cast<void*>(v.data()), 0, std::min(slots, v.size()) * sizeof(T));
}

}  // namespace

void Reset_Run_Records() {
    Hklmerge_State& state = State();
    state.Settings = Reduction_Settings{};
    // Only the count is reset: assigning a fresh Reflection_Table here would free the large arrays
    // that are meant to be reused.
    state.Reflections.Number_Of_Reflections = 0;
    state.Results = Averaging_Results{};
    state.Twin = Twin_Law{};
    state.Domains = Domain_Work{};
    state.Work = Reader_Work{};
    state.Space_Group = Symmetry_Group_Type{};
    state.Domain_Space_Group = Symmetry_Group_Type{};
    state.Kvec_Group = Kvector_Group_Record{};
}

void Reset_Run_State() { Reset_Run_State(Max_Reflections); }

void Reset_Run_State(int slots_written) {
    Hklmerge_State& state = State();
    // The count of a full run plus one would be 400001, one past the arrays; it is cut to 400000,
    // and a negative count becomes 0.
    const std::size_t slots = static_cast<std::size_t>(std::clamp(slots_written, 0, Max_Reflections));
    // This sets the reflection count to zero, so a caller deriving slots_written from that count
    // must do so before the call.
    Reset_Run_Records();
    Reflection_Table& r = state.Reflections;
    Zeroed(r.Numor, slots);
    Zeroed(r.Hkl, slots);
    Zeroed(r.Intensity, slots);
    Zeroed(r.Sigma, slots);
    Zeroed(r.Two_Theta, slots);
    Zeroed(r.Angle_2, slots);
    Zeroed(r.Angle_3, slots);
    Zeroed(r.Angle_4, slots);
    Zeroed(r.Kvec_Index, slots);
    Zeroed(r.Sxd_Code, slots);
    Zeroed(r.Sxd_Lambda, slots);
    Zeroed(r.Sxd_Two_Theta, slots);
    Zeroed(r.Sxd_Absorption, slots);
    Zeroed(r.Sxd_Tbar, slots);
    Group_Table& g = state.Groups;
    Zeroed(g.Sort_Order, slots);
    Zeroed(g.Group_Of, slots);
    Zeroed(g.Group_First, slots);
    Zeroed(g.Group_Last, slots);
    Zeroed(g.Group_Count, slots);
    Zeroed(g.Group_Int_Hkl, slots);
    Zeroed(g.Kvec_Index, slots);
    Zeroed(g.Mean_Intensity, slots);
    Zeroed(g.Mean_Sigma, slots);
    Zeroed(g.Dubious, slots);
    Zeroed(g.Used_Group, slots);
}

void Console_Line(std::string_view line) { runtime::Write_Line(Console_Unit, line); }

// The exception unwinds the stack, so local objects are destroyed on the way to the handler.
void Stop_Run() { throw Run_Stopped{}; }

void Stop_With_Message(std::string_view line) {
    Console_Line(line);
    Stop_Run();
}

}  // namespace Hklmerge
