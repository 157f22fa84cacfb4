// The CIF default values: the sixteen APEX texts copied into the CIF item record, and in
// debug mode the dump of the applications, user, device and copied texts (expected lines written
// by gfortran: data/cif_default_values/debug_lines.f90).
#include "calculator/shell/cif_default_values.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using Calculator::Shared_State;

// Checks that CIF_DEFAULT_VALUES copies sixteen texts from CIF_PARAMETER_APEX to CIF_PARAMETER,
// and that it writes them to the debug file only in debug mode. SetUp fills the source record and
// the settings with known texts. Each test then sets the debug flags, opens the debug file and
// makes the call, in this order. The dump is read back from the file and compared, as whole lines,
// with a stored reference.
class CifDefaultValues : public testing::Test {
  protected:
    void SetUp() override {
        Shared_State().DEBUG = Calculator::Debug_State{};
        Shared_State().CIF_PARAMETER = Calculator::Cif_Parameter{};
        Shared_State().CIF_PARAMETER_APEX = Calculator::Cif_Parameter{};
        // A reference, so the assignments below fill the shared record itself.
        Calculator::Cif_Parameter& apex = Shared_State().CIF_PARAMETER_APEX;
        apex.MEASUREMENT_device_type = "'APEXII, Bruker-AXS'";
        apex.MEASUREMENT_method = "'CCD rotation images, thin slices'";
        apex.DIFFRACTION_detector = "'CCD plate'";
        apex.RADIATION_wavelength = "0.71073";
        apex.RADIATION_type = "MoK\\a";
        apex.RADIATION_source = "'fine-focus sealed tube'";
        apex.RADIATION_monochromator = "graphite";
        apex.RADIATION_probe = "x-ray";
        apex.COMPUTING_data_collection = "'Bruker APEX2 (Bruker, 2006)'";
        apex.COMPUTING_cell_refinement = "'Bruker APEX2 (Bruker, 2006)'";
        apex.COMPUTING_data_reduction = "'Bruker APEX2 (Bruker, 2006)'";
        apex.COMPUTING_structure_solution = "'SIR97 (Altomare et al., 1999)'";
        apex.COMPUTING_structure_refinement = "'SHELXL-97 (Sheldrick, 2008)'";
        apex.COMPUTING_molecular_graphics = "'ORTEP-3 (Farrugia, 1997)'";
        apex.COMPUTING_publication_material_1 = "'WinGX (Farrugia, 1999)'";
        apex.COMPUTING_publication_material_2 = "'local tables (Lab 3, 2024)'";
        // Items the defaults do not concern.
        apex.DIFFRACTION_source = "apex source";
        // These items have texts in the source record too, so a copy of the whole record would
        // show up as "apex device" where the first test expects "kept device".
        apex.MEASUREMENT_device = "apex device";
        apex.DIFFRACTION_detector_area = "apex area";

        // These settings matter only for the dump, whose expected lines are stored in
        // debug_lines.txt: a text changed here must be changed there as well. The empty MY_WORD
        // and the quoted editor path cover an application without a command and one with a blank
        // in its path.
        Calculator::Settings_Data& s = Shared_State().SETTINGS_DATA;
        s.MY_BROWSER = {"firefox --new-window", false};
        s.MY_EDITOR = {"\"/opt/my editor/ed\"", false};
        s.MY_WORD = {"", false};
        s.MY_PDFLATEX = {"pdflatex", false};
        s.USER_name = "Curie";
        s.USER_first_name = "Marie";
        s.USER_address = "Rue d'Ulm, Paris";
        s.USER_web = "https://example.org/~mc";
        s.DEVICE_diffractometer = "APEXII";
        s.DEVICE_lab = "Lab 3";
        s.DEVICE_radiation = "X_MO";
        s.DEVICE_wave = "0.71073";
    }
    void TearDown() override {
        (void)runtime::Close(Shared_State().DEBUG.debug_unit);
        // Only after the close, since the reset also overwrites the unit number the close needs.
        // The unit may be closed already by Debug_Lines_From_Dashes, and the result of the close
        // is ignored.
        Shared_State().DEBUG = Calculator::Debug_State{};
    }

