// Substring counting, cutting at separators, file-name pieces and replacement.
#include <gtest/gtest.h>

#include <string>

#include "library/maths/text_utilities.hpp"

namespace {

using namespace LTMD_Text_Utilities;

TEST(TextFilenames, CountOccurrences) {
    struct Case { const char* string; const char* t; int count; };
    const Case cases[] = {
        {"ababab", "ab", 3}, {"ababa", "aba", 1}, {"banana", "a", 3}, {"   ", "a", 0}, {"", "a", 0},
        {"a b a b", "a   ", 2},  // trailing blanks of t do not count
        {"abc", "", 0},          // an empty text is not counted (it would be found for ever)
        {"aaaa", "aa", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(Count_Occurrences(c.string, c.t), c.count) << c.string << " / " << c.t;
}

TEST(TextFilenames, TextsAroundTheLastSeparator) {
    struct Case { const char* string; const char* t; const char* before; const char* after; };
    const Case cases[] = {
        {"dir1/dir2/file", "/", "dir1/dir2", "file"},
        {"dir1/dir2/file   ", "#", "dir1/dir2/file", "dir1/dir2/file"},  // absent: the whole (trimmed) string
        {"a::b", "::", "a", "b"},                                         // after the whole separator
        {"/root", "/", "", "root"},
        {"x = y = z", " = ", "x = y", " z"},  // the separator without its trailing blank
        {"abc", "", "abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text_Before_Last(c.string, c.t), c.before) << c.string;
        std::string after = "old";
        Text_After_Last(c.string, c.t, after);
        EXPECT_EQ(after, c.after) << c.string;
    }
}

TEST(TextFilenames, DirectoryPartAndExtension) {
    struct Case { const char* path; const char* directory; const char* extension; const char* bare; };
    const Case cases[] = {
        {"C:\\data\\run1\\scan.dat", "C:\\data\\run1", ".dat", "dat"},
        {"/data/run1/scan.old.dat", "/data/run1", ".dat", "dat"},
        {"data/run1\\scan", "data/run1", "", ""},  // both separators count
        {"scan.dat", "scan.dat", ".dat", "dat"},
        {"scan", "scan", "", ""},
        {"dir.d/file", "dir.d", "", ""},  // a point of a folder is no extension
        {"name.", "name.", ".", ""},
    };
    for (const auto& c : cases) {
        std::string result = "old";
        Directory_Part(c.path, result);
        EXPECT_EQ(result, c.directory) << c.path;
        File_Extension(c.path, result);
        EXPECT_EQ(result, c.extension) << c.path;
        File_Extension(c.path, result, false);
        EXPECT_EQ(result, c.bare) << c.path;
    }
}

// Only a point of the file name begins an extension: one in a folder's name (a version
// folder, "..", a mktemp folder) leaves the name whole.
TEST(TextFilenames, ExtensionPointIsInTheFileName) {
    struct Case { const char* path; const char* without; };
    const Case cases[] = {
        {"pbso4.dat", "pbso4"},
        {"v1.2/pbso4", "v1.2/pbso4"},
        {"v1.2/pbso4.dat", "v1.2/pbso4"},
        {"../yy", "../yy"},
        {"lnk/../pbso4", "lnk/../pbso4"},
        {"real/./pbso4", "real/./pbso4"},
        {"/tmp/tmp.Xa3b/al2o3_mgo", "/tmp/tmp.Xa3b/al2o3_mgo"},
        {"run.1\\scan.old.dat", "run.1\\scan.old"},
        {"data/..", "data/.."},
        {".", "."},
        {"scan.", "scan"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Without_Extension(c.path), c.without) << c.path;
        const std::size_t at = Extension_Point(c.path);
        EXPECT_EQ(at == std::string_view::npos ? std::string_view(c.path).size() : at, std::string_view(c.without).size())
            << c.path;
    }
}

TEST(TextFilenames, ReplaceSubstring) {
    struct Case { const char* string; const char* s; const char* r; const char* result; };
    const Case cases[] = {
        {"a,b,c", ",", ";", "a;b;c"},          // r without s: replaced one at a time
        {"a,b,c", "b", "bb", "a,bb,c"},        // r with s: cut once and rebuilt
        {"a,b,c", "x", "xx", "a,b,c"},         // r with s, no occurrence
        {"x = y", "=", "==", "x == y"},        // r with s: the blanks round each piece stay
        {"aab", "ab", "b", "b"},               // an occurrence formed across an inserted r
        {"a-b-c", "-", " - ", "a - b - c"},    // r with s keeps its blanks on both sides
        {"a.b", ".", "  ", "a  b"},            // r's trailing blanks stay before the rest
        {"abc", "b", "", "ac"},
        {"abc", "", "x", "abc"},               // an empty searched text changes nothing
        {"a,b,", ",", ", ", "a, b,"},          // only the string's own trailing blanks go
        {"a, b ,c", ",", ",,", "a,, b ,,c"},
        {"xx", "x", "xx", "xxxx"},
    };
    for (const auto& c : cases) {
        std::string text = c.string;
        std::string warning = "old";
        Replace_Substring(text, c.s, c.r, warning);
        EXPECT_EQ(text, c.result) << c.string << " / " << c.s << " / " << c.r;
        EXPECT_TRUE(warning.empty());
    }
}

TEST(TextFilenames, ReplaceSubstringCutsToTheDeclaredLength) {
    std::string text = "a,b,c";
    std::string warning;
    Replace_Substring(text, ",", ";;", warning, 6);
    EXPECT_EQ(text, "a;;b;;");
    text = "ab,";
    Replace_Substring(text, "b", "bbbb", warning, 4);
    EXPECT_EQ(text, "abbb");
}

// Replacing "ba" by "aabb" keeps forming a new "ba" where the inserted text meets the rest:
// a declared length ends the growth, and without one the replacements stop with a warning
// instead of running for ever. Cascades that end by themselves are followed to their end.
TEST(TextFilenames, ReplaceSubstringCascadesEnd) {
    std::string warning = "stale";
    std::string text = "babbaa";
    Replace_Substring(text, "ba", "aabb", warning, 20);
    EXPECT_EQ(text, std::string(18, 'a') + "bb");
    EXPECT_TRUE(warning.empty());

    text = "babbaa";
    Replace_Substring(text, "ba", "aabb", warning);
    EXPECT_EQ(warning, " => Warning! ... replacements without end, stopped after 10000");
    EXPECT_GT(text.size(), 10000u);

    text = "bbbba";
    Replace_Substring(text, "ba", "aab", warning);
    EXPECT_EQ(text, std::string(16, 'a') + "bbbb");
    EXPECT_TRUE(warning.empty());
}

// Long texts lose nothing: occurrences far apart, long pieces before the first and after the
// last, a text of 3001 characters. The oracle is Python's str.replace, which replaces every
// occurrence once, left to right: the pieces here are built the same way by hand.
TEST(TextFilenames, ReplaceSubstringKeepsLongTextsWhole) {
    struct Case { std::string string; const char* s; const char* r; std::string result; };
    const Case cases[] = {
        {"x" + std::string(1025, 'y') + "x", "x", "xx", "xx" + std::string(1025, 'y') + "xx"},
        {std::string(1100, 'y') + "x" + std::string(1100, 'z'), "x", "xx",
         std::string(1100, 'y') + "xx" + std::string(1100, 'z')},
        {"b" + std::string(3000, 'x'), "b", "bb", "bb" + std::string(3000, 'x')},
        {std::string(2000, 'a') + "=" + std::string(10, ' ') + "c", "=", "==",
         std::string(2000, 'a') + "==" + std::string(10, ' ') + "c"},
        {std::string(1500, 'p') + "," + std::string(1500, 'q'), ",", ";", std::string(1500, 'p') + ";" + std::string(1500, 'q')},
    };
    for (const Case& c : cases) {
        std::string text = c.string;
        std::string warning = "old";
        Replace_Substring(text, c.s, c.r, warning);
        EXPECT_EQ(text.size(), c.result.size()) << c.s << " -> " << c.r;
        EXPECT_EQ(text, c.result) << c.s << " -> " << c.r;
        EXPECT_TRUE(warning.empty()) << warning;
    }
}

}  // namespace
