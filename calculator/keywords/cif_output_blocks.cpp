#include "calculator/keywords/cif_output_blocks.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shell/end_of_program.hpp"
#include "platform/runtime/units.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

using LTMD_Text_Utilities::Trim_Left_Blanks_And_Tabs;
using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;

std::string_view First_Word(std::string_view text) { return text.substr(0, text.find_first_of(" \t")); }

// The file connected to the unit written again from the lines kept (after rows were put into a
// table written before), and connected again for what follows.
void Rewrite_Whole_File(Cif_Output_Block& b) {
    const std::optional<std::string> name = runtime::Connected_Name(CIF_OUTPUT_UNIT);
    if (!name) return;
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    if (!runtime::Open(CIF_OUTPUT_UNIT, *name, options).ok()) return;
    for (const std::string& line : b.lines) (void)runtime::Write_Line(CIF_OUTPUT_UNIT, line);
    b.connection = runtime::Connection_Number(CIF_OUTPUT_UNIT);
}

// True when the file connected to the unit holds exactly the lines kept (its size tells).
bool File_Holds_Kept_Lines(const Cif_Output_Block& b) {
    const std::optional<std::string> name = runtime::Connected_Name(CIF_OUTPUT_UNIT);
    if (!name || !runtime::Flush(CIF_OUTPUT_UNIT).ok()) return false;
    std::uintmax_t size = 0;
    for (const std::string& line : b.lines) size += line.size() + 1;
    std::error_code ec;
    return std::filesystem::file_size(*name, ec) == size && !ec;
}

void Put(Cif_Output_Block& b, std::string_view line) {
    (void)runtime::Write_Line(CIF_OUTPUT_UNIT, line);
    if (b.whole_file_kept) b.lines.emplace_back(line);
}

void Flush_Pending(Cif_Output_Block& b) {
    for (const std::string& line : b.pending) Put(b, line);
    b.pending.clear();
}

// A line of data (a value, a row, a name) that is written: the comments before it go first.
void Put_Data(Cif_Output_Block& b, std::string_view line) {
    Flush_Pending(b);
    Put(b, line);
}

// A row of the table being written: new rows only; a row for a table written before goes after
// its last row, the file rewritten when other lines follow that table.
void Put_Row(Cif_Output_Block& b, std::string_view line) {
    if (b.table < 0) return Put_Data(b, line);
    Cif_Output_Block::Table& t = b.tables[static_cast<std::size_t>(b.table)];
    if (!t.rows.insert(std::string(Trim_Blanks_And_Tabs(line))).second) {
        b.pending.clear();
        return;
    }
    if (t.end == b.lines.size()) {
        Put_Data(b, line);
        t.end = b.lines.size();
        return;
    }
    b.pending.clear();
    if (!File_Holds_Kept_Lines(b)) {
        // Lines reached the file another way: it is not rewritten, the row is left out.
        b.whole_file_kept = false;
        return;
    }
    b.lines.insert(b.lines.begin() + static_cast<std::ptrdiff_t>(t.end), std::string(line));
    for (Cif_Output_Block::Table& other : b.tables)
        if (other.end > t.end || &other == &t) ++other.end;
    Rewrite_Whole_File(b);
}

// The depth of the Cif_Output_Superseding scopes open now.
thread_local int Superseding_Depth = 0;

bool Is_Name(std::string_view text) { return !text.empty() && text.front() == '_'; }

// The line after the text field that opens at `i` (its closing ";" line included).
std::size_t After_Text_Field(const std::vector<std::string>& lines, std::size_t i) {
    for (++i; i < lines.size(); ++i)
        if (lines[i].starts_with(';')) return i + 1;
    return lines.size();
}

// True when the line is a comment or blank: it stays where it is, with what follows it.
bool Comment_Or_Blank(std::string_view line) {
    const std::string_view text = Trim_Left_Blanks_And_Tabs(line);
    return text.empty() || text.front() == '#';
}

// The kept lines from `from` on up to the next name, loop or block, text fields skipped: the
// values of the item or the rows of the loop that stops there. Returns the line after the last
// value, so that comments and blank lines before what follows stay.
std::size_t End_Of_Values(const std::vector<std::string>& lines, std::size_t from) {
    std::size_t end = from;
    for (std::size_t i = from; i < lines.size();) {
        if (lines[i].starts_with(';')) {
            end = i = After_Text_Field(lines, i);
            continue;
        }
        if (Comment_Or_Blank(lines[i])) {
            ++i;
            continue;
        }
        const std::string word = Lower(First_Word(Trim_Left_Blanks_And_Tabs(lines[i])));
        if (Is_Name(word) || word == "loop_" || word.starts_with("data_")) break;
        end = ++i;
    }
    return end;
}

