// Stand-ins until the driver and the input reader are built.
#include "tools/modalis/program/modalis_program.hpp"

namespace Modalis {

int Run_Modalis(std::span<const std::string>) { return Exit_Success; }

void Read_Input_Data(int) {}

void Write_Read_Group_Listing(int, const Vec3<float>&, std::string_view, std::string_view,
                              const std::vector<std::string>&, int) {}

void Write_General_Information(int) {}

}  // namespace Modalis
