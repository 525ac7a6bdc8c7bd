// The run journal on arbitrary bytes: read it, write what was read as a journal of its own
// through the journal writer (into a file system in memory), and read that again. Checks that
// reading twice gives the same contents, that a journal whose texts survive their bytes and
// whose folders list every inode once reads back to exactly what was written, that a written
// journal is a fixed point, and that a cut-off last line changes nothing that came before.

#include "FuzzSupport.h"
#include "batch/RunJournal.h"
#include "batch/TemporaryName.h"

#include <cstdint>
#include <set>

namespace {

using namespace vantor;
using fuzz::check;

bool sameFile(const JournalFile& a, const JournalFile& b) {
    return a.inode == b.inode && a.onDisk == b.onDisk && a.temp == b.temp && a.listed == b.listed &&
           a.done == b.done && a.back == b.back && a.moveIntent == b.moveIntent &&
           a.copyIntent == b.copyIntent && a.copied == b.copied;
}

bool same(const JournalContents& a, const JournalContents& b) {
    if (a.mode != b.mode || a.logPath != b.logPath || a.folders.size() != b.folders.size() ||
        a.folderRenames.size() != b.folderRenames.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.folders.size(); ++i) {
        const JournalFolder& x = a.folders[i];
        const JournalFolder& y = b.folders[i];
        if (x.folder != y.folder || x.target != y.target || x.files.size() != y.files.size()) {
            return false;
        }
        for (std::size_t k = 0; k < x.files.size(); ++k) {
            if (!sameFile(x.files[k], y.files[k])) {
                return false;
            }
        }
    }
    for (std::size_t i = 0; i < a.folderRenames.size(); ++i) {
        const auto& x = a.folderRenames[i];
        const auto& y = b.folderRenames[i];
        if (x.from != y.from || x.to != y.to || x.logged != y.logged) {
            return false;
        }
    }
    return true;
}

// Whether the writer can say exactly what was read: every text survives its bytes, every
// folder lists an inode once, and no temporary name is empty (an empty field stands for the
// usual temporary name, so an empty one read from a TEMP record cannot be written).
bool writable(const JournalContents& c) {
    bool ok = !c.logPath || fuzz::survivesBytes(*c.logPath);
    for (const JournalFolder& folder : c.folders) {
        ok = ok && fuzz::survivesBytes(folder.folder) && fuzz::survivesBytes(folder.target);
        std::set<std::uint64_t> inodes;
        for (const JournalFile& f : folder.files) {
            ok = ok && inodes.insert(f.inode).second && !f.temp.empty();
            for (const Text* text : {&f.onDisk, &f.temp, &f.listed}) {
                ok = ok && fuzz::survivesBytes(*text);
            }
            for (const auto* text : {&f.back, &f.moveIntent, &f.copyIntent}) {
                ok = ok && (!*text || fuzz::survivesBytes(**text));
            }
            if (f.done) {
                ok =
                    ok && fuzz::survivesBytes(f.done->first) && fuzz::survivesBytes(f.done->second);
            }
        }
    }
    for (const auto& rename : c.folderRenames) {
        ok = ok && fuzz::survivesBytes(rename.from) && fuzz::survivesBytes(rename.to) &&
             fuzz::survivesBytes(rename.logged);
    }
    return ok;
}

// The contents as the writer writes them: the header, each folder with its files, then what
// happened to each file, then the folder renames.
std::string write(const JournalContents& c) {
    InMemoryFileSystem fs;
    const Text path = U"/state/vantor.journal";
    check(static_cast<bool>(fs.createFolders(U"/state")));
    {
        RunJournal journal(fs, path);
        check(static_cast<bool>(journal.begin(c.mode, c.logPath.value_or(Text()))));
        for (const JournalFolder& folder : c.folders) {
            std::vector<RunJournal::FileRecord> records;
            for (const JournalFile& f : folder.files) {
                records.push_back({f.inode, f.onDisk, f.temp, f.listed});
            }
            check(static_cast<bool>(journal.folder(folder.folder, folder.target, records)));
            for (const JournalFile& f : folder.files) {
                if (f.moveIntent) {
                    check(static_cast<bool>(journal.moveIntent(f.inode, *f.moveIntent)));
                }
                if (f.copyIntent) {
                    check(static_cast<bool>(journal.copyIntent(f.inode, *f.copyIntent)));
                }
                if (f.done) {
                    // The reader puts the folder's target in front of both names.
                    const std::size_t cut = folder.target.size();
                    journal.done(f.inode, f.done->first.substr(cut), f.done->second.substr(cut));
                }
                if (f.back) {
                    journal.back(f.inode, *f.back);
                }
                if (f.copied) {
                    journal.copied(f.inode, U"copy");
                }
            }
        }
        for (const auto& rename : c.folderRenames) {
            check(static_cast<bool>(journal.folderIntent(rename.from, rename.to, rename.logged)));
        }
        check(static_cast<bool>(journal.flush()));
    }
    return fs.readFile(path).value_or(std::string());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::bytesOf(data, size);
    const auto contents = RunJournal::read(input);
    const auto again = RunJournal::read(input);
    check(contents.has_value() == again.has_value());
    if (!contents) {
        return 0;
    }
    check(same(*contents, *again));
    // The header is the first complete line; without one there is nothing else either.
    check(contents->logPath.has_value() == (input.find('\n') != std::string_view::npos));
    if (!contents->logPath) {
        check(contents->folders.empty() && contents->folderRenames.empty());
        return 0;
    }

    // Only complete lines count: the bytes after the last line end change nothing.
    const std::size_t lastEnd = input.rfind('\n');
    const auto complete = RunJournal::read(input.substr(0, lastEnd + 1));
    check(complete && same(*complete, *contents));

    // Every new path a DONE record gives lies in its folder's target.
    for (const JournalFolder& folder : contents->folders) {
        for (const JournalFile& f : folder.files) {
            check(!f.done || (f.done->first.compare(0, folder.target.size(), folder.target) == 0 &&
                              f.done->second.compare(0, folder.target.size(), folder.target) == 0));
        }
    }

    const std::string written = write(*contents);
    const auto reread = RunJournal::read(written);
    check(reread.has_value());
    if (writable(*contents)) {
        check(same(*reread, *contents));
    }
    if (writable(*reread)) {
        const auto third = RunJournal::read(write(*reread));
        check(third && same(*third, *reread));
    }
    return 0;
}
