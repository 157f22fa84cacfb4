// Molecule block reader, from lines held in memory or from an open unit.
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/molecules/molecule_frames.hpp"
#include "library/molecules/molecule_orientation.hpp"
#include "library/molecules/molecule_read.hpp"
#include "library/molecules/molecule_read_numbers.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Molecules {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Upper_Case_Copy;

// Word and number lists of the reader: ten words of twenty characters, ten numbers.
constexpr std::size_t Max_Words = 10;
constexpr std::size_t Word_Length = 20;
constexpr std::size_t Max_Numbers = 10;

struct Numbers {
    std::array<float, Max_Numbers> value{};
    std::array<int, Max_Numbers> integer{};
    int count = 0;
};

struct Words {
    std::array<std::string, Max_Words> word;
    int count = 0;
};

// The messages in which the two readers differ.
struct Reader_Messages {
    std::string_view not_found;
    std::string_view bad_header;
};

constexpr Reader_Messages Lines_Messages{
    "Not found Molecule", "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found! "};
constexpr Reader_Messages Unit_Messages{
    "Molecule not found in file! ", "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found in file! "};

constexpr std::string_view Lines_Ran_Out = "Error reading Molecule information! ";

// Lines of an array between a current and a last line number; the first line handed out is
// the current line itself.
class Array_Source {
public:
    Array_Source(std::span<const std::string> lines, int& current, int last)
        : lines_(lines), current_(current), last_(std::min<long long>(last, static_cast<long long>(lines.size()))) {
        if (current_ < 1) current_ = 1;
        --current_;  // the first next() takes the current line
    }
    bool next(std::string& line) {
        if (current_ >= last_) {
            current_ = static_cast<int>(last_ + 1);
            return false;
        }
        ++current_;
        line = lines_[static_cast<std::size_t>(current_ - 1)];
        return true;
    }

private:
    std::span<const std::string> lines_;
    int& current_;
    long long last_;
};

class Unit_Source {
public:
    explicit Unit_Source(int unit) : unit_(unit) {}
    bool next(std::string& line) { return runtime::Read_Line(unit_, line).ok(); }

private:
    int unit_;
};

// The working line: tabs read as blanks (a tab-separated atom line would otherwise become one
// label with zero coordinates), left-adjusted. A line is taken whole: cut at a fixed width, a
// number across the cut would read as another one.
std::string working_line(std::string_view raw) {
    std::string text(raw);
    std::replace(text.begin(), text.end(), '\t', ' ');
    return std::string(Trim_Right(Trim_Left(text)));
}

bool is_comment(std::string_view line) { return !line.empty() && line.front() == '!'; }

// The line without its comment (from the first "!") and without trailing blanks.
std::string without_comment(std::string_view line) {
    const auto bang = line.find('!');
    return std::string(Trim_Right(line.substr(0, bang)));
}

// The next line that is not a comment line, comment removed.
template <class Source>
bool next_data_line(Source& source, std::string& line) {
    std::string raw;
    for (;;) {
        if (!source.next(raw)) return false;
        line = working_line(raw);
        if (!is_comment(line)) {
            line = without_comment(line);
            return true;
        }
    }
}

void split(std::string_view text, Words& words) {
    LTMD_Text_Utilities::Split_Words_Quoted(text, words.word, words.count, Word_Length);
}

// The numbers of a text, counted up to the first one that is not finite (a value such as
// 1E99 overflows single precision): false when such a value cut the count.
bool take_numbers(std::string_view text, Numbers& numbers) {
    LTMD_Text_Utilities::GETNUM(text, numbers.value, numbers.integer, numbers.count);
    for (int k = 0; k < numbers.count; ++k)
        if (!std::isfinite(numbers.value[static_cast<std::size_t>(k)])) {
            numbers.count = k;
            return false;
        }
    return true;
}

// Free-format integer: an optional sign and digits, within the 4-byte range.
bool read_integer(std::string_view word, int& n) {
    word = LTMD_Text_Utilities::Trim_Blanks(word);
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty()) return false;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, n);
    return ec == std::errc{} && ptr == end;
}

// A molecule header line: its first four characters, in upper case, are MOLE.
bool starts_molecule(std::string_view line) { return Upper_Case_Copy(line.substr(0, 4)) == "MOLE"; }

