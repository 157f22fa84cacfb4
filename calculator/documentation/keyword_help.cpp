/*
 * Fills the help table of the shared calculator state with the pages of the keyword manual.
 * DEF_KEYWORDS_LINES is the entry point: it copies a few entries written out in full, then builds
 * the framed pages and the short ones. Lines pass through an Entry_Writer, which finds the table
 * entry of the keyword, appends to HELP_LINE and stores the line count in HELP_LINES_NB when it is
 * destroyed. A Page wraps one writer and lays out labelled fields from a fixed value column.
 * Synonyms and reflection rules come from elsewhere at run time; the rest is literal text.
 */
#include "calculator/documentation/keyword_help.hpp"

#include <array>
#include <initializer_list>
#include <cstdio>
#include <string>
#include <string_view>

#include "calculator/documentation/online_help.hpp"
#include "calculator/documentation/text_tables.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/laue_rules.hpp"
#include "calculator/shell/keyword_names.hpp"

namespace Calculator {

namespace {

// Entries written in full.
constexpr std::array<std::string_view, 16> Man_Entry = {
    "",
    "  > MAN:",
    "",
    "    . type:                OUTPUT keyword",
    "    . optional arguments:  character strings",
    "    . meaning:             get the VERNADIn manual",
    "    . output:              list the meaning and use of VERNADIn keywords",
    "                           . if no arguments: all the keywords are listed",
    "                           . optional arguments are keywords name",
    "                           . if \"*\" character in the character string: all the",
    "                             keywords containing the character string before",
    "                             or after the \"*\" will be listed",
    "    . examples:            MAN wave cell",
    "                           MAN ANG*",
    "    . identical keywords:  MAN, HELP",
    "",
};

// The declared size must equal the number of strings. Too many strings do not compile, but too few
// do compile and leave empty views at the end, which Full_Entry would write as extra blank lines.
// Here 11 strings fill 11 places, the blank first and last lines included.
constexpr std::array<std::string_view, 11> Man_Html_Entry = {
    "",
    "  > MAN_HTML:",
    "",
    "    . type:                OUTPUT keyword",
    "    . optional argument:  'browse'",
    "    . meaning:             get the VERNADIn manual in HTML format",
    "                           open the HTML file with the current browser",
    "    . output:              list the meaning and use of VERNADIn keywords",
    "    . examples:            MAN_HTML",
    "    . identical keywords:  MAN_HTML, HTML_MAN, HTML",
    "",
};

// The entries written in full carry their own list of identical keywords, so a new synonym has to
// be typed here by hand. Pages that call Synonyms() take their list from HELP_KEYWORD_SYNONYMS
// instead.
constexpr std::array<std::string_view, 9> News_Entry = {
    "",
    "  > NEWS:",
    "",
    "    . type:                OUTPUT keyword",
    "    . outputs:             list the last new facilities implemented in VERNADIn",
    "    . optional argument:  specified year",
    "    . example:             NEWS 2010",
    "    . identical keywords:  NEWS",
    "",
};

// For the example value d = 0.77 A, Q = 2 pi/d is about 8.16 A-1 and sinTheta/lambda = 1/(2d)
// about 0.649 A-1. Theta needs a wavelength as well: with 0.70932 A, sinTheta is about 0.461 and
// theta about 27.4 deg. That is why WAVE is listed as optional.
constexpr std::array<std::string_view, 12> D_Hkl_Entry = {
    "",
    "  > D_HKL:",
    "",
    "    . type:                CALCULATION keyword",
    "    . argument:            real values",
    "    . meaning:             d_hkl(A) values",
    "    . outputs:             Q(A-1), SinTheta/lambda(A-1)",
    "                           theta(deg) for known wavelength",
    "    . optional keyword:    WAVE",
    "    . identical keywords:  D_HKL, DHKL",
    "    . example:             DHKL 0.77",
    "",
};

// The wavelengths are plain text here and nothing in this code ties them to the values used in
// calculations, so a changed value must be edited here too. The BEAM page repeats the X_ symbols
// in the same order.
constexpr std::array<std::string_view, 18> Wave_Entry = {
    "",
    "  > WAVE:",
    "",
    "    . type:                INPUT keyword",
    "    . arguments:           1 real or 1 character string",
    "    . meaning:             . real value: wavelength value in A",
    "                           . character string (the anticathode's K-alpha1): ",
    "                              - \"X_Ag\" or \"XAG\": wavelength = 0.55942 A",
    "                              - \"X_Mo\" or \"XMO\": wavelength = 0.70932 A",
    "                              - \"X_Cu\" or \"XCU\": wavelength = 1.5406 A",
    "                              - \"X_Ni\" or \"XNI\": wavelength = 1.65794 A",
    "                              - \"X_Co\" or \"XCO\": wavelength = 1.789 A",
    "                              - \"X_Fe\" or \"XFE\": wavelength = 1.93608 A",
    "                              - \"X_Cr\" or \"XCR\": wavelength = 2.28975 A",
    "    . examples:            WAVE 0.71073",
    "                           WAVE XMO",
    "    . identical keywords:  WAVE, WAVELENGTH, WL, LAMBDA",
    "",
};

// The entries in the short form (type, meaning and synonyms only): the keyword's canonical
// name, the name its header shows, its type and its meaning.
struct Short_Entry {
    // Used to find both the table entry and the synonyms, so it must be a name that Help_Index_Of
    // knows; otherwise the page is left out without a message.
    std::string_view keyword;
    // Shown on the title line and not used for any look-up, so it may differ from keyword.
    std::string_view header;
    // Kind of keyword, in capitals; Short_Form adds the word "keyword" after it, so "INPUT"
    // becomes "INPUT keyword".
    std::string_view type;
    // Written as one run of text, because Short_Form wraps it at blanks. A "\n" would not break
    // the line here: it would be taken as part of a word.
    std::string_view meaning;
};

// to_array deduces the length, so a row can be added with no count to adjust. The order of the
// rows does not matter, since a row goes to the entry that its keyword names.
constexpr auto Short_Entries = std::to_array<Short_Entry>({
    {"P4P", "P4P", "INPUT", "read a .P4P file"},
    {"READ_FACES", "READ_FACES", "INPUT", "read the crystal faces"},
    {"READ_NREPORT", "READ_NREPORT", "INPUT", "read an HTML structural report"},
    {"READ_RCF", "READ_RCF", "INPUT", "read a .RCF file"},
    {"READ_TIDY_OUT", "READ_TIDY_OUT", "INPUT", "read the output file of TIDY"},
});

// The value column of a field line is column 28.
constexpr std::size_t Value_Column = 27;
// Limit in characters used by Wrapped_Field. With 27 characters before the value, 80 - 27 = 53
// remain for the text of a line. Put does not apply this limit, so the lines inside page literals
// have to be kept short by hand.
constexpr std::size_t Help_Width = 80;

// Builds the labelled line of a field: a lead-in of 6 characters, the label, blanks up to the
// value column, then the value. "type:" brings the line to 6 + 5 = 11 characters and gets 16
// blanks, so its value starts at offset 27.
std::string Field(std::string_view label, std::string_view value) {
    std::string line = "    . " + std::string(label);
    // resize can also cut: a label may have 21 characters at most (27 - 6), and a longer one would
    // lose its end. "identical keywords:" has 19, which leaves two blanks before the value.
    line.resize(Value_Column, ' ');
    // The blanks removed next are the padding after the label when the value is empty, so that a
    // field without a value ends at its colon. Blanks at the end of a value are removed as well.
    line += value;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Entry writer: HELP_NUMOR is the entry in use, N its line counter.
class Entry_Writer {
  public:
    // Entry numbers count from 1, and a number below 1 is treated as "no entry". The writer is
    // then inert: Line and the destructor do nothing, so a misspelt keyword shows up as a missing
    // page and not as an error.
    explicit Entry_Writer(std::string_view keyword) : HELP_NUMOR_(Help_Index_Of(keyword)) {}
    // Appends a line as given, without trimming or wrapping. Once Help_Line_Max lines are stored,
    // further ones are dropped silently, so a page that is too long loses its end, which is where
    // the examples and synonyms stand.
    void Line(std::string_view text) {
        if (HELP_NUMOR_ < 1 || N_ >= Help_Line_Max) return;
        // N_++ stores at the current position and then counts the line: the first one goes to
        // index 0 and N_ becomes 1. The text is copied into the table, so callers may pass views
        // of temporary strings.
        Shared_State().TEXT_MODULE.HELP_LINE[Entry()][static_cast<std::size_t>(N_++)] = std::string(text);
    }
    // The count is stored here and not in Line, so HELP_LINES_NB has the new length only after the
    // writer is gone. If an entry is rewritten with fewer lines, the old text stays beyond the
    // count, and the count alone tells where the valid lines end.
    ~Entry_Writer() {
        if (HELP_NUMOR_ >= 1) Shared_State().TEXT_MODULE.HELP_LINES_NB[Entry()] = N_;
    }
    // A copy would carry its own N_ and store it on destruction, over the count of the other
    // writer. With copying forbidden, one object has charge of the count.
    Entry_Writer(const Entry_Writer&) = delete;
    Entry_Writer& operator=(const Entry_Writer&) = delete;

  private:
    // Turns the number counted from 1 into an index counted from 0. Call it only after testing
    // HELP_NUMOR_ >= 1: for 0, the cast of -1 to an unsigned type would give a huge index.
    std::size_t Entry() const { return static_cast<std::size_t>(HELP_NUMOR_ - 1); }
    // Set once by the constructor. Only the lower bound is tested in this class, so Help_Index_Of
    // has to return numbers that lie within the help table.
    int HELP_NUMOR_;
    // Number of lines stored so far, and so the index of the next one. It starts at 0 for each
    // writer, which means that a second page for the same keyword overwrites the first from its
    // top.
    int N_ = 0;
};

// Copies a ready-made entry line by line. Size is deduced from the array, so entries of different
// lengths share this one function.
template <std::size_t Size>
void Full_Entry(std::string_view keyword, const std::array<std::string_view, Size>& lines) {
    // The writer has to live through the whole loop; its destructor then stores the count, which
    // is 16 for Man_Entry provided the table allows that many lines.
    Entry_Writer entry(keyword);
    for (std::string_view line : lines) entry.Line(line);
}

// A field whose value is cut at blanks into lines of at most 80 columns, the continuation lines
// starting at the value column.
void Wrapped_Field(Entry_Writer& entry, std::string_view label, std::string_view value) {
    // Field trims trailing blanks, so the label alone comes back shorter than the value column.
    // The resize that follows pads it to 27 characters again, ready for the first word.
    std::string line = Field(label, "");
    line.resize(Value_Column, ' ');
    // True while the current line holds no word yet. Such a line takes its word whatever the
    // length, so a word of more than 53 characters runs past the limit instead of leaving an empty
    // line before it.
    bool first_word = true;
    std::size_t start = 0;
    // An empty value skips the loop, and the line with the label is still written after it.
    while (start < value.size()) {
        // Two blanks in a row give an empty word here. It still adds its separating blank below,
        // so inner spacing is kept where the line is not cut.
        std::size_t end = value.find(' ', start);
        if (end == std::string_view::npos) end = value.size();
        const std::string_view word = value.substr(start, end - start);
        // The 1 stands for the blank before the word. A line of 70 characters still takes a word
        // of 9 (70 + 1 + 9 = 80), while a word of 10 makes 81 and starts a new line.
        if (!first_word && line.size() + 1 + word.size() > Help_Width) {
            entry.Line(line);
            line = std::string(Value_Column, ' ');
            first_word = true;
        }
        if (!first_word) line += ' ';
        line += word;
        first_word = false;
        // Steps over the blank. After the last word, end equals value.size(), so start goes past
        // the size and the loop ends.
        start = end + 1;
    }
    entry.Line(Field(label, "").size() >= line.size() ? Field(label, "") : line);
}

// One page of the manual in the common frame. A field's value is given as lines joined by "\n":
// the first goes after the label, the others below it from the value column, as written (list
// items keep their own indentation).
class Page {
  public:
    // The keyword finds the entry and is kept for Synonyms(); the header is only shown, which is
    // how the entry DIAG_MAT can carry the title DIAG. The title is written at once, between two
    // blank lines, so these are the first three lines of the entry.
    Page(std::string_view keyword, std::string_view header) : entry_(keyword), keyword_(keyword) { Header(header); }
    // One page owns one writer. In the form Page(...).Type(...).End(); the page is a temporary
    // that lives up to the semicolon, and its line count is stored at that point. A named page
    // stores it at the end of its scope.
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Splits the value at "\n" and writes the pieces in turn. For "a\nb", 3 characters long, the
    // first pass takes offset 0, the second offset 2, and start then becomes 4, which ends the
    // loop.
    Page& Put(std::string_view label, std::string_view value) {
        bool first = true;
        std::size_t start = 0;
        // The test is <= and not <, so that an empty value still gives one line with its label. It
        // also means that a value ending in "\n" adds a line of 27 blanks. With start equal to the
        // size, substr is still valid and returns an empty view.
        while (start <= value.size()) {
            std::size_t end = value.find('\n', start);
            if (end == std::string_view::npos) end = value.size();
            const std::string_view text = value.substr(start, end - start);
            // The first line goes through Field, which trims blanks at its end. The others are
            // padded to the value column and kept as written, with no check against Help_Width.
            entry_.Line(first ? Field(label, text) : std::string(Value_Column, ' ') + std::string(text));
            first = false;
            start = end + 1;
        }
        // Returning the page itself allows the calls to be chained. When the page is a temporary,
        // this reference must not be kept beyond the statement.
        return *this;
    }
    // The joined string is a temporary, which is fine because Put has stored its lines before
    // returning. This call is not required: PAUSE writes an empty type with Put, and USER_MAT has
    // no type line at all.
    Page& Type(std::string_view kind) { return Put("type:", std::string(kind) + " keyword"); }
    // The second form of the arguments follows a blank line and an "or" line.
    Page& Or() {
        // Written between two fields of the same label, as on the ANG page, where each of the two
        // "arguments:" fields describes one complete form.
        entry_.Line("");
        entry_.Line("  or ");
        return *this;
    }
    // The keyword and the other names the keyword reader takes for it.
    Page& Synonyms() {
        // The names are those of the keyword given to the constructor, not of the header or of a
        // later section. They are wrapped because their number and total length are not known
        // here.
        Wrapped_Field(entry_, "identical keywords:", HELP_KEYWORD_SYNONYMS(keyword_));
        return *this;
    }
    // For the sections of a page, where Synonyms() would list the names of the page's own keyword.
    // DIST_MULT and DIST_PLUS, which stand inside the DIST page, give their names by hand this
    // way.
    Page& Names(std::string_view names) { return Put("identical keywords:", names); }
    // Closes the page (or a section of it) with its blank line.
    Page& End() {
        // In a page with sections this blank line also keeps a section apart from the next title,
        // because Section() writes no blank line before its own.
        entry_.Line("");
        return *this;
    }
    // A further section of the same entry, for a companion keyword: its header and a blank line.
    Page& Section(std::string_view header) {
        // The lines go on in the same entry, so the help on the main keyword shows its companions
        // too. Nothing is stored under the companion's own name by this call.
        entry_.Line("  > " + std::string(header) + ":");
        entry_.Line("");
        return *this;
    }
    // Writes a finished line without label or padding. The caller supplies the 27 blanks itself,
    // as the rule list of FIND_HKL_LIST does.
    Page& Line(std::string_view text) {
        entry_.Line(text);
        return *this;
    }

  private:
    // Called from the constructor body, when entry_ is already built. Unlike Section(), it puts a
    // blank line before the title.
    void Header(std::string_view header) {
        entry_.Line("");
        entry_.Line("  > " + std::string(header) + ":");
        entry_.Line("");
    }
    Entry_Writer entry_;
    // A view and not a copy: the characters must outlive the page. The callers here pass string
    // literals, or views of literals held in a table row.
    std::string_view keyword_;
};

// The pages of the most used keywords: arguments and examples as the keyword readers take them.
void Input_Pages() {
    // The number of values selects the form. CELL 5.64 is the cubic form with one value. 1.5406
    // 4.9134 4.9134 5.4052 90 90 120 has 7 values, so the first is the wavelength and the other 6
    // are the cell. With 4 values the fourth is beta, and alpha and gamma are 90 deg as the
    // monoclinic system requires.
    Page("CELL", "CELL")
        .Type("INPUT")
        .Put("arguments:", "6 real values: a, b, c (A), alpha, beta, gamma (deg)\n"
                           ". 1 value: a of a cubic cell\n"
                           ". 2 values: a (= b) and c, the angles 90 deg\n"
                           ". 3 values: a, b, c, the angles 90 deg\n"
                           ". 4 values: a, b, c and beta (monoclinic)\n"
                           ". 7 values: the wavelength (A), then the 6\n"
                           "  parameters\n"
                           ". or the name of a file that gives the cell, of\n"
                           "  the kind its extension says: .P4P, .M50, .CIF,\n"
                           "  .INS, .RES, .X, .RMAT, .HKM")
        .Put("meaning:", "unit cell parameters")
        .Put("outputs:", "cell volume, reciprocal cell parameters, metric\n"
                         "tensors; cell angles adding up to more than 360 deg\n"
                         "are replaced by their supplements")
        .Put("related keywords:", "WRITE_CELL, MATR, NIGGLI_CELL")
        .Put("examples:", "CELL 4.9134 4.9134 5.4052 90 90 120\n"
                          "CELL 5.64\n"
                          "CELL 1.5406 4.9134 4.9134 5.4052 90 90 120\n"
                          "CELL struct.cif")
        .Synonyms()
        .End();

    // The entry is found under SG, while other pages refer to this keyword as SPGR. Number 62 is
    // the group whose symbol is Pnma, and 154 is the P 32 2 1 of the first example. P321 in the
    // second example is a different group, number 150.
    Page("SG", "SG")
        .Type("INPUT")
        .Put("argument:", "space group, given as:\n"
                          ". its Hermann-Mauguin symbol, with or without blanks:\n"
                          "  P n m a, Pnma, P21/c, P2(1)/c, Fm-3m, R-3c:R\n"
                          ". its Hall symbol: -P 2ybc\n"
                          ". its number: 62")
        .Put("meaning:", "space group of the structure; a symbol without its\n"
                         "setting is read in origin choice 2 and on hexagonal\n"
                         "axes (rhombohedral axes after a rhombohedral cell)")
        .Put("outputs:", "crystal system, Laue class, point group, symmetry\n"
                         "operators, reflection conditions; site\n"
                         "multiplicities of the atoms")
        .Put("related keywords:", "WRITE_SG, SG_INFO, SG_EXTI, SYMM, LIST_SG")
        .Put("examples:", "SPGR P 32 2 1\n"
                          "SG P321\n"
                          "SPGR 154")
        .Synonyms()
        .End();

    // The X-ray symbols are those of Wave_Entry, so a change to one list belongs in the other as
    // well. For X-rays the symbol fixes the wavelength; for neutrons and electrons it comes from
    // the value that follows, as 1.54 in the second example.
    Page("BEAM", "BEAM")
        .Type("INPUT")
        .Put("arguments:", "1 character string, then 1 optional real value\n"
                           ". X_Ag, X_Mo, X_Cu, X_Ni, X_Co, X_Fe, X_Cr: X-rays,\n"
                           "  with the K-alpha1 wavelength of the anticathode\n"
                           ". NEUTRONS (NEUT): neutrons\n"
                           ". ELECTRONS (ELEC): electrons\n"
                           "  for neutrons and electrons the value that follows\n"
                           "  is the wavelength (A, positive)")
        .Put("meaning:", "kind of incident beam: X-ray scattering factors,\n"
                         "neutron scattering lengths, or electrons (no powder\n"
                         "pattern for electrons)")
        .Put("related keywords:", "WAVE, WRITE_BEAM")
        .Put("examples:", "BEAM X_Mo\n"
                          "BEAM NEUTRONS 1.54\n"
                          "BEAM ELECTRONS 0.0251")
        .Synonyms()
        .End();

    // The values are told apart by position. In the second example 1/2 1/2 1/2 are the
    // coordinates, 1.2 is Biso and 1.0 the occupancy, so an occupancy is given after a Biso. The
    // first example leaves both out.
    Page("ATOM", "ATOM")
        .Type("INPUT")
        .Put("arguments:", "label, species, x, y, z, then optional Biso (A2)\n"
                           "and site occupancy\n"
                           ". x, y, z: fractional coordinates; a value may be\n"
                           "  a fraction (1/3) or carry its esd (0.4697(2))\n"
                           ". the label has 8 characters at most, the species 4")
        .Put("meaning:", "one atom of the structure (1000 atoms at most); its\n"
                         "site multiplicity comes from the space group")
        .Put("related keywords:", "ATOM_LIST, SPGR, DIST, ANG, CONN, SF_HKL, GEN_HKL")
        .Put("examples:", "ATOM Na1 Na 0 0 0\n"
                          "ATOM Cl1 Cl 1/2 1/2 1/2 1.2 1.0")
        .Synonyms()
        .End();

    // Both examples name the same file, since data without an extension becomes data.hkl. The word
    // STAT after it is an option and not part of the name.
    Page("FILE", "FILE")
        .Type("INPUT")
        .Put("argument:", "name of the reflection file (h, k, l, F2, sig(F2));\n"
                          "without an extension .hkl is added. The extension\n"
                          "gives the format: .hkl (SHELX), .cif, .raw, .m91,\n"
                          ".m95, .int, .col")
        .Put("optional arguments:", ". STAT, NO_STAT: with or without the statistics\n"
                                    ". FREE: free format, SHELX: SHELX columns\n"
                                    ". FMT=format: the columns of the file\n"
                                    ". PLOT: plot of the reflections\n"
                                    ". NEG: negative intensities kept as read\n"
                                    ". OUT_n: list one reflection every n")
        .Put("meaning:", "read the reflection file")
        .Put("related keywords:", "SORT, SHELL, FIND_HKL, FIND_HKL_LIST, SEARCH_SPGR,\n"
                                  "SEARCH_EXTI, RINT, MERGE, HKL_NEG, HKL_POS")
        .Put("examples:", "FILE data.hkl\n"
                          "FILE data STAT")
        .Synonyms()
        .End();

    // The formula counts atoms per formula unit, so the content of the cell needs ZUNIT as well.
    // CHEM Si O2 with ZUNIT 3 gives 3 x 1 = 3 Si and 3 x 2 = 6 O, the same content as CONT Si 3 O
    // 6.
    Page("CHEM", "CHEM")
        .Type("INPUT")
        .Put("arguments:", "chemical formula of the formula unit: element\n"
                           "symbols, each followed by its number of atoms")
        .Put("meaning:", "chemical formula")
        .Put("outputs:", "molecular weight; with CELL and ZUNIT the density,\n"
                         "F000 and the absorption coefficient (with WAVE)")
        .Put("related keywords:", "ZUNIT, CONT, SFAC, WRITE_CHEM, ABSORPTION")
        .Put("examples:", "CHEM Si O2\n"
                          "CHEM C6 H12 O6")
        .Synonyms()
        .End();

    Page("ZUNIT", "ZUNIT")
        .Type("INPUT")
        .Put("argument:", "real value, positive")
        .Put("meaning:", "number of formula units in the unit cell (Z)")
        .Put("related keywords:", "CHEM, WRITE_ZUNIT")
        .Put("example:", "ZUNIT 3")
        .Synonyms()
        .End();

    // The numbers are per unit cell, unlike those of CHEM, so the number of formula units is
    // already contained in them. The Si 3 O 6 of the example is three times the formula SiO2.
    Page("CONT", "CONT")
        .Type("INPUT")
        .Put("arguments:", "pairs of a species and its number of atoms in the\n"
                           "unit cell")
        .Put("meaning:", "content of the unit cell: it replaces the formula of\n"
                         "CHEM or SFAC")
        .Put("related keywords:", "CHEM, SFAC, ABSORPTION")
        .Put("example:", "CONT Si 3 O 6")
        .Synonyms()
        .End();

    // This page and the UNIT page describe the same pair of lines and have to agree with each
    // other. The numbers go by position: Si O followed by 3 6 means 3 Si and 6 O.
    Page("SFAC", "SFAC")
        .Type("INPUT")
        .Put("arguments:", "chemical species (element symbols)")
        .Put("meaning:", "species of the unit cell content; their numbers of\n"
                         "atoms in the unit cell follow, in the same order:\n"
                         ". in a keyword file: on the next line, a UNIT line\n"
                         "  in capitals (SFAC Si O, then UNIT 3 6)\n"
                         ". at the prompt: typed at the question\n"
                         "  \"Enter UNIT values:\"")
        .Put("related keywords:", "UNIT, CONT, CHEM")
        .Put("example:", "SFAC Si O")
        .Synonyms()
        .End();

    Page("READ_CIF", "READ_CIF")
        .Type("INPUT")
        .Put("argument:", "name of a CIF file (.CIF is added without an\n"
                          "extension)")
        .Put("meaning:", "read the cell (with its esd), the space group, the\n"
                         "atoms, the wavelength and the formula of a CIF file")
        .Put("related keywords:", "READ_INS, READ_RCF, ATOM_LIST, CONN, ACTA")
        .Put("example:", "READ_CIF struct.cif")
        .Synonyms()
        .End();
}

// The "mandatory keyword" fields of these pages inform the reader of the manual. They are plain
// text, and nothing in this code tests whether those keywords were given.
void Calculation_Pages() {
    // A range is two words on the same quantity, one with _MIN= and one with _MAX=. Only the angle
    // ranges need a wavelength, because d, Q and sinTheta/lambda do not depend on it. STL_MAX=0.5
    // corresponds to d = 1/(2 x 0.5) = 1 A.
    Page("GEN_HKL", "GEN_HKL")
        .Type("CALCULATION")
        .Put("arguments:", "the range: a quantity, \"_MIN=\" and its lower limit,\n"
                           "then the quantity, \"_MAX=\" and its upper limit; the\n"
                           "quantity is one of:\n"
                           "  2TH (2THETA): 2theta (deg), TH (THETA): theta,\n"
                           "  STL: sinTheta/lambda (A-1), D: d_hkl (A),\n"
                           "  Q: Q (A-1)")
        .Put("optional arguments:", "after the upper limit:\n"
                                    ". OUT: write the list in a file\n"
                                    ". PAT (PATTERN, PROF, PRF): simulated powder\n"
                                    "  pattern (2theta range)\n"
                                    ". SIZE=value: particle size for the pattern\n"
                                    ". PM2K: PM2K input fragment PM2K_hkl.inp")
        .Put("meaning:", "generate one reflection of each set of equivalent\n"
                         "reflections in the range, with its structure factor\n"
                         "when atoms are given (2000000 reflections at most)")
        .Put("mandatory keywords:", "CELL, SPGR; WAVE for a range in 2theta or theta")
        .Put("optional keywords:", "ATOM, BEAM, SHIFT_2TH")
        .Put("examples:", "GEN_HKL 2TH_MIN=10 2TH_MAX=60 OUT\n"
                          "GEN_HKL STL_MIN=0 STL_MAX=0.5\n"
                          "GEN_HKL D_MIN=1.5 D_MAX=5")
        .Synonyms()
        .End();

    // Three sections share this one entry, and End() closes each of them. The number means
    // something different in the two companions: k of DIST_MULT is a factor on the vector, so 1
    // gives the second atom, while d of DIST_PLUS is a length in A beyond the second atom, so 0
    // would give that atom.
    Page("DIST", "DIST")
        .Type("CALCULATION")
        .Put("arguments:", "2 atom labels")
        .Put("meaning:", "distance between two atoms at their coordinates as\n"
                         "listed (no symmetry operator or lattice translation\n"
                         "applied: CONN gives the bonds); a label followed by\n"
                         "_$n (O1_$3) is that atom through operator n of the\n"
                         "list of WRITE_SYM_OP")
        .Put("mandatory keywords:", "CELL, ATOM")
        .Put("related keywords:", "CONN, ANG, DIST_DHA, DIST_MULT, DIST_PLUS")
        .Put("examples:", "DIST Si1 O1\n"
                          "DIST Si1 O1_$3")
        .Synonyms()
        .End()
        .Section("DIST_MULT")
        .Type("CALCULATION")
        .Put("arguments:", "2 atom labels and 1 real value k, in any order")
        .Put("meaning:", "the point at k times the vector from the first atom\n"
                         "to the second (k = 0.5: the midpoint)")
        .Put("output:", "the distance and the coordinates of the new point")
        .Put("mandatory keywords:", "CELL, ATOM")
        .Put("examples:", "DIST_MULT Si1 O1 0.5\n"
                          "DIST_X Si1 O1 1/3")
        .Names("DIST_MULT, DIST_X, DIST_")
        .End()
        .Section("DIST_PLUS")
        .Type("CALCULATION")
        .Put("arguments:", "2 atom labels and 1 real value d (A), in any order")
        .Put("meaning:", "the point on the line of the two atoms, at the\n"
                         "length d beyond the second atom")
        .Put("output:", "the distance and the coordinates of the new point")
        .Put("mandatory keywords:", "CELL, ATOM")
        .Put("example:", "DIST_PLUS Si1 O1 1.0")
        .Names("DIST_PLUS, DIST_+")
        .End();

    // The number of labels selects the form. ANG O1 Si1 O1_$2 has 3 labels and gives the angle at
    // Si1, the middle one. ANG Si1 O1 Si1 O1_$3 has 4 and gives the angle between the bonds Si1-O1
    // and Si1-O1_$3.
    Page("ANG", "ANG")
        .Type("CALCULATION")
        .Put("arguments:", "3 atom labels: the angle at the second atom")
        .Or()
        .Put("arguments:", "4 atom labels: the angle between the bond of the\n"
                           "first two atoms and the bond of the last two")
        .Put("meaning:", "angle (deg) between atoms at their coordinates as\n"
                         "listed (no symmetry operator or lattice translation\n"
                         "applied); a label followed by _$n (O1_$5) is that\n"
                         "atom through operator n of the list of WRITE_SYM_OP")
        .Put("mandatory keywords:", "CELL, ATOM")
        .Put("related keywords:", "DIST, CONN")
        .Put("examples:", "ANG O1 Si1 O1_$2\n"
                          "ANG Si1 O1 Si1 O1_$3")
        .Synonyms()
        .End();

    // DIST and ANG take the atoms as listed, while CONN looks through the equivalent positions.
    // That is why SPGR is mandatory on this page and not on those two.
    Page("CONN", "CONN")
        .Type("CALCULATION")
        .Put("optional arguments:", "the atoms, then options:\n"
                                    ". an atom label, ALL (every atom, the default)\n"
                                    "  or ALL_ and a species (ALL_Si)\n"
                                    ". a real value: upper distance limit (0.1 to\n"
                                    "  15 A)\n"
                                    ". MIN=value, MAX=value: distance limits (A)\n"
                                    ". NO_ and a species: that species left out\n"
                                    ". ANG: angles, BVS: bond valence sums,\n"
                                    "  SHAPE, VOL, SHORT (CONDENSED), SELF (AUTO)")
        .Put("meaning:", "connectivity: the neighbours of the atoms among all\n"
                         "the equivalent positions, with their distances")
        .Put("mandatory keywords:", "CELL, SPGR, ATOM")
        .Put("related keywords:", "DIST, ANG, CREATE_SCN")
        .Put("examples:", "CONN Si1\n"
                          "CONN ALL 2.0\n"
                          "CONN ALL_Si ANG BVS\n"
                          "CONN Si1 MAX=3.5 NO_Si")
        .Synonyms()
        .End();

    // OUT_n has two meanings in the manual: here OUT_20 writes the first 20 reflections of the
    // sorted list, whereas on the FILE page OUT_n lists one reflection every n.
    Page("SORT", "SORT")
        .Type("CALCULATION")
        .Put("arguments:", "1 quantity, then optional words\n"
                           ". D: d_hkl, STL: sinTheta/lambda, THETA: theta,\n"
                           "  INT: intensity, ISIG: I/sigma\n"
                           ". OUT: write the sorted reflections in a file\n"
                           "  (OUT_n: the n first ones)\n"
                           ". PLOT: plot file")
        .Put("meaning:", "sort the reflections of the reflection file")
        .Put("remark:", "at the prompt the limits of the quantity are asked\n"
                        "(0 0: those of the file)")
        .Put("mandatory keyword:", "FILE")
        .Put("examples:", "SORT D OUT\n"
                          "SORT ISIG OUT_20")
        .Synonyms()
        .End();

    // The quantity words are the same five as on the SORT page, held as a separate text, so both
    // pages need the same edit if one changes. SHELL D 0.77 7 has its limits in A because the
    // quantity is d; for THETA 2.5 25 they are in deg.
    Page("SHELL", "SHELL")
        .Type("CALCULATION")
        .Put("arguments:", "1 quantity, then 2 optional real values (the lower\n"
                           "and upper limits) or PLOT\n"
                           ". D: d_hkl, STL: sinTheta/lambda, THETA: theta,\n"
                           "  INT: intensity, ISIG: I/sigma")
        .Put("meaning:", "statistics of the reflections in shells of the\n"
                         "quantity; with limits, the reflections within them\n"
                         "are written in a file")
        .Put("remark:", "without limits, at the prompt they are asked (0 0:\n"
                        "those of the file)")
        .Put("mandatory keyword:", "FILE")
        .Put("examples:", "SHELL D 0.77 7\n"
                          "SHELL THETA 2.5 25\n"
                          "SHELL STL PLOT")
        .Synonyms()
        .End();
}

// FIND_HKL_LIST lists its rules from the table of reflection conditions.
void Find_Hkl_List_Page() {
    // Must run before the page is built, because the loop below reads HKL_RULE from the shared
    // state.
    DEF_HKL_RULE();
    // A named page and not a temporary, since the loop over the rules stands between two chains of
    // calls. Its line count is stored when the function ends.
    Page page("FIND_HKL_LIST", "FIND_HKL_LIST");
    page.Type("CALCULATION")
        .Put("argument:", "the selection rule: a number n from 1 to 33, or a\n"
                          "centring letter (A, B, C, F, I: rules 16 to 20)\n"
                          ". n: the reflections that violate condition n\n"
                          ". -n: the reflections that obey it")
        .Put("optional arguments:", ". a real value: the I/sigma threshold\n"
                                    ". ALL: every reflection, without threshold\n"
                                    ". OUT: list the selected reflections\n"
                                    ". WRITE: write them in name_exti_n.hkl\n"
                                    ". SUPPRESS (REMOVE): write the others in\n"
                                    "  name_suppress_exti_n.hkl")
        .Put("meaning:", "extract the reflections of the reflection file that\n"
                         "a reflection condition selects, and their\n"
                         "statistics")
        .Put("mandatory keyword:", "FILE")
        .Put("related keywords:", "LIST_EXTI_RULE, SEARCH_EXTI, FIND_HKL")
        .Put("remarks:", "the rules, by number: zone, violating condition and\n"
                         "the element that causes it (along a, b, c, or the\n"
                         "centring)");
    // 22 lines come before the first rule, and the examples, synonyms and closing blank line take
    // at least 5 after the last. With 33 rules that makes 60 or more, so Help_Line_Max must allow
    // for them or the end of the page is dropped.
    for (int n = 1; n <= Hkl_Rule_Count; ++n) {
        char number[8];
        // Right-aligns the number in three places so that the rules line up: 5 gives two blanks
        // and the digit, 18 one blank and two digits. The 8 bytes hold a number of up to 6 digits,
        // the blank after it and the final zero.
        std::snprintf(number, sizeof number, "%3d ", n);
        // Rule n is at index n - 1, because the rules are numbered from 1 for the user. Line() is
        // used with its own padding, since Put would put a label on each rule.
        page.Line(std::string(Value_Column, ' ') + number + Shared_State().HKL_RULE[static_cast<std::size_t>(n - 1)]);
    }
    page.Put("examples:", "FIND_HKL_LIST 3 OUT\n"
                          "FIND_HKL_LIST -18 3.0\n"
                          "FIND_HKL_LIST I ALL OUT")
        .Synonyms()
        .End();
}

// Where one keyword takes its arguments in several forms, these pages join the forms with Or() in
// one entry instead of using one page for each. A second page for the same keyword would overwrite
// the first.
void Matrix_Pages() {
    // Read row by row, 0 1 0 0 0 1 1 0 0 means a' = b, b' = c, c' = a, with determinant 1. The
    // text form A+B -A C stands for the rows 1 1 0, -1 0 0 and 0 0 1. Giving the nine numbers by
    // columns would mean the transposed matrix, in general another transformation.
    Page("MATR", "MATR")
        .Type("INPUT")
        .Put("arguments:", "9 real values: the matrix, row by row; each row\n"
                           "gives a new axis on the old ones")
        .Or()
        .Put("arguments:", "3 texts: the new axes as sums of the old ones\n"
                           "(A/2+B/2, -A+B, C)")
        .Or()
        .Put("argument:", "#n: matrix n of the table of transformations\n"
                          "(LIST_MAT); I: identity, -I: inversion")
        .Put("meaning:", "transformation matrix of the cell axes")
        .Put("outputs:", "the matrix, its determinant and inverse, the new\n"
                         "cell; with update_parameters of the settings the new\n"
                         "cell, atoms and reflections are those in force")
        .Put("mandatory keyword:", "CELL")
        .Put("related keywords:", "LIST_MAT, USER_MAT, MATMUL, DIAG")
        .Put("examples:", "MATR 0 1 0 0 0 1 1 0 0\n"
                          "MATR A+B -A C\n"
                          "MATR #3")
        .Synonyms()
        .End();

    // Both examples are the same operator. The rows -1 0 0 0, 0 -1 0 0 and 0 0 1 0.5 stand for -x,
    // -y and z+1/2, the fourth number of each row being the translation. The double blanks in the
    // text only set the rows apart for the eye.
    Page("SYMM", "SYMM")
        .Type("INPUT")
        .Put("argument:", "symmetry operator as text: -x+1/2,y,-z")
        .Or()
        .Put("arguments:", "12 real values: for each row, its three rotation\n"
                           "elements and its translation")
        .Put("meaning:", "add a symmetry operator to the list (200 at most);\n"
                         "the whole list is written again")
        .Put("related keywords:", "SPGR, WRITE_SYM_OP, APPLY_OP")
        .Put("examples:", "SYMM -x,-y,z+1/2\n"
                          "SYMM -1 0 0 0  0 -1 0 0  0 0 1 0.5")
        .Synonyms()
        .End();

    // This page has no type line, so the arguments follow the title directly. A matrix is chosen
    // by number or, after "$", by its text in the settings; there blanks and commas count, so
    // $b,a,-c and $b, a, -c are not the same text.
    Page("USER_MAT", "USER_MAT")
        .Put("arguments:", "the number n (1 to 5), or #n: the matrix mat_n of\n"
                          "[USER TRANSFORMATION MATRICES] in vernadin.ini")
        .Or()
        .Put("arguments:", "$ followed by a text: the user matrix whose text in\n"
                           "the settings is the whole text after the \"$\",\n"
                           "commas and blanks included, case aside")
        .Put("meaning:", "transformation of the cell axes by a user matrix of\n"
                         "the settings file")
        .Put("mandatory keyword:", "CELL")
        .Put("related keywords:", "MATR, SETTING, LIST_MAT")
        .Put("examples:", "USER_MAT 1\n"
                          "USER_MAT #1\n"
                          "USER_MAT $b,a,-c")
        .Synonyms()
        .End();
}

void Output_Pages() {
    Page("ACTA", "ACTA")
        .Type("OUTPUT")
        .Put("meaning:", "create the CIF file vernadin.cif: the structures\n"
                         "read, the cell, the space group, the operators and\n"
                         "the results of the calculations that follow")
        .Put("related keywords:", "READ_CIF, READ_INS, APPLY_OP, WRITE_SYM_OP")
        .Put("example:", "ACTA")
        .Synonyms()
        .End();

    // Without a name the report is made from archive.cif, and not from the vernadin.cif that ACTA
    // creates, so a report on the latter needs the name to be given.
    Page("CREATE_REPORT", "CREATE_REPORT")
        .Type("OUTPUT")
        .Put("optional arguments:", "the name of a CIF file (archive.cif without it),\n"
                                    "and a kind: LONG (EXT), TXT or LATEX")
        .Put("meaning:", "structural report of a CIF file, in HTML (or text,\n"
                         "or LaTeX), written beside the CIF file")
        .Put("examples:", "REPORT struct.cif\n"
                          "REPORT struct.cif LONG")
        .Synonyms()
        .End();
}

// A family of keywords that share one form and differ in their names and meanings: each page
// gives its type, meaning, the keywords it needs, a related keyword and the keyword alone as its
// example.
struct Family_Entry {
    // header is printed both as the title and as the example, so it should be a name that the user
    // can type. meaning may contain "\n", which Put turns into a new line. The views must stay
    // valid while Family_Pages runs.
    std::string_view keyword, header, meaning;
};

// The label for needs is a parameter so that its singular or plural form can fit the text. An
// empty needs or related leaves that field out, and needs_label is then not used, as in the call
// for the LIST_ keywords, which passes three empty strings.
void Family_Pages(std::string_view type, std::initializer_list<Family_Entry> entries, std::string_view needs_label,
                  std::string_view needs, std::string_view related) {
    for (const Family_Entry& e : entries) {
        // A page for each row, destroyed at the end of the loop body, so the line count of one
        // keyword is stored before the next page starts.
        Page page(e.keyword, e.header);
        page.Type(type).Put("meaning:", e.meaning);
        if (!needs.empty()) page.Put(needs_label, needs);
        if (!related.empty()) page.Put("related keyword:", related);
        // The example is the header and not the keyword. For the row LIST_EXTI the reader
        // therefore sees LIST_EXTI_RULE, both in the title and here.
        page.Put("example:", e.header).Synonyms().End();
    }
}

// The other pages, alphabetically.
void Pages_A_To_F() {
    Page("ABSENT_HKL", "ABSENT_HKL")
        .Type("OUTPUT")
        .Put("optional arguments:", ". a real value: the I/sigma threshold\n"
                                    ". ALL: every reflection, without threshold\n"
                                    ". OUT: list the reflections\n"
                                    ". WRITE: write them in name_ABSENT.hkl")
        .Put("meaning:", "the observed reflections of the reflection file that\n"
                         "the extinction rules of the space group forbid")
        .Put("mandatory keywords:", "FILE, SPGR")
        .Put("examples:", "ABSENT_HKL\n"
                          "ABSENT_HKL 3.0 OUT")
        .Synonyms()
        .End();

    // The content can be given in three ways. CHEM counts atoms per formula unit and so needs
    // ZUNIT beside it, while CONT and SFAC already describe the whole cell. SIZE is optional
    // because it serves the transmission and not the coefficient itself.
    Page("ABSORPTION", "ABSORPTION")
        .Type("CALCULATION")
        .Put("meaning:", "linear absorption coefficient mu of the crystal and\n"
                         "its transmission for the crystal size")
        .Put("mandatory keywords:", "CELL, WAVE, and CHEM (with ZUNIT), CONT or SFAC")
        .Put("optional keyword:", "SIZE")
        .Put("example:", "MU")
        .Synonyms()
        .End();

    Page("APPLY_OP", "APPLY_OP")
        .Type("CALCULATION")
        .Put("meaning:", "apply the symmetry operators of the space group to\n"
                         "the atoms: the equivalent positions of each atom")
        .Put("mandatory keywords:", "SPGR (or SYMM), ATOM")
        .Put("example:", "APPLY_OP")
        .Synonyms()
        .End();

    Page("ATOM_LIST", "ATOM_LIST")
        .Type("OUTPUT")
        .Put("meaning:", "list the atoms in force: labels, species,\n"
                         "coordinates, Biso, occupancies and multiplicities")
        .Put("mandatory keyword:", "ATOM (or a structure file read)")
        .Put("example:", "LIST_ATOMS")
        .Synonyms()
        .End();

    Page("BARY", "BARY")
        .Type("CALCULATION")
        .Put("arguments:", "atom labels, or ALL: every atom")
        .Put("meaning:", "centroid of the atoms, at their coordinates as listed")
        .Put("mandatory keywords:", "CELL, ATOM")
        .Put("examples:", "BARY Si1 O1\n"
                          "CENTROID ALL")
        .Synonyms()
        .End();

    // The export keywords write the current structure to the input file of another program.
    Family_Pages("OUTPUT",
                 {{"CREATE_INS", "CREATE_INS", "create a SHELXL input file (.INS) from the current\nstructure"},
                  {"CREATE_LMK", "CREATE_LMK", "create a keyword file (.LMK) that reads back to the\ncurrent structure"},
                  {"CREATE_TIDY", "CREATE_TIDY", "create a TIDY input file from the current structure"}},
                 "mandatory keywords:", "CELL, SPGR, ATOM (or a structure file read)", "");

    // The .ACE and .CEL files are written from a structure read from a CIF file.
    for (const Family_Entry& e :
         {Family_Entry{"CREATE_ACE", "CREATE_ACE", "create a .ACE file (CaRIne) from the structure of\nthe CIF file read"},
          Family_Entry{"CREATE_CEL", "CREATE_CEL", "create a .CEL file (PowderCell) from the structure\nof the CIF file read"}}) {
        // The example of these two pages has two lines, READ_CIF and then the keyword, which
        // Family_Pages cannot give, as it shows the header alone. The joined string is a temporary
        // that lasts until the whole chain has run.
        Page(e.keyword, e.header)
            .Type("OUTPUT")
            .Put("meaning:", e.meaning)
            .Put("mandatory keyword:", "READ_CIF")
            .Put("examples:", "READ_CIF struct.cif\n" + std::string(e.keyword))
            .Synonyms()
            .End();
    }

    // POLY uses the centres of the last CONN, so a CONN has to come before CREATE_SCN POLY. The
    // plain form needs no earlier calculation, just the structure.
    Page("CREATE_SCN", "CREATE_SCN")
        .Type("OUTPUT")
        .Put("optional arguments:", ". POLY: polyhedra around the centres of the last\n"
                                    "  CONN\n"
                                    ". MOLE: molecules, NO_H: no hydrogen atom\n"
                                    ". RUN: start the structure viewer on the file")
        .Put("meaning:", "create a scene file (.SCN) of the current structure")
        .Put("mandatory keywords:", "CELL, SPGR, ATOM (or a structure file read)")
        .Put("examples:", "CREATE_SCN\n"
                          "CREATE_SCN POLY NO_H")
        .Synonyms()
        .End();

    Page("CREATE_SOLVE", "CREATE_SOLVE")
        .Type("OUTPUT")
        .Put("meaning:", "create the input files of the structure solution\n"
                         "programs (SIR, SHELXS ...)")
        .Put("mandatory keywords:", "CELL, SPGR, WAVE, FILE, and the content: CONT,\n"
                                    "SFAC (with UNIT) or CHEM (with ZUNIT)")
        .Put("examples:", "CONT Si 3 O 6\n"
                          "CREATE_SOLVE")
        .Synonyms()
        .End();

    // With d* = 1/d, the first example value 0.5 gives d = 2 A, Q = 2 pi x 0.5 = 3.14 A-1 and
    // sinTheta/lambda = 0.25 A-1. Only theta depends on the wavelength, so WAVE is optional.
    Page("D_STAR", "D_STAR")
        .Type("CALCULATION")
        .Put("argument:", "real values")
        .Put("meaning:", "d*_hkl (A-1) values")
        .Put("outputs:", "d_hkl (A), Q (A-1), sinTheta/lambda (A-1), and\n"
                         "theta (deg) for a known wavelength")
        .Put("optional keyword:", "WAVE")
        .Put("example:", "D_STAR 0.5 1.2")
        .Synonyms()
        .End();

    struct Data {
        // keyword serves as the look-up name, the title and the start of both examples, so a row
        // needs no separate header.
        std::string_view keyword, meaning;
    };
    // The list stays alive as long as the loop runs, and its views point to literals. The examples
    // are joined from the keyword: the keyword alone, then the keyword with PLOT on a second line.
    for (const Data& d : {Data{"DATA_ATOMIC_DENSITY", "list the atomic densities of the elements"},
                          Data{"DATA_ATOMIC_RADIUS", "list the atomic radii of the elements"},
                          Data{"DATA_ATOMIC_WEIGHT", "list the atomic weights of the elements"},
                          Data{"DATA_XRAYS", "list the X-ray data of the elements"}}) {
        Page(d.keyword, d.keyword)
            .Type("OUTPUT")
            .Put("optional argument:", "PLOT: a plot file of the values")
            .Put("meaning:", d.meaning)
            .Put("examples:", std::string(d.keyword) + "\n" + std::string(d.keyword) + " PLOT")
            .Synonyms()
            .End();
    }

    Page("DATA_NEUTRONS", "DATA_NEUTRONS")
        .Type("OUTPUT")
        .Put("optional arguments:", "PLOT: a plot file of the values (PLOT_ALL: in\n"
                                    "one file), and rare-earth isotope words")
        .Put("meaning:", "list the neutron data of the elements: scattering\n"
                         "lengths and cross sections")
        .Put("examples:", "DATA_NEUTRONS\n"
                          "DATA_NEUTRONS PLOT")
        .Synonyms()
        .End();

    // The entry is found under DIAG_MAT, while the title and the example say DIAG. The example
    // matrix is diagonal, so the result is easy to check: the eigenvalues are 2, 3 and 4 and the
    // eigenvectors lie along the axes.
    Page("DIAG_MAT", "DIAG")
        .Type("CALCULATION")
        .Put("arguments:", "9 real values: a matrix, row by row")
        .Put("meaning:", "eigenvalues and eigenvectors of the matrix")
        .Put("example:", "DIAG 2 0 0 0 3 0 0 0 4")
        .Synonyms()
        .End();

    // The example takes the vectors a and a/2 + b. In a hexagonal cell, with a = b and gamma = 120
    // deg, their scalar product is a2/2 - a2/2 = 0, so the angle is 90 deg. In another cell the
    // same six values give another angle, hence the mandatory CELL.
    Page("DIR_ANG", "DIR_ANG")
        .Type("CALCULATION")
        .Put("arguments:", "6 real values: the components of two vectors of the\n"
                           "direct space (a value may be a fraction)")
        .Put("meaning:", "angle between the two vectors")
        .Put("mandatory keyword:", "CELL")
        .Put("example:", "DIR_ANG 1 0 0 1/2 1 0")
        .Synonyms()
        .End();

    // The order of the labels matters, because the length is counted from the first one, the
    // donor. In the second example the hydrogen atom is placed 0.98 A from O1 on the way to O1_$2.
    Page("DIST_DHA", "DIST_DHA")
        .Type("CALCULATION")
        .Put("arguments:", "2 atom labels: the donor, then the acceptor; 1\n"
                           "optional real value: the donor-hydrogen length (A)")
        .Put("meaning:", "position of the hydrogen atom of a D-H...A bond, on\n"
                         "the line from the donor to the acceptor")
        .Put("mandatory keywords:", "CELL, ATOM")
        .Put("examples:", "DIST_DHA O1 O1_$2\n"
                          "DHA O1 O1_$2 0.98")
        .Synonyms()
        .End();

    Page("EDIT", "EDIT")
        .Type("EXTERNAL")
        .Put("argument:", "name of a file that exists")
        .Put("meaning:", "open the file in the editor of the settings (editor\n"
                         "of [EXTERNAL APPLICATIONS] in vernadin.ini)")
        .Put("example:", "EDIT data.hkl")
        .Synonyms()
        .End();

    Page("EQUIV_HKL", "EQUIV")
        .Type("CALCULATION")
        .Put("arguments:", "3 integers: h, k, l; optional word FRIEDEL: the\n"
                           "Friedel mates too")
        .Put("meaning:", "the reflections equivalent to h k l in the Laue\n"
                         "class of the space group")
        .Put("mandatory keyword:", "SPGR")
        .Put("examples:", "EQUIV 1 2 3\n"
                          "EQUIV_HKL 1 2 3 FRIEDEL")
        .Synonyms()
        .End();

    Page("EXIT", "EXIT")
        .Type("INPUT")
        .Put("meaning:", "end of the keyword list of a file; at the prompt,\n"
                         "back to the menu")
        .Put("example:", "END")
        .Synonyms()
        .End();

    Page("FIND_HKL", "FIND_HKL")
        .Type("CALCULATION")
        .Put("arguments:", "3 integers: h, k, l; optional words EQUIV: the\n"
                           "equivalent reflections too, FRIEDEL: the Friedel\n"
                           "mates too")
        .Put("meaning:", "search a reflection in the reflection file")
        .Put("mandatory keyword:", "FILE")
        .Put("examples:", "FIND_HKL 1 0 0\n"
                          "FIND_HKL 1 0 2 EQUIV")
        .Synonyms()
        .End();

    // The optional crystal system has a lasting effect: its simplest group becomes the current
    // one, so later keywords that use the group are affected. The RINT page says the same. The
    // list of system names is repeated as text on the RINT, MERGE and SEARCH_SPGR pages.
    Page("FRIEDEL", "FRIEDEL")
        .Type("CALCULATION")
        .Put("optional argument:", "a crystal system (TRIC, MONO, ORTHO, TETRA, TRIG,\n"
                                   "HEXA, CUB): its simplest group becomes the\n"
                                   "current one")
        .Put("meaning:", "search the Friedel pairs of the reflection file")
        .Put("mandatory keyword:", "FILE")
        .Put("example:", "FRIEDEL")
        .Synonyms()
        .End();
}

// The alphabetical order holds only roughly, since a family of keywords stands together in one
// call: HEX_RHOMB comes after MERGE. The position of a page in the function has no effect on the
// table, where the keyword selects the entry.
void Pages_H_To_R() {
    Page("HEADER", "HEADER")
        .Type("OUTPUT")
        .Put("meaning:", "write the introduction of VERNADIn")
        .Put("example:", "HEADER")
        .Synonyms()
        .End();

    // The integers are taken in threes, so 1 0 0 1 1 0 is the two reflections 1 0 0 and 1 1 0. For
    // a cubic cell with a = 5.64 A they have d = 5.64 A and 5.64/sqrt(2) = 3.99 A.
    Page("HKL", "HKL")
        .Type("CALCULATION")
        .Put("arguments:", "3 integers h, k, l for each reflection")
        .Put("meaning:", "d_hkl, sinTheta/lambda, Q and, for a known\n"
                         "wavelength, theta and 2theta of the reflections")
        .Put("mandatory keyword:", "CELL")
        .Put("optional keywords:", "WAVE, SHIFT_2TH")
        .Put("examples:", "HKL 1 0 0\n"
                          "HKL 1 0 0 1 1 0")
        .Synonyms()
        .End();

    struct Intensity {
        // suffix goes into the name of the output file, NEG giving name_NEG.hkl. meaning is just
        // the start of a sentence that the loop below completes.
        std::string_view keyword, meaning, suffix;
    };
    for (const Intensity& i : {Intensity{"HKL_NEG", "the reflections of negative intensity", "NEG"},
                               Intensity{"HKL_POS", "the reflections of positive intensity", "POS"}}) {
        // The "\n" joined to the meaning puts "in the reflection file" on a second line, and the
        // one between the two keywords separates the examples.
        Page(i.keyword, i.keyword)
            .Type("OUTPUT")
            .Put("optional arguments:", ". a real value: the I/sigma threshold\n"
                                        ". OUT: list the reflections\n"
                                        ". WRITE: write them in name_" + std::string(i.suffix) + ".hkl")
            .Put("meaning:", std::string(i.meaning) + "\nin the reflection file")
            .Put("mandatory keyword:", "FILE")
            .Put("examples:", std::string(i.keyword) + "\n" + std::string(i.keyword) + " OUT")
            .Synonyms()
            .End();
    }

    Page("INSIDE", "INSIDE")
        .Type("CALCULATION")
        .Put("meaning:", "bring the atoms inside the unit cell (coordinates\n"
                         "from 0 to 1)")
        .Put("mandatory keyword:", "ATOM")
        .Put("example:", "INSIDE")
        .Synonyms()
        .End();

    // The listings of fixed tables.
    Family_Pages("OUTPUT",
                 {{"LIST_EXTI", "LIST_EXTI_RULE", "list the reflection conditions by number, as\nFIND_HKL_LIST takes them"},
                  {"LIST_KEYS", "LIST_KEYS", "list the VERNADIn keywords"},
                  {"LIST_LAUE", "LIST_LAUE", "list the Laue classes"},
                  {"LIST_MATR", "LIST_MAT", "list the transformation matrices of the table, by\nnumber (MATR #n), and the user matrices"},
                  {"LIST_SG", "LIST_SG", "list the space groups"}},
                 "", "", "");

    // The Fe3+ of the example uses the full 4 characters allowed for an ion. The SHANNON page
    // states the same limit.
    Page("MAG", "MAG")
        .Type("OUTPUT")
        .Put("argument:", "an ion (4 characters at most)")
        .Put("meaning:", "magnetic data of the ion")
        .Put("example:", "MAG Fe3+")
        .Synonyms()
        .End();

    Page("MATMUL", "MATMUL")
        .Type("CALCULATION")
        .Put("meaning:", "product of two matrices")
        .Put("remark:", "at the prompt the two matrices are asked, 9\n"
                        "components each, row by row")
        .Put("example:", "MATMUL")
        .Synonyms()
        .End();

    Page("MENDEL", "MENDEL")
        .Type("OUTPUT")
        .Put("arguments:", "chemical elements; PLOT as the last word: a plot\n"
                           "file of their scattering factors")
        .Put("meaning:", "features of the chemical elements")
        .Put("examples:", "MENDEL Si\n"
                          "MENDEL Si O PLOT")
        .Synonyms()
        .End();

    Page("MERGE", "MERGE")
        .Type("CALCULATION")
        .Put("optional argument:", "a crystal system (TRIC, MONO, ORTHO, TETRA, TRIG,\n"
                                   "HEXA, CUB): its primitive group is used")
        .Put("meaning:", "merge the equivalent reflections of the reflection\n"
                         "file")
        .Put("mandatory keywords:", "FILE, SPGR")
        .Put("examples:", "MERGE\n"
                          "MERGE MONO")
        .Synonyms()
        .End();

    // The listings of cell transformations.
    Family_Pages("CALCULATION",
                 {{"HEX_RHOMB", "HEX_RHOMB", "transform the hexagonal cell into the\nrhombohedral cell"},
                  {"MONOCLINIC", "MONOCLINIC", "the settings of the monoclinic cell: the\ntransformation matrices and their cells"},
                  {"PERMUT", "PERMUT", "the permutations of the cell axes: the\ntransformation matrices and their cells"},
                  {"RHOMB_HEX", "RHOMB_HEX", "transform the rhombohedral cell into the\nhexagonal cell"},
                  {"TRICLINIC", "TRICLINIC", "the settings of the triclinic cell: the\ntransformation matrices and their cells"},
                  {"TWIN_HEXA", "TWIN_HEXA", "the twin matrices of a hexagonal lattice"},
                  {"TWIN_PSEUDO_HEXA", "TWIN_PSEUDO_HEXA", "the twin matrices of a pseudo-hexagonal lattice"}},
                 "mandatory keyword:", "CELL", "MATR");

    Page("NIGGLI", "NIGGLI_CELL")
        .Type("CALCULATION")
        .Put("meaning:", "the Niggli cell of the lattice: the reduced primitive\n"
                         "cell (of the centred cell after a centred group)")
        .Put("mandatory keyword:", "CELL")
        .Put("optional keyword:", "SPGR")
        .Put("example:", "NIGGLI")
        .Synonyms()
        .End();

    Page("OBV_REV", "OBV_REV")
        .Type("CALCULATION")
        .Put("optional argument:", "the twin law: 1 or 2")
        .Put("meaning:", "obverse/reverse twinning test of a rhombohedral\n"
                         "lattice on the reflection file")
        .Put("mandatory keywords:", "CELL, FILE")
        .Put("examples:", "OBV_REV\n"
                          "OBV_REV 2")
        .Synonyms()
        .End();

    // Type("") would print a lone "keyword", so the label is written with Put and an empty value.
    // Put still makes one line of it, and Field trims the padding after the colon.
    Page("PAUSE", "PAUSE")
        .Put("type:", "")
        .Put("meaning:", "wait for the Enter key")
        .Put("example:", "PAUSE")
        .Synonyms()
        .End();

    // With Q = 2 pi/d, the example 2.5 gives d = 2.51 A and sinTheta/lambda = Q/(4 pi) = 0.199
    // A-1. The title QHKL differs from the look-up name Q_HKL, which the example uses.
    Page("Q_HKL", "QHKL")
        .Type("CALCULATION")
        .Put("argument:", "real values")
        .Put("meaning:", "Q_hkl (A-1) values")
        .Put("outputs:", "d_hkl (A), sinTheta/lambda (A-1), and theta (deg)\n"
                         "for a known wavelength")
        .Put("optional keyword:", "WAVE")
        .Put("example:", "Q_HKL 2.5")
        .Synonyms()
        .End();

    // The components may be fractions, as the 1/2 shows. 0 0 1/2 describes a modulation that
    // repeats after two cells along c.
    Page("QVEC", "QVEC")
        .Type("INPUT")
        .Put("arguments:", "3 real values: the components of the vector")
        .Put("meaning:", "propagation (modulation) wave vector")
        .Put("related keywords:", "STAR_K, WRITE_QVEC")
        .Put("example:", "QVEC 0 0 1/2")
        .Synonyms()
        .End();

    // The example takes a* and c*, so the result is the reciprocal angle beta*. In a monoclinic
    // cell it is 180 deg - beta.
    Page("REC_ANG", "REC_ANG")
        .Type("CALCULATION")
        .Put("arguments:", "6 real values: the components of two vectors of the\n"
                           "reciprocal space (a value may be a fraction)")
        .Put("meaning:", "angle between the two vectors")
        .Put("mandatory keyword:", "CELL")
        .Put("example:", "REC_ANG 1 0 0 0 0 1")
        .Synonyms()
        .End();

    // The references of devices and programs, written in the CIF.
    const auto references = [](std::string_view of) {
        // The fixed "\n" decides where the text breaks, as Put does not wrap. On the second line
        // "references of " takes 14 of the 53 characters that fit, so a name may have up to 39.
        return "write, as the CIF items of the data collection, the\nreferences of " + std::string(of);
    };
    // Family_Entry holds views, so the joined strings need an owner that outlives the call below,
    // and this array is that owner. The rows pick their text by index, so a string inserted in the
    // middle shifts all those after it.
    const std::string texts[] = {
        references("the CrysAlis absorption correction"), references("the APEXII diffractometer"),
        references("the D8 Venture diffractometer (Cu)"), references("the D8 Venture diffractometer (Mo)"),
        references("the EVALCCD programs"),               references("the DENZO/SCALEPACK programs"),
        references("the KappaCCD diffractometer"),        references("the SADABS program"),
        references("the SuperNova diffractometer"),       references("the SMART X2S diffractometer"),
        references("the Xcalibur diffractometer")};
    // The look-up names are in capitals, while the headers, and so the titles and examples, write
    // Cu and Mo in mixed case. Each row must keep the index of its own text: REF_EVAL goes with 4,
    // the EVALCCD programs, and REF_DENZO with 5, the DENZO/SCALEPACK programs.
    Family_Pages("OUTPUT",
                 {{"REF_ABS_CRYSALIS", "REF_ABS_CRYSALIS", texts[0]}, {"REF_APEX", "REF_APEX", texts[1]},
                  {"REF_D8_VENTURE_CU", "REF_D8_VENTURE_Cu", texts[2]}, {"REF_D8_VENTURE_MO", "REF_D8_VENTURE_Mo", texts[3]},
                  {"REF_EVAL", "REF_EVAL", texts[4]}, {"REF_DENZO", "REF_DENZO", texts[5]},
                  {"REF_KCCD", "REF_KCCD", texts[6]}, {"REF_SADABS", "REF_SADABS", texts[7]},
                  {"REF_SUPERNOVA", "REF_SUPERNOVA", texts[8]}, {"REF_X2S", "REF_X2S", texts[9]},
                  {"REF_XCALIBUR", "REF_XCALIBUR", texts[10]}},
                 "", "", "ACTA");

    Page("RESET", "RESET")
        .Type("INPUT")
        .Put("meaning:", "reset the data and the requests of the calculation")
        .Put("example:", "RESET")
        .Synonyms()
        .End();

    Page("RINT", "RINT")
        .Type("CALCULATION")
        .Put("optional argument:", "a crystal system (TRIC, MONO, ORTHO, TETRA, TRIG,\n"
                                   "HEXA, CUB): its simplest group becomes the\n"
                                   "current one")
        .Put("meaning:", "internal R factor of the reflection file in the\n"
                         "Laue class of the space group")
        .Put("mandatory keywords:", "FILE, SPGR")
        .Put("examples:", "RINT\n"
                          "RINT MONO")
        .Synonyms()
        .End();
}

// Two loops in this function use local structs instead of Family_Pages, because their rows need
// fields that Family_Entry lacks: the outputs of a conversion, or a line to type before the
// keyword in the example.
void Pages_S_To_X() {
    // The second value is relative to the strongest reflection. With 3 0.05 and a largest
    // intensity of 1000, the intensity limit is 0.05 x 1000 = 50, and the I/sigma limit is 3.
    Page("SEARCH_EXTI", "SEARCH_EXTI")
        .Type("CALCULATION")
        .Put("optional arguments:", "2 real values: the I/sigma limit and the fraction\n"
                                    "of the largest intensity (numbers or fractions)")
        .Put("meaning:", "search the systematic extinctions of the reflection\n"
                         "file: the reflection conditions it obeys")
        .Put("mandatory keyword:", "FILE")
        .Put("examples:", "SEARCH_EXTI\n"
                          "SEARCH_EXTI 3 0.05")
        .Synonyms()
        .End();

    // Without GET the search leaves the current group alone; with it, the most probable group
    // takes its place, and later keywords that use the group are affected. The entry is found
    // under SEARCH_SPGR, the longer name being only the title.
    Page("SEARCH_SPGR", "SEARCH_SPACE_GROUP")
        .Type("CALCULATION")
        .Put("optional arguments:", ". a crystal system: TRIC, MONO, ORTHO, TETRA,\n"
                                    "  TRIG (RHOMB), HEXA, CUB\n"
                                    ". 2 real values: the I/sigma limit and the\n"
                                    "  fraction of the largest intensity\n"
                                    ". GET: the most probable group becomes the\n"
                                    "  current one")
        .Put("meaning:", "search the space groups that the extinctions of the\n"
                         "reflection file allow, the most probable first")
        .Put("mandatory keyword:", "FILE")
        .Put("examples:", "SEARCH_SPGR MONO\n"
                          "SEARCH_SPGR MONO 3 0.05 GET")
        .Synonyms()
        .End();

    Page("SETTING", "SETTING")
        .Type("OUTPUT")
        .Put("meaning:", "write the settings read from vernadin.ini")
        .Put("example:", "SETTING")
        .Synonyms()
        .End();

    Page("SF_HKL", "SF_HKL")
        .Type("CALCULATION")
        .Put("arguments:", "3 integers h, k, l for each reflection")
        .Put("meaning:", "structure factors of the reflections")
        .Put("mandatory keywords:", "CELL, SPGR, ATOM, WAVE")
        .Put("optional keyword:", "BEAM")
        .Put("examples:", "SF_HKL 1 0 0\n"
                          "SF_HKL 1 0 1 1 1 0")
        .Synonyms()
        .End();

    // These keywords print information on the current group, so one need and one related keyword
    // fit the whole family. The text of SG_INFO has a "\n" because it would not fit in the 53
    // characters of one line.
    Family_Pages("OUTPUT",
                 {{"SG_ALL", "SG_ALL", "space group information with its extinction rules"},
                  {"SG_EXTI", "SG_EXTI", "reflection conditions of the space group"},
                  {"SG_INFO", "SG_INFO", "space group information: crystal system, Laue\nclass, point group and symmetry operators"},
                  {"SG_SUB", "SG_SUB", "subgroups of the space group"}},
                 "mandatory keyword:", "SPGR", "WRITE_SYM_OP");

    Page("SHANNON", "SHANNON")
        .Type("OUTPUT")
        .Put("argument:", "an ion (4 characters at most)")
        .Put("meaning:", "Shannon radii of the ion")
        .Put("example:", "SHANNON Fe3+")
        .Synonyms()
        .End();

    Page("SHIFT_2TH", "SHIFT_2TH")
        .Type("INPUT")
        .Put("argument:", "real value: the 2theta shift (deg)")
        .Put("meaning:", "shift added to every 2theta that HKL, SF_HKL and\n"
                         "GEN_HKL list")
        .Put("example:", "SHIFT_2TH 0.1")
        .Synonyms()
        .End();

    Page("SITE_INFO", "SITE_INFO")
        .Type("OUTPUT")
        .Put("optional arguments:", "atom labels, or ALL (the default), and the options\n"
                                    "RCF, MAG, RCF_MAG")
        .Put("meaning:", "site symmetry, multiplicity and equivalent\n"
                         "positions of the atoms")
        .Put("mandatory keywords:", "SPGR, ATOM")
        .Put("examples:", "SITE_INFO\n"
                          "SITE_INFO Si1")
        .Synonyms()
        .End();

    Page("SIZE", "SIZE")
        .Type("INPUT")
        .Put("arguments:", "3 real values: the crystal dimensions (mm, positive)")
        .Put("meaning:", "crystal size, for the absorption and transmission")
        .Put("related keywords:", "ABSORPTION, TRANSMISSION")
        .Put("example:", "SIZE 0.3 0.2 0.1")
        .Synonyms()
        .End();

    // The QVEC line belongs to the example, since the star is built from that vector: the
    // rotations of the space group are applied to it and the distinct results form the star.
    Page("STAR_K", "STAR_K")
        .Type("CALCULATION")
        .Put("meaning:", "star of the propagation wave vector in the space\n"
                         "group")
        .Put("mandatory keywords:", "QVEC, SPGR")
        .Put("examples:", "QVEC 0 0 1/2\n"
                          "STAR_K")
        .Synonyms()
        .End();

    // The values that give d_hkl and the angles, as D_HKL does.
    struct Value_Page {
        // keyword selects the entry and also decides, in the loop, how the WAVE field is labelled.
        // outputs differs between the rows because a quantity is not listed among its own results.
        std::string_view keyword, header, meaning, outputs, example;
    };
    for (const Value_Page& v :
         {Value_Page{"STL", "STL", "sinTheta/lambda (A-1) values", "d_hkl (A), Q (A-1), and theta (deg) for a\nknown wavelength", "STL 0.25"},
          Value_Page{"THETA", "THETA", "theta (deg) values", "d_hkl (A), Q (A-1), sinTheta/lambda (A-1)", "THETA 10 20"},
          Value_Page{"TWO_THETA", "TWO_THETA", "2theta (deg) values", "d_hkl (A), Q (A-1), sinTheta/lambda (A-1)", "2THETA 26.6"}}) {
        // A named page, because the label of the WAVE field is chosen between two chains of calls.
        // It is closed and its count stored at the end of each pass.
        Page page(v.keyword, v.header);
        page.Type("CALCULATION").Put("argument:", "real values").Put("meaning:", v.meaning).Put("outputs:", v.outputs);
        // STL gives d without a wavelength: 0.25 means d = 1/(2 x 0.25) = 2 A, and WAVE only adds
        // theta. An angle needs it from the start, by lambda = 2 d sinTheta: for 1.5406 A, 2theta
        // = 26.6 deg gives d = 1.5406/(2 sin 13.3) = 3.35 A.
        page.Put(v.keyword == "STL" ? "optional keyword:" : "mandatory keyword:", "WAVE")
            .Put("example:", v.example)
            .Synonyms()
            .End();
    }

    // B = 8 pi2 U, so UISO 0.0125 is a B of about 0.99 A2 and BISO 1.2 a U of about 0.0152 A2. The
    // order of the six values ends in 12 13 23, whereas SHELXL cards end in 23 13 12, so values
    // copied from such a card have to be reordered.
    Page("THERM", "THERM")
        .Type("CALCULATION")
        .Put("arguments:", "the kind, then the values:\n"
                           ". UISO or BISO: 1 value or more\n"
                           ". U_IJ, B_IJ or BETA_IJ: 6 values (11 22 33 12 13\n"
                           "  23), the cell being known")
        .Put("meaning:", "conversion of the atomic displacement parameters\n"
                         "into the other kinds")
        .Put("examples:", "THERM UISO 0.0125\n"
                          "THERM BISO 1.2\n"
                          "THERM U_IJ 0.01 0.012 0.011 0.001 0.002 0.003")
        .Synonyms()
        .End();

    Page("THERM_SHELX", "THERM_SHELX")
        .Type("CALCULATION")
        .Put("arguments:", "the kind, then the values, as for THERM")
        .Put("meaning:", "conversion of the displacement parameters, written\n"
                         "as SHELX cards")
        .Put("example:", "THERM_SHELX UISO 0.0125")
        .Synonyms()
        .End();

    Page("TITL", "TITL")
        .Type("INPUT")
        .Put("argument:", "character string")
        .Put("meaning:", "title of the job")
        .Put("example:", "TITL alpha-quartz")
        .Synonyms()
        .End();

    // The values are fractions of the axes and not lengths: with c = 5.4052 A, the 0.5 of the
    // example moves the atoms by 2.70 A along c.
    Page("TRANSLATION", "TRANSLATION")
        .Type("CALCULATION")
        .Put("arguments:", "3 real values: the translation (fractions of the\n"
                           "cell axes)")
        .Put("meaning:", "translate the atomic coordinates")
        .Put("mandatory keyword:", "ATOM")
        .Put("example:", "TRANSLATION 0 0 0.5")
        .Synonyms()
        .End();

    // The WRITE_* keywords print one group of the data in force.
    struct Write_Page {
        // needs is empty for a keyword that stands alone. before holds what is typed ahead of the
        // keyword in the example and, when it is not empty, must end in "\n", or the two would run
        // together on one line.
        std::string_view keyword, meaning, needs, before;
    };
    for (const Write_Page& w :
         {Write_Page{"WRITE_ADP", "write the atomic displacement parameters", "a CIF file read (READ_CIF)", "READ_CIF struct.cif\n"},
          Write_Page{"WRITE_BEAM", "write the incident beam", "", ""},
          Write_Page{"WRITE_CHEM", "write the chemical formula", "CHEM", "CHEM Si O2\n"},
          Write_Page{"WRITE_DEVICE", "write the diffractometer of the settings", "", ""},
          Write_Page{"WRITE_QVEC", "write the propagation wave vector", "QVEC", "QVEC 0 0 1/2\n"},
          Write_Page{"WRITE_SG", "write the space group", "SPGR", ""},
          Write_Page{"WRITE_WAVE", "write the wavelength", "WAVE", ""},
          Write_Page{"WRITE_ZUNIT", "write the number of formula units", "ZUNIT", "ZUNIT 3\n"}}) {
        // The keyword is its own title here, so these rows have no header field.
        Page page(w.keyword, w.keyword);
        page.Type("OUTPUT").Put("meaning:", w.meaning);
        if (!w.needs.empty()) page.Put("mandatory keyword:", w.needs);
        // When before is not empty the example has two lines, CHEM Si O2 and then WRITE_CHEM for
        // instance, and the label turns plural. WRITE_SG and WRITE_WAVE name a need but have no
        // line before, so they keep the singular label.
        page.Put(w.before.empty() ? "example:" : "examples:", std::string(w.before) + std::string(w.keyword))
            .Synonyms()
            .End();
    }

    Page("WRITE_CELL", "WRITE_CELL")
        .Type("OUTPUT")
        .Put("optional argument:", "CART (CART_A, CART_C): the cartesian frame too")
        .Put("meaning:", "write the cell parameters, the volume and the\n"
                         "reciprocal cell")
        .Put("mandatory keyword:", "CELL")
        .Put("examples:", "WRITE_CELL\n"
                          "WRITE_CELL CART_C")
        .Synonyms()
        .End();

    // These numbers are the n of labels such as O1_$3, so what such a label means depends on the
    // list of operators in force. After a change of space group the same n can stand for another
    // operator.
    Page("WRITE_SYM_OP", "WRITE_SYM_OP")
        .Type("OUTPUT")
        .Put("optional argument:", "SHELX: the operators as SHELX SYMM cards")
        .Put("meaning:", "write the symmetry operators, numbered as the _$n of\n"
                         "DIST and ANG take them")
        .Put("mandatory keyword:", "SPGR (or SYMM)")
        .Put("examples:", "WRITE_SYM_OP\n"
                          "WRITE_SYM_OP SHELX")
        .Synonyms()
        .End();

    Page("X_WAVE", "X_WAVE")
        .Type("OUTPUT")
        .Put("meaning:", "X-ray wavelengths of the anticathodes")
        .Put("related keywords:", "WAVE, BEAM")
        .Put("example:", "X_WAVE")
        .Synonyms()
        .End();
}

// The division of the pages into functions has no effect on the result: a page moved to another
// group still fills the same entry.
void Pages_Files_And_Commands() {
    // The examples are one sequence and go in this order: CREATE_INS writes the file that READ_INS
    // then reads.
    Page("READ_INS", "READ_INS")
        .Type("INPUT")
        .Put("argument:", "name of a SHELX file (.INS is added without an\n"
                          "extension; .RES files are read too), then the\n"
                          "optional words PYMOL and Q_PEAKS")
        .Put("meaning:", "read the cell, the space group (LATT and SYMM\n"
                         "cards), the content (SFAC, UNIT) and the atoms")
        .Put("related keywords:", "READ_CIF, CREATE_INS, ATOM_LIST")
        .Put("examples:", "CREATE_INS\n"
                          "READ_INS vernadin.ins")
        .Synonyms()
        .End();

    // The program is the whole rest of the line, so a path with blanks needs no quotes. The first
    // word decides which of the three programs is set.
    Page("SET", "SET")
        .Type("INPUT")
        .Put("arguments:", "BROWSER, EDITOR or PDFLATEX, then the program, its\n"
                           "path taken whole as typed")
        .Put("meaning:", "set the program that the calculator starts for web\n"
                         "pages and reports, for EDIT, or for LaTeX reports")
        .Put("related keywords:", "EDIT, WEB, REPORT, SETTING")
        .Put("examples:", "SET BROWSER firefox\n"
                          "SET EDITOR /usr/bin/vi")
        .Synonyms()
        .End();

    Page("SYST", "SYST")
        .Type("EXTERNAL")
        .Put("argument:", "a command of the system")
        .Put("meaning:", "run the command")
        .Put("example:", "SYST ls")
        .Synonyms()
        .End();

    Page("TRANSMISSION", "TRANSMISSION")
        .Type("CALCULATION")
        .Put("arguments:", "real values: path lengths in the crystal (mm)")
        .Put("meaning:", "transmission of the crystal along the path lengths,\n"
                         "from its absorption coefficient")
        .Put("related keywords:", "ABSORPTION, SIZE, CHEM")
        .Put("example:", "TRANSMISSION 0.1 0.2")
        .Synonyms()
        .End();

    // There is no example field: the lines SFAC Si O and UNIT 3 6 stand among the remarks, with 6
    // more blanks that Put keeps. UNIT is said to be no keyword at the prompt, yet the page needs
    // a help entry under this name, or nothing is stored.
    Page("UNIT", "UNIT")
        .Type("INPUT")
        .Put("arguments:", "real values: the numbers of atoms in the unit cell\n"
                           "of the species of the SFAC line, in the same order")
        .Put("meaning:", "content of the unit cell, with SFAC")
        .Put("remarks:", ". in a keyword file the UNIT line follows the SFAC\n"
                         "  line at once, in capitals:\n"
                         "      SFAC Si O\n"
                         "      UNIT 3 6\n"
                         ". at the prompt the numbers alone are typed at the\n"
                         "  question of SFAC; UNIT is no keyword there")
        .Put("related keyword:", "SFAC")
        .Synonyms()
        .End();
}

void Pages_Matrix_And_Web() {
    // The example matrix is diagonal and so equal to its transpose, which is why it describes the
    // same crystal with or without P4P. For other matrices the order matters: the second number is
    // u21 when read by columns and u12 when read by rows.
    Page("UB_MATRIX", "UB_MAT")
        .Put("arguments:", "9 real values: the orientation matrix UB, column by\n"
                           "column (u11 u21 u31 u12 ...); a 10th word\n"
                           "111213212223313233 (or P4P) gives it row by row")
        .Put("meaning:", "orientation matrix of the crystal")
        .Put("output:", "the direct and reciprocal cells deduced from it")
        .Put("examples:", "UB_MAT 0.2 0 0 0 0.2 0 0 0 0.2\n"
                          "UB_MAT 0.2 0 0 0 0.2 0 0 0 0.2 P4P")
        .Synonyms()
        .End();

    Page("WEB", "WEB")
        .Type("EXTERNAL")
        .Put("argument:", "a web page: VERNADIN, a name of the web table of\n"
                          "the settings, or an address")
        .Put("meaning:", "open the page with the browser of the settings")
        .Put("related keyword:", "SET")
        .Put("example:", "WEB https://www.iucr.org")
        .Synonyms()
        .End();
}

void Pages_Structure_Files() {
    // The examples are a chain: the structure is read from struct.cif, CREATE_CEL writes it to
    // struct_cif.CEL, and READ_CEL reads that file. The middle step fails to make sense without
    // the first, as CREATE_CEL needs a CIF file read.
    Page("READ_CEL", "READ_CEL")
        .Type("INPUT")
        .Put("argument:", "name of a PowderCell file (.CEL is added without an\n"
                          "extension)")
        .Put("meaning:", "read the cell, the space group and the atoms of the\n"
                         "file")
        .Put("related keywords:", "CREATE_CEL, READ_CIF, ATOM_LIST")
        .Put("examples:", "READ_CIF struct.cif\n"
                          "CREATE_CEL\n"
                          "READ_CEL struct_cif.CEL")
        .Synonyms()
        .End();
}

// Writes the same frame as Page, but directly on an Entry_Writer, so that the meaning can be
// wrapped; Put would leave it on one line. A change to the title frame in Page has to be made here
// as well.
void Short_Form(const Short_Entry& e) {
    Entry_Writer entry(e.keyword);
    entry.Line("");
    entry.Line("  > " + std::string(e.header) + ":");
    entry.Line("");
    entry.Line(Field("type:", std::string(e.type) + " keyword"));
    Wrapped_Field(entry, "meaning:", e.meaning);
    Wrapped_Field(entry, "identical keywords:", HELP_KEYWORD_SYNONYMS(e.keyword));
    // A short page has 7 lines when neither field wraps: three for the title, then the type, the
    // meaning, the synonyms and this blank line.
    entry.Line("");
}

}  // namespace

// The order of the calls is free as long as no keyword has two pages; otherwise the later one
// would replace the earlier. A second run writes the same entries again from their first line.
// Besides the help table, the shared rule table is involved, because Find_Hkl_List_Page calls
// DEF_HKL_RULE.
void DEF_KEYWORDS_LINES() {
    Full_Entry("MAN", Man_Entry);
    Full_Entry("MAN_HTML", Man_Html_Entry);
    Full_Entry("NEWS", News_Entry);
    Full_Entry("D_HKL", D_Hkl_Entry);
    Full_Entry("WAVE", Wave_Entry);
    Input_Pages();
    Calculation_Pages();
    Find_Hkl_List_Page();
    Matrix_Pages();
    Output_Pages();
    Pages_A_To_F();
    Pages_H_To_R();
    Pages_S_To_X();
    Pages_Files_And_Commands();
    Pages_Matrix_And_Web();
    Pages_Structure_Files();
    // A keyword in this table must not also have a full page above: this loop runs last, so the
    // short form would overwrite the longer one.
    for (const Short_Entry& e : Short_Entries) Short_Form(e);
}

}  // namespace Calculator
