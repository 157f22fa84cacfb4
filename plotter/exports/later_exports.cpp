// Stand-in of the pair-distribution job dialog, whose build comes later.
#include "plotter/exports/pair_distribution_job.hpp"
#include "plotter/shared/later_calls.hpp"

namespace Plotter {

void Create_Pdf_Lmk_File(std::string& file_name, bool& run) {
    file_name.clear();
    run = false;
    Later_Call_Box("Create_Pdf_Lmk_File");
}

}  // namespace Plotter
