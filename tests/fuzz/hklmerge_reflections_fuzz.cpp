// Fuzz target: hklmerge's reflection readers, then the ordering and the averaging.
//
// Input: one byte that selects the format (modulo 10), one byte of switches (bit 0 a
// propagation vector, bit 1 a matrix doubling a, bit 2 the averaging afterwards), then the text
// of the reflection file.
//
// Checks: the reading never ends the process; the count stays within the table; the rules
// leave positive sigmas (where the numbers are finite) and SXD vector numbers within their
// table; the groups of the averaging hold every reflection at most once.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/symmetry/space_group_constructor.hpp"
#include "tests/fuzz/hklmerge_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Hklmerge;
    hklmerge_fuzz::Enter_Own_Folder();
    if (size < 2) return 0;
    hklmerge_fuzz::New_Run();
    const int type = data[0] % 10;
    const int switches = data[1];
    fuzz_support::Write_File("in.txt", fuzz_support::As_Text(data + 2, size - 2));
    State().Settings.Hkl_Type = type;
    State().Settings.Input_File_Name = "in.txt";
    State().Settings.Cell_Lengths = {5.1f, 6.2f, 7.3f};
    State().Settings.Cell_Angles = {90, 101, 90};
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(State().Settings.Cell_Lengths, State().Settings.Cell_Angles, State().Settings.Cell);
    State().Settings.Cell_Given = true;
    State().Settings.Wavelength = 1.2f;
    State().Settings.Wave_Given = true;
    State().Settings.Kvec_Given = (switches & 1) != 0;
    State().Settings.Kvec = {0, 0, 0.5f};
    State().Settings.Transform_Given = (switches & 2) != 0;
    State().Settings.Transform_Matrix = {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    runtime::Open(Input_Unit, "in.txt");
    hklmerge_fuzz::Run_Phase([] { Read_Reflection_File(); });
    runtime::Close(Input_Unit);
    const int n = State().Reflections.Number_Of_Reflections;
    FUZZ_CHECK(n >= 0 && n <= Max_Reflections, "reflection count outside the table");
    for (int i = 0; i < n; ++i) {
        const std::size_t k = std::size_t(i);
        const float s = State().Reflections.Sigma[k];
        if (std::isfinite(s)) FUZZ_CHECK(s > 0.0f, "a sigma left at zero or below");
        FUZZ_CHECK(State().Reflections.Kvec_Index[k] >= 0 && State().Reflections.Kvec_Index[k] <= Max_Kvectors,
                   "a vector number outside the table");
    }
    if ((switches & 4) == 0 || n < 3 || n > 2000) return 0;
    Order_By_Two_Theta();
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 21/c 1", State().Space_Group);
    if (State().Settings.Kvec_Given)
        LTMD_Propagation_Vectors::Build_Propagation_Vector_Group(State().Settings.Kvec, State().Space_Group, State().Kvec_Group);
    hklmerge_fuzz::Run_Phase([] { Average_Equivalents(); });
    int members = 0;
    for (int g = 0; g < State().Results.Number_Of_Groups; ++g) members += State().Groups.Group_Count[std::size_t(g)];
    FUZZ_CHECK(members + State().Results.Number_Of_Absences <= n, "a reflection counted in two groups");
    return 0;
}
