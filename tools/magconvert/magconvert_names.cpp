// magconvert: names of the files of one conversion, and the list file.
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"
#include "tools/magconvert/magconvert.hpp"

namespace Magconvert {

using LTMD_Text_Utilities::Trim_Right;

Conversion_Names Derive_Conversion_Names(std::string_view input) {
    Conversion_Names names;
    // ".mcif" is looked for in the file's own name only: one in a directory name
    // ("data.mcif_dir/MnF2.mcif") would cut the job code there and put the control file
    // beside the directory, under another name.
    const std::size_t separator = input.find_last_of("/\\");
    const std::size_t name_start = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t p = input.find(".mcif", name_start);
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

bool Is_List_File_Name(std::string_view argument) { return argument.find(".buf") != std::string_view::npos; }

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
