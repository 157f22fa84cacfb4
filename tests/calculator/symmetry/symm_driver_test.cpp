// The SYMM driver: each operator converted from the form it was given in, and the listing, site
// report or application to atoms it hands the list to.
#include "calculator/symmetry/symm_driver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "tests/calculator/symmetry/symm_test_support.hpp"

namespace {

using namespace Calculator;

// A plain global, because the site-info hook is a bare function pointer and its recorder can carry
// no state of its own. It holds the kinds in the order of the calls.
std::vector<std::string> site_calls;
void Record_Site_Info(std::string_view kind) { site_calls.emplace_back(kind); }

class Symm_Driver : public Symm_Test::Symm_Fixture {
  protected:
    // The base set-up goes first, so the pointer saved here is the one left by VERNADIN_INIT and
    // the recorder is put in after it.
    void SetUp() override {
        Symm_Fixture::SetUp();
        site_calls.clear();
        saved_ = Shared_State().ACTIONS.GET_SITE_INFO;
        Shared_State().ACTIONS.GET_SITE_INFO = Record_Site_Info;
    }
    // The shared state outlives the test, so the saved hook goes back before the base ends;
    // otherwise the recorder would stay in place after this fixture.
    void TearDown() override {
        Shared_State().ACTIONS.GET_SITE_INFO = saved_;
        Symm_Fixture::TearDown();
    }
    // Writes slot 0 and sets the count to 1, so repeated calls in a loop still leave one atom. The
    // three coordinates differ so that a swapped row would show.
    static void One_Atom() {
        Shared_State().ATOM_LIST_DATA.atom_count = 1;
        Shared_State().ATOM_LIST_DATA.ATOM_LABEL[0] = "O1";
        Shared_State().ATOM_LIST_DATA.ATOM_TYP[0] = "O";
        Shared_State().ATOM_LIST_DATA.ATOM_COORD[0] = {0.1f, 0.2f, 0.3f};
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

  private:
    void (*saved_)(std::string_view) = nullptr;
};

TEST_F(Symm_Driver, Matrix_Line_Gets_Its_Texts_Silently) {
    // Each group of four is a rotation row and its translation: 1, 0, 0, 0.5 becomes +x+1/2. The
    // leading plus is the writer's form.
    Add_Matrix_Operator({1, 0, 0, 0.5f, 0, -1, 0, 0.5f, 0, 0, -1, 0});
    DECODE_SYM_OP();
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[0], (Text_Row<3>{"+x+1/2", "-y+1/2", "-z"}));
    EXPECT_TRUE(Log().empty());
}

TEST_F(Symm_Driver, Text_Line_Gets_Its_Matrices_And_Keeps_Its_Text) {
    Add_Text_Operator("x+1/2", "-y+1/2", "-z");
    DECODE_SYM_OP();
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_ROT[0], (Mat3<float>{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}));
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_TRANS[0], (Vec3<float>{0.5f, 0.5f, 0.0f}));
    // Still "x+1/2" and not "+x+1/2", which shows that the text was not written anew from the
    // matrices.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[0], (Text_Row<3>{"x+1/2", "-y+1/2", "-z"}));
}

// A text line, then a matrix line: each keeps the form of its own line.
TEST_F(Symm_Driver, Mixed_List_Converts_Each_Operator_From_Its_Own_Form) {
    Add_Text_Operator("-x", "y+1/2", "-z");
    // Added last, this operator leaves the list-wide flags at matrix form. Only
    // SYMM_OP_MATRIX_FORM[0] still says that operator 0 came as text; going by the list-wide flag
    // would rebuild its text from a matrix nobody filled.
    Add_Matrix_Operator({0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0.25f});
    DECODE_SYM_OP();
    const Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
    EXPECT_EQ(s.SYMM_OP_ROT[0], (Mat3<float>{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}));
    EXPECT_EQ(s.SYMM_OP_STRING[0], (Text_Row<3>{"-x", "y+1/2", "-z"}));
    EXPECT_EQ(s.SYMM_OP_STRING[1], (Text_Row<3>{"-y", "+x", "+z+1/4"}));
    EXPECT_EQ(s.SYMM_OP_ROT[1], (Mat3<float>{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}));
}

TEST_F(Symm_Driver, Listing_When_Asked_And_Atoms_Without_Group_Get_The_Operators) {
    Add_Text_Operator("-x", "y+1/2", "-z");
    One_Atom();
    Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_SYM_OP = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_APPLY_OP = true;
    DECODE_SYM_OP();
    const std::vector<std::string> lines = Log();
    EXPECT_TRUE(Has(lines, ">>> SYMMETRY OPERATORS: <<<"));
    // The atom 0.1, 0.2, 0.3 under -x, y+1/2, -z: the second coordinate is 0.2 + 0.5 = 0.7, the
    // others change sign.
    EXPECT_TRUE(Has(lines, "ATOM:     O1_1     O -0.10000  0.70000 -0.30000"));
    EXPECT_TRUE(site_calls.empty());
}

TEST_F(Symm_Driver, Group_Defined_Gives_The_Site_Report_In_The_Form_Asked) {
    // The first flag set wins, in the order rcf, rcf_mag, plain, and gives a single call. The
    // plain report passes an empty kind, which is not the same as no call at all in the last case.
    struct Case {
        bool rcf, rcf_mag, plain;
        std::vector<std::string> calls;
    } cases[] = {{true, true, true, {"rcf"}},
                 {false, true, true, {"rcf_mag"}},
                 {false, false, true, {""}},
                 {false, false, false, {}}};
    for (const Case& c : cases) {
        site_calls.clear();
        // SetUp runs once for the whole test, so without this the operators would pile up from
        // case to case.
        Shared_State().SYMMETRY_DATA.SYMM_OP_count = 0;
        Add_Text_Operator("x", "y", "z");
        One_Atom();
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
        Shared_State().KEYWORD_FLAGS.KEYWORD_APPLY_OP = true;
        Shared_State().KEYWORD_FLAGS.SITE_INFO_RCF = c.rcf;
        Shared_State().KEYWORD_FLAGS.SITE_INFO_RCF_MAG = c.rcf_mag;
        Shared_State().KEYWORD_FLAGS.KEYWORD_SITE_INFO = c.plain;
        DECODE_SYM_OP();
        EXPECT_EQ(site_calls, c.calls);
        EXPECT_FALSE(Has(Log(), "ATOM:"));  // APPLY_OP has no effect with a group
    }
}

TEST_F(Symm_Driver, No_Atoms_Neither_Site_Report_Nor_Application) {
    Add_Text_Operator("-x", "-y", "-z");
    Shared_State().KEYWORD_FLAGS.KEYWORD_APPLY_OP = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_SITE_INFO = true;
    DECODE_SYM_OP();
    // The first run had no group, where APPLY_OP would act; this one has a group, where SITE_INFO
    // would. Both paths thus meet the empty atom list.
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    DECODE_SYM_OP();
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(site_calls.empty());
}

}  // namespace
