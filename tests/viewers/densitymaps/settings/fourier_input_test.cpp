// The Fourier input file: the keyword grammar, what the writer leaves reading back, the
// malformed files, the save through the file dialog and the resolution of a command-line name.
#include "viewers/densitymaps/settings/fourier_input.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/units.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

// The scripted person's answer to a file dialog: the path chosen (empty: cancelled).
Gui::Scripted_Answer File_Answer(std::string file) {
    // Only the file field is filled; the other fields of the answer keep their own start values.
    // The tests queue these answers through Gui::Install_Script before they call a function that
    // opens a dialog.
    Gui::Scripted_Answer answer;
    answer.file = std::move(file);
    return answer;
}

namespace fs = std::filesystem;
using Densmap::Settings_Part;
using Densmap::Fourier_Input_Data_Type;

// Gives each test an empty temporary folder as its current directory, so bare names such as
// "case.inp" land there. The reader works on the program-wide record behind Settings_Part(), which
// outlives a test, so SetUp has to reset that record and the recorded message boxes.
class DensmapFourierInput : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs a name that ends in six X characters and overwrites them in place, which
        // is why the pattern is copied into a writable buffer closed by a zero byte.
        std::string pattern = (fs::temp_directory_path() / "densmap_input_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        folder_ = buffer.data();
        // The old directory is noted before the change, because TearDown has to go back to it.
        previous_ = fs::current_path();
        fs::current_path(folder_);
        // Values left by an earlier test in the same process would otherwise show through, since
        // the reader keeps some fields that a file does not mention.
        Settings_Part().Fourier_Input_Data = Fourier_Input_Data_Type{};
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
    }
    void TearDown() override {
        Gui::Remove_Script();
        // The process leaves the folder before it is deleted; otherwise the current directory
        // would no longer exist and later relative paths would fail.
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }
    static void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before Read opens it. Binary mode keeps carriage returns and junk
        // bytes as given.
        std::ofstream(name, std::ios::binary) << text;
    }
    // Reads the file as the Open command does: the caller opens the unit.
    static void Read(const std::string& name) {
        const int unit = runtime::Free_Unit();
        // A failed assertion here returns from Read alone; the test that called it carries on,
        // with the record as it was before the call.
        ASSERT_TRUE(runtime::Open(unit, name).ok());
        Densmap::Read_Fourier_Input(unit);
        runtime::Close(unit);
    }
    static void Read_Text(const std::string& text) {
        Write("case.inp", text);
        Read("case.inp");
    }
    // Returns the message texts in recorded order, so comparing the whole vector checks the number
    // of boxes as well as their wording.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : LTMD_Messages::Recorded_Boxes) texts.push_back(b.text);
        return texts;
    }
    fs::path folder_, previous_;
};

// Builds a record whose values mostly differ from the reset ones, so a field that the writer or
// reader drops is noticed. Several values strain the layout: negative coordinates that fill their
// column, a four-digit grid number, a negative scale and an atom whose occupancy is 0.
Fourier_Input_Data_Type Rich_Record(int kind) {
    Fourier_Input_Data_Type d;
    d.title = "cubic test map, second try";
    d.cell.Lengths = {10.1234f, 12.5f, 7.25f};
    d.cell.Angles = {90.0f, 104.55f, 90.0f};
    d.space_group_symbol = "P 21/C";
    d.atoms.N_Atoms = 3;
    // The atom count and the vector size are separate and must agree; the vector has to grow
    // before the loop below indexes it.
    d.atoms.Atom.resize(3);
    const char* labels[3] = {"fe1", "o12", "c3"};
    const float xyz[3][3] = {{-12.3456f, -0.5f, 0.25f}, {0.1111f, -99.25f, 0.9999f}, {0.0f, 0.5f, -0.5f}};
    const float occ[3] = {1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        d.atoms.Atom[std::size_t(i)].Label = labels[i];
        d.atoms.Atom[std::size_t(i)].X = {xyz[i][0], xyz[i][1], xyz[i][2]};
        d.atoms.Atom[std::size_t(i)].Occ = occ[i];
    }
    d.synthesis_kind = kind;
    d.grid = {48, 60, 1000};
    d.f000 = 123456.5f;  // wider than its ten columns
    d.f000_scale = -2.5f;
    d.s_min = 0.05f;
    d.s_max = 0.75f;
    d.sigma_cut = 3.0f;
    // Each entry is the column in which one named quantity stands, and 0 means it is absent. For
    // the positions 5, 7 and 10 to survive a round trip, the written form line has to hold the
    // unused columns open.
    d.column_positions = {1, 2, 3, 5, 7, 0, 10, 0, 0};  // gaps at 4, 6, 8 and 9
    d.reflections_file = "cubic.fou";
    d.peak_count = 25;
    d.list_mode = 3;
    d.distance_min = 1.2f;
    d.distance_max = 3.1f;
    d.angle_distance_max = 2.8f;
    return d;
}

