// The output files: names, the list file, formats, normalisation, zero shift, calibration
// image, conversion failures; and the built program on a data tree of synthetic numors (one of
// them compressed with 7z), whose pattern files are those the library writes from the same
// numors.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "library/instrument/numor_pattern.hpp"
#include "library/instrument/numor_read.hpp"
#include "library/patterns/pattern_write.hpp"
#include "library/patterns/pattern_xysigma.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/process.hpp"
#include "tests/tools/numfetch/numfetch_fixture.hpp"

using namespace Numfetch;
using namespace numfetch_test;
using LTMD_Diffraction_Patterns::Diffraction_Pattern;
using LTMD_Instrument_Data::Powder_Numor_Record;

namespace {

class Numfetch_Output : public Numfetch_Test {
protected:
    void SetUp() override {
        Numfetch_Test::SetUp();
        data = Dir() / "data";
        fs::create_directories(data);
    }
    // P02 numors first..last in the data tree, at 10 K + 1 K per numor.
    void P02_Numors(int first, int last, double wavelength = 1.594) {
        for (int n = first; n <= last; ++n)
            Make_P02(n, 60, 1000.0 + 10.0 * n, 10.0 + (n - first), unsigned(n), n == last ? wavelength : 1.594)
                .Write(data / runtime::Format("(I6.6)", n));
    }
    // The library's own pattern of the numors first..last (all active), written by the writer of
    // the format under `name` in the directory `where`, as numfetch names its files.
    std::string Library_File(int first, int last, const std::string& name, int format, std::optional<float> norm = std::nullopt,
                             float zero = 0.0f) {
        std::vector<Powder_Numor_Record> list(std::size_t(last - first + 1));
        for (int n = first; n <= last; ++n)
            LTMD_Instrument_Data::Read_Powder_Numor((data / runtime::Format("(I6.6)", n)).string(), "P02",
                                                    list[std::size_t(n - first)]);
        Diffraction_Pattern p;
        LTMD_Instrument_Data::Numors_To_Powder_Pattern(list, int(list.size()), std::vector<bool>(list.size(), true), p, norm);
        EXPECT_FALSE(LTMD_Instrument_Data::Instrument_Data_Error) << LTMD_Instrument_Data::Instrument_Data_Error_Message;
        for (float& x : p.X) x += zero;
        p.X_Min += zero;
        p.X_Max += zero;
        const fs::path here = fs::current_path();
        fs::create_directories(Dir() / "library");
        fs::current_path(Dir() / "library");
        if (format == 0) LTMD_Diffraction_Patterns::Write_Pattern_Integer_Counts(name, p);
        else if (format == 2) LTMD_Diffraction_Patterns::Write_Pattern_Instrument_Format(name, p);
        else LTMD_Diffraction_Patterns::Write_Pattern_XYSigma(name, p);
        fs::current_path(here);
        return test_support::Read_File(Dir() / "library" / name);
    }
    std::vector<std::string> Args(const std::string& options) {
        std::vector<std::string> args;
        std::string word;
        for (char c : options + " ") {
            if (c == ' ') {
                if (!word.empty()) args.push_back(word == "D" ? data.string() : word);
                word.clear();
            } else {
                word += c;
            }
        }
        return args;
    }
    fs::path data;
};

}  // namespace

