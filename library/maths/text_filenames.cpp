// Substring search, replacement and file-name pieces.
#include "library/maths/text_filenames.hpp"

#include <string>

#include "library/maths/text_trim.hpp"

namespace LTMD_Text_Utilities {

namespace {

// Replacements made one at a time, each search starting again from the beginning, on a text
// without a declared length: a replacement that keeps forming new occurrences across the
// border of the inserted text ("ba" by "aabb" in "babbaa") would go on for ever.
constexpr int Max_Unbounded_Replacements = 10000;

std::string cut(std::string text, std::optional<std::size_t> length) {
    if (length && text.size() > *length) text.resize(*length);
    return std::string(Trim_Right(text));
}

// The 0-based start of the last occurrence of t, or npos; an empty t occurs nowhere.
std::size_t last_occurrence(std::string_view string, std::string_view t) {
    t = Trim_Right(t);
    return t.empty() ? std::string_view::npos : string.rfind(t);
}

}  // namespace

int Count_Occurrences(std::string_view string, std::string_view t) {
    const std::string_view s = Trim_Right(string);
    t = Trim_Right(t);
    if (t.empty()) return 0;
    int count = 0;
    for (std::size_t at = s.find(t); at != std::string_view::npos; at = s.find(t, at + t.size())) ++count;
    return count;
}

std::string Text_Before_Last(std::string_view string, std::string_view t) {
    const std::size_t at = last_occurrence(string, t);
    if (at == std::string_view::npos) return std::string(Trim_Right(string));
    return std::string(Trim_Right(string.substr(0, at)));
}

void Text_After_Last(std::string_view string, std::string_view t, std::string& result) {
    const std::size_t at = last_occurrence(string, t);
    result = std::string(
        Trim_Right(at == std::string_view::npos ? string : string.substr(at + Trim_Right(t).size())));
}

void Directory_Part(std::string_view path, std::string& result) {
    // Both separators count on this platform.
    const std::size_t at = path.find_last_of("/\\");
    result = std::string(Trim_Right(at == std::string_view::npos ? path : path.substr(0, at)));
}

std::size_t File_Name_Start(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

std::size_t Extension_Point(std::string_view path) {
    const std::size_t start = File_Name_Start(path);
    const std::string_view file = path.substr(start);
    if (file == "." || file == "..") return std::string_view::npos;
    const std::size_t at = file.rfind('.');
    return at == std::string_view::npos ? std::string_view::npos : start + at;
}

std::string_view Without_Extension(std::string_view path) {
    const std::size_t at = Extension_Point(path);
    return at == std::string_view::npos ? path : path.substr(0, at);
}

void File_Extension(std::string_view name, std::string& result, bool with_dot) {
    const std::size_t at = Extension_Point(name);
    if (at == std::string_view::npos)
        result.clear();
    else
        result = std::string(Trim_Right(name.substr(with_dot ? at : at + 1)));
}

void Replace_Substring(std::string& string, std::string_view s, std::string_view r, std::string& warning,
                       std::optional<std::size_t> length) {
    warning.clear();
    s = Trim_Right(s);
    if (s.empty()) return;  // an empty text would be found everywhere, for ever
    string = cut(std::move(string), length);

    if (r.find(s) == std::string_view::npos) {
        // Search from the start after every replacement, so that an occurrence formed
        // across the border of an inserted r is replaced as well.
        int replaced = 0;
        for (std::size_t at = string.find(s); at != std::string::npos; at = string.find(s)) {
            if (!length && replaced == Max_Unbounded_Replacements) {
                warning = " => Warning! ... replacements without end, stopped after " +
                          std::to_string(Max_Unbounded_Replacements);
                return;
            }
            std::string rest(Trim_Right(std::string_view(string).substr(at + s.size())));
            string = cut(string.substr(0, at) + std::string(r) + rest, length);
            ++replaced;
        }
        return;
    }

    // r contains s: each occurrence of s, left to right, is replaced once (replacing again
    // inside an inserted r would never end). Every piece between occurrences and every r is
    // kept whole, blanks included.
    std::string built;
    std::size_t from = 0;
    for (std::size_t p = string.find(s); p != std::string::npos; p = string.find(s, from)) {
        built.append(string, from, p - from);
        built.append(r);
        from = p + s.size();
    }
    if (from == 0) return;  // no occurrence: unchanged
    built.append(string, from, std::string::npos);
    string = cut(std::move(built), length);
}

}  // namespace LTMD_Text_Utilities