TEST_F(DensmapFourierInput, WrittenRecordReadsBackForEveryKind) {
    for (int kind = 1; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        const Fourier_Input_Data_Type d = Rich_Record(kind);
        ASSERT_TRUE(Densmap::Write_Fourier_Input_File("round.inp", d));
        EXPECT_TRUE(test_support::No_Temporary_Files("round.inp"));
        // The record is emptied between writing and reading, so a match below can come only from
        // the file and not from values that were still in memory.
        Settings_Part().Fourier_Input_Data = Fourier_Input_Data_Type{};
        Read("round.inp");
        const Fourier_Input_Data_Type& r = Settings_Part().Fourier_Input_Data;
        // Stops the test at a refused file, as the comparisons after it would only repeat that one
        // failure.
        ASSERT_FALSE(r.input_error);
        EXPECT_EQ(r.title, d.title);
        for (int i = 0; i < 3; ++i) {
            // The tolerances follow the printed decimals: lengths are written with four, angles
            // with two. Rounding to two decimals moves a value by at most 0.005, which is the 5e-3
            // allowed for the angles.
            EXPECT_NEAR(r.cell.Lengths[std::size_t(i)], d.cell.Lengths[std::size_t(i)], 1e-4);
            EXPECT_NEAR(r.cell.Angles[std::size_t(i)], d.cell.Angles[std::size_t(i)], 5e-3);
        }
        EXPECT_EQ(r.space_group_symbol, "P 21/C");
        // Has to be an assertion that stops the test, because the loop below indexes three atoms.
        ASSERT_EQ(r.atoms.N_Atoms, 3);
        for (int i = 0; i < 3; ++i) {
            const auto& a = r.atoms.Atom[std::size_t(i)];
            const auto& e = d.atoms.Atom[std::size_t(i)];
            EXPECT_EQ(a.Label, e.Label);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.X[std::size_t(k)], e.X[std::size_t(k)], 1e-4) << i << k;
            EXPECT_NEAR(a.Occ, e.Occ, 1e-3);
        }
        // The source record never sets the chemical symbol, so "Fe" must have been worked out from
        // the label "fe1" while reading. The label itself keeps its lower case.
        EXPECT_EQ(r.atoms.Atom[0].Chem_Symbol, "Fe");
        EXPECT_EQ(r.synthesis_kind, kind);
        EXPECT_EQ(r.grid, d.grid);
        // 123456.5 does not fit its ten columns, yet it must come back in full: the writer may
        // neither cut the number nor let it run into its neighbour.
        EXPECT_NEAR(r.f000, d.f000, 1e-3);
        EXPECT_NEAR(r.f000_scale, d.f000_scale, 1e-4);
        EXPECT_NEAR(r.s_min, d.s_min, 1e-4);
        EXPECT_NEAR(r.s_max, d.s_max, 1e-4);
        EXPECT_NEAR(r.sigma_cut, d.sigma_cut, 1e-4);
        EXPECT_EQ(r.column_positions, d.column_positions);
        EXPECT_EQ(r.reflections_file, "cubic.fou");
        EXPECT_EQ(r.peak_count, 25);
        // This switch is not set in the source record either; reading a peak count of 25 turns it
        // on.
        EXPECT_EQ(r.scan_peaks_on, 1);
        EXPECT_EQ(r.list_mode, 3);
        EXPECT_NEAR(r.distance_min, 1.2, 1e-3);
        EXPECT_NEAR(r.distance_max, 3.1, 1e-3);
        EXPECT_NEAR(r.angle_distance_max, 2.8, 1e-3);
    }
}

