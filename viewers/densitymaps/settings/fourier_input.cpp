// The Fourier input file: its keyword reader, its writer (through a temporary file and a
// rename), the Save command and the resolution of a command-line name.
#include "viewers/densitymaps/settings/fourier_input.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/maths/text_words.hpp"
#include "library/messages/messages.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_trim.hpp"

namespace Densmap {

namespace {

constexpr std::size_t Record_Length = 120;
constexpr int Number_Room = 15;
constexpr const char* Column_Names[Column_Count] = {"h", "k", "l", "fo", "fc", "si", "ph", "a", "b"};

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Right_White_Space;

// The first blank-delimited word of text; text is left after it, without leading blanks.
std::string_view Next_Word(std::string_view& text) {
    text = Trim_Left(text);
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text = Trim_Left(text.substr(end));
    return word;
}

// A word's first four characters padded with blanks: the form in which keywords compare.
std::string Key4(std::string_view word) {
    std::string key(word.substr(0, 4));
    key.resize(4, ' ');
    return key;
}

// A word that reads whole as a real number (digits, sign, point, exponent).
bool Read_Number(std::string_view word, float& value) {
    if (word.empty() || word.size() > 40) return false;
    const char first = word.front();
    if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '+' || first == '-' || first == '.')) return false;
    char buffer[48];
    std::size_t n = 0;
    for (char c : word) buffer[n++] = (c == 'd' || c == 'D') ? 'e' : c;
    buffer[n] = '\0';
    char* end = nullptr;
    const float v = std::strtof(buffer, &end);
    if (end != buffer + n || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// The numbers at the start of text, up to the first word that is not one. Only the first
// Number_Room values are kept; count counts them all.
struct Numbers {
    std::array<float, Number_Room> value{};
    int count = 0;
};

Numbers Read_Numbers(std::string_view text) {
    Numbers out;
    for (;;) {
        const std::string_view word = Next_Word(text);
        float v = 0.0f;
        if (word.empty() || !Read_Number(word, v)) break;
        if (out.count < Number_Room) out.value[static_cast<std::size_t>(out.count)] = v;
        ++out.count;
    }
    return out;
}

// The integer part of a real, held within the range of int.
int Integer_Part(float v) {
    const double t = std::trunc(static_cast<double>(v));
    if (t >= 2147483647.0) return 2147483647;
    if (t <= -2147483647.0) return -2147483647;
    return static_cast<int>(t);
}

void Reset_For_Reading(Fourier_Input_Data_Type& d) {
    d.atoms_file.clear();
    d.reflections_file.clear();
    d.bin_file.clear();
    d.space_group_symbol.clear();
    d.cell.Lengths = {0.0f, 0.0f, 0.0f};
    d.cell.Angles = {0.0f, 0.0f, 0.0f};
    d.synthesis_kind = 1;
    d.grid = {0, 0, 0};
    d.f000 = 0.0f;
    d.f000_scale = 1.0f;
    d.s_min = d.s_max = 0.0f;
    d.sigma_cut = 0.0f;
    d.column_positions.fill(0);
    d.peak_count = 0;
    d.scan_peaks_on = 0;
    d.binary_output_on = 0;
    d.list_mode = 0;
    d.distance_min = d.distance_max = 0.0f;
    d.angle_distance_max = 0.0f;
}

// A line of the file, cut to limit (its record length unless told otherwise), left-adjusted,
// its tabs made blanks.
std::string Line_As_Written(std::string_view raw, std::size_t limit = Record_Length) {
    std::string_view line = raw.substr(0, std::min(raw.size(), limit));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string out(line);
    for (char& c : out)
        if (c == '\t') c = ' ';
    return std::string(Trim_Left(out));
}

// That line lower-cased: the form in which keywords and numbers are read.
std::string Prepared_Line(std::string_view raw) { return Lower(Line_As_Written(raw)); }

enum class Step { Go_On, Stop, Failed };

// One matrix row on a continuation line: exactly three numbers.
bool Read_Matrix_Row(int unit) {
    std::string raw;
    if (!runtime::Read_Line(unit, raw).ok()) return false;
    return Read_Numbers(Prepared_Line(raw)).count == 3;
}

// ATOM label x y z [occupancy]: staged while the atom list has room. The label is the word's
// first four characters, and those must not read as a number.
Step Apply_Atom(std::string_view rest, std::string_view written, std::vector<Site_Atom_Type>& staged) {
    // The label as the file writes it (Pb, O1), the numbers from the lower-cased line.
    const std::string_view label = Next_Word(written).substr(0, 4);
    Next_Word(rest);
    float ignored = 0.0f;
    if (label.empty() || Read_Number(label, ignored)) return Step::Failed;
    const Numbers n = Read_Numbers(rest);
    if (n.count < 3) return Step::Failed;
    if (staged.size() < static_cast<std::size_t>(Max_Input_Atoms)) {
        Site_Atom_Type atom;
        LTMD_Atom_Lists::Set_Atom_Defaults(atom);
        atom.Label = std::string(label.substr(0, 4));
        int z = 0;
        LTMD_Element_Scattering_Data::Element_Z_From_Label(atom.Label, atom.Chem_Symbol, &z);
        if (z <= 0) atom.Chem_Symbol = "**";
        atom.Active = true;
        atom.X = {n.value[0], n.value[1], n.value[2]};
        atom.Occ = n.count == 4 ? n.value[3] : 0.0f;
        staged.push_back(atom);
    }
    return Step::Go_On;
}

// FOUR FOBS | FCAL | DIFF | AABB | USER | PATT FOSQ | PATT FCSQ: the kind of synthesis.
void Apply_Synthesis_Kind(std::string_view rest, Fourier_Input_Data_Type& d) {
    const std::string sub = Key4(Next_Word(rest));
    if (sub == "fobs") d.synthesis_kind = 1;
    else if (sub == "fcal") d.synthesis_kind = 2;
    else if (sub == "diff") d.synthesis_kind = 3;
    else if (sub == "aabb") d.synthesis_kind = 6;
    else if (sub == "user") d.synthesis_kind = 7;
    else if (sub == "patt") {
        const std::string what = Key4(Next_Word(rest));
        if (what == "fosq") d.synthesis_kind = 4;
        else if (what == "fcsq") d.synthesis_kind = 5;
    }
}

// REFL SRAN a b | SMAX s | SMIN s | SIGM s: the sin(theta)/lambda range and the sigma cut.
Step Apply_Reflection_Limits(std::string_view rest, Fourier_Input_Data_Type& d) {
    const std::string sub = Key4(Next_Word(rest));
    const Numbers n = Read_Numbers(rest);
    if (sub == "sran") {
        if (n.count != 2) return Step::Failed;
        d.s_min = std::min(n.value[0], n.value[1]);
        d.s_max = std::max(n.value[0], n.value[1]);
    } else if (sub == "smax" || sub == "smin" || sub == "sigm") {
        if (n.count != 1) return Step::Failed;
        (sub == "smax" ? d.s_max : sub == "smin" ? d.s_min : d.sigma_cut) = n.value[0];
    }
    return Step::Go_On;
}

// FORM names...: the position of each column of the reflections file, by the first two letters
// of its name.
Step Apply_Column_Format(std::string_view rest, Fourier_Input_Data_Type& d) {
    std::array<std::string, Number_Room> words;
    int count = 0;
    LTMD_Text_Utilities::Split_Words_Quoted(rest, words, count, 5);
    count = std::min(count, Number_Room);
    if (count <= 0) return Step::Failed;
    d.column_positions.fill(0);
    for (int i = 0; i < count; ++i) {
        std::string two = words[static_cast<std::size_t>(i)].substr(0, 2);
        two.resize(2, ' ');
        for (int c = 0; c < Column_Count; ++c) {
            std::string name = Column_Names[c];
            name.resize(2, ' ');
            if (two == name) d.column_positions[static_cast<std::size_t>(c)] = i + 1;
        }
    }
    return Step::Go_On;
}

// FILE BIN [name] | FOU name | ATOM name: the binary map, the reflections and the atoms files.
void Apply_File(std::string_view rest, Fourier_Input_Data_Type& d) {
    const std::string sub = Key4(Next_Word(rest));
    const std::string name(Next_Word(rest));
    if (sub == "bin ") {
        d.binary_output_on = 1;
        if (!name.empty()) d.bin_file = name.find('.') == std::string::npos ? name + ".bin" : name;
    } else if (sub == "fou ") {
        d.reflections_file = name;
    } else if (sub == "atom") {
        d.atoms_file = name;
    }
}

// LIST ATOM | LIST DIST [dmin dmax [angle distance]]: what the synthesis lists.
Step Apply_List(std::string_view rest, Fourier_Input_Data_Type& d) {
    const std::string sub = Key4(Next_Word(rest));
    if (sub == "atom") {
        d.list_mode = (d.list_mode == 2 || d.list_mode == 3) ? 3 : 1;
    } else if (sub == "dist") {
        const Numbers n = Read_Numbers(rest);
        if (n.count == 1 || n.count > 3) return Step::Failed;
        d.list_mode = (d.list_mode == 1 || d.list_mode == 3) ? 3 : 2;
        if (n.count >= 2) {
            d.distance_min = std::min(n.value[0], n.value[1]);
            d.distance_max = std::max(n.value[0], n.value[1]);
            d.angle_distance_max = n.count == 3 ? n.value[2] : d.distance_max;
        }
    }
    return Step::Go_On;
}

// One keyword line: `line` as Prepared_Line gives it, `raw` as read.
Step Apply_Line(const std::string& line, std::string_view raw, int unit, std::vector<Site_Atom_Type>& staged) {
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    std::string_view rest = line;
    const std::string keyword = Key4(Next_Word(rest));
    if (keyword == "end ") return Step::Stop;
    // The texts that keep their case (the title, an atom's label) are read from the whole line
    // as the file writes it, since the writer puts a long title whole on it.
    std::string written;
    std::string_view written_rest;
    if (keyword == "titl" || keyword == "atom") {
        written = Line_As_Written(raw, raw.size());
        written_rest = written;
        Next_Word(written_rest);
    }
    if (keyword == "titl") {
        // The title whole and in its case, as far as the line is read, up to a carriage return
        // inside the line (written back, it would end the line there); no trailing blank or tab.
        std::string_view text = written_rest.substr(0, std::min(written_rest.find('\r'), written_rest.size()));
        text = Trim_Right_White_Space(text);
        d.title = text.empty() ? std::string(Default_Fourier_Title) : std::string(text);
    } else if (keyword == "cell") {
        const Numbers n = Read_Numbers(rest);
        if (n.count == 6) {
            d.cell.Lengths = {n.value[0], n.value[1], n.value[2]};
            d.cell.Angles = {n.value[3], n.value[4], n.value[5]};
        }
    } else if (keyword == "f000") {
        const Numbers n = Read_Numbers(rest);
        if (n.count == 0) d.f000 = 0.0f;
        if (n.count == 1 || n.count == 2) d.f000 = n.value[0];
        if (n.count == 2) d.f000_scale = n.value[1];
    } else if (keyword == "spgr") {
        d.space_group_symbol = Upper(Trim_Right(Trim_Right(rest).substr(0, 12)));
    } else if (keyword == "atom") {
        return Apply_Atom(rest, written_rest, staged);
    } else if (keyword == "four") {
        Apply_Synthesis_Kind(rest, d);
    } else if (keyword == "tran") {
        if (Key4(Next_Word(rest)) == "matr") {
            const int count = Read_Numbers(rest).count;
            const int more = count == 3 ? 2 : count == 0 ? 3 : 0;
            for (int row = 0; row < more; ++row)
                if (!Read_Matrix_Row(unit)) return Step::Failed;
        }
    } else if (keyword == "refl") {
        return Apply_Reflection_Limits(rest, d);
    } else if (keyword == "grid") {
        const Numbers n = Read_Numbers(rest);
        if (n.count != 3) return Step::Failed;
        for (int i = 0; i < 3; ++i) d.grid[static_cast<std::size_t>(i)] = Integer_Part(n.value[static_cast<std::size_t>(i)]);
    } else if (keyword == "form") {
        return Apply_Column_Format(rest, d);
    } else if (keyword == "file") {
        Apply_File(rest, d);
    } else if (keyword == "scan") {
        const Numbers n = Read_Numbers(rest);
        if (n.count != 1) return Step::Failed;
        d.peak_count = Integer_Part(n.value[0]);
        d.scan_peaks_on = 1;
    } else if (keyword == "list") {
        return Apply_List(rest, d);
    }
    return Step::Go_On;
}

// A real right-aligned in width columns with the decimals given, after one separating blank.
// A value too wide for its columns takes more of them (never asterisks), so that every number
// written reads back.
std::string Number(double value, int width, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " %*.*f", width, decimals, value);
    return buffer;
}

// A value read from a file, with at least the decimals given and as many more (up to 7) as
// it needs to read back as the same single-precision value: a coordinate of 0.18788 keeps
// its fifth decimal.
std::string Value_Number(float value, int width, int decimals) {
    for (int more = decimals; more < 7; ++more) {
        const std::string text = Number(value, width + more - decimals, more);
        if (std::strtof(text.c_str(), nullptr) == value) return text;
    }
    return Number(value, width + 7 - decimals, 7);
}

std::string Integer(long long value, int width) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, " %*lld", width, value);
    return buffer;
}

