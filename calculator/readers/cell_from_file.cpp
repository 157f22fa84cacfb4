#include "calculator/readers/cell_from_file.hpp"

#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/readers/cell_files.hpp"
#include "calculator/readers/saint_sadabs.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

enum class Kind { None, P4P, M50, CIF, INS, X, RMAT, HKM };

// The extension after the last "." of the file name (folders apart), upper case.
std::string Extension(std::string_view name) {
    const std::size_t folder = name.find_last_of("/\\");
    const std::size_t start = folder == std::string_view::npos ? 0 : folder + 1;
    const std::size_t point = name.rfind('.');
    if (point == std::string_view::npos || point < start) return {};
    return U_CASE(name.substr(point));
}

Kind Kind_Of(std::string_view name) {
    const std::string extension = Extension(name);
    if (extension == ".P4P") return Kind::P4P;
    if (extension == ".M50") return Kind::M50;
    if (extension == ".CIF" || extension == ".CIF_OD") return Kind::CIF;
    if (extension == ".INS" || extension == ".RES") return Kind::INS;
    if (extension == ".X") return Kind::X;
    if (extension == ".RMAT") return Kind::RMAT;
    if (extension == ".HKM") return Kind::HKM;
    return Kind::None;
}

// The kind's flag and the name kept for it.
void Record_Kind(Kind kind, const std::string& name) {
    auto& K = Shared_State().KEYWORD_FLAGS;
    K.CELL_FROM_FILE = true;
    switch (kind) {
        case Kind::P4P: K.CELL_FILE_P4P = true, K.CELL_P4P_FILE_NAME = name; break;
        case Kind::M50: K.CELL_FILE_M50 = true, K.CELL_M50_FILE_NAME = name; break;
        case Kind::CIF: K.CELL_FILE_CIF = true, K.CELL_CIF_FILE_NAME = name; break;
        case Kind::INS: K.CELL_FILE_INS = true, K.CELL_INS_FILE_NAME = name; break;
        case Kind::X: K.CELL_FILE_X = true, K.CELL_X_FILE_NAME = name; break;
        case Kind::RMAT: K.CELL_FILE_RMAT = true, K.CELL_RMAT_FILE_NAME = name; break;
        case Kind::HKM: K.CELL_FILE_HKM = true, K.CELL_HKM_FILE_NAME = name; break;
        case Kind::None: break;
    }
}

}  // namespace

Cell_File_Outcome READ_CELL_FROM_FILE(std::string_view argument) {
    auto& K = Shared_State().KEYWORD_FLAGS;
    K.CELL_FILE_P4P = K.CELL_FILE_M50 = K.CELL_FILE_CIF = K.CELL_FILE_INS = false;
    K.CELL_FILE_X = K.CELL_FILE_RMAT = K.CELL_FILE_HKM = K.CELL_FROM_FILE = false;
    const std::string name(LTMD_Text_Utilities::Trim_Blanks(argument));
    const Kind kind = Kind_Of(name);
    if (kind == Kind::None) return Cell_File_Outcome::Not_A_File;
    Record_Kind(kind, name);

    // A reader that could not find a cell leaves the cell as it was and ends the line: nothing is
    // echoed or reported as read, and a job that named the file has not run as written.
    const auto problem = [](std::string_view message, Cell_File_Outcome outcome) {
        WRITE_INFO_FRAMED(message);
        COUNT_FAILED_INPUT_FILE();
        return outcome;
    };
    // The CIF and SHELX readers say themselves why a file gives no cell (and count it): they took
    // one when they raised the cell flag, which is lowered for the call and given back otherwise.
    const auto read_by_structure_reader = [&K](auto&& read) {
        const bool cell_before = K.KEYWORD_CELL;
        K.KEYWORD_CELL = false;
        read();
        if (K.KEYWORD_CELL) return Cell_File_Outcome::Read;
        K.KEYWORD_CELL = cell_before;
        return Cell_File_Outcome::Problem;
    };
    switch (kind) {
        case Kind::P4P:
            READ_P4P_FILE(name);
            if (!K.FILE_READ_OK) return problem("   >>> Problem reading P4P file <<<", Cell_File_Outcome::Problem);
            break;
        case Kind::M50:
            READ_M50_FILE(name, K.FILE_READ_OK);
            if (!K.FILE_READ_OK) return problem("   >>> Problem reading M50 file <<<", Cell_File_Outcome::Problem);
            break;
        case Kind::CIF:
            return read_by_structure_reader([&name] {
                Run_Action(Shared_State().ACTIONS.READ_CIF_INPUT_FILE, "READ_CIF_INPUT_FILE", std::string_view(name), "out");
            });
        case Kind::INS:
            return read_by_structure_reader([&name] {
                Run_Action(Shared_State().ACTIONS.READ_INS_INPUT_FILE, "READ_INS_INPUT_FILE", std::string_view(name), "CELL");
            });
        case Kind::X:
            READ_X_INPUT_FILE(name, K.FILE_READ_OK);
            if (!K.FILE_READ_OK) return problem("   >>> Problem reading DENZO .x file", Cell_File_Outcome::Problem);
            break;
        case Kind::RMAT:
            READ_RMAT_INPUT_FILE(name, K.FILE_READ_OK);
            if (!K.FILE_READ_OK) return problem("   >>> Problem reading DIRAX .rmat file", Cell_File_Outcome::Problem);
            break;
        case Kind::HKM:
            READ_HKM_INPUT_FILE(name, K.FILE_READ_OK);
            if (!K.FILE_READ_OK) return problem("   >>> Problem reading HKLMERGE .hkm file", Cell_File_Outcome::Problem);
            break;
        case Kind::None: break;
    }
    return Cell_File_Outcome::Read;
}

}  // namespace Calculator
