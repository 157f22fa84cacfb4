/*
 * Runs Read_Pattern_Temperature on a table of small text files and checks three results for each:
 * the listing, the screen lines and the temperature stored for the pattern. The file names are
 * shared settings written once before the loop, while the text file, the starting temperature and
 * both captures are made afresh for each case. A failed read is not an error here: the pattern
 * keeps its old value and a message says so.
 */
#include "refinement/setup/sample_temperature.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using Refinement_Model::Per_Pattern_Block;

TEST(SampleTemperature, FirstLineNamingTheFileWithTsampDecides) {
    struct Case {
        const char* name;
        // Held as a string rather than a pointer, so that one case can build its 140-character
        // path and the test against "-" compares text.
        std::string content;  // "-": no file
        float expected;       // 77 when the pattern keeps its temperature
        const char* line;
    } cases[] = {
        {"found", "run 1  sample.dat  TSAMP 295.5 K\n", 295.5f, " => The temperature of pattern   2 is   295.50"},
        {"tsamp before the name", "TSAMP=  ,,\nTSAMP 10.25 sample.dat\n", 10.25f,
         " => The temperature of pattern   2 is    10.25"},
        {"first of two lines", "sample.dat  TSAMP 300\nsample.dat  TSAMP 400\n", 300.0f,
         " => The temperature of pattern   2 is   300.00"},
        {"line without the key skipped", "sample.dat  T=12\nsample.dat TSAMP 150\n", 150.0f,
         " => The temperature of pattern   2 is   150.00"},
        {"no number ends the search", "sample.dat  TSAMP none\nsample.dat TSAMP 150\n", 77.0f,
         " => Unable to read the temperature of pattern   2:  temps.txt"},
        {"name is case-sensitive", "SAMPLE.DAT TSAMP 150\n", 77.0f,
         " => Unable to read the temperature of pattern   2:  temps.txt"},
        {"extension must follow the name", "sample.xye TSAMP 150\nsample TSAMP 151\n", 77.0f,
         " => Unable to read the temperature of pattern   2:  temps.txt"},
        // The name is matched whole: a file named inside another name is not this file.
        {"name inside another name", "oldsample.dat  TSAMP 999\nsample.dat.bak TSAMP 998\nsample.dat TSAMP 300\n", 300.0f,
         " => The temperature of pattern   2 is   300.00"},
        {"name after a directory", "/beam/run7/sample.dat\tTSAMP 12.5\n", 12.5f,
         " => The temperature of pattern   2 is    12.50"},
        // A long path before the key: the line is read whole, the key and its number kept.
        {"line past 132 characters", "/" + std::string(140, 'd') + "/sample.dat TSAMP 300.0\n", 300.0f,
         " => The temperature of pattern   2 is   300.00"},
        // A value single precision cannot hold, or not a number, is no temperature.
        {"overflow", "sample.dat  TSAMP 1.0E60\nsample.dat TSAMP 150\n", 77.0f,
         " => Unable to read the temperature of pattern   2:  temps.txt"},
        {"not a number", "sample.dat  TSAMP NaN\n", 77.0f,
         " => Unable to read the temperature of pattern   2:  temps.txt"},
        {"empty file", "", 77.0f, " => Unable to read the temperature of pattern   2:  temps.txt"},
        {"missing file", "-", 77.0f, " => Unable to read the temperature of pattern   2:  temps.txt"},
    };
    test_support::Scratch_Directory dir("sample_temperature", true);
    // The trailing blanks are deliberate: the expected messages show the name without them, so the
    // reader has to trim it.
    Refinement_Setup::Temperature_File_Name = "temps.txt   ";
    Refinement_Setup::Temperature_File_Given = true;
    // Index 1 is pattern 2, the number passed to the call below. Name and extension together give
    // "sample.dat", the name searched for in the lines.
    Per_Pattern_Block[1].Data_File_Name = "sample";
    Per_Pattern_Block[1].Data_File_Extension = ".dat";
    for (const Case& c : cases) {
        // Without this the "missing file" case would find the empty file left by the case before
        // it.
        std::filesystem::remove("temps.txt");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read. Empty content still creates a file.
        if (c.content != "-") std::ofstream("temps.txt") << c.content;
        // Set again for each case, so a value read earlier cannot pass for one that was kept.
        Per_Pattern_Block[1].Sample_Temperature = 77.0f;
        test_support::Report_File listing(7, "sample_temperature_listing");
        const Refinement_Model::Screen_Message_Capture screen;
        Refinement_Setup::Read_Pattern_Temperature(Refinement_Model::Process_Job, 2);
        // The whole listing is compared, so an additional line fails as well as a wrong one.
        EXPECT_EQ(listing.Output(),
                  " => Trying to read temperature in the external file: temps.txt\n" + std::string(c.line) + "\n")
            << c.name;
        // the outcome reaches the screen too: a series removes each job's listing, its log keeps it
        EXPECT_EQ(screen.Lines(), std::vector<std::string>{c.line}) << c.name;
        EXPECT_FLOAT_EQ(Per_Pattern_Block[1].Sample_Temperature, c.expected) << c.name;
    }
}

}  // namespace
