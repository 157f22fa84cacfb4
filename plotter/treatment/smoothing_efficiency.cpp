// The efficiency file: records of point number, x shift and efficiency, written whole in the
// fixed format (I5, F14.5, F14.5) and read back in free format.
#include "plotter/treatment/smoothing.hpp"

#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"

#include <cmath>
#include <string>

namespace Plotter {

bool Write_Efficiency_File(std::string_view path, const std::vector<Efficiency_Record>& records,
                           std::string& message) {
    runtime::Whole_File file;
    bool written = file.Open(path);
    std::string overflow;
    if (written) {
        std::string line;
        for (const Efficiency_Record& r : records) {
            line.clear();
            runtime::Append_Integer(line, r.index, 5);
            runtime::Append_Fixed(line, r.shift, 14, 5);
            runtime::Append_Fixed(line, r.efficiency, 14, 5);
            // A value too wide for its field is written as asterisks, and one that fills it
            // runs into the field before: the reader could take neither, and the record and
            // every one after it would be lost to the correction.
            if (line.find('*') != std::string::npos || line[5] != ' ' || line[19] != ' ' || !std::isfinite(r.shift) ||
                !std::isfinite(r.efficiency)) {
                overflow = "the shift or efficiency of point " + std::to_string(r.index) + " does not fit its field";
                break;
            }
            if (!file.Check(runtime::Write_Line(file.Unit(), line))) break;
        }
        file.Check(runtime::Flush(file.Unit()));
        written = overflow.empty() && file.Commit();
    }
    if (!written)
        message = "ERROR writing the file " + std::string(path) + ": " + (overflow.empty() ? file.Failure().message : overflow);
    return written;
}

namespace {

// Takes one record after another into the tables; false once reading must stop.
struct Efficiency_Reader {
    std::vector<float>& shift;
    std::vector<float>& efficiency;
    Efficiency_Read result;
    std::vector<bool> nulls;

    std::size_t Size() const { return std::min(shift.size(), efficiency.size()); }
    // At most N records are taken; skipped ones do not count.
    bool Full() const { return std::size_t(result.records) >= Size(); }

    bool Feed(std::string_view line) {
        if (Full()) return false;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) return true;
        long long index = 0;
        float s = 0.0f, e = 0.0f;
        const runtime::Io_Result r = runtime::Read_List_Nulls(line, nulls, index, s, e);
        // A record must give all three values: a null or missing value is as unreadable as a
        // bad one, and so is a shift or efficiency that is infinite or not a number, which
        // would otherwise be added to x or divide the intensity.
        if (!r.ok() || nulls.size() != 3 || nulls[0] || nulls[1] || nulls[2] || !std::isfinite(s) ||
            !std::isfinite(e)) {
            result.stopped = true;
            return false;
        }
        if (index < 1 || std::size_t(index) > Size()) {
            ++result.skipped;
        } else {
            shift[std::size_t(index - 1)] = s;
            efficiency[std::size_t(index - 1)] = e;
            ++result.records;
        }
        return !Full();
    }
};

}  // namespace

Efficiency_Read Read_Efficiency_Text(std::string_view text, std::vector<float>& shift,
                                     std::vector<float>& efficiency) {
    Efficiency_Reader reader{shift, efficiency, {}, {}};
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (!reader.Feed(text.substr(start, end - start))) break;
        start = end + 1;
    }
    return reader.result;
}

bool Read_Efficiency_File(std::string_view path, std::vector<float>& shift, std::vector<float>& efficiency,
                          Efficiency_Read& result) {
    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, path).ok()) return false;
    Efficiency_Reader reader{shift, efficiency, {}, {}};
    std::string line;
    while (runtime::Read_Line(unit, line).ok() && reader.Feed(line)) {
    }
    runtime::Close(unit);
    result = reader.result;
    return true;
}

}  // namespace Plotter
