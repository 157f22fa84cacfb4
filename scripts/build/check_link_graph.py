#!/usr/bin/python3
"""Checks that the build's link graph is the include graph: every library group and every
program links exactly the groups whose headers its own files include.

Usage:
    check_link_graph.py --source DIR --cmake CMAKE [--generator NAME] [--readme FILE] [--report]
    check_link_graph.py --source DIR --dot FILE --targets FILE [--readme FILE] [--report]

The first form configures a scratch build tree of DIR with `cmake --graphviz` (in a temporary
folder that is removed afterwards) and reads what that configure wrote; the second reads the
graph of an earlier `cmake --graphviz=FILE` and the target list of the same build tree
(<build>/refinora_link_graph_targets.txt).

The target list, written by every configure, names one target a line: "name path", where path
(relative to DIR) is a group's folder or a program's one source file. A group's files are the
.cpp and .hpp files of its folder (not of its sub-folders); the group of an included header is
the group whose folder holds it. Quoted includes that name no file of DIR (a third-party header)
and angle-bracket includes are not part of the graph.

Include graph: an edge T -> G when a file of T includes a header of the group G (G is not T).
Link graph: the edges between listed targets in CMake's graph (public, private and interface
links alike). The check fails when an edge is in one graph only, when a header lies in a folder
that is no group's, or when the include graph has a cycle. --report also prints, for each
target, its direct links, and the depth of the library: the number of latimod_ groups on the
longest path of links between them.

--readme names the README whose "## Layout" table shows the graph: a row | `dir/` | targets |
links | what | stands for the targets built from dir and its sub-folders, and its links cell
names the groups they link outside dir ("none" for none; a library group by its folder, e.g.
`maths` for latimod_maths, a platform group without "refinora_", any other by its target;
words in parentheses, e.g. "(Qt)", are not names). The check also fails when that cell differs
from the link graph, or when a target's folder is in no row of the table.

Exit status: 0 when the graphs agree, 1 when they differ, 2 on a usage or configure error.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

TARGETS_FILE = "refinora_link_graph_targets.txt"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
NODE = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]*)"')
EDGE = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')


def read_targets(path):
    """The listed targets: name -> path relative to the source folder."""
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if len(words) == 2:
                targets[words[0]] = words[1].rstrip("/")
    return targets


def read_link_graph(dot_path, targets):
    """CMake's graph between the listed targets: name -> set of linked names."""
    labels = {}
    edges = []
    with open(dot_path, encoding="utf-8") as f:
        for line in f:
            node = NODE.match(line)
            if node:
                labels[node.group(1)] = node.group(2)
                continue
            edge = EDGE.match(line)
            if edge:
                edges.append((edge.group(1), edge.group(2)))
    graph = {name: set() for name in targets}
    for source, target in edges:
        a, b = labels.get(source), labels.get(target)
        if a in graph and b in targets:
            graph[a].add(b)
    return graph


def files_of(source_dir, path):
    """The files of one target: a program's source, or the .cpp and .hpp files of a folder."""
    full = os.path.join(source_dir, path)
    if os.path.isfile(full):
        return [path]
    if not os.path.isdir(full):
        return []
    return sorted(os.path.join(path, name) for name in os.listdir(full)
                  if name.endswith((".cpp", ".hpp")) and os.path.isfile(os.path.join(full, name)))


def read_include_graph(source_dir, targets, problems):
    """The include graph: name -> {included group -> first file of name that includes it}."""
    owner = {path: name for name, path in targets.items() if os.path.isdir(os.path.join(source_dir, path))}
    graph = {name: {} for name in targets}
    for name, path in sorted(targets.items()):
        for file in files_of(source_dir, path):
            with open(os.path.join(source_dir, file), encoding="utf-8", errors="replace") as f:
                for line in f:
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = match.group(1)
                    if not os.path.isfile(os.path.join(source_dir, header)):
                        local = os.path.join(os.path.dirname(file), header)
                        if not os.path.isfile(os.path.join(source_dir, local)):
                            continue  # a third-party header
                        header = local
                    folder = os.path.dirname(os.path.normpath(header))
                    group = owner.get(folder)
                    if group is None:
                        problems.append(f"{file} includes {header}, which lies in no group's folder")
                    elif group != name:
                        graph[name].setdefault(group, file)
    return graph


def find_cycle(graph):
    """One cycle of the graph as a list of names, or None."""
    state = {}
    stack = []

    def visit(name):
        state[name] = "open"
        stack.append(name)
        for next_name in sorted(graph[name]):
            if state.get(next_name) == "open":
                return stack[stack.index(next_name):] + [next_name]
            if next_name not in state:
                cycle = visit(next_name)
                if cycle:
                    return cycle
        stack.pop()
        state[name] = "done"
        return None

    for name in sorted(graph):
        if name not in state:
            cycle = visit(name)
            if cycle:
                return cycle
    return None


def library_depth(graph):
    """The number of library groups (latimod_) on the longest path of links between them."""
    library = {name for name in graph if name.startswith("latimod_")}
    depth = {}

    def longest(name, seen):
        if name in depth:
            return depth[name]
        below = [longest(b, seen | {name}) for b in graph[name] if b in library and b not in seen]
        depth[name] = 1 + max(below, default=0)
        return depth[name]

    return max((longest(name, frozenset()) for name in library), default=0)


