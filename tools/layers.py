#!/usr/bin/env python3
"""Measures the layering of src/ from its own includes.

  tools/layers.py            figures: includes that run up the layers, and circles of layers,
                             of top-level folders and of libraries that include each other
  tools/layers.py --list     every such include, with its file and line

The order below is the one the code is meant to keep, lowest first: the top-level folders of
src/, and the lower libraries a subsystem's folder holds (its records and requests), each at its
own height. A layer may include only layers before it (or itself). For libraries: an include of
a library that the including one does not link (directly or through others) runs up, and so
does a link to a library higher in the order. Exits with 1 when a folder is missing from the order.
"""
import collections
import os
import re
import sys

ORDER = [
    "base",               # helpers: object model, values, dates, screen additions
    "shell/state",        # what lower layers read of the app: version, push token, store page
    "storage",            # records, tables, models
    "net",                # HTTP, reports, location, uploads
    "payment",            # the payment module: it needs only the helpers and HTTP
    "widgets",
    "settings/options",   # the option item and its row
    "wire",
    "connection",
    "account",
    "pictures",
    "posting",            # templates, choosers, my posts: the chat sends posts
    "chat",
    "messages",
    "circle",
    "resumes/filters",    # the search filter's records, which the city lists fill
    "positions/cities",   # city and district records, the city list handler, the device locator
    "positions/requests", # position management's requests, which job posting reads too
    "publishing/jobdata", # job data and fast-hire requests, which the hub and candidates read
    "company/profile",    # the company record and its requests
    "company/entries",    # the entries to the company screens, filled by the company library
    "invitations/requests",  # the invitation and the nearby list
    "hub",
    "resumes",
    "positions/citychooser",  # the city chooser, above resume search's requests
    "publishing",
    "positions",
    "settings",
    "company",
    "invitations",
    "promotion",
    "customers",
    "workbench",
    "shell",              # the app: it opens every screen and fills the seams below at start
]

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def unit(path):
    """The layer a path (relative to src/) belongs to: the longest entry of ORDER it lies in."""
    best = path.split("/")[0]
    for entry in ORDER:
        if (path == entry or path.startswith(entry + "/")) and len(entry) > len(best):
            best = entry
    return best


def rank(u):
    return ORDER.index(u)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    root = os.path.normpath(root)
    listing = "--list" in sys.argv
    folders = {d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d))}
    missing = sorted(f for f in folders if f not in ORDER)
    if missing:
        print("not in the order: " + ", ".join(missing), file=sys.stderr)
        return 1

    up = []
    graph = collections.defaultdict(set)
    tops = collections.defaultdict(set)
    for rel, number, spelled, included in includes(root, folders):
        source, target = unit(rel), unit(included)
        if target == source:
            continue
        graph[source].add(target)
        tops[source.split("/")[0]].add(target.split("/")[0])
        if rank(target) > rank(source):
            up.append((rel, number, source, target, spelled))

    report("layers", up, graph, listing)
    circles = strongly_connected({a: bs - {a} for a, bs in tops.items()})
    print(f"top-level folders: circles: {len(circles)}")
    for c in circles:
        print("  " + " <-> ".join(sorted(c)))
    up, graph, links = library_includes(root, folders)
    report("libraries", up, graph, listing)
    print(f"libraries: links running up: {len(links)}")
    for lib, dep in links:
        print(f"  {lib} -> {dep}")
    return 0


def includes(root, top_folders):
    """Each include of a source under src/ of a file under src/: (file, line, as spelled, path)."""
    for directory, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(directory, name), root)
            with open(os.path.join(root, rel), errors="ignore") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    included = m and resolve(rel, m.group(1))
                    if included and included.split("/")[0] in top_folders:
                        yield rel, number, m.group(1), included


def resolve(rel, included):
    """An include's path relative to src/ (a relative one from the including file's folder)."""
    if included.startswith("."):
        return os.path.normpath(os.path.join(os.path.dirname(rel), included))
    return included


def report(what, up, graph, listing):
    circles = strongly_connected(graph)
    pairs = collections.Counter((s, t) for _, _, s, t, _ in up)
    print(f"{what}: includes running up: {len(up)} (in {len(pairs)} pairs)")
    for (s, t), n in sorted(pairs.items()):
        print(f"  {s} -> {t}: {n}")
    print(f"{what}: circles: {len(circles)}")
    for c in circles:
        print("  " + " <-> ".join(sorted(c)))
    if listing:
        for rel, number, s, t, inc in up:
            print(f"src/{rel}:{number}: {s} -> {inc}")


LIBRARY = re.compile(r"tessel_library\(\s*(\w+)(.*?)\)", re.S)


def libraries(root):
    """Each library's folders (relative to src/) and the libraries it links."""
    folders, deps = {}, {}
    for directory, _, files in os.walk(root):
        if "CMakeLists.txt" not in files:
            continue
        text = open(os.path.join(directory, "CMakeLists.txt")).read()
        text = re.sub(r"#[^\n]*", "", text)
        for m in LIBRARY.finditer(text):
            name, rest = m.group(1), m.group(2)
            words = rest.split()
            section, own, linked = None, [os.path.relpath(directory, root)], set()
            for w in words:
                if w in ("DEPS", "SOURCES", "ALONE", "FOLDERS"):
                    section = w
                elif section == "DEPS":
                    linked.add(w)
                elif section == "FOLDERS":
                    own.append(os.path.normpath(os.path.join(os.path.relpath(directory, root), w)))
            folders[name] = own
            deps[name] = linked
    return folders, deps


def library_includes(root, top_folders):
    folders, deps = libraries(root)
    by_folder = {f: name for name, fs in folders.items() for f in fs}

    def library_of(rel):
        d = os.path.dirname(rel)
        while d:
            if d in by_folder:
                return by_folder[d]
            d = os.path.dirname(d)
        return None

    reach = {}

    def reachable(name):
        if name not in reach:
            reach[name] = set()
            for d in deps.get(name, ()):
                reach[name] |= {d} | reachable(d)
        return reach[name]

    up, graph = [], collections.defaultdict(set)
    for rel, number, spelled, included in includes(root, top_folders):
        source, target = library_of(rel), library_of(included)
        if not source or not target or target == source:
            continue
        graph[source].add(target)
        if target not in reachable(source):
            up.append((rel, number, source, target, spelled))
    links = sorted((name, d) for name, ds in deps.items() for d in ds
                   if d in folders and rank(unit(folders[d][0])) > rank(unit(folders[name][0])))
    return up, graph, links


def strongly_connected(graph):
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = set()
            while True:
                w = stack.pop()
                on.discard(w)
                group.add(w)
                if w == v:
                    break
            if len(group) > 1:
                out.append(group)

    nodes = set(graph) | {w for ws in graph.values() for w in ws}
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


if __name__ == "__main__":
    sys.exit(main())
