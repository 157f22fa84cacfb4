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

// The phase of a control file given by generator lines instead of by its symbol alone: its
// control line, `control` written up to its Isy of 0, takes Isy -1, and the header line
// (Nsym Cen Laue MagMat) and the GEN lines follow the space-group line. False when the file
// has no such control line or no space-group line.
inline bool Phase_By_Generators(std::string& rcf, const std::string& control, const std::string& header,
                                const std::vector<std::string>& lines) {
    const std::size_t at = rcf.find(control);
    const std::string symbol = "<--Space group symbol\n";
    const std::size_t after = rcf.find(symbol);
    if (at == std::string::npos || after == std::string::npos || control.size() < 4 ||
        control.substr(control.size() - 4) != "   0")
        return false;
    rcf.replace(at + control.size() - 4, 4, "  -1");
    std::string block = "!Nsym Cen Laue MagMat\n" + header + "\n!\n";
    for (const std::string& l : lines) block += l + "\n";
    rcf.insert(after + symbol.size(), block);
    return true;
}

}  // namespace test_support
