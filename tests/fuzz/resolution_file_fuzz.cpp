// Fuzz target: the instrument resolution file (.irf) reader.
//
// Input bytes: a byte choosing the pattern's kind (constant wavelength, time of flight,
// energy), then the file itself, written to a scratch file that one or two patterns name.
//
// Checks: the reader returns whatever the bytes (no crash, hang, runaway allocation or
// undefined behaviour); the look-up list count stays within its 400 entries; the file is
// closed again when a reading fails.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/resolution_file.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace rm = Refinement_Model;

namespace {

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Byte_Reader in(data, size);
    const int kind = in.Byte() % 6;
    static const std::filesystem::path file = [] {
        auto d = std::filesystem::temp_directory_path() / ("refinora_fuzz_irf_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        rm::Screen_Message_Flavour = rm::Screen_Flavour::Silent;
        return d / "res.irf";
    }();
    {
        const std::string_view bytes = in.Rest();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    rm::Close_Resolution_File(Refinement_Model::Process_Job);
    rm::Job_Error = false;
    rm::Job_Error_Message.clear();
    const int patterns = kind >= 3 ? 2 : 1;
    rm::Job.NPATT = patterns;
    for (int p = 0; p < patterns; ++p) {
        rm::Pattern_Record& r = rm::Per_Pattern_Block[std::size_t(p)];
        r.Resolution = rm::Instrument_Resolution_Record{};
        r.Resolution_File_Name = file.string();
        r.Res = 1;
        r.Uni = (kind % 3 == 0) ? 0 : (kind % 3 == 1 ? 1 : 2);
    }
    try {
        for (int p = 1; p <= patterns && !rm::Job_Error; ++p) {
            rm::Read_Resolution_File(Refinement_Model::Process_Job, p);
            const int count = rm::Per_Pattern_Block[std::size_t(p - 1)].Resolution.List_Count;
            FUZZ_CHECK(count >= 0 && count <= rm::Max_Resolution_Entries, "look-up list count outside its table");
        }
    } catch (const Refinement_Model::Refinement_Stop&) {
        FUZZ_CHECK(rm::Job_Error, "a stop without the job driver's error");
    }
    if (rm::Job_Error) {
        FUZZ_CHECK(!runtime::Is_Connected(rm::Resolution_File_Unit), "the resolution file stays open after a failure");
    }
    rm::Close_Resolution_File(Refinement_Model::Process_Job);
    return 0;
}
