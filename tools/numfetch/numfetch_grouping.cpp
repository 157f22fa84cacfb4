// Second phase of a job: which numors go into which output file (one per numor, all in one,
// blocks of a fixed size, or windows of temperature).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "platform/runtime/format.hpp"
#include "tools/numfetch/numfetch.hpp"

namespace Numfetch {

namespace {

// Windows of 2 dT centred at Tmin, Tmin + 2 dT, ...: a numor belongs to the window whose centre
// lies less than dT from its temperature; empty windows take no group number.
void Group_By_Temperature(float dT) {
    Numfetch_State& state = State();
    const int n = state.Numors_Read;
    std::vector<float> t(std::size_t(std::max(n, 0)));
    float tmin = FLT_MAX, tmax = -FLT_MAX;
    for (int j = 1; j <= n; ++j) {
        t[std::size_t(j - 1)] = Numor_Sample_Temperature_At(j);
        tmin = std::min(tmin, t[std::size_t(j - 1)]);
        tmax = std::max(tmax, t[std::size_t(j - 1)]);
    }
    Write_Log("");
    Write_Log(runtime::Format("(A,F8.4,A)", " => Adding numors by dT range: ", dT, " K"));
    Write_Log("");

    // The numors in rising temperature, so that each window looks only at its neighbourhood;
    // the test itself is the window's own, so the groups are those of a scan of every numor.
    std::vector<int> order(t.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const float x = t[std::size_t(a)], y = t[std::size_t(b)];
        if (std::isnan(x)) return false;  // a temperature that is no number goes last
        return std::isnan(y) || x < y;
    });
    std::size_t first = 0;
    float tc = tmin;
    int g = 1;
    while (tc + dT < tmax + 2.0f * dT) {
        const float below = tc - 2.0f * dT, above = tc + 2.0f * dT;
        while (first < order.size() && t[std::size_t(order[first])] < below) ++first;
        bool matched = false;
        for (std::size_t q = first; q < order.size() && !(t[std::size_t(order[q])] > above); ++q) {
            const int j = order[q];
            if (std::fabs(t[std::size_t(j)] - tc) < dT) {
                state.Numor_Group[std::size_t(j)] = g;
                state.Numor_Temperature[std::size_t(j)] = t[std::size_t(j)];
                matched = true;
            }
        }
        if (matched) ++g;
        // A centre that no longer grows (temperatures far beyond the window's precision) ends
        // the scan; the numors not reached are then in no window.
        const float next = tc + 2.0f * dT;
        if (!(next > tc)) break;
        tc = next;
    }
    state.Output_File_Count = g - 1;

    for (int j = 1; j <= n; ++j)
        Write_Log(runtime::Format("(A,I6.6,A,I5,A,F8.3)", "      Numor: ", Numor_Number_At(j), "  Interval: ",
                                  state.Numor_Group[std::size_t(j - 1)], " Temperature(K): ", state.Numor_Temperature[std::size_t(j - 1)]));

    if (std::find(state.Numor_Group.begin(), state.Numor_Group.end(), 0) != state.Numor_Group.end()) {
        LTMD_Messages::Show_Error_Box("Some Numors weren't selected to be added in a particular range");
        Write_Log("");
        Write_Log(" => WARNING! Some Numors weren't selected to be added in a particular range (check the following list!)");
        for (int j = 1; j <= n; ++j) {
            const std::string line = runtime::Format("(A,I6.6,A,I5)", "    Numor: ", Numor_Number_At(j), "  Interval: ",
                                                     state.Numor_Group[std::size_t(j - 1)]);
            Write_Screen(line);
            Write_Log(line);
        }
        Wait_For_Enter_And_Stop(Exit_Fatal);
    }
}

}  // namespace

int Numor_Number_At(int p) {
    Numfetch_State& state = State();
    return state.Powder_Instrument ? state.Powder_Numors[std::size_t(p - 1)].Numor : state.Sxtal_Numors[std::size_t(p - 1)].Numor;
}

float Numor_Sample_Temperature_At(int p) {
    Numfetch_State& state = State();
    return state.Powder_Instrument ? state.Powder_Numors[std::size_t(p - 1)].Temperatures[2]
                             : state.Sxtal_Numors[std::size_t(p - 1)].Temperatures[2];
}

void Group_Numors() {
    Numfetch_State& state = State();
    const int n = std::max(state.Numors_Read, 0);
    state.Numor_Group.assign(std::size_t(n), 0);
    state.Numor_Active.assign(std::size_t(n), false);
    state.Numor_Temperature.assign(std::size_t(n), 0.0f);
    state.Output_File_Count = 0;
    Write_Log(runtime::Format("(A,I6,A)", " => Allocated arrays for: ", n, " numors"));

    if (!state.Add_Numors) {
        for (int i = 1; i <= n; ++i) state.Numor_Group[std::size_t(i - 1)] = i;
        state.Output_File_Count = n;
    } else if (state.Add_Block_Size >= 1) {
        for (int i = 1; i <= n; ++i) state.Numor_Group[std::size_t(i - 1)] = (i - 1) / state.Add_Block_Size + 1;
        state.Output_File_Count = n / state.Add_Block_Size;
        Write_Log(runtime::Format("(A,I6,A,I6)", " => Number of files to be created by adding: ", state.Add_Block_Size,
                                  " numors at a time:", state.Output_File_Count));
    } else if (state.Add_Temperature_Window > 0.0f) {
        Group_By_Temperature(state.Add_Temperature_Window);
    } else {
        std::fill(state.Numor_Group.begin(), state.Numor_Group.end(), 1);
        state.Output_File_Count = 1;
        Write_Log(" => All Numors have been added in a single file");
    }

    const std::string time = runtime::Format("(A,F8.2,A)", " => CPU-time for copying-reading data: ",
                                             Processor_Time() - state.Job_Start_Time, " seconds");
    Write_Screen(time);
    Write_Log("");
    Write_Log(time);
    Write_Log("");
}

}  // namespace Numfetch
