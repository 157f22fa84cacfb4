// Stand-ins for the settings file and the remembered directory until they are built: nothing
// is read or written and the directory stays as it is.
#include "viewers/densitymaps/settings/settings_file.hpp"

namespace Densmap {

void Read_Settings_File(const std::string&) {}
void Write_Settings_File(const std::string&) {}
void Last_Directory(const std::string&) {}

}  // namespace Densmap
