// Stand-ins of the opening of pattern files and of files by their extension, whose build comes
// later: each records its call and says it is not available.
#include "plotter/io/pattern_files.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Open_Data_Files(std::string_view) { Later_Call_Box("Open_Data_Files"); }
void Open_File_By_Extension(std::string_view) { Later_Call_Box("Open_File_By_Extension"); }

}  // namespace Plotter
