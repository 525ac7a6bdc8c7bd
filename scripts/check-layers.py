#!/usr/bin/env python3
"""Fails when an include in src/ runs against the order of the layers.

    app -> ui -> cli -> models -> batch -> engine, collect
        -> metadata, storage, templates, regex -> platform

A folder of src/ is a layer. A layer includes its own headers and those of every layer below it,
never one above it and never a neighbour on its own level (engine and collect do not include each
other). The generated "vantor/Version.h" may be included anywhere; Qt only in ui and app.
"""

import pathlib
import re
import sys

LEVELS = [
    ["platform"],
    ["metadata", "storage", "templates", "regex"],
    ["engine", "collect"],
    ["batch"],
    ["models"],
    ["cli"],
    ["ui"],
    ["app"],
]
LEVEL = {layer: n for n, layers in enumerate(LEVELS) for layer in layers}
GENERATED = {"vantor"}
QT_LAYERS = {"ui", "app"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def allowed(layer):
    return sorted(other for other, level in LEVEL.items()
                  if other == layer or level < LEVEL[layer])


def check(root):
    src = root / "src"
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".c") or not path.is_file():
            continue
        relative = path.relative_to(src)
        layer = relative.parts[0]
        where = path.relative_to(root)
        if layer not in LEVEL:
            problems.append(f"{where}: src/{layer} is no layer (LEVELS in this script lists them)")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, name = match.groups()
            if kind == "<":
                if name.startswith("Q") and layer not in QT_LAYERS:
                    problems.append(f"{where}:{number}: includes <{name}>: "
                                    f"only {', '.join(sorted(QT_LAYERS))} may use Qt")
                continue
            if (path.parent / name).is_file() and "/" not in name:
                target = layer  # beside the including file
            else:
                target = name.split("/")[0]
            if target in GENERATED:
                continue
            if target not in LEVEL:
                problems.append(f'{where}:{number}: includes "{name}", which is in no layer')
            elif target not in allowed(layer):
                problems.append(f'{where}:{number}: {layer} includes "{name}" of {target}; '
                                f"{layer} may include {', '.join(allowed(layer))}")
    return problems


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} includes against the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
