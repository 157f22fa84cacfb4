// Readings of the web-page and state-report keywords: the page that WEB opens, the options of
// WRITE_CELL and X_WAVE, and the knowledge each report needs before its flag is raised (cell,
// formula, modulation vector, space group, wavelength, formula units).
#include <algorithm>
#include <string>
#include <string_view>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

const std::string& Field(int i) { return Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i)]; }


// An empty line, the message, an empty line: a report whose data are missing.
// The address of a page of the web table of the settings, by its (upper-case) name; blank when
// the name is not in the table.
std::string Web_Table_Address(std::string_view name) {
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    const int count = std::clamp(s.WEB_count, 0, static_cast<int>(s.WEB_name.size()));
    for (int i = 0; i < count; ++i)
        if (Trim_Right(s.WEB_name[static_cast<std::size_t>(i)]) == name)
            return std::string(Trim_Right(s.WEB_address[static_cast<std::size_t>(i)]));
    return {};
}

// A line run at once asks for its own page only: a refused line starts no browser, on the page
// of an earlier line or on none. In a keyword file read whole a refused line leaves the
// request of an earlier line as it was.
void Read_Web() {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (Keyword_Line_Runs_At_Once()) F.KEYWORD_WEB = false;
    if (Shared_State().KEYWORD_LINE.NB_ARG == 0) {
        CHECK_ARG("0", "WEB");
        return;
    }
    const std::string_view name = Trim_Right(Field(0));
    std::string_view page;  // one of the two built-in pages, or none
    if (name.starts_with("ZENTRIX"))
        page = "ZENTRIX";
    else if (name.starts_with("VERNADIN"))
        page = "VERNADIN";
    std::string address;
    if (!page.empty()) {
        // The laboratory's page has no built-in address and the calculator's may be blank:
        // the settings' web table then gives it under the same name.
        if (page == "VERNADIN") address = std::string(Trim_Right(Shared_State().SETTINGS_DATA.VERNADIN_url));
        if (address.empty()) address = Web_Table_Address(page);
        if (address.empty()) {
            WRITE_INFO_FRAMED("  No web address known for " + std::string(page) + " !");
            return;
        }
    } else {
        address = Web_Table_Address(name);
        if (address.empty()) address = First_Typed_Argument();
    }
    F.WEB_PAGE_ADDRESS = address;
    F.KEYWORD_WEB = true;
}

// The CART options of WRITE_CELL. expert_form: the frame letter is read only from CART_A or
// CART_C style words (a "_" in the fifth column), as the expert form WC does.
void Read_Cell_Options(bool expert_form) {
    Keyword_Flags& F = Shared_State().KEYWORD_FLAGS;
    if (Shared_State().KEYWORD_LINE.NB_ARG > 0) {
        F.WRITE_CELL_CART = false;
        for (int i = 0; i < Shared_State().KEYWORD_LINE.NB_ARG; ++i) {
            const std::string_view word = Trim_Right(Field(i));
            if (!word.starts_with("CART")) continue;
            F.WRITE_CELL_CART = true;
            if (word.size() < 6) continue;
            if (expert_form && word[4] != '_') continue;
            if (word[5] == 'A' || word[5] == 'C') Shared_State().SETTINGS_DATA.cartesian_frame = Cartesian_Frame_Of(word[5]);
        }
    }
    F.KEYWORD_WRITE_CELL = true;
}

void Read_Write_Cell() { Read_Cell_Options(false); }

void Read_Write_Cell_Expert() {
    if (!Shared_State().SETTINGS_DATA.Expert_mode) {
        WRITE_INFO_FRAMED(" > Unknown " + std::string(Trim_Right(Shared_State().KEYWORD_LINE.INPUT_KEYWORD)) + " keyword !");
        return;
    }
    Read_Cell_Options(true);
}

