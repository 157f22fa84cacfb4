// Stand-ins of the generic graphics mode's readers, whose build comes later: each records its
// call and says it is not available.
#include "plotter/generic/generic_files.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Read_Gdf_File(const std::string&, int& status) {
    Later_Call_Box("Read_Gdf_File");
    status = 1;
}
void Read_Seq_File(const std::string&, bool, int& status) {
    Later_Call_Box("Read_Seq_File");
    status = 1;
}

}  // namespace Plotter