// Takes the lines [first, last) out of the kept lines; the geometry tables after them move up.
void Erase_Kept_Lines(Cif_Output_Block& b, std::size_t first, std::size_t last) {
    b.lines.erase(b.lines.begin() + static_cast<std::ptrdiff_t>(first), b.lines.begin() + static_cast<std::ptrdiff_t>(last));
    for (Cif_Output_Block::Table& t : b.tables)
        if (t.end > first) t.end -= std::min(t.end, last) - first;
}

// Takes out of the current data block's kept lines every item named in `names` with its value,
// and every loop that names one of them with its names and rows; the names of such a loop are
// no longer held.
void Remove_Named(Cif_Output_Block& b, const std::vector<std::string>& names) {
    auto wanted = [&](std::string_view name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    for (std::size_t i = b.block_start; i < b.lines.size();) {
        if (b.lines[i].starts_with(';')) {
            i = After_Text_Field(b.lines, i);
            continue;
        }
        const std::string_view text = Trim_Left_Blanks_And_Tabs(b.lines[i]);
        const std::string word = Lower(First_Word(text));
        if (word == "loop_") {
            std::size_t rows = i + 1;
            std::vector<std::string> loop_names;
            for (; rows < b.lines.size() && Is_Name(Trim_Left_Blanks_And_Tabs(b.lines[rows])); ++rows)
                loop_names.push_back(Lower(First_Word(Trim_Left_Blanks_And_Tabs(b.lines[rows]))));
            if (std::none_of(loop_names.begin(), loop_names.end(), wanted)) {
                i = rows;
                continue;
            }
            for (const std::string& name : loop_names) b.names.erase(name);
            Erase_Kept_Lines(b, i, End_Of_Values(b.lines, rows));
            continue;
        }
        if (Is_Name(word) && wanted(word)) {
            Erase_Kept_Lines(b, i, End_Of_Values(b.lines, i + 1));
            continue;
        }
        ++i;
    }
    // A geometry table taken out takes no more rows.
    std::erase_if(b.tables, [&](const Cif_Output_Block::Table& t) { return std::any_of(t.names.begin(), t.names.end(), wanted); });
}

// A framed banner (dash line, title, dash line) of the current block that heads nothing any
// more, only blank lines before the next banner or the end of the file: the item or loops it
// headed were taken out, so it goes too, with the blank lines after it.
void Drop_Empty_Banners(Cif_Output_Block& b) {
    // The banners' rule: "#", 76 "-" and "#".
    const auto dash = [&](std::size_t i) {
        if (i >= b.lines.size()) return false;
        const std::string& line = b.lines[i];
        return line.size() == 78 && line.front() == '#' && line.back() == '#' && line.find_first_not_of('-', 1) == 77;
    };
    for (std::size_t i = b.block_start; i < b.lines.size();) {
        if (!dash(i) || !dash(i + 2) || !b.lines[i + 1].starts_with('#')) {
            ++i;
            continue;
        }
        std::size_t next = i + 3;
        while (next < b.lines.size() && Trim_Blanks_And_Tabs(b.lines[next]).empty()) ++next;
        if (next == b.lines.size() || dash(next))
            Erase_Kept_Lines(b, i, next);
        else
            i = next;
    }
}

// The lines of the current block that place the atoms, by item or loop name: the cell lengths
// and angles, the operator loops and the atom-site loops. A geometry table holds the distances of
// that structure: once one of them is written anew with other lines, its rows are no longer
// those of the block (an item written since for the first time changes nothing).
std::map<std::string, std::string> Structure_Lines(const Cif_Output_Block& b) {
    const auto structure_name = [](std::string_view name) {
        return name.starts_with("_cell_length_") || name.starts_with("_cell_angle_") ||
               name == "_space_group_symop_operation_xyz" || name == "_symmetry_equiv_pos_as_xyz" ||
               name == "_atom_site_fract_x";
    };
    std::map<std::string, std::string> held;
    const auto keep = [&](const std::string& name, std::size_t first, std::size_t end) {
        std::string& text = held[name];
        for (std::size_t k = first; k < end; ++k) text += std::string(Trim_Blanks_And_Tabs(b.lines[k])) + '\n';
    };
    for (std::size_t i = b.block_start; i < b.lines.size();) {
        if (b.lines[i].starts_with(';')) {
            i = After_Text_Field(b.lines, i);
            continue;
        }
        const std::string word = Lower(First_Word(Trim_Left_Blanks_And_Tabs(b.lines[i])));
        if (word == "loop_") {
            std::size_t rows = i + 1;
            std::string wanted;
            for (; rows < b.lines.size() && Is_Name(Trim_Left_Blanks_And_Tabs(b.lines[rows])); ++rows) {
                const std::string name = Lower(First_Word(Trim_Left_Blanks_And_Tabs(b.lines[rows])));
                if (wanted.empty() && structure_name(name)) wanted = name;
            }
            const std::size_t end = End_Of_Values(b.lines, rows);
            if (!wanted.empty()) keep(wanted, i, end);
            i = std::max(end, rows);
            continue;
        }
        if (Is_Name(word) && structure_name(word)) {
            const std::size_t end = End_Of_Values(b.lines, i + 1);
            keep(word, i, end);
            i = std::max(end, i + 1);
            continue;
        }
        ++i;
    }
    return held;
}

// True when the structure a table was begun on still stands in the block.
bool Same_Structure(const std::map<std::string, std::string>& then, const std::map<std::string, std::string>& now) {
    return std::all_of(then.begin(), then.end(), [&](const auto& item) {
        const auto found = now.find(item.first);
        return found != now.end() && found->second == item.second;
    });
}

// What follows a "data_" line: a block that names nothing yet, in the same file.
void Open_Next_Block(Cif_Output_Block& b) {
    Cif_Output_Block next;
    next.connection = b.connection;
    next.header_written = b.header_written;
    next.whole_file_kept = b.whole_file_kept;
    next.data_blocks = b.data_blocks + 1;
    next.lines = std::move(b.lines);
    next.block_start = next.lines.size();
    b = std::move(next);
}

// Room for lines that supersede what the block holds under the same names. In the session's
// output file the earlier item or loop is taken out and the file rewritten whole, so that the
// block holds the latest values once (the banner left heading nothing goes with it). In a file
// whose lines are not kept, results that supersede (Cif_Output_Superseding) go to a data block
// of their own ("data_results_" and the block's number), which names nothing yet; other lines
// find no room there. True when the lines may be written.
bool Make_Room(Cif_Output_Block& b, const std::vector<std::string>& names) {
    if (b.whole_file_kept && File_Holds_Kept_Lines(b)) {
        Remove_Named(b, names);
        Drop_Empty_Banners(b);
        Rewrite_Whole_File(b);
        return true;
    }
    if (Superseding_Depth == 0) return false;
    // The comments before the lines go with them, after the block's "data_" line.
    std::vector<std::string> header = std::move(b.header), pending = std::move(b.pending);
    const Cif_Output_Block::Part part = b.part;
    const bool value_expected = b.value_expected;
    b.pending.clear();
    Put_Data(b, "");
    Put_Data(b, "data_results_" + std::to_string(b.data_blocks + 1));
    Open_Next_Block(b);
    b.header = std::move(header);
    b.pending = std::move(pending);
    b.part = part;
    b.value_expected = value_expected;
    return true;
}

// Lines named again supersede the earlier ones in the session's output file, whose lines are
// kept (the file describes the session's last state), and within a Cif_Output_Superseding scope.
bool Supersedes(const Cif_Output_Block& b) { return Superseding_Depth > 0 || b.whole_file_kept; }

bool Geometry_Table(const std::vector<std::string>& names) {
    return !names.empty() &&
           std::all_of(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("_geom_"); });
}