// A title line whose cut to 80 characters ends in a carriage return (one in the middle of the
// line, not before its end) gives a title that the writer's file reads back unchanged.
TEST_F(DensmapFourierInput, TitleCutBeforeACarriageReturnReadsBack) {
    // With 79 letters the carriage return is the 80th character of the title. In the first tail it
    // stands right before the line feed, in the second a tab and more text follow; both must leave
    // just the 79 letters.
    const std::string kept(79, 'x');
    for (const std::string& tail : {std::string("\r"), std::string("\r\t more")}) {
        SCOPED_TRACE(tail.size());
        Settings_Part().Fourier_Input_Data = Fourier_Input_Data_Type{};
        Read_Text("title " + kept + tail + "\nend\n");
        // A copy, not a reference: the shared record is reset below, and the first title is still
        // needed for the last comparison.
        const Fourier_Input_Data_Type first = Settings_Part().Fourier_Input_Data;
        EXPECT_EQ(first.title, kept);
        ASSERT_TRUE(Densmap::Write_Fourier_Input_File("title.inp", first));
        Settings_Part().Fourier_Input_Data = Fourier_Input_Data_Type{};
        Read("title.inp");
        EXPECT_EQ(Settings_Part().Fourier_Input_Data.title, first.title);
    }
}

// A title longer than the record after the writer's " Title  " (113 characters and up) is
// written whole and comes back whole, in its case: the title line is read to its end.
TEST_F(DensmapFourierInput, LongTitleSavesAndReadsBackWhole) {
    // The writer's prefix takes 8 characters, so a title of 112 fills a 120-character record
    // exactly and 113 is the first to pass it.
    for (const std::size_t length : {112u, 113u, 150u, 1000u}) {
        SCOPED_TRACE(length);
        std::string title;
        // Repeats a ten-character pattern with capitals, small letters and inner blanks, so a
        // change of case or a squeezed blank is seen. Lengths 150 and 1000 end on the pattern's
        // blank, which the next line turns into an x so that the title has no trailing blank to
        // lose.
        for (std::size_t i = 0; i < length; ++i) title += "PbSO4 map "[i % 10];
        while (title.back() == ' ') title.back() = 'x';
        Settings_Part().Fourier_Input_Data = Fourier_Input_Data_Type{};
        Read_Text("title " + title + "\ncell 8.482 5.398 6.959 90 90 90\nend\n");
        EXPECT_EQ(Settings_Part().Fourier_Input_Data.title, title);
        ASSERT_TRUE(Densmap::Write_Fourier_Input_File("long_title.inp", Settings_Part().Fourier_Input_Data));
        Settings_Part().Fourier_Input_Data = Fourier_Input_Data_Type{};
        Read("long_title.inp");
        EXPECT_EQ(Settings_Part().Fourier_Input_Data.title, title);
        // Shows that the line after the long title is still read as a line of its own, with no
        // rest of the title spilling into it.
        EXPECT_FLOAT_EQ(Settings_Part().Fourier_Input_Data.cell.Lengths[0], 8.482f);
    }
}

