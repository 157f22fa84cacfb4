// The current cell record: built by the library's constructor from PARAM in the frame of the
// settings, with the uncertainties of PARAM_ESD copied in and nothing else changed.
#include "calculator/shared/cell_object.hpp"

#include <gtest/gtest.h>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/crystal/unit_cell_type.hpp"

namespace {

using namespace Calculator;
using LTMD_Unit_Cell::Cell_Type;

// Every field but the two uncertainty triples.
void Expect_Same_Derived(const Cell_Type& a, const Cell_Type& b) {
    // The comparisons are exact, without a tolerance: equal parameters sent through the same
    // constructor must give identical floats. The two uncertainty triples are left for the tests
    // to check on their own.
    EXPECT_EQ(a.Lengths, b.Lengths);
    EXPECT_EQ(a.Angles, b.Angles);
    EXPECT_EQ(a.Extra_1, b.Extra_1);
    EXPECT_EQ(a.Extra_2, b.Extra_2);
    EXPECT_EQ(a.RLengths, b.RLengths);
    EXPECT_EQ(a.RAngles, b.RAngles);
    EXPECT_EQ(a.GD, b.GD);
    EXPECT_EQ(a.GR, b.GR);
    EXPECT_EQ(a.Cr_Orth_cel, b.Cr_Orth_cel);
    EXPECT_EQ(a.Orth_Cr_cel, b.Orth_Cr_cel);
    EXPECT_EQ(a.BL_M, b.BL_M);
    EXPECT_EQ(a.BL_Minv, b.BL_Minv);
    EXPECT_EQ(a.Volume, b.Volume);
    EXPECT_EQ(a.RVolume, b.RVolume);
    EXPECT_EQ(a.Cart_Frame, b.Cart_Frame);
}

class Cell_Object : public ::testing::Test {
  protected:
    // The shared state outlives a test, so the cell data and the frame are reset first. This also
    // zeroes PARAM_ESD, which the first test relies on.
    void SetUp() override {
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().SETTINGS_DATA.cartesian_frame = Cartesian_Frame{};
        // No angle is 90 degrees, so every off-diagonal term of the metric takes part in the
        // comparisons.
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.4f, 6.1f, 7.3f, 88.0f, 101.5f, 93.0f};
    }
    // Puts the default frame back, so that a frame chosen in one test does not reach code that
    // runs later in the same process.
    void TearDown() override { Shared_State().SETTINGS_DATA.cartesian_frame = Cartesian_Frame{}; }
    // Builds the reference record straight from the library, using PARAM as it stands at the call,
    // and leaves the shared record alone.
    static Cell_Type Library_Cell(char frame) {
        Cell_Type cell;
        const auto& p = Shared_State().CELL_AND_BEAM_DATA.PARAM;
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, cell, std::string(1, frame));
        return cell;
    }
};

TEST_F(Cell_Object, UncertaintiesAreCopiedAndChangeNothingElse) {
    CREATE_CELL_OBJECT();
    // A copy, not a reference: the next CREATE_CELL_OBJECT overwrites the shared record, and this
    // one has to keep the state before the uncertainties.
    const Cell_Type plain = Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL;
    Expect_Same_Derived(plain, Library_Cell('A'));
    EXPECT_EQ(plain.Lengths_Std, (LTMD::Vec3<float>{0, 0, 0}));
    EXPECT_EQ(plain.Angles_Std, (LTMD::Vec3<float>{0, 0, 0}));

    Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD = {0.001f, 0.002f, 0.003f, 0.01f, 0.02f, 0.03f};
    CREATE_CELL_OBJECT();
    const Cell_Type& with_esd = Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL;
    Expect_Same_Derived(with_esd, plain);
    EXPECT_EQ(with_esd.Lengths_Std, (LTMD::Vec3<float>{0.001f, 0.002f, 0.003f}));
    EXPECT_EQ(with_esd.Angles_Std, (LTMD::Vec3<float>{0.01f, 0.02f, 0.03f}));

    // A second call on unchanged data gives the same record.
    CREATE_CELL_OBJECT();
    Expect_Same_Derived(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL, plain);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL.Lengths_Std, with_esd.Lengths_Std);
}

TEST_F(Cell_Object, FrameOfTheSettings) {
    CREATE_CELL_OBJECT();
    const Cell_Type a_frame = Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL;
    // The record's frame letter comes from the first member; the second is its description.
    Shared_State().SETTINGS_DATA.cartesian_frame = {"C", "x // c"};
    CREATE_CELL_OBJECT();
    const Cell_Type& c_frame = Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL;
    EXPECT_EQ(a_frame.Cart_Frame, 'A');
    EXPECT_EQ(c_frame.Cart_Frame, 'C');
    Expect_Same_Derived(c_frame, Library_Cell('C'));
    // The frame only turns the Cartesian axes against the crystal. The orthogonalisation matrix
    // therefore changes, while the metric tensor and the volume must stay equal to the last bit.
    EXPECT_NE(c_frame.Cr_Orth_cel, a_frame.Cr_Orth_cel);
    EXPECT_EQ(c_frame.GD, a_frame.GD);
    EXPECT_EQ(c_frame.Volume, a_frame.Volume);
}

TEST_F(Cell_Object, ZeroAngleAndRefusedCell) {
    // Element 4 is the second angle, Angles[1] in the record. A zero there is read as 90 degrees
    // in the record only; PARAM keeps the zero.
    Shared_State().CELL_AND_BEAM_DATA.PARAM[4] = 0.0f;
    CREATE_CELL_OBJECT();
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL.Angles[1], 90.0f);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[4], 0.0f);

    // The library's refusal stays for the caller; the uncertainties are copied all the same.
    Shared_State().CELL_AND_BEAM_DATA.PARAM[0] = -1.0f;
    Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD = {0.5f, 0, 0, 0, 0, 0};
    CREATE_CELL_OBJECT();
    EXPECT_TRUE(LTMD_Unit_Cell::Cell_Error_Flag);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL.Lengths_Std[0], 0.5f);
    // The error flag belongs to the library and not to the shared state, so SetUp would not clear
    // it for the next test.
    LTMD_Unit_Cell::Clear_Cell_Metrics_Error();
}

}  // namespace