// The names of a loop are complete: the loop is written, or left out when the block names one
// of them already; a geometry table with the columns of one written before takes its new rows
// there (in the session's output file, whose lines are kept).
void End_Loop_Names(Cif_Output_Block& b) {
    if (b.part != Cif_Output_Block::Part::Loop_Names) return;
    std::vector<std::string> names;
    for (std::size_t i = 1; i < b.header.size(); ++i) names.push_back(Lower(First_Word(Trim_Left_Blanks_And_Tabs(b.header[i]))));
    b.leaving_out = std::any_of(names.begin(), names.end(), [&](const std::string& n) { return b.names.contains(n); });
    b.table = -1;
    if (b.leaving_out && Superseding_Depth == 0) {
        // The same geometry table of the same structure takes the new rows where it stands.
        const auto same = std::find_if(b.tables.begin(), b.tables.end(), [&](const Cif_Output_Block::Table& t) {
            return t.names == names && Same_Structure(t.structure, Structure_Lines(b));
        });
        if (same != b.tables.end()) {
            b.pending.clear();
            b.leaving_out = false;
            b.table = static_cast<int>(same - b.tables.begin());
            b.header.clear();
            b.part = Cif_Output_Block::Part::Loop_Rows;
            return;
        }
    }
    if (b.leaving_out && Supersedes(b) && Make_Room(b, names)) b.leaving_out = false;
    if (b.leaving_out) {
        b.pending.clear();
    } else {
        for (const std::string& line : b.header) Put_Data(b, line);
        b.names.insert(names.begin(), names.end());
        if (b.whole_file_kept && Geometry_Table(names)) {
            b.tables.push_back({names, b.lines.size(), {}, Structure_Lines(b)});
            b.table = static_cast<int>(b.tables.size()) - 1;
        }
    }
    b.header.clear();
    b.part = Cif_Output_Block::Part::Loop_Rows;
}

