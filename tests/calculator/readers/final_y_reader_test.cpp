// The final.y readers: wavelength, cell, modulation vectors and reflections read in turn from
// one open file, the attribute readers, the lines that are not recognised, and the files that
// end the program or end the reflections.
#include "calculator/readers/final_y_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/program_stop.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Report_Test;
using Calculator_Test::Write_File;

// Gives the readers a known table of target wavelengths and a final.y file of the test's own text.
// X_TARGET belongs to the shared state, so the fixture saves it before changing it and puts it
// back at the end.
class Final_Y : public Report_Test {
  protected:
    void SetUp() override {
        Report_Test::SetUp();
        saved_targets_ = Shared_State().X_TARGET;
        // The position in this list is the index in X_TARGET. The tests rely on two entries:
        // TARGET="MO" must give the second, 0.70932, and TARGET="CU" the third, 1.5406.
        const float k_alpha_1[] = {0.55942f, 0.70932f, 1.5406f, 1.65794f, 1.789f, 1.93608f, 2.28975f};
        for (int i = 0; i < 7; ++i) Shared_State().X_TARGET[i].wave = {k_alpha_1[i], 0.0f, 0.0f};
    }
    void TearDown() override {
        Shared_State().X_TARGET = saved_targets_;
        Report_Test::TearDown();
    }
    // Can be called several times in one test: it closes the unit first, ignoring the result
    // because nothing may be open yet, and reading then starts at the top of the new text. A
    // failed ASSERT_TRUE leaves this helper but not the calling test.
    void Open(const std::string& text) {
        (void)runtime::Close(FINAL_Y_UNIT);
        Write_File(Folder() / "final.y", text);
        ASSERT_TRUE(runtime::Open(FINAL_Y_UNIT, "final.y").ok());
    }

  private:
    std::array<X_Target, 7> saved_targets_;
};

// The SOURCE line is indented and still counts, but the indented DIMENSIONS line must not: the
// cell is expected to start with 5.431, not 9.9.
const std::string Header =
    "<?xml version=\"1.0\"?>\n"
    "<EVAL>\n"
    "   <SOURCE TYPE=\"tube\" TARGET=\"MO\" POWER=\"50\"/>\n"
    " <DIMENSIONS TYPE=\"standard\" A=\"9.9\"/>\n"
    "<DIMENSIONS TYPE=\"standard\" A=\"5.4310\" B=\"7.8200\" C=\"9.1000\" ALPHA=\"90.0\" BETA=\"101.25\" GAMMA=\"90\"/>\n";

