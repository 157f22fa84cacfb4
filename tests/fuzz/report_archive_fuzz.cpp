// Fuzz target: the structural report's reading of its archive CIF: the item pass
// (GET_CIF_PARAMETERS with GET_CIF_VALUE), the loop scan (Scan_Report_Loop) on the keys of the
// report's tables, and then the tables themselves: when the input asks for a form, in the whole
// report (CREATE_STRUCTURAL_REPORT) on the same archive, else alone with every form off.
//
// Input: the first byte chooses the report forms (bit 0 HTML, bit 1 text, bit 2 LaTeX; none of
// them: no whole report) and bit 3 the long crystal-data table; the rest is archive.cif.
//
// Checks: nothing stops the program; the item pass keeps at most 192 operators and a block name
// of at most 32 characters; a scanned loop hands over its header (holding the key) before its
// rows and no row with more values than the header has items; the scan fails only on a line
// that opens a quote; after a whole report the report's switches are reset and its units
// closed.
// As every reader target: no file written but the log and the report files the input asks for,
// and the archive kept as it was (calculator_fuzz.hpp).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/report/report_cif_parameters.hpp"
#include "calculator/report/report_output.hpp"
#include "calculator/report/report_tables.hpp"
#include "calculator/report/structural_report.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "tests/fuzz/calculator_fuzz.hpp"

namespace {

constexpr std::string_view Archive = "archive.cif";

// True when some line of the archive, past its leading blanks, begins with a quote that the
// line does not close: the one form the loop scan refuses.
bool Has_Open_Quote_Line(std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && (line[first] == '\'' || line[first] == '"') &&
            line.find(line[first], first + 1) == std::string_view::npos)
            return true;
        start = end + 1;
    }
    return false;
}

void Check_Loop_Scan(const Calculator::Report_Archive_Text& archive, std::string_view text) {
    using namespace Calculator;
    for (const char* key : {"_atom_site_label", "_atom_site_aniso_label", "_geom_bond_atom_site_label_1",
                            "_geom_angle_atom_site_label_1", "_geom_torsion_atom_site_label_1",
                            "_geom_hbond_atom_site_label_D"}) {
        bool header_seen = false;
        const bool ok = Scan_Report_Loop(
            archive, key,
            [&](const std::vector<std::string>& header) {
                header_seen = true;
                const bool has_key = std::any_of(header.begin(), header.end(),
                                                 [&](const std::string& item) { return L_CASE(item) == L_CASE(key); });
                FUZZ_CHECK(has_key, std::string("a loop header without its key ") + key);
            },
            [&](const Report_Loop_Row& row) {
                FUZZ_CHECK(header_seen, std::string("a row before its loop header, key ") + key);
                FUZZ_CHECK(row.items != nullptr, "a row without its header");
                FUZZ_CHECK(row.values.size() <= row.items->size(),
                           "a row of " + std::to_string(row.values.size()) + " values in a loop of " +
                               std::to_string(row.items->size()) + " items");
                (void)row.Value(key);
            });
        FUZZ_CHECK(ok || Has_Open_Quote_Line(text), std::string("the loop scan failed on a readable archive, key ") + key);
    }
}

