// Fuzz target: hklmerge's control-file keyword lines with their twin-law block, and the
// report that completes the domain matrices.
//
// Input: the keyword lines of a control file (those after its three header lines).
//
// Checks: the reading never ends the process; the twin law keeps at most 24 domains, a type
// of 1 to 3 (the rotation type is refused) and its texts within their fields; the symbol of
// the space group stays within 20 characters.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/hklmerge_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Hklmerge;
    hklmerge_fuzz::Enter_Own_Folder();
    hklmerge_fuzz::New_Control_Run();
    fuzz_support::Write_File("job.hkm", fuzz_support::As_Text(data, size));
    runtime::Open(Control_Unit, "job.hkm");
    hklmerge_fuzz::Run_Phase([] { Read_Control_Keywords(); });
    runtime::Close(Control_Unit);
    FUZZ_CHECK(State().Twin.Number_Of_Domains >= 0 && State().Twin.Number_Of_Domains <= Max_Domains, "domains outside the table");
    FUZZ_CHECK(State().Twin.Twin_Law_Type >= 0 && State().Twin.Twin_Law_Type <= 3, "a twin-law type that is not read");
    FUZZ_CHECK(State().Twin.Twin_Law_Name.size() <= 80 && State().Twin.Twin_Mac_Code.size() <= 6 &&
                   State().Twin.Domain_Space_Group_Symbol.size() <= Symbol_Length,
               "a twin-law text longer than its field");
    FUZZ_CHECK(State().Settings.Space_Group_Symbol.size() <= Symbol_Length, "a symbol longer than its field");
    if (State().Settings.Twin_Given)
        hklmerge_fuzz::Run_Phase([] { Write_Twin_Law_Report(Listing_Unit, State().Settings.Cell_Given ? &State().Settings.Cell : nullptr); });
    return 0;
}