// The order of the calls matters, because each reader goes on from where the previous one left the
// unit. The modulation reader goes as far as </CELL>, which leaves the reflections for the calls
// that follow.
TEST_F(Final_Y, An_Unmodulated_File_Read_In_Turn) {
    Open(Header +
         "</CELL>\n"
         "<REFLECTION>\n"
         "<INDEX H=\"1\" K=\"-2\" L=\"3\"/>\n"
         "<INTENSITY I=\"1234.5\" SIGMA=\"12.5\"/>\n"
         "</REFLECTION>\n"
         "<REFLECTION>\n"
         " <INDEX H=\"9\" K=\"9\" L=\"9\"/>\n"
         "<INTENSITY I=\"10\" SIGMA=\"1\"/>\n"
         "</REFLECTION>\n");
    float wavelength = 0.0f;
    GET_WAVELENGTH_FROM_FINAL_Y_FILE(FINAL_Y_UNIT, wavelength);
    EXPECT_FLOAT_EQ(wavelength, 0.70932f);
    std::array<float, 6> cell{};
    GET_CELL_PARAMETERS_FROM_FINAL_Y_FILE(FINAL_Y_UNIT, cell);
    EXPECT_EQ(cell, (std::array<float, 6>{5.431f, 7.82f, 9.1f, 90.0f, 101.25f, 90.0f}));
    // Both start with wrong values, so the reader has to write false and 0 itself when it finds no
    // vector.
    bool found = true;
    int count = 7;
    GET_MODULATION_VECT(FINAL_Y_UNIT, found, count);
    EXPECT_FALSE(found);
    EXPECT_EQ(count, 0);
    // The two empty lines are the frame that encloses the vector lines in a modulated file; here
    // nothing stands between them.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"", ""}));

    // These variables are shared by the three calls below on purpose, so that values carried over
    // from one reflection to the next can be seen.
    int h = 0, k = 0, l = 0;
    float intensity = 0.0f, sigma = 0.0f;
    bool ok = false;
    READ_REFLEXION_FROM_FINAL_Y(FINAL_Y_UNIT, h, k, l, intensity, sigma, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ((std::array<int, 3>{h, k, l}), (std::array<int, 3>{1, -2, 3}));
    EXPECT_FLOAT_EQ(intensity, 1234.5f);
    EXPECT_FLOAT_EQ(sigma, 12.5f);
    // An indented INDEX line is not one: the previous indices stay.
    READ_REFLEXION_FROM_FINAL_Y(FINAL_Y_UNIT, h, k, l, intensity, sigma, ok);
    // The reflection is reported as read although its INDEX line was not recognised, so the caller
    // gets 1 -2 3 again with the new intensity 10.
    EXPECT_TRUE(ok);
    EXPECT_EQ((std::array<int, 3>{h, k, l}), (std::array<int, 3>{1, -2, 3}));
    EXPECT_FLOAT_EQ(intensity, 10.0f);
    READ_REFLEXION_FROM_FINAL_Y(FINAL_Y_UNIT, h, k, l, intensity, sigma, ok);
    // The file is exhausted: ok turns false and the intensity of the previous call is left in
    // place, so a caller must test ok before using the values.
    EXPECT_FALSE(ok);
    EXPECT_FLOAT_EQ(intensity, 10.0f);
}

TEST_F(Final_Y, A_Modulated_File) {
    // The indented QVEC line with the 9s must not be counted, which gives two vectors and not
    // three. The reflections have no closing tags, and the reader must manage without them.
    Open(Header +
         "<QVEC TYPE=\"MODULATED\" DH=\"0.5\" DK=\"0\" DL=\"0.25\"/>\n"
         " <QVEC TYPE=\"MODULATED\" DH=\"9\" DK=\"9\" DL=\"9\"/>\n"
         "<QVEC TYPE=\"MODULATED\" DH=\"0.1\" DK=\"0.2\" DL=\"-0.3\"/>\n"
         "</CELL>\n"
         "<REFLECTION>\n<INDEX H=\"1\" K=\"2\" L=\"3\" M1=\"0\" M2=\"-1\"/>\n<INTENSITY I=\"5\" SIGMA=\"0.5\"/>\n"
         "<REFLECTION>\n<INDEX H=\"1\" K=\"2\" L=\"3\" M1=\"2\" M2=\"0\"/>\n<INTENSITY I=\"6\" SIGMA=\"0.5\"/>\n"
         "<REFLECTION>\n<INDEX H=\"4\" K=\"5\" L=\"6\" M1=\"0\" M2=\"0\"/>\n<INTENSITY I=\"7\" SIGMA=\"0.5\"/>\n");
    float wavelength = 0.0f;
    std::array<float, 6> cell{};
    GET_WAVELENGTH_FROM_FINAL_Y_FILE(FINAL_Y_UNIT, wavelength);
    GET_CELL_PARAMETERS_FROM_FINAL_Y_FILE(FINAL_Y_UNIT, cell);
    bool found = false;
    int count = 0;
    (void)Texts();
    GET_MODULATION_VECT(FINAL_Y_UNIT, found, count);
    EXPECT_TRUE(found);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"", " . Modulation vector #1   :   0.5000  0.0000  0.2500",
                                                 " . Modulation vector #2   :   0.1000  0.2000 -0.3000", ""}));
    // In these cases m equals the order times the number of its vector: M2="-1" gives -1 * 2 = -2,
    // M1="2" gives 2 * 1 = 2, and a main reflection gives 0.
    const int expected_m[] = {-2, 2, 0};
    for (int expected : expected_m) {
        // m starts at 99 because 0 is a valid result: the third reflection expects it, and an m
        // left unwritten would otherwise pass.
        int h = 0, k = 0, l = 0, m = 99;
        float intensity = 0.0f, sigma = 0.0f;
        bool ok = false;
        // count is the number of vectors found by GET_MODULATION_VECT, 2 here, so that call has to
        // come first.
        READ_MOD_REFLEXION_FROM_FINAL_Y(FINAL_Y_UNIT, h, k, l, m, intensity, sigma, count, ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(m, expected);
    }
    int h = 0, k = 0, l = 0, m = 0;
    float intensity = 0.0f, sigma = 0.0f;
    bool ok = true;
    READ_MOD_REFLEXION_FROM_FINAL_Y(FINAL_Y_UNIT, h, k, l, m, intensity, sigma, count, ok);
    EXPECT_FALSE(ok);
}

