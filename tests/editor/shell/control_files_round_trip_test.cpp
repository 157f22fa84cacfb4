// Every control file of the refinement's tests and examples within the editor's limits,
// opened in the editor and saved without an edit, comes back byte for byte, or value for
// value where the writer's layout differs from the file's (the table says which); the file the
// editor writes reads back to the same model and, written again, gives itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/shell/control_files.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/control_file_reset.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/pattern_operations.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/rcf_writer.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path Source_Root = fs::path(REFINORA_RCF_DATA).parent_path().parent_path().parent_path();

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Bytes: the saved file is the fixture. Text: the saved file is what the model code itself
// writes after reading the fixture (the writer's layout).
enum class Kept { Bytes, Text };

struct Fixture {
    const char* file;  // from the source root
    Kept kept;
    const char* why;   // where the writer's layout differs
    std::vector<const char*> made = {};  // data files the fixture's own test makes (empty here)
};

// Which fixtures come back how. None is kept byte for byte: they are written by hand, and the
// writer drops comment lines and writes its own columns; each keeps its layout (one pattern or
// NPATT) and every value.
const Fixture Fixtures[] = {
    {"examples/pbso4/pbso4.rcf", Kept::Text, "header comment lines dropped, one-pattern columns of the writer"},
    {"examples/pbso4/pbso4_sim.rcf", Kept::Text, "the writer's columns; NCY 0 is read as 1"},
    {"tests/refinement/calc/data/rigid_body_job.rcf", Kept::Text, "the writer's columns"},
    {"tests/refinement/console/data/flipping_ratios/fe_fr.rcf", Kept::Text, "the writer's columns and DAT-file header"},
    {"tests/refinement/console/data/laue/nacl_laue.rcf", Kept::Text, "the writer's columns and DAT-file header"},
    {"tests/refinement/console/data/laue/nacl_laue_true.rcf", Kept::Text, "the writer's columns and DAT-file header"},
    {"tests/refinement/console/data/monte_carlo/fe_j10_mc.rcf", Kept::Text, "the writer's columns and DAT-file header"},
    {"tests/refinement/console/data/monte_carlo/fe_mag_mc.rcf", Kept::Text, "the writer's columns and DAT-file header"},
    {"tests/refinement/console/data/monte_carlo/mgf2_mc.rcf", Kept::Text, "the writer's columns and DAT-file header"},
    {"tests/refinement/console/data/multi_pattern_series.rcf", Kept::Text, "the writer's columns", {"pa_0099.dat", "pb_9.dat"}},
    {"tests/refinement/console/data/neutron_two_phases/al2o3_mgo.rcf", Kept::Text, "header comment lines dropped, the writer's columns"},
    {"tests/refinement/console/data/neutron_two_phases/al2o3_mgo_sim.rcf", Kept::Text, "header comment lines dropped, the writer's columns"},
    {"tests/refinement/console/data/profile_matching/pbso4_pm.rcf", Kept::Text, "the writer's columns", {"pbso4_pm.dat"}},
    {"tests/refinement/console/data/profile_matching/pbso4_pm_atoms.rcf", Kept::Text, "the writer's columns",
     {"pbso4_pm_atoms.dat"}},
    {"tests/refinement/console/data/single_crystal/nacl_sx.rcf", Kept::Text, "the writer's columns and DAT-file header"},
    {"tests/refinement/cycle/data/two_cycle/pbso4_two_cycles.rcf", Kept::Text, "the writer's columns"},
    {"tests/refinement/data/laue_single_crystal.rcf", Kept::Text, "the writer's columns"},
    // Profile matching with generated reflections (Irf 0) in the multi-pattern layout: saved
    // without a run, it keeps its Irf, Aut and count (no reflection list was written).
    {"tests/editor/shell/data/le_bail_generated/al2o3_lb.rcf", Kept::Text, "the writer's columns", {"corundum.xye"}},
    {"tests/refinement/data/magnetic_basis_functions.rcf", Kept::Text, "the writer's columns"},
    {"tests/refinement/data/profile_matching.rcf", Kept::Text, "the writer's columns"},
    {"tests/refinement/data/rigid_body.rcf", Kept::Text, "the writer's columns"},
    {"tests/refinement/data/single_crystal.rcf", Kept::Text, "the writer's columns and DAT-file header"},
    {"tests/refinement/data/xray_neutron_two_phases.rcf", Kept::Text, "the writer's columns"},
    {"tests/refinement/data/xray_one_phase.rcf", Kept::Text, "the writer's columns"},
    {"tests/refinement/search/data/bench_17atoms_anneal.rcf", Kept::Text, "the writer's columns; the editor build's annealing line"},
    {"tests/refinement/search/data/molecule_anneal.rcf", Kept::Text, "the writer's columns; the editor build's annealing line"},
};