    // The debug file's lines, trailing blanks removed, from its line of dashes on (none when
    // the debug trace wrote no such line).
    static std::vector<std::string> Debug_Lines_From_Dashes() {
        (void)runtime::Close(Shared_State().DEBUG.debug_unit);
        // The file is read only after its unit is closed, so that lines still held in a buffer are
        // in it. Nothing more can be traced to it after this call.
        std::vector<std::string> lines;
        for (const std::string& line : Calculator_Test::Read_Lines("vernadin_debug.txt"))
            lines.emplace_back(LTMD_Text_Utilities::Trim_Right(line));
        // The line looked for is one blank and 60 dashes, compared after trimming. Whatever the
        // trace wrote before it is left out. If it is missing, find gives the end, and the range
        // returned is empty.
        const auto dashes = std::find(lines.begin(), lines.end(), " " + std::string(60, '-'));
        return {dashes, lines.end()};
    }

    Calculator_Test::Scratch_Folder folder;
};

TEST_F(CifDefaultValues, the_sixteen_apex_texts_replace_the_cif_items_and_nothing_else) {
    // Three items the call must leave alone, followed by two it must overwrite; different old
    // texts tell the two groups apart.
    Shared_State().CIF_PARAMETER.DIFFRACTION_source = "kept source";
    Shared_State().CIF_PARAMETER.MEASUREMENT_device = "kept device";
    Shared_State().CIF_PARAMETER.DIFFRACTION_detector_area = "kept area";
    Shared_State().CIF_PARAMETER.RADIATION_type = "CuK\\a";
    Shared_State().CIF_PARAMETER.COMPUTING_publication_material_2 = "old text";
    Shared_State().DEBUG.Debug_mode = false;
    // The file is opened although debug mode is off, so that the check at the end covers this call
    // as well.
    Calculator::OPEN_DEBUG_FILE();
    Calculator::CIF_DEFAULT_VALUES();

    // Starts from all the source texts and puts back the three kept ones, which leaves exactly the
    // sixteen copied items equal to the source.
    Calculator::Cif_Parameter expected = Shared_State().CIF_PARAMETER_APEX;
    expected.DIFFRACTION_source = "kept source";
    expected.MEASUREMENT_device = "kept device";
    expected.DIFFRACTION_detector_area = "kept area";
    // Lists the items for one comparison: the sixteen copied and the three kept, 19 in all. An
    // item added to Cif_Parameter is checked only once it is listed here too.
    const auto fields = [](const Calculator::Cif_Parameter& c) {
        return std::vector<std::string>{c.DIFFRACTION_source, c.RADIATION_wavelength, c.RADIATION_type, c.RADIATION_source,
                                        c.RADIATION_monochromator, c.RADIATION_probe, c.MEASUREMENT_device,
                                        c.MEASUREMENT_device_type, c.MEASUREMENT_method, c.DIFFRACTION_detector,
                                        c.DIFFRACTION_detector_area, c.COMPUTING_data_collection,
                                        c.COMPUTING_cell_refinement, c.COMPUTING_data_reduction,
                                        c.COMPUTING_structure_solution, c.COMPUTING_structure_refinement,
                                        c.COMPUTING_molecular_graphics, c.COMPUTING_publication_material_1,
                                        c.COMPUTING_publication_material_2};
    };
    EXPECT_EQ(fields(Shared_State().CIF_PARAMETER), fields(expected));
    // A literal text, so the test does not rest only on comparing two records filled from the same
    // source. It also shows that the single quotes are part of the value and are copied with it.
    EXPECT_EQ(Shared_State().CIF_PARAMETER.RADIATION_source, "'fine-focus sealed tube'");
    // Without debug mode the debug file receives nothing.
    EXPECT_TRUE(Debug_Lines_From_Dashes().empty());
}

TEST_F(CifDefaultValues, debug_mode_dumps_the_applications_user_device_and_copied_texts) {
    Shared_State().DEBUG.Debug_mode = true;
    // Both flags are set before the file is opened and before the call that writes the dump.
    Shared_State().DEBUG.Debug_mod_level_2 = true;
    Calculator::OPEN_DEBUG_FILE();
    // A build without the debug trace makes no file; the test is then skipped and not failed.
    if (!std::filesystem::exists("vernadin_debug.txt")) GTEST_SKIP() << "the debug trace is not in this build";
    Calculator::CIF_DEFAULT_VALUES();

    std::vector<std::string> expected;
    for (const std::string& line :
         Calculator_Test::Read_Lines(std::string(REFINORA_TEST_DATA) + "/cif_default_values/debug_lines.txt"))
        expected.emplace_back(LTMD_Text_Utilities::Trim_Right(line));
    // ASSERT ends the test here if the reference is missing or cut short. With an empty reference,
    // a dump that wrote nothing would otherwise count as equal.
    ASSERT_EQ(expected.size(), 29u);
    // The lines read back begin with the line of dashes, so the reference must begin with it too.
    EXPECT_EQ(Debug_Lines_From_Dashes(), expected);
}

}  // namespace
