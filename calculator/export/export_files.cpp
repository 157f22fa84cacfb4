#include "calculator/export/export_files.hpp"

#include <algorithm>

#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/console.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

std::string Export_File_Name(std::string_view input_file, std::string_view kind, std::string_view ending,
                             std::string_view fixed_name) {
    const std::string_view path = LTMD_Text_Utilities::Trim_Blanks(input_file);
    const std::string_view stem = File_Stem(path);
    if (stem.size() == path.size()) return std::string(fixed_name);
    return std::string(stem) + "_" + std::string(LTMD_Text_Utilities::Trim_Right(kind)) + std::string(ending);
}

std::string Left_Field(std::string_view text, std::size_t width) {
    std::string field(text.substr(0, std::min(text.size(), width)));
    field.resize(width, ' ');
    return field;
}

bool Write_Export_File(const std::string& name, const std::vector<std::string>& lines) {
    runtime::Whole_File file;
    if (file.Open(name))
        for (const std::string& line : lines) file.Check(runtime::Write_Line(file.Unit(), line));
    if (!file.Commit()) {
        WRITE_INFO("");
        WRITE_INFO("  !! " + name + " cannot be created.");
        WRITE_INFO("");
        return false;
    }
    return true;
}

}  // namespace Calculator