class editor_control_file_round_trip : public ::testing::TestWithParam<Fixture> {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        // Opening a file enters its folder, which an earlier case's scratch folder was.
        fs::current_path(fs::temp_directory_path());
        Editor::Install_Editor_Message_Boxes();
        Gui::Install_Script({});
    }
    void TearDown() override { Gui::Remove_Script(); }
};

// Opens <dir>/<name> in the editor as the person does (the file dialog answered) and saves it
// with Save; the boxes shown come back. A save that drops comment lines of the file (headings
// of another layout, notes) keeps the file as it was as <name>.bak and says so: that notice is
// checked here, the backup holding the file as it was, and left out.
std::vector<Gui::Script_Record::Box> Open_And_Save(const fs::path& file) {
    Gui::Scripted_Answer choice;
    choice.file = file.string();
    Gui::Install_Script({}, {choice});
    Editor::Shell_Part().File_State = Editor::Editor_File_State{};
    Editor::Open_Control_File();
    if (!Gui::Recorded().boxes.empty()) return Gui::Recorded().boxes;
    const std::string before = Read(file);
    Editor::Save_Control_File();
    std::vector<Gui::Script_Record::Box> boxes;
    for (const Gui::Script_Record::Box& b : Gui::Recorded().boxes) {
        if (b.text.ends_with("the file as it was is kept as " + file.string() + ".bak")) {
            EXPECT_EQ(Read(file.string() + ".bak"), before);
            continue;
        }
        boxes.push_back(b);
    }
    return boxes;
}

// The model code's own reading of <file> in the given build, from the file's folder as the
// refinement program runs (the job code the bare name), and, when asked, its writing of it
// back over the file with the angles of rigid bodies in the radians the run's set-up gives
// them: in the editor's build, the oracle of a file whose layout the writer changes; in the
// refinement's, the control file refx writes back (Rcf 1) before the refined values enter it.
std::string Model_Code_Rewrite(const fs::path& file, bool write = true,
                               Refinement_Model::Model_Build build = Refinement_Model::Model_Build::Editor,
                               const std::function<void()>& edit = {}) {
    using namespace Refinement_Model;
    Model_Build_Kind = build;
    Control_File_Reset_Hook = nullptr;
    Laue_File_Names = {};
    const fs::path here = fs::current_path();
    fs::current_path(file.parent_path());
    const std::string code = file.stem().string();
    test_support::Reset_Job_Reading_State(code);
    runtime::Close(RCF_Reader::Control_File_Unit);
    std::string text = "not opened";
    if (runtime::Open(RCF_Reader::Control_File_Unit, code + ".rcf").ok()) {
        RCF_Reader::Read_RCF_Control_File(Refinement_Model::Process_Job);
        runtime::Close(RCF_Reader::Control_File_Unit);
        text = "not read";
        if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code == 0) {
            // The job's name is the data file's of a one-pattern file, as the editor sets it.
            if (Job.Single_Pattern_Layout && Per_Pattern_Block[0].Data_File_Name.empty()) {
                Per_Pattern_Block[0].Data_File_Name = code;
                Per_Pattern_Block[0].Data_File_Extension =
                    fs::exists(code + ".dat") ? ".dat" : fs::exists(code + ".int") ? ".int" : "";
            }
            text = "read";
            if (write) {
                if (edit) edit();
                for (int i = 0; i < Max_Atoms; ++i) Refinement_Output::Rigid_Body_Angles_To_Radians(Atom[std::size_t(i)]);
                Refinement_Output::Write_RCF_Control_File(Process_Job);
                // The refinement's build writes <code>.new unless Rcf is 1.
                if (fs::exists(code + ".new")) fs::rename(code + ".new", code + ".rcf");
                text = Read(code + ".rcf");
            }
        }
    }
    Answer_Line_Source = nullptr;
    fs::current_path(here);
    Model_Build_Kind = Model_Build::Editor;
    return text;
}

// One value of the model, named.
struct Model_Value {
    std::string name;
    float value = 0.0f;
};