TEST_F(DensmapFourierInput, WriterKeepsNumbersApartAndNamesTheFileAtoms) {
    Fourier_Input_Data_Type d = Rich_Record(1);
    // Negative lengths take eight characters with their four decimals, so they leave a single
    // blank in a nine-character column. Without that blank the reader would see two numbers as one
    // word.
    d.cell.Lengths = {-10.5f, -20.25f, -30.125f};
    const auto lines = Densmap::Fourier_Input_Lines(d);
    EXPECT_EQ(lines[4], " Cell -10.5000 -20.2500 -30.1250    90.00   104.55    90.00");
    EXPECT_EQ(lines[10], " Atom  fe1  -12.3456  -0.5000   0.2500    1.000");
    // Naming an atoms file makes the writer put out the file line in place of the atoms, even
    // though the record still holds three of them.
    d.atoms_file = "cubic.atm";
    const auto with_file = Densmap::Fourier_Input_Lines(d);
    std::string all;
    for (const auto& l : with_file) all += l + "\n";
    EXPECT_NE(all.find(" File atom cubic.atm"), std::string::npos);
    EXPECT_EQ(all.find(" Atom  "), std::string::npos);
    // With no column positions at all, the writer falls back to a standard form line, expected
    // below as h k l fo fc phase.
    d.column_positions.fill(0);
    // Mode 2 stands for the distance list alone, so the atom list line must be absent. Mode 3 is
    // what a file with both list lines reads as, shown by the case "list dist then atom" further
    // down.
    d.list_mode = 2;
    all.clear();
    for (const auto& l : Densmap::Fourier_Input_Lines(d)) all += l + "\n";
    EXPECT_NE(all.find(" Form h k l fo fc phase\n"), std::string::npos);
    EXPECT_NE(all.find(" List dist   1.200   3.100   2.800\n"), std::string::npos);
    EXPECT_EQ(all.find(" List atom"), std::string::npos);
}

// One file text and what reading it must leave.
struct Grammar_Case {
    const char* name;
    std::string text;
    bool error;
    // Left null where only the error flag matters; the loop tests it before calling, because
    // calling an empty std::function throws.
    std::function<void(const Fourier_Input_Data_Type&)> check;
};

