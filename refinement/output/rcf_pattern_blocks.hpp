// The pattern blocks of the control-file writer and the line writer its blocks share.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/format.hpp"
#include "platform/runtime/format_keeping_digits.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// Writes formatted lines on one unit and keeps whether every write succeeded, so that the
// file is only put in place when it was written whole. A value is written with the digits
// that read back to it (runtime::Write_Keeping_Digits), so that a file saved unchanged keeps
// the values it was read with; comment lines (`note`) keep their fixed fields. The blocks
// that write on a bare unit call runtime::Write_Keeping_Digits for the same reason.
struct RCF_Lines {
    int unit = -1;
    bool ok = true;
    template <class... A>
    void operator()(std::string_view format, const A&... items) {
        if (!runtime::Write_Keeping_Digits(unit, format, items...).ok()) ok = false;
    }
    template <class... A>
    void note(std::string_view format, const A&... items) {
        if (!runtime::Write(unit, format, items...).ok()) ok = false;
    }
};

// Wavelength, time-of-flight/energy and single-crystal/Laue information, the cycle block,
// background points, excluded regions, additional scattering factors, the number of refined
// parameters and the instrument and background blocks of every pattern. `classic` is the
// single-pattern layout the frame chose.
void Write_RCF_Pattern_Blocks(Refinement_Model::Refinement_Job& job, RCF_Lines& out, bool classic);

// The single-crystal or Laue information of pattern i (Uni 10).
void Write_RCF_Laue_Block(Refinement_Model::Refinement_Job& job, RCF_Lines& out, int i);

// The data file name of the next job of a sequential series: the number after the last "_"
// raised by one, without leading zeros ("x_0099" gives "x_100"); a name without such a
// number is returned as it is.
std::string Next_Series_File_Name(const std::string& name);

}  // namespace Refinement_Output
