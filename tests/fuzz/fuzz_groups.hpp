// The space groups a fuzz target draws from, built once.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "library/symmetry/space_group.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace fuzz_support {

// Each symbol built with Set_SpaceGroup; a symbol that does not build stops the target.
inline std::vector<LTMD_Space_Group_Operations::Symmetry_Group_Type> Build_Groups(
    std::initializer_list<const char*> symbols) {
    namespace sg = LTMD_Space_Group_Operations;
    std::vector<sg::Symmetry_Group_Type> list;
    for (const char* symbol : symbols) {
        sg::Symmetry_Group_Type g;
        sg::Set_SpaceGroup(symbol, g);
        FUZZ_CHECK(!sg::Space_Group_Error, std::string("cannot build ") + symbol);
        list.push_back(g);
    }
    return list;
}

}  // namespace fuzz_support