std::string with_text(std::string_view message, std::string_view text) {
    return std::string(message) + std::string(Trim_Right(text));
}

// Every per-atom array sized for n atoms, the entries held kept and the new ones blank and 0.
void size_atom_arrays(Molecule_Record& m, int n) {
    const auto size = static_cast<std::size_t>(n);
    m.N_Atoms = n;
    m.Atom_Label.resize(size);
    m.Atom_Species.resize(size);
    m.Atom_Z.resize(size);
    m.Atom_Coordinates.resize(size);
    m.Atom_Coordinate_Codes.resize(size);
    m.Atom_Coordinate_Code_Numbers.resize(size);
    m.Atom_Biso.resize(size);
    m.Atom_Biso_Code.resize(size);
    m.Atom_Biso_Code_Number.resize(size);
    m.Atom_Occupancy.resize(size);
    m.Atom_Occupancy_Code.resize(size);
    m.Atom_Occupancy_Code_Number.resize(size);
    m.Atom_Connectivity.resize(size);
}

// Exactly `count` numbers from the next data line into `out`; false with the message set
// otherwise (lines ran out, or another count).
template <class Source>
bool read_number_line(Source& source, std::span<float> out, std::string_view message, const std::string& name) {
    std::string line;
    if (!next_data_line(source, line)) {
        Set_Molecule_Error(Lines_Ran_Out);
        return false;
    }
    Numbers numbers;
    take_numbers(line, numbers);
    if (numbers.count != static_cast<int>(out.size())) {
        Set_Molecule_Error(with_text(message, name));
        return false;
    }
    std::copy_n(numbers.value.begin(), out.size(), out.begin());
    return true;
}

// Nine numbers of a 3x3 tensor, row by row.
template <class Source>
bool read_tensor_line(Source& source, Mat3<float>& tensor, std::string_view message, const std::string& name) {
    std::array<float, 9> v{};
    if (!read_number_line(source, v, message, name)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) tensor[i][j] = v[static_cast<std::size_t>(3 * i + j)];
    return true;
}

// Extended form: position line, its codes, the tensors the thermal type names.
template <class Source>
bool read_placement(Source& source, Molecule_Record& m) {
    constexpr std::string_view position_message = "Error reading the position and angles of the molecule: ";
    std::string line;
    if (!next_data_line(source, line)) {
        Set_Molecule_Error(Lines_Ran_Out);
        return false;
    }
    Words words;
    split(line, words);
    if (words.count != 8) {
        Set_Molecule_Error(with_text(position_message, m.Name));
        return false;
    }
    // Three words joined with three blanks between them, as one text of numbers.
    auto three_numbers = [&](int first, Vec3<float>& out) {
        std::string text;
        for (int k = first; k < first + 3; ++k) {
            if (k > first) text += "   ";
            text += Trim_Right(words.word[static_cast<std::size_t>(k)]);
        }
        Numbers numbers;
        take_numbers(text, numbers);
        if (numbers.count != 3) return false;
        std::copy_n(numbers.value.begin(), 3, out.begin());
        return true;
    };
    if (!three_numbers(0, m.Centre) || !three_numbers(3, m.Orientation)) {
        Set_Molecule_Error(with_text(position_message, m.Name));
        return false;
    }
    const std::string angle = Upper_Case_Copy(Trim_Left(words.word[6]));
    m.Angle_Type = (!angle.empty() && angle.front() == 'E') ? "E" : "P";
    m.Thermal_Type = std::string(Trim_Right(Upper_Case_Copy(Trim_Left(words.word[7])).substr(0, 3)));

    std::array<float, 6> codes{};
    if (!read_number_line(source, codes, position_message, m.Name)) return false;
    std::copy_n(codes.begin(), 3, m.Centre_Codes.begin());
    std::copy_n(codes.begin() + 3, 3, m.Orientation_Codes.begin());

    m.In_Crystal = true;
    Orientation_Matrix_From_Angles(m.Angle_Type, m.Orientation[0], m.Orientation[1], m.Orientation[2],
                                   m.Orientation_Matrix);
    m.Orientation_Matrix_Set = true;

    auto thermal = [&](std::size_t k, char letter) { return m.Thermal_Type.size() > k && m.Thermal_Type[k] == letter; };
    if (thermal(0, 'T')) {
        if (!read_number_line(source, m.T_Tensor, "Error reading the tensor T of the molecule: ", m.Name)) return false;
        if (!read_number_line(source, m.T_Codes, "Error reading the codes of tensor T of the molecule: ", m.Name))
            return false;
    }
    if (thermal(1, 'L')) {
        if (!read_number_line(source, m.L_Tensor, "Error reading the tensor L of the molecule: ", m.Name)) return false;
        if (!read_number_line(source, m.L_Codes, "Error reading the codes of the tensor L of the molecule: ", m.Name))
            return false;
    }
    if (thermal(2, 'S')) {
        if (!read_tensor_line(source, m.S_Tensor, "Error reading the tensor S of the molecule: ", m.Name)) return false;
        if (!read_tensor_line(source, m.S_Codes, "Error reading the code of tensor S of the molecule: ", m.Name))
            return false;
    }
    return true;
}

