// The tables of the structural report that copy loops of the archive CIF: atomic coordinates
// (Table 2), anisotropic displacements (Table 3), bond lengths (Table 4), angles (Table 5),
// torsion angles (Table 6) and hydrogen bonds (Table 7), with the numbered symmetry codes of
// equivalent atoms and their list of transformations. Values are printed as the archive gives
// them; the columns of a loop are taken by their item names, so a loop may list its items in
// any order. Each table scans the archive from its first line; the report reads the archive
// once and hands the same text to all its tables.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/report/report_output.hpp"

namespace Calculator {

// An archive read whole: its text in one buffer and its lines (without their end and a CR
// before it) as views into it. An archive that cannot be opened is not readable and has no lines.
struct Report_Archive_Text {
    bool readable = false;
    std::string text;
    std::vector<std::string_view> lines;
};
// The archive of that name, read once; the text never moves, so its line views stay valid as
// long as the pointer is held.
std::shared_ptr<const Report_Archive_Text> Read_Report_Archive(const std::string& archive);

// What a table needs of the report: the forms that are on (their report files open on the
// report units), the archive, its data-block name and its operators in file order.
struct Report_Table_Source {
    bool HTML = false, TXT = false, LATEX = false;
    std::string archive;                  // the archive CIF's name
    std::string report_folder;            // the folder of the report files; empty: the current one
    // The archive's text as the report read it; when there is none, each table reads the
    // archive by its name.
    std::shared_ptr<const Report_Archive_Text> archive_text;
    std::string data_block_name;          // the text after "data_"
    std::vector<std::string> OP_STRING;   // operator k of a code is OP_STRING[k-1]
    float torsion_limit = 170.0f;         // torsions of a larger magnitude are left out
};

// The report units of the three forms.
inline constexpr int Report_Html_Unit = HTML_REPORT_UNIT;
inline constexpr int Report_Txt_Unit = TXT_REPORT_UNIT;
inline constexpr int Report_Latex_Unit = LATEX_REPORT_UNIT;

// The site-symmetry codes of one table, numbered 1, 2, 3 ... in the order in which distinct
// codes first appear.
class Symmetry_Codes {
  public:
    struct Tag {
        int op = 0;
        std::array<int, 3> translation{};
    };
    // Forgets the codes of the previous table.
    void Clear();
    // The text printed after an atom's label for a code: empty for "." (the atom itself),
    // "_#" and the tag number for a code such as 2_655, 3 or 1_555; a code that does not
    // read as an operator and a translation is printed after "_" as it stands and numbered
    // nothing.
    std::string Register(std::string_view code);
    // True once a code has been numbered.
    bool Any() const { return !tags_.empty(); }
    const std::vector<Tag>& Tags() const { return tags_; }

  private:
    std::vector<std::string> codes_;
    std::vector<Tag> tags_;
};

// Decodes a code into an operator number and a lattice translation: 2_655 gives 2 and
// (1, 0, 0), 3 gives 3 and (0, 0, 0), a code with a "." and no "_" gives 1 and (0, 0, 0).
// False when the code reads as none of these forms.
bool GET_SYM_OP(std::string_view code, int& op, std::array<int, 3>& translation);
// The tag text of a number: "_#" and its digits.
std::string BUILD_STRING_N(int number);
// The list lines of the numbered codes, in every form that is on.
void WRITE_SYM_TRANSF(const Report_Table_Source& source, const Symmetry_Codes& codes);

// The tables; each returns false when a line of the archive cannot be read (the message has
// been given and the report must stop there).
bool REPORT_ATOMIC_COORDINATES(const Report_Table_Source& source);   // Table 2
bool REPORT_ANISOTROPIC_TABLE(const Report_Table_Source& source);    // Table 3
bool REPORT_BOND_TABLE(const Report_Table_Source& source);           // Table 4
bool REPORT_ANGLE_TABLE(const Report_Table_Source& source);          // Table 5
bool REPORT_TORSION_TABLE(const Report_Table_Source& source);        // Table 6
bool REPORT_HBOND_TABLE(const Report_Table_Source& source);          // Table 7
// Tables 2 to 7 in turn, up to the first that cannot read the archive.
bool REPORT_ARCHIVE_TABLES(const Report_Table_Source& source);

// The loop scan: for every loop of the archive whose header holds the key item (CIF names
// compare without case), on_header is called with the loop's item names, then on_row with the
// values of each row (a row may run over several lines). False after the read-error message.
struct Report_Loop_Row {
    const std::vector<std::string>* items = nullptr;
    std::vector<std::string> values;
    // The value of the named item in this row; "?" when the loop has no such item.
    std::string Value(std::string_view item) const;
};
bool Scan_Report_Loop(const std::string& archive, std::string_view key,
                      const std::function<void(const std::vector<std::string>&)>& on_header,
                      const std::function<void(const Report_Loop_Row&)>& on_row);
// The same scan on an archive already read.
bool Scan_Report_Loop(const Report_Archive_Text& archive, std::string_view key,
                      const std::function<void(const std::vector<std::string>&)>& on_header,
                      const std::function<void(const Report_Loop_Row&)>& on_row);

}  // namespace Calculator
