// Fuzz target: the small files the run set-up reads beside the control file.
//
// Input bytes: a byte choosing the file, then the file's bytes, written under the name the
// reader looks for in a scratch directory of the target's own:
//   0 the numerical peak profile (job.shp), 1 a pattern's intensity corrections (job.cor),
//   2 the variance-correction table (sample.wgt), 3 the temperature file of a sequential run,
//   4 a Laue pattern's incident-spectrum histogram, 5 the profile-intensity file (job.spr).
//
// Checks: each reader returns whatever the bytes (no crash, hang, runaway allocation or
// undefined behaviour); a reader that ends the run does so through the stop warning, which
// the target takes back; the variances stay finite and positive.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_limits.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/laue_conditions.hpp"
#include "refinement/setup/profile_files.hpp"
#include "refinement/setup/sample_temperature.hpp"
#include "refinement/setup/variance_correction.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace rm = Refinement_Model;
namespace rs = Refinement_Setup;

namespace {

constexpr int Points = 50;

const std::filesystem::path& Work_Directory() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("refinora_fuzz_setup_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::filesystem::current_path(d);
        rm::Screen_Message_Flavour = rm::Screen_Flavour::Silent;
        runtime::Open(7, (d / "listing.out").string(), {runtime::Status::Replace, runtime::Access::Write});
        return d;
    }();
    return dir;
}

// One small constant-wavelength pattern with its arrays.
void Set_Up_Model() {
    rm::Deallocate_Refinement_Arrays(Refinement_Model::Process_Job);
    rm::Reset_Model_Defaults(Refinement_Model::Process_Job);
    rm::Refinement_Limits.MaxPOINT = 64;
    rm::Refinement_Limits.MaxREFLX = 32;
    rm::Refinement_Limits.MaxPARAM = 8;
    rm::Refinement_Limits.MaxOVERL = 8;
    rm::Job.NPATT = 1;
    rm::Job.Control_File_Code = "job";
    rm::Allocate_Refinement_Arrays(Refinement_Model::Process_Job);
    rm::Pattern_Record& p = rm::Per_Pattern_Block[0];
    p.Lambda1 = 1.54056f;
    p.Data_File_Name = "sample";
    p.Data_File_Extension = ".dat";
    p.Cor = 1;
    p.Histogram_File_Name = "spectrum.his";
    p.Profile_Intensity_File_Name = "job";
    for (int i = 0; i < Points; ++i) {
        rm::Pattern_Point_Arrays.TXV(i, 0) = 10.0f + float(i);
        rm::Pattern_Point_Arrays.VAR(i, 0) = 100.0f + 3.0f * float(i);
    }
    rm::Job.Num_Ref = 20;
    rs::Temperature_File_Name = "temps.txt";
    rs::Temperature_File_Given = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Byte_Reader in(data, size);
    const int which = in.Byte() % 6;
    static const char* const Names[] = {"job.shp", "job.cor", "sample.wgt", "temps.txt", "spectrum.his", "job.spr"};
    const std::filesystem::path file = Work_Directory() / Names[which];
    {
        const std::string_view bytes = in.Rest();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Set_Up_Model();
    LTMD_Text_Utilities::FindFMT_State = {};
    try {
        switch (which) {
        case 0: rs::Read_Numerical_Profile(Refinement_Model::Process_Job, 1); break;
        case 1: rs::Read_Intensity_Corrections(Refinement_Model::Process_Job, 1); break;
        case 2:
            rs::Apply_Variance_Correction_File(Refinement_Model::Process_Job, 1, Points);
            for (int i = 0; i < Points; ++i) {
                const float v = rm::Pattern_Point_Arrays.VAR(i, 0);
                FUZZ_CHECK(std::isfinite(v) && v > 0.0f, "a corrected variance that is not finite and positive");
            }
            break;
        case 3: rs::Read_Pattern_Temperature(Refinement_Model::Process_Job, 1); break;
        case 4: rs::Read_Incident_Spectrum_Histogram(Refinement_Model::Process_Job, 1); break;
        default: RCF_Reader::Read_Profile_Intensity_File(Refinement_Model::Process_Job, 1); break;
        }
    } catch (const Refinement_Model::Refinement_Stop&) {
    }
    for (int unit = runtime::Min_Unit; unit <= runtime::Max_Unit; ++unit)
        if (unit != 7 && runtime::Is_Connected(unit)) runtime::Close(unit);
    std::filesystem::remove(file);
    return 0;
}
