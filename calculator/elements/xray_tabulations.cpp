/*
 * Prints fields of the shared element table for the first 96 elements and, when the matching
 * switch is set, writes the same values to plot files. The entry routine matches the kind, fills
 * the element table and only then calls the printing code that reads it. Member pointers select
 * the field, so the kinds share their loops. The plot code keeps its y values in a local vector,
 * but puts abscissas and point comments in the shared plot arrays and the file name in the shared
 * keyword flags.
 */
#include "calculator/elements/xray_tabulations.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "calculator/elements/element_table.hpp"
#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cgf_plot_file.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr int Tabulated_Elements = 96;  // H to Cm
// Must not be less than Tabulated_Elements: Plot_Arrays allocates this size, and indices up to 95
// are then written.
constexpr int Plot_Points = 100;        // size the plot-data arrays get at the entry of WRITE_DATA

using Column = std::array<float, X_Anticathode_Count> Atomic_Features_Type::*;

void Line(const std::string& text) { WRITE_INFO(Trim_Right(text)); }

// A symbol of ATOM at its printed width of 4 characters.
std::string Symbol_Field(const Atomic_Features_Type& entry) {
    // Cut first and padded afterwards, so that symbols of any length keep the columns aligned: "H"
    // becomes "H" and three blanks.
    std::string symbol = entry.SYMB.substr(0, std::min<std::size_t>(entry.SYMB.size(), 4));
    symbol.resize(4, ' ');
    return symbol;
}

// The plot-data arrays hold at least the tabulated elements (the entry of WRITE_DATA gives them
// 100 points; a call without it gets them here).
Cgf_Data_Arrays& Plot_Arrays() {
    Cgf_Data_Arrays& cgf = Shared_State().CGF_DATA;
    // Only the two arrays written in this code are tested; when both are large enough they are
    // used as they are.
    if (cgf.CGF_data_X.size() < std::size_t(Tabulated_Elements) ||
        cgf.CGF_data_string.size() < std::size_t(Tabulated_Elements))
        ALLOCATE_CGF_DATA_ARRAYS(Plot_Points);
    return cgf;
}

void Plot_File_Failed(std::string_view name) {
    WRITE_INFO("");
    WRITE_INFO("  !! " + std::string(Trim_Right(name)) + " cannot be created.");
    WRITE_INFO("");
}

// Built on the first call and shared by both X-ray tables. The order of the names must follow the
// order of the values in TICS and CAM.
const std::string& Anticathode_Header() {
    static const std::string header =
        "     Element               Ag             Mo             Cu             "
        "Ni             Co             Fe             Cr";
    return header;
}

// Q selects TICS or CAM, and its seven values are printed in stored order. Nothing is filtered
// here: an entry without a value shows its marker as -1.00000.
void Anticathode_Table(Column Q) {
    for (int i = 1; i <= Tabulated_Elements; ++i) {
        const Atomic_Features_Type& entry = Atom_Entry(i);
        Line(runtime::Format("(2X,I3,5X,A,7F15.5)", i, Symbol_Field(entry), entry.*Q));
    }
}

// The Y range of an X-ray plot file: the values the file plots (the 96 elements, every
// anticathode), the "no value" marker (-1) left out; 0 and 0 when no entry has a value. Entries
// beyond the plotted elements (Cf's cross sections) do not widen the range.
std::pair<float, float> Plotted_Range(Column Q) {
    // Marks whether a value has been accepted yet. The first one sets both limits, otherwise low
    // would stay at its initial 0: the values -1, 5, 2 give 5 and 5, then 2 and 5.
    bool any = false;
    float low = 0.0f, high = 0.0f;
    for (int i = 1; i <= Tabulated_Elements; ++i)
        for (const float value : Atom_Entry(i).*Q) {
            // The negated comparison also skips a NaN, which a test for value <= 0 would let
            // through.
            if (!(value > 0.0f)) continue;
            low = any ? std::min(low, value) : value;
            high = any ? std::max(high, value) : value;
            any = true;
        }
    return {low, high};
}

