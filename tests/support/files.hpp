// Reading whole files, and scratch report files on a unit, for tests that compare written
// output with fixtures.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/runtime/units.hpp"

namespace test_support {

// The bytes of a file as they stand (empty when it cannot be read).
inline std::string Read_File(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A unit connected for writing to a scratch file in the temporary directory; Output()
// closes the unit and returns what was written. The file goes when the object does.
class Report_File {
public:
    Report_File(int unit, const std::string& name)
        : unit_(unit), path_(std::filesystem::temp_directory_path() / ("refinora_" + name + ".txt")) {
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        opened_ = runtime::Open(unit_, path_.string(), options).ok();
    }
    ~Report_File() {
        runtime::Close(unit_);
        std::filesystem::remove(path_);
    }
    Report_File(const Report_File&) = delete;
    Report_File& operator=(const Report_File&) = delete;

    bool opened() const { return opened_; }
    std::string Output() {
        runtime::Close(unit_);
        return Read_File(path_);
    }

private:
    int unit_;
    std::filesystem::path path_;
    bool opened_ = false;
};

}  // namespace test_support