// The unit's current connection: a file connected anew starts a block of its own.
// The lines of the session's output file (vernadin.cif) are kept, so that a geometry table can
// take rows after others were written.
Cif_Output_Block& Block_Of_The_Unit() {
    const unsigned long long connection = runtime::Connection_Number(CIF_OUTPUT_UNIT);
    if (Shared_State().CIF_OUTPUT_BLOCK.connection != connection) {
        Shared_State().CIF_OUTPUT_BLOCK = Cif_Output_Block{};
        Shared_State().CIF_OUTPUT_BLOCK.connection = connection;
        const std::optional<std::string> name = runtime::Connected_Name(CIF_OUTPUT_UNIT);
        Shared_State().CIF_OUTPUT_BLOCK.whole_file_kept = name && Lower(std::filesystem::path(*name).filename().string()) == Cif_Output_File_Name;
    }
    return Shared_State().CIF_OUTPUT_BLOCK;
}

// One line of the block: written, kept for later (comments, loop names) or left out.
void Take_Line(Cif_Output_Block& b, std::string_view line) {
    using Part = Cif_Output_Block::Part;
    if (b.text_field) {
        if (line.starts_with(';')) {
            b.text_field = false;
            b.value_expected = false;
        }
        if (b.leaving_out) return;
        Put_Data(b, line);
        return;
    }
    const std::string_view text = Trim_Left_Blanks_And_Tabs(line);
    if (line.starts_with(';')) {
        End_Loop_Names(b);
        b.text_field = true;
        if (b.leaving_out) return;
        Put_Data(b, line);
        return;
    }
    if (text.empty() || text.front() == '#') {
        End_Loop_Names(b);
        b.pending.emplace_back(line);
        return;
    }
    std::string word = Lower(First_Word(text));
    if (word.starts_with("data_")) {
        End_Loop_Names(b);
        Put_Data(b, line);
        Open_Next_Block(b);
        return;
    }
    if (word == "loop_") {
        End_Loop_Names(b);
        b.part = Part::Loop_Names;
        b.header = {std::string(line)};
        b.value_expected = false;
        return;
    }
    if (word.front() == '_') {
        if (b.part == Part::Loop_Names) {
            b.header.emplace_back(line);
            return;
        }
        b.part = Part::Items;
        b.table = -1;
        b.value_expected = Trim_Left_Blanks_And_Tabs(text.substr(First_Word(text).size())).empty();
        // One look-up both tells a name the block holds already and records a new one.
        b.leaving_out = !b.names.insert(word).second;
        if (b.leaving_out && Supersedes(b) && Make_Room(b, {word})) {
            b.names.insert(word);
            b.leaving_out = false;
        }
        if (b.leaving_out) {
            b.pending.clear();
            return;
        }
        Put_Data(b, line);
        return;
    }
    // A value: a row of a loop or the value of the item named on the line before.
    End_Loop_Names(b);
    if (b.part == Part::Items) b.value_expected = false;
    if (b.leaving_out) {
        b.pending.clear();
        return;
    }
    if (b.part == Part::Loop_Rows) return Put_Row(b, line);
    Put_Data(b, line);
}

}  // namespace

