// A job of tests/refinement/data read from its control file and set up as a run does, in a
// scratch directory, for tests that then call the cycle's routines on it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/run_setup.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace test_support {

// Reads and sets up the fixture `rcf` (with its data file `data`) in the scratch directory
// "<scratch_prefix><code>", then runs `inspect` with the listing, summary and parameter files
// open; returns the listing text that `inspect` wrote.
inline std::string Run_Set_Up_Job(const std::string& scratch_prefix, const std::string& rcf, const std::string& data,
                                  const std::function<void()>& inspect) {
    namespace fs = std::filesystem;
    using namespace Refinement_Model;
    const char* const Dimensions = "MaxPOINT = 6000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
    const std::string code = fs::path(rcf).stem().string();
    test_support::Scratch_Directory dir(scratch_prefix + code, true);
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;
    fs::copy_file(fs::path(REFINORA_RCF_DATA) / rcf, dir.path() / rcf);
    fs::copy_file(fs::path(REFINORA_RCF_DATA) / data, dir.path() / data);
    test_support::Reset_Job_Reading_State(code);
    Screen_Message_Capture screen;
    runtime::Close(RCF_Reader::Control_File_Unit);
    EXPECT_TRUE(runtime::Open(RCF_Reader::Control_File_Unit, (dir.path() / rcf).string()).ok());
    bool stopped = false;
    try {
        RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job, 1);
    } catch (const Refinement_Model::Refinement_Stop&) {
        stopped = true;
    }
    runtime::Close(RCF_Reader::Control_File_Unit);
    Answer_Line_Source = nullptr;
    EXPECT_FALSE(stopped);
    EXPECT_EQ(LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code, 0);
    runtime::Open_Options o;
    o.status = runtime::Status::Replace;
    o.access = runtime::Access::Write;
    EXPECT_TRUE(runtime::Open(Listing_Unit, (dir.path() / (code + ".out")).string(), o).ok());
    EXPECT_TRUE(runtime::Open(Summary_Unit, (dir.path() / (code + ".sum")).string(), o).ok());
    try {
        EXPECT_EQ(Refinement_Setup::Set_Up_Run_And_Report(Process_Job), Refinement_Setup::Run_Setup_End::Complete);
        runtime::Close(Listing_Unit);
        EXPECT_TRUE(runtime::Open(Listing_Unit, (dir.path() / (code + ".cycle")).string(), o).ok());
        inspect();
    } catch (const Refinement_Model::Refinement_Stop&) {
        ADD_FAILURE() << "the set-up or a cycle step stopped";
    }
    for (int unit : {2, 3, 4, 7, 8, 12, 15, 24, 25, 30}) runtime::Close(unit);
    const std::string listing = test_support::Read_File(dir.path() / (code + ".cycle"));
    Deallocate_Refinement_Arrays(Refinement_Model::Process_Job);
    return listing;
}

}  // namespace test_support
