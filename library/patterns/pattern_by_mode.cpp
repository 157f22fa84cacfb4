// Pattern reader by mode: file checks, the choice of reader and the descriptive texts.
#include "library/patterns/pattern_by_mode.hpp"

#include <string>

#include "library/maths/text_filenames.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/patterns/pattern_free.hpp"
#include "library/patterns/pattern_gsas.hpp"
#include "library/patterns/pattern_instrument.hpp"
#include "library/patterns/pattern_instrument_reading.hpp"
#include "library/patterns/pattern_time.hpp"
#include "library/patterns/pattern_xray.hpp"
#include "library/patterns/pattern_xysigma.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Diffraction_Patterns {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// The longest word of the table, TIMEVARIABLE, has exactly 12 characters; a longer word added
// there could not match.
constexpr std::size_t Mode_Length = 12;
// Room for ".XRDML", the dot included, the longest extension compared.
constexpr std::size_t Extension_Length = 6;
constexpr std::string_view Intensity_Legend = "Intensity (arb. units)";

// A new layout needs an enumerator here, a case in call_reader and a row in the mode table.
enum class Reader { Format1, Format3, Format4, Format5, Format6, Format8, UXD, XYSigma, GSAS, GSAS_TOF,
                    PANalytical, Time_Variable, Free_Format };

// The string views refer to literals, so the rows own no text and can be constants.
struct Mode_Row {
    std::string_view word;
    Reader reader;
    std::string_view kind, variable, x_legend, code;
    bool constant_step;  // set true after the read; false: left as the reader set it
};

constexpr std::string_view CW = "neutrons_cw";
constexpr std::string_view Theta = "2theta";
constexpr std::string_view Theta_Legend = "2theta(degrees)";

// The words are compared whole with an upper-cased mode, so they must be in capitals. Several
// words may share a reader, and the Instrument text then tells them apart by the mode as given.
constexpr Mode_Row Mode_Rows[] = {
    {"P02", Reader::Format3, CW, Theta, Theta_Legend, "  3  - ", true},
    {"P14", Reader::Format3, CW, Theta, Theta_Legend, "  3  - ", true},
    {"NLS", Reader::Format4, "xrays_cw", Theta, Theta_Legend, "  4  - ", true},
    {"Q02", Reader::Format5, CW, Theta, Theta_Legend, "  5  - ", true},
    {"P01", Reader::Format6, CW, Theta, Theta_Legend, "  6  - ", true},
    {"P03", Reader::Format6, CW, Theta, Theta_Legend, "  6  - ", true},
    {"Q01", Reader::Format6, CW, Theta, Theta_Legend, "  6  - ", true},
    {"Q03", Reader::Format6, CW, Theta, Theta_Legend, "  6  - ", true},
    {"P01OLD", Reader::Format1, CW, Theta, Theta_Legend, "  1  - ", true},
    {"P03OLD", Reader::Format1, CW, Theta, Theta_Legend, "  1  - ", true},
    {"OLDP01", Reader::Format1, CW, Theta, Theta_Legend, "  1  - ", true},
    {"OLDP03", Reader::Format1, CW, Theta, Theta_Legend, "  1  - ", true},
    {"DMC", Reader::Format8, CW, Theta, Theta_Legend, "  8  - ", true},
    {"HRPT", Reader::Format8, CW, Theta, Theta_Legend, "  8  - ", true},
    {"SOCABIM", Reader::UXD, "xrays_cw", Theta, Theta_Legend, "  9  - ", true},
    {"XYSIGMA", Reader::XYSigma, "unknown", "", "", " 10  - ", false},
    {"GSAS", Reader::GSAS, "constant_wavelength", Theta, Theta_Legend, " 12  - ", false},
    {"GSASTOF", Reader::GSAS_TOF, "neutrons_tof", "TOF", "TOF(micro-seconds)", " 12  - ", false},
    {"PANALYTICAL", Reader::PANalytical, "xrays_cw", Theta, Theta_Legend, " 13  - ", false},
    {"TIMEVARIABLE", Reader::Time_Variable, "xrays_cw", Theta, Theta_Legend, " 11  - ", false},
};

// Kept out of the table because it answers for every word not found there. Its code is the
// complete Instrument text, to which no mode is added.
constexpr Mode_Row Free_Format_Row = {"DEFAULT", Reader::Free_Format, "unknown", "", "", "  0  - Free format", true};