// The last word of the rest of an atom line: the splitter's, or, when the line has more words
// than its list holds, the text after the rest's last blank.
std::string_view last_word(const Words& words, std::string_view rest) {
    if (words.count <= 0) return {};
    if (static_cast<std::size_t>(words.count) <= Max_Words) return words.word[static_cast<std::size_t>(words.count - 1)];
    const auto blank = rest.rfind(' ');
    return blank == std::string_view::npos ? rest : rest.substr(blank + 1);
}

// Atom i (1-based).
template <class Source>
bool read_atom(Source& source, Molecule_Record& m, int i) {
    const auto a = static_cast<std::size_t>(i - 1);
    std::string rest;
    // The next molecule's header ends this block short of its count: taken as an atom it would
    // hide the block's truncation and swallow the next molecule.
    // A blank line is no atom: taken as one it would put an unnamed atom at the origin and leave
    // the block's last atom unread.
    bool more = next_data_line(source, rest);
    while (more && rest.empty()) more = next_data_line(source, rest);
    if (!more || starts_molecule(rest)) {
        Set_Molecule_Error(Lines_Ran_Out);
        return false;
    }
    const std::string atom_line = rest;
    std::string word;
    LTMD_Text_Utilities::Cut_First_Word(rest, nullptr, &word);
    m.Atom_Label[a] = std::string(Trim_Right(std::string_view(word).substr(0, Atom_Label_Length)));
    LTMD_Text_Utilities::Cut_First_Word(rest, nullptr, &word);
    m.Atom_Species[a] = std::string(Trim_Right(std::string_view(word).substr(0, Atom_Species_Length)));

    Words words;
    split(rest, words);
    bool has_codes = false;
    const std::string last = Upper_Case_Copy(Trim_Left(last_word(words, rest)));
    if (last.starts_with("VARY")) {
        has_codes = true;
        const std::string_view trimmed = Trim_Right(rest);
        const auto blank = trimmed.rfind(' ');
        if (blank == std::string_view::npos) {
            Set_Molecule_Error("Error reading Molecule information (II)! ");
            return false;
        }
        rest = std::string(Trim_Right(trimmed.substr(0, blank)));
    }

    // Up to nine numbers, each plain or value(su); the molecule record keeps no su.
    std::array<float, 9> value{}, su{};
    std::array<int, 9> integer{};
    int k = 0;
    const auto status = detail::Read_Atom_Numbers(rest, value, su, integer, k);
    if (status == detail::Atom_Numbers::Not_A_Number) {
        Set_Molecule_Error(with_text("Error reading the atoms in the molecule: ", m.Name) +
                           ", a value that is no number in: " + atom_line);
        return false;
    }
    if (k >= 9 || status == detail::Atom_Numbers::Not_Finite) {
        Set_Molecule_Error(with_text("Error reading the atoms in the molecule: ", m.Name));
        return false;
    }
    // The entries beyond the count are 0, which is what a short line stores.
    for (int c = 0; c < 3; ++c) m.Atom_Coordinates[a][static_cast<std::size_t>(c)] = value[static_cast<std::size_t>(c)];
    const Vec3<int> refs{integer[3], integer[4], integer[5]};
    m.Atom_Connectivity[a] = refs;
    m.Atom_Biso[a] = k >= 7 ? value[6] : 0.5f;
    m.Atom_Occupancy[a] = k >= 8 ? value[7] : 1.0f;

    if (m.Coordinate_Type == "Z") {
        // One step into -180 .. 180, as a torsion is written in the block.
        float& torsion = m.Atom_Coordinates[a][2];
        if (torsion > 180.0f) torsion -= 360.0f;
        if (torsion < -180.0f) torsion += 360.0f;
        if (i == 2 && refs == Vec3<int>{0, 0, 0}) m.Atom_Connectivity[a][0] = 1;
        if (Frames::References_Wrong(refs, i)) {
            Set_Molecule_Error(with_text("The Z-matrix connectivity is wrong: ", rest));
            return false;
        }
    } else if (Frames::References_Wrong(refs, i)) {
        m.Connectivity_Set = false;
    }

    m.Atom_Coordinate_Codes[a] = Vec3<float>{};
    m.Atom_Biso_Code[a] = 0.0f;
    m.Atom_Occupancy_Code[a] = 0.0f;
    if (!has_codes) return true;

    constexpr std::string_view codes_message = "Error reading the refinement codes of atoms in the molecule: ";
    std::string line;
    if (!next_data_line(source, line)) {
        Set_Molecule_Error(with_text(codes_message, m.Name));
        return false;
    }
    Numbers numbers;
    take_numbers(line, numbers);
    if (numbers.count != 3 && numbers.count != 5) {
        Set_Molecule_Error(with_text(codes_message, m.Name));
        return false;
    }
    for (int c = 0; c < 3; ++c)
        m.Atom_Coordinate_Codes[a][static_cast<std::size_t>(c)] = numbers.value[static_cast<std::size_t>(c)];
    if (numbers.count == 5) {
        m.Atom_Biso_Code[a] = numbers.value[3];
        m.Atom_Occupancy_Code[a] = numbers.value[4];
    }
    return true;
}

