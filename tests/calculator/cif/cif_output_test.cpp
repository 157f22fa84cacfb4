// The shared CIF output routines: accent escapes, cell items in value(esd) form, the sample
// identifier of a CIF, single lines.
#include "calculator/cif/cif_output.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/fractions_accents.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

class CifOutput : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        VERNADIN_INIT();
        DEF_ACCENTS();
    }
    static void Open_Output() {
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "out.cif", options).ok());
    }
    static std::vector<std::string> Output() {
        (void)runtime::Close(CIF_OUTPUT_UNIT);
        return Calculator_Test::Read_Lines("out.cif");
    }
};

TEST_F(CifOutput, AccentedLettersBecomeTheirEscapes) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"\xE9l\xE8ve", "\\'el\\`eve"},
        // several letters, the last ones at the very end of the text
        {"Fran\xE7ois Mu\xF1oz No\xEBl \xE0 \xEE\xFC", "Fran\\,cois Mu\\~noz No\\\"el \\`a \\^i\\\"u"},
        {"Durand, 12 rue des Lilas", "Durand, 12 rue des Lilas"},
        {"\xC9mile", "\xC9mile"},          // capital E acute: not in the table
        // UTF-8 text: the table's letters become their escapes, other letters stay whole (an
        // en dash E2 80 93 and a Chinese name E5 BC A0, E8 89 BA once lost their lead bytes,
        // taken for the Latin-1 a circumflex and e grave).
        {"\xC3\xA9t\xC3\xA9", "\\'et\\'e"},
        {"Universit\xC3\xA9 \xE2\x80\x93 Paris", "Universit\\'e \xE2\x80\x93 Paris"},
        {"\xE5\xBC\xA0\xE8\x89\xBA", "\xE5\xBC\xA0\xE8\x89\xBA"},
        {"\xC3\x89mile", "\xC3\x89mile"},  // capital E acute: not in the table
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        VERIF_CIF_CHARACTER(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST_F(CifOutput, AGrowingTextKeepsItsFirst256Characters) {
    std::string text(200, 'a');
    text += std::string(40, '\xE9');
    VERIF_CIF_CHARACTER(text);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text.substr(200, 6), "\\'e\\'e");
}

TEST_F(CifOutput, CellItemsCarryTheirEsdInUnitsOfTheLastDecimal) {
    struct Case {
        int n;
        float value, esd;
        bool after_p4p;
        std::string line;
    };
    const std::string a = "_cell_length_a" + std::string(22, ' ');
    const std::string alpha = "_cell_angle_alpha" + std::string(19, ' ');
    const std::string volume = "_cell_volume" + std::string(24, ' ');
    const std::vector<Case> cases = {
        {1, 10.1234f, 0.0012f, false, a + "  10.12340(120)"},
        {1, 10.1234f, 0.0f, false, a + "  10.12340"},
        {1, 10.1234f, 0.000004f, false, a + "  10.12340"},
        {1, 10.1234f, 0.000006f, false, a + "  10.12340(1)"},
        {1, 10.1234f, 0.0012f, true, a + "   10.1234(12)"},
        {1, 10.1234f, 1.5f, true, a + "   10.1234(1.5000)"},
        {1, 10.1234f, 12.5f, true, a + "   10.1234(12.5000)"},
        {4, 90.0f, 0.0f, false, alpha + "   90.0000"},
        {7, 500.25f, 150.0f, false, volume + "   500.250(?)"},
        {7, 500.25f, 0.12f, false, volume + "   500.250(120)"},
        // too wide for F10.3: written whole, never as asterisks
        {7, 1234567.0f, 0.0f, false, volume + "1234567.000"},
    };
    for (const Case& c : cases) {
        auto& cell = Shared_State().CELL_AND_BEAM_DATA;
        if (c.n <= 6) {
            cell.PARAM[static_cast<std::size_t>(c.n - 1)] = c.value;
            cell.PARAM_ESD[static_cast<std::size_t>(c.n - 1)] = c.esd;
        } else {
            cell.CELL_VOLUME = c.value;
            cell.CELL_VOLUME_ESD = c.esd;
        }
        Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME = c.after_p4p ? "sample.p4p" : "";
        EXPECT_EQ(Cif_Cell_Parameter_Line(c.n), c.line) << c.n << " " << c.value << " " << c.esd;
    }
}