// The reference is to a constant of this file and stays valid. An empty mode matches no row and so
// gets the free format.
const Mode_Row& row_of(std::string_view mode) {
    for (const auto& row : Mode_Rows)
        if (row.word == mode) return row;
    return Free_Format_Row;
}

// The cut comes before the trimming, so blanks exposed by the cut go too: "ABC  DEF" at width 5
// gives "ABC".
std::string cut(std::string_view text, std::size_t width) { return std::string(Trim_Right(text.substr(0, width))); }

// The texts of a table row (all but the free format's).
void set_row_texts(const Mode_Row& row, std::string_view mode_as_given, Diffraction_Pattern& p) {
    p.Diffraction_Kind = row.kind;
    // For XYSIGMA the variable and the legends stay as its reader left them; the empty texts of
    // its row would otherwise erase them.
    if (row.reader != Reader::XYSigma) {
        p.Scattering_Variable = row.variable;
        p.X_Legend = row.x_legend;
        p.Y_Legend = Intensity_Legend;
    }
    // The code carries its own spacing: mode "p01" gives "  6  - p01".
    p.Instrument = cut(std::string(row.code) + std::string(mode_as_given), Instrument_Length);
    // The flag is raised but not cleared here, so a reader's own true value survives a row that
    // holds false.
    if (row.constant_step) p.Constant_Step = true;
}

// The abscissa of the last point read, for the choice between 2theta and TOF.
bool last_abscissa_above_180(const Diffraction_Pattern& p) {
    // The count is checked against X as well, so that a record whose arrays are shorter than its
    // Point_Count is not read beyond their end. Without points the answer is false, which leads to
    // 2theta.
    if (p.Point_Count < 1 || std::size_t(p.Point_Count) > p.X.size()) return false;
    return p.X[std::size_t(p.Point_Count - 1)] > 180.0f;
}

// The PANalytical reader by the file's extension; none for any other extension.
void read_panalytical(int unit, std::string_view file_name, Diffraction_Pattern& p) {
    const std::size_t dot = LTMD_Text_Utilities::Extension_Point(file_name);
    if (dot == std::string_view::npos) return;
    // Upper case makes ".xrdml" and ".XRDML" equal.
    const std::string extension = LTMD_Text_Utilities::Upper_Case_Copy(file_name.substr(dot, Extension_Length));
    if (extension == ".CSV") Read_Pattern_CSV(unit, p);
    else if (extension == ".UDF") Read_Pattern_UDF(unit, p);
    else if (extension == ".JCP") Read_Pattern_JCP(unit, p);
    else if (extension == ".XRDML") Read_Pattern_XRDML(unit, p);
}

// The file name matters to the PANalytical case alone and the bank text to GSAS_TOF alone; the
// other readers work from the unit.
void call_reader(Reader reader, int unit, std::string_view file_name, const std::string& bank, Diffraction_Pattern& p) {
    switch (reader) {
        case Reader::Format1: return Read_Pattern_Format1(unit, p);
        case Reader::Format3: return Read_Pattern_Format3(unit, p);
        case Reader::Format4: return Read_Pattern_Format4(unit, p);
        case Reader::Format5: return Read_Pattern_Format5(unit, p);
        case Reader::Format6: return Read_Pattern_Format6(unit, p);
        case Reader::Format8: return Read_Pattern_Format8(unit, p);
        case Reader::UXD: return Read_Pattern_UXD(unit, p);
        case Reader::XYSigma: return Read_Pattern_XYSigma(unit, p);
        case Reader::GSAS: return Read_Pattern_GSAS(unit, p);
        case Reader::GSAS_TOF: return Read_Pattern_GSAS(unit, p, bank);
        case Reader::PANalytical: return read_panalytical(unit, file_name, p);
        case Reader::Time_Variable: return Read_Pattern_Time_Variable(unit, p);
        case Reader::Free_Format: return Read_Pattern_Free_Format(unit, p);
    }
}

// The reader of the row, then the check that every point it kept holds finite numbers.
void run_reader(Reader reader, int unit, std::string_view file_name, const std::string& bank, Diffraction_Pattern& p) {
    call_reader(reader, unit, file_name, bank, p);
    // A pattern whose reader has already failed is not checked, so the reader's own message is the
    // one that remains.
    if (!Pattern_Error_Flag) Reading::Finite_Points(p);
}

}  // namespace

