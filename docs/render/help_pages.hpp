// The suite's Markdown documents as HTML help pages: one page per document, relative links
// kept working in the rendered tree.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Help_Pages {

// One rendered document.
struct Rendered_Page {
    std::string html;                 // the whole page
    std::vector<std::string> assets;  // pictures it shows, as paths relative to the source root
};

// The anchor that a heading's text gets: lower case, blanks as "-", other punctuation left out,
// as the usual Markdown hosts make it ("The control file" -> "the-control-file").
std::string Heading_Anchor(const std::string& text);

// Renders the document `markdown`, found at `document` (relative to the source root, "/" as
// separator) among the documents `pages` that are rendered too. Links to those documents (or
// to a folder with one of them as its README.md) point at their pages, ".md" becoming ".html",
// "#part" kept; a picture that exists in the source tree (`exists` tells) is kept and listed in
// `assets`; a relative link to anything else (a source file the installation does not hold)
// becomes its plain text. Raw HTML of the document is left out and unsafe link kinds are
// dropped (the renderer's safe mode). Headings get their anchors as ids.
Rendered_Page Render_Page(const std::string& markdown, const std::string& document,
                          const std::set<std::string>& pages, const std::function<bool(const std::string& source_path)>& exists);

}  // namespace Help_Pages
