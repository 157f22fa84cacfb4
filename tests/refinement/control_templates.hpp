// Control files whose varied values are placeholders {name}, kept in
// tests/refinement/data/templates/, and their text with the placeholders filled in.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/files.hpp"

namespace test_support {

// The template tests/refinement/data/templates/<name> as it stands (empty when it is missing).
inline std::string Control_Template(const std::string& name) {
    return Read_File(std::filesystem::path(REFINORA_RCF_DATA) / "templates" / name);
}

// Puts the text of every value for each placeholder {key} of `text`.
inline void Fill_Placeholder(std::string& text, const std::string& key, const std::string& value) {
    const std::string mark = "{" + key + "}";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
        text.replace(at, mark.size(), value);
}

// The template with each placeholder {key} of `values` replaced by its text.
inline std::string Filled_Template(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values) Fill_Placeholder(text, key, value);
    return text;
}

}  // namespace test_support
