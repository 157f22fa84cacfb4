// The map files of densmap: a MAP text file converted into a binary map and read back; the
// binary map written by the refinement's magnetisation-density output read as a map; tables of
// damaged MAP and binary files (each refused with its message, nothing allocated from a
// claimed size the file cannot back); the peak record; array reuse; the layer export.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/atom_lists_binary.hpp"
#include "library/maps/density_map.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/binary.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/magnetisation_density_map.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"
#include "viewers/densitymaps/data/map_sampling.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace {

using namespace Densmap;
namespace fs = std::filesystem;

// The value written at grid point (i, j, k), 0-based.
float Value_At(int i, int j, int k) { return float(i) + 10.0f * float(j) + 100.0f * float(k) - 50.0f; }

// Builds the text of a MAP file whose values come from Value_At, so a test can work out the value
// expected at each grid point. A non-empty grid_line replaces the GRID line as it stands, while
// nx, ny and nz still set how many values are written; the damaged-file rows use this to make the
// two disagree.
std::string Map_Text(int nx, int ny, int nz, const std::string& grid_line = "", const std::string& keyword = "DENSITY_MAP",
                     int values_per_line = 7) {
    std::ostringstream s;
    s << "! bond-valence map\n"
      << "Test map title\n"
      << "CELL 10.0 11.0 12.0 90.0 100.0 90.0\n"
      << "SPGR P 1 21/c 1\n"
      << "ATOM O1 O 0.1 0.2 0.3 0.5 1.0\n"
      << "! Grid values\n";
    // Nine integers: the three counts, then the first and last index of each axis. A 4 x 3 x 2 map
    // gives "4 3 2 0 3 0 2 0 1".
    if (grid_line.empty())
        s << "   GRID " << nx << " " << ny << " " << nz << "  0 " << nx - 1 << " 0 " << ny - 1 << " 0 " << nz - 1 << "\n";
    else
        s << grid_line << "\n";
    s << keyword << "\n";
    int on_line = 0;
    // The first index runs fastest, which is the order the read-back test expects. The values go
    // from -50 at (0, 0, 0) to 3 + 20 + 100 - 50 = 73 at (3, 2, 1).
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                // The counter runs on over the whole map. With seven values to a line, the 1st is
                // followed by a blank, the 2nd by a comma and a blank and the 7th by a line end,
                // so one file holds every separator the converter must take.
                s << Value_At(i, j, k) << (++on_line % values_per_line == 0 ? "\n" : (on_line % 2 ? " " : ", "));
            }
    s << "\n";
    return s.str();
}