std::string Padded(std::string_view text, std::size_t length) {
    std::string out(text.substr(0, std::min(text.size(), length)));
    out.resize(length, ' ');
    return out;
}

// The column list of the Form line: word i names the columns at position i; a position
// that no column takes holds a word that names none, so that the later positions keep their
// places when the line is read back.
std::string Column_List(const std::array<int, Column_Count>& positions) {
    int last = 0;
    for (int p : positions)
        if (p >= 1 && p <= Number_Room) last = std::max(last, p);
    if (last == 0) return "h k l fo fc phase";
    std::string out;
    for (int position = 1; position <= last; ++position) {
        bool any = false;
        for (int c = 0; c < Column_Count; ++c)
            if (positions[static_cast<std::size_t>(c)] == position) {
                if (!out.empty()) out += ' ';
                out += Column_Names[c];
                any = true;
            }
        if (!any) out += out.empty() ? "x" : " x";
    }
    return out;
}

std::string File_Part(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Has_Dot(const std::string& path) { return File_Part(path).find('.') != std::string::npos; }

// The name with the extension after its last "." replaced by ext (appended when it has none).
std::string With_Extension(const std::string& path, const std::string& ext) {
    const std::string file = File_Part(path);
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos) return path + "." + ext;
    return path.substr(0, path.size() - file.size() + dot + 1) + ext;
}

}  // namespace

