// The CIF reference blocks of the diffractometers, program sets and absorption programs:
// which record and field feeds each line, the order and layout of the lines, the keys that
// select nothing, and the hand-over to the CIF writer while an archive CIF is completed.
#include "calculator/shared/reference_blocks.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

// Every field of a device copy names its record and itself, so a line shows where it came from.
void Fill(Cif_Parameter& p, const std::string& device) {
    // The single quotes are part of the stored value: for KCCD, text("source") gives 'KCCD
    // source', quotes included, and the expected lines show it in that form.
    const auto text = [&](const char* field) { return "'" + device + " " + field + "'"; };
    // Starting from a default record means a second Fill of the same record leaves nothing behind
    // from the first.
    p = Cif_Parameter{};
    p.DIFFRACTION_source = text("source");
    p.RADIATION_wavelength = text("wavelength");
    p.RADIATION_type = text("type");
    p.RADIATION_source = text("radiation source");
    p.RADIATION_monochromator = text("monochromator");
    p.RADIATION_probe = text("probe");
    p.MEASUREMENT_device = text("device");
    p.MEASUREMENT_device_type = text("device type");
    p.MEASUREMENT_method = text("method");
    p.DIFFRACTION_detector = text("detector");
    p.DIFFRACTION_detector_area = text("detector area");
    p.COMPUTING_data_collection = text("collection");
    p.COMPUTING_cell_refinement = text("refinement");
    p.COMPUTING_data_reduction = text("reduction");
}

const std::string Rule = "#----------------------------------------------------------------------------#";

// The lines as the log holds them: two blanks in front, a blank line as three blanks.
Lines Logged_Form(const Lines& lines) {
    Lines out;
    for (const std::string& line : lines) out.push_back(line.empty() ? "   " : "  " + line);
    return out;
}

// Record_Cif_Key is a plain function without access to the fixture, so the keys it receives
// collect at namespace level and have to be cleared between tests and between cases.
std::vector<std::string> Cif_Keys;
void Record_Cif_Key(std::string_view key) { Cif_Keys.emplace_back(key); }

// The fixture gives each device record texts bearing its own name, installs a recorder in place of
// the CIF writer, and runs WRITE_REF with the log in a scratch folder. A test can thus tell which
// record fed a line, and whether a key went to the log or to the CIF writer.
struct Reference_Blocks : ::testing::Test {
    Calculator_Test::Scratch_Folder folder;
    Calculator_Services saved_services = Shared_State().SERVICES;
    void SetUp() override {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Fill(Shared_State().CIF_PARAMETER_KCCD, "KCCD");
        Fill(Shared_State().CIF_PARAMETER_APEX, "APEX");
        Fill(Shared_State().CIF_PARAMETER_X2S, "X2S");
        Fill(Shared_State().CIF_PARAMETER_D8_VENTURE_CU, "D8_VENTURE_CU");
        Fill(Shared_State().CIF_PARAMETER_D8_VENTURE_MO, "D8_VENTURE_MO");
        Fill(Shared_State().CIF_PARAMETER_XCALIBUR, "XCALIBUR");
        Fill(Shared_State().CIF_PARAMETER_SUPERNOVA, "SUPERNOVA");
        // No expected block contains "CURRENT", so a line fed from this record instead of a device
        // copy fails the comparison.
        Fill(Shared_State().CIF_PARAMETER, "CURRENT");
        // The third entry carries two blanks after its closing quote; the EVAL block is expected
        // without them.
        Shared_State().PROGRAM_LIST.EVAL = {"'Collect (Nonius BV, 1997-2000)'", "'Dirax/lsq (1989-2000)'", "'EvalCCD (1990-2000)'  "};
        // Decoy texts: the DENZO block is expected from the KCCD record, so any of these showing
        // up in it fails the test.
        Shared_State().PROGRAM_LIST.DENZO = {"'DENZO list 1'", "'DENZO list 2'", "'DENZO list 3'"};
        Shared_State().ABSORPTION_TEXT.SADABS.CORRECTION_line = "_exptl_absorpt_correction_type                       multi-scan";
        // The two empty entries at the end of DETAILS are expected to give no lines: the SADABS
        // block ends at its second ";".
        Shared_State().ABSORPTION_TEXT.SADABS.DETAILS = {"_exptl_absorpt_process_details", ";", "[Sheldrick, G.M. (2002). SADABS]", ";",
                                          "", ""};
        Shared_State().ABSORPTION_TEXT.ABS_CRYSALIS.CORRECTION_line =
            "_exptl_absorpt_correction_type                          multi-scan";
        // Here the blank entry stands between two lines of text, and the block keeps it as a blank
        // line, unlike the empty entries that end the SADABS details.
        Shared_State().ABSORPTION_TEXT.ABS_CRYSALIS.DETAILS = {"_exptl_absorpt_process_details",
                                                ";",
                                                "  CrysAlisPro, Agilent Technologies, Version 1.171.36.28c",
                                                "   ",
                                                "  emplemented in SCALE3 ABSPACK scaling algorithm.",
                                                ";"};
        Cif_Keys.clear();
        Shared_State().SERVICES.WRITE_CIF_FILE = Record_Cif_Key;
    }
    void TearDown() override { Shared_State().SERVICES = saved_services; }
    // An empty result means that the key wrote nothing to the log. Replace empties the file on
    // each call, so lines of an earlier key cannot be mistaken for this one's.
    static Lines Logged(std::string_view key) {
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(LOG_UNIT, "vernadin.log", options).ok());
        testing::internal::CaptureStdout();
        WRITE_REF(key);
        (void)testing::internal::GetCapturedStdout();
        // The log is closed before it is read back, so the comparison sees the finished file.
        runtime::Close(LOG_UNIT);
        return Calculator_Test::Read_Lines("vernadin.log");
    }
};

