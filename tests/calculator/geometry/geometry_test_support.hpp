// Shared set-up of the geometry listings' tests: the calculator at its start-up values, a
// triclinic cell with a few atoms and the operator -x, y+1/2, -z as operator 2, and the log
// lines a listing writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Geometry_Test {

using namespace Calculator;

inline std::vector<std::string> Fixture(const std::string& name) {
    return Calculator_Test::Read_Lines(std::filesystem::path(REFINORA_TEST_DATA) / name);
}

inline void Add_Atom(const std::string& label, float x, float y, float z) {
    Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    const std::size_t i = std::size_t(atoms.atom_count++);
    atoms.ATOM_LABEL[i] = label;
    atoms.ATOM_COORD[i] = {x, y, z};
}

// Operator 1 the identity, operator 2 -x, y+1/2, -z.
inline void Set_Two_Operators() {
    Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
    s.SYMM_OP_count = 2;
    s.SYMM_OP_ROT[0] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    s.SYMM_OP_TRANS[0] = {0, 0, 0};
    s.SYMM_OP_ROT[1] = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
    s.SYMM_OP_TRANS[1] = {0, 0.5f, 0};
}

// The cell and atoms of the expected listings (data/geometry_g1_lines.f90).
inline void Set_Triclinic_Structure() {
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {6.1f, 7.3f, 8.9f, 81.2f, 95.4f, 103.7f};
    Add_Atom("C1", 0.1f, 0.2f, 0.3f);
    Add_Atom("C10", 0.25f, 0.1f, 0.05f);
    Add_Atom("O1", 0.31f, 0.42f, 0.27f);
    Add_Atom("N1LONG", 0.7f, 0.65f, 0.9f);
    Add_Atom("H2", 0.2f, 0.3f, 0.4f);
    Add_Atom("C3", 0.3f, 0.4f, 0.5f);
    Set_Two_Operators();
}

struct Listing : ::testing::Test {
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        DEF_TRANSFORMATION_MATRIX();
        VERNADIN_INIT();
        Shared_State().ATOM_LIST_DATA.atom_count = 0;
        Shared_State().SYMMETRY_DATA.SYMM_OP_count = 0;
        Shared_State().CELL_MATRICES = Cell_Matrices{};
    }
    // The lines the listing adds to the log; the screen copy is captured and dropped.
    static std::vector<std::string> Logged(const std::function<void()>& listing) {
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(LOG_UNIT, "vernadin.log", options).ok());
        testing::internal::CaptureStdout();
        listing();
        (void)testing::internal::GetCapturedStdout();
        runtime::Close(LOG_UNIT);
        return Calculator_Test::Read_Lines("vernadin.log");
    }
};

}  // namespace Geometry_Test
