// The final value and deviation of a refined parameter, read from a job's listing.
#pragma once

#include <cstddef>
#include <string>

namespace test_support {

// The final value and deviation of the parameter `name` in the listing's list of them
// ("SYMBOLIC NAMES AND FINAL VALUES AND SIGMA OF REFINED PARAMETERS"); false when it is not there.
inline bool Final_Value(const std::string& listing, const std::string& name, double& value, double& sigma) {
    const std::size_t list = listing.find("SYMBOLIC NAMES AND FINAL VALUES AND SIGMA OF REFINED PARAMETERS");
    if (list == std::string::npos) return false;
    const std::size_t at = listing.find(" " + name + " ", list);
    if (at == std::string::npos) return false;
    const std::string line = listing.substr(at, listing.find('\n', at) - at);
    const std::size_t plus = line.find("+/-");
    if (plus == std::string::npos) return false;
    value = std::stod(line.substr(name.size() + 1, line.find('(') - name.size() - 1));
    sigma = std::stod(line.substr(plus + 3));
    return true;
}

}  // namespace test_support