// The values, codes and switches of the model as the model code reads <file> in the build,
// the switches the reader turns into the run's as the file gave them, and the cell codes the
// run sets aside.
std::vector<Model_Value> Model_Values(const fs::path& file,
                                      Refinement_Model::Model_Build build = Refinement_Model::Model_Build::Editor) {
    using namespace Refinement_Model;
    std::vector<Model_Value> v;
    if (Model_Code_Rewrite(file, false, build) != "read") return v;
    const auto add = [&](const std::string& name, float value) { v.push_back({name, value}); };
    const auto add_all = [&](const std::string& name, const auto& values) {
        for (std::size_t k = 0; k < values.size(); ++k) add(name + " " + std::to_string(k + 1), float(values[k]));
    };
    add_all("job NPATT Nph Dum Ias Nre Cry Mat Rcf NLI Sym Sho NCY",
            std::vector<int>{Job.NPATT, Job.Nph, Job.Dum, Job.Ias, Job.Nre, Job.Cry, Job.Mat, Job.Rcf, Job.NLI, Job.Sym,
                             Job.Sho, Job.NCY});
    add("Cry in the file", float(Job.Cry_As_Read.File.value_or(-99)));
    add("Rpa", float(Job.Rpa));
    int atoms = 0;
    for (int n = 0; n < Job.Nph; ++n) {
        const Phase_Record& ph = Phase[std::size_t(n)];
        add_all("phase " + std::to_string(n + 1) + " Nat Dis Ang Mom Jbt Isy Str Furth Nvk More",
                std::vector<int>{ph.Nat, ph.Dis, ph.Ang, ph.Mom_Constraints, ph.Jbt, ph.Isy, ph.Str, ph.Furth, ph.Nvk,
                                 ph.More});
        atoms += ph.Nat;
    }
    for (int i = 0; i < atoms; ++i) {
        const Atom_Record& a = Atom[std::size_t(i)];
        const std::string atom = "atom " + std::to_string(i + 1);
        add_all(atom + " value", a.Param);
        add_all(atom + " code", a.Code);
        add_all(atom + " N_t Spc DEG KIND", std::vector<int>{a.N_t, a.Spc, a.Vek, a.Mag});
    }
    for (int p = 0; p < Job.NPATT; ++p) {
        const Pattern_Record& r = Per_Pattern_Block[std::size_t(p)];
        const std::string pattern = "pattern " + std::to_string(p + 1);
        add_all(pattern + " value", r.Pattern_Value);
        add_all(pattern + " code", r.Pattern_Code);
        add_all(pattern + " Nba sign Thmin Step Thmax Lambda1 Lambda2 Ratio Delta(SinT/Lamb)",
                std::vector<float>{float(r.Nba), float(r.Nba_Sign), r.Thmin, r.Step, r.Thmax, r.Lambda1, r.Lambda2,
                                   r.Ratio, r.Delta_SinT_Lamb});
        add_all(pattern + " Job Npr Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana",
                std::vector<int>{r.Job, r.Npr, r.Nex, r.Nsc, r.Nor, r.Iwg, r.Ilo, r.Res, r.Ste, r.Uni, r.Cor, r.Ipr,
                                 r.Ppl, r.Ioc, r.Ls1, r.Ls2, r.Ls3, r.Prf, r.Ins, r.Hkl, r.Fou, r.Ana});
        add(pattern + " Job in the file", float(r.Job_As_Read.File.value_or(-99)));
        for (int n = 0; n < Job.Nph; ++n) {
            const Phase_Pattern_Record& pp = r.Phase[std::size_t(n)];
            // Named apart: the Irf of a profile-matching phase (Jbt 2).
            const std::string kind = std::abs(Phase[std::size_t(n)].Jbt) == 2 ? " (profile matching)" : "";
            const std::string pair = "phase " + std::to_string(n + 1) + kind + " in " + pattern;
            add_all(pair + " value", pp.Profile_Value);
            add_all(pair + " code", pp.Profile_Code);
            add_all(pair + " cell code set aside", pp.Integrated_Cell_Codes);
            add_all(pair + " Contribution Npr Jtyp Nsp_Ref Ph_Shift",
                    std::vector<int>{pp.Contribution, pp.Npr, pp.Jtyp, pp.Nsp_Ref, pp.Ph_Shift});
            add(pair + " Irf", float(pp.Irf));
            add(pair + " Irf in the file", float(pp.Irf_As_Read.File.value_or(-99)));
        }
    }
    return v;
}

// Each value read from the file again is the one read before (within the writer's decimals),
// but where `changes` names a change the job means.
struct Meant_Change {
    std::string name_end;  // the end of the value's name
    float from, to;
    const char* why;
};

void Expect_Same_Values(const std::vector<Model_Value>& before, const std::vector<Model_Value>& after,
                        const std::string& what, const std::vector<Meant_Change>& changes = {}) {
    ASSERT_EQ(after.size(), before.size()) << what;
    for (std::size_t k = 0; k < before.size(); ++k) {
        ASSERT_EQ(after[k].name, before[k].name) << what;
        const float a = before[k].value, b = after[k].value;
        if (std::abs(b - a) <= 1e-5f * std::max(1.0f, std::abs(a))) continue;
        const std::string& name = before[k].name;
        const bool meant = std::any_of(changes.begin(), changes.end(), [&](const Meant_Change& c) {
            return name.size() >= c.name_end.size() && name.ends_with(c.name_end) && a == c.from && b == c.to;
        });
        EXPECT_TRUE(meant) << what << ": " << name << " was " << a << ", is " << b;
    }
}

