// The help pages: the renderer's links, anchors and safety, and the tree the build rendered,
// whose relative links and pictures all resolve.
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "docs/render/help_pages.hpp"
#include "platform/runtime/installed_tree.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;

// Checks the Markdown renderer in two ways. The first tests render short strings in memory against
// a fixed set of pages and pictures, so they touch no help files and look for fragments of the
// resulting HTML. The last two walk the tree the build has rendered, which must exist beside the
// programs, and compare it with itself and with the Markdown sources. Paths in the set and in the
// picture check count from the root of the tree, whereas links in a page count from that page's
// folder.
const std::set<std::string> Pages = {"README.md", "docs/getting-started.md", "docs/control-file.md",
                                     "tools/kvescan/README.md"};

bool Picture_Exists(const std::string& path) { return path == "docs/pictures/a.png" || path == "tools/kvescan/k.png"; }

// Returns the whole page, title and navigation included. The document's path matters because links
// are resolved from its folder: by default control-file.md means docs/control-file.md.
std::string Body(const std::string& markdown, const std::string& document = "docs/getting-started.md") {
    return Help_Pages::Render_Page(markdown, document, Pages, Picture_Exists).html;
}

struct Link_Case {
    const char* document;
    const char* markdown;
    const char* expected;  // in the page
};

TEST(Help_Pages, LinksLeadToTheRenderedPagesOrBecomeText) {
    // A target is resolved from the document's folder and looked up among the known pages; a hit
    // keeps its relative form with .html in place of .md, and its anchor. From tools/kvescan,
    // ../../README.md is the root README.md. A folder stands for its README.md, with or without
    // the final slash.
    const Link_Case cases[] = {
        {"docs/getting-started.md", "[c](control-file.md)", "<a href=\"control-file.html\">c</a>"},
        {"docs/getting-started.md", "[c](control-file.md#the-codeword-rule)",
         "<a href=\"control-file.html#the-codeword-rule\">c</a>"},
        {"docs/getting-started.md", "[r](../README.md)", "<a href=\"../README.html\">r</a>"},
        {"README.md", "[g](docs/getting-started.md)", "<a href=\"docs/getting-started.html\">g</a>"},
        {"README.md", "[k](tools/kvescan/)", "<a href=\"tools/kvescan/README.html\">k</a>"},
        {"README.md", "[k](tools/kvescan)", "<a href=\"tools/kvescan/README.html\">k</a>"},
        {"tools/kvescan/README.md", "[top](../../README.md#two-commands)", "<a href=\"../../README.html#two-commands\">top</a>"},
        // A source file is not installed: its link becomes its text.
        {"README.md", "see [the test](tests/x_test.cpp) here", "<p>see the test here</p>"},
        {"README.md", "[missing](docs/nowhere.md)", "<p>missing</p>"},
        // Outside the tree, addresses and anchors of the page itself stay as written.
        {"README.md", "[w](https://example.org/a.md)", "<a href=\"https://example.org/a.md\">w</a>"},
        {"README.md", "[s](#two-commands)", "<a href=\"#two-commands\">s</a>"},
        {"README.md", "![p](docs/pictures/a.png)", "<img src=\"docs/pictures/a.png\" alt=\"p\" />"},
        {"tools/kvescan/README.md", "![p](../../docs/pictures/a.png)", "<img src=\"../../docs/pictures/a.png\" alt=\"p\" />"},
        {"README.md", "![lost](docs/pictures/gone.png)", "<p>lost</p>"},
    };
    for (const Link_Case& c : cases) {
        SCOPED_TRACE(c.markdown);
        // A fragment is searched for instead of comparing pages, so changes to the surrounding
        // page layout do not disturb these cases.
        EXPECT_NE(Body(c.markdown, c.document).find(c.expected), std::string::npos) << Body(c.markdown, c.document);
    }
}

TEST(Help_Pages, PicturesShownAreListedForCopying) {
    const Help_Pages::Rendered_Page page = Help_Pages::Render_Page(
        "![a](../../docs/pictures/a.png) ![k](k.png) [page](../../README.md)", "tools/kvescan/README.md", Pages, Picture_Exists);
    // The assets are paths from the root, however the page wrote them, so that they can be copied
    // without knowing the page. The link to another page is not among them.
    EXPECT_EQ(page.assets, (std::vector<std::string>{"docs/pictures/a.png", "tools/kvescan/k.png"}));
}

TEST(Help_Pages, HeadingsGetTheirAnchorsAndThePageItsTitle) {
    const std::string html = Body("# Getting started\n\n## The `Ins` code, 10 = .xye\n\n## Getting started\n");
    EXPECT_NE(html.find("<title>Getting started — Refinora</title>"), std::string::npos);
    EXPECT_NE(html.find("<h1 id=\"getting-started\">Getting started</h1>"), std::string::npos) << html;
    // Punctuation is dropped but each space becomes a hyphen: removing "=" and "." from "10 =
    // .xye" leaves two spaces, hence the double hyphen.
    EXPECT_NE(html.find("<h2 id=\"the-ins-code-10--xye\">"), std::string::npos) << html;
    // The first-level heading already holds "getting-started", so the repeat gets a number; ids
    // are shared by all heading levels of a page.
    EXPECT_NE(html.find("<h2 id=\"getting-started-1\">"), std::string::npos) << html;
    EXPECT_EQ(Help_Pages::Heading_Anchor("What the system does not do"), "what-the-system-does-not-do");
    // Letters outside ASCII stay in the anchor.
    EXPECT_EQ(Help_Pages::Heading_Anchor("Rcf, Rpa and 2θ"), "rcf-rpa-and-2θ");
}

