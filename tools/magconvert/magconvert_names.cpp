// magconvert: names of the files of one conversion, and the list file.
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"
#include "tools/magconvert/magconvert.hpp"

namespace Magconvert {

using LTMD_Text_Utilities::Trim_Right;

namespace {

// Where the file's own name starts in a path: extensions are looked for from there only, so that
// one in a directory name ("data.mcif_dir/MnF2.mcif", "run.buf_old/MnF2.mcif") counts for nothing.
std::size_t File_Name_Start(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

}  // namespace

Conversion_Names Derive_Conversion_Names(std::string_view input) {
    Conversion_Names names;
    // ".mcif" in a directory name would cut the job code there and put the control file beside
    // the directory, under another name.
    const std::size_t p = input.find(".mcif", File_Name_Start(input));
    if (p != std::string_view::npos) {
        names.Mcif_Name = std::string(Trim_Right(input));
        names.Job_Code = std::string(Trim_Right(input.substr(0, p)));
    } else {
        names.Job_Code = std::string(Trim_Right(input));
        names.Mcif_Name = names.Job_Code + ".mcif";
    }
    names.Rcf_Name = names.Job_Code + ".rcf";
    return names;
}

bool Is_List_File_Name(std::string_view argument) {
    return argument.find(".buf", File_Name_Start(argument)) != std::string_view::npos;
}

bool Read_Name_List(std::string_view list_file, std::vector<std::string>& names, bool* more) {
    names.clear();
    if (more) *more = false;
    const int unit = runtime::Free_Unit();
    if (unit < 0) return false;
    runtime::Open_Options options;
    options.status = runtime::Status::Old;
    options.access = runtime::Access::Read;
    if (!runtime::Open(unit, Trim_Right(list_file), options).ok()) return false;
    std::string line;
    while (static_cast<int>(names.size()) < Max_List_Entries && runtime::Read_Line(unit, line).ok())
        names.emplace_back(Trim_Right(line));
    if (more && static_cast<int>(names.size()) == Max_List_Entries) *more = runtime::Read_Line(unit, line).ok();
    runtime::Close(unit);
    return true;
}

}  // namespace Magconvert