TEST_F(Reference_Blocks, KccdBlockStartsWithItsRuleAndHasElevenItems) {
    // This layout differs from the other detectors' in more than its missing first blank line:
    // values start at column 41 instead of 35, source and device lines are added, and the device
    // and method items come last rather than first.
    const Lines expected = Logged_Form({
        Rule,
        "#                   DATA COLLECTION                                          #",
        Rule,
        "",
        "_diffrn_source                          'KCCD source'",
        "_diffrn_radiation_wavelength            'KCCD wavelength'",
        "_diffrn_radiation_type                  'KCCD type'",
        "_diffrn_radiation_source                'KCCD radiation source'",
        "_diffrn_radiation_monochromator         'KCCD monochromator'",
        "_diffrn_radiation_probe                 'KCCD probe'",
        "_diffrn_detector                        'KCCD detector'",
        "_diffrn_detector_area_resol_mean        'KCCD detector area'",
        "_diffrn_measurement_device              'KCCD device'",
        "_diffrn_measurement_device_type         'KCCD device type'",
        "_diffrn_measurement_method              'KCCD method'",
    });
    EXPECT_EQ(Logged("KCCD"), expected);
    // Trailing blanks of the key are ignored.
    EXPECT_EQ(Logged("KCCD    "), expected);
    // The current CIF texts, which the settings file may change, are never shown.
    Fill(Shared_State().CIF_PARAMETER, "OTHER");
    // The current record now says "OTHER" instead of "CURRENT", and the block must come out
    // unchanged.
    EXPECT_EQ(Logged("KCCD"), expected);
}

