// Stand-ins until the report of the irreps, its symbolic table and the text routines are built.
#include "tools/modalis/report/irreps_report.hpp"

namespace Modalis {

void Write_Little_Group_Irreps() {}

void Register_Phase_Symbol(float) {}

void Write_Symbolic_Irreps_Table() {}

void Write_Phase_Constants() {}

void Seitz_Symbol_Letters(std::string_view, std::string& result, std::string_view,
                          std::string* symbol) {
    result.clear();
    if (symbol) symbol->clear();
}

void Find_Word_Positions(std::string_view, std::string_view, int& count,
                         std::vector<int>* positions) {
    count = 0;
    if (positions) positions->clear();
}

void Find_Sign_Positions(std::string_view, int& count, std::vector<int>& positions) {
    count = 0;
    positions.clear();
}

}  // namespace Modalis
