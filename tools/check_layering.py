#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer.

The compiler's folders form a stack; each may include headers of its own
folder and of the folders below it, never of one above (README, Layout):

    platform  state  core  emit  operators  expressions  declarations
    library  statements  driver

The run-time library writers sit below the statements: a statement asks for
a routine by its name, and a name that both use (a system variable's) lives
in a lower layer still.

A lower layer that must reach a higher one does so through a table of function
pointers that it declares and the higher layer fills (core/LineLoopSeam.h,
core/ExpressionSeam.h, library/LibraryContext.h).

    tools/check_layering.py [repository]
"""
import os
import re
import sys

LAYERS = ['platform', 'state', 'core', 'emit', 'operators', 'expressions',
          'declarations', 'library', 'statements', 'driver']
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def violations(root):
    rank = {name: i for i, name in enumerate(LAYERS)}
    found = []
    for layer in LAYERS:
        top = os.path.join(root, layer)
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1).split('/')[0]
                        if target in rank and rank[target] > rank[layer]:
                            found.append(f'{os.path.relpath(path, root)}:{number}: '
                                         f'{layer}/ includes "{match.group(1)}" of the higher layer {target}/')
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    found = violations(root)
    for line in found:
        print(line)
    if found:
        print(f'{len(found)} upward includes; the layers, lowest first: {" ".join(LAYERS)}')
        return 1
    print('layering holds: ' + ' -> '.join(LAYERS))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
