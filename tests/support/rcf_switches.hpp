// The switches of a control file by the names of its heading lines ("!Ipr Ppl Ioc ...",
// "!Mat Rcf NLI ..."): each name takes the value below it, in either layout.
#pragma once

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"

namespace test_support {

inline std::map<std::string, std::string> Control_File_Switches(const std::string& text) {
    const std::vector<std::string> lines = Split_Lines(text);
    std::map<std::string, std::string> by_name;
    for (const char* heading : {"!Ipr Ppl Ioc", "!Mat Rcf"}) {
        for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
            if (lines[k].rfind(heading, 0) != 0) continue;
            std::vector<std::string> names, values;
            std::istringstream n(lines[k].substr(1)), v(lines[k + 1]);
            for (std::string w; n >> w;) names.push_back(w);
            for (std::string w; v >> w;) values.push_back(w);
            for (std::size_t i = 0; i < std::min(names.size(), values.size()); ++i) by_name[names[i]] = values[i];
        }
    }
    return by_name;
}

}  // namespace test_support
