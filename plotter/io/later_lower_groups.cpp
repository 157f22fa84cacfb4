// Stand-ins of routines of lower groups that are built in their own groups: each records its
// call; Set_Present_Xspace also sets the present x-space itself, so that what is loaded keeps
// its x-space until the menus and titles are built.
#include "plotter/io/lower_group_calls.hpp"
#include "plotter/shared/later_calls.hpp"
#include "plotter/shared/xspace_state.hpp"

#include <string>

namespace Plotter {

void Set_Present_Xspace(std::string_view xspace, std::string_view) {
    Later_Call("Set_Present_Xspace");
    const auto end = xspace.find_last_not_of(' ');
    Present_Xspace = end == std::string_view::npos ? std::string{} : std::string(xspace.substr(0, end + 1));
    if (Present_Xspace.size() > static_cast<std::size_t>(Xspace_Width)) Present_Xspace.resize(Xspace_Width);
}

void Update_Recent_Files_Menu() { Later_Call("Update_Recent_Files_Menu"); }

}  // namespace Plotter