TEST_F(CifOutput, CellItemAndBlankTextAreWrittenToTheirUnits) {
    Open_Output();
    Shared_State().CELL_AND_BEAM_DATA.PARAM[1] = 5.5f;
    WRITE_CIF_CELL_PARAMETER(2);
    WRITE_CIF(CIF_OUTPUT_UNIT, "   ");
    WRITE_CIF(CIF_OUTPUT_UNIT, "_cell_length_c 7.0   ");
    // The CIF output names an item once: the cell length written again is left out.
    WRITE_CIF_CELL_PARAMETER(2);
    EXPECT_EQ(Output(),
              (std::vector<std::string>{"_cell_length_b" + std::string(22, ' ') + "   5.50000", "", "_cell_length_c 7.0"}));
}

TEST_F(CifOutput, SampleIdentifierIsTheFirstDataBlockName) {
    struct Case {
        std::string file;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"# comment\ndata_abc\n_cell_length_a 5\n", "abc"},
        {"data_first\r\ndata_second\n", "first"},
        {"  data_x\n", "x"},                       // leading blanks before the block
        {"_audit_text 'see data_y'\ndata_z\n", "z"},  // "data_" inside a value names no block
        {"_cell_length_a 5\n", "kept"},
        {"", "kept"},
    };
    for (const Case& c : cases) {
        Calculator_Test::Write_File("in.cif", c.file);
        runtime::Open_Options options;
        options.status = runtime::Status::Old;
        options.access = runtime::Access::Read;
        ASSERT_TRUE(runtime::Open(30, "in.cif", options).ok());
        Shared_State().CIF_PARAMETER.sample_ID = "kept";
        GET_SAMPLE_ID(30);
        (void)runtime::Close(30);
        EXPECT_EQ(Shared_State().CIF_PARAMETER.sample_ID, c.expected) << c.file;
    }
}

TEST_F(CifOutput, SampleIdentifierFromMalformedFiles) {
    struct Case {
        std::string name, file, expected;
    };
    const std::vector<Case> cases = {
        {"empty", "", "kept"},
        {"truncated", "data", "kept"},
        {"no line end", "data_last", "last"},
        {"junk", std::string("\x00\xff\x01" "data\x7f\n\xfe\xfe", 11), "kept"},
        {"oversized line", std::string(100000, 'x') + "\ndata_after\n", "after"},
        // a name longer than a line of 256 characters keeps what fits
        {"oversized name", "data_" + std::string(400, 'n') + "\n", std::string(251, 'n')},
    };
    for (const Case& c : cases) {
        Calculator_Test::Write_File("in.cif", c.file);
        runtime::Open_Options options;
        options.status = runtime::Status::Old;
        options.access = runtime::Access::Read;
        ASSERT_TRUE(runtime::Open(30, "in.cif", options).ok());
        Shared_State().CIF_PARAMETER.sample_ID = "kept";
        GET_SAMPLE_ID(30);
        (void)runtime::Close(30);
        EXPECT_EQ(Shared_State().CIF_PARAMETER.sample_ID, c.expected) << c.name;
    }
}

TEST_F(CifOutput, SampleIdentifierOnAnUnconnectedUnitChangesNothing) {
    Shared_State().CIF_PARAMETER.sample_ID = "kept";
    GET_SAMPLE_ID(31);
    EXPECT_EQ(Shared_State().CIF_PARAMETER.sample_ID, "kept");
}

}  // namespace
