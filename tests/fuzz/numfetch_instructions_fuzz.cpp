// Fuzz target: numfetch's instruction file and the options of each of its commands, with the
// UB-matrix file that -mat reads.
//
// Input: the instruction file, then optionally a NUL byte and the text of the UB-matrix file.
// The text before the NUL is written as run.txt, the text after it as ubfrom.raf (the name
// -mat takes when it names none). Every command is read and parsed; no job runs (jobs start
// the archiver).
//
// Checks: reading and parsing never stop the program other than through the end prompt;
// commands stay within their 1024 characters; a parse that succeeds leaves settings within
// their ranges and fields.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "library/messages/messages.hpp"
#include "platform/runtime/units.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tools/numfetch/numfetch.hpp"

namespace {

void Check_Settings() {
    using namespace Numfetch;
    FUZZ_CHECK(State().Numor_Blocks >= 1 && State().Numor_Blocks <= Max_Numor_Blocks, "numor ranges outside their table");
    for (int k = 0; k < State().Numor_Blocks; ++k) {
        const auto& r = State().Numor_Range[std::size_t(k)];
        FUZZ_CHECK(r[0] >= 1 && r[0] <= r[1] && r[1] <= Max_Numor_Number, "a numor range out of order or of bounds");
    }
    FUZZ_CHECK(State().Numor_Step >= 1, "a numor step below 1");
    FUZZ_CHECK(!State().Skip_Multiples || State().Skip_Multiple_Of >= 1, "a skip value of zero");
    FUZZ_CHECK(!State().Instrument_Name.empty() && State().Instrument_Name.size() <= 4, "instrument name outside its field");
    FUZZ_CHECK(!State().Code_Name.empty() && State().Code_Name.size() <= Code_Name_Length, "code name outside its field");
    FUZZ_CHECK(!State().Data_Directory.empty() && State().Data_Directory.size() <= Command_Text_Length + 1, "data directory outside its field");
    FUZZ_CHECK(State().Data_Directory.back() == '\\' || State().Data_Directory.back() == '/', "data directory without its separator");
    FUZZ_CHECK(State().UB_File.size() <= UB_File_Length, "UB file name outside its field");
    FUZZ_CHECK(State().Excluded_Detector_Count <= Max_Option_Numbers && State().Excluded_Cell_Count <= Max_Option_Numbers,
               "more excluded entries than an option holds");
    FUZZ_CHECK(State().Add_Block_Size >= 0 && (State().Add_Temperature_Window == 0.0f || State().Add_Temperature_Window >= 0.01f),
               "adding settings out of range");
    FUZZ_CHECK(Numor_Numbers_To_Fetch().size() <= std::size_t(Max_Numor_Number), "more numors than numbers");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Enter_Own_Folder("numfetch_fuzz", fuzz_support::Std_Streams::Output_Discarded);
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const auto nul = all.find('\0');
    fuzz_support::Write_File("run.txt", all.substr(0, nul));
    fuzz_support::Write_File("ubfrom.raf", nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1));

    using namespace Numfetch;
    Install_Numfetch_Messages();
    std::istringstream no_answer;
    State().Console_Input = &no_answer;
    State().Instruction_File_Name = "run.txt";
    State().Command_Text.clear();
    State().Processed_Lines = 0;
    State().First_Job = true;
    State().Instruction_Unit = runtime::Free_Unit();
    if (State().Instruction_Unit < 0 || !runtime::Open(State().Instruction_Unit, "run.txt").ok()) return 0;
    try {
        for (int job = 0; job < 200 && Read_Instruction_Command(); ++job) {
            FUZZ_CHECK(State().Command_Text.size() <= Command_Text_Length, "a command beyond 1024 characters");
            int error = -1;
            Parse_Numfetch_Options(State().Command_Text, error);
            FUZZ_CHECK(error == 0 || error == 1, "an error flag other than 0 or 1");
            if (error == 0) Check_Settings();
            State().Command_Text.clear();
            State().First_Job = false;
        }
        FUZZ_CHECK(State().Processed_Lines >= 0, "a negative count of processed lines");
    } catch (const Numfetch_Stop& stop) {
        FUZZ_CHECK(stop.status == Exit_Fatal, "a stop other than the fatal one while reading");
    }
    if (State().Instruction_Unit >= 0) runtime::Close(State().Instruction_Unit);
    State().Instruction_Unit = -1;
    State().Console_Input = nullptr;
    return 0;
}