TEST_F(Final_Y, Attribute_Values) {
    struct Case {
        const char* line;
        const char* mark;
        float value;
        const char* rest;
    };
    // The line is consumed up to and including the value, its closing quote and the blank after
    // it. In the second case asking for A also drops ALPHA, which stands before it, so attributes
    // have to be asked for in the order in which they stand on the line.
    const Case cases[] = {
        {"A=\"5.4310\" B=\"7.8200\"/>", "A=\"", 5.431f, "B=\"7.8200\"/>"},
        {"ALPHA=\"90\" A=\"3.5\"/>", "A=\"", 3.5f, "/>"},  // "A" is not the end of ALPHA
        {"A=\"\" B=\"1\"", "A=\"", -1.0f, "B=\"1\""},     // empty value: unchanged
        {"A=\"abc\" B=\"1\"", "A=\"", -1.0f, "B=\"1\""},  // not a number: unchanged
        {"B=\"1\"", "A=\"", -1.0f, "B=\"1\""},            // absent: line unchanged
        {"A=\"2.5", "A=\"", 2.5f, ""},                    // no closing quote
    };
    for (const Case& c : cases) {
        float value = -1.0f;
        std::string line = c.line;
        GET_REAL_VALUE_FROM_FINAL_Y(c.mark, value, line);
        EXPECT_FLOAT_EQ(value, c.value) << c.line;
        EXPECT_EQ(line, c.rest) << c.line;
    }
    int index = 0;
    std::string line = "H=\"-7\" K=\"1\"";
    GET_INTEGER_VALUE_FROM_FINAL_Y("H=\"", index, line);
    EXPECT_EQ(index, -7);
}

// Files that end the program with their message, each between empty lines.
TEST_F(Final_Y, Files_That_Stop_The_Program) {
    struct Case {
        const char* name;
        std::string text;
        bool cell;  // the stop comes from the cell reader
        const char* message;
    };
    // The target name is matched with its case: "Cu" is found but has no entry, which gives a
    // different message from a file with no SOURCE line. The length 14 of the junk text leaves out
    // its final newline, so the last line is unterminated.
    const Case cases[] = {
        {"empty", "", false, " ... No wavelength  in the final.y file !!"},
        {"target in lower case", "<SOURCE TYPE=\"tube\" TARGET=\"Cu\"/>\n", false,
         " ... No available wavelength  in the final.y file !!"},
        {"junk", std::string("\x01\xff<SOURCE\n<<>>\n", 14), false, " ... No wavelength  in the final.y file !!"},
        {"truncated before the cell", "<SOURCE TYPE=\"tube\" TARGET=\"CU\"/>\n<DIMENSIONS TYPE=\"reduced\" A=\"1\"/>\n",
         true, " ... No cell parameters in the final.y file !!"},
    };
    for (const Case& c : cases) {
        Open(c.text);
        (void)Texts();
        float wavelength = 0.0f;
        std::array<float, 6> cell{};
        try {
            GET_WAVELENGTH_FROM_FINAL_Y_FILE(FINAL_Y_UNIT, wavelength);
            // Reached only when the wavelength reader has returned, which is right just for the
            // case whose stop comes from the cell reader.
            EXPECT_TRUE(c.cell) << c.name;
            EXPECT_FLOAT_EQ(wavelength, 1.5406f) << c.name;
            GET_CELL_PARAMETERS_FROM_FINAL_Y_FILE(FINAL_Y_UNIT, cell);
            ADD_FAILURE() << c.name << ": no stop";
        } catch (const Calculator_Stop& stop) {
            EXPECT_NE(stop.status, 0) << c.name;
        }
        // The exact list also shows that the wavelength reader printed nothing before the cell
        // reader stopped.
        EXPECT_EQ(Texts(), (std::vector<std::string>{"", c.message, ""})) << c.name;
    }
    // No file on the unit: the read fails, with the message of a problem.
    (void)runtime::Close(FINAL_Y_UNIT);
    (void)Texts();
    float wavelength = 0.0f;
    EXPECT_THROW(GET_WAVELENGTH_FROM_FINAL_Y_FILE(FINAL_Y_UNIT, wavelength), Calculator_Stop);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"", " ... Problem reading wavelength value in final.y file !!", ""}));
    // More than three vectors: the first three are kept, with a message.
    std::string four;
    for (int i = 1; i <= 4; ++i) four += "<QVEC TYPE=\"MODULATED\" DH=\"0." + std::to_string(i) + "\" DK=\"0\" DL=\"0\"/>\n";
    // There is no header here: the modulation reader can start at the top of a file, as it needs
    // only the QVEC lines and </CELL>.
    Open(four + "</CELL>\n");
    bool many_found = false;
    int many = 0;
    GET_MODULATION_VECT(FINAL_Y_UNIT, many_found, many);
    EXPECT_TRUE(many_found);
    EXPECT_EQ(many, 3);
    // The end of the file before </CELL>: no vector, quietly, even after a QVEC line.
    Open("<QVEC TYPE=\"MODULATED\" DH=\"1\" DK=\"0\" DL=\"0\"/>\n");
    bool found = true;
    int count = 5;
    (void)Texts();
    GET_MODULATION_VECT(FINAL_Y_UNIT, found, count);
    EXPECT_FALSE(found);
    EXPECT_EQ(count, 0);
    // Even the two empty lines of the unmodulated report are absent in this case.
    EXPECT_TRUE(Texts().empty());
}

}  // namespace