// X_rays_tics.cgf or X_rays_mac.cgf: the header, one pattern of the 96 elements per
// anticathode, the end line. Written whole: a failure leaves no partial file and is reported.
void Anticathode_Plot_File(std::string_view name, Column Q, std::string_view main, std::string_view unit) {
    Shared_State().KEYWORD_FLAGS.plot_file_name = std::string(name);
    Cgf_Data_Arrays& cgf = Plot_Arrays();
    // Found before the file is opened, since the YMIN YMAX line stands in the header, ahead of all
    // the patterns.
    const auto [y_min, y_max] = Plotted_Range(Q);

    runtime::Whole_File file;
    bool written = file.Open(name);
    if (written) {
        // Each line hands its result to Check and the loops carry on; the outcome is taken once,
        // from Commit after the end line.
        auto line = [&file](std::string_view text) { file.Check(runtime::Write_Line(file.Unit(), text)); };
        line("# MAIN LEGEND TEXT: " + std::string(main));
        line("# X LEGEND TEXT   : Atomic number");
        line("# Y LEGEND TEXT   : " + std::string(unit));
        line(runtime::Format("(A,1X,F6.2,1X,F6.2)", "#   XMIN XMAX     : ", 0.0f,
                             Cgf_Rounded_Maximum(float(Tabulated_Elements))));
        line(runtime::Format("(A,1X,F15.5,1X,F15.5)", "#   YMIN YMAX     : ", y_min, y_max));
        line(runtime::Format("(A,I6)", "# NUMBER OF PATTERNS: ", X_Anticathode_Count));
        // One vector serves all seven patterns, because each pass overwrites its 96 values.
        std::vector<float> y(static_cast<std::size_t>(Tabulated_Elements));
        for (int k = 1; k <= X_Anticathode_Count; ++k) {
            const std::size_t column = std::size_t(k - 1);
            line("#" + std::string(70, '-'));
            line(runtime::Format("(A,I6)", "# >>>>>>>> PATTERN #: ", k));
            line("#             TITLE : " + Shared_State().X_TARGET[column].label);
            line(runtime::Format("(A,I8)", "#  NUMBER OF POINTS : ", Tabulated_Elements));
            line("#            MARKER : 4");
            line("#              SIZE : 1.5");
            line("#             STYLE : 1");
            line("#   DATA: X Y COMM");
            // Element i goes to index i - 1 with abscissa i, so hydrogen is at index 0 with x = 1.
            // The abscissas repeat for each anticathode; the y values and comments change.
            for (int i = 1; i <= Tabulated_Elements; ++i) {
                const Atomic_Features_Type& entry = Atom_Entry(i);
                const std::size_t p = std::size_t(i - 1);
                y[p] = (entry.*Q)[column];
                cgf.CGF_data_X[p] = float(i);
                cgf.CGF_data_string[p] = runtime::Format("(A,A,F15.5)", Symbol_Field(entry), ": ", y[p]);
            }
            // The row writer returns only true or false, so a failure is turned into an I/O result
            // that Check can take like that of any other line.
            if (!CREATE_CGF_FILE_MULTI(file.Unit(), cgf.CGF_data_X, y, cgf.CGF_data_string, Tabulated_Elements))
                file.Check({runtime::Io_Result::Io_Failure, "a data row cannot be written"});
        }
        line("# END OF FILE");
        written = file.Commit();
    }
    if (written)
        Announce_Plot_File(name);
    else
        Plot_File_Failed(name);
}

