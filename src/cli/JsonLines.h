#pragma once
// The --json output: one line a file, with its final fate, then one summary line.
//   {"old":"/p/a.txt","new":"/p/A.txt","status":"renamed"}
//   {"old":"/p/b.txt","new":"/p/B.txt","status":"failed","error":"File exists","errno":"EEXIST"}
//   {"old":"/p/c.jpg","new":"/p/c.jpg","status":"failed","error":"the file cannot be read (...)"}
//   {"old":"/p/d.jpg","new":"/p/001.jpg","status":"renamed","warning":"The file ..."}
//   {"summary":{"status":"completed","processed":2,"renamed":1,...,"exit":2}}
// A dry run writes "dry_run":true on every line.

#include "batch/BatchRun.h"

#include <string>

namespace vantor {

// A text as a JSON string: bytes that are not UTF-8 (raw-byte characters U+DC80..U+DCFF) are
// written as the escapes \udc80..\udcff, so a reader that decodes with surrogate escapes (as
// Python's os.fsencode does) gets the exact bytes of the name back.
std::string JsonString(TextView text);

// The status word of a file's fate: "renamed", "unchanged", "kept", "failed", "copied".
const char* StatusWord(RunEvent::Kind kind);
constexpr int kStatusCount = 5;

// The symbolic name of an errno value ("EEXIST"); "E" and the number for one the C library does
// not name.
std::string ErrnoName(int error);

// The line of one file, without the line end. `extra` is written before the closing brace (more
// fields, each starting with ",").
std::string JsonFileLine(const RunEvent& event, bool dryRun, const std::string& extra = {});

} // namespace vantor
