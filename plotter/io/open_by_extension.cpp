// Reopening a file of the recent-files list by the opener its extension names.
#include "plotter/io/open_prf.hpp"
#include "plotter/io/pattern_files.hpp"

#include "library/maths/text_filenames.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"

#include <array>
#include <string>

namespace Plotter {

namespace {

constexpr std::size_t Extension_Width = 10;

// The extensions are compared exactly: only the all-lower and all-upper forms are known.
bool Listed(std::string_view extension, std::initializer_list<std::string_view> forms) {
    for (const std::string_view form : forms)
        if (extension == form) return true;
    return false;
}

}  // namespace

void Open_File_By_Extension(std::string_view file_name) {
    const std::string name(LTMD_Text_Utilities::Trim_Right(file_name));
    if (name.empty()) {
        LTMD_Messages::Show_Error_Box("Bad name: len_trim=0");
        return;
    }
    const std::size_t point = LTMD_Text_Utilities::Extension_Point(name);
    if (point == std::string::npos) {
        LTMD_Messages::Show_Error_Box("Bad name: without extension");
        return;
    }
    const std::string extension = name.substr(point, Extension_Width);
    if (Listed(extension, {".buf", ".BUF"}))
        Load_Buffer_File(name);
    else if (Listed(extension, {".dat", ".DAT", ".xy", ".XY", ".xys", ".XYS", ".bac", ".BAC", ".gss", ".GSS"}))
        Open_Data_Files(name);
    else if (Listed(extension, {".prf", ".PRF"}))
        Open_Prf_File(name);
    else
        LTMD_Messages::Show_Error_Box("Unknown file extension ");
}

}  // namespace Plotter