// Each plot file follows its own table. With the plot switch set, the second file's name replaces
// the first in the shared flags.
void Xray_Tables() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    WRITE_INFO("                    total interaction cross section (in barns)");
    WRITE_INFO(Anticathode_Header());
    WRITE_INFO("");
    Anticathode_Table(&Atomic_Features_Type::TICS);
    if (K.DATA_XRAYS_PLOT)
        Anticathode_Plot_File("X_rays_tics.cgf", &Atomic_Features_Type::TICS, "Total X-rays interaction cross section",
                              "barns");

    WRITE_INFO("");
    WRITE_INFO("                    Mass attenuation coefficient (cm2/g)");
    WRITE_INFO(Anticathode_Header());
    WRITE_INFO("");
    Anticathode_Table(&Atomic_Features_Type::CAM);
    if (K.DATA_XRAYS_PLOT)
        Anticathode_Plot_File("X_rays_mac.cgf", &Atomic_Features_Type::CAM, "Mass attenuation coefficient", "cm2/g");
}

// Describes a tabulation of one field: the value to print and the switch for its plot are member
// pointers, so another such kind needs a row in Feature_Kinds, whose array size must grow with it.
struct Feature_Kind {
    std::string_view kind, header;
    float Atomic_Features_Type::*field;
    bool Keyword_Flags::*plot;
    std::string_view file;
};

// The first text of a row serves twice, as the key that the entry routine compares and as the
// legend given to the plot writer.
constexpr std::array<Feature_Kind, 3> Feature_Kinds{{
    {"density", "     Element        density", &Atomic_Features_Type::DENSITY, &Keyword_Flags::DATA_DENSITY_PLOT,
     "atomic_density.cgf"},
    {"radius", "     Element        atomic radius", &Atomic_Features_Type::RADIUS, &Keyword_Flags::DATA_RADIUS_PLOT,
     "atomic_radius.cgf"},
    {"weight", "     Element        weight", &Atomic_Features_Type::WEIGHT, &Keyword_Flags::DATA_WEIGHT_PLOT,
     "atomic_weight.cgf"},
}};

void Feature_Table(const Feature_Kind& kind) {
    WRITE_INFO(kind.header);
    WRITE_INFO("");
    for (int i = 1; i <= Tabulated_Elements; ++i) {
        const Atomic_Features_Type& entry = Atom_Entry(i);
        // kind.field is evaluated before the .* operator, so this reads the selected field of the
        // entry without parentheses.
        Line(runtime::Format("(2X,I3,5X,A,10X,F15.5)", i, Symbol_Field(entry), entry.*kind.field));
    }
    // The printed table does not depend on the switch; only the plot file does.
    if (!(Shared_State().KEYWORD_FLAGS.*kind.plot)) return;

    Shared_State().KEYWORD_FLAGS.plot_file_name = std::string(kind.file);
    Cgf_Data_Arrays& cgf = Plot_Arrays();
    std::vector<float> y(static_cast<std::size_t>(Tabulated_Elements));
    for (int i = 1; i <= Tabulated_Elements; ++i) {
        const Atomic_Features_Type& entry = Atom_Entry(i);
        const std::size_t p = std::size_t(i - 1);
        y[p] = entry.*kind.field;
        cgf.CGF_data_X[p] = float(i);
        cgf.CGF_data_string[p] = runtime::Format("(A,A,F15.5)", Symbol_Field(entry), ": ", y[p]);
    }
    // The writer reports a file it cannot write.
    if (CREATE_CGF_FILE(kind.file, cgf.CGF_data_X, y, cgf.CGF_data_string, Tabulated_Elements, kind.kind))
        Announce_Plot_File(kind.file);
}

}  // namespace

void WRITE_DATA_XRAYS_AND_FEATURES(std::string_view kind) {
    const std::string_view key = Trim_Right(kind);
    if (key == "xrays") {
        // The table is filled before anything reads it. The second argument is true for this kind,
        // which prints TICS and CAM, and false for the one-field kinds.
        Fill_Element_Table(false, true);
        Xray_Tables();
        return;
    }
    // A kind that matches no row leaves the loop with nothing filled or printed.
    for (const Feature_Kind& feature : Feature_Kinds)
        if (key == feature.kind) {
            Fill_Element_Table(false, false);
            Feature_Table(feature);
            return;
        }
}

}  // namespace Calculator
