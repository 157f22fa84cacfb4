// The suite's Markdown documents rendered to HTML with cmark-gfm and its table extension.
#include "docs/render/help_pages.hpp"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace Help_Pages {
namespace {

namespace fs = std::filesystem;

// A URL with a scheme ("https:", "mailto:"), an absolute path or a bare "#part" is left alone.
bool Relative_Url(const std::string& url) {
    if (url.empty() || url.front() == '/' || url.front() == '#') return false;
    const std::size_t colon = url.find(':');
    const std::size_t slash = url.find_first_of("/?#");
    return colon == std::string::npos || (slash != std::string::npos && slash < colon);
}

bool Ends_With(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Picture_Name(const std::string& path) {
    std::string lower = path;
    for (char& c : lower) c = char(std::tolower((unsigned char)c));
    for (const char* end : {".png", ".jpg", ".jpeg", ".gif", ".svg"})
        if (Ends_With(lower, end)) return true;
    return false;
}

// The text of a node's inline content, as a reader sees it.
std::string Plain_Text(cmark_node* node) {
    std::string text;
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        switch (cmark_node_get_type(child)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
            if (const char* literal = cmark_node_get_literal(child)) text += literal;
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK: text += ' '; break;
        default: text += Plain_Text(child); break;
        }
    }
    return text;
}

// Puts a node's children in its place and removes it (a link that leads nowhere keeps its text).
void Replace_By_Children(cmark_node* node) {
    while (cmark_node* child = cmark_node_first_child(node)) cmark_node_insert_before(node, child);
    cmark_node_unlink(node);
    cmark_node_free(node);
}

std::string Html_Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

struct Page_Work {
    fs::path folder;  // the document's folder, relative to the source root
    const std::set<std::string>& pages;
    const std::function<bool(const std::string&)>& exists;
    std::vector<std::string> assets;
};

// What a relative link becomes: the new URL, or none when it leads to nothing shipped.
std::optional<std::string> Shipped_Url(const std::string& url, bool picture, Page_Work& work) {
    const std::size_t hash = url.find('#');
    const std::string path = url.substr(0, hash);
    const std::string part = hash == std::string::npos ? std::string() : url.substr(hash);
    const std::string target = (work.folder / path).lexically_normal().generic_string();
    if (target.empty() || target.rfind("..", 0) == 0) return std::nullopt;
    if (work.pages.count(target)) return path.substr(0, path.size() - 3) + ".html" + part;
    std::string readme = target;
    if (!readme.empty() && readme.back() == '/') readme.pop_back();
    readme = readme == "." ? "README.md" : readme + "/README.md";
    if (work.pages.count(readme)) {
        std::string folder = path;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        return folder + "README.html" + part;
    }
    if ((picture || Picture_Name(target)) && work.exists(target)) {
        work.assets.push_back(target);
        return url;
    }
    return std::nullopt;
}

// Gives every "<hN>" of the rendered text, in order, the id of its heading.
std::string With_Heading_Ids(const std::string& html, const std::vector<std::string>& ids) {
    std::string out;
    std::size_t at = 0, next_id = 0;
    while (true) {
        const std::size_t open = html.find("<h", at);
        if (open == std::string::npos || open + 3 >= html.size()) break;
        const char level = html[open + 2];
        if (level < '1' || level > '6' || html[open + 3] != '>' || next_id >= ids.size()) {
            out.append(html, at, open + 2 - at);
            at = open + 2;
            continue;
        }
        out.append(html, at, open + 3 - at);
        out += " id=\"" + Html_Escaped(ids[next_id++]) + "\"";
        at = open + 3;
    }
    out.append(html, at, std::string::npos);
    return out;
}

constexpr const char* Page_Style =
    "body{font-family:sans-serif;max-width:60em;margin:1em auto;padding:0 1em;line-height:1.45}"
    "pre{background:#f4f4f4;padding:.6em;overflow-x:auto}code{background:#f4f4f4}"
    "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:.2em .5em;vertical-align:top}"
    "img{max-width:100%}nav{font-size:90%;margin-bottom:1em}";

}  // namespace

std::string Heading_Anchor(const std::string& text) {
    std::string anchor;
    for (char c : text) {
        const unsigned char u = (unsigned char)c;
        if (std::isalnum(u) && u < 0x80) anchor += char(std::tolower(u));
        else if (c == ' ') anchor += '-';
        else if (c == '-' || c == '_' || u >= 0x80) anchor += c;
    }
    return anchor;
}

Rendered_Page Render_Page(const std::string& markdown, const std::string& document,
                          const std::set<std::string>& pages, const std::function<bool(const std::string&)>& exists) {
    // The documents' tables ("| a | b |" with a "| --- |" line under the header) become tables.
    cmark_gfm_core_extensions_ensure_registered();
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    if (cmark_syntax_extension* table = cmark_find_syntax_extension("table"))
        cmark_parser_attach_syntax_extension(parser, table);
    cmark_parser_feed(parser, markdown.data(), markdown.size());
    cmark_node* root = cmark_parser_finish(parser);
    Page_Work work{fs::path(document).parent_path(), pages, exists, {}};

    std::vector<cmark_node*> links, unlinked, headings;
    cmark_iter* iter = cmark_iter_new(root);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        if (event != CMARK_EVENT_ENTER) continue;
        cmark_node* node = cmark_iter_get_node(iter);
        const cmark_node_type type = cmark_node_get_type(node);
        if (type == CMARK_NODE_LINK || type == CMARK_NODE_IMAGE) links.push_back(node);
        else if (type == CMARK_NODE_HEADING) headings.push_back(node);
    }
    cmark_iter_free(iter);

    for (cmark_node* link : links) {
        const char* given = cmark_node_get_url(link);
        const std::string url = given ? given : "";
        if (!Relative_Url(url)) continue;
        const std::optional<std::string> shipped = Shipped_Url(url, cmark_node_get_type(link) == CMARK_NODE_IMAGE, work);
        if (shipped) cmark_node_set_url(link, shipped->c_str());
        else unlinked.push_back(link);
    }

    std::vector<std::string> ids;
    std::map<std::string, int> used;
    std::string title;
    for (cmark_node* heading : headings) {
        const std::string text = Plain_Text(heading);
        if (title.empty()) title = text;
        std::string id = Heading_Anchor(text);
        const int seen = used[id]++;
        if (seen > 0) id += "-" + std::to_string(seen);
        ids.push_back(id);
    }
    // Unlinking after the headings' texts are taken: a heading's link text stays its text.
    for (cmark_node* link : unlinked) Replace_By_Children(link);

    char* body = cmark_render_html(root, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
    const std::string content = With_Heading_Ids(body, ids);
    std::free(body);
    cmark_node_free(root);
    cmark_parser_free(parser);

    if (title.empty()) title = fs::path(document).filename().string();
    std::string to_root;
    for (const auto& part : work.folder) {
        if (!part.empty() && part != ".") to_root += "../";
    }
    Rendered_Page page;
    page.html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Html_Escaped(title) +
                " — Refinora</title>\n<style>" + Page_Style + "</style>\n</head>\n<body>\n";
    if (document != "README.md" && pages.count("README.md"))
        page.html += "<nav><a href=\"" + to_root + "README.html\">Refinora</a> · " + Html_Escaped(document) + "</nav>\n";
    page.html += content + "</body>\n</html>\n";
    page.assets = std::move(work.assets);
    return page;
}

}  // namespace Help_Pages
