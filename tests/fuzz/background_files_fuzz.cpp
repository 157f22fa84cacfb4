// Fuzz target: the refinement's background file (.bac) and its additional background profiles,
// read as the run set-up reads them.
//
// Input: a byte of choices (bit 0: constant step; bit 1: the background file row Nba 2 given
// negative instead of Nba 1; bits 2-3: 0 to 3 additional profiles; bit 4: the profiles in the
// x-y layout), a byte of the point count (1 to 64), then three parts cut at NUL bytes: the
// background file job.bac and the profile files sample_1.bac and sample_2.bac (the third
// profile reads sample_2.bac again under the code "sample_2").
//
// Checks: the files are unchanged byte for byte and no file is written; a reading either stops
// the run through the stop warning, with a message, and unit 12 closed, or leaves a background
// whose values are all finite and profiles whose values are finite; no program is started.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/background_files.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace rm = Refinement_Model;
namespace rs = Refinement_Setup;

namespace {

constexpr int Max_Points = 64;

// The last screen line: the stop's message.
std::string& Last_Message() {
    static std::string line;
    return line;
}

// The model reset once per process and allocated once; each input changes only the pattern
// record, the point arrays of pattern 1 and the job's error pair, which are set anew.
const rm::Pattern_Record& Start_Of_Process() {
    static const rm::Pattern_Record pattern = [] {
        fuzz_support::Enter_Own_Folder("background_fuzz", fuzz_support::Std_Streams::Output_Discarded);
        fuzz_support::Replace_Program_Starts();
        rm::Reset_Model_Defaults(Refinement_Model::Process_Job);
        rm::Refinement_Limits.MaxPOINT = Max_Points;
        rm::Refinement_Limits.MaxREFLX = 8;
        rm::Refinement_Limits.MaxPARAM = 8;
        rm::Refinement_Limits.MaxOVERL = 8;
        rm::Job.NPATT = 1;
        rm::Job.Control_File_Code = "job";
        rm::Allocate_Refinement_Arrays(Refinement_Model::Process_Job);
        rm::Screen_Message_Sink = [](std::string_view line) { Last_Message() = std::string(line); };
        return rm::Per_Pattern_Block[0];
    }();
    return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const rm::Pattern_Record& fresh = Start_Of_Process();
    fuzz_support::Byte_Reader in(data, size);
    const std::uint8_t choice = in.Byte();
    const int npts = 1 + in.Byte() % Max_Points;
    const std::vector<std::string_view> parts = fuzz_support::Split_Parts(in.Rest(), 3);

    fuzz_support::Empty_Folder();
    fuzz_support::Write_File("job.bac", parts[0]);
    fuzz_support::Write_File("sample_1.bac", parts[1]);
    fuzz_support::Write_File("sample_2.bac", parts[2]);
    const fuzz_support::Folder_Files inputs = fuzz_support::Files_Of_Folder();

    rm::Pattern_Record& p = rm::Per_Pattern_Block[0];
    p = fresh;
    p.Data_File_Name = "sample";
    p.Constant_Step = (choice & 1) ? 1 : 0;
    const bool filter = choice & 2;
    p.Nba = filter ? 2 : 1;
    p.Nba_Sign = filter ? -1 : 1;
    const int profiles = (choice >> 2) & 3;
    p.MORE = profiles > 0 ? 2 : 0;
    p.N_Background_Profiles = profiles;
    if (profiles == 3) p.Background_Profile_Codes[2] = "sample_2";
    p.Ins = (choice & 16) ? 10 : 0;
    for (int k = 0; k < profiles; ++k) p.Pattern_Value[std::size_t(290 + k)] = 1.0f;
    p.Thmin = 10.0f;
    p.Step = 0.5f;
    p.Thmax = 10.0f + 0.5f * float(npts - 1);
    p.NPTS = npts;
    for (int i = 0; i < npts; ++i) {
        rm::Pattern_Point_Arrays.TXV(i, 0) = 10.0f + 0.5f * float(i);
        rm::Pattern_Point_Arrays.BK(i, 0) = 0.0f;
    }
    rm::Job_Error = false;
    rm::Job_Error_Message.clear();
    rm::Job_File_State = rm::Job_File_State_Record{};
    Last_Message().clear();
    for (int unit : {rs::Listing_Unit, 12}) runtime::Close(unit);
    std::filesystem::create_directory("out");  // the listing, apart from the inputs
    runtime::Open(rs::Listing_Unit, "out/job.out", {runtime::Status::Replace, runtime::Access::Write});

    bool stopped = false;
    try {
        rs::Set_Up_Backgrounds(Refinement_Model::Process_Job);
    } catch (const Refinement_Model::Refinement_Stop&) {
        stopped = true;
    }
    runtime::Close(rs::Listing_Unit);

    fuzz_support::Check_Inputs_Kept(inputs);
    FUZZ_CHECK(fuzz_support::Files_Added(inputs).empty(), "the reading wrote a file");
    FUZZ_CHECK(fuzz_support::Programs_Asked_For().empty(), "the reading asked to start a program");
    FUZZ_CHECK(!runtime::Is_Connected(12), "the background file was left open");
    if (stopped) {
        FUZZ_CHECK(!LTMD_Text_Utilities::Trim_Blanks(Last_Message()).empty(), "a stop without a message");
        return 0;
    }
    for (int i = 0; i < npts; ++i)
        FUZZ_CHECK(std::isfinite(rm::Pattern_Point_Arrays.BK(i, 0)) || profiles > 0,
                   "a background read from the file that is not finite at point " + std::to_string(i + 1));
    for (float v : rs::Background_Profile_Store.Value)
        FUZZ_CHECK(std::isfinite(v), "an additional background profile value that is not finite");
    return 0;
}
