// The state of a new hklmerge run for tests that call its phases in process: a scratch folder,
// the run records reset, the comparison tolerance of a run, the console messages, and the
// listing, .int and .rej files open on their units.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "library/maths/numerics_state.hpp"
#include "library/messages/messages_console.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/units.hpp"
#include "tests/support/files.hpp"
#include "tests/tools/hklmerge/hklmerge_run_state.hpp"
#include "tools/hklmerge/hklmerge.hpp"

namespace hklmerge_test {

class Run_Fixture : public ::testing::Test {
protected:
    test_support::Scratch_Directory dir{
        std::string("hklmerge_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(), true};

    void SetUp() override {
        LTMD_Messages::Install_Console_Messages();
        Start_Run_State();
    }
    void TearDown() override {
        Close_Run_Units();
        LTMD_Numerics::Reset_Comparison_Tolerance();
    }

    // A new run within the same test.
    void Restart() {
        TearDown();
        SetUp();
    }

    // The text written so far to one of the run's files (its unit is closed).
    static std::string Closed_File(int unit, const std::string& name) {
        runtime::Close(unit);
        return test_support::Read_File(name);
    }

    static void Write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }

    static void Cell(float a, float b, float c, float alpha = 90, float beta = 90, float gamma = 90) {
        Hklmerge::State().Settings.Cell_Lengths = {a, b, c};
        Hklmerge::State().Settings.Cell_Angles = {alpha, beta, gamma};
        LTMD_Unit_Cell::SET_CRYSTAL_CELL(Hklmerge::State().Settings.Cell_Lengths, Hklmerge::State().Settings.Cell_Angles,
                                         Hklmerge::State().Settings.Cell);
        Hklmerge::State().Settings.Cell_Given = true;
    }

    static void Wavelength(float lambda) {
        Hklmerge::State().Settings.Wavelength = lambda;
        Hklmerge::State().Settings.Wave_Given = true;
    }

    static void Group(const std::string& symbol) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Hklmerge::State().Space_Group);
    }
};

// Runs a phase that may stop the run: true when it stopped.
template <class F>
bool Stops(F&& phase) {
    try {
        phase();
    } catch (const Hklmerge::Run_Stopped&) {
        return true;
    }
    return false;
}

}  // namespace hklmerge_test
