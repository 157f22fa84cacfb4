// The observed-pattern readers' test bench: a small model (NPATT 1 to 3, MaxPOINT small),
// a scratch directory that is the current directory, the listing (7), summary (8) and
// parameter file (2) on scratch files and the screen lines captured; a reader's stop (the
// Refinement_Stop it throws) is taken back by Run, which gives its text.
//
// The model is global: one bench at a time (a second one would reset the first's model).
// Use it as a fixture (class ... : public observed_test::Observed_Test) or hold an
// Observed_Bench in a fixture of your own:
//
//   Observed_Bench bench(/*npatt=*/1, /*max_point=*/50);
//   bench.Open_Data("sample.dat", "  10.0  0.5  12.0\n 1 2 3 4 5\n");  // unit 4
//   auto stop = bench.Run([] { Refinement_Setup::Read_Step_Scan_Pattern(1); });
//   EXPECT_FALSE(stop);                  // or: EXPECT_EQ(*stop, " Too many points");
//   EXPECT_FLOAT_EQ(bench.Y(1), 1.0f);   // point 1 of pattern 1
//   auto listing = bench.Listing();      // closes unit 7, its lines
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/observed_patterns.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/report_test_support.hpp"
#include "tests/support/files.hpp"

namespace observed_test {

// The last screen line, which is the stop text when a reader has stopped.
inline std::string& Last_Screen_Line() {
    static std::string line;
    return line;
}

inline std::string Without_Screen_Prefix(const std::string& line) {
    if (line.rfind(" => ", 0) == 0) return line.substr(4);
    return line;
}

class Observed_Bench {
public:
    explicit Observed_Bench(int npatt = 1, int max_point = 50, const std::string& name = Current_Test_Name())
        : dir_("observed_" + name + "_" + std::to_string(Bench_Count()++), true) {
        using namespace Refinement_Model;
        Reset_Model_Defaults(Refinement_Model::Process_Job);
        Refinement_Limits.MaxPOINT = max_point;
        Refinement_Limits.MaxREFLX = 8;
        Refinement_Limits.MaxPARAM = 8;
        Refinement_Limits.MaxOVERL = 8;
        Job.NPATT = npatt;
        Job.Control_File_Code = "job";
        Job.Rpa = 0;
        for (int p = 0; p < Max_Patterns; ++p) {
            Per_Pattern_Block[std::size_t(p)].Data_File_Name.clear();
            Per_Pattern_Block[std::size_t(p)].Data_File_Extension.clear();
        }
        if (Arrays_Allocated) Deallocate_Refinement_Arrays(Refinement_Model::Process_Job);
        Allocate_Refinement_Arrays(Refinement_Model::Process_Job);
        Job_Error = false;
        Job_Error_Message.clear();
        Job_File_State = Job_File_State_Record{};
        Refinement_Setup::Reset_Observed_Reader(Process_Job);
        LTMD_Text_Utilities::Reset_FindFMT_State();
        for (int unit : {Refinement_Setup::Data_File_Unit, Refinement_Setup::Listing_Unit,
                         Refinement_Setup::Summary_Unit, Refinement_Setup::Parameter_File_Unit})
            runtime::Close(unit);
        Open_Scratch(Refinement_Setup::Listing_Unit, "listing.out");
        Open_Scratch(Refinement_Setup::Summary_Unit, "summary.sum");
        Open_Scratch(Refinement_Setup::Parameter_File_Unit, "parameters.rpa");

        previous_sink_ = Screen_Message_Sink;
        Screen_Message_Sink = [this](std::string_view line) {
            screen_.emplace_back(line);
            Last_Screen_Line() = std::string(line);
        };
    }

