#!/usr/bin/python3
"""Prints what a screen reader finds of a program's windows through AT-SPI.

Usage: atspi_tree.py WINDOW-TITLE-PREFIX

One line per object under the first window whose name starts with the
prefix, indented by depth: its role, its name, and where it has them its
value ("value=42") and its text's caret and the line there
("caret=3 line=..."). Exits 1 when no such window is on the bus yet.
"""

import sys

import pyatspi


def describe(obj):
    parts = [obj.getRoleName(), obj.name or ""]
    try:
        value = obj.queryValue()
        parts.append("value=%g" % value.currentValue)
    except NotImplementedError:
        pass
    try:
        text = obj.queryText()
        caret = text.caretOffset
        line = text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)
        parts.append("caret=%d line=%s" % (caret, line[0].replace("\n", "\\n")))
    except NotImplementedError:
        pass
    return "\t".join(parts)


def walk(obj, depth, out):
    out.append("  " * depth + describe(obj))
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def main():
    prefix = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None and (window.name or "").startswith(prefix):
                out = []
                walk(window, 0, out)
                print("\n".join(out))
                return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