// The mode word selects a table row, the row selects the reader, and the row's texts are set
// before or after the read according to the reader. Failures before the open return at once; later
// ones run on to the close at the end.
void Read_Pattern_By_Mode(std::string_view file_name, Diffraction_Pattern& pattern, std::optional<std::string_view> mode) {
    Clear_Pattern_Error();
    const std::string name(Trim_Right(file_name));
    if (!runtime::File_Exists(name)) return Set_Pattern_Error(" The file " + name + " doesn't exist");

    const int unit = runtime::Free_Unit();
    runtime::Open_Options options;
    // The file must exist already and is opened for reading.
    options.status = runtime::Status::Old;
    options.access = runtime::Access::Read;
    if (unit < 0 || !runtime::Open(unit, name, options).ok())
        return Set_Pattern_Error(" Error opening the file: " + name);

    // Both separators split directories here.
    const std::size_t slash = name.find_last_of("\\/");
    if (slash == std::string::npos) {
        pattern.File_Name = cut(name, File_Name_Length);
        pattern.File_Path = ".\\";
    } else {
        pattern.File_Name = cut(std::string_view(name).substr(slash + 1), File_Name_Length);
        pattern.File_Path = std::string(std::string_view(name).substr(0, std::min(slash + 1, File_Name_Length)));
    }

    // Two forms of the mode are kept: given, in the caller's spelling, for the Instrument text,
    // and word, cut to 12 characters and upper-cased, for the table.
    const std::string_view given = mode ? Trim_Right(*mode) : std::string_view{};
    std::string word = mode ? cut(LTMD_Text_Utilities::Upper_Case_Copy(mode->substr(0, Mode_Length)), Mode_Length)
                            : std::string("DEFAULT");
    std::string bank;
    if (word.substr(0, 7) == "GSASTOF") {
        // Only one character after GSASTOF counts: GSASTOF3 reads bank 3.
        bank = word.size() > 7 ? "TOF" + word.substr(7, 1) : "TOF ";
        // The bank character is removed so that the table row is found by its exact word.
        word = "GSASTOF";
    }

    const Mode_Row& row = row_of(word);
    if (row.reader == Reader::PANalytical) {
        // The PANalytical readers' own texts prevail over the table's.
        set_row_texts(row, given, pattern);
        run_reader(row.reader, unit, name, bank, pattern);
    } else if (row.reader == Reader::Free_Format) {
        run_reader(row.reader, unit, name, bank, pattern);
        // After a failure the texts stay as the reader left them, unlike the table formats below,
        // which are labelled in either case.
        if (!Pattern_Error_Flag) {
            pattern.Diffraction_Kind = "unknown";
            pattern.Instrument = row.code;
            pattern.Constant_Step = true;
            if (pattern.Y_Legend.empty()) pattern.Y_Legend = Intensity_Legend;
            if (pattern.X_Legend.empty()) {
                // The reader's variable stays (the file's "Scattering variable:" Q or Energy,
                // else 2theta or TOF from the range) and names the axis.
                std::string& variable = pattern.Scattering_Variable;
                // An abscissa above 180 cannot be an angle 2theta in degrees, so a pattern ending
                // at 15000 is taken as time of flight.
                if (variable.empty()) variable = last_abscissa_above_180(pattern) ? "TOF" : "2theta";
                pattern.X_Legend = variable == "TOF"      ? std::string("TOF(micro-seconds)")
                                   : variable == "2theta" ? std::string(Theta_Legend)
                                                          : variable;
            } else if (pattern.Scattering_Variable.empty()) {
                pattern.Scattering_Variable = "2theta";
            }
        }
    } else {
        run_reader(row.reader, unit, name, bank, pattern);
        // Set after the read, so the row's texts replace what the reader stored in the same
        // fields.
        set_row_texts(row, given, pattern);
        // The reader's variable has priority; the range of the abscissae decides when it left
        // none.
        if (row.reader == Reader::XYSigma && !Pattern_Error_Flag && pattern.Scattering_Variable.empty())
            pattern.Scattering_Variable = last_abscissa_above_180(pattern) ? "TOF" : "2theta";
    }

    // Every path after a successful open comes here, so the unit is closed after a failed read
    // too.
    if (!runtime::Close(unit).ok()) Set_Pattern_Error(" Problems closing the data file: " + name);
}

}  // namespace LTMD_Diffraction_Patterns
