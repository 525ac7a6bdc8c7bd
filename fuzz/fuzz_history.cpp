// The undo history's records and tag files on arbitrary bytes: read them, write what was read
// through the writers (into a file system in memory), and read that again. Checks that a record
// or a tag file that reads is written back to exactly what was read, that no part of a whole
// one cut off at its end ever reads as one, and that reading never acts on a damaged one.

#include "FuzzSupport.h"
#include "batch/TagUndo.h"
#include "batch/UndoHistory.h"

#include <cstdint>

namespace {

using namespace vantor;
using fuzz::check;

bool sameRecord(const HistoryRecord& a, const HistoryRecord& b) {
    const HistoryHeader& x = a.header;
    const HistoryHeader& y = b.header;
    if (x.number != y.number || x.started != y.started || x.mode != y.mode ||
        x.scriptName != y.scriptName || x.scriptLines != y.scriptLines || x.folders != y.folders ||
        x.target != y.target || a.stopped != b.stopped || a.items.size() != b.items.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        const HistoryItem& p = a.items[i];
        const HistoryItem& q = b.items[i];
        if (p.kind != q.kind || p.inode != q.inode || p.oldPath != q.oldPath ||
            p.newPath != q.newPath) {
            return false;
        }
    }
    return true;
}

bool writable(const HistoryRecord& r) {
    bool ok = fuzz::survivesBytes(r.header.scriptName) && fuzz::survivesBytes(r.header.target);
    for (const auto* texts : {&r.header.scriptLines, &r.header.folders}) {
        for (const Text& text : *texts) {
            ok = ok && fuzz::survivesBytes(text);
        }
    }
    for (const HistoryItem& item : r.items) {
        ok = ok && fuzz::survivesBytes(item.oldPath) && fuzz::survivesBytes(item.newPath);
    }
    return ok;
}

std::string writeRecord(const HistoryRecord& r) {
    InMemoryFileSystem fs;
    check(static_cast<bool>(fs.createFolders(U"/h")));
    HistoryWriter writer(fs, U"/h/r", r.header);
    for (const HistoryItem& item : r.items) {
        writer.add(item);
    }
    check(static_cast<bool>(writer.commit(r.stopped)));
    return fs.readFile(U"/h/r").value_or(std::string());
}

// No strict prefix of a whole record or tag file reads as one.
template <typename Parse> void prefixesRefused(std::string_view whole, Parse parse) {
    for (const std::size_t cut : {std::size_t{0}, whole.size() / 2, whole.size() - 1}) {
        if (cut < whole.size()) {
            check(!parse(whole.substr(0, cut)));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);

    const ParsedHistory parsed = ParseHistoryRecord(input);
    check(ParseHistoryRecord(input).record.has_value() == parsed.record.has_value());
    if (parsed.record) {
        const std::string written = writeRecord(*parsed.record);
        const ParsedHistory again = ParseHistoryRecord(written);
        check(again.record.has_value());
        if (writable(*parsed.record)) {
            check(sameRecord(*again.record, *parsed.record));
        }
        check(writeRecord(*again.record) == written);
        prefixesRefused(written, [](std::string_view b) { return ParseHistoryRecord(b).record; });
    }

    const auto tags = ParseTagFile(input);
    if (tags) {
        const std::string written = FormatTagFile(*tags);
        const auto again = ParseTagFile(written);
        check(again.has_value() && again->size() == tags->size());
        check(FormatTagFile(*again) == written);
        prefixesRefused(written, [](std::string_view b) { return ParseTagFile(b).has_value(); });
    }
    // The entries of a run in progress: each complete change read back as written.
    for (const TagChange& change : ParseTagEntries(input)) {
        if (!fuzz::survivesBytes(change.path)) {
            continue;
        }
        const std::string one =
            TagBeforeEntry(change.path, change.before) + TagAfterEntry(change.inode, change.after);
        const std::vector<TagChange> back = ParseTagEntries(one);
        check(back.size() == 1 && back[0].path == change.path && back[0].inode == change.inode &&
              back[0].before == change.before && back[0].after == change.after);
    }
    return 0;
}
