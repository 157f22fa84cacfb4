// The site report of SITE_INFO: multiplicity, site-symmetry operators, orbit and displacement
// constraints of the selected atoms, optionally the orbit as control-file atom lines.
#pragma once

#include <string_view>

namespace Calculator {

// `form` is empty, "rcf" (nuclear control-file lines) or "rcf_mag" (magnetic ones).
void GET_SITE_INFO(std::string_view form);

}  // namespace Calculator