// A line run at once that is refused shows nothing, whatever an earlier line asked for.
void Read_Write_Chem() {
    if (Keyword_Line_Runs_At_Once()) Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_CHEM = false;
    const std::string_view formula = Trim_Right(Shared_State().CONTENT_DATA.MOLECULE.formula);
    // "?" is the start-up value: no formula has been given.
    if (formula.empty() || formula == "?") {
        WRITE_INFO_FRAMED("  Chemical formula not known !");
        return;
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_CHEM = true;
}

void Read_Write_Qvec() {
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_QVEC) {
        WRITE_INFO_FRAMED("  QVEC has to be known for WRITE_QVEC keyword");
        return;
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_QVEC = true;
}

void Read_Write_Sg() {
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_SG) {
        WRITE_INFO_FRAMED("  SPGR keyword is mandatory for WRITE_SG keyword");
        return;
    }
    Shared_State().KEYWORD_FLAGS.LIST_SG_SYSTEM.fill(true);
    Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_SG = true;
}

void Read_Write_Wave() {
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE) {
        WRITE_INFO_FRAMED("  Wave has to be known for WRITE_WAVE keyword");
        return;
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_WAVE = true;
}

void Read_Write_Zunit() {
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT) {
        WRITE_INFO_FRAMED("  ZUNIT has to be known for WRITE_ZUNIT keyword");
        return;
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_ZUNIT = true;
}

void Read_Write_Device() { Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_DEVICE = true; }
void Read_Write_Beam() { Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_BEAM = true; }

void Read_Niggli() {
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_CELL) {
        WRITE_INFO_FRAMED(" CELL paramters has to be known");
        return;
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_NIGGLI = true;
}

void Read_Sir() { Shared_State().KEYWORD_FLAGS.KEYWORD_SIR = true; }
void Read_Version() { Shared_State().KEYWORD_FLAGS.KEYWORD_VER = true; }

// The anticathodes whose wavelengths X_WAVE lists: all without an argument, else those whose
// symbol begins an argument.
void Read_X_Wave() {
    Shared_State().KEYWORD_FLAGS.KEYWORD_X_WAVE = true;
    const int n = Shared_State().KEYWORD_LINE.NB_ARG;
    for (X_Target& target : Shared_State().X_TARGET) {
        target.write = n == 0;
        if (n == 0) continue;
        const std::string symbol = U_CASE(target.label.substr(0, 2));
        for (int i = 0; i < n && !target.write; ++i)
            if (!symbol.empty() && Field(i).substr(0, 2) == symbol) target.write = true;
    }
}

constexpr Keyword_Form Web_Report_Forms[] = {
    {"WEB", Read_Web},
    {"INTERNET", Read_Web},
    {"WRITE_CELL", Read_Write_Cell},
    {"OUTPUT_CELL", Read_Write_Cell},
    {"&WC", Read_Write_Cell},
    {"WC", Read_Write_Cell_Expert},
    {"WRITE_CHEM", Read_Write_Chem},
    {"WRITE_CHEMICAL_FORMULA", Read_Write_Chem},
    {"WRITE_MOLECULE", Read_Write_Chem},
    {"OUTPUT_CHEM", Read_Write_Chem},
    {"OUTPUT_CHEMICAL_FORMULA", Read_Write_Chem},
    {"OUTPUT_MOLECULE", Read_Write_Chem},
    {"WRITE_QVEC", Read_Write_Qvec},
    {"OUTPUT_QVEC", Read_Write_Qvec},
    {"WRITE_SG", Read_Write_Sg},
    {"WRITE_SPACE_GROUP", Read_Write_Sg},
    {"WRITE_WAVE", Read_Write_Wave},
    {"OUTPUT_WAVE", Read_Write_Wave},
    {"WRITE_Z", Read_Write_Zunit},
    {"WRITE_ZUNIT", Read_Write_Zunit},
    {"WRITE_DEVICE", Read_Write_Device},
    {"OUTPUT_DEVICE", Read_Write_Device},
    {"WRITE_BEAM", Read_Write_Beam},
    {"WRITE_INCIDENT_BEAM", Read_Write_Beam},
    {"NIGGLI", Read_Niggli},
    {"NIGGLI_CELL", Read_Niggli},
    {"SIR", Read_Sir},
    {"SIR97", Read_Sir},
    {"VER", Read_Version},
    {"VERSION", Read_Version},
    {"XRAYS_WAVELENGTH", Read_X_Wave},
    {"X_WAVE", Read_X_Wave},
};

}  // namespace

void Register_Web_Report_Keywords() { Register_Keyword_Forms(Web_Report_Forms); }

}  // namespace Calculator