TEST_F(Numfetch_Output, File_Names) {
    State().Powder_Instrument = true;
    State().Powder_Numors.assign(3, {});
    State().Powder_Numors[0].Numor = 12345;
    State().Powder_Numors[0].Temperatures[2] = 300.0f;
    State().Powder_Numors[1].Numor = 12346;
    State().Powder_Numors[1].Temperatures[2] = 1.5f;
    State().Powder_Numors[2].Numor = 12347;
    State().Powder_Numors[2].Temperatures[2] = 1.5f;
    State().Numors_Read = 3;
    State().Numor_Group = {1, 2, 3};
    State().Code_Name = "abc";
    struct Case {
        const char* what;
        std::function<void()> set;
        std::vector<std::string> names;  // files 1, 2, 3, 4
    };
    const std::vector<Case> cases = {
        {"numor numbers", [] {}, {"abc_012345.xys", "abc_012346.xys", "abc_012347.xys", ""}},
        {"temperatures", [] { State().Label_Temperature = true; },
         {"abc_012345_300p0K.xys", "abc_012346_1p5K.xys", "abc_012347_1p5K.xys", ""}},
        {"added", [] { State().Add_Numors = true; }, {"abc_001.xys", "abc_002.xys", "abc_003.xys", "abc_004.xys"}},
        {"integer counts, detector", [] {
             State().Format_Given = true;
             State().Output_Format = 0;
             State().Detector_Scan_Number = 3;
         }, {"abc_012345_Det_0003.dat", "abc_012346_Det_0003.dat", "abc_012347_Det_0003.dat", ""}},
        {"instrument format", [] {
             State().Format_Given = true;
             State().Output_Format = 2;
         }, {"abc_012345.dat", "abc_012346.dat", "abc_012347.dat", ""}},
        {"unknown format", [] {
             State().Format_Given = true;
             State().Output_Format = 7;
         }, {"abc_012345", "abc_012346", "abc_012347", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State().Label_Temperature = State().Add_Numors = State().Format_Given = false;
        State().Output_Format = 1;
        State().Detector_Scan_Number = 0;
        c.set();
        State().Previous_Output_Name.clear();
        std::vector<std::string> names;
        for (int i = 1; i <= 4; ++i) names.push_back(Output_File_Name(i));
        EXPECT_EQ(names, c.names);
    }
    // Numbers wider than their zero-padded columns keep every digit: the thousandth added file
    // and the next are two files, not two "abc_***".
    State().Label_Temperature = State().Format_Given = false;
    State().Add_Numors = true;
    EXPECT_EQ(Output_File_Name(999), "abc_999.xys");
    EXPECT_EQ(Output_File_Name(1000), "abc_1000.xys");
    EXPECT_EQ(Output_File_Name(1001), "abc_1001.xys");
    State().Add_Numors = false;
    State().Detector_Scan_Number = 12345;
    EXPECT_EQ(Output_File_Name(1), "abc_012345_Det_12345.xys");

    // Two labelled files of the same name: the second one takes a "p" more.
    State().Format_Given = false;
    State().Detector_Scan_Number = 0;
    State().Label_Temperature = true;
    State().Numor_Group = {1, 1, 2};
    State().Powder_Numors[0].Temperatures[2] = 1.5f;
    State().Powder_Numors[2].Numor = 12345;
    State().Previous_Output_Name.clear();
    EXPECT_EQ(Output_File_Name(1), "abc_012345_1p5K.xys");
    EXPECT_EQ(Output_File_Name(2), "abc_012345_1p5Kp.xys");
}

TEST_F(Numfetch_Output, Calibration_Image_File) {
    LTMD_Instrument_Data::Detector_Calibration_Record c;
    c.Efficiencies.Allocate(128, 128, 1.0f);
    c.Active.Allocate(128, 128, 0);
    c.Efficiencies(4, 9) = 0.98765f;
    c.Active(4, 9) = 1;
    c.Efficiencies(5, 9) = 2.0f;  // outside the active zone
    Build_Calibration_Image(c);
    ASSERT_TRUE(Write_Calibration_Image());
    const std::string bytes = test_support::Read_File("calib_p03.bin");
    ASSERT_EQ(bytes.size(), 65544u);
    auto int_at = [&](std::size_t offset) {
        std::int32_t v = 0;
        std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    };
    EXPECT_EQ(int_at(0), 128);
    EXPECT_EQ(int_at(4), 128);
    EXPECT_EQ(int_at(8 + 4 * ((10 - 1) * 128 + (5 - 1))), 988);  // cell 5 of tube 10
    EXPECT_EQ(int_at(8 + 4 * ((10 - 1) * 128 + (6 - 1))), 0);
}

// The program's main road: a data tree of P02 numors added into one pattern, equal to the
// pattern the library's readers and conversion give from the same numors.
TEST_F(Numfetch_Output, Program_Adds_Numors_As_The_Library_Does) {
    P02_Numors(101, 104);
    ASSERT_EQ(Run_Numfetch(Args("-ins P02 -dir D -num 101 104 -add -cod y2o3")), Exit_Normal);
    const std::string screen = test_support::Read_File("stdout.txt");
    EXPECT_NE(screen.find(" => Writing file: y2o3_001.xys\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" => Program Numfetch finished normally, look at the file: numfetch.log for details\n"),
              std::string::npos);
    EXPECT_EQ(test_support::Read_File("y2o3_001.xys"), Library_File(101, 104, "y2o3_001.xys", 1));
    const std::string log = test_support::Read_File("numfetch.log");
    EXPECT_NE(log.find("               PROGRAM  Numfetch               \n"), std::string::npos);
    EXPECT_NE(log.find(" => All Numors have been added in a single file\n"), std::string::npos);
    EXPECT_FALSE(fs::exists("y2o3.buf"));
}

TEST_F(Numfetch_Output, Program_Reads_A_Numor_Compressed_With_7z) {
    if (!fs::exists("/usr/bin/7z")) GTEST_SKIP() << "/usr/bin/7z is absent";
    P02_Numors(101, 103);
    const std::string reference = Library_File(101, 103, "cz_001.xys", 1);
    const std::string failure = runtime::Run_Program_To_File(
        {"/usr/bin/7z", "a", "-tgzip", "-bd", (data / "000102.gz").string(), (data / "000102").string()}, "7z.out");
    ASSERT_EQ(failure, "");
    fs::rename(data / "000102.gz", data / "000102.Z");
    fs::remove(data / "000102");
    ASSERT_EQ(Run_Numfetch(Args("-ins P02 -dir D -num 101 103 -add -cod cz")), Exit_Normal);
    EXPECT_EQ(test_support::Read_File("cz_001.xys"), reference) << test_support::Read_File("stdout.txt");
    EXPECT_FALSE(fs::exists("000102"));  // the extracted copy removed
    EXPECT_TRUE(fs::exists(data / "000102.Z"));
}

TEST_F(Numfetch_Output, Program_Formats_Normalisation_And_Zero_Shift) {
    P02_Numors(201, 205);
    struct Case {
        const char* what;
        std::string options;
        std::vector<std::string> files;
        int format;
        std::optional<float> norm;
        float zero;
    };
    const std::vector<Case> cases = {
        {"integer counts", "-fmt 0", {"P02_000201.dat", "P02_000205.dat"}, 0, std::nullopt, 0.0f},
        {"instrument format, monitor", "-fmt 2 -nor 5000", {"P02_000203.dat"}, 2, 5000.0f, 0.0f},
        {"time normalisation, zero shift", "-tor 60 -zer 0.25", {"P02_000202.xys"}, 1, -60.0f, 0.25f},
        // The shift reaches every format: the range line of the integer counts carries it.
        {"zero shift in integer counts", "-fmt 0 -zer 1.5", {"P02_000204.dat"}, 0, std::nullopt, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Run_Numfetch(Args("-ins P02 -dir D -num 201 205 " + c.options)), Exit_Normal);
        for (const std::string& name : c.files) {
            const int n = std::stoi(name.substr(name.find('_') + 1, 6));
            EXPECT_EQ(test_support::Read_File(name), Library_File(n, n, name, c.format, c.norm, c.zero)) << name;
        }
    }
}

TEST_F(Numfetch_Output, Program_List_File_And_Failed_Conversions) {
    P02_Numors(301, 306);
    ASSERT_EQ(Run_Numfetch(Args("-ins P02 -dir D -num 301 305 -cod five")), Exit_Normal);
    EXPECT_FALSE(fs::exists("five.buf"));
    ASSERT_EQ(Run_Numfetch(Args("-ins P02 -dir D -num 301 306 -cod six")), Exit_Normal);
    EXPECT_EQ(test_support::Read_File("six.buf"),
              "six_000301.xys\nsix_000302.xys\nsix_000303.xys\nsix_000304.xys\nsix_000305.xys\nsix_000306.xys\n");

    // A format number without a layout writes nothing and says so: no file is said to be
    // written, and the list holds no name.
    ASSERT_EQ(Run_Numfetch(Args("-ins P02 -dir D -num 301 306 -fmt 7 -cod seven")), Exit_Normal);
    const std::string shown = test_support::Read_File("stdout.txt");
    EXPECT_EQ(shown.find(" => Writing file:"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" => Message Error: The output format 7 is not 0, 1 or 2: the file seven_000306 is not written\n"),
              std::string::npos)
        << shown;
    EXPECT_FALSE(fs::exists("seven_000301"));
    EXPECT_EQ(test_support::Read_File("seven.buf"), "");

    // Numors of different wavelengths cannot be added: the message, and no file at all.
    P02_Numors(401, 402, 2.4);
    ASSERT_EQ(Run_Numfetch(Args("-ins P02 -dir D -num 401 402 -add -cod mixed")), Exit_Normal);
    EXPECT_NE(test_support::Read_File("stdout.txt")
                  .find(" => Message Error: Impossible to add the numors selected. Not all Numors have the same Wavelength!\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists("mixed_001.xys"));

    // Adding with no numor read: the conversion has no numor, nothing is written.
    ASSERT_EQ(Run_Numfetch(Args("-ins P02 -dir D -num 900 901 -add -cod none")), Exit_Normal);
    EXPECT_NE(test_support::Read_File("stdout.txt").find(" => Message Error:  Number of Numors in the List was zero!\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists("none_001.xys"));
}

// P03 through the program: the calibration image, the detector image and the pattern file; a
// time normalisation does not reach this instrument.
TEST_F(Numfetch_Output, Program_P03_With_Calibration) {
    Make_P03_Frames(555, {150.0, 150.625}, {1000.0, 1000.0}, [](int v, int f) { return 10 + (v % 7) + f; })
        .Write(data / "000555");
    std::ofstream cal("p03.cal");
    cal << "angles\n";
    for (int d = 1; d <= 128; ++d) cal << -1.25 * (128 - d) << (d % 6 == 0 || d == 128 ? "\n" : " ");
    cal << "zones\n";
    for (int p = 0; p < 64; ++p) cal << "1 128 129 256\n";
    cal << "efficiencies\n";
    for (int d = 1; d <= 128; ++d)
        for (int c = 1; c <= 128; ++c) cal << 0.9 << (c % 6 == 0 || c == 128 ? "\n" : " ");
    cal.close();
    ASSERT_EQ(Run_Numfetch(Args("-ins P03 -dir D -num 555 -cal p03.cal -tor 60")), Exit_Normal);
    const std::string screen = test_support::Read_File("stdout.txt");
    EXPECT_NE(screen.find(" => Time normalisation (-tor) is only done for P02 and P14: the P03 data are not normalised\n"),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find(" => Vertical Integration between cells:    1 128\n"), std::string::npos);
    EXPECT_EQ(fs::file_size("calib_p03.bin"), 65544u);
    EXPECT_EQ(fs::file_size("p03.bin"), 8u + 4u * 128u * 256u);
    // The pattern file: the XYSigma layout with the 255 points of the grid.
    const std::vector<std::string> lines = test_support::Read_Lines("P03_000555.xys");
    ASSERT_EQ(lines.size(), 9u + 255u);
    EXPECT_EQ(lines[0], "XYDATA");
    EXPECT_EQ(lines[1], "TITLE P03 silicon");
}
