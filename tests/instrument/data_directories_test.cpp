// Data directories from the environment, and the built-in default instruments.
#include "library/instrument/data_directories.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/instrument/instrument_current.hpp"
#include "library/instrument/numor_records.hpp"

using namespace LTMD_Instrument_Data;

namespace {

// Sets or unsets the variables a test touches and puts them back afterwards.
class Data_Directories : public testing::Test {
protected:
    // The values are copied into strings before the variables are removed, because the pointer
    // from getenv need not stay valid once the environment changes. An empty optional marks a
    // variable that was not set, which is not the same as one set to an empty text.
    void SetUp() override {
        for (const char* name : names) {
            const char* v = std::getenv(name);
            saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
        // The share is the fallback for the raw data directory, so a value left from another test
        // would change the result.
        Data_Network_Share.clear();
        Clear_Instrument_Data_Error();
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
        Data_Network_Share.clear();
        Clear_Instrument_Data_Error();
    }
    // A variable that a test changes must be listed here, or its change outlives the test.
    static constexpr const char* names[] = {"QXFDATA", "TEMP", "TMP", "USERPROFILE"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

}  // namespace

TEST_F(Data_Directories, Raw_Data_Directory_From_Environment_Or_Share) {
    ::setenv("QXFDATA", "C:\\data", 1);
    Set_Raw_Data_Directory();
    EXPECT_EQ(Data_Directory, "C:\\data\\");
    // The name is accepted and given its final backslash even though no such directory exists;
    // existence is reported by the flag alone.
    EXPECT_FALSE(Data_Directory_Exists);

    const std::string tmp = std::filesystem::temp_directory_path().string();
    ::setenv("QXFDATA", tmp.c_str(), 1);
    Set_Raw_Data_Directory();
    EXPECT_EQ(Data_Directory, tmp + "\\");
    // The stored name ends in a backslash, which on this platform is an ordinary character of a
    // file name, yet the directory has to be found.
    EXPECT_TRUE(Data_Directory_Exists);

    ::unsetenv("QXFDATA");
    Data_Network_Share = "\\\\server\\qxfdata";
    Set_Raw_Data_Directory();
    EXPECT_EQ(Data_Directory, "\\\\server\\qxfdata\\");
    Data_Network_Share.clear();
    Set_Raw_Data_Directory();
    // With neither the variable nor the share, the name stays empty and does not become a lone
    // backslash.
    EXPECT_EQ(Data_Directory, "");
    EXPECT_FALSE(Data_Directory_Exists);
}

TEST_F(Data_Directories, Scratch_Directory_From_TEMP_TMP_USERPROFILE) {
    // Taken before TMP is set, since the standard library itself looks at TMP when it picks its
    // temporary folder.
    const std::string tmp = std::filesystem::temp_directory_path().string() + "\\";
    ::setenv("TMP", tmp.c_str(), 1);
    ::setenv("USERPROFILE", "/no/such/profile", 1);
    Set_Temporary_Directory();
    EXPECT_EQ(Temp_Directory, tmp);  // already ends in "\": no second one
    EXPECT_TRUE(Temp_Directory_Exists);
    ::setenv("TEMP", "/no/such/temp", 1);
    Set_Data_Directories();
    // The first variable that is set wins, whether or not its directory exists: TEMP hides the
    // good directory still held in TMP.
    EXPECT_EQ(Temp_Directory, "/no/such/temp\\");
    EXPECT_FALSE(Temp_Directory_Exists);
    ::unsetenv("TEMP");
    ::unsetenv("TMP");
    Set_Temporary_Directory();
    EXPECT_EQ(Temp_Directory, "/no/such/profile\\");
    // With none of the three set (the usual case on this platform) the system's own scratch
    // folder serves: a numor search then still finds its files.
    ::unsetenv("USERPROFILE");
    Set_Temporary_Directory();
    EXPECT_EQ(Temp_Directory, std::filesystem::temp_directory_path().string() + "\\");
    EXPECT_TRUE(Temp_Directory_Exists);
}

TEST_F(Data_Directories, Default_Instruments) {
    // Two values planted beforehand, to tell what the default four-circle instrument overwrites
    // from what it leaves alone.
    Current_Instrm.ang_offsets[1] = 0.25f;
    Current_Instrm.wave_min = 0.9f;
    Set_Default_Instrument();
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_TRUE(Current_Instrm_Set);
    EXPECT_EQ(Current_Instrm.info, "Default 4-cercles diffractrometer");
    EXPECT_EQ(Current_Instrm.geom, "4C-Diff High-Ch");
    EXPECT_EQ(Current_Instrm.igeom, 2);
    EXPECT_EQ(Current_Instrm.ang_names[0], "2Theta");
    EXPECT_FLOAT_EQ(Current_Instrm.ang_limits[0][1], 130.0f);
    EXPECT_FLOAT_EQ(Current_Instrm.ang_offsets[1], 0.25f);  // offsets kept
    EXPECT_FLOAT_EQ(Current_Instrm.wave_min, 0.9f);         // four-circle: limits kept
    EXPECT_EQ(Current_Instrm.alphas.Rows, 32);
    EXPECT_EQ(Current_Instrm.alphas.Columns, 32);
    for (float a : Current_Instrm.alphas.Values) EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(Current_Orientation.wave, 0.71f);
    // The matrix is given column by column: element (2, 1) is the second value.
    EXPECT_FLOAT_EQ(Current_Orientation.ub[1][0], 0.0671905f);
    EXPECT_FLOAT_EQ(Current_Orientation.ub[0][1], 0.0045075f);
    EXPECT_FLOAT_EQ(Current_Orientation.ub[2][2], 0.0607861f);
    // Its stored inverse is an inverse: UB x UB^-1 = I to single precision.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Summed in double, so the error measured is that of the stored single-precision
            // matrices and not of this sum.
            double s = 0.0;
            for (int k = 0; k < 3; ++k) s += double(Current_Orientation.ub[i][k]) * Current_Orientation.ub_inv[k][j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-5);
        }

    Set_Default_Instrument(false, std::array<float, 2>{0.5f, 4.0f});  // the presence of the flag counts
    EXPECT_EQ(Current_Instrm.name, "LaueDiff");
    EXPECT_EQ(Current_Instrm.igeom, 3);
    EXPECT_FLOAT_EQ(Current_Instrm.wave_min, 0.5f);
    EXPECT_FLOAT_EQ(Current_Instrm.wave_max, 4.0f);
    EXPECT_EQ(Current_Instrm.alphas.Values.size(), 2560u * 1980u);
    // A wavelength of its own and not the mean of the limits, which would be 2.25.
    EXPECT_FLOAT_EQ(Current_Orientation.wave, 2.0f);
    Set_Default_Instrument(true);
    // Without limits in the call the built-in ones return; 0.5 and 4.0 from the call before are
    // not kept.
    EXPECT_FLOAT_EQ(Current_Instrm.wave_min, 0.7f);
    EXPECT_FLOAT_EQ(Current_Instrm.wave_max, 5.5f);
    // The instrument records are globals that TearDown does not touch, so the test empties them
    // itself.
    Current_Instrm = Current_Instrm_Record{};
    Current_Orientation = Current_Orientation_Record{};
    Current_Instrm_Set = false;
}
