#pragma once
// The plan of a run as a file (--plan-out), to be carried out later exactly as it stands
// (--apply). JSON, one object:
//   {"vantor_plan":1,"mode":"move","processed":2,"kept":0,"folders":[
//     {"folder":"/p/","target":"/p/","files":[
//       {"name":"a.txt","inode":1234,"size":5,"mtime_s":1700000000,"mtime_ns":0,
//        "result":"A.txt","new_name":"A.txt","place":"folder","action":"rename",...}, ...],
//      "copies":[...],"log":[...],"variants":[...],"failures":[...],"overwrites":[...]}]}
// A name that is not UTF-8 is written as {"bytes":"<hex>"} in place of a string.

#include "batch/RunPlan.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantor {

// The plan of a run in file mode as the text of a plan file. `move`: the run moves (else copies).
std::string PlanFileText(const RunPlan& plan, bool move);

// A plan file read back: its plan and its mode.
struct PlanFile {
    RunPlan plan;
    bool move = true;
};

// Reads a plan file; nullopt, with `error` saying why, for a text that is not one: not JSON,
// cut short, without the fields of a plan, or naming a file outside the folders it lists (a
// name that is empty, "." or "..", or holds a "/").
std::optional<PlanFile> ReadPlanFile(std::string_view bytes, Text& error);

} // namespace vantor