// Binary mode keeps the bytes as given, which the tests that cut or patch files at byte offsets
// depend on. The stream is a temporary, so the file is closed before the function returns.
void Write_Text(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

std::string Read_Bytes(const std::string& name) { return test_support::Read_File(name); }

// The settings, the loaded map and the recorded boxes are shared by the whole process. Clearing
// them also lets a test prove that what it checks after a load came from the file and not from
// memory.
void Reset_State() {
    Settings_Part().Fourier_Input_Data = {};
    Data_Part().Loaded_Density_Map = {};
    Settings_Part().Map_View_State = {};
    Data_Part().Section_View = {};
    LTMD_Messages::Recorded_Boxes.clear();
    LTMD_Messages::Headless_Screen_Unit = 0;
}

// Gives an empty text when no box was recorded, so it can be streamed into a failure message
// without a check first.
std::string Last_Box() {
    return LTMD_Messages::Recorded_Boxes.empty() ? std::string() : LTMD_Messages::Recorded_Boxes.back().text;
}

// The load of a binary map as the shell runs it: header, arrays, density, peaks, each only
// after the previous one succeeded.
void Load_Binary(const std::string& name, bool peaks = false) {
    Settings_State& settings = Settings_Part();
    const int unit = runtime::Free_Unit();
    runtime::Open_Options o;
    o.form = runtime::Form::Stream;
    // A failed ASSERT leaves only this helper, not the test that called it, so callers go on to
    // check input_error or the loaded data themselves.
    ASSERT_TRUE(runtime::Open(unit, name, o).ok()) << name;
    // The flag is the only link between the steps below: each runs only while it is still false.
    // It is cleared here so that an earlier failure does not stop this load.
    settings.Fourier_Input_Data.input_error = false;
    Read_Map_Header(unit);
    // Takes the grid counts from the settings, where the header has just put them, so it cannot
    // come before the header.
    if (!settings.Fourier_Input_Data.input_error) Allocate_Map_Arrays();
    if (!settings.Fourier_Input_Data.input_error) Read_Map_Density(unit);
    if (peaks && !settings.Fourier_Input_Data.input_error) Read_Map_Peaks(unit);
    // Reached after a failed step too, so the unit is released for the many damaged files loaded
    // in one test.
    runtime::Close(unit);
}

// Gives each test cleared shared state, before and after, and a scratch directory. The tests write
// their files under bare names such as conv.bin.
struct Map_Files : ::testing::Test {
    test_support::Scratch_Directory dir{"densmap_map_files", true};
    void SetUp() override { Reset_State(); }
    void TearDown() override { Reset_State(); }

    // Converts a 4 x 3 x 2 MAP file into "conv.bin".
    void Convert(const std::string& text = Map_Text(4, 3, 2)) {
        // Only the two file names and the error flag are set here. Other settings made by a test
        // before the call stay in place, and the first test uses this to see which of them reach
        // the binary file.
        Write_Text("conv.map", text);
        Settings_Part().Fourier_Input_Data.ascii_map_file = "conv.map";
        Settings_Part().Fourier_Input_Data.bin_file = "conv.bin";
        Settings_Part().Fourier_Input_Data.input_error = false;
        Convert_Map_File();
    }
};

TEST_F(Map_Files, ConvertedMapReadsBackWithItsValuesLimitsAndStatistics) {
    Settings_State& settings = Settings_Part();
    // These settings are given values a converted map must not take over: the file has to come
    // back with kind 1, F000 of 0 and empty input and reflections names. Only the atoms file name
    // is carried through.
    settings.Fourier_Input_Data.input_file = "kept.inp";
    settings.Fourier_Input_Data.reflections_file = "kept.fou";
    settings.Fourier_Input_Data.atoms_file = "atoms.atm";
    settings.Fourier_Input_Data.synthesis_kind = 3;
    settings.Fourier_Input_Data.f000 = 12.0f;
    Convert();
    ASSERT_FALSE(settings.Fourier_Input_Data.input_error) << Last_Box();
    // The input and reflections names in memory are not changed by the conversion.
    EXPECT_EQ(settings.Fourier_Input_Data.input_file, "kept.inp");
    EXPECT_TRUE(test_support::No_Temporary_Files("conv.bin"));

    // Without this reset the checks below could pass on values left in memory by the conversion.
    Reset_State();
    Load_Binary("conv.bin");
    ASSERT_FALSE(settings.Fourier_Input_Data.input_error) << Last_Box();
    const auto& in = settings.Fourier_Input_Data;
    EXPECT_EQ(in.title, "Test map title");
    EXPECT_EQ(Data_Part().Loaded_Density_Map.version_tag, "04.06");
    EXPECT_EQ(in.grid, (std::array<int, 3>{4, 3, 2}));
    EXPECT_EQ(in.synthesis_kind, 1);
    EXPECT_FLOAT_EQ(in.f000, 0.0f);
    EXPECT_FLOAT_EQ(in.f000_scale, 1.0f);
    EXPECT_EQ(in.peak_count, 0);
    EXPECT_EQ(in.input_file, "");
    EXPECT_EQ(in.reflections_file, "");
    EXPECT_EQ(in.bin_file, "conv.bin");
    EXPECT_EQ(in.atoms_file, "atoms.atm");
    EXPECT_NEAR(in.cell.Lengths[1], 11.0f, 1e-5f);
    EXPECT_NEAR(in.cell.Angles[1], 100.0f, 1e-4f);
    EXPECT_GT(in.space_group.Multiplicity, 1);
    ASSERT_GE(in.atoms.N_Atoms, 1);
    EXPECT_NEAR(in.atoms.Atom[0].X[2], 0.3f, 1e-6f);
    EXPECT_EQ(settings.Map_View_State.map_limits, (std::array<float, 6>{0, 1, 0, 1, 0, 1}));
    // One step is one over the count of its axis: 1/4, 1/3 and 1/2 for the 4 x 3 x 2 grid.
    EXPECT_FLOAT_EQ(settings.Map_View_State.map_steps[0], 0.25f);
    EXPECT_FLOAT_EQ(settings.Map_View_State.map_steps[1], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(settings.Map_View_State.map_steps[2], 0.5f);

    // Every value where the first index runs fastest.
    const auto& map = Data_Part().Loaded_Density_Map;
    ASSERT_EQ(map.density.size(), 24u);
    double sum = 0, sum2 = 0;
    for (int k = 1; k <= 2; ++k)
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 4; ++i) {
                // Index counts from 1 and Value_At from 0, hence the shift by one.
                const float v = Value_At(i - 1, j - 1, k - 1);
                EXPECT_FLOAT_EQ(map.density[Loaded_Density_Map_Type::Index(i, j, k, 4, 3)], v);
                sum += v, sum2 += double(v) * v;
            }
    // The statistics written are the library's, and they are the average and deviation.
    LTMD_Density_Map::Density_Map library_map(4, 3, 2);
    library_map.values = map.density;
    float mx = 0, mn = 0, avg = 0, sig = 0;
    LTMD_Density_Map::Density_Map_Statistics(library_map, mx, mn, avg, sig);
    EXPECT_FLOAT_EQ(map.density_average, avg);
    EXPECT_FLOAT_EQ(map.density_sigma, sig);
    // Checked against sums made here, apart from the library. The mean is 1.5 + 10 + 50 - 50 =
    // 11.5.
    EXPECT_NEAR(map.density_average, sum / 24, 1e-3);
    // The deviation divides by all 24 points, not by 23: the variances of the three index terms,
    // 1.25, 66.67 and 2500, add up to 2567.9, whose root is about 50.67.
    EXPECT_NEAR(map.density_sigma, std::sqrt(sum2 / 24 - (sum / 24) * (sum / 24)), 1e-2);
    // The display grid replaces the file's minimum and maximum; it closes every axis.
    EXPECT_FLOAT_EQ(map.density_min, Value_At(0, 0, 0));
    EXPECT_FLOAT_EQ(map.density_max, Value_At(3, 2, 1));
    // The display grid has one more point along each axis, 5 x 4 x 3 here, and its last point
    // repeats the first, so the value is -50 again.
    EXPECT_FLOAT_EQ(map.display_grid[Loaded_Density_Map_Type::Index(5, 4, 3, 5, 4)], Value_At(0, 0, 0));
}

// The title (line 2) and the heading line before it may hold any words, "cell" and "spgr"
// among them: the structure keywords are looked for only after them.
TEST_F(Map_Files, TitleWordsAreNotTakenForStructureKeywords) {
    for (const std::string title : {"PbSO4 in its unit cell", "PbSO4 spgr test", "CELL SPGR ATOM"}) {
        Reset_State();
        std::string text = Map_Text(4, 3, 2);
        // 14 is the length of the title Map_Text writes. The replacement may be longer or shorter,
        // as the file is text and nothing in it depends on offsets.
        text.replace(text.find("Test map title"), 14, title);
        text.replace(0, text.find('\n'), "! map of the cell, spgr from the refinement");
        Convert(text);
        ASSERT_FALSE(Settings_Part().Fourier_Input_Data.input_error) << title << ": " << Last_Box();
        Reset_State();
        Load_Binary("conv.bin");
        const auto& in = Settings_Part().Fourier_Input_Data;
        ASSERT_FALSE(in.input_error) << title;
        EXPECT_EQ(in.title, title);
        EXPECT_NEAR(in.cell.Lengths[2], 12.0f, 1e-5f) << title;
        // P 21/c has four general positions. The right multiplicity, together with the cell length
        // and the atom count, shows that the structure lines were read and not the words of the
        // title.
        EXPECT_EQ(in.space_group.Multiplicity, 4) << title;
        EXPECT_EQ(in.atoms.N_Atoms, 1) << title;
    }
}

TEST_F(Map_Files, MapValuesOnAnyNumberOfLinesAndExtraValuesIgnored) {
    // One value to a line gives 24 lines, and three more values follow. The last value loaded must
    // still be 73, the 24th, and not 97.
    std::string text = Map_Text(4, 3, 2, "", "DENSITY_MAP", 1);
    text += "99 98 97\n";
    Convert(text);
    ASSERT_FALSE(Settings_Part().Fourier_Input_Data.input_error) << Last_Box();
    Reset_State();
    Load_Binary("conv.bin");
    ASSERT_FALSE(Settings_Part().Fourier_Input_Data.input_error);
    EXPECT_FLOAT_EQ(Data_Part().Loaded_Density_Map.density.back(), Value_At(3, 2, 1));
}

TEST_F(Map_Files, DamagedMapFilesAreRefusedWithTheirMessageAndWriteNoMap) {
    const std::string no_data = "Error reading the Ascii File in MAP format (data)";
    const std::string grid = "Opening the Ascii File in MAP format (Grid Dimensions)";
    std::string truncated = Map_Text(4, 3, 2);
    // Cutting 40 bytes takes away the last 11 values and leaves 13 of the 24, the last of them a
    // whole "50", so the file fails by its count and not by a broken number.
    truncated.resize(truncated.size() - 40);
    // A GRID line that is not found or cannot be read as nine integers gives the data message, and
    // the lower-case "grid" counts as not found. Counts that are read but cannot be used give the
    // grid message: zero, negative, or more points than the file has values for, such as 400 x 300
    // x 200 = 24 million against 24.
    const struct {
        const char* name;
        std::string text;  // empty with missing: no file at all
        bool missing;
        std::string message;  // empty: the structure reader's own
    } rows[] = {
        {"missing", "", true, ""},
        {"empty", " ", false, ""},
        {"no GRID line", Map_Text(4, 3, 2, "  grid 4 3 2 0 3 0 2 0 1"), false, no_data},
        {"eight integers", Map_Text(4, 3, 2, "GRID 4 3 2 0 3 0 2 0"), false, no_data},
        {"junk in GRID", Map_Text(4, 3, 2, "GRID 4 3 x 0 3 0 2 0 1"), false, no_data},
        {"zero count", Map_Text(4, 3, 2, "GRID 4 0 2 0 3 0 2 0 1"), false, grid},
        {"negative count", Map_Text(4, 3, 2, "GRID 4 -3 2 0 3 0 2 0 1"), false, grid},
        {"oversized grid", Map_Text(4, 3, 2, "GRID 100000 100000 100000 0 0 0 0 0 0"), false, grid},
        {"grid the file cannot hold", Map_Text(4, 3, 2, "GRID 400 300 200 0 0 0 0 0 0"), false, grid},
        {"indented keyword", Map_Text(4, 3, 2, "", " DENSITY_MAP"), false, "Keyword DENSITY_MAP not provided!"},
        {"keyword missing", Map_Text(4, 3, 2, "", "VALUES"), false, "Keyword DENSITY_MAP not provided!"},
        {"too few values", truncated, false, no_data},
        {"junk value", Map_Text(4, 3, 2) + "", false, no_data},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Reset_State();
        // Both files of the row before must go: an old conv.map would be read by the "missing"
        // row, and an old conv.bin would look like output of a refused conversion.
        fs::remove("conv.map");
        fs::remove("conv.bin");
        std::string text = row.text;
        // Twelve characters are the keyword and its line end, so the three replaced are "-50", the
        // first value. The line structure stays intact and only the number is spoilt.
        if (std::string(row.name) == "junk value") text.replace(text.find("DENSITY_MAP\n") + 12, 3, "1x3");
        if (!row.missing) Write_Text("conv.map", text);
        Settings_Part().Fourier_Input_Data.ascii_map_file = "conv.map";
        Settings_Part().Fourier_Input_Data.bin_file = "conv.bin";
        Convert_Map_File();
        EXPECT_TRUE(Settings_Part().Fourier_Input_Data.input_error);
        // Must stop the test when it fails, since the next check takes the last element of the
        // list.
        ASSERT_FALSE(LTMD_Messages::Recorded_Boxes.empty());
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes.back().title, "Error Message");
        if (!row.message.empty()) {
            EXPECT_EQ(Last_Box(), row.message);
        }
        EXPECT_FALSE(fs::exists("conv.bin"));
        EXPECT_TRUE(test_support::No_Temporary_Files("conv.bin"));
    }
}

