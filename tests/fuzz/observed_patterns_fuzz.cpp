// Fuzz target: the observed-pattern reader, every data-file format it chooses.
//
// Input bytes: a byte choosing the format (an INSTR code, and for INSTR 13 the file's
// extension), a byte choosing the point-reduction factor (1 to 3), then the data file's bytes,
// written as the pattern's data file in a scratch directory of the target's own. The reader
// reads it as pattern 1 of a two-pattern job whose second pattern names the same file, so the
// file stays open and the second pattern reads on from where the first stopped.
//
// Checks: the reader returns or ends the run through the stop warning, which the target takes
// back (no crash, hang, runaway allocation or undefined behaviour); a pattern it accepts has
// between 1 and MaxPOINT points, and its intensities, variances and abscissae are finite.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace rm = Refinement_Model;
namespace rs = Refinement_Setup;

namespace {

constexpr int Max_Points = 200;

const std::filesystem::path& Work_Directory() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("refinora_fuzz_observed_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::filesystem::current_path(d);
        rm::Screen_Message_Flavour = rm::Screen_Flavour::Silent;
        return d;
    }();
    return dir;
}

struct Format_Choice {
    int instr;
    const char* extension;
};

// Every valid INSTR code, INSTR 13 with each extension it knows, and one invalid code.
constexpr Format_Choice Formats[] = {
    {0, ".dat"},  {1, ".dat"},  {2, ".dat"},   {3, ".dat"},  {4, ".dat"},    {-4, ".dat"},
    {5, ".dat"},  {6, ".dat"},  {7, ".dat"},   {8, ".dat"},  {9, ".uxd"},    {10, ".dat"},
    {11, ".dat"}, {-11, ".dat"}, {12, ".gsa"}, {13, ".csv"}, {13, ".udf"},   {13, ".jcp"},
    {13, ".xrdml"}, {13, ".dat"}, {14, ".dat"}, {-14, ".dat"}, {15, ".dat"},
};
constexpr int Format_Count = int(sizeof(Formats) / sizeof(Formats[0]));

// The job and pattern records of a model just reset, kept once: resetting the whole model for
// every input would take most of an execution, and the readers change no other record.
struct Reset_Records {
    rm::Job_Control_Record job;
    rm::Pattern_Record pattern;
};

const Reset_Records& Reset_State() {
    static const Reset_Records records = [] {
        rm::Reset_Model_Defaults(Refinement_Model::Process_Job);
        return Reset_Records{rm::Job, rm::Per_Pattern_Block[0]};
    }();
    return records;
}

void Set_Up_Model(const Format_Choice& f, int istep) {
    if (rm::Arrays_Allocated) rm::Deallocate_Refinement_Arrays(Refinement_Model::Process_Job);
    const Reset_Records& reset = Reset_State();
    rm::Job = reset.job;
    rm::Per_Pattern_Block[0] = reset.pattern;
    rm::Per_Pattern_Block[1] = reset.pattern;
    rm::Refinement_Limits.MaxPOINT = Max_Points;
    rm::Refinement_Limits.MaxREFLX = 8;
    rm::Refinement_Limits.MaxPARAM = 8;
    rm::Refinement_Limits.MaxOVERL = 8;
    rm::Job.NPATT = 2;
    rm::Job.Control_File_Code = "job";
    rm::Job.Rpa = 1;
    rm::Allocate_Refinement_Arrays(Refinement_Model::Process_Job);
    for (int p = 0; p < 2; ++p) {
        rm::Pattern_Record& pat = rm::Per_Pattern_Block[std::size_t(p)];
        pat.Ins = f.instr;
        pat.Ste = istep;
        pat.Job = 0;
        pat.Data_File_Name = "sample";
        pat.Data_File_Extension = f.extension;
    }
    rm::Job_Error = false;
    rm::Job_Error_Message.clear();
    rs::Reset_Observed_Reader(Refinement_Model::Process_Job);
    LTMD_Text_Utilities::Reset_FindFMT_State();
}

void Check_Pattern(int n) {
    const rm::Pattern_Record& pat = rm::Per_Pattern_Block[std::size_t(n - 1)];
    FUZZ_CHECK(pat.NPTS >= 0 && pat.NPTS <= Max_Points, "a pattern with more points than MaxPOINT or fewer than 0");
    for (int i = 0; i < pat.NPTS; ++i) {
        FUZZ_CHECK(std::isfinite(rm::Pattern_Point_Arrays.Y(i, n - 1)), "an intensity that is not finite");
        FUZZ_CHECK(std::isfinite(rm::Pattern_Point_Arrays.VAR(i, n - 1)), "a variance that is not finite");
        FUZZ_CHECK(std::isfinite(rm::Pattern_Point_Arrays.TXV(i, n - 1)), "an abscissa that is not finite");
    }
    FUZZ_CHECK(std::isfinite(pat.Ymax), "a largest intensity that is not finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Byte_Reader in(data, size);
    const Format_Choice& format = Formats[in.Byte() % Format_Count];
    const int istep = 1 + in.Byte() % 3;
    const std::filesystem::path file = Work_Directory() / (std::string("sample") + format.extension);
    {
        const std::string_view bytes = in.Rest();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Set_Up_Model(format, istep);
    const std::filesystem::path& dir = Work_Directory();
    runtime::Open(rs::Listing_Unit, (dir / "job.out").string(), {runtime::Status::Replace, runtime::Access::Write});
    runtime::Open(rs::Summary_Unit, (dir / "job.sum").string(), {runtime::Status::Replace, runtime::Access::Write});
    runtime::Open(rs::Parameter_File_Unit, (dir / "job.rpa").string(), {runtime::Status::Replace, runtime::Access::Write});
    for (int n = 1; n <= 2; ++n) {
        try {
            rs::Read_Observed_Patterns(Refinement_Model::Process_Job, n);
        } catch (const Refinement_Model::Refinement_Stop&) {
            break;
        }
        Check_Pattern(n);
    }
    for (int unit = runtime::Min_Unit; unit <= runtime::Max_Unit; ++unit)
        if (runtime::Is_Connected(unit)) runtime::Close(unit);
    std::filesystem::remove(file);
    return 0;
}
