#!/usr/bin/env python3
"""Checks that includes point down the layers and that no files include each other in a circle.

The layers, lowest first: platform/rtl, platform/system, platform/graphics, platform/controls,
platform/memo, then components/, then app/. A file may include files of its own layer and of the
layers below it. A file and its header count as one module (Menus.cpp with Menus.h); in platform/
and components/ the includes between modules must form no circle (the program's two windows in
app/ know each other). Exits 1 and names every fault.
"""
import os
import re
import sys

LAYERS = ['platform/rtl', 'platform/system', 'platform/graphics', 'platform/controls', 'platform/memo',
          'components', 'app']
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(rel):
    for i, layer in enumerate(LAYERS):
        if rel.startswith(layer + '/'):
            return i
    return None


def main(root):
    files = {}
    for layer in LAYERS:
        for dirpath, _, names in os.walk(os.path.join(root, layer)):
            for name in names:
                if name.endswith(('.h', '.cpp')):
                    rel = os.path.relpath(os.path.join(dirpath, name), root)
                    files[rel] = INCLUDE.findall(open(os.path.join(root, rel), encoding='utf-8').read())
    roots = ['platform', 'components', 'app']
    faults = []
    edges = {}
    for rel, includes in sorted(files.items()):
        here = layer_of(rel)
        module = os.path.splitext(rel)[0]
        for inc in includes:
            target = next((os.path.join(r, inc) for r in roots + [os.path.dirname(rel)]
                           if os.path.join(r, inc) in files), None)
            if target is None:
                continue
            there = layer_of(target)
            if there > here:
                faults.append('%s includes %s: %s is above %s' % (rel, inc, LAYERS[there], LAYERS[here]))
            other = os.path.splitext(target)[0]
            if other != module and not rel.startswith('app/'):
                edges.setdefault(module, set()).add(other)
    # Circles among modules: strongly connected components of more than one module.
    index, low, stack, on, counter, circles = {}, {}, [], set(), [0], []

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                circles.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    for group in circles:
        faults.append('circle of includes: ' + ', '.join(group))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')))
