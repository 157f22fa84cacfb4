// The records of the refinement model's dynamic arrays: the parameter, reflection and
// pattern-point arrays a job holds.
#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Refinement_Model {

// A dynamic array of the model. The storage is the vector itself (so a one-dimensional array
// is used as a plain std::vector); the extents say how it is shaped. An element (row, inner,
// column) sits at row + Rows * (inner + Inner * column): the first index varies fastest and
// the last one, the pattern where there is one, selects a contiguous column. All indices are
// 0-based; VALX and SVALX hold parameters 0 to MaxPARAM, so parameter p sits at index p.
// Allocated tells an allocated array of no elements (a limit of zero) from a released one.
template <class T>
struct Model_Array : std::vector<T> {
    std::int64_t Rows = 0;
    std::int64_t Inner = 1;
    std::int64_t Columns = 0;
    bool Allocated = false;

    T& operator()(std::int64_t row, std::int64_t column) { return (*this)[Index(row, 0, column)]; }
    const T& operator()(std::int64_t row, std::int64_t column) const { return (*this)[Index(row, 0, column)]; }
    T& operator()(std::int64_t row, std::int64_t inner, std::int64_t column) {
        return (*this)[Index(row, inner, column)];
    }
    const T& operator()(std::int64_t row, std::int64_t inner, std::int64_t column) const {
        return (*this)[Index(row, inner, column)];
    }
    // Elements of one column (all rows and inner values of it).
    std::int64_t Column_Size() const { return Rows * Inner; }
    std::span<T> Column(std::int64_t column) {
        return std::span<T>(this->data() + column * Column_Size(), static_cast<std::size_t>(Column_Size()));
    }
    std::span<const T> Column(std::int64_t column) const {
        return std::span<const T>(this->data() + column * Column_Size(), static_cast<std::size_t>(Column_Size()));
    }

private:
    std::size_t Index(std::int64_t row, std::int64_t inner, std::int64_t column) const {
        return static_cast<std::size_t>(row + Rows * (inner + Inner * column));
    }
};

// A 4-byte logical of the model's arrays, held in one byte (std::vector<bool> packs bits and
// gives no contiguous columns).
using Logical_Flag = unsigned char;

// Further data of one reflection for single-crystal and integrated-intensity work.
struct Extra_SX_Info {
    float Value[15] = {};
};

// The weighting scheme of one pattern (the WGHT line): the refine switch and the six
// coefficients a to f in Coefficient[0] to Coefficient[5], at their defaults.
struct Weighting_Scheme {
    bool Refine = false;
    float Coefficient[6] = {0.2f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f / 3.0f};
};

// Arrays sized by the number of refinable parameters and of overlapping reflections.
struct Parameter_Arrays_Record {
    Model_Array<std::string> NAMPAR;  // MaxPARAM names, each whole (Parameter_Name_Length)
    Model_Array<int> ILI;             // MaxPARAM
    Model_Array<int> NUMPAR;          // MaxPARAM
    Model_Array<int> JPOUT;           // MaxPARAM
    Model_Array<int> IANA;            // MaxPARAM
    Model_Array<float> SHF;           // MaxPARAM
    Model_Array<float> VLIM1;         // MaxPARAM, lower box limits
    Model_Array<float> VLIM2;         // MaxPARAM, upper box limits
    Model_Array<Logical_Flag> VL_Ch;  // MaxPARAM
    Model_Array<float> DERIV;         // MaxPARAM
    Model_Array<float> VX;            // MaxPARAM
    Model_Array<float> DVX;           // MaxPARAM
    Model_Array<float> VALX;          // 0..MaxPARAM
    Model_Array<float> SVALX;         // 0..MaxPARAM
    Model_Array<float> RJAC;          // MaxPARAM x MaxPARAM
    Model_Array<float> TANN;          // MaxOVERL
    Model_Array<float> TANN2;         // MaxOVERL
    Model_Array<float> HSS;           // MaxOVERL
    Model_Array<float> DERSTO;        // MaxOVERL x MaxPARAM
    Model_Array<float> SOLUC;         // MaxPARAM x NSOL
    // The allocation these arrays come from: a number no other allocation of the process
    // takes (0: none), so that what was kept for DERSTO's contents (the stored reflection
    // rows) is never taken for a later allocation's, even one at the same address.
    std::uint64_t Generation = 0;
};

// Arrays sized by the reflections of a pattern; most have the pattern as last index.
struct Reflection_Arrays_Record {
    Model_Array<Logical_Flag> SPEC_REF;      // MaxREFLX x NPATT
    Model_Array<int> IREFS;                  // MaxREFLX x NPATT
    Model_Array<Extra_SX_Info> extraSXinfo;  // MaxREFLX x NPATT
    Model_Array<Weighting_Scheme> WGHT;      // NPATT
    Model_Array<int> MLT;                    // MaxREFLX x NPATT
    Model_Array<int> ICOD;                   // MaxREFLX x NPATT
    Model_Array<int> IHKL;                   // MaxREFLX x NPATT
    Model_Array<char> Code_ph;               // MaxREFLX x pattern slots of the build (80, editor 7)
    Model_Array<float> FF;                   // MaxREFLX x NPATT
    Model_Array<float> FHASEN;
    Model_Array<float> HALFL;
    Model_Array<float> HALFG;
    Model_Array<float> GAM;
    Model_Array<float> GGI;
    Model_Array<float> CCI;
    Model_Array<float> ALFI;
    Model_Array<float> BETI;
    Model_Array<float> SL_I;
    Model_Array<float> DL_I;
    Model_Array<float> ASFA;
    Model_Array<float> BSFA;
    Model_Array<float> FOBS;
    Model_Array<float> SIGM;
    Model_Array<float> CORR;
    Model_Array<float> REFS;                 // MaxREFLX x 6 x NPATT
    Model_Array<std::complex<float>> Mhv;    // 3 x MaxREFLX
};

// Arrays sized by the points of a pattern, pattern last.
struct Pattern_Point_Arrays_Record {
    Model_Array<float> TXV;  // MaxPOINT x NPATT
    Model_Array<float> Y;    // MaxPOINT x NPATT (two columns in a simulated-annealing job)
    Model_Array<float> VAR;  // MaxPOINT x max(2, NPATT) at allocation
    Model_Array<float> YC;
    Model_Array<float> BK;
    Model_Array<int> KR;
    Model_Array<int> IWW;
};

}  // namespace Refinement_Model