// The text with every mention of the folder taken out (the editor's job code has its folder).
std::string Without_Folder(std::string text, const fs::path& folder) {
    const std::string f = folder.string() + "/";
    for (std::size_t at; (at = text.find(f)) != std::string::npos;) text.erase(at, f.size());
    return text;
}

void Copy_Fixture_Folder(const Fixture& f, const fs::path& to) {
    const fs::path source = Source_Root / f.file;
    for (const auto& entry : fs::directory_iterator(source.parent_path()))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
    for (const char* made : f.made) std::ofstream(to / made) << "";
}

// The fixture's folder copied into <dir>; the path of its control file there.
fs::path Copied_Fixture(const Fixture& f, const fs::path& dir) {
    Copy_Fixture_Folder(f, dir);
    return dir / fs::path(f.file).filename();
}

// The test's name: the fixture's stem, in letters, digits and "_".
std::string Fixture_Name(const ::testing::TestParamInfo<Fixture>& info) {
    std::string name = fs::path(info.param.file).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

TEST_P(editor_control_file_round_trip, OpenedAndSavedWithoutEditsTheFileIsKept) {
    const Fixture& f = GetParam();
    const fs::path source = Source_Root / f.file;
    test_support::Scratch_Directory dir(std::string("editor_rt_") + source.stem().string());
    const fs::path file = Copied_Fixture(f, dir.path());
    const std::string expected = f.kept == Kept::Bytes ? Read(source) : Model_Code_Rewrite(file);
    Copy_Fixture_Folder(f, dir.path());
    const std::vector<Model_Value> values = Model_Values(file);
    ASSERT_FALSE(values.empty()) << f.file;

    const auto boxes = Open_And_Save(file);
    for (const auto& b : boxes) ADD_FAILURE() << b.title << ": " << b.text;
    ASSERT_TRUE(boxes.empty());
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, (dir.path() / source.stem()).string());
    EXPECT_FALSE(Editor::Shell_Part().File_State.Modified);
    const std::string first = Read(file);
    EXPECT_EQ(Without_Folder(first, dir.path()), expected) << f.file;
    Expect_Same_Values(values, Model_Values(file), f.file);
    // Read again and saved again: the written file is the editor's fixed point.
    ASSERT_TRUE(Open_And_Save(file).empty());
    EXPECT_EQ(Read(file), first) << f.file;
}

// A value of a control file as it stands there: the word and its line.
struct File_Word {
    std::string text;
    int line = 0;
};

// The values of a control file in order, its comments left out: the words of every line that is
// no comment line, up to a "!", a "#" (the cell line's note) or the writer's "<-" and "->"
// notes (a restraint's "-> Current calculated value").
std::vector<File_Word> File_Values(const std::string& text) {
    std::vector<File_Word> values;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == '!') continue;
        for (const char* mark : {"!", "#", "<-", "->"}) line = line.substr(0, line.find(mark));
        std::istringstream words(line);
        for (std::string word; words >> word;) values.push_back({word, number});
    }
    return values;
}

// The word as a number, when it is one.
std::optional<double> Number(const std::string& word) {
    char* end = nullptr;
    const double x = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0') return std::nullopt;
    return x;
}

// Two words hold the same value: the same number to the decimals of the coarser of the two
// (the writer's columns may hold fewer than the file's) or the same single-precision number
// (the model's float written with more decimals than it holds: 18.8 as 18.799999), or the same
// text in any case.
bool Same_Value(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const std::optional<double> x = Number(a), y = Number(b);
    if (!x || !y) {
        std::string la = a, lb = b;
        for (char& c : la) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : lb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return la == lb;
    }
    if (float(*x) == float(*y)) return true;
    auto decimals = [](const std::string& t) {
        const std::size_t dot = t.find('.');
        const std::size_t e = t.find_first_of("eEdD");
        return dot == std::string::npos ? 0 : int((e == std::string::npos ? t.size() : e) - dot - 1);
    };
    const int d = std::min(decimals(a), decimals(b));
    return std::abs(*x - *y) <= 0.5 * std::pow(10.0, -d) * (1.0 + 1e-6);
}

// The words of the file the save leaves out and the words it adds: what stays outside the
// longest sequence of values both files hold in the same order.
struct Word_Difference {
    std::vector<File_Word> left_out, added;
};

Word_Difference Compare_Values(const std::vector<File_Word>& before, const std::vector<File_Word>& after) {
    const std::size_t n = before.size(), m = after.size();
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = Same_Value(before[i].text, after[j].text) ? common[i + 1][j + 1] + 1
                                                                     : std::max(common[i + 1][j], common[i][j + 1]);
    Word_Difference d;
    std::size_t i = 0, j = 0;
    while (i < n && j < m) {
        if (Same_Value(before[i].text, after[j].text)) {
            ++i;
            ++j;
        } else if (common[i + 1][j] >= common[i][j + 1]) {
            d.left_out.push_back(before[i++]);
        } else {
            d.added.push_back(after[j++]);
        }
    }
    d.left_out.insert(d.left_out.end(), before.begin() + std::ptrdiff_t(i), before.end());
    d.added.insert(d.added.end(), after.begin() + std::ptrdiff_t(j), after.end());
    return d;
}