std::vector<std::string> Fourier_Input_Lines(const Fourier_Input_Data_Type& d) {
    std::vector<std::string> lines;
    const auto blank = [&] { lines.emplace_back(" "); };
    lines.emplace_back(" !---- Title ----!");
    lines.push_back(" Title  " + Padded(d.title, std::max<std::size_t>(d.title.size(), 80)));
    blank();
    lines.emplace_back(" !---- Cell Parameters ----!");
    std::string cell = " Cell";
    for (int i = 0; i < 3; ++i) cell += Value_Number(d.cell.Lengths[static_cast<std::size_t>(i)], 8, 4);
    for (int i = 0; i < 3; ++i) cell += Value_Number(d.cell.Angles[static_cast<std::size_t>(i)], 8, 2);
    lines.push_back(cell);
    blank();
    lines.emplace_back(" !---- Space Group ----!");
    lines.push_back(" Spgr " + Padded(d.space_group_symbol, 20));
    blank();
    const int atom_count = std::min<int>(d.atoms.N_Atoms, static_cast<int>(d.atoms.Atom.size()));
    if (!d.atoms_file.empty()) {
        lines.emplace_back(" !---- Atoms file ----!");
        lines.push_back(" File atom " + Padded(d.atoms_file, 150));
        blank();
    } else if (atom_count > 0) {
        lines.emplace_back(" !---- Atoms list ----!");
        for (int i = 0; i < atom_count; ++i) {
            const Site_Atom_Type& a = d.atoms.Atom[static_cast<std::size_t>(i)];
            std::string label(Trim_Left(a.Label));
            label = label.substr(0, std::min(label.find(' '), label.size()));
            std::string line = " Atom  " + Padded(label, 4);
            for (int k = 0; k < 3; ++k) line += Value_Number(a.X[static_cast<std::size_t>(k)], 8, 4);
            if (a.Occ > 0.0f) line += Value_Number(a.Occ, 8, 3);
            lines.push_back(line);
        }
        blank();
    }
    lines.emplace_back(" !---- Fourier Calculations ----!");
    static constexpr const char* Kind_Lines[7] = {" Fourier fobs", " Fourier fcalc", " Fourier difference",
                                                  " Fourier patterson fosq", " Fourier patterson fcsq",
                                                  " Fourier aabb", " Fourier user"};
    if (d.synthesis_kind >= 1 && d.synthesis_kind <= 7) lines.emplace_back(Kind_Lines[d.synthesis_kind - 1]);
    if (d.grid[0] >= 1 && d.grid[1] >= 1 && d.grid[2] >= 1)
        lines.push_back(" Grid" + Integer(d.grid[0], 4) + Integer(d.grid[1], 4) + Integer(d.grid[2], 4));
    lines.push_back(" F000" + Number(d.f000, 10, 4) + Number(d.f000_scale, 10, 4));
    if (std::fabs(d.s_min) > 0.0001f || std::fabs(d.s_max) > 0.0001f)
        lines.push_back(" Reflec Srange" + Number(d.s_min, 10, 4) + Number(d.s_max, 10, 4));
    if (std::fabs(d.sigma_cut) > 0.0001f) lines.push_back(" Reflec Sigma" + Number(d.sigma_cut, 10, 4));
    blank();
    lines.emplace_back(" !---- Files Information ----!");
    lines.push_back(" File fou " + d.reflections_file);
    lines.emplace_back(" File bin ");
    lines.push_back(" Form " + Column_List(d.column_positions));
    blank();
    if (d.list_mode >= 1 && d.list_mode <= 3) {
        lines.emplace_back(" !---- Additional List ----!");
        // The angle distance only when it is not the one a line without it means (dmax).
        std::string dist = " List dist" + Value_Number(d.distance_min, 7, 3) + Value_Number(d.distance_max, 7, 3);
        if (d.angle_distance_max != d.distance_max) dist += Value_Number(d.angle_distance_max, 7, 3);
        if (d.list_mode != 2) lines.emplace_back(" List atom");
        if (d.list_mode != 1) lines.push_back(dist);
        blank();
    }
    if (d.peak_count != 0) {
        lines.emplace_back(" !---- Search Peaks ----!");
        lines.push_back(" Scan" + Integer(d.peak_count, 6));
        blank();
    }
    lines.emplace_back(" !---- End of Directives ----!");
    lines.emplace_back(" End ");
    return lines;
}

