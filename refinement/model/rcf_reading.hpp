// Line reading shared by the control-file (RCF) readers. The control file is open on
// unit 1 and read from top to bottom; lines of numbers go through FindFMT, whose state
// (error code, line counter, message list) is the one error state of the reading.
#pragma once

#include <cmath>
#include <initializer_list>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/refinement_job.hpp"

namespace RCF_Reader {

inline constexpr int Control_File_Unit = 1;
// Lines count to their first 512 characters (the title to its first 150).
inline constexpr std::size_t RCF_Line_Length = 512;
// Error code of the readers' own errors.
inline constexpr int RCF_Reader_Error = 100;

// The job's Debug_Listing_Unit (the debug listing's unit while it is open, "print_rcf" in the
// title, else 0) and Current_Line (the last line read through Read_Numbers, the buffer FindFMT
// filled): refinement_job.hpp.

inline std::optional<int> Debug_Unit_Option(Refinement_Model::Refinement_Job& job) {
    return job.Debug_Listing_Unit >= 1 ? std::optional<int>(job.Debug_Listing_Unit) : std::nullopt;
}

// True while the reading has failed (FindFMT's error code is not 0).
inline bool RCF_Failed() { return LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code != 0; }

// Replaces the message list by the given lines (at most five, each cut at 132 characters)
// and sets the error code.
void Set_RCF_Error(int code, std::initializer_list<std::string_view> lines);
// Appends lines to the message list (up to five in all); the code is left alone.
void Append_RCF_Error_Lines(std::initializer_list<std::string_view> lines);
// Puts a line before the last one of the message list, which names the line of the file (a full
// list gets nothing); the code is left alone.
void Insert_RCF_Error_Line_Before_Last(std::string_view line);
// A count or index taken from the file that the model cannot hold: code 100 with the
// message and " => Please check your input file at line: " with the line counter.
void Refuse_File_Value(std::string_view message);

// The line that names where the reading stopped: " => Please check your input file at line: N !".
std::string Check_Line_Text(int line_number);

// Number right-aligned in width columns (wider when it needs more), as messages print counts.
std::string Right_Aligned(long long value, int width);
// The same for the line a reader's own read could not get (end of file or a read error): the
// line after the last one counted.
inline std::string Missing_Line_Text() {
    return Check_Line_Text(LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number + 1);
}

// A line the file should still hold is missing (end of file or a read error in a reader's own
// read): code 100, the message and the line that is missing.
void Refuse_Missing_Line(std::string_view message);

// A read of a line that FindFMT accepted but the formatted read refused (an integer too
// large for its kind): code 100, the line and its number.
void Report_Formatted_Read_Failure(std::string_view line, const runtime::Io_Result& result);
// A real read from a line that no real can hold (a number beyond single precision, read as
// infinity, or NaN): code 100, which item of the line it is, the line and its number.
void Report_Unfinite_Real(std::string_view line, int item);

namespace detail {

// Counts the items a target stands for (a range one per element) and notes in `unfinite` the
// number of the first real among them that is not finite.
template <class T>
void Note_Unfinite(const T& target, int& item, int& unfinite) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_floating_point_v<V>) {
        ++item;
        if (unfinite == 0 && !std::isfinite(target)) unfinite = item;
    } else if constexpr (std::ranges::range<V> && !std::is_convertible_v<const V&, std::string_view>) {
        for (const auto& element : target) Note_Unfinite(element, item, unfinite);
    } else {
        ++item;
    }
}

}  // namespace detail

// The number (from 1) of the first item among the targets that is a real and not finite; 0
// when every real is finite.
template <class... T>
int First_Unfinite_Item(const T&... targets) {
    int item = 0, unfinite = 0;
    (detail::Note_Unfinite(targets, item, unfinite), ...);
    return unfinite;
}

// Raises Read_Significant_Digits of the job to the significant digits of the real numbers of a
// line of values (those with a point or an exponent, up to a "!"), so that the control file
// written from the job gives each of them back with the digits it was read with.
void Note_Read_Digits(Refinement_Model::Refinement_Job& job, std::string_view line);

// Reads the next line of numbers from the control file with FindFMT (comment and blank
// lines skipped) and then its items into the targets by the format FindFMT built.
// Returns false, with the error state set, when either fails.
template <class... T>
bool Read_Numbers(Refinement_Model::Refinement_Job& job, std::string_view descriptor, T&&... targets) {
    std::string format;
    LTMD_Text_Utilities::FindFMT(Control_File_Unit, job.Current_Line, descriptor, format, RCF_Line_Length,
                                 Debug_Unit_Option(job));
    if (RCF_Failed()) return false;
    const runtime::Io_Result r = runtime::Read(job.Current_Line, format, std::forward<T>(targets)...);
    if (!r.ok()) {
        Report_Formatted_Read_Failure(job.Current_Line, r);
        return false;
    }
    if (const int item = First_Unfinite_Item(targets...); item != 0) {
        Report_Unfinite_Real(job.Current_Line, item);
        return false;
    }
    Note_Read_Digits(job, job.Current_Line);
    return true;
}

// The same for a line already held (FindFMT on a buffer: nothing is read from the file).
// The line was counted when it was read; FindFMT counts every call, so the counter is
// taken back by one first and a message names the held line's own number.
template <class... T>
bool Parse_Numbers(std::string& line, std::string_view descriptor, T&&... targets) {
    std::string format;
    LTMD_Text_Utilities::Advance_FindFMT_Line_Count(-1);
    LTMD_Text_Utilities::FindFMT(0, line, descriptor, format, RCF_Line_Length);
    if (RCF_Failed()) return false;
    const runtime::Io_Result r = runtime::Read(line, format, std::forward<T>(targets)...);
    if (!r.ok()) {
        Report_Formatted_Read_Failure(line, r);
        return false;
    }
    if (const int item = First_Unfinite_Item(targets...); item != 0) {
        Report_Unfinite_Real(line, item);
        return false;
    }
    return true;
}

// Reads the next line as it stands (cut at RCF_Line_Length), for lines the readers read
// themselves. When count is true the line is added to FindFMT's line counter; every line
// read is copied to the debug listing when it is open. End of file and read errors come
// back in the result; the error state is not touched.
runtime::Io_Result Read_Own_Line(Refinement_Model::Refinement_Job& job, std::string& line, bool count = true);
// Copies a line read with Read_Own_Line to the debug listing when it is open: for a line read
// with the listing held back (Listing_Held) until it is known not to be given back.
void List_Own_Line(Refinement_Model::Refinement_Job& job, std::string_view line);
// Holds the copies to the debug listing back while it lives.
struct Listing_Held {
    explicit Listing_Held(Refinement_Model::Refinement_Job& j) : job(j), unit(j.Debug_Listing_Unit) { j.Debug_Listing_Unit = 0; }
    ~Listing_Held() { job.Debug_Listing_Unit = unit; }
    Listing_Held(const Listing_Held&) = delete;
    Listing_Held& operator=(const Listing_Held&) = delete;
    Refinement_Model::Refinement_Job& job;
    int unit;
};

// Moves the file back one line, so that the next read sees the line again; with counted
// true the line is taken off FindFMT's counter again.
void Give_Back_Line(bool counted = true);

}  // namespace RCF_Reader