// Where the writer's layout differs from the file's in more than columns and comments: fields
// the reader does not read, all 0, that the layout leaves out, and the lines it adds with the
// values the reader takes for them when they are missing.
struct Layout_Difference {
    const char* file;
    int zeros_left_out = 0;
    std::vector<const char*> added;
    const char* why;
};

const char* const Unread_S_L_D_L =
    "S_L, D_L and their codes on the asymmetry line of a profile other than 7, which reads six fields";
const char* const Unread_Body_Codes =
    "the codes of P6, THETA and PHI on the first line of codes of a rigid body's further atom, which has none";
const char* const Laue_Range = "the range fields of the NCY line of a Laue job, which its SinTheta/L line gives";

const std::vector<Layout_Difference> Layout_Differences = {
    {"al2o3_mgo.rcf", 8, {}, Unread_S_L_D_L},
    {"al2o3_mgo_sim.rcf", 8, {}, Unread_S_L_D_L},
    {"bench_17atoms_anneal.rcf", 48, {}, Unread_Body_Codes},
    {"molecule_anneal.rcf", 27, {}, Unread_Body_Codes},
    {"rigid_body.rcf", 6, {}, Unread_Body_Codes},
    {"rigid_body_job.rcf", 18, {}, Unread_Body_Codes},
    {"laue_single_crystal.rcf", 5, {}, Laue_Range},
    {"nacl_laue.rcf", 5, {}, Laue_Range},
    {"nacl_laue_true.rcf", 5, {}, Laue_Range},
    {"profile_matching.rcf",
     0,
     {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "15", "140", "1"},
     "the fourth group of the Chebychev background (zeros), and the plot range of the plotted pattern (Ls2 4): "
     "Thmin, Thmax, pattern 1"},
};

// Opened and saved without an edit, the file keeps every value it holds, in order (Rcf, Ls2,
// Pref1, weights, NCY, Cry, Job and Irf, codes and the codewords' targets, limits, the plot range
// among them): the writer's columns and comments may differ, and the layout where the table
// says, nothing else.
TEST_P(editor_control_file_round_trip, SavedWithoutEditsEveryValueOfTheFileStands) {
    const Fixture& f = GetParam();
    const fs::path source = Source_Root / f.file;
    Layout_Difference layout{"", 0, {}, ""};
    for (const Layout_Difference& l : Layout_Differences)
        if (source.filename() == l.file) layout = l;
    test_support::Scratch_Directory dir(std::string("editor_rv_") + source.stem().string());
    Copy_Fixture_Folder(f, dir.path());
    const fs::path file = dir.path() / source.filename();
    const std::vector<File_Word> before = File_Values(Read(source));
    const auto boxes = Open_And_Save(file);
    for (const auto& b : boxes) ADD_FAILURE() << b.title << ": " << b.text;
    const Word_Difference d = Compare_Values(before, File_Values(Without_Folder(Read(file), dir.path())));
    SCOPED_TRACE(std::string(f.file) + (*layout.why ? std::string(": ") + layout.why : std::string()));
    int zeros = 0;
    for (const File_Word& w : d.left_out) {
        const std::optional<double> x = Number(w.text);
        if (x && *x == 0.0) ++zeros;
        else ADD_FAILURE() << "line " << w.line << ": " << w.text << " is not in the saved file";
    }
    EXPECT_EQ(zeros, layout.zeros_left_out) << "fields of value 0 left out";
    std::vector<std::string> added;
    for (const File_Word& w : d.added) added.push_back(w.text + " (line " + std::to_string(w.line) + ")");
    ASSERT_EQ(d.added.size(), layout.added.size()) << ::testing::PrintToString(added);
    for (std::size_t k = 0; k < d.added.size(); ++k)
        EXPECT_TRUE(Same_Value(d.added[k].text, layout.added[k])) << added[k] << ", not " << layout.added[k];
}

INSTANTIATE_TEST_SUITE_P(Fixtures, editor_control_file_round_trip, ::testing::ValuesIn(Fixtures), Fixture_Name);

