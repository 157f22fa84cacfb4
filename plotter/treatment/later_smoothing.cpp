// Stand-ins of the smoothing and the profile arithmetic, whose build comes later: each records
// its call and says it is not available.
#include "plotter/shared/later_calls.hpp"
#include "plotter/treatment/treatments.hpp"

namespace Plotter {
namespace {

void Refuse(const char* routine, bool& status, std::string& message) {
    status = true;
    message = Later_Call(routine);
}

}  // namespace

void Smooth_Polynomial_Dialog() { Later_Call_Box("Smooth_Polynomial_Dialog"); }
void Smooth_Fourier_Dialog() { Later_Call_Box("Smooth_Fourier_Dialog"); }
void Sum_Or_Average_Profiles(int, bool& status, std::string& message) {
    Refuse("Sum_Or_Average_Profiles", status, message);
}
void Difference_Of_Profiles(bool& status, std::string& message) { Refuse("Difference_Of_Profiles", status, message); }
void Multiply_Profiles_Dialog(bool& status, std::string& message) {
    Refuse("Multiply_Profiles_Dialog", status, message);
}
void Efficiency_Correction(bool& status, std::string& message) { Refuse("Efficiency_Correction", status, message); }

}  // namespace Plotter