TEST(Help_Pages, RawHtmlAndUnsafeLinksAreLeftOut) {
    // The last part is indented by four spaces, which makes it a Markdown code block: its tags
    // must be shown escaped, not removed like the raw HTML before it.
    const std::string html = Body("<script>alert(1)</script>\n\n[x](javascript:alert(1)) <b onclick=\"y\">b</b>\n\n"
                                  "    <h2>in code</h2>\n");
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_EQ(html.find("javascript:"), std::string::npos);
    EXPECT_EQ(html.find("onclick"), std::string::npos);
    // A heading written inside a code block is text, and gets no id.
    EXPECT_NE(html.find("&lt;h2&gt;in code&lt;/h2&gt;"), std::string::npos) << html;
}

TEST(Help_Pages, TablesBecomeTables) {
    const std::string html = Body("| program | what |\n| --- | --- |\n| `refx` | [c](control-file.md) |\n");
    EXPECT_NE(html.find("<table>"), std::string::npos) << html;
    EXPECT_NE(html.find("<th>program</th>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td><code>refx</code></td>"), std::string::npos) << html;
    // Links inside a cell are handled as anywhere else.
    EXPECT_NE(html.find("<td><a href=\"control-file.html\">c</a></td>"), std::string::npos) << html;
    // The delimiter row only marks the table and must not turn up as text.
    EXPECT_EQ(html.find("| ---"), std::string::npos) << html;
}

TEST(Help_Pages, EveryPageLinksToTheSuitesFrontPage) {
    // Two folders down, the link climbs two levels. The front page itself has no navigation, as
    // the next check shows.
    EXPECT_NE(Body("text", "tools/kvescan/README.md").find("<nav><a href=\"../../README.html\">Refinora</a>"), std::string::npos);
    EXPECT_EQ(Body("text", "README.md").find("<nav>"), std::string::npos);
}

// The tree that this build rendered, found as the programs find it (beside the programs'
// folder): every relative link and picture of every page names a file of the tree.
TEST(Help_Pages, TheRenderedTreeHoldsEveryPageItLinksTo) {
    const std::string folder = runtime::Help_Pages_Folder();
    // Stops here because walking an empty path would throw and hide the reason.
    ASSERT_FALSE(folder.empty()) << "no rendered help pages beside " << runtime::Program_Folder();
    EXPECT_FALSE(runtime::Help_Page("README.md").empty());
    EXPECT_FALSE(runtime::Help_Page("editor/README.md").empty());
    EXPECT_TRUE(runtime::Help_Page("editor/nowhere.md").empty());
    // The first group is the target up to a "#" or the closing quote, the second the anchor, which
    // is not checked: control-file.html#x gives control-file.html.
    const std::regex reference("(?:href|src)=\"([^\"#]*)(#[^\"]*)?\"");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".html") continue;
        // Kept in a named string because the regex iterator refers to its characters throughout
        // the loop.
        const std::string html = test_support::Read_File(entry.path());
        for (std::sregex_iterator it(html.begin(), html.end(), reference), end; it != end; ++it) {
            const std::string target = (*it)[1];
            // An empty target is an anchor within the page, and a colon marks an address with a
            // scheme such as https; neither names a file of the tree.
            if (target.empty() || target.find(':') != std::string::npos) continue;
            EXPECT_TRUE(fs::is_regular_file(entry.path().parent_path() / target))
                << entry.path().string() << " links to " << target;
        }
    }
}

// Every rendered page whose Markdown source holds a table (a "|" line with a "| ---" line under
// it, outside code blocks) shows a table, and no delimiter line is left as text.
TEST(Help_Pages, TheRenderedPagesShowTheDocumentsTables) {
    const std::string folder = runtime::Help_Pages_Folder();
    ASSERT_FALSE(folder.empty());
    // Matches rows such as "| --- | :---: |", but also a bare "---", which is a rule or a heading
    // underline in Markdown. That is why the line before must start with "|" as well.
    const std::regex delimiter(R"(^\|? *:?-{3,}:? *(\| *:?-{3,}:? *)*\|? *$)");
    int with_tables = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".html") continue;
        const fs::path relative = fs::relative(entry.path(), folder);
        // The rendered tree mirrors the source tree, so docs/a.html comes from docs/a.md; a page
        // without a source fails the test.
        const fs::path source = fs::path(REFINORA_SOURCE_DIR) / fs::path(relative).replace_extension(".md");
        ASSERT_TRUE(fs::is_regular_file(source)) << source;
        std::istringstream lines(test_support::Read_File(source));
        bool fenced = false, table = false;
        std::string previous;
        for (std::string line; std::getline(lines, line);) {
            // Each fence line flips the state, so a table quoted inside a code block is not taken
            // for one.
            if (line.rfind("```", 0) == 0) fenced = !fenced;
            if (!fenced && previous.rfind("|", 0) == 0 && std::regex_match(line, delimiter)) table = true;
            previous = line;
        }
        if (!table) continue;
        ++with_tables;
        const std::string html = test_support::Read_File(entry.path());
        EXPECT_NE(html.find("<table>"), std::string::npos) << relative.string();
        EXPECT_EQ(html.find("| --- |"), std::string::npos) << relative.string();
    }
    // Without this the test would pass unnoticed if table detection stopped finding anything.
    EXPECT_GT(with_tables, 0);
}

}  // namespace
