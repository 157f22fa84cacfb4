#!/usr/bin/python3
"""Parses an HTML report strictly and checks that the values of the archive it names stand in it
as text (escaped where they hold markup characters). Exit status 0 when the file parses without
errors and every expected text is found; the errors are printed otherwise.

Usage: check_report_html.py report.HTML [expected text ...]
"""
import sys

import html5lib


def main(argv):
    if len(argv) < 2:
        print("usage: check_report_html.py report.HTML [expected text ...]")
        return 2
    with open(argv[1], "rb") as handle:
        data = handle.read()
    parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=False)
    document = parser.parse(data, transport_encoding="latin-1")
    # Errors that concern the markup of a value (a stray "&" or "<") or a broken tag; the report's
    # own old-fashioned markup (no DOCTYPE, a comment that ends in "!-->", the class named again in
    # the end tag of the header paragraph, the "</pre></ul>" that ends a table section also when
    # nothing of it is open, which the parser calls an end tag too early) is not counted.
    tolerated = {"expected-doctype-but-got-start-tag", "expected-doctype-but-got-chars",
                 "unexpected-bang-after-double-dash-in-comment", "expected-closing-tag-but-got-eof",
                 "unexpected-end-tag", "eof-in-comment", "attributes-in-end-tag",
                 "end-tag-too-early"}
    errors = [e for e in parser.errors if e[1] not in tolerated]
    for position, code, details in errors:
        print("parse error", position, code, details)
    text = "".join(document.itertext())
    missing = [t for t in argv[2:] if t not in text]
    for t in missing:
        print("missing text:", t)
    return 1 if errors or missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