Cif_Output_Superseding::Cif_Output_Superseding() { ++Superseding_Depth; }

Cif_Output_Superseding::~Cif_Output_Superseding() { --Superseding_Depth; }

void Begin_Cif_Output_Block() {
    Shared_State().CIF_OUTPUT_BLOCK = Cif_Output_Block{};
    (void)Block_Of_The_Unit();
}

void Write_Cif_Output_Line(std::string_view line) {
    if (!runtime::Is_Connected(CIF_OUTPUT_UNIT)) return;
    Cif_Output_Block& b = Block_Of_The_Unit();
    Take_Line(b, line);
    // A loop written line by line: its names wait for its first row.
    if (b.part != Cif_Output_Block::Part::Loop_Names) Flush_Pending(b);
}

void Write_Cif_Output_Piece(std::span<const std::string> lines) {
    if (!runtime::Is_Connected(CIF_OUTPUT_UNIT)) return;
    Cif_Output_Block& b = Block_Of_The_Unit();
    for (const std::string& line : lines) Take_Line(b, line);
    // A piece holds a loop's names whole; its rows may follow in pieces of their own.
    End_Loop_Names(b);
    Flush_Pending(b);
}

bool Cif_Output_Names(std::string_view item) {
    if (!runtime::Is_Connected(CIF_OUTPUT_UNIT)) return false;
    return Block_Of_The_Unit().names.contains(Lower(item));
}

bool Cif_Output_Header_Written() {
    return runtime::Is_Connected(CIF_OUTPUT_UNIT) && Block_Of_The_Unit().header_written;
}

void Note_Cif_Output_Header_Written() {
    if (runtime::Is_Connected(CIF_OUTPUT_UNIT)) Block_Of_The_Unit().header_written = true;
}

void Begin_Cif_Output_Structure(std::string_view file_name) {
    if (!Cif_Output_Names("_cell_length_a")) return;
    std::string stem(File_Stem(file_name));
    if (const std::size_t folder = stem.find_last_of("/\\"); folder != std::string::npos) stem.erase(0, folder + 1);
    std::replace_if(stem.begin(), stem.end(), [](unsigned char c) { return std::isspace(c) != 0; }, '_');
    Write_Cif_Output_Line("");
    Write_Cif_Output_Line("data_" + (stem.empty() ? std::string("structure") : stem));
}

void Note_Cif_Output_Cell(const std::array<float, 6>& cell) {
    if (runtime::Is_Connected(CIF_OUTPUT_UNIT)) Block_Of_The_Unit().cell = cell;
}

void Begin_Cif_Output_Cell(const std::array<float, 6>& cell) {
    if (!Cif_Output_Names("_cell_length_a")) return;
    const std::optional<std::array<float, 6>>& written = Block_Of_The_Unit().cell;
    if (!written || *written == cell) return;
    const int number = Block_Of_The_Unit().data_blocks + 1;
    Write_Cif_Output_Line("");
    Write_Cif_Output_Line("data_cell_" + std::to_string(number));
}

bool Begin_Structure_In_Cif_Output(std::string_view file_name) {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!K.KEYWORD_CREATE_CIF || Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE || Shared_State().COMMAND_LINE_FLAGS.ARG_ARCHIVE_CIF) return false;
    Begin_Cif_Output_Structure(file_name);
    return true;
}

// The structure just read in the session's CIF output: cell, volume, space group and atoms with
// their Ueq, whatever keywords follow (the archive jobs write their own). A second structure
// gets a data block of its own, named after its file. Everything comes from this structure:
// the cell from its values and esds (not the item texts an earlier CIF left), the operators
// from its group (not the list an earlier structure left).
void Write_Structure_To_Cif_Output(std::string_view file_name) {
    if (!Begin_Structure_In_Cif_Output(file_name)) return;
    WRITE_CIF_FILE("UNIT_CELL_INFO");
    WRITE_CIF_FILE("CELL_OF_STRUCTURE");
    if (Shared_State().SYMMETRY_DATA.SPG.Multiplicity > 0) WRITE_CIF_FILE("SPACE_GROUP_OF_STRUCTURE");
    if (Shared_State().ATOM_LIST_DATA.atom_count > 0) {
        WRITE_CIF_FILE("ATOMS_HEADER");
        WRITE_CIF_FILE("ATOMS_HEADER_LOOP");
        WRITE_CIF_FILE("ATOM");
    }
}

