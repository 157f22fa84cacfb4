// Stand-ins of the automatic searches, whose build comes later: each records its call and says
// it is not available.
#include "plotter/shared/later_calls.hpp"
#include "plotter/treatment/treatments.hpp"

namespace Plotter {
namespace {

void Refuse(const char* routine, bool& status, std::string& message) {
    status = true;
    message = Later_Call(routine);
}

}  // namespace

void Auto_Peak_Search_Dialog(bool& status, std::string& message) { Refuse("Auto_Peak_Search_Dialog", status, message); }
void Auto_Satellite_Search_Dialog(bool& status, std::string& message) {
    Refuse("Auto_Satellite_Search_Dialog", status, message);
}
void Auto_Background_Dialog(bool& status, std::string& message) { Refuse("Auto_Background_Dialog", status, message); }
void Auto_Peaks_To_Fit_Dialog() { Later_Call_Box("Auto_Peaks_To_Fit_Dialog"); }

}  // namespace Plotter
