// The boxes a run and a rollback show, and the errors they end with, word for word in the
// built-in Russian texts.

#include "BatchFixture.h"
#include "fixtures/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace vantor {
namespace {

using test::BatchFixture;
using test::FaultyFileSystem;
using Kind = test::PromptRecord::Kind;
using Op = FaultyFileSystem::Op;

struct Shown {
    Kind kind;
    MessageKind messageKind;
    std::string text; // "{D}" for the folder of the files, "{S}" for the one of the undo log
};

struct Case {
    std::string what;
    std::function<void(BatchFixture&, FaultyFileSystem&)> setup;
    std::vector<Text> script; // empty: a rollback
    std::vector<Shown> shown;
    std::string error; // the run's or the rollback's error text
    std::vector<std::pair<std::string, std::string>> files; // the folder afterwards
    bool journalLeft = false;
    // Told about every file of the run as its fate is decided.
    std::function<void(BatchFixture&, const RunEvent&)> onEvent = {};
};

std::string expand(std::string text, const BatchFixture& h) {
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"{D}", h.dir.bytes()}, {"{S}", h.data.bytes()}}) {
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
            text.replace(at, key.size(), value);
            at += value.size();
        }
    }
    return text;
}

const std::string kNoFiles = "Нет ни одного файла для переименовывания!";
const Text kUpper = U"RegUp      [Name]: ";

void writeFiles(BatchFixture& h, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        h.dir.write(name, name);
    }
}

void otherJournal(BatchFixture& h) {
    h.data.write("vantor.journal", "VANTOR-JOURNAL\t1\tmove\t/elsewhere/vantor.log\n");
}

// The log of a run that upper-cased a.t, and its file.
void runLog(BatchFixture& h) {
    h.dir.write("A.t", "a.t");
    h.data.write("vantor.log", h.dir.bytes() + "a.t -> " + h.dir.bytes() + "A.t\r\n");
}