bool Write_Fourier_Input_File(const std::string& path, const Fourier_Input_Data_Type& data) {
    runtime::Whole_File file;
    if (!file.Open(path)) return false;
    for (const std::string& line : Fourier_Input_Lines(data))
        if (!file.Check(runtime::Write_Line(file.Unit(), line))) break;
    return file.Commit();
}

void Read_Fourier_Input(int unit) {
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    d.input_error = false;
    Reset_For_Reading(d);
    std::vector<Site_Atom_Type> staged;
    staged.reserve(static_cast<std::size_t>(Max_Input_Atoms));
    std::string raw;
    for (;;) {
        const runtime::Io_Result r = runtime::Read_Line(unit, raw);
        if (r.end_of_file()) break;
        if (!r.ok()) {
            LTMD_Messages::Show_Error_Box("Reading instructions on Input File");
            d.input_error = true;
            break;
        }
        // Keywords and numbers are read within the record.
        const std::string line = Prepared_Line(raw);
        if (line.empty() || line.front() == '!') continue;
        const Step step = Apply_Line(line, raw, unit, staged);
        if (step == Step::Stop) break;
        if (step == Step::Failed) {
            d.input_error = true;
            break;
        }
    }
    if (!staged.empty()) {
        LTMD_Atom_Lists::Allocate_Atom_List(static_cast<int>(staged.size()), d.atoms);
        std::copy(staged.begin(), staged.end(), d.atoms.Atom.begin());
    }
}