// The first input starts from the calculator's start-up state (calculator_fuzz::Start_Run); each
// later one resets only what the report changes (its switches, its state and the archive's
// values) and starts from new files and a new log.
void Start_Input() {
    using namespace Calculator;
    struct Start_State {
        Command_Line_Flags flags;
        Cif_Parameter cif;
        Structural_Report_State report;
    };
    static const Start_State start = [] {
        calculator_fuzz::Start_Run();
        return Start_State{Shared_State().COMMAND_LINE_FLAGS, Shared_State().CIF_PARAMETER,
                           Shared_State().STRUCTURAL_REPORT};
    }();
    static bool first = true;
    if (first) {
        first = false;
        return;
    }
    calculator_fuzz::Start_Files();
    Shared_State().COMMAND_LINE_FLAGS = start.flags;
    Shared_State().CIF_PARAMETER = start.cif;
    Shared_State().STRUCTURAL_REPORT = start.report;
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_REPORT = false;
    calculator_fuzz::Open_Log();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Calculator;
    if (size == 0) return 0;
    Start_Input();
    const std::uint8_t forms = data[0];
    const std::string_view text = fuzz_support::As_Text(data + 1, size - 1);
    calculator_fuzz::Write_Input(std::string(Archive), text);
    Reset_Structural_Report();
    Shared_State().SETTINGS_DATA.MY_BROWSER = {};
    Shared_State().SETTINGS_DATA.MY_PDFLATEX = {};
    Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME = std::string(Archive);

    try {
        FUZZ_CHECK(GET_CIF_PARAMETERS(), "the item pass refused an archive that exists");
        FUZZ_CHECK(Shared_State().STRUCTURAL_REPORT.OP_STRING.size() <= 192,
                   "operators kept: " + std::to_string(Shared_State().STRUCTURAL_REPORT.OP_STRING.size()));
        FUZZ_CHECK(Shared_State().STRUCTURAL_REPORT.data_block_name.size() <= 32,
                   "block name of " + std::to_string(Shared_State().STRUCTURAL_REPORT.data_block_name.size()) + " characters");
        FUZZ_CHECK(!runtime::Is_Connected(ARCHIVE_REPORT_UNIT), "the item pass left the archive open");
        // The archive is read once for the scans and the tables, as the report reads it.
        const std::shared_ptr<const Report_Archive_Text> archive = Read_Report_Archive(std::string(Archive));
        FUZZ_CHECK(archive->readable && archive->text == text, "the archive read for the tables is not the archive");
        Check_Loop_Scan(*archive, text);

        // The whole report runs these tables on the same archive, block name and operators,
        // with its forms on; an input that asks for no report runs them here, every form off.
        if ((forms & 7) == 0) {
            Report_Table_Source source;
            source.archive = std::string(Archive);
            source.archive_text = archive;
            source.data_block_name = Shared_State().STRUCTURAL_REPORT.data_block_name;
            source.OP_STRING = Shared_State().STRUCTURAL_REPORT.OP_STRING;
            (void)REPORT_ARCHIVE_TABLES(source);
        }
    } catch (const Calculator_Stop&) {
        FUZZ_CHECK(false, "reading the archive for the report stopped the program");
    }

    std::vector<std::string_view> allowed;
    if ((forms & 7) != 0) {
        Reset_Structural_Report();
        Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME = std::string(Archive);
        Shared_State().COMMAND_LINE_FLAGS.REPORT_HTML = (forms & 1) != 0;
        Shared_State().COMMAND_LINE_FLAGS.REPORT_TXT = (forms & 2) != 0;
        Shared_State().COMMAND_LINE_FLAGS.REPORT_LATEX = (forms & 4) != 0;
        Shared_State().COMMAND_LINE_FLAGS.REPORT_LONG = (forms & 8) != 0;
        try {
            CREATE_STRUCTURAL_REPORT();
        } catch (const Calculator_Stop&) {
            FUZZ_CHECK(false, "the report stopped the program");
        }
        const Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
        FUZZ_CHECK(!c.REPORT_HTML && !c.REPORT_TXT && !c.REPORT_LATEX && !c.REPORT_LONG,
                   "the report's switches outlive the report");
        FUZZ_CHECK(Shared_State().STRUCTURAL_REPORT.OP_STRING.empty(), "the report's operators outlive the report");
        for (const int unit : {HTML_REPORT_UNIT, TXT_REPORT_UNIT, LATEX_REPORT_UNIT, ARCHIVE_REPORT_UNIT})
            FUZZ_CHECK(!runtime::Is_Connected(unit), "the report left unit " + std::to_string(unit) + " open");
        allowed = {"archive_structural_report.HTML", "archive_structural_report.TXT", "archive_structural_report.LTX",
                   "Zentrix_logo.jpg", "Tarvel_logo.jpg"};
    }
    calculator_fuzz::Close_Units();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) {
        const std::string name = entry.path().filename().string();
        const bool known = name == "vernadin.log" || name == Archive ||
                           std::find(allowed.begin(), allowed.end(), name) != allowed.end();
        FUZZ_CHECK(known, "the report wrote the file " + name);
    }
    calculator_fuzz::Check_Input_Kept(std::string(Archive), text);
    return 0;
}
