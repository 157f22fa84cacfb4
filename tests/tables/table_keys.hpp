// Reads the row keys of the scattering tables from the fixture table_keys.txt.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace table_keys {

// The keys listed for a table, in row order; empty when the table is not in the file.
inline std::vector<std::string> Keys_Of(const std::string& table) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/table_keys.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name != table) continue;
        std::vector<std::string> keys;
        for (std::string key; words >> key;) keys.push_back(key);
        return keys;
    }
    return {};
}

}  // namespace table_keys