void Write_New_Axes_To_Cif_Output() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!K.KEYWORD_CREATE_CIF || !runtime::Is_Connected(CIF_OUTPUT_UNIT)) return;
    if (K.KEYWORD_CELL) {
        WRITE_CIF_FILE("UNIT_CELL_INFO");
        WRITE_CIF_FILE(K.CELL_ESD_KNOWN ? "CELL_PARAM_ESD" : "CELL_PARAM");
    }
    if (K.KEYWORD_SG && Shared_State().SYMMETRY_DATA.SPG.IT_Number != 0) WRITE_CIF_FILE("SPACE_GROUP");
    if (Shared_State().ATOM_LIST_DATA.atom_count > 0) {
        WRITE_CIF_FILE("ATOMS_HEADER");
        WRITE_CIF_FILE("ATOMS_HEADER_LOOP");
        WRITE_CIF_FILE("ATOM");
    }
}

void Write_State_To_Cif_Output() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Command_Line_Flags& L = Shared_State().COMMAND_LINE_FLAGS;
    if (!K.KEYWORD_CREATE_CIF || !runtime::Is_Connected(CIF_OUTPUT_UNIT) || L.ARG_CREATE_ARCHIVE || L.ARG_ARCHIVE_CIF) return;
    if (K.KEYWORD_CELL) {
        WRITE_CIF_FILE("UNIT_CELL_INFO");
        WRITE_CIF_FILE(K.CELL_ESD_KNOWN ? "CELL_PARAM_ESD" : "CELL_PARAM");
    }
    if (K.KEYWORD_SG && Shared_State().SYMMETRY_DATA.SPG.IT_Number != 0) {
        WRITE_CIF_FILE("SPACE_GROUP");
        if (K.KEYWORD_CELL) WRITE_CIF_FILE("CIF_THMIN,THMAX");
    }
    if (K.KEYWORD_WAVE) WRITE_CIF_FILE("WAVE");
    if (K.KEYWORD_ZUNIT && !K.Z_ASSUMED) {
        const Cif_Output_Superseding latest;
        WRITE_CIF_FILE("ZUNIT");
    }
    const Molecule_Features& molecule = Shared_State().CONTENT_DATA.MOLECULE;
    const bool content = Content_Given(K);
    if (content && molecule.weight > 0.0f) {
        WRITE_CIF_FILE("CHEMICAL_INFORMATION");
        WRITE_CIF_FILE("CHEMICAL_2");
    }
    if (content && K.KEYWORD_CELL && K.KEYWORD_ZUNIT && molecule.density > 0.0f) WRITE_CIF_FILE("CRYSTAL_DENSITY");
    if (K.KEYWORD_SIZE) WRITE_CIF_FILE("CRYSTAL_INFORMATION");
    // After the density block, whose F000 is the unknown "?" of the crystal texts.
    if (content && molecule.F000 > 0.0f) WRITE_CIF_FILE("F000");
    const Cif_Data& d = Shared_State().CIF_DATA;
    if (content && d.MU > 0.0f && !d.MU_BY_ANODE) WRITE_CIF_FILE("ABSORPTION");
}

Cif_Output_Block Held_Cif_Output_Block() {
    if (Shared_State().CIF_OUTPUT_BLOCK.connection != runtime::Connection_Number(CIF_OUTPUT_UNIT)) return {};
    return Shared_State().CIF_OUTPUT_BLOCK;
}

void Resume_Cif_Output_Block(const Cif_Output_Block& block) {
    Shared_State().CIF_OUTPUT_BLOCK = block;
    Shared_State().CIF_OUTPUT_BLOCK.connection = runtime::Connection_Number(CIF_OUTPUT_UNIT);
    // The lines another routine appended meanwhile are not known: no table takes rows later, and
    // nothing written before is superseded. A file that holds just the lines kept goes on as it was.
    if (Shared_State().CIF_OUTPUT_BLOCK.whole_file_kept && !File_Holds_Kept_Lines(Shared_State().CIF_OUTPUT_BLOCK)) {
        Shared_State().CIF_OUTPUT_BLOCK.whole_file_kept = false;
        Shared_State().CIF_OUTPUT_BLOCK.lines.clear();
        Shared_State().CIF_OUTPUT_BLOCK.tables.clear();
        Shared_State().CIF_OUTPUT_BLOCK.table = -1;
    }
}

}  // namespace Calculator