TEST_F(DensmapFourierInput, GrammarCases) {
    std::string many_atoms;
    // One atom more than the limit of 800. The labels a1 to a801 have at most four characters, so
    // the label cut does not blur which atom came last.
    for (int i = 1; i <= 801; ++i) many_atoms += "atom a" + std::to_string(i) + " 0.1 0.2 0.3\n";
    const std::vector<Grammar_Case> cases = {
        {"no end line read to its end", "Title  abc\ncell 1 2 3 90 91 92\n", false,
         [](const auto& d) { EXPECT_EQ(d.title, "abc"); EXPECT_FLOAT_EQ(d.cell.Angles[2], 92.0f); }},
        {"lines after end ignored", "grid 4 5 6\nEND \ngrid 7 8 9\n", false,
         [](const auto& d) { EXPECT_EQ(d.grid, (std::array<int, 3>{4, 5, 6})); }},
        {"endless word is no end", "endx\ngrid 4 5 6\n", false, [](const auto& d) { EXPECT_EQ(d.grid[0], 4); }},
        {"keywords by four letters, any case", "FOURIER Patterson FCSQ\nReflec Srange 0.9 0.1\n", false,
         [](const auto& d) { EXPECT_EQ(d.synthesis_kind, 5); EXPECT_FLOAT_EQ(d.s_min, 0.1f); EXPECT_FLOAT_EQ(d.s_max, 0.9f); }},
        {"user kind stays 7", "four user\n", false, [](const auto& d) { EXPECT_EQ(d.synthesis_kind, 7); }},
        {"unknown kind keeps the reset", "four patt other\n", false, [](const auto& d) { EXPECT_EQ(d.synthesis_kind, 1); }},
        {"element between label and coordinates", "atom fe1 fe 0.1 0.2 0.3\n", true,
         [](const auto& d) { EXPECT_EQ(d.atoms.N_Atoms, 0); }},
        {"three and five numbers give occupancy 0", "atom o1 0.1 0.2 0.3\natom o2 0.1 0.2 0.3 0.4 0.5\natom o3 0.1 0.2 0.3 0.7\n", false,
         [](const auto& d) {
             // An occupancy is taken only when exactly four numbers follow the label. o1 has three
             // and o2 has five, so both get 0, while o3 with four gets 0.7. The file is accepted
             // in each case.
             ASSERT_EQ(d.atoms.N_Atoms, 3);
             EXPECT_EQ(d.atoms.Atom[0].Occ, 0.0f);
             EXPECT_EQ(d.atoms.Atom[1].Occ, 0.0f);
             EXPECT_FLOAT_EQ(d.atoms.Atom[2].Occ, 0.7f);
         }},
        {"label whose first four characters are a number", "atom 1e10x 0.1 0.2 0.3\n", true,
         [](const auto& d) { EXPECT_EQ(d.atoms.N_Atoms, 0); }},
        {"long label cut to four, in its case", "ATOM Oxygen1 0.1 0.2 0.3 ! comment\n", false,
         [](const auto& d) { ASSERT_EQ(d.atoms.N_Atoms, 1); EXPECT_EQ(d.atoms.Atom[0].Label, "Oxyg"); }},
        {"numeric label refused, earlier atoms kept", "atom c1 0 0 0\natom 123 0.1 0.2 0.3\natom c2 0 0 0\n", true,
         [](const auto& d) { ASSERT_EQ(d.atoms.N_Atoms, 1); EXPECT_EQ(d.atoms.Atom[0].Label, "c1"); }},
        {"atoms beyond 800 dropped", many_atoms, false, [](const auto& d) {
             // The surplus atom is dropped without an error, and it is the last one that goes:
             // index 799 holds a800.
             ASSERT_EQ(d.atoms.N_Atoms, 800);
             EXPECT_EQ(d.atoms.Atom[799].Label, "a800");
         }},
        {"five cell numbers change nothing", "cell 1 2 3 4 5\n", false,
         [](const auto& d) { EXPECT_EQ(d.cell.Lengths[0], 0.0f); EXPECT_EQ(d.cell.Angles[2], 0.0f); }},
        {"three f000 numbers change nothing", "f000 5 6 7\n", false,
         [](const auto& d) { EXPECT_EQ(d.f000, 0.0f); EXPECT_EQ(d.f000_scale, 1.0f); }},
        {"empty title gives the default", "title\n", false,
         [](const auto& d) { EXPECT_EQ(d.title, Densmap::Default_Fourier_Title); }},
        {"form skips words that name no column", "form h k l junk fo\n", false, [](const auto& d) {
             // An unknown word still uses up its column. Here junk is the fourth word, so fo gets
             // position 5 and not 4; otherwise the data would be read from the wrong column.
             EXPECT_EQ(d.column_positions, (std::array<int, 9>{1, 2, 3, 5, 0, 0, 0, 0, 0}));
         }},
        {"form without words", "form\n", true, nullptr},
        {"bin without a name", "file bin\n", false,
         [](const auto& d) { EXPECT_EQ(d.binary_output_on, 1); EXPECT_EQ(d.bin_file, ""); }},
        {"bin name gets its extension", "file bin cubic\nfile fou x.fou\nfile atom y.atm\n", false, [](const auto& d) {
             // The extension is added to the bin name because it has none; the other two names
             // already carry theirs and stay as they are.
             EXPECT_EQ(d.bin_file, "cubic.bin");
             EXPECT_EQ(d.reflections_file, "x.fou");
             EXPECT_EQ(d.atoms_file, "y.atm");
         }},
        {"list dist with one number", "list dist 2\n", true, nullptr},
        {"list dist then atom", "list dist 3 1\nlist atom\n", false, [](const auto& d) {
             // The two limits arrive as 3 then 1, and the minimum still becomes 1, so their order
             // in the file does not matter. The angle limit is not given and takes the 3.
             EXPECT_EQ(d.list_mode, 3);
             EXPECT_FLOAT_EQ(d.distance_min, 1.0f);
             EXPECT_FLOAT_EQ(d.angle_distance_max, 3.0f);
         }},
        {"grid needs three numbers", "grid 4 5\n", true, nullptr},
        {"scan needs one number", "scan\n", true, nullptr},
        {"refl smax needs one number", "refl smax 1 2\n", true, nullptr},
        {"matrix rows on the next lines", "tran matr 1 0 0\n0 1 0\n0 0 1\ngrid 2 2 2\n", false,
         [](const auto& d) { EXPECT_EQ(d.grid[0], 2); }},
        {"matrix row short", "tran matr\n1 0 0\n0 1\n0 0 1\n", true, nullptr},
        {"matrix cut by the end of the file", "tran matr 1 0 0\n0 1 0\n", true, nullptr},
        {"comments and blank lines skipped", "! grid 9 9 9\n\n   \n  grid 1 2 3 ! trailing words\n", false,
         [](const auto& d) { EXPECT_EQ(d.grid, (std::array<int, 3>{1, 2, 3})); }},
        {"huge integers held", "grid 1e30 -1e30 3\nscan 9e20\n", false, [](const auto& d) {
             // A number beyond the int range is held at the nearest end, on the negative side at
             // -2147483647. The limit must come before the conversion, since converting an
             // out-of-range floating value to int is undefined in C++.
             EXPECT_EQ(d.grid[0], 2147483647);
             EXPECT_EQ(d.grid[1], -2147483647);
             EXPECT_EQ(d.peak_count, 2147483647);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for each case, because title and atoms survive a read that does not give them;
        // one case would otherwise pass its atoms on to the next.
        Settings_Part().Fourier_Input_Data = Fourier_Input_Data_Type{};
        LTMD_Messages::Reset_Headless_Messages();
        Read_Text(c.text);
        EXPECT_EQ(Settings_Part().Fourier_Input_Data.input_error, c.error);
        // A malformed line sets input_error but shows no message box, so the reader leaves telling
        // the user to its caller.
        EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
        if (c.check) c.check(Settings_Part().Fourier_Input_Data);
    }
}

TEST_F(DensmapFourierInput, ReaderResetsWhatTheFileDoesNotGiveAndKeepsTheRest) {
    // Starts from a full record and reads a file that has just a cell line. Title, atoms and code
    // name must stay, while kind, grid, column positions, file name, list mode and peak count go
    // back to their reset values: kind 3, for example, becomes 1.
    Settings_Part().Fourier_Input_Data = Rich_Record(3);
    Settings_Part().Fourier_Input_Data.code_name = "kept";
    Read_Text("cell 1 2 3 90 90 90\n");
    const auto& d = Settings_Part().Fourier_Input_Data;
    EXPECT_EQ(d.code_name, "kept");
    EXPECT_EQ(d.title, "cubic test map, second try");
    EXPECT_EQ(d.atoms.N_Atoms, 3);  // no atom line: the list stays
    EXPECT_EQ(d.synthesis_kind, 1);
    EXPECT_EQ(d.grid, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(d.reflections_file, "");
    EXPECT_EQ(d.column_positions, (std::array<int, 9>{}));
    EXPECT_EQ(d.list_mode, 0);
    EXPECT_EQ(d.peak_count, 0);
}

TEST_F(DensmapFourierInput, MalformedFiles) {
    Densmap::Settings_State& settings = Densmap::Settings_Part();
    // The truncated cases are cut from this text. The first ends in "atom fe1 0.1 0", which has
    // two coordinates and is an error. The second stops before the grid line and merely lacks its
    // end line, which is allowed.
    const std::string good = "title t\ncell 5 6 7 90 90 90\natom fe1 0.1 0.2 0.3\ngrid 8 8 8\nend\n";
    std::string oversized(200000, 'x');
    oversized = "grid 1 2 3\n" + oversized + "\natom " + std::string(100, 'a') + " 1 2 3\n" +
                "cell " + [] { std::string s; for (int i = 0; i < 40; ++i) s += "1 "; return s; }() + "\n";
    std::string junk;
    // 37 is odd, so the sequence runs through all 256 byte values before it repeats, 16 times in
    // 4096 bytes. Zero bytes, line feeds and bytes above 127 are therefore all in it.
    for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
    const struct {
        const char* name;
        std::string text;
        bool error;
    } cases[] = {
        {"truncated in an atom line", good.substr(0, good.find("0.2") + 1), true},
        {"truncated at a line end", good.substr(0, good.find("grid")), false},
        {"oversized lines and counts", oversized, false},
        {"junk bytes", junk, false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.Fourier_Input_Data = Fourier_Input_Data_Type{};
        Read_Text(c.text);
        const auto& d = settings.Fourier_Input_Data;
        EXPECT_EQ(d.input_error, c.error);
        // These bounds have to hold whatever the file contains, with or without an error, because
        // code that walks the atoms relies on the count and the vector agreeing.
        EXPECT_LE(d.atoms.N_Atoms, Densmap::Max_Input_Atoms);
        EXPECT_EQ(static_cast<int>(d.atoms.Atom.size()), d.atoms.N_Atoms);
        EXPECT_LE(d.title.size(), 80u);
        EXPECT_LE(d.space_group_symbol.size(), 12u);
        for (const auto& a : d.atoms.Atom) EXPECT_LE(a.Label.size(), 4u);
    }
    // The oversized case: the long line is cut at 120 characters, the 40 cell numbers change
    // nothing, the long label is cut to four.
    Read_Text(oversized);
    // The grid line stands before the 200000-character line, and its values must outlast the long
    // lines that follow.
    EXPECT_EQ(settings.Fourier_Input_Data.grid[2], 3);
    EXPECT_EQ(settings.Fourier_Input_Data.cell.Lengths[0], 0.0f);
}

TEST_F(DensmapFourierInput, SaveGoesThroughTheDialogAndAWholeFile) {
    Densmap::Settings_State& settings = Densmap::Settings_Part();
    Gui_Test::Start_Headless();
    settings.Fourier_Input_Data = Rich_Record(2);
    settings.Fourier_Input_Data.input_file = "old.inp";
    // Cancelled: nothing written, the unsaved mark kept.
    settings.Fourier_Input_Data.input_modified = true;
    // An empty answer plays the cancelled dialog. The answers of a script are used up in order,
    // one for each dialog that opens.
    Gui::Install_Script({}, {File_Answer("")});
    Densmap::Save_Fourier_Input();
    EXPECT_TRUE(settings.Fourier_Input_Data.input_cancelled);
    EXPECT_TRUE(settings.Fourier_Input_Data.input_modified);
    // The folder was empty at the start, so this also rules out a temporary file left by the
    // cancelled save.
    EXPECT_TRUE(fs::is_empty(folder_));
    // A name without extension gets ".inp"; the reflections file is asked for when missing.
    settings.Fourier_Input_Data.reflections_file.clear();
    // The order matters: the first answer names the input file, the second the reflections file.
    // Both come without an extension, and each gets its own.
    Gui::Install_Script({}, {File_Answer((folder_ / "new").string()),
                             File_Answer("refl")});
    Densmap::Save_Fourier_Input();
    // The flag was set by the cancelled save above, so a later successful save has to clear it.
    EXPECT_FALSE(settings.Fourier_Input_Data.input_cancelled);
    EXPECT_FALSE(settings.Fourier_Input_Data.input_error);
    // The answer was a full path, but the record keeps just the file name.
    EXPECT_EQ(settings.Fourier_Input_Data.input_file, "new.inp");
    EXPECT_EQ(settings.Fourier_Input_Data.reflections_file, "refl.fou");
    std::ifstream in("new.inp");
    std::stringstream text;
    text << in.rdbuf();
    // The name asked for in the second dialog must already be in the written text, so it has to be
    // settled before the lines are put together.
    EXPECT_NE(text.str().find(" File fou refl.fou\n"), std::string::npos);
    EXPECT_NE(text.str().find(" Fourier fcalc\n"), std::string::npos);
    // A map given as input proposes its own name with the extension replaced.
    settings.Fourier_Input_Data.input_kind = Densmap::Input_Binary_Map;
    // The dots in the folder name and in the stem make this a hard case for replacing an
    // extension, as just the last ".bin" is one. The dialog is then cancelled, so no file comes of
    // it.
    settings.Fourier_Input_Data.bin_file = "maps.v2/cubic.b.bin";
    Gui::Install_Script({}, {File_Answer("")});
    Densmap::Write_Fourier_Input();
    EXPECT_TRUE(settings.Fourier_Input_Data.input_cancelled);
    // A file that cannot be put in place (a folder holds its name): the message, the error,
    // the folder untouched and no temporary file left.
    fs::create_directory("occupied.inp");
    // A file inside makes the folder impossible to replace by a plain rename or remove, so putting
    // the new file in place has to fail.
    Write("occupied.inp/keep", "precious\n");
    // Back to the ordinary input kind, which the previous step had changed to a binary map.
    settings.Fourier_Input_Data.input_kind = Densmap::Input_Fourier;
    Gui::Install_Script({}, {File_Answer((folder_ / "occupied.inp").string())});
    Densmap::Write_Fourier_Input();
    EXPECT_TRUE(settings.Fourier_Input_Data.input_error);
    // Comparing the whole list also shows that no second message was put up for the same failure.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot open the input file"});
    EXPECT_TRUE(fs::is_regular_file("occupied.inp/keep"));
    EXPECT_TRUE(test_support::No_Temporary_Files("occupied.inp"));
}

TEST_F(DensmapFourierInput, CommandLineNames) {
    Densmap::Settings_State& settings = Densmap::Settings_Part();
    fs::create_directory("sub");
    for (const char* f : {"sub/cubic.inp", "sub/cubic.BIN", "sub/a.b.inp", "sub/m.map", "sub/s.asc", "sub/x.b.txt", "sub/plain.inp"})
        Write(f, "end\n");
    // The temporary folder may be reached through a symbolic link, while the current directory is
    // reported with links resolved. The canonical path makes the two comparable.
    const fs::path sub = fs::canonical(folder_ / "sub");
    const struct {
        // Each row gives the argument, then the expected error, kind, code name, the three file
        // names and the message. An empty string means that the field stays empty or that no box
        // appears. "sub/plain" has no extension and must find plain.inp, and "cubic.BIN" is
        // recognised in capitals and keeps them.
        std::string argument;
        bool error;
        int kind;
        std::string code, input, bin, ascii, box;
    } cases[] = {
        {"sub/cubic.inp", false, Densmap::Input_Fourier, "cubic", "cubic.inp", "", "", ""},
        {"sub/cubic.BIN", false, Densmap::Input_Binary_Map, "cubic", "", "cubic.BIN", "", ""},
        {"sub/a.b.inp", false, Densmap::Input_Fourier, "a.b", "a.b.inp", "", "", ""},
        {"sub/m.map", false, Densmap::Input_Map_Text, "m", "", "", "m.map", ""},
        {"sub/s.asc", false, Densmap::Input_Ascii_Map, "s", "", "", "s.asc", ""},
        {"sub/plain", false, Densmap::Input_Fourier, "plain", "plain.inp", "", "", ""},
        {"sub/x.b.txt", true, -1, "x.b", "", "", "", "Input file type is unknown"},
        {"sub/missing.inp", true, -1, "", "", "", "", "Input Control File Not Found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // Resolving a name moves the process into the file's folder, so without this step the next
        // "sub/..." would be looked for inside sub.
        fs::current_path(folder_);
        settings.Fourier_Input_Data = Fourier_Input_Data_Type{};
        // A fresh record already has the Fourier kind; -1 makes sure that the kind compared below
        // was set by the call.
        settings.Fourier_Input_Data.input_kind = -1;
        LTMD_Messages::Reset_Headless_Messages();
        // The field works both ways: it carries the raw argument in and holds the bare name
        // afterwards, so "sub/a.b.inp" becomes "a.b", losing folder and last extension.
        settings.Fourier_Input_Data.code_name = c.argument;
        Densmap::Resolve_Input_File();
        const auto& d = settings.Fourier_Input_Data;
        EXPECT_EQ(d.input_error, c.error);
        // The failing rows carry -1, and for them neither the kind nor the folder is checked.
        if (c.kind >= 0) {
            EXPECT_EQ(d.input_kind, c.kind);
            EXPECT_EQ(fs::path(d.working_directory), sub);
            EXPECT_EQ(fs::current_path(), sub);
        }
        // The two failures differ here: an unknown type leaves the name "x.b", a missing file
        // leaves it empty.
        EXPECT_EQ(d.code_name, c.code);
        EXPECT_EQ(d.input_file, c.input);
        EXPECT_EQ(d.bin_file, c.bin);
        EXPECT_EQ(d.ascii_map_file, c.ascii);
        EXPECT_EQ(Boxes(), c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    }
}

}  // namespace
