// The current folder and the time a file was last written, asked without exceptions.
#include "platform/runtime/folders.hpp"

#include <system_error>

namespace runtime {

std::string Current_Folder() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string() : here.string();
}

std::optional<std::filesystem::file_time_type> Last_Write_Time(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return time;
}

}  // namespace runtime
