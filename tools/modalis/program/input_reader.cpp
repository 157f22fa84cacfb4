// modalis: the reader of the keyword input file: the title, the space group, k, the
// representations (computed, or read from a block of the file) and the sites, line by line
// in file order.
#include "tools/modalis/program/modalis_program.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/propagation_vectors/kvector_group.hpp"
#include "library/symmetry/group_generators.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"
#include "tools/modalis/group/little_group.hpp"
#include "tools/modalis/program/program_steps.hpp"
#include "tools/modalis/report/irreps_report.hpp"

namespace Modalis {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// Turns the keyword file into the shared program state. All lines are first loaded into a store
// and checked for repeated or misplaced keywords, then a single loop hands each line to the reader
// for its first word, which fills the state and often echoes what it took to the result unit. KVEC
// is the turning point: it needs a group given before it, builds the irreps or adopts those of a
// block read earlier, and opens the way for the ATOM and SUBL lines. Input that cannot be accepted
// ends in Stop_Fatal, and the code after those calls relies on it not returning.
constexpr std::size_t Keyword_Length = 13;
// A longer title is cut to this length, whereas an overlong symbol or generator list is refused,
// since cutting those could name a different group.
constexpr std::size_t Title_Length = 132;
constexpr std::size_t Symbol_Length = 20;
constexpr std::size_t Generator_Length = 120;
constexpr std::size_t Block_Data_Column = 10;  // columns 1-9 of a block line are free for a label

// k components within 0.001 of one of these (in this order) are taken as the fraction.
constexpr std::array<float, 11> K_Fractions = {1.0f / 2, 1.0f / 3, 2.0f / 3, 1.0f / 4,
                                               3.0f / 4, 1.0f / 6, 5.0f / 6, 1.0f / 8,
                                               3.0f / 8, 5.0f / 8, 7.0f / 8};

void Put(std::string_view text) { runtime::Write_Line(Result_Unit, text); }

std::string Text(std::string_view s) { return std::string(s); }

// The characters before the first blank, in a 13-character field, in capitals.
std::string Line_Keyword(std::string_view line) {
    // Only a blank ends the word; without one, find gives npos and the whole line is taken. An
    // empty line yields an empty keyword, which callers must test before looking at its first
    // character.
    const std::string_view word = line.substr(0, line.find(' '));
    // FULL_GROUP_IR fills the 13 characters exactly, so a longer word with the same beginning is
    // cut down to it and matches as well.
    return LTMD_Text_Utilities::Upper_Case_Copy(word.substr(0, std::min(word.size(), Keyword_Length)));
}

void Write_Result_Banner() {
    runtime::Write_List(Result_Unit);
    Put("");
    Put(Banner_Frame_Line());
    Put(Banner_Version_Line());
    Put(Banner_Author_Line());
    Put(Banner_Frame_Line());
    Put("");
    // The construction of the irreps: E. Hovestreydt, M. I. Aroyo, S. Sattler and
    // H. Wondratschek, J. Appl. Cryst. 25 (1992) 544-554.
    Put("  The irreducible representations of the little group are calculated by Zak's method,");
    Put("  following the procedure provided within the program KAREP");
    Put("  (E. Hovestreydt, M.I. Aroyo, S. Sattler and H. Wondratschek, J. Appl. Cryst. 25, 544 (1992))");
    Put("  The program is built on the crystallographic library Latimod");
    Put("  Modalis, " + Text(Version_Text) + ", Refinora developers, Latimod group");
    runtime::Write_List(Result_Unit);
}

// The lines of the input file (unit 1), left-adjusted; unit 1 is closed afterwards.
std::vector<std::string> Read_Line_Store(int n_lines) {
    std::vector<std::string> store;
    // A negative count cast to size_t would ask for an enormous reservation, hence the clamp to 0;
    // the loop then simply does not run.
    store.reserve(static_cast<std::size_t>(std::max(n_lines, 0)));
    std::string line;
    for (int i = 1; i <= n_lines; ++i) {
        // The caller's line count is binding: a file that ends earlier is a fatal read error, not
        // a shorter store.
        const runtime::Io_Result read = runtime::Read_Line(Input_Unit, line);
        if (!read.ok()) {
            runtime::Close(Input_Unit);
            Stop_Fatal(" => Error reading line " + std::to_string(i) + " of the input file " +
                       State().Job_Input_File + ": " + read.message);
        }
        // Measured before the left adjustment, so leading blanks count towards the limit.
        if (line.size() > static_cast<std::size_t>(Max_Line_Length)) {
            runtime::Close(Input_Unit);
            Stop_Fatal(" => Line " + std::to_string(i) + " of the input file is longer than " +
                       std::to_string(Max_Line_Length) + " characters");
        }
        // After this, the fixed columns used by the readers (6, 10, 14) count from the first
        // non-blank character of a line, not from its position in the file.
        store.emplace_back(Trim_Left(line));
    }
    runtime::Close(Input_Unit);
    return store;
}

void Read_Title(std::string_view line) {
    Modalis_State& state = State();
    const std::string_view title = Trim_Left(From_Column(line, 6));
    state.Title = Text(Trim_Right(title.substr(0, std::min(title.size(), Title_Length))));
    runtime::Write(Result_Unit, "(a,a)", " => Title:", state.Title);
}

void Read_Space_Group_Symbol(std::string_view line) {
    Modalis_State& state = State();
    // Looks at column 26 onwards: any text there would be lost when the field is cut to 20
    // characters, so it is refused instead.
    if (!Trim_Blanks(From_Column(line, 6 + Symbol_Length)).empty())
        Stop_Fatal(" => The space-group symbol must stand in columns 6 to 25 of the SPGR line: " +
                   Text(Trim_Right(line)));
    const std::string_view field = From_Column(line, 6);
    state.Space_Group_Symbol = Text(Trim_Blanks(field.substr(0, std::min(field.size(), Symbol_Length))));
    runtime::Write(Result_Unit, "(a,a)", " => Symbol of the space group: ", state.Space_Group_Symbol);
    state.Symbol_Given = true;
    // Cleared before the lookup so that a symbol without tabulated generators leaves only
    // Symbol_Given set. Set_Up_Representations chooses its call by these two flags.
    state.Generators_Given = false;
    LTMD_Group_Symbols_Data::IT_Generator_String(
        LTMD_Text_Utilities::Fixed_Length(state.Space_Group_Symbol, Symbol_Length), state.Generator_String,
        Generator_Length);
    // Not an error for the job: the symbol is kept, and the later set-up receives it without a
    // generator list.
    if (LTMD_Group_Symbols_Data::Group_Symbols_Data_Error) return;
    runtime::Write(Result_Unit, "(3a)", " => The given space group ", state.Space_Group_Symbol,
                   " is standard, IT generators will be used ");
    runtime::Write(Result_Unit, "(a,a)", " => List of space group generators: ",
                   Trim_Right(state.Generator_String));
    state.Generators_Given = true;
}

void Read_Generator_List(const std::string& line) {
    Modalis_State& state = State();
    // Works on a copy because the first word is cut off in place, while the stored line must stay
    // whole for later users of the store.
    std::string list = line;
    LTMD_Text_Utilities::Cut_First_Word(list);
    if (list.size() > Generator_Length)
        Stop_Fatal(" => The generator list of GEN is longer than " + std::to_string(Generator_Length) +
                   " characters: " + list);
    state.Generator_String = list;
    runtime::Write(Result_Unit, "(a,a)", " => List of space group generators: ", state.Generator_String);
    state.Generators_Given = true;
}

// The operator of a block line; operator 1 must be the identity, as every later step
// takes atom 1 and operator 1 for the unmoved site.
void Read_Block_Operator(std::string_view line, int n) {
    Modalis_State& state = State();
    const std::string text = Text(Trim_Blanks(From_Column(line, Block_Data_Column)));
    // Catches a label that runs past column 9 into the operator; reading from column 10 would
    // otherwise take the tail of the label as data.
    if (Column_Splits_Word(line, Block_Data_Column))
        Stop_Fatal(" => Error reading " + Text(Trim_Right(line)));
    Mat3<int>& rotation = state.Group_Rotations[static_cast<std::size_t>(n - 1)];
    Vec3<float>& translation = state.Group_Translations[static_cast<std::size_t>(n - 1)];
    // The results go straight into the state's slot for operator n, so the checks below see
    // exactly what later steps will use.
    LTMD_Space_Group_Operations::Read_Operator_Text(text, 1, rotation, &translation, true);
    if (LTMD_Space_Group_Operations::Space_Group_Error)
        Stop_Fatal(" => Error reading the operator " + text + " of the representation block:" +
                   LTMD_Space_Group_Operations::Space_Group_Error_Message);
    if (n != 1) return;
    const Mat3<int> identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // Whole lattice translations are accepted with the identity, within 0.0001: (1,0,0) passes,
    // while (0.5,0,0) is 0.5 away from a whole number and is refused.
    const bool lattice_shift = std::all_of(translation.begin(), translation.end(), [](float t) {
        return std::fabs(t - std::round(t)) < 1.0e-4f;
    });
    if (rotation != identity || !lattice_shift)
        Stop_Fatal(" => The first operator of the representation block must be the identity: " + text);
}

// d x d numbers from column 10 of a block line, row after row, into values[0 .. d*d-1].
void Read_Matrix_Line(std::string_view line, int d, std::vector<float>& values) {
    // The buffer must hold at least d*d values. The block reader sizes it for the largest irrep,
    // and Parse_Block_Header has already bounded d.
    const std::span<float> wanted(values.data(), static_cast<std::size_t>(d * d));
    std::vector<bool> nulls;
    const runtime::Io_Result read =
        runtime::Read_List_Nulls(From_Column(line, Block_Data_Column), nulls, wanted);
    // Skipped entries are refused, not defaulted: the same buffer serves one matrix after another,
    // so a gap could pass off a number of an earlier matrix as part of this one.
    if (!read.ok() || Any_Null(nulls) || Column_Splits_Word(line, Block_Data_Column))
        Stop_Fatal(" => Error reading " + Text(Trim_Right(line)));
}

// Copies row by row; for d = 2, values[2] becomes row 1, column 0. Only the d x d corner of the
// slot is written, and the rest keeps its content.
void Store_Matrix(const std::vector<float>& values, int d, Irrep_Slot& slot) {
    for (int r = 0; r < d; ++r)
        for (int c = 0; c < d; ++c)
            slot[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                values[static_cast<std::size_t>(r * d + c)];
}

// The representation block whose header is store[index]: one operator line per operator,
// each followed by one line of moduli per irrep and, for an irrep given with a negative
// dimension, one line of phases (turns).
void Read_Representation_Block(const std::vector<std::string>& store, std::size_t index) {
    Modalis_State& state = State();
    // KVEC consumes the irreps when it sets up the group, so a block arriving later could no
    // longer take effect.
    if (state.Kvec_Given) Stop_Fatal(" => The representation block must precede KVEC");
    const std::string& header = store[index];
    // This flag makes KVEC take the stored matrices instead of calculating the representations.
    state.Irreps_Read = true;
    if (Line_Keyword(header) == "FULL_GROUP_IR") state.Full_Group_Irreps = true;
    int num_ops = 0;
    int num_irreps = 0;
    // Holds the dimensions with their signs, because the sign decides below whether a line of
    // phases follows. The state receives absolute values only.
    std::array<int, Max_Irreps> given{};
    if (const std::string refused = Parse_Block_Header(header, num_ops, num_irreps, given);
        !refused.empty())
        Stop_Fatal(refused);
    state.Num_Ops = num_ops;
    state.Num_Irreps = num_irreps;

    std::size_t next = index + 1;
    // Hands out the block's lines one at a time and stops the job when the store runs out. The
    // reference stays valid because the store is not changed while the block is read.
    auto take_line = [&]() -> const std::string& {
        if (next >= store.size())
            Stop_Fatal(" => The input file ends inside the representation block: " +
                       Text(Trim_Right(header)));
        return store[next++];
    };
    std::vector<float> values(static_cast<std::size_t>(Max_Irrep_Rows * Max_Irrep_Rows));
    // Two operators and one irrep of dimension 2 take 4 lines after the header; with dimension -2
    // they take 6, since a phase line follows each line of moduli.
    for (int n = 1; n <= state.Num_Ops; ++n) {
        const std::size_t op = static_cast<std::size_t>(n - 1);
        state.Op_Labels[op] = runtime::Format("(a,i2,a)", "SYMM_K(", n, ")");
        Read_Block_Operator(take_line(), n);
        for (int j = 0; j < state.Num_Irreps; ++j) {
            const std::size_t irrep = static_cast<std::size_t>(j);
            const int d = std::abs(given[irrep]);
            Read_Matrix_Line(take_line(), d, values);
            Store_Matrix(values, d, state.Irrep_Modulus[op][irrep]);
            if (given[irrep] < 0) {
                Read_Matrix_Line(take_line(), d, values);
                Store_Matrix(values, d, state.Irrep_Phase[op][irrep]);
            }
        }
    }
    for (int j = 0; j < state.Num_Irreps; ++j)
        state.Irrep_Dims[static_cast<std::size_t>(j)] = std::abs(given[static_cast<std::size_t>(j)]);
}

// Turns a rounded decimal into the exact fraction, keeping its sign: -0.333 lies 0.00033 from 1/3
// and becomes -1/3, while 0.33 is 0.0033 away and stays. The fractions lie at least 1/24 apart, so
// no more than one can match. Whole numbers and other values come back unchanged.
float Snap_K_Component(float x) {
    for (const float fraction : K_Fractions)
        if (std::fabs(std::fabs(x) - fraction) <= 0.001f) return std::copysign(fraction, x);
    return x;
}

// The working group and its irreps: built by the construction, or taken from the block read.
void Set_Up_Representations(const std::vector<std::string>& store, int n_lines) {
    Modalis_State& state = State();
    if (!state.Irreps_Read) {
        Put(" => The representations of Gk will be calculated ");
        // Three ways to name the group: a symbol with tabulated generators, a generator list
        // alone, or a symbol alone. The flag after the group text is true only when that text is
        // the generator list.
        if (state.Generators_Given && state.Symbol_Given)
            Little_Group_Representations(Result_Unit, state.Kvec, 0, state.BZ_Label, state.Space_Group_Symbol, false,
                                         state.Space_Group_Symbol);
        else if (state.Generators_Given)
            Little_Group_Representations(Result_Unit, state.Kvec, 0, state.BZ_Label, state.Generator_String,
                                         state.Generators_Given);
        else
            Little_Group_Representations(Result_Unit, state.Kvec, 0, state.BZ_Label, state.Space_Group_Symbol,
                                         state.Generators_Given);
        return;
    }
    if (state.Full_Group_Irreps) {
        Put(" => The full representations of the space group are read from the input file ");
        Put("    Normally they have been read from the Physically Irreducible Representations database: PIR_data.txt");
        Put("    (version 2001 of the database, by H. T. Stokes and D. M. Hatch)");
    } else {
        Put(" => The representations of Gk are read from the input file ");
    }
    // Used for both kinds of block; only the announcement above differs between them.
    Write_Read_Group_Listing(Result_Unit, state.Kvec, state.BZ_Label, state.Space_Group_Symbol, store, n_lines);
}

void Read_Propagation_Vector(std::string_view line, const std::vector<std::string>& store,
                             int n_lines) {
    Modalis_State& state = State();
    Vec3<float> k{};
    std::vector<bool> nulls;
    const runtime::Io_Result read = runtime::Read_List_Nulls(From_Column(line, 6), nulls, k[0], k[1], k[2]);
    // In a list-directed read a slash ends the input, so a component written as 1/2 cannot be read
    // as a fraction. Only the first three words are tested, which leaves a slash in the point
    // label after them allowed.
    if (!read.ok() || Any_Null(nulls) || Slash_Within_Words(From_Column(line, 6), 3))
        Stop_Fatal(" => Error reading the propagation vector: " + Text(Trim_Right(line)));
    if (!Within_Input_Bounds(k))
        Stop_Fatal(" => The propagation vector must be finite numbers within +/-1.0E6: " + Text(Trim_Right(line)));
    // Snapping comes before the vector is stored, so the construction, the listing and the group
    // evaluation all work with the same exact fractions.
    for (float& component : k) component = Snap_K_Component(component);
    state.Kvec = k;
    const std::string_view trimmed = Trim_Right(line);  // at least the keyword KVEC
    // The label is the last two characters of the line: a line ending in "0 GM" gives "GM", and
    // one ending in "0 X" gives " X", with its blank. The keyword itself guarantees at least four
    // characters, so the subtraction cannot wrap around.
    state.BZ_Label = Text(trimmed.substr(trimmed.size() - 2));
    runtime::Write(Result_Unit, "(a,3f8.4,/,a,a2)", " => Propagation vector: ", state.Kvec,
                   " => BZ-point labelled as ", state.BZ_Label);
    // Required even when the irreps came from a block, since a block alone does not set either
    // flag. The message goes to the result unit as well as to the stop.
    if (!state.Generators_Given && !state.Symbol_Given) {
        const std::string message =
            " => No information on space group is given, please provide SPGR/GEN before KVEC !";
        Put(message);
        Stop_Fatal(message);
    }
    Set_Up_Representations(store, n_lines);
    // Read only after the set-up, as nothing earlier in this reader fills Space_Group. An empty
    // lattice type gives a blank, because front() on an empty string is undefined.
    state.Lattice_Letter = state.Space_Group.Lattice_Type.empty() ? ' ' : state.Space_Group.Lattice_Type.front();
    state.Site_Op_Pair_Text.Clear();
    state.Site_Op_Text.Clear();
    Write_Little_Group_Irreps();
    runtime::Write(Result_Unit, "(/,/,a)", " => Alternative evaluation of the propagation vector group. ");
    Put("    The ordering of the symmetry operators may be different ");
    Put("    than the sequence numbering given above                 ");
    Put("    " + std::string(56, '-'));
    LTMD_Propagation_Vectors::Build_Propagation_Vector_Group(state.Kvec, state.Space_Group, state.Gk_Group);
    LTMD_Propagation_Vectors::Write_Propagation_Vector_Group(state.Gk_Group, Result_Unit);
    // Taken from this second evaluation. Write_General_Information uses the flag to choose between
    // the pair formula and the real coefficients.
    state.K_Equiv_Minus_K = state.Gk_Group.K_Equiv_Minus_K;
    // Set last, once group, irreps and k are all in place. From here ATOM and SUBL lines are
    // accepted and a representation block is refused.
    state.Kvec_Given = true;
}

// The job analyses one group at one k, and the sites are generated from the group that the
// one KVEC sets up: a second TITLE, SPGR, GEN, representation block or KVEC, or a group given
// after KVEC, would leave sites, listings and block of different groups in one result. Such a
// file is refused before anything is analysed, naming the lines.
void Check_Keywords_Given_Once(const std::vector<std::string>& store) {
    // Pairs a keyword with the line where it first stood, so that a refusal can name both places.
    struct First_Line {
        std::string_view keyword;
        std::size_t line = 0;  // 1-based, 0 while not seen
    };
    // The order matters: the checks below reach SPGR and GEN as entries 1 and 2 and KVEC as the
    // last one. A new keyword must not shift these positions.
    std::array<First_Line, 5> seen = {First_Line{"TITLE"}, First_Line{"SPGR"}, First_Line{"GEN"},
                                      First_Line{"LITTLE_GROUP"}, First_Line{"KVEC"}};
    bool group_before_kvec = false;
    for (std::size_t i = 0; i < store.size(); ++i) {
        std::string keyword = Line_Keyword(store[i]);
        // Both spellings share one entry, so one block of each kind also counts as a repetition.
        // The message still quotes the word actually written, kept in given.
        if (keyword == "FULL_GROUP_IR") keyword = "LITTLE_GROUP";  // one representation block
        const auto entry = std::find_if(seen.begin(), seen.end(),
                                        [&](const First_Line& f) { return f.keyword == keyword; });
        // Passes over comments, blank lines, sites and the data lines of a block, none of which is
        // limited to one occurrence.
        if (entry == seen.end()) continue;
        const std::string given = Line_Keyword(store[i]);
        if (entry->line != 0)
            Stop_Fatal(" => The keyword " + given + " is given again on line " + std::to_string(i + 1) +
                       " (first on line " + std::to_string(entry->line) +
                       "): a job has one title, one group and one propagation vector");
        entry->line = i + 1;
        // (KVEC with no group before it is refused by the reading, as before.)
        if (keyword == "KVEC") group_before_kvec = seen[1].line != 0 || seen[2].line != 0;
        const std::size_t kvec_line = seen.back().line;
        if ((keyword == "SPGR" || keyword == "GEN") && kvec_line != 0 && group_before_kvec)
            Stop_Fatal(" => The keyword " + given + " on line " + std::to_string(i + 1) +
                       " must precede KVEC (line " + std::to_string(kvec_line) + ")");
    }
}

void Read_Basir_Options(std::string_view line, Site_Reading& reading) {
    Modalis_State& state = State();
    // The options are found as capitals anywhere in the line, so AXIAL counts as AXI but axi does
    // not, although the keyword itself may be in small letters. Both options may stand on one
    // line; without AXI the vectors keep the polar setting made at the start of reading.
    if (line.find("AXI") != std::string_view::npos) state.Polar_Vectors = 0;
    if (line.find("CEL") != std::string_view::npos) reading.keep_in_cell = true;
    state.Basir_Given = true;
}

}  // namespace

// Columns count from 1, so column 10 compares the characters at indices 8 and 9. In "abcdefghij 1"
// these are i and j, and the word is split. The length test comes before the indexing, so a line
// that ends before the column gives false.
bool Column_Splits_Word(std::string_view line, std::size_t column) {
    return column >= 2 && line.size() >= column && line[column - 2] != ' ' && line[column - 1] != ' ';
}

// Scans for a slash in the first count words, separated by blanks, commas or tabs. For count 3,
// "1/2 0 0" gives true, while "0.5 0 0 X/2" gives false as soon as the fourth word starts.
bool Slash_Within_Words(std::string_view text, int count) {
    int words = 0;
    bool inside = false;
    for (const char c : text) {
        const bool separator = c == ' ' || c == ',' || c == '\t';
        // The evaluation order does the counting: words grows only when a character outside a
        // separator follows one, that is, once per word.
        if (!separator && !inside && ++words > count) return false;
        inside = !separator;
        if (c == '/') return true;
    }
    return false;
}

// Returns the refusal text, or an empty string on success, and leaves stopping the job to the
// caller. "LITTLE_GROUP  4 2 1 -2" gives 4 operators, 2 irreps and the dimensions 1 and -2, signs
// kept.
std::string Parse_Block_Header(std::string_view line, int& num_ops, int& num_irreps,
                               std::array<int, Max_Irreps>& dims) {
    const std::string refused = " => Error reading the header of the representation block: " +
                                Text(Trim_Right(line));
    // Column 14 is the first one after the 13 characters of FULL_GROUP_IR; the shorter
    // LITTLE_GROUP leaves a column between.
    const std::string_view numbers = From_Column(line, 14);
    std::vector<bool> nulls;
    num_ops = 0;
    num_irreps = 0;
    dims.fill(0);
    if (!runtime::Read_List_Nulls(numbers, nulls, num_ops, num_irreps).ok() || Any_Null(nulls))
        return refused;
    if (num_ops < 1 || num_ops > Max_Ops)
        return " => The number of operators of the representation block must be 1 to " +
               std::to_string(Max_Ops) + ": " + std::to_string(num_ops);
    // Must be checked before the second read, whose span over dims has num_irreps entries and
    // would otherwise reach past the array.
    if (num_irreps < 1 || num_irreps > Max_Irreps)
        return " => The number of irreps of the representation block must be 1 to " +
               std::to_string(Max_Irreps) + ": " + std::to_string(num_irreps);
    // The line is read again from its start now that the number of dimensions is known; the two
    // counts land in throwaway variables.
    int skip_ops = 0;
    int skip_irreps = 0;
    const std::span<int> wanted(dims.data(), static_cast<std::size_t>(num_irreps));
    if (!runtime::Read_List_Nulls(numbers, nulls, skip_ops, skip_irreps, wanted).ok() || Any_Null(nulls))
        return refused;
    for (int j = 0; j < num_irreps; ++j) {
        // The limit applies to the size without its sign, so -2 is valid and 0 is not.
        const int d = std::abs(dims[static_cast<std::size_t>(j)]);
        if (d < 1 || d > Max_Irrep_Rows)
            return " => The dimension of irrep " + std::to_string(j + 1) +
                   " of the representation block must be 1 to " + std::to_string(Max_Irrep_Rows) +
                   ": " + std::to_string(dims[static_cast<std::size_t>(j)]);
    }
    return {};
}

void Read_Input_Data(int n_lines) {
    Modalis_State& state = State();
    Write_Result_Banner();
    const std::vector<std::string> store = Read_Line_Store(n_lines);
    // Runs over the whole store before any line is acted on, so a conflict at the end of the file
    // stops the job before the group is set up.
    Check_Keywords_Given_Once(store);
    state.Num_Sites = 0;
    // Polar vectors are the default and must be set before the loop, where a BASIR line may change
    // it.
    state.Polar_Vectors = 1;
    Site_Reading reading;
    // A named local, so it lives until the function returns and spans the site report as well as
    // the reading.
    const Tolerance_Scope tolerance(Input_Tolerance);
    // The loop does not jump over a representation block: its data lines come round again after
    // the block has been read and fall through, provided their first word is no keyword.
    for (std::size_t i = 0; i < store.size(); ++i) {
        const std::string& line = store[i];
        const std::string keyword = Line_Keyword(line);
        // The empty test must come first, as front() needs at least one character. Words that
        // match no branch below are ignored without a message.
        if (keyword.empty() || keyword.front() == '!' || keyword.front() == '#') continue;
        if (keyword == "TITLE") {
            Read_Title(line);
        } else if (keyword == "SPGR") {
            Read_Space_Group_Symbol(line);
        } else if (keyword == "GEN") {
            Read_Generator_List(line);
        } else if (keyword == "LITTLE_GROUP" || keyword == "FULL_GROUP_IR") {
            Read_Representation_Block(store, i);
        } else if (keyword == "KVEC") {
            Read_Propagation_Vector(line, store, static_cast<int>(store.size()));
        } else if (keyword == "BASIR") {
            Read_Basir_Options(line, reading);
        } else if (keyword == "ATOM" || keyword == "SUBL") {
            // The sites are generated with the working group that KVEC sets up.
            if (!state.Kvec_Given) Stop_Fatal(" => The keyword " + keyword + " must follow KVEC");
            if (keyword == "ATOM") Read_Atom_Line(line, reading);
            else Read_Sublattice_Lines(store, i, reading);
        }
    }
    // Written once, after the last line, so that it covers the sites of all ATOM and SUBL lines
    // together.
    if (state.Atoms_Given) Write_Atom_Report(reading);
}

}  // namespace Modalis
