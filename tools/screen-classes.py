#!/usr/bin/env python3
"""Lists the screen classes of src/ and counts those a scenario run looked at.

  tools/screen-classes.py                every class under src/ that derives from a view
                                         controller through its bases, with its header
  tools/screen-classes.py --looked FILE  the same classes counted against FILE, the screens a run
                                         with TESSEL_LOOKED_SCREENS=FILE named: the share looked
                                         at, then each class not looked at

A class counts when a header under src/ declares it with bases, and one of them, followed through
the declarations under src/ and platform/, is `ViewController` (the toolkit's own containers
included). Names are matched without their namespaces.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DECLARATION = re.compile(r'^\s*(?:class|struct)\s+(?:\w+\s+)?(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{', re.M)


def declarations():
    bases, headers = {}, {}
    for top in ('src', 'platform'):
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in files:
                if not name.endswith('.h'):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding='utf-8', errors='replace') as header:
                    text = header.read()
                for found in DECLARATION.finditer(text):
                    names = [re.sub(r'<.*', '', b.strip()).split()[-1].split('::')[-1]
                             for b in found.group(2).split(',') if b.strip()]
                    bases.setdefault(found.group(1), set()).update(names)
                    headers.setdefault(found.group(1), os.path.relpath(path, ROOT))
    return bases, headers


def screen_classes():
    bases, headers = declarations()

    def derives(name, seen=()):
        if name == 'ViewController':
            return True
        return name not in seen and any(derives(b, seen + (name,)) for b in bases.get(name, ()))

    return {name: headers[name] for name in bases if headers[name].startswith('src' + os.sep) and derives(name)}


def main(arguments):
    classes = screen_classes()
    if not arguments:
        for name in sorted(classes):
            print(name, classes[name])
        return 0
    if len(arguments) != 2 or arguments[0] != '--looked':
        print(__doc__, file=sys.stderr)
        return 2
    with open(arguments[1], encoding='utf-8') as record:
        looked = {line.strip() for line in record if line.strip()}
    seen = sorted(name for name in classes if name in looked)
    print(f'{len(seen)} of {len(classes)} screen classes looked at ({100 * len(seen) // len(classes)} %)')
    for name in sorted(set(classes) - looked):
        print('  not looked at:', name, classes[name])
    others = sorted(looked - set(classes))
    if others:
        print('looked at, not under src/:', ' '.join(others))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
