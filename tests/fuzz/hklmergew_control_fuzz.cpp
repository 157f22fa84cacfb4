// Fuzz target: hklmergew's reader of the .hkm control file, and its writer on what was read.
//
// Input: a whole control file.
//
// Checks: the reading never ends the process; the record keeps at most 24 domains and its texts
// within their fields; the status is 0 or -1; the file written from the record holds the three
// header lines first and one TWIN_mat line per domain.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tools/hklmergew/reduction_setup.hpp"

namespace {

// A new folder of this process (under REFINORA_FUZZ_SCRATCH when set), entered once.
void Enter_Own_Folder() {
    if (fuzz_support::Enter_Own_Folder("hklmergew_fuzz"))
        LTMD_Messages::Headless_Screen_Unit = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Hklmergew;
    Enter_Own_Folder();
    fuzz_support::Write_File("job.hkm", fuzz_support::As_Text(data, size));
    LTMD_Messages::Reset_Headless_Messages();
    Clear_Reduction_Setup();
    Reduction_State& run = Reduction_Part();
    run.Code = "job";
    run.File_Name = "job.hkm";
    run.Command_Status = 0;
    Read_Reduction_File();
    const Reduction_Setup& s = run.Job_Setup;
    FUZZ_CHECK(run.Command_Status == 0 || run.Command_Status == -1, "a status the reader does not set");
    FUZZ_CHECK(s.Number_Of_Domains >= 0 && s.Number_Of_Domains <= Max_Domains, "domains outside the record");
    FUZZ_CHECK(s.Title.size() <= Title_Length && s.Input_File.size() <= File_Length &&
                   s.Output_Code.size() <= File_Length && s.Space_Group.size() <= Space_Group_Length &&
                   s.Twin_Name.size() <= Twin_Name_Length && s.Diffractometer.size() <= Diffractometer_Length &&
                   s.Twin_Space_Group.size() <= Twin_Space_Group_Length,
               "a text longer than its field");
    const std::vector<std::string> lines = Reduction_File_Lines(s, run.Code);
    FUZZ_CHECK(lines.size() >= 4 && lines[0].rfind("TITLE ", 0) == 0 && lines[1].rfind("INPFIL ", 0) == 0 &&
                   lines[2] == "OUTFIL job",
               "the header lines are not first");
    const long matrices = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("TWIN_mat ", 0) == 0;
    });
    FUZZ_CHECK(matrices == (s.Twin ? s.Number_Of_Domains : 0), "a domain lost or added by the writer");
    return 0;
}