// The file's switches come back only where the file gave them: a pattern added in the editor
// (the Patterns dialog's Add: the record at its defaults, Job 2) is written with its own Job,
// not with the Job 0 of the file's patterns or a value the file never had.
TEST(editor_control_file_switches, APatternAddedAfterTheReadIsWrittenWithItsOwnJob) {
    const Fixture& f = *std::find_if(std::begin(Fixtures), std::end(Fixtures), [](const Fixture& x) {
        return std::string_view(x.file).ends_with("multi_pattern_series.rcf");
    });
    test_support::Scratch_Directory dir("editor_added_pattern");
    const fs::path file = Copied_Fixture(f, dir.path());
    std::ofstream(dir.path() / "pc.dat") << "";
    const std::string written = Model_Code_Rewrite(file, true, Refinement_Model::Model_Build::Editor, [] {
        using namespace Refinement_Model;
        ASSERT_EQ(Increase_Pattern_Arrays(Refinement_Model::Process_Job), Pattern_Operation_Status::Done);
        Job.NPATT = 3;
        Pattern_Record& added = Per_Pattern_Block[2];
        added.W_PAT = 1.0f;
        added.Data_File_Name = "pc";
        added.Data_File_Extension = ".dat";
        EXPECT_EQ(added.Job, 2);
    });
    // The Job lines are the first of the lines marked with their pattern.
    std::vector<int> jobs;
    std::istringstream in(written);
    for (std::string line; jobs.size() < 3 && std::getline(in, line);)
        if (line.find("!-> Patt#:") != std::string::npos && line.find_first_not_of(' ') != line.find('!'))
            jobs.push_back(std::stoi(line));
    EXPECT_EQ(jobs, (std::vector<int>{0, 0, 2})) << written;
}

// refx writes the control file back (Rcf) from the model it read, with the refined values in
// it. Read in the refinement's build, written (rigid-body angles in the radians of the run's
// set-up) and read again, each fixture gives the model it was read into: every value and code,
// and the cell codes of integrated intensities, which the run sets aside. The switches the
// reader turns into the run's (Cry 0 of a Laue job, Job 0 of a single-crystal calculation, Irf 0
// of integrated intensities and of a magnetic phase) are written as the run took them.
class refx_control_file_write_back : public ::testing::TestWithParam<Fixture> {
protected:
    void SetUp() override { fs::current_path(fs::temp_directory_path()); }
};

TEST_P(refx_control_file_write_back, WrittenBackTheFileKeepsItsValues) {
    const Fixture& f = GetParam();
    const fs::path source = Source_Root / f.file;
    test_support::Scratch_Directory dir(std::string("refx_wb_") + source.stem().string());
    const fs::path file = Copied_Fixture(f, dir.path());
    constexpr auto refinement = Refinement_Model::Model_Build::Refinement;
    const std::vector<Model_Value> values = Model_Values(file, refinement);
    ASSERT_FALSE(values.empty()) << f.file;
    const std::string written = Model_Code_Rewrite(file, true, refinement);
    ASSERT_NE(written.rfind("not ", 0), 0u) << written;
    // What the writer and the run's set-up mean to change.
    const std::vector<Meant_Change> meant = {
        {"Rpa", -3.0f, -2.0f, "a one-time request, Rpa -3, is written -2"},
        {"(profile matching) in pattern 1 Irf", 0.0f, 2.0f,
         "the multi-pattern layout gives a profile-matching phase Irf 2, as the run's set-up does"},
        {"(profile matching) in pattern 1 Irf in the file", 0.0f, 2.0f,
         "the multi-pattern layout gives a profile-matching phase Irf 2, as the run's set-up does"},
        {"Cry in the file", 0.0f, 1.0f, "Cry 0 of a Laue job is written as the run takes it"},
        {"Job in the file", 0.0f, 2.0f, "Job 0 of a single-crystal calculation is written as the run takes it"},
        {"Irf in the file", 0.0f, 4.0f, "Irf 0 of integrated intensities is written as the run takes it"},
        {"Irf in the file", 0.0f, -1.0f, "Irf 0 of a magnetic phase is written as the run takes it"},
    };
    Expect_Same_Values(values, Model_Values(file, refinement), std::string(f.file) + "\n" + written, meant);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, refx_control_file_write_back, ::testing::ValuesIn(Fixtures), Fixture_Name);


// Values the writer's fixed fields hold fewer digits of than the files give: the scale
// 3.00201E-04, a Chebyshev coefficient 124.8333, the single-crystal wavelength 0.71073 and a
// fixed beta of seven significant digits; then the same with eight and nine digits, which a
// float needs to come back from some of them (124.833336, 0.71073013), also on the lines the
// reader parses itself (W_PAT, WGHT, the plot range, MAGDOM populations, a resolution file's
// values). Saved in the editor and written back by refx, each file reads back to the very
// single-precision values read from it, and saved again it gives the same bytes.
struct Digits_Fixture {
    const char* file;
    std::vector<std::pair<const char*, const char*>> edits;  // text of the fixture, text put there
    std::vector<float> values;                               // the values the edits give
    std::vector<const char*> written;                        // the fields that hold them
    std::vector<std::pair<const char*, const char*>> files = {};  // further files of the folder: name, text
};