// Byte offsets of the converted 4 x 3 x 2 map: the density block ends the file, the two
// statistics and the 56 bytes of items 20 to 26 stand before it, the 28 of items 13 to 19
// before them.
struct Offsets {
    std::size_t density, statistics, grid, variables, files;
};
// Counts back from the end of the file, so it holds only while the density is the last block: call
// it on the bytes before a peak record is added. For 24 points the density takes 96 bytes, and the
// file names start 96 + 8 + 56 + 28 + 652 = 840 bytes before the end.
Offsets Offsets_Of(const std::string& bytes, std::size_t points) {
    Offsets o{};
    o.density = bytes.size() - 4 * points;
    o.statistics = o.density - 8;
    o.grid = o.statistics - 56;
    o.variables = o.grid - 28;
    o.files = o.variables - 652;
    return o;
}

// Overwrites four bytes in the machine's own byte order and leaves the length alone, so all other
// offsets stay valid. The caller keeps at + 4 within the text.
void Put_Int(std::string& bytes, std::size_t at, std::int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

TEST_F(Map_Files, DamagedBinaryMapsStopAtTheirItemWithItsMessage) {
    Convert();
    ASSERT_FALSE(Settings_Part().Fourier_Input_Data.input_error);
    const std::string good = Read_Bytes("conv.bin");
    const Offsets o = Offsets_Of(good, 24);
    const auto cut = [&](std::size_t n) { return good.substr(0, n); };
    // Changes only the three counts and leaves the density block at 24 values, so the header
    // claims a size the file does not back.
    const auto with_grid = [&](int nx, int ny, int nz) {
        std::string b = good;
        Put_Int(b, o.grid, nx), Put_Int(b, o.grid + 4, ny), Put_Int(b, o.grid + 8, nz);
        return b;
    };
    // The bytes follow from a formula, so every run loads the same junk.
    std::string junk(3000, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = char((i * 7919u + 13u) % 251u);
    // The fixed offsets near the start follow the file's layout: the version's five characters
    // begin at byte 80 and the cell after them at 85. The largest grid, 2000000000 cubed, is
    // beyond 64 bits as well, so a plain product of the counts could not be relied on to refuse
    // it.
    const struct {
        const char* name;
        std::string bytes;
        std::string message;  // empty: no box (a failure of items 27 and 28)
        bool header_done;
    } rows[] = {
        {"empty", "", "Error reading the binary file...(Title)", false},
        {"inside the title", cut(40), "Error reading the binary file...(Title)", false},
        {"inside the version", cut(82), "Version of Mapsynth-Densmap NOT FOUND in the binary file", false},
        {"inside the cell", cut(85 + 100), "Error reading the binary file...(Cell...)", false},
        {"inside the group", cut(382 + 50), "Error reading the binary file...(Symmetry...)", false},
        {"inside the file names", cut(o.files + 300), "Error reading the binary file...(Files...)", false},
        {"inside the variables", cut(o.variables + 10), "Error reading the binary file...(Variables...)", false},
        {"inside the grid", cut(o.grid + 20), "Error reading the binary file...(Grid size of FFT...)", false},
        {"inside the statistics", cut(o.statistics + 4), "", false},
        {"after the statistics", cut(o.density), "Error reading the binary file...(Density Map...)", true},
        {"inside the density", cut(o.density + 50), "Error reading the binary file...(Density Map...)", true},
        {"zero grid count", with_grid(4, 0, 2), "Error reading the binary file...(Grid size of FFT...)", false},
        {"negative grid count", with_grid(-4, 3, 2), "Error reading the binary file...(Grid size of FFT...)", false},
        {"grid beyond the file", with_grid(400, 300, 200), "Error reading the binary file...(Grid size of FFT...)", false},
        {"grid beyond 32 bits", with_grid(2000000000, 2000000000, 2000000000),
         "Error reading the binary file...(Grid size of FFT...)", false},
        {"junk", junk, "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Reset_State();
        Write_Text("bad.bin", row.bytes);
        Load_Binary("bad.bin");
        EXPECT_TRUE(Settings_Part().Fourier_Input_Data.input_error);
        if (std::string(row.name) == "junk") {
            // Which item the junk fails at is left open; some box must appear.
            EXPECT_FALSE(LTMD_Messages::Recorded_Boxes.empty());
        } else if (row.message.empty()) {
            EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty()) << Last_Box();
        } else {
            EXPECT_EQ(Last_Box(), row.message);
        }
        // Nothing is sized from a count the file cannot back.
        if (row.header_done) {
            // Here the header was read whole and the arrays were made from it before the density
            // failed, so the grid is the true one. In the other rows Load_Binary stops before the
            // allocation, and the density keeps the empty state set by the reset.
            EXPECT_EQ(Settings_Part().Fourier_Input_Data.grid, (std::array<int, 3>{4, 3, 2}));
        } else {
            EXPECT_TRUE(Data_Part().Loaded_Density_Map.density.empty());
        }
    }
}

TEST_F(Map_Files, AnyVersionTextIsAccepted) {
    Convert();
    std::string bytes = Read_Bytes("conv.bin");
    // Five blanks take the place of five characters, so every later item keeps its offset.
    bytes.replace(80, 5, "     ");
    Write_Text("blank.bin", bytes);
    Reset_State();
    Load_Binary("blank.bin");
    EXPECT_FALSE(Settings_Part().Fourier_Input_Data.input_error) << Last_Box();
    EXPECT_EQ(Data_Part().Loaded_Density_Map.version_tag, "");  // texts are kept without trailing blanks
}

TEST_F(Map_Files, PeakRecordReplacesTheAtomsOnlyWhenThePeakCountSaysSo) {
    Settings_State& settings = Settings_Part();
    Convert();
    const std::string good = Read_Bytes("conv.bin");
    const Offsets o = Offsets_Of(good, 24);
    // A peak record after the density.
    LTMD_Atom_Lists::Site_Atom_List_Type peaks;
    LTMD_Atom_Lists::Allocate_Atom_List(2, peaks);
    peaks.Atom[0].Label = "PK1";
    peaks.Atom[1].Label = "PK2";
    // Halves, quarters and eighths are exact in binary, and the three differ, so a swapped
    // coordinate would show.
    peaks.Atom[1].X = {0.5f, 0.25f, 0.125f};
    {
        runtime::Whole_File f;
        ASSERT_TRUE(f.Open("peaks.rec", runtime::Form::Stream));
        // The library writes the record into a file of its own, and its bytes are then added
        // behind a good map. The test thus needs no knowledge of the record's layout.
        LTMD_Atom_Lists::Save_Atom_List_Record(peaks, f.Unit());
        ASSERT_TRUE(f.Commit());
    }
    const std::string record = Read_Bytes("peaks.rec");
    // The peak count is the last four of the 28 bytes of variables.
    const std::size_t peak_count_at = o.variables + 24;
    // With a count of 0 the record behind the density is left unread and the map's own atom stays.
    // With 2 the peaks take the place of the atoms. With 1 and no record the load fails, and the
    // atom read with the header is still there.
    const struct {
        int peak_count;
        bool record;
        bool error;
        const char* first_label;
    } rows[] = {{0, true, false, "O1"}, {2, true, false, "PK1"}, {1, false, true, "O1"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.peak_count);
        std::string bytes = good;
        Put_Int(bytes, peak_count_at, row.peak_count);
        if (row.record) bytes += record;
        Write_Text("peaks.bin", bytes);
        Reset_State();
        Load_Binary("peaks.bin", true);
        EXPECT_EQ(settings.Fourier_Input_Data.input_error, row.error) << Last_Box();
        if (row.error) {
            EXPECT_EQ(Last_Box(), "Error reading the binary file...( Peaks data...)");
        }
        ASSERT_GE(settings.Fourier_Input_Data.atoms.Atom.size(), 1u);
        // Compares only as many characters as the expected label has, so whatever follows them in
        // the stored label does not matter.
        EXPECT_EQ(settings.Fourier_Input_Data.atoms.Atom[0].Label.substr(0, std::strlen(row.first_label)), row.first_label);
        if (std::string(row.first_label) == "PK1") {
            EXPECT_FLOAT_EQ(settings.Fourier_Input_Data.atoms.Atom[1].X[1], 0.25f);
        }
    }
}

TEST_F(Map_Files, ArraysAreKeptForTheSameGridAndReplacedForAnother) {
    Settings_State& settings = Settings_Part();
    settings.Fourier_Input_Data.grid = {4, 3, 2};
    Allocate_Map_Arrays();
    ASSERT_EQ(Data_Part().Loaded_Density_Map.density.size(), 24u);
    ASSERT_EQ(Data_Part().Loaded_Density_Map.display_grid.size(), 60u);
    // The same address and the marker value after the second call show that the arrays were
    // neither made anew nor cleared. A load into a kept array must therefore overwrite every
    // point.
    const float* before = Data_Part().Loaded_Density_Map.density.data();
    Data_Part().Loaded_Density_Map.density[5] = 7.0f;
    Allocate_Map_Arrays();
    EXPECT_EQ(Data_Part().Loaded_Density_Map.density.data(), before);
    EXPECT_FLOAT_EQ(Data_Part().Loaded_Density_Map.density[5], 7.0f);  // not cleared
    settings.Fourier_Input_Data.grid = {5, 3, 2};
    Allocate_Map_Arrays();
    EXPECT_EQ(Data_Part().Loaded_Density_Map.density.size(), 30u);
    // The display grid has one point more on each axis: 6 x 4 x 3 = 72 for the 5 x 3 x 2 grid, as
    // it was 5 x 4 x 3 = 60 before.
    EXPECT_EQ(Data_Part().Loaded_Density_Map.display_grid.size(), 72u);
    // A negative count empties the arrays without raising the error flag. A caller that needs an
    // error must get it elsewhere, as Load_Binary does from the header.
    settings.Fourier_Input_Data.grid = {5, -1, 2};
    Allocate_Map_Arrays();
    EXPECT_TRUE(Data_Part().Loaded_Density_Map.density.empty());
    EXPECT_FALSE(settings.Fourier_Input_Data.input_error);
}

TEST_F(Map_Files, TheRefinementsDensityMapLoads) {
    Settings_State& settings = Settings_Part();
    using namespace Refinement_Model;
    // The model is shared by the process too, so it is set to its defaults before the job is
    // described and again once the map is written, ahead of the first check that can end the test.
    Reset_Model_Defaults(Refinement_Model::Process_Job);
    Job.Control_File_Code = "mdm";
    Job.Title = "Density map";
    Job.Nph = 1;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({6.4f, 6.4f, 6.4f}, {90.0f, 90.0f, 90.0f}, Phase[0].Cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", Phase[0].Phase_Space_Group);
    Phase[0].Nat = 1;
    Atom_Record& a = Atom[0];
    a.Atom = "Cu1";
    a.Typ = "DIPO";
    a.Param[0] = 0.3f, a.Param[1] = 0.35f, a.Param[2] = 0.4f, a.Param[4] = 1.0f;
    a.Spc = 1;
    Job.Orbital_Frame_Count = 1;
    Job.Orbital_Frame[0].Local_Frame_Matrix = Real33{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const std::array<float, 7> ff = {1.0f, 0.8f, 0.0f, 0.0f, 0.6f, 0.0f, 3.0f};
    for (std::size_t k = 0; k < ff.size(); ++k) a.Param[18 + k] = ff[k];
    Job.Orbital_Frame[0].Radial_Exponents = {0, 2, 0, 0, 0, 0};
    Refinement_Output::Write_Magnetisation_Density_Map(Process_Job, 1, 0, 1);
    Reset_Model_Defaults(Refinement_Model::Process_Job);
    ASSERT_TRUE(fs::exists("mdm_dens.bin"));

    Load_Binary("mdm_dens.bin");
    ASSERT_FALSE(settings.Fourier_Input_Data.input_error) << Last_Box();
    const auto& g = settings.Fourier_Input_Data.grid;
    EXPECT_EQ(g, (std::array<int, 3>{32, 32, 32}));
    EXPECT_EQ(settings.Fourier_Input_Data.title, " Magnetization Density map");
    EXPECT_EQ(settings.Fourier_Input_Data.atoms.N_Atoms, 1);
    // The density block as the file ends with it.
    const std::string bytes = Read_Bytes("mdm_dens.bin");
    const std::size_t points = 32u * 32u * 32u;
    std::vector<float> tail(points);
    // Takes the values straight from the end of the file, past the reader under test: 32768 points
    // of four bytes, with nothing behind them.
    std::memcpy(tail.data(), bytes.data() + bytes.size() - 4 * points, 4 * points);
    // Exact equality is right here, because the values are copied as they are and not worked out
    // again.
    EXPECT_EQ(Data_Part().Loaded_Density_Map.density, tail);
    float largest = 0;
    // The search starts from 0, so the check after it fails unless at least one value is positive;
    // an all-zero map would not pass.
    for (float v : tail) largest = std::max(largest, v);
    EXPECT_GT(largest, 0.0f);
    EXPECT_FLOAT_EQ(Data_Part().Loaded_Density_Map.density_max, largest);
}

TEST_F(Map_Files, LayerExportWritesTheSectionAxesOfTheView) {
    Settings_State& settings = Settings_Part();
    settings.Fourier_Input_Data.title = "Layer";
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.0f, 6.0f, 7.0f}, {90.0f, 95.5f, 90.0f}, settings.Fourier_Input_Data.cell);
    settings.Fourier_Input_Data.grid = {2, 3, 4};
    // Sizes the display grid for the 2 x 3 x 4 counts to 3 x 4 x 5 points, which the loops below
    // then fill. Each value spells its own indices: 223 is x 3, y 2, z 2.
    Allocate_Map_Arrays();
    auto& dg = Data_Part().Loaded_Density_Map.display_grid;
    for (int k = 1; k <= 5; ++k)
        for (int j = 1; j <= 4; ++j)
            for (int i = 1; i <= 3; ++i) dg[Loaded_Density_Map_Type::Index(i, j, k, 3, 4)] = float(i + 10 * j + 100 * k);
    Data_Part().Section_View.view_limits = {0.1f, 0, 0.2f, 0, 0, 0};
    Data_Part().Section_View.view_steps = {0.25f, 0.5f, 0};
    settings.Fourier_Input_Data.ascii_map_file = "layer.txt";
    // View axis 3: z outer (5 points), x inner (3 points), layer along y.
    settings.Map_View_State.view_axis = 3;
    settings.Map_View_State.layer_along_y = 2;
    Write_Layer_Ascii();
    ASSERT_FALSE(settings.Fourier_Input_Data.input_error);
    const auto lines = test_support::Read_Lines("layer.txt");
    // Two header lines, then one line for each of the 5 x 3 points of the layer.
    ASSERT_EQ(lines.size(), 2u + 15u);
    EXPECT_EQ(lines[0], "Layer" + std::string(75, ' '));
    EXPECT_EQ(lines[1], "CELL      5.00000     6.00000     7.00000    90.00000    95.50000    90.00000");
    // Point (z 2, x 3): h = 0.1 + 0.25, v = 0.2 + 2 * 0.5, value at (x 3, y 2, z 2).
    EXPECT_EQ(lines[2 + 1 * 3 + 2], "    0.3500    1.2000           223.000");
    // The first point lies at the two starting limits, and its value is 1 + 10 * 2 + 100 * 1 =
    // 121.
    EXPECT_EQ(lines[2], "    0.1000    0.2000           121.000");
    EXPECT_TRUE(test_support::No_Temporary_Files("layer.txt"));

    // A view axis or a layer outside the grid: the header lines only.
    for (const auto& [axis, layer] : {std::pair{4, 1}, std::pair{1, 6}, std::pair{1, 0}}) {
        settings.Map_View_State.view_axis = axis;
        // View axis 1 takes its layer from this setting. Layers count from 1 and z has five
        // points, so 6 and 0 are the nearest values outside; the pair with axis 4 has a valid
        // layer and fails by its axis alone.
        settings.Map_View_State.layer_along_z = layer;
        Write_Layer_Ascii();
        EXPECT_EQ(test_support::Read_Lines("layer.txt").size(), 2u) << axis << " " << layer;
    }
    // A file that cannot be created.
    settings.Fourier_Input_Data.ascii_map_file = "no/such/dir/layer.txt";
    // The export makes no folders: a path into a missing one raises the error flag, which was
    // still false after the first export, and shows the box.
    Write_Layer_Ascii();
    EXPECT_TRUE(settings.Fourier_Input_Data.input_error);
    EXPECT_EQ(Last_Box(), "Opening the Ascii File");
}

}  // namespace
