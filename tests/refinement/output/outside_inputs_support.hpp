// A job set up by hand for the inputs of outside programs: a scratch directory as the current
// directory, the model reset, a listing on unit 7, a stop that throws, and phase 1 built from
// a space-group symbol, a cell and a few atoms.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace outside_inputs_test {

namespace fs = std::filesystem;
using namespace Refinement_Model;

inline std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "outside_inputs" / name);
}

struct Atom_Spec {
    const char* label;
    const char* typ;
    float x, y, z, biso, occ;
    int species;  // in pattern 1 (and every pattern the test gives)
};

struct Outside_Inputs_Job : ::testing::Test {
    Outside_Inputs_Job() : dir(::testing::UnitTest::GetInstance()->current_test_info()->name(), true) {}

    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job_Error = false;
        Job_Error_Message.clear();
        Job_File_State = Job_File_State_Record{};
        Job.Control_File_Code = "abc";
        Job.Title = "COMM Iron oxide test";
        Job.NPATT = 1;
        Job.Nph = 1;
        runtime::Close(Listing_Unit);
        runtime::Open(Listing_Unit, "listing.out", {runtime::Status::Replace, runtime::Access::Write});
        previous_sink = Screen_Message_Sink;
        Screen_Message_Sink = [this](std::string_view line) { screen.emplace_back(line); };
    }
    void TearDown() override {
        runtime::Close(Listing_Unit);
        Screen_Message_Sink = previous_sink;
        Job_File_State = Job_File_State_Record{};
        Reset_Model_Defaults(Process_Job);
    }

    // Phase n in the group of `symbol` with the cell, holding the atoms (after those of the
    // phases before it, which the test must have set up first).
    void Set_Phase(int n, const char* symbol, std::array<float, 6> cell, const std::vector<Atom_Spec>& atoms) {
        Phase_Record& ph = Phase[std::size_t(n - 1)];
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, ph.Phase_Space_Group);
        ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << symbol;
        ph.Space_Group_Symbol = symbol;
        ph.Nsym = ph.Phase_Space_Group.Num_Ops;
        ph.Cen = ph.Phase_Space_Group.Centric_Code < 1 ? 1 : ph.Phase_Space_Group.Centric_Code;
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, ph.Cell);
        for (int k = 0; k < Max_Patterns; ++k) Per_Pattern_Block[std::size_t(k)].Phase[std::size_t(n - 1)].Direct_Cell = cell;
        int offset = 0;
        for (int q = 1; q < n; ++q) offset += Phase[std::size_t(q - 1)].Nat;
        ph.Nat = int(atoms.size());
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            Atom_Record& a = Atom[std::size_t(offset) + i];
            a.Atom = atoms[i].label;
            a.Typ = atoms[i].typ;
            a.Param[0] = atoms[i].x;
            a.Param[1] = atoms[i].y;
            a.Param[2] = atoms[i].z;
            a.Param[3] = atoms[i].biso;
            a.Param[4] = atoms[i].occ;
            for (int k = 0; k < Max_Patterns; ++k) a.Pattern_Species[std::size_t(k)][0] = atoms[i].species;
        }
    }

    // Pattern n's species table entry s.
    static void Set_Species(int pattern, int s, const char* symbol) {
        Per_Pattern_Block[std::size_t(pattern - 1)].Scattering_Factor[std::size_t(s - 1)].Name = symbol;
    }

    static std::vector<std::string> File(const std::string& name) { return test_support::Read_Lines(name); }
    static std::vector<std::string> Listing() {
        runtime::Close(Listing_Unit);
        return test_support::Read_Lines("listing.out");
    }
    // No temporary file is left beside the files written.
    static bool No_Temporary_Files() {
        for (const auto& e : fs::directory_iterator(fs::current_path()))
            if (e.path().extension() == ".tmp") return false;
        return true;
    }

    test_support::Scratch_Directory dir;
    std::vector<std::string> screen;
    Screen_Sink previous_sink;
};

}  // namespace outside_inputs_test
