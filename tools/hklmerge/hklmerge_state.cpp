// hklmerge: resetting the run state, console lines and stops.
#include "tools/hklmerge/hklmerge_state.hpp"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/runtime/units.hpp"

namespace Hklmerge {

namespace {

// Allocated once to Max_Reflections entries, then cleared byte by byte: the tables hold numbers
// only (all-zero bytes are their zero), about 46 MB together, cleared at the speed of memory.
template <class T>
void Zeroed(std::vector<T>& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (v.size() != static_cast<std::size_t>(Max_Reflections))
        v.assign(static_cast<std::size_t>(Max_Reflections), T{});
    else
        std::memset(static_cast<void*>(v.data()), 0, v.size() * sizeof(T));
}

}  // namespace

void Reset_Run_Records() {
    Hklmerge_State& state = State();
    state.Settings = Reduction_Settings{};
    state.Reflections.Number_Of_Reflections = 0;
    state.Results = Averaging_Results{};
    state.Twin = Twin_Law{};
    state.Domains = Domain_Work{};
    state.Work = Reader_Work{};
    state.Space_Group = Symmetry_Group_Type{};
    state.Domain_Space_Group = Symmetry_Group_Type{};
    state.Kvec_Group = Kvector_Group_Record{};
}

void Reset_Run_State() {
    Hklmerge_State& state = State();
    Reset_Run_Records();
    Reflection_Table& r = state.Reflections;
    Zeroed(r.Numor);
    Zeroed(r.Hkl);
    Zeroed(r.Intensity);
    Zeroed(r.Sigma);
    Zeroed(r.Two_Theta);
    Zeroed(r.Angle_2);
    Zeroed(r.Angle_3);
    Zeroed(r.Angle_4);
    Zeroed(r.Kvec_Index);
    Zeroed(r.Sxd_Code);
    Zeroed(r.Sxd_Lambda);
    Zeroed(r.Sxd_Two_Theta);
    Zeroed(r.Sxd_Absorption);
    Zeroed(r.Sxd_Tbar);
    Group_Table& g = state.Groups;
    Zeroed(g.Sort_Order);
    Zeroed(g.Group_Of);
    Zeroed(g.Group_First);
    Zeroed(g.Group_Last);
    Zeroed(g.Group_Count);
    Zeroed(g.Group_Int_Hkl);
    Zeroed(g.Kvec_Index);
    Zeroed(g.Mean_Intensity);
    Zeroed(g.Mean_Sigma);
    Zeroed(g.Dubious);
    Zeroed(g.Used_Group);
}

void Console_Line(std::string_view line) { runtime::Write_Line(Console_Unit, line); }

void Stop_Run() { throw Run_Stopped{}; }

void Stop_With_Message(std::string_view line) {
    Console_Line(line);
    Stop_Run();
}

}  // namespace Hklmerge