const Digits_Fixture Digits_Fixtures[] = {
    {"tests/refinement/data/profile_matching.rcf",
     {{"   120.000   -15.000", "   124.8333  -15.000"}, {"  1.00000      0.45000", "  3.00201E-04  0.45000"}},
     {124.8333f, 3.00201e-4f},
     {"  124.8333 ", " 0.300201E-03 "}},
    {"tests/refinement/data/single_crystal.rcf",
     {{"  0.00450  0.00450  0.00450", "  0.004501234  0.00450  0.00450"}, {"  1.25000     0.00000", "  3.00201E-04  0.00000"}},
     {0.004501234f, 3.00201e-4f, 0.71073f},
     {" 0.004501234 ", " 0.300201E-03 ", " 0.71073 "}},
    // eight and nine significant digits (a file that gives them is written with as many)
    {"tests/refinement/data/profile_matching.rcf",
     {{"   120.000   -15.000", "   124.833336  -15.0000012"}, {"  1.00000      0.45000", "  3.0020123E-04  0.45000"}},
     {124.833336f, -15.0000012f, 3.0020123e-4f},
     {" 124.833336 ", " -15.000001 ", " 0.30020124E-03 "}},
    {"tests/refinement/data/single_crystal.rcf",
     {{"  0.00450  0.00450  0.00450", "  0.00450123456  0.00450  0.00450"},
      {"  1.25000     0.00000", "  3.00201234E-04  0.00000"},
      {"  0.71073    1", "  0.71073013    1"}},
     {0.00450123456f, 3.00201234e-4f, 0.71073013f},
     {" 0.0045012347 ", " 0.30020124E-03 ", " 0.71073014 "}},
    // values on the lines the reader parses itself: pattern weights (their sum stays 1, so a
    // run's normalising keeps them) and the plot range
    {"tests/refinement/data/xray_neutron_two_phases.rcf",
     {{"W_PAT   1.0   3.0", "W_PAT   0.25000006   0.74999994"},
      {"     20.000     140.000       2", "     20.000002     140.00002       2"}},
     {0.25000006f, 0.74999994f, 20.000002f, 140.00002f},
     {" 0.25000006 0.74999994", "   20.000002   140.00002"}},
    // a resolution file's wavelength and range (the range line's values are the larger ones)
    {"tests/refinement/data/xray_one_phase.rcf",
     {{"   0   7   1   4   2   0   1   0   0   0   0   0   0   2   0   0   0   0   1",
       "   0   7   1   4   2   0   1   0   0   0   0   1   0   2   0   0   0   0   1\nresolution.irf"}},
     {1.5405601f, 10.000001f, 120.00001f},
     {" 1.5405601 ", " 10.000001 ", " 120.00001 "},
     {{"resolution.irf", "Laboratory diffractometer\nWAVE  1.5405601 1.544390 0.5\nTHRG  10.000001 0.02 120.00001\n"
                         "! U V W X Y Z\n  0.0040  -0.0030  0.0020  0.0  0.0  0.0\n"}}},
    // the WGHT line of a pattern with Iwg 3
    {"tests/refinement/data/xray_neutron_two_phases.rcf",
     {{"   1   5   0   0   1   1   0   0   0   0   0   0   0   0  !-> Patt# 2",
       "   1   5   0   0   1   1   3   0   0   0   0   0   0   0  !-> Patt# 2\n"
       "WGHT   0.10000001   0.0   0.0   0.0   0.0   1.0  fixed"}},
     {0.10000001f},
     {"WGHT  0.10000001 "}},
    // the populations of magnetic domains (the last one, which follows from the others, too)
    {"tests/refinement/data/magnetic_basis_functions.rcf",
     {{"Mn magnetic phase\n", "Mn magnetic phase\nCOMMANDS\nMAGDOM u,v,w,0 : 0.60000008 0.0\n"
                              "MAGDOM -u,v,-w,0 : 0.39999992 0.0\nEND COMMANDS\n"}},
     {0.60000008f, 0.39999992f},
     {": 0.6000001 ", ": 0.39999992 "}},
};