TEST_F(Reference_Blocks, AreaDetectorBlocksFromTheirOwnDeviceCopy) {
    // Each name serves both as the key passed to WRITE_REF and as the prefix SetUp gave that
    // record, so one expected block fits all six devices.
    for (const std::string device : {"APEX", "X2S", "D8_VENTURE_CU", "D8_VENTURE_MO", "XCALIBUR", "SUPERNOVA"}) {
        SCOPED_TRACE(device);
        const Lines expected = Logged_Form({
            "",
            Rule,
            "#                   DATA COLLECTION                                          #",
            Rule,
            "",
            "_diffrn_measurement_device_type   '" + device + " device type'",
            "_diffrn_measurement_method        '" + device + " method'",
            "_diffrn_radiation_wavelength      '" + device + " wavelength'",
            "_diffrn_radiation_type            '" + device + " type'",
            "_diffrn_radiation_source          '" + device + " radiation source'",
            "_diffrn_radiation_monochromator   '" + device + " monochromator'",
            "_diffrn_radiation_probe           '" + device + " probe'",
            "_diffrn_detector                  '" + device + " detector'",
            "_diffrn_detector_area_resol_mean  '" + device + " detector area'",
        });
        EXPECT_EQ(Logged(device), expected);
    }
}

// The lines are CIF to copy: as the start-up leaves them, the XCALIBUR and SUPERNOVA radiation
// type and the SUPERNOVA wavelength are empty or blank, and their radiation sources are words
// without quotes. A blank field once left the padded item name alone and a text of several
// words stood unquoted, neither of which a CIF parser reads; they show "?" and quotes now.
TEST_F(Reference_Blocks, BlankFieldsShowTheUnknownValueAndWordsAreQuoted) {
    // These values replace the ones from SetUp; the fields left alone keep their marker texts, so
    // the blocks keep their full length.
    Shared_State().CIF_PARAMETER_XCALIBUR.RADIATION_type = "";
    Shared_State().CIF_PARAMETER_XCALIBUR.RADIATION_source = "sealed X-ray tube";
    Shared_State().CIF_PARAMETER_XCALIBUR.RADIATION_monochromator = "graphite";
    // Four blanks here and an empty string on the next line cover both forms of a blank field;
    // each must show "?".
    Shared_State().CIF_PARAMETER_SUPERNOVA.RADIATION_type = "    ";
    Shared_State().CIF_PARAMETER_SUPERNOVA.RADIATION_wavelength = "";
    // This text already has its quotes and must not gain a second pair.
    Shared_State().CIF_PARAMETER_SUPERNOVA.RADIATION_source = "'X-ray microsource'";
    const Lines xcalibur = Logged("XCALIBUR");
    // Five heading lines and nine items make 14. The check is an ASSERT because the indexes below
    // would run past the end of a shorter log.
    ASSERT_EQ(xcalibur.size(), 14u);
    EXPECT_EQ(xcalibur[8], "  _diffrn_radiation_type            ?");
    EXPECT_EQ(xcalibur[9], "  _diffrn_radiation_source          'sealed X-ray tube'");
    // A single word needs no quotes in CIF, so it stays bare.
    EXPECT_EQ(xcalibur[10], "  _diffrn_radiation_monochromator   graphite");
    const Lines supernova = Logged("SUPERNOVA");
    ASSERT_EQ(supernova.size(), 14u);
    EXPECT_EQ(supernova[7], "  _diffrn_radiation_wavelength      ?");
    EXPECT_EQ(supernova[8], "  _diffrn_radiation_type            ?");
    EXPECT_EQ(supernova[9], "  _diffrn_radiation_source          'X-ray microsource'");
}

TEST_F(Reference_Blocks, ProgramBlocks) {
    // Builds the whole expected block from its three values. Unlike the detector blocks, a program
    // block also ends with a blank line.
    const auto block = [](const std::string& collection, const std::string& refinement, const std::string& reduction) {
        return Logged_Form({
            "",
            Rule,
            "#                   COMPUTER PROGRAMS USED                                   #",
            Rule,
            "",
            "_computing_data_collection      " + collection,
            "_computing_cell_refinement      " + refinement,
            "_computing_data_reduction       " + reduction,
            "",
        });
    };
    EXPECT_EQ(Logged("EVAL"),
              block("'Collect (Nonius BV, 1997-2000)'", "'Dirax/lsq (1989-2000)'", "'EvalCCD (1990-2000)'"));
    // DENZO shows the computing texts of the KCCD record, not the DENZO program list.
    EXPECT_EQ(Logged("DENZO"), block("'KCCD collection'", "'KCCD refinement'", "'KCCD reduction'"));
}