void Write_Fourier_Input() {
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    d.input_cancelled = false;
    std::string proposed;
    if (d.input_kind == Input_Fourier) proposed = d.input_file;
    else if (d.input_kind == Input_Binary_Map && !d.bin_file.empty()) proposed = With_Extension(d.bin_file, "inp");
    const std::string chosen = Gui::Save_File_Dialog("Save Input Data", "Fourier Input File|*.inp|", proposed, "inp");
    if (chosen.empty()) {
        // Nothing was written: the edits stay unsaved, for the exit question and a later Save.
        d.input_cancelled = true;
        return;
    }
    std::string path = Has_Dot(chosen) ? chosen : chosen + ".inp";
    // Files are opened relative to the working directory: a name chosen there is kept
    // without its directory, one chosen elsewhere keeps its path.
    {
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::absolute(path, ec).parent_path();
        const std::filesystem::path here = std::filesystem::current_path(ec);
        d.input_file = (!ec && parent == here) ? File_Part(path) : path;
    }
    // While a synthesis is shown, the record is the map's header: the description it was made
    // from (as read, as edited since) is what the file holds.
    std::optional<Fourier_Input_Data_Type>& described = Settings_Part().Synthesis_Description;
    Fourier_Input_Data_Type& written = described ? *described : d;
    written.input_file = d.input_file;
    if (written.reflections_file.empty()) {
        const std::string fou = Gui::Open_File_Dialog("Load Reflections File", "Fourier Reflections File|*.fou|", "");
        if (!fou.empty()) written.reflections_file = Has_Dot(fou) ? fou : fou + ".fou";
    }
    if (!Write_Fourier_Input_File(path, written)) {
        LTMD_Messages::Show_Error_Box("Cannot open the input file");
        d.input_error = true;
        return;
    }
    // The file holds the edits: none is left for the exit question.
    d.input_modified = false;
}