    ~Observed_Bench() {
        using namespace Refinement_Model;
        for (int unit : {Refinement_Setup::Data_File_Unit, Refinement_Setup::Listing_Unit,
                         Refinement_Setup::Summary_Unit, Refinement_Setup::Parameter_File_Unit})
            runtime::Close(unit);
        Screen_Message_Sink = previous_sink_;
        Refinement_Setup::Reset_Observed_Reader(Process_Job);
        Deallocate_Refinement_Arrays(Refinement_Model::Process_Job);
    }
    Observed_Bench(const Observed_Bench&) = delete;
    Observed_Bench& operator=(const Observed_Bench&) = delete;

    // Benches of one process, so that two alive at once get their own directories.
    static int& Bench_Count() {
        static int count = 0;
        return count;
    }

    static std::string Current_Test_Name() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : std::string("bench");
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    }

    const std::filesystem::path& Directory() const { return dir_.path(); }

    // Writes a file (bytes as given) into the scratch directory; returns its path.
    std::filesystem::path Write_File(const std::string& name, const std::string& text) const {
        const auto path = dir_.path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Copies a committed fixture (a path relative to tests/refinement/setup/data) into the
    // scratch directory under `name` (the fixture's own name when empty); returns its path.
    std::filesystem::path Copy_Fixture(const std::string& relative, const std::string& name = {}) const {
        const std::filesystem::path from = std::filesystem::path(REFINORA_TEST_DATA) / relative;
        const auto to = dir_.path() / (name.empty() ? from.filename().string() : name);
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
        return to;
    }

    // Writes `text` as the data file and opens it on unit 4 as the driver leaves it for a
    // format reader: the line counts at 0, the file open, the reader's state saying so.
    void Open_Data(const std::string& name, const std::string& text) { Open_Data_File(Write_File(name, text)); }

    void Open_Data_File(const std::filesystem::path& path) {
        runtime::Close(Refinement_Setup::Data_File_Unit);
        ASSERT_TRUE(runtime::Open(Refinement_Setup::Data_File_Unit, path.string()).ok()) << path;
        LTMD_Text_Utilities::Reset_FindFMT_State();
        Refinement_Setup::Observed_Reader(Refinement_Model::Process_Job).Line_Count = 0;
        Refinement_Setup::Observed_Reader(Refinement_Model::Process_Job).Data_File_Open = true;
    }

    // Names pattern n's data file as the control file does (name without extension, and the
    // extension with its dot or blank): the driver opens it through Open_Job_Files.
    void Name_Data(int n, const std::string& name, const std::string& extension = {}) {
        Pattern(n).Data_File_Name = name;
        Pattern(n).Data_File_Extension = extension;
    }

    // Runs a reader; the stop text when it stopped (the text it gave Show_Stop_Warning, without
    // trailing blanks: the screen line without the prefix the screen adds), nothing when it
    // returned.
    std::optional<std::string> Run(const std::function<void()>& reader) {
        try {
            reader();
        } catch (const Refinement_Model::Refinement_Stop&) {
            return Without_Screen_Prefix(Last_Screen_Line());
        }
        return std::nullopt;
    }

    // Sets pattern 1's INSTR, writes `text` as its data file `name`, opens it and runs `reader`
    // on pattern 1; the stop text when the reader stopped.
    std::optional<std::string> Read_Pattern_Text(int instr, const std::string& text, void (*reader)(Refinement_Model::Refinement_Job&, int),
                                                 const std::string& name = "pattern.dat") {
        Pattern(1).Ins = instr;
        Open_Data(name, text);
        return Run([reader] { reader(Refinement_Model::Process_Job, 1); });
    }

    // Closes the unit and returns the lines written to it.
    std::vector<std::string> Listing() { return Scratch_Lines(Refinement_Setup::Listing_Unit, "listing.out"); }
    std::vector<std::string> Summary() { return Scratch_Lines(Refinement_Setup::Summary_Unit, "summary.sum"); }
    std::vector<std::string> Parameter_File() {
        return Scratch_Lines(Refinement_Setup::Parameter_File_Unit, "parameters.rpa");
    }
    const std::vector<std::string>& Screen() const { return screen_; }

    // The model by the numbers the files use: pattern n (1-based) and point i (1-based).
    static Refinement_Model::Pattern_Record& Pattern(int n) {
        return Refinement_Model::Per_Pattern_Block[std::size_t(n - 1)];
    }
    static float& Y(int i, int n = 1) { return Refinement_Model::Pattern_Point_Arrays.Y(i - 1, n - 1); }
    static float& VAR(int i, int n = 1) { return Refinement_Model::Pattern_Point_Arrays.VAR(i - 1, n - 1); }
    static float& TXV(int i, int n = 1) { return Refinement_Model::Pattern_Point_Arrays.TXV(i - 1, n - 1); }
    static float& YC(int i, int n = 1) { return Refinement_Model::Pattern_Point_Arrays.YC(i - 1, n - 1); }
    static float& BK(int i, int n = 1) { return Refinement_Model::Pattern_Point_Arrays.BK(i - 1, n - 1); }
    static int& IWW(int i, int n = 1) { return Refinement_Model::Pattern_Point_Arrays.IWW(i - 1, n - 1); }

    // Every Y, VAR, TXV, YC, BK and the per-pattern reals of pattern n are finite.
    static bool All_Finite(int n = 1) {
        const int rows = Refinement_Model::Refinement_Limits.MaxPOINT;
        for (int i = 1; i <= rows; ++i)
            for (float v : {Y(i, n), VAR(i, n), TXV(i, n), YC(i, n), BK(i, n)})
                if (!std::isfinite(v)) return false;
        const auto& p = Pattern(n);
        for (float v : {p.Thmin, p.Step, p.Thmax, p.Ymax, p.Variance_Ratio, p.Sample_Temperature})
            if (!std::isfinite(v)) return false;
        return true;
    }

private:
    void Open_Scratch(int unit, const std::string& name) {
        runtime::Open_Options o;
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(unit, (dir_.path() / name).string(), o).ok()) << name;
    }
    std::vector<std::string> Scratch_Lines(int unit, const std::string& name) {
        runtime::Close(unit);
        return report_test::Lines_Of(test_support::Read_File(dir_.path() / name));
    }

