// The template expander on an arbitrary template, with a fixed context: the file
// "/photos/summer/Holiday.jpg" (in a file system in memory, so the file-time macros read it),
// two variables, a seeded random generator and a fixed clock, in UTC. Checks that the same
// template in the same context expands to the same text, that expanding for a second file goes
// on from the first (the counters move on) without failing, and that the text stays within a
// bound of the template's length.

#include "FuzzSupport.h"
#include "templates/ExpandTemplate.h"
#include "templates/TextLimit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

using namespace vantor;
using fuzz::check;

// What a template may grow to: every macro is at most a few characters long and gives at most
// a counter's width (255) or a name; a generous bound above that.
constexpr std::size_t kGrowth = 300;

struct Context {
    RunState state;
    std::array<Text, 4> params{U"10", U"3", U"Summer", U"x"};
    InMemoryFileSystem& fs;

    explicit Context(InMemoryFileSystem& files) : fs(files) {
        state.seedRandom(7);
        state.clock = [] { return std::int64_t{1720000000}; }; // 2024-07-03 09:46:40 UTC
        state.folderNumber = 3;
        state.SetVariable(U"v", U"abcd", true);
        state.SetVariable(U"n", U"42", true);
    }

    Text expand(TextView templateText, TextView working) {
        ExpansionContext context;
        context.workingText = working;
        context.extension = U"jpg";
        context.sourceFolder = U"/photos/summer/";
        context.initialFileName = U"Holiday.jpg";
        context.tempPrefix = U"_tmp_out_";
        context.operatorParams = &params;
        context.state = &state;
        context.fs = &fs;
        return ExpandTemplate(templateText, context);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Text templateText = fromUtf8Lossless(fuzz::bytesOf(data, size));
    InMemoryFileSystem fs;
    fs.putFile(U"/photos/summer/_tmp_out_Holiday.jpg", "jpeg");
    fs.putFile(U"/photos/summer/Holiday.jpg", "jpeg");

    // An expansion past the limit of a script's texts is refused (ScriptTextTooLong) the same
    // way each time; any other stays within the growth bound.
    const auto expand = [&](Context& context) -> std::optional<Text> {
        try {
            return context.expand(templateText, U"Holiday");
        } catch (const ScriptTextTooLong&) {
            return std::nullopt;
        }
    };
    Context one(fs);
    const std::optional<Text> first = expand(one);
    const std::size_t bound = std::max(kGrowth * (templateText.size() + 1), kMaxScriptText);
    check(!first || first->size() <= bound);
    const std::optional<Text> next = expand(one);
    check(!next || next->size() <= bound);

    Context two(fs);
    check(expand(two) == first);
    check(expand(two) == next);
    return 0;
}
