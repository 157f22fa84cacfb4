// Routines of lower plotter groups that the file routines call, declared here until their own
// groups provide them (their stand-ins are in later_lower_groups.cpp).
#pragma once

#include <string_view>

namespace Plotter {

// x-space group: makes the trimmed name the present x-space, with its menu items and axis
// titles; the profile type "PRF" gives the distance x-space its own intensity title.
void Set_Present_Xspace(std::string_view xspace, std::string_view profile_type = {});

// Configuration group: writes the five recent-files entries into their File menu items.
void Update_Recent_Files_Menu();

}  // namespace Plotter
