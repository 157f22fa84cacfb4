// The data part of densmap's state: the loaded map, the section shown and the atom fragment.
// One record, part of the program's record (Densmap_State); reached through Data_Part().
#pragma once

#include "platform/runtime/program_record.hpp"
#include "viewers/densitymaps/data/atom_fragment.hpp"
#include "viewers/densitymaps/data/map_files.hpp"
#include "viewers/densitymaps/data/map_sampling.hpp"

namespace Densmap {

struct Data_State {
    Loaded_Density_Map_Type Loaded_Density_Map;
    Section_View_Type Section_View;
    Atom_Fragment_Type Atom_Fragment;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Data_State& Data_Part() { return runtime::Current_Record<Data_State>(); }

}  // namespace Densmap
