// The connectivity report: reads the intermediate listing "nexalo.out" back and prints the part
// that concerns the CONN request (distance and angle blocks, bond distributions with their
// effective coordination, bond-valence block), handing the listed lines to the CIF loop rows.
#pragma once

#include <string_view>

namespace Calculator {

// The listing file the connectivity run writes and this report reads.
inline constexpr std::string_view Connectivity_Listing_File = "nexalo.out";

// Prints the report of the stored CONN request from the listing file; nothing but the heading
// when the file cannot be read.
void LIST_CONNECTIVITY();

}  // namespace Calculator
