// Files that cannot be read, copied or named, among good ones: a file that cannot be copied or
// named keeps its name and is reported as failed with its own reason; a file a reader cannot
// read is named with that reader's values empty and warned about; the good ones get their names,
// the run goes on to its end, nothing is left under a temporary name, and no FIFO or device is
// ever opened (a run that opened one would hang here, or copy /dev/zero until the disk is full).

#include "BatchFixture.h"
#include "collect/Sorting.h"
#include "fixtures/FaultyFileSystem.h"
#include "fixtures/MediaFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantor {
namespace {

using test::BatchFixture;
using test::FaultyFileSystem;
using Names = std::vector<std::string>;
using Op = FaultyFileSystem::Op;

// A failure or a warning the run must report: the file (its name in the folder), the message
// its reason is (Message::None: an errno failure) and a part of what the reason says of the file.
struct Expected {
    std::string file;
    Message message = Message::None;
    std::string detail = {};
    int error = 0;
};

struct Case {
    const char* what;
    std::function<void(BatchFixture&)> files;
    std::vector<Text> script;
    bool copy = false;
    int sortMode = 0;
    // Around the real file system, the nth call of an op fails (`from`: and every later one).
    struct Fault {
        Op op;
        int nth;
        int error;
        bool from = false;
    };
    std::optional<Fault> fault;
    Names folderAfter; // the names in the folder after the run
    Names targetAfter; // copy mode: the names in the target after the run
    std::vector<Expected> failures;
    std::vector<Expected> warnings = {}; // the files the run names all the same
};

const std::string kLongName = "abcdefghijklmnopqrst.t"; // grows past the limit below

void writeFifo(BatchFixture& h, const std::string& name) {
    ASSERT_EQ(::mkfifo((h.dir.bytes() + name).c_str(), 0644), 0);
}

void writeLink(BatchFixture& h, const std::string& name, const std::string& target) {
    ASSERT_EQ(::symlink(target.c_str(), (h.dir.bytes() + name).c_str()), 0);
}

// Names that grow, files that readers cannot read.
std::vector<Case> readerCases() {
    const std::string photo = test::mediaFixture("photo.jpg");
    const std::string earlier = test::mediaFixture("earlier.jpg");
    // At every place with ten characters after it, the name: twice over, a 20-character name
    // would grow to some 10^8 characters, a shorter one is left as it is.
    const Text doubling = U"RegExp     [Name]: (?=.{10})|%name%";
    return {
        {"a name that grows past the limit",
         [](BatchFixture& h) {
             h.dir.write("x.t", "x");
             h.dir.write(kLongName, "long");
         },
         {doubling, doubling, U"RegUp      [Name]: "},
         false,
         0,
         std::nullopt,
         {"X.t", kLongName},
         {},
         {{kLongName, Message::NameTooLong, "32768"}}},
        {"a zero-byte and a cut JPEG among good ones",
         [photo, earlier](BatchFixture& h) {
             h.dir.write("photo.jpg", photo);
             h.dir.write("earlier.jpg", earlier);
             h.dir.write("empty.jpg", "");
             // Cut inside the entries of the first directory of its Exif block.
             h.dir.write("cut.jpg", photo.substr(0, 96));
         },
         {U"JpegExif   [Name]: [%datetimeorig%] %name%"},
         false,
         0,
         std::nullopt,
         {"[2003 01 02 03 04 05] earlier.jpg", "[2004 05 01 10 20 30] photo.jpg", "[] cut.jpg",
          "[] empty.jpg"},
         {},
         {},
         {{"cut.jpg", Message::ReaderFailed, "Exif: read beyond the end of"},
          {"empty.jpg", Message::ReaderFailed, "Exif: read beyond the end of"}}},
        {"a zero-byte JPEG in a sort by Exif date goes where the files without Exif go",
         [photo, earlier](BatchFixture& h) {
             h.dir.write("b.jpg", photo);
             h.dir.write("c.jpg", earlier);
             h.dir.write("a.jpg", "");
             h.dir.write("d.jpg", test::mediaFixture("plain.jpg")); // no Exif
         },
         {U"Counter123 [Name]: 1|%fcount%|1|n%count%-%name%"},
         false,
         static_cast<int>(SortMode::Exif),
         std::nullopt,
         {"n1-c.jpg", "n2-b.jpg", "n3-a.jpg", "n4-d.jpg"},
         {},
         {},
         {{"a.jpg", Message::SortExifUnreadable, "Exif: read beyond the end of"}}},
        {"an Ogg file that cannot be opened",
         [](BatchFixture& h) {
             h.dir.write("song.ogg", "OggS");
             h.dir.write("y.txt", "y");
         },
         {U"OGGtag     [Name]: %name% [%title%,%track%]", U"RegUp      [Name]: "},
         false,
         0,
         Case::Fault{Op::Read, 1, EIO, true},
         {"SONG [,].ogg", "Y.txt"},
         {},
         {},
         {{"song.ogg", Message::ReaderFailed, "Ogg Vorbis: cannot open the file"}}},
        {"a FIFO and a link to a device named like pictures and songs under readers",
         [photo](BatchFixture& h) {
             writeFifo(h, "pipe.jpg");
             writeLink(h, "zero.ogg", "/dev/zero");
             h.dir.write("photo.jpg", photo);
         },
         {U"JpegExif   [Name]: %datetimeorig%", U"OGGtag     [Name]: %title%",
          U"RegUp      [Ext ]: "},
         false,
         0,
         std::nullopt,
         {"2004 05 01 10 20 30.JPG", "pipe.JPG", "zero.OGG"},
         {},
         {}},
    };
}

// Special files, links and failed copies.
std::vector<Case> fileKindCases() {
    return {
        {"a FIFO in move mode is renamed like any file",
         [](BatchFixture& h) {
             writeFifo(h, "pipe.t");
             h.dir.write("a.t", "a");
         },
         {U"RegUp      [Name]: "},
         false,
         0,
         std::nullopt,
         {"A.t", "PIPE.t"},
         {},
         {}},
        {"a FIFO, a link to a device and a link to nothing in copy mode",
         [](BatchFixture& h) {
             writeFifo(h, "pipe.t");
             writeLink(h, "zero.t", "/dev/zero");
             writeLink(h, "gone.t", "nowhere");
             h.dir.write("a.t", "a");
         },
         {U"RegUp      [Name]: "},
         true,
         0,
         std::nullopt,
         {"a.t", "gone.t", "pipe.t", "target", "zero.t"},
         {"A.t"},
         {{"gone.t", Message::LinkToNothing},
          {"pipe.t", Message::NotRegularFile},
          {"zero.t", Message::NotRegularFile}}},
        {"a copy that the full disk refuses",
         [](BatchFixture& h) {
             h.dir.write("a.t", "a");
             h.dir.write("b.t", "b");
             h.dir.write("c.t", "c");
         },
         {U"RegUp      [Name]: "},
         true,
         0,
         Case::Fault{Op::Copy, 2, ENOSPC},
         {"a.t", "b.t", "c.t", "target"},
         {"A.t", "C.t"},
         {{"b.t", Message::None, "", ENOSPC}}},
        {"a copy whose name is too long and one onto a folder",
         [](BatchFixture& h) {
             h.dir.write("a.t", "a");
             h.dir.write("long.t", "l");
             h.dir.write("sub.t", "s");
             h.dir.write("target/SUB.t/inside", "i");
         },
         {U"RegExp     [Name]: ^long$|" + Text(260, U'l'), U"RegUp      [Name]: "},
         true,
         0,
         std::nullopt,
         {"a.t", "long.t", "sub.t", "target"},
         {"A.t", "SUB.t"},
         {{"long.t", Message::None, "", ENAMETOOLONG}, {"sub.t", Message::None, "", EISDIR}}},
    };
}

// The failure of `file` in the outcome, or nullptr.
const RunFailure* failureOf(const RunOutcome& outcome, const Text& path) {
    for (const RunFailure& f : outcome.failures) {
        if (f.path == path) {
            return &f;
        }
    }
    return nullptr;
}

bool anyTemporary(const Names& names) {
    for (const auto& n : names) {
        if (n.find("_tmp_out_") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Whether `reason` is the text of `e`: its message filled with what went wrong, naming the file
// as the user knows it, never by its temporary name.
void expectReason(const BatchFixture& h, const Expected& e, const std::string& reason) {
    const std::string text = test::utf8(h.session.messages.text(e.message));
    EXPECT_EQ(reason.substr(0, text.find('%')), text.substr(0, text.find('%'))) << e.file;
    EXPECT_NE(reason.find(e.detail), std::string::npos) << e.file << ": " << reason;
    EXPECT_EQ(reason.find("_tmp_out_"), std::string::npos) << reason;
    if (e.message == Message::FileUnreadable || e.message == Message::ReaderFailed ||
        e.message == Message::SortExifUnreadable) {
        EXPECT_NE(reason.find(h.dir.bytes() + e.file), std::string::npos) << reason;
    }
}

TEST(HostileFiles, EachBadFileIsReportedWithItsReasonAndTheRunGoesOn) {
    std::vector<Case> all = readerCases();
    for (Case& c : fileKindCases()) {
        all.push_back(std::move(c));
    }
    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        BatchFixture h;
        FaultyFileSystem faulty;
        if (c.fault) {
            h.fs = &faulty;
        }
        c.files(h);
        if (c.copy) {
            h.settings.move = false;
            h.settings.intoTarget = true;
            h.settings.dir2 = h.dir.path() + U"target/";
        }
        if (c.sortMode != 0) {
            SelectSortMode(h.session.sort, c.sortMode);
        }
        if (c.fault && c.fault->from) {
            faulty.failFrom(c.fault->op, c.fault->nth, c.fault->error);
        } else if (c.fault) {
            faulty.failNth(c.fault->op, c.fault->nth, c.fault->error);
        }
        std::vector<RunEvent> events;
        h.session.script.lines = c.script;
        RunEnvironment env = h.environment();
        env.events = [&events](const RunEvent& event) { events.push_back(event); };
        const auto started = std::chrono::steady_clock::now();
        const RunOutcome outcome = RunBatch(h.session, h.settings, env);
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_LT(took, std::chrono::seconds(1));
        EXPECT_EQ(outcome.status, RunOutcome::Status::Completed) << test::utf8(outcome.error);
        const Names after = h.dir.names();
        EXPECT_EQ(after, c.folderAfter);
        EXPECT_FALSE(anyTemporary(after));
        if (c.copy) {
            EXPECT_EQ(h.dir.names("target"), c.targetAfter);
        }
        EXPECT_EQ(outcome.failures.size(), c.failures.size());
        for (const Expected& e : c.failures) {
            const RunFailure* f = failureOf(outcome, h.path(e.file));
            if (f == nullptr) {
                ADD_FAILURE() << "no failure for " << e.file;
                continue;
            }
            EXPECT_EQ(f->error, e.error) << e.file;
            const std::string reason = test::utf8(f->reason);
            if (e.message == Message::None) {
                EXPECT_EQ(reason, "") << e.file;
                continue;
            }
            expectReason(h, e, reason);
        }
        // A warning is told with the file's fate, which is no failure; no other file has one.
        std::size_t warned = 0;
        for (const RunEvent& event : events) {
            if (event.warning.empty()) {
                continue;
            }
            ++warned;
            const auto e = std::find_if(c.warnings.begin(), c.warnings.end(), [&](const auto& w) {
                return event.oldPath == h.path(w.file);
            });
            if (e == c.warnings.end()) {
                ADD_FAILURE() << "a warning for " << test::utf8(event.oldPath);
                continue;
            }
            EXPECT_NE(event.kind, RunEvent::Kind::Failed) << e->file;
            expectReason(h, *e, test::utf8(event.warning));
        }
        EXPECT_EQ(warned, c.warnings.size());
        // The failures are in the list the run shows at its end.
        if (!c.failures.empty()) {
            ASSERT_FALSE(h.prompter.messages().empty());
            const std::string list = test::utf8(h.prompter.messages().back());
            for (const Expected& e : c.failures) {
                EXPECT_NE(list.find(e.file), std::string::npos) << list;
            }
        }
    }
}

// A FIFO that stays a FIFO after its rename: nothing read it, nothing replaced it.
TEST(HostileFiles, AFifoIsMovedAsItIs) {
    BatchFixture h;
    writeFifo(h, "pipe.t");
    const RunOutcome outcome = h.run({U"RegUp      [Name]: "});
    EXPECT_EQ(outcome.status, RunOutcome::Status::Completed);
    struct stat st {};
    ASSERT_EQ(::lstat((h.dir.bytes() + "PIPE.t").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
} // namespace vantor
