// Fuzz target: the control-file reader, whole files from the title to the plot request.
//
// Input bytes: the control file itself. The target works in a scratch directory of its own
// that holds a small dimension file (so that every reading allocates little) and the data and
// resolution files the seeds name (the test fixtures' data files, and "job.dat" for a file of
// the one-pattern layout, whose data file is named after the control file).
//
// Checks: the reader returns whatever the bytes (no crash, hang, runaway allocation or
// undefined behaviour); after a successful reading the counts it left stay within the model's
// slots (patterns, phases, atoms over all phases).
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace rm = Refinement_Model;

namespace {

const std::filesystem::path& Work_Directory() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("refinora_fuzz_rcf_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::ofstream(d / "refinora.dim") << "MaxPOINT = 2000 !\nMaxREFLX = 500 !\nMaxPARAM = 120 !\nMaxOVERL = 100 !\n";
        for (const char* name : {"job.dat", "job.int", "xray_one_phase.dat", "xray_neutron_x.dat", "xray_neutron_n.dat",
                                 "profile_matching.dat", "rigid_body.dat", "laue_set1.int", "laue_set2.int", "res.irf"})
            std::ofstream(d / name) << "\n";
        std::filesystem::current_path(d);
        ::unsetenv("REFINORA");
        rm::Screen_Message_Flavour = rm::Screen_Flavour::Silent;
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = Work_Directory() / "job.rcf";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    LTMD_Text_Utilities::FindFMT_State = {};
    rm::Job.Control_File_Code = "job";
    // Only the slots that hold a name are written: the reader's reset then redoes the slots
    // the last input used, not all 80.
    for (std::size_t p = 0; p < rm::Per_Pattern_Block.size(); ++p) {
        const rm::Pattern_Record& seen = std::as_const(rm::Per_Pattern_Block)[p];
        if (seen.Data_File_Name.empty() && seen.Data_File_Extension.empty()) continue;
        rm::Per_Pattern_Block[p].Data_File_Name.clear();
        rm::Per_Pattern_Block[p].Data_File_Extension.clear();
    }
    if (!runtime::Open(1, file.string()).ok()) return 0;
    try {
        RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
    } catch (const Refinement_Model::Refinement_Stop&) {
        runtime::Close(1);
        runtime::Close(111);
        return 0;
    }
    runtime::Close(1);
    runtime::Close(111);
    if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code == 0) {
        FUZZ_CHECK(rm::Job.NPATT >= 1 && rm::Job.NPATT <= rm::Max_Patterns, "pattern count outside the slots");
        FUZZ_CHECK(rm::Job.Nph >= 0 && rm::Job.Nph <= rm::Max_Phases, "phase count outside the slots");
        int atoms = 0;
        for (int n = 0; n < rm::Job.Nph; ++n) atoms += rm::Phase[std::size_t(n)].Nat;
        FUZZ_CHECK(atoms >= 0 && atoms <= rm::Max_Atoms, "atoms outside the shared atom table");
    }
    return 0;
}