    test_support::Scratch_Directory dir_;
    std::vector<std::string> screen_;
    Refinement_Model::Screen_Sink previous_sink_;
};

// The stop of the formats that find a data file that does not fit the INSTR given.
inline constexpr const char* Error_Stop = " Error on Intensity file, check your instr parameter!";

// A committed fixture of the observed formats (tests/refinement/setup/data/observed/name).
inline std::string Fixture_Text(const std::string& name) {
    return test_support::Read_File(std::filesystem::path(REFINORA_TEST_DATA) / "observed" / name);
}

// The lines without their trailing blanks.
inline std::vector<std::string> Trimmed(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.emplace_back(LTMD_Text_Utilities::Trim_Right(l));
    return out;
}

// A fixture's lines without their trailing blanks (an expected listing block).
inline std::vector<std::string> Fixture_Lines(const std::string& name) {
    return Trimmed(report_test::Lines_Of(Fixture_Text(name)));
}

// The lines as a file's text, each ended by a newline.
inline std::string Joined_Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// The text with its line k (0-based) replaced by `line`.
inline std::string Replace_Line(const std::string& text, std::size_t k, const std::string& line) {
    auto lines = report_test::Lines_Of(text);
    lines.at(k) = line;
    return Joined_Lines(lines);
}

// The first k lines of the text (all of them when it has fewer).
inline std::string First_Lines(const std::string& text, std::size_t k) {
    auto lines = report_test::Lines_Of(text);
    if (lines.size() > k) lines.resize(k);
    return Joined_Lines(lines);
}

// The bench as a GoogleTest fixture, one pattern of at most 50 points.
class Observed_Test : public ::testing::Test {
protected:
    Observed_Bench bench{1, 50};
};

}  // namespace observed_test
