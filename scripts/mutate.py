#!/usr/bin/env python3
"""Mutation check: does the test suite see each fault of a list?

The tree (the last commit plus uncommitted changes to tracked files) is copied to a temporary
folder, configured and built once, and its whole suite is run once unchanged. Then, for each fault
of the list, one literal search-and-replace is made in one file, the tree is rebuilt
incrementally, the whole suite runs, and the fault counts as caught when any test fails (or times
out). The file is put back before the next fault. At the end a table says for each fault whether
it was caught; the exit status is 1 when any fault survived, 2 when the check itself could not be
made (a search text that does not match exactly once, a failing suite before any change, a fault
that does not build).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)


def die(message):
    """The check cannot be made: says why and exits with 2."""
    print(message, file=sys.stderr)
    sys.exit(2)


class Fault:
    def __init__(self, line):
        self.line = line  # where the record starts in the list
        self.description = ""
        self.file = ""
        self.search = None
        self.replace = None


def parse_list(path):
    """Records separated by blank lines; "key: value" lines; a repeated search or replace key adds
    a line to its value. Lines starting with "#" are comments."""
    faults = []
    current = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, start=1):
            line = raw.rstrip("\n")
            if line.startswith("#"):
                continue
            if not line.strip():
                current = None
                continue
            match = re.match(r"^(fault|file|search|replace):(?: (.*))?$", line)
            if not match:
                die(f"{path}:{number}: expected 'fault:', 'file:', 'search:' or 'replace:'")
            key, value = match.group(1), match.group(2) or ""
            if current is None:
                current = Fault(number)
                faults.append(current)
            if key == "fault":
                current.description = value
            elif key == "file":
                current.file = value
            elif key == "search":
                current.search = value if current.search is None else current.search + "\n" + value
            else:
                current.replace = (
                    value if current.replace is None else current.replace + "\n" + value
                )
    for fault in faults:
        if not fault.description or not fault.file or fault.search is None or fault.replace is None:
            die(f"{path}:{fault.line}: a record needs fault, file, search and replace")
        if fault.search == fault.replace:
            die(f"{path}:{fault.line}: the replacement is the search text itself")
    return faults


def run(command, cwd, log=None, timeout=None):
    """Runs a command; its output goes to `log` (a path) when given. Returns the exit code."""
    if log is None:
        return subprocess.run(command, cwd=cwd, timeout=timeout).returncode
    with open(log, "w", encoding="utf-8") as out:
        return subprocess.run(
            command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, timeout=timeout
        ).returncode


def failed_tests(log):
    """The names ctest lists under "The following tests FAILED"."""
    names = []
    seen = False
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("The following tests FAILED"):
                seen = True
            elif seen:
                match = re.match(r"^\s+\d+ - (\S+)", line)
                if match:
                    names.append(match.group(1))
    return names


def copy_tree(destination):
    """The last commit plus uncommitted changes to tracked files, as files in `destination`."""
    stash = subprocess.run(
        ["git", "stash", "create"], cwd=TOP, capture_output=True, text=True, check=True
    ).stdout.strip()
    tree = stash or subprocess.run(
        ["git", "rev-parse", "HEAD"], cwd=TOP, capture_output=True, text=True, check=True
    ).stdout.strip()
    os.makedirs(destination)
    archive = subprocess.Popen(["git", "archive", "--format=tar", tree], cwd=TOP,
                               stdout=subprocess.PIPE)
    subprocess.run(["tar", "-x", "-C", destination], stdin=archive.stdout, check=True)
    archive.stdout.close()
    if archive.wait() != 0:
        die("git archive failed")
    return tree


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--list", default=os.path.join(HERE, "mutations.txt"),
                        help="the list of faults (default: scripts/mutations.txt)")
    parser.add_argument("--only", default="",
                        help="only the faults whose description or file holds this text")
    parser.add_argument("--jobs", type=int, default=6, help="build and test jobs (default: 6)")
    parser.add_argument("--timeout", type=int, default=300,
                        help="seconds for a test without its own timeout (default: 300)")
    parser.add_argument("--keep", action="store_true",
                        help="keep the temporary folder (the copy, its build and the logs)")
    args = parser.parse_args()

    faults = parse_list(args.list)
    if args.only:
        faults = [f for f in faults if args.only in f.description or args.only in f.file]
    if not faults:
        die("no fault to apply")

    work = tempfile.mkdtemp(prefix="vantor-mutate-")
    source = os.path.join(work, "src")
    build = os.path.join(work, "build")
    logs = os.path.join(work, "logs")
    os.makedirs(logs)
    try:
        tree = copy_tree(source)
        print(f"copy of {tree[:12]} in {source}", flush=True)

        # Every search text must match exactly once before anything is built.
        originals = {}
        for fault in faults:
            path = os.path.join(source, fault.file)
            if not os.path.isfile(path):
                print(f"{args.list}:{fault.line}: no file {fault.file} ({fault.description})")
                return 2
            if path not in originals:
                with open(path, encoding="utf-8") as f:
                    originals[path] = f.read()
            count = originals[path].count(fault.search)
            if count != 1:
                print(f"{args.list}:{fault.line}: the search text matches {count} times in "
                      f"{fault.file}, not once ({fault.description}); the list needs updating")
                return 2

        configure = ["cmake", "-S", source, "-B", build, "-G", "Ninja",
                     "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DVANTOR_WERROR=OFF",
                     "-DVANTOR_BUILD_BENCH=OFF"]
        compile_ = ["cmake", "--build", build, "-j", str(args.jobs)]
        test = ["ctest", "--test-dir", build, "-j", str(args.jobs), "--timeout",
                str(args.timeout), "--stop-on-failure", "--output-on-failure"]
        print("configuring and building the unchanged copy ...", flush=True)
        if (run(configure, work, os.path.join(logs, "configure.log")) != 0 or
                run(compile_, work, os.path.join(logs, "build.log")) != 0):
            print(f"the unchanged copy does not build (see {logs}, kept)")
            args.keep = True
            return 2
        start = time.monotonic()
        if run(test, work, os.path.join(logs, "suite.log")) != 0:
            print(f"the suite fails without any change (see {logs}/suite.log, kept): "
                  + ", ".join(failed_tests(os.path.join(logs, "suite.log"))))
            args.keep = True
            return 2
        print(f"the unchanged suite passes ({time.monotonic() - start:.0f} s)", flush=True)

        rows = []
        for index, fault in enumerate(faults, start=1):
            path = os.path.join(source, fault.file)
            original = originals[path]
            log = os.path.join(logs, f"fault-{index:02}")
            began = time.monotonic()
            with open(path, "w", encoding="utf-8") as f:
                f.write(original.replace(fault.search, fault.replace, 1))
            try:
                if run(compile_, work, log + "-build.log") != 0:
                    result, detail = "NO BUILD", f"see {log}-build.log"
                    args.keep = True
                elif run(test, work, log + "-suite.log") != 0:
                    names = failed_tests(log + "-suite.log")
                    result = "caught"
                    detail = names[0] + (f" (+{len(names) - 1})" if len(names) > 1 else "")
                else:
                    result, detail = "SURVIVED", ""
            finally:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(original)
            rows.append((fault, result, detail))
            print(f"[{index}/{len(faults)}] {result:8} {fault.description}"
                  f" ({time.monotonic() - began:.0f} s)", flush=True)

        width = max(len(f.description) for f, _, _ in rows)
        file_width = max(len(f.file) for f, _, _ in rows)
        print()
        print(f"{'fault':{width}}  {'file':{file_width}}  result    first failing test")
        print(f"{'-' * width}  {'-' * file_width}  --------  ------------------")
        for fault, result, detail in rows:
            print(f"{fault.description:{width}}  {fault.file:{file_width}}  {result:8}  {detail}")
        survived = sum(1 for _, result, _ in rows if result == "SURVIVED")
        unbuilt = sum(1 for _, result, _ in rows if result == "NO BUILD")
        caught = len(rows) - survived - unbuilt
        print()
        print(f"{caught} of {len(rows)} faults caught, {survived} survived"
              + (f", {unbuilt} did not build" if unbuilt else ""))
        return 2 if unbuilt else (1 if survived else 0)
    finally:
        if args.keep:
            print(f"kept: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