TEST(RunMessages, EveryBoxAndErrorOfARunAndARollbackInFull) {
    const std::vector<Case> cases = {
        {"a script line that does not compile",
         [](BatchFixture& h, FaultyFileSystem&) { writeFiles(h, {"a.t"}); },
         {U"Nope       [Name]: "},
         {{Kind::Message, MessageKind::Information, "Ошибка в строке 0: Неизвестный оператор"},
          {Kind::Message, MessageKind::Information, kNoFiles}},
         "",
         {{"a.t", "a.t"}}},

        {"a run that asks for the report of its end",
         [](BatchFixture& h, FaultyFileSystem&) {
             writeFiles(h, {"a.t"});
             h.settings.reportDone = true;
         },
         {kUpper},
         {{Kind::Message, MessageKind::Information, "Переименовывание успешно завершено"}},
         "",
         {{"A.t", "a.t"}}},

        // n1 takes same.t; n2 and n3 keep their names after the question, and the run reports
        // its end. (A kept file never leaves its name, so nothing can take it meanwhile.)
        {"names kept after conflicts",
         [](BatchFixture& h, FaultyFileSystem&) {
             writeFiles(h, {"n1.t", "n2.t", "n3.t"});
             h.settings.reportDone = true;
             h.prompter.conflictAnswers = {ConflictAnswer::Keep, ConflictAnswer::Keep};
         },
         {U"RegExp     [Name]: ^.*$|same"},
         {{Kind::Conflict, MessageKind::Question,
           "Файл \"{D}same.t\" уже существует. Перезаписать?"},
          {Kind::Message, MessageKind::Warning,
           "Не могу переименовать файл \"n2.t\" в файл \"same.t\".\nВ папке \"{D}\" файл "
           "\"same.t\" уже существует!"},
          {Kind::Conflict, MessageKind::Question,
           "Файл \"{D}same.t\" уже существует. Перезаписать?"},
          {Kind::Message, MessageKind::Warning,
           "Не могу переименовать файл \"n3.t\" в файл \"same.t\".\nВ папке \"{D}\" файл "
           "\"same.t\" уже существует!"},
          {Kind::Message, MessageKind::Information, "Переименовывание успешно завершено"}},
         "",
         {{"n2.t", "n2.t"}, {"n3.t", "n3.t"}, {"same.t", "n1.t"}}},

        // A copy in the folder takes the old name of a file that keeps its name: that file gets
        // the first free variant of it, and the run ends with the list of what it could not do
        // instead of its report.
        {"an old name taken by a copy",
         [](BatchFixture& h, FaultyFileSystem&) {
             writeFiles(h, {"n2.t", "n3.t"});
             h.settings.move = false;
             h.settings.reportDone = true;
         },
         {U"RegExp     [Name]: ^n3$|n4", U"RegExp     [Name]: ^n2$|n3"},
         {{Kind::Message, MessageKind::Warning,
           "Файлы, которые не удалось переименовать (1):\n{D}n3.t → n3 (1).t: File exists\n"}},
         "",
         {{"n2.t", "n2.t"}, {"n3 (1).t", "n3.t"}, {"n3.t", "n2.t"}, {"n4.t", "n3.t"}}},

        {"a run beside another run's journal",
         [](BatchFixture& h, FaultyFileSystem&) {
             writeFiles(h, {"a.t"});
             otherJournal(h);
         },
         {kUpper},
         {{Kind::Message, MessageKind::Information, kNoFiles}},
         "Идёт другой запуск программы, или прерванный запуск ждёт восстановления "
         "({S}vantor.journal).",
         {{"a.t", "a.t"}},
         true},

        {"a run whose journal cannot be written",
         [](BatchFixture& h, FaultyFileSystem& fs) {
             writeFiles(h, {"a.t"});
             fs.failNth(Op::Append, 1, ENOSPC);
         },
         {kUpper},
         {{Kind::Message, MessageKind::Information, kNoFiles}},
         "Не могу записать журнал запуска \"{S}vantor.journal\": No space left on device",
         {{"a.t", "a.t"}}},

        // (Its file was planned, so it was handed to the script: no "nothing to rename" box.)
        {"a run whose folder cannot be journalled",
         [](BatchFixture& h, FaultyFileSystem& fs) {
             writeFiles(h, {"a.t"});
             fs.failNth(Op::Sync, 2, EIO);
         },
         {kUpper},
         {},
         "Не могу записать журнал запуска \"{S}vantor.journal\": Input/output error",
         {{"a.t", "a.t"}}},

        {"a rollback beside another run's journal",
         [](BatchFixture& h, FaultyFileSystem&) {
             runLog(h);
             otherJournal(h);
         },
         {},
         {},
         "Идёт другой запуск программы, или прерванный запуск ждёт восстановления "
         "({S}vantor.journal).",
         {{"A.t", "a.t"}},
         true},

        {"a rollback whose journal cannot be written",
         [](BatchFixture& h, FaultyFileSystem& fs) {
             runLog(h);
             fs.failNth(Op::Append, 1, ENOSPC);
         },
         {},
         {},
         "Не могу записать журнал запуска \"{S}vantor.journal\": No space left on device",
         {{"A.t", "a.t"}}},

        {"a rollback whose folder cannot be journalled",
         [](BatchFixture& h, FaultyFileSystem& fs) {
             runLog(h);
             fs.failNth(Op::Sync, 2, EIO);
         },
         {},
         {},
         "Не могу записать журнал запуска \"{S}vantor.journal\": Input/output error",
         {{"A.t", "a.t"}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchFixture h;
        FaultyFileSystem faulty;
        h.fs = &faulty;
        c.setup(h, faulty);
        Text error;
        if (c.script.empty()) {
            const RollbackOutcome outcome = h.rollback();
            error = outcome.error;
            EXPECT_EQ(outcome.rollbackEnabled, !error.empty());
        } else {
            h.session.script.lines = c.script;
            RunEnvironment env = h.environment();
            if (c.onEvent) {
                env.events = [&](const RunEvent& event) { c.onEvent(h, event); };
            }
            error = RunBatch(h.session, h.settings, env).error;
        }
        EXPECT_EQ(test::utf8(error), expand(c.error, h));

        ASSERT_EQ(h.prompter.records.size(), c.shown.size());
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            const test::PromptRecord& record = h.prompter.records[i];
            EXPECT_EQ(record.kind, c.shown[i].kind) << i;
            if (record.kind == Kind::Message) {
                EXPECT_EQ(record.messageKind, c.shown[i].messageKind) << i;
            }
            EXPECT_EQ(test::utf8(record.text), expand(c.shown[i].text, h)) << i;
        }

        std::vector<std::pair<std::string, std::string>> files;
        for (const std::string& name : h.dir.names()) {
            files.emplace_back(name, h.dir.read(name));
        }
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(h.data.exists("vantor.journal"), c.journalLeft);
    }
}

} // namespace
} // namespace vantor