// The model's values as read in the build, with those of the lines the reader parses itself
// (pattern weights, WGHT coefficients, the plot range, magnetic-domain populations) and the
// single-crystal wavelength.
std::vector<Model_Value> Values_And_Wavelength(const fs::path& file, Refinement_Model::Model_Build build) {
    using namespace Refinement_Model;
    std::vector<Model_Value> v = Model_Values(file, build);
    if (v.empty()) return v;
    v.push_back({"single-crystal Lambda", Job.Lambda});
    for (int p = 0; p < Job.NPATT; ++p) {
        const Pattern_Record& r = Per_Pattern_Block[std::size_t(p)];
        const std::string pattern = "pattern " + std::to_string(p + 1);
        v.push_back({pattern + " W_PAT value ", r.W_PAT});
        v.push_back({pattern + " plot range value low", r.Plot_Range_Low});
        v.push_back({pattern + " plot range value high", r.Plot_Range_High});
        if (r.Iwg == 3 && Process_Job.Reflection_Arrays.WGHT.size() > std::size_t(p))
            for (int k = 0; k < 6; ++k)
                v.push_back({pattern + " WGHT value " + std::to_string(k + 1),
                             Process_Job.Reflection_Arrays.WGHT[std::size_t(p)].Coefficient[std::size_t(k)]});
    }
    for (std::size_t s = 0; s < Job.Magnetic_Domain_Set.size(); ++s) {
        const Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[s];
        for (int d = 0; d < std::min(set.N_Domains, Max_Domains); ++d)
            for (int k = 0; k < 2; ++k)
                v.push_back({"domain set " + std::to_string(s + 1) + " population value " + std::to_string(d + 1) + " " +
                                 std::to_string(k + 1),
                             set.Domain[std::size_t(d)].Population[std::size_t(k)]});
    }
    return v;
}

// The same values and codes, to the last bit (the switches the write-back means to change,
// which the write-back test covers, left aside).
void Expect_Same_Floats(const std::vector<Model_Value>& before, const std::vector<Model_Value>& after, const std::string& what) {
    ASSERT_EQ(after.size(), before.size()) << what;
    for (std::size_t k = 0; k < before.size(); ++k) {
        ASSERT_EQ(after[k].name, before[k].name) << what;
        const std::string& name = before[k].name;
        const bool real = name.find(" value ") != std::string::npos || name.find(" code ") != std::string::npos ||
                          name.find("Lambda") != std::string::npos;
        if (real) {
            EXPECT_EQ(after[k].value, before[k].value) << what << ": " << name;
        }
    }
}

// The fixture's folder in <dir> with the edits made in its control file and its further files.
fs::path Edited_Fixture(const Digits_Fixture& f, const fs::path& dir) {
    const fs::path file = Copied_Fixture(Fixture{f.file, Kept::Text, ""}, dir);
    std::string text = Read(file);
    for (const auto& [from, to] : f.edits) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, std::string_view(from).size(), to);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    for (const auto& [name, contents] : f.files) std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << contents;
    return file;
}

void Expect_Fields(const std::string& text, const Digits_Fixture& f, const std::string& what) {
    for (const char* field : f.written) EXPECT_NE(text.find(field), std::string::npos) << what << ": " << field << "\n" << text;
}

class editor_control_file_digits : public editor_control_file_round_trip {};

TEST_F(editor_control_file_digits, SavedTheValuesKeepTheirDigits) {
    for (const Digits_Fixture& f : Digits_Fixtures) {
        SCOPED_TRACE(f.file);
        fs::current_path(fs::temp_directory_path());
        test_support::Scratch_Directory dir(std::string("editor_digits_") + fs::path(f.file).stem().string());
        const fs::path file = Edited_Fixture(f, dir.path());
        const std::vector<Model_Value> read = Values_And_Wavelength(file, Refinement_Model::Model_Build::Editor);
        ASSERT_FALSE(read.empty());
        for (float x : f.values)
            EXPECT_TRUE(std::any_of(read.begin(), read.end(), [x](const Model_Value& v) { return v.value == x; })) << x;

        const auto boxes = Open_And_Save(file);
        for (const auto& b : boxes) ADD_FAILURE() << b.title << ": " << b.text;
        const std::string saved = Read(file);
        Expect_Fields(saved, f, "saved in the editor");
        Expect_Same_Floats(read, Values_And_Wavelength(file, Refinement_Model::Model_Build::Editor), "saved in the editor");
        ASSERT_TRUE(Open_And_Save(file).empty());
        EXPECT_EQ(Read(file), saved);
    }
}

TEST(refx_control_file_digits, WrittenBackTheValuesKeepTheirDigits) {
    fs::current_path(fs::temp_directory_path());
    constexpr auto refinement = Refinement_Model::Model_Build::Refinement;
    for (const Digits_Fixture& f : Digits_Fixtures) {
        SCOPED_TRACE(f.file);
        test_support::Scratch_Directory dir(std::string("refx_digits_") + fs::path(f.file).stem().string());
        const fs::path file = Edited_Fixture(f, dir.path());
        const std::vector<Model_Value> read = Values_And_Wavelength(file, refinement);
        ASSERT_FALSE(read.empty());
        const std::string written = Model_Code_Rewrite(file, true, refinement);
        Expect_Fields(written, f, "written back by refx");
        Expect_Same_Floats(read, Values_And_Wavelength(file, refinement), "written back by refx");
        // Written back again (in its layout now, the data file named with its extension) and
        // once more: the same bytes.
        const std::string again = Model_Code_Rewrite(file, true, refinement);
        Expect_Fields(again, f, "written back twice");
        EXPECT_EQ(Model_Code_Rewrite(file, true, refinement), again);
    }
}

}  // namespace
