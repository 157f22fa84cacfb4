#!/usr/bin/python3
"""Parses an HTML user guide with html5lib and checks that every keyword link of the guide
has its anchor. Prints "ok" or the problems; exit status 1 on a problem. Run by hand:
    /usr/bin/python3 check_html_guide.py vernadin.html
"""
import sys

import html5lib


def main(path):
    with open(path, "rb") as f:
        data = f.read()
    parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=False)
    doc = parser.parse(data)
    names = {a.get("name") for a in doc.iter("a") if a.get("name")}
    names |= {a.get("name") for a in doc.iter("A") if a.get("name")}
    problems = []
    for a in doc.iter("a"):
        href = a.get("href") or ""
        if href.startswith("#") and href[1:] not in names:
            problems.append("no anchor for " + href)
    items = [a for a in doc.iter("a") if (a.get("href") or "").startswith("#") and a.text == a.get("href")[1:]]
    if len(items) != 137:
        problems.append("%d keyword items" % len(items))
    print("ok" if not problems else "\n".join(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