def configure(source_dir, cmake, generator, scratch):
    """Configures a scratch build tree of the sources with --graphviz; returns the dot file."""
    dot = os.path.join(scratch, "graph", "refinora.dot")
    command = [cmake, "-S", source_dir, "-B", os.path.join(scratch, "build"), "--graphviz=" + dot,
               "-DREFINORA_BENCHMARKS=OFF"]
    if generator:
        command += ["-G", generator]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0 or not os.path.isfile(dot):
        sys.stdout.write(result.stdout)
        raise RuntimeError("the scratch configure failed: " + " ".join(command))
    return dot, os.path.join(scratch, "build", TARGETS_FILE)


PLATFORM_GROUPS = {"refinora_runtime", "refinora_console", "refinora_graphics", "refinora_gui"}
ROW = re.compile(r"^\|\s*`([^`|]+)/`\s*\|[^|]*\|([^|]*)\|")


def short_name(name):
    """The name of a linked group in the README's layout table."""
    if name.startswith("latimod_"):
        return name[len("latimod_"):]
    if name in PLATFORM_GROUPS:
        return name[len("refinora_"):]
    return name


def layout_rows(readme):
    """The rows of the layout table: folder -> set of names in its links cell."""
    rows = {}
    in_layout = False
    with open(readme, encoding="utf-8") as f:
        for line in f:
            if line.startswith("## "):
                in_layout = line.strip() == "## Layout"
                continue
            row = ROW.match(line) if in_layout else None
            if row:
                cell = re.sub(r"\([^)]*\)", "", row.group(2))
                rows[row.group(1)] = set(re.findall(r"`([^`]+)`", cell))
    return rows


def check_readme(readme, targets, links, problems):
    """The layout table against the link graph."""
    rows = layout_rows(readme)
    if not rows:
        problems.append(f"{readme} has no layout table")
        return
    for folder, names in sorted(rows.items()):
        members = {name for name, path in targets.items() if not path.startswith("apps/")
                   and (path == folder or path.startswith(folder + "/"))}
        if not members:
            continue
        outside = {short_name(group) for name in members for group in links[name]} - {short_name(m) for m in members}
        if names != outside:
            problems.append(f"{readme}: the row of {folder}/ gives links {' '.join(sorted(names)) or 'none'}; "
                            f"the graph has {' '.join(sorted(outside)) or 'none'}")
    for name, path in sorted(targets.items()):
        if path.startswith("apps/"):
            continue
        if not any(path == folder or path.startswith(folder + "/") for folder in rows):
            problems.append(f"{readme}: no row of the layout table holds {path} ({name})")


def compare(source_dir, dot, targets_path, report, readme=None):
    targets = read_targets(targets_path)
    if not targets:
        print(f"no targets listed in {targets_path}")
        return 2
    problems = []
    links = read_link_graph(dot, targets)
    includes = read_include_graph(source_dir, targets, problems)
    for name in sorted(targets):
        for group in sorted(set(includes[name]) - links[name]):
            problems.append(f"{name} includes {group} ({includes[name][group]}) but does not link it")
        for group in sorted(links[name] - set(includes[name])):
            problems.append(f"{name} links {group} but includes none of its headers")
    if readme:
        check_readme(readme, targets, links, problems)
    cycle = find_cycle({name: set(edges) for name, edges in includes.items()})
    if cycle:
        problems.append("the include graph has a cycle: " + " -> ".join(cycle))
    if report:
        for name in sorted(targets):
            print(f"{name}: {' '.join(sorted(links[name])) or '-'}")
        print(f"library depth: {library_depth(links)} groups on the longest chain")
    for problem in problems:
        print(problem)
    print(f"{len(targets)} targets, {sum(len(v) for v in links.values())} links: "
          + ("the link graph is the include graph" if not problems else f"{len(problems)} differences"))
    return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source", required=True, help="the source folder")
    parser.add_argument("--cmake", help="configure a scratch build tree with this cmake")
    parser.add_argument("--generator", help="the generator of the scratch build tree")
    parser.add_argument("--dot", help="the graph of cmake --graphviz")
    parser.add_argument("--targets", help=f"the {TARGETS_FILE} of the same build tree")
    parser.add_argument("--readme", help="the README whose layout table shows the link graph")
    parser.add_argument("--report", action="store_true", help="print every target's links and the depth")
    args = parser.parse_args()
    source_dir = os.path.abspath(args.source)
    if args.cmake:
        scratch = tempfile.mkdtemp(prefix="refinora_link_graph_")
        try:
            dot, targets_path = configure(source_dir, args.cmake, args.generator, scratch)
            return compare(source_dir, dot, targets_path, args.report, args.readme)
        except RuntimeError as error:
            print(error)
            return 2
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    if not args.dot or not args.targets:
        parser.print_usage()
        return 2
    return compare(source_dir, args.dot, args.targets, args.report, args.readme)


if __name__ == "__main__":
    sys.exit(main())
