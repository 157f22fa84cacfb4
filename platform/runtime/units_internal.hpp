// The unit table shared by the run-time's text and binary routines (not for use outside platform/).
#pragma once

#include "platform/runtime/units.hpp"

#include <cstdio>
#include <string>

namespace runtime::detail {

// One connected unit: the open C stream and how it was opened.
struct Unit_Slot {
    std::FILE* file = nullptr;
    std::string name;       // the name as given to Open
    Open_Options options;
    bool at_end = false;    // a read has met the end of the file
    unsigned long long connection = 0;  // which Open made the connection (1, 2, ... over the run)
};

// The slot of a connected unit, or nullptr (unit 6 on standard output has no slot).
Unit_Slot* Connected_Slot(int unit);

Io_Result Error_Result(int iostat, std::string message);

}  // namespace runtime::detail