TEST_F(Reference_Blocks, AbsorptionBlocksKeepTheStoredLayout) {
    const Lines head = {"", Rule, "#                   ABSORPTION CORRECTION                                    #", Rule, ""};
    // Both absorption blocks share this heading; the stored correction line and details follow it
    // with their own spacing, not realigned.
    Lines sadabs = head;
    for (const char* line : {"_exptl_absorpt_correction_type                       multi-scan",
                             "_exptl_absorpt_process_details", ";", "[Sheldrick, G.M. (2002). SADABS]", ";"})
        sadabs.push_back(line);
    EXPECT_EQ(Logged("SADABS"), Logged_Form(sadabs));
    Lines crysalis = head;
    // The stored entry of three blanks appears here as an empty string, which Logged_Form turns
    // into the three blanks of a blank log line.
    for (const char* line : {"_exptl_absorpt_correction_type                          multi-scan",
                             "_exptl_absorpt_process_details", ";",
                             "  CrysAlisPro, Agilent Technologies, Version 1.171.36.28c", "",
                             "  emplemented in SCALE3 ABSPACK scaling algorithm.", ";"})
        crysalis.push_back(line);
    EXPECT_EQ(Logged("ABS_CRYSALIS"), Logged_Form(crysalis));
}

TEST_F(Reference_Blocks, OtherKeysSelectNothing) {
    // The match is exact apart from trailing blanks: lower case, a leading blank, a trailing tab,
    // and shortened or lengthened names all fail. "EVAL_PROGRAMS" is the name handed to the CIF
    // writer for EVAL, not a key accepted here.
    for (const char* key : {"kccd", " KCCD", "", "   ", "APEXII", "APE", "EVAL_PROGRAMS", "D8_VENTURE", "D8_VENTURE_C",
                            "D8_VENTURE_CUX", "SAPHIRE", "KCCD\t", "Sadabs"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(Logged(key).empty());
    }
    // The list is not cleared inside the loop, so this one check covers every key tried above.
    EXPECT_TRUE(Cif_Keys.empty());
}

// While an archive CIF is completed nothing reaches the screen or the log: the CIF writer
// gets the block's key.
TEST_F(Reference_Blocks, ArchiveModeHandsTheKeyToTheCifWriter) {
    // SetUp resets the flags, so the other tests run with this one at its default and find their
    // blocks in the log.
    Shared_State().KEYWORD_FLAGS.ARCHIVE_CIF_INPUT = true;
    // Each pair holds the key given to WRITE_REF and the key the CIF writer must receive. They
    // differ just for EVAL and DENZO, which gain "_PROGRAMS".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"KCCD", "KCCD"},       {"APEX", "APEX"},           {"X2S", "X2S"},
        {"D8_VENTURE_CU", "D8_VENTURE_CU"}, {"D8_VENTURE_MO", "D8_VENTURE_MO"},
        {"XCALIBUR", "XCALIBUR"}, {"SUPERNOVA", "SUPERNOVA"}, {"EVAL", "EVAL_PROGRAMS"},
        {"DENZO", "DENZO_PROGRAMS"}, {"SADABS", "SADABS"},   {"ABS_CRYSALIS", "ABS_CRYSALIS"},
    };
    for (const auto& [key, cif_key] : cases) {
        SCOPED_TRACE(key);
        Cif_Keys.clear();
        EXPECT_TRUE(Logged(key).empty());
        // Comparing the whole list also catches a key handed over twice.
        EXPECT_EQ(Cif_Keys, std::vector<std::string>{cif_key});
    }
    Cif_Keys.clear();
    // A key that selects nothing stays without effect in archive mode too: it is not passed on to
    // the CIF writer unchecked.
    EXPECT_TRUE(Logged("apex").empty());
    EXPECT_TRUE(Cif_Keys.empty());
}

}  // namespace
