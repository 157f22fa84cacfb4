// Allocation and release of the calculator's two groups of run-time sized work arrays: the
// plot-data arrays and the reflection arrays. Each array is freed, then allocated whole with
// the requested extent (never below 0); a failed allocation names the array and stops. A
// reflection array that already holds exactly that extent (a second reflection file of the job,
// or the next job at the same setting) is set back to value-initialised entries in place, which
// leaves it as a new allocation would, without giving its memory back and asking for it again.
#include <algorithm>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "calculator/shared/global_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

template <typename T>
void Free_Array(std::vector<T>& array) {
    std::vector<T>().swap(array);
}

// Frees the array, then gives it `extent` entries; reports the array by name and stops when the
// memory cannot be had.
template <typename T>
void Allocate_Array(std::vector<T>& array, std::size_t extent, std::string_view name) {
    Free_Array(array);
    try {
        if (!Shared_State().Fail_Allocation_Of.empty() && Shared_State().Fail_Allocation_Of == name) throw std::bad_alloc();
        array.resize(extent);
    } catch (const std::bad_alloc&) {
        WRITE_ALLOC_ERROR(name);
    } catch (const std::length_error&) {
        WRITE_ALLOC_ERROR(name);
    }
}

// As Allocate_Array; an array of exactly `extent` entries (and no more storage) is given
// value-initialised entries in place. A text entry keeps its storage, as it would after an
// assignment.
template <typename T>
void Reset_Or_Allocate_Array(std::vector<T>& array, std::size_t extent, std::string_view name) {
    const bool refused = !Shared_State().Fail_Allocation_Of.empty() && Shared_State().Fail_Allocation_Of == name;
    if (refused || array.size() != extent || array.capacity() != extent) {
        Allocate_Array(array, extent, name);
        return;
    }
    std::fill(array.begin(), array.end(), T{});
}

}  // namespace

void ALLOCATE_CGF_DATA_ARRAYS(int n) {
    const std::size_t extent = static_cast<std::size_t>(std::max(n, 0));
    Cgf_Data_Arrays& cgf = Shared_State().CGF_DATA;
    Allocate_Array(cgf.CGF_data_X, extent, "CGF_data_X");
    Allocate_Array(cgf.CGF_data_Y, extent, "CGF_data_Y");
    Allocate_Array(cgf.CGF_data_h, extent, "CGF_data_h");
    Allocate_Array(cgf.CGF_data_k, extent, "CGF_data_k");
    Allocate_Array(cgf.CGF_data_l, extent, "CGF_data_l");
    Allocate_Array(cgf.CGF_data_string, extent, "CGF_data_string");
    cgf.allocated = true;
}

void DEALLOCATE_CGF_DATA_ARRAYS() {
    Cgf_Data_Arrays& cgf = Shared_State().CGF_DATA;
    if (!cgf.allocated) return;
    Free_Array(cgf.CGF_data_X);
    Free_Array(cgf.CGF_data_Y);
    Free_Array(cgf.CGF_data_h);
    Free_Array(cgf.CGF_data_k);
    Free_Array(cgf.CGF_data_l);
    Free_Array(cgf.CGF_data_string);
    cgf.allocated = false;
}

void ALLOCATE_HKL_ARRAYS() {
    const std::size_t extent = static_cast<std::size_t>(std::max(Shared_State().SETTINGS_DATA.Max_ref, 0));
    Hkl_Arrays& hkl = Shared_State().HKL_ARRAYS;
    // A failure part-way leaves the group marked allocated: the arrays already made are kept,
    // and the program stops anyway.
    hkl.allocated = true;
    Reset_Or_Allocate_Array(hkl.h, extent, "h");
    Reset_Or_Allocate_Array(hkl.k, extent, "k");
    Reset_Or_Allocate_Array(hkl.l, extent, "l");
    Reset_Or_Allocate_Array(hkl.code, extent, "code");
    Reset_Or_Allocate_Array(hkl.F2, extent, "F2");
    Reset_Or_Allocate_Array(hkl.sig_F2, extent, "sig_F2");
    Reset_Or_Allocate_Array(hkl.E, extent, "E");
    Reset_Or_Allocate_Array(hkl.E2, extent, "E2");
    Reset_Or_Allocate_Array(hkl.E3, extent, "E3");
    Reset_Or_Allocate_Array(hkl.E4, extent, "E4");
    Reset_Or_Allocate_Array(hkl.E5, extent, "E5");
    Reset_Or_Allocate_Array(hkl.E6, extent, "E6");
    Reset_Or_Allocate_Array(hkl.sinTheta_lambda, extent, "sinTheta_lambda");
    Reset_Or_Allocate_Array(hkl.d_hkl, extent, "d_hkl");
    Reset_Or_Allocate_Array(hkl.Theta_hkl, extent, "Theta_hkl");
    Reset_Or_Allocate_Array(hkl.HKL_string, extent, "HKL_string");
    Reset_Or_Allocate_Array(hkl.HKL_line, extent, "HKL_line");
    Reset_Or_Allocate_Array(hkl.HKL_flag, extent, "HKL_flag");
    Reset_Or_Allocate_Array(hkl.HKL_good, extent, "HKL_good");
    Reset_Or_Allocate_Array(hkl.cos_dir, extent, "cos_dir");
    Reset_Or_Allocate_Array(hkl.I_sigma, extent, "I_sigma");
    Reset_Or_Allocate_Array(hkl.I_, extent, "I_");
    Reset_Or_Allocate_Array(hkl.HKL_search_ok, extent, "HKL_search_ok");
}

void DEALLOCATE_HKL_ARRAYS() {
    Hkl_Arrays& hkl = Shared_State().HKL_ARRAYS;
    if (!hkl.allocated) return;
    Free_Array(hkl.h);
    Free_Array(hkl.k);
    Free_Array(hkl.l);
    Free_Array(hkl.code);
    Free_Array(hkl.F2);
    Free_Array(hkl.sig_F2);
    Free_Array(hkl.E);
    Free_Array(hkl.E2);
    Free_Array(hkl.E3);
    Free_Array(hkl.E4);
    Free_Array(hkl.E5);
    Free_Array(hkl.E6);
    Free_Array(hkl.sinTheta_lambda);
    Free_Array(hkl.d_hkl);
    Free_Array(hkl.Theta_hkl);
    Free_Array(hkl.HKL_string);
    Free_Array(hkl.HKL_line);
    Free_Array(hkl.HKL_flag);
    Free_Array(hkl.HKL_good);
    Free_Array(hkl.cos_dir);
    Free_Array(hkl.I_sigma);
    Free_Array(hkl.I_);
    Free_Array(hkl.HKL_search_ok);
    hkl.allocated = false;
}

void WRITE_ALLOC_ERROR(std::string_view name) {
    // On the screen only, not in the log.
    std::cout << "   ! Problem to allocate memory for " << LTMD_Text_Utilities::Trim_Right(name)
              << " array. Program will be stopped!" << std::endl;
    STOP_PROGRAM(1);
}

}  // namespace Calculator