void Save_Fourier_Input() { Write_Fourier_Input(); }

void Resolve_Input_File() {
    Fourier_Input_Data_Type& d = Settings_Part().Fourier_Input_Data;
    d.input_error = false;
    const char separator = Settings_Part().Densmap_Settings.path_separator;
    std::string name = d.code_name;
    std::string directory = d.working_directory;
    const std::size_t cut = name.find_last_of(std::string(1, separator) + "/");
    if (cut != std::string::npos) {
        directory = name.substr(0, cut);
        if (directory.empty()) directory = std::string(1, separator);
        name = name.substr(cut + 1);
    } else {
        directory.clear();
    }
    const std::size_t dot = name.rfind('.');
    std::string extension;
    if (dot != std::string::npos) {
        d.input_file = name;
        d.code_name = name.substr(0, dot);
        extension = Lower(name.substr(dot + 1));
    } else {
        d.input_file = name + ".inp";
        d.code_name = name;
        extension = "inp";
    }
    const std::string tested = directory.empty() ? d.input_file : directory + separator + d.input_file;
    std::error_code ec;
    if (name.empty() || !std::filesystem::is_regular_file(tested, ec)) {
        LTMD_Messages::Show_Error_Box("Input Control File Not Found");
        d.input_file.clear();
        d.code_name.clear();
        d.working_directory = std::filesystem::current_path(ec).string();
        d.input_error = true;
        return;
    }
    // The file's own directory becomes the working directory (and the current one), so that
    // the names kept without directory open where the file is.
    if (!directory.empty()) std::filesystem::current_path(directory, ec);
    d.working_directory = std::filesystem::current_path(ec).string();
    if (extension == "inp") {
        d.input_kind = Input_Fourier;
    } else if (extension == "bin") {
        d.bin_file = d.input_file;
        d.input_file.clear();
        d.input_kind = Input_Binary_Map;
    } else if (extension == "asc" || extension == "map") {
        d.ascii_map_file = d.input_file;
        d.input_file.clear();
        d.input_kind = extension == "asc" ? Input_Ascii_Map : Input_Map_Text;
    } else {
        LTMD_Messages::Show_Error_Box("Input file type is unknown");
        d.input_file.clear();
        d.input_error = true;
    }
}

}  // namespace Densmap
