"""The window's stored layout as the tests read it: the same file the program is built with, so
that a control moved there moves in the tests too.

Only what the tests use is read: each object's whole-number properties, by the object's name.
"""

import os
import re

SOURCE = os.path.join(os.path.dirname(__file__), "..", "..", "src", "window",
                      "U_VelmorsSquare.form.in")

OBJECT = re.compile(r"^\s*object (\w+): \w+$")
NUMBER = re.compile(r"^\s*(\w+(?:\.\w+)*) = (-?\d+)$")
LIST_START = re.compile(r"^\s*[\w.]+ = \($")


def read(path=SOURCE):
    """{object name: {property: whole number}} for every object of the layout."""
    objects, nesting, in_list = {}, [], False
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if in_list:
                in_list = not line.rstrip().endswith(")")
            elif LIST_START.match(line):
                in_list = True
            elif found := OBJECT.match(line):
                nesting.append(found.group(1))
                objects[found.group(1)] = {}
            elif line.strip() == "end":
                nesting.pop()
            elif (found := NUMBER.match(line)) and nesting:
                objects[nesting[-1]][found.group(1)] = int(found.group(2))
    return objects


def box(objects, name):
    """The control's place and size: left, top, width, height."""
    control = objects[name]
    return (control["Left"], control["Top"], control["Width"], control["Height"])
