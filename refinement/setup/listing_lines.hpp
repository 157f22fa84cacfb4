// Lines of the set-up's reports on the listing (unit 7): a text as it stands, or items by a
// format.
#pragma once

#include <string_view>

#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Setup::Listing_Lines {

inline void line(std::string_view text) { runtime::Write_Line(Refinement_Model::Listing_Unit, text); }

template <class... A>
void write(std::string_view format, const A&... items) {
    runtime::Write(Refinement_Model::Listing_Unit, format, items...);
}

}  // namespace Refinement_Setup::Listing_Lines