template <class Source>
void read_block(Source& source, Molecule_Record& m, const Reader_Messages& messages) {
    m = Molecule_Record{};
    Clear_Molecule_Error();

    // Header search.
    std::string raw, header;
    for (;;) {
        if (!source.next(raw)) {
            Set_Molecule_Error(messages.not_found);
            return;
        }
        header = working_line(raw);
        if (starts_molecule(header)) break;
    }
    const bool extended = Upper_Case_Copy(std::string_view(header).substr(0, 5)) == "MOLEX";
    header = without_comment(header);
    // The header's words as long as the molecule's name may be, so that the name is kept whole.
    Words words;
    LTMD_Text_Utilities::Split_Words_Quoted(header, words.word, words.count, Name_Length);
    if (words.count != 4) {
        Set_Molecule_Error(messages.bad_header);
        return;
    }
    int n = 0;
    if (!read_integer(words.word[1], n) || n < 1) {
        Set_Molecule_Error(with_text("Error reading the number of atoms in a molecule: ", header));
        return;
    }

    Reset_Molecule_Arrays(m, std::min(n, Max_Presized_Atoms));
    m.Name = words.word[2];
    switch (words.word[3].empty() ? ' ' : words.word[3].front()) {
        case 'C': case 'c': m.Coordinate_Type = "C"; break;
        case 'F': case 'f': m.Coordinate_Type = "F"; break;
        case 'S': case 's': m.Coordinate_Type = "S"; break;
        case 'Z': case 'z': m.Coordinate_Type = "Z"; break;
        default:
            Set_Molecule_Error("Coordinates Type for Molecule Unknown! ");
            return;
    }

    if (extended && !read_placement(source, m)) return;

    m.Connectivity_Set = true;
    for (int i = 1; i <= n; ++i) {
        if (i > m.N_Atoms) size_atom_arrays(m, static_cast<int>(std::min<long long>(2LL * m.N_Atoms, n)));
        if (!read_atom(source, m, i)) return;
    }
}

}  // namespace

void Read_Molecule(std::span<const std::string> lines, int& current_line, int last_line, Molecule_Record& molecule) {
    Array_Source source(lines, current_line, last_line);
    read_block(source, molecule, Lines_Messages);
}

void Read_Molecule_From_Unit(int unit, Molecule_Record& molecule) {
    Unit_Source source(unit);
    read_block(source, molecule, Unit_Messages);
}

}  // namespace LTMD_Molecules
