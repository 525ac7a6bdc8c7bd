// The plan of a run, as the dry run, the debugger and the window's preview see it: what each
// file becomes, with its marks, over folders that nothing has changed yet.

#include "batch/RunPlan.h"
#include "batch/PlanCheck.h"
#include "collect/Collation.h"
#include "fixtures/MemoryFolder.h"
#include "fixtures/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace vantor {
namespace {

using test::MemoryFolder;

struct Planner {
    Planner() { settings.dir1 = folder.path(); }
    RunPlan plan(const std::vector<Text>& script, PlanOptions options = {}) {
        session.script.lines = script;
        RunEnvironment env{prompter,  folder.fs,           progress,
                           U"/data/", U"/data/vantor.log", SortContext{folder.fs, {}}};
        return PlanRun(session, settings, env, options);
    }
    const PlannedFile& file(const RunPlan& plan, const char32_t* name, std::size_t k = 0) const {
        for (const PlannedFile& f : plan.folders.at(k).files) {
            if (f.onDisk == name) {
                return f;
            }
        }
        ADD_FAILURE() << "no file " << toUtf8Lossless(name);
        return plan.folders.at(k).files.front();
    }

    MemoryFolder folder{U"/files/"};
    test::ScriptedPrompter prompter;
    Session session;
    RunSettings settings;
    NoProgress progress;
};

const Text kLower = U"RegDown    [All ]: ";

TEST(RunPlan, MarksCollisionsAndKeptFilesWithoutAskingOrMoving) {
    Planner p;
    p.folder.write("A.txt", "A");
    p.folder.write("a.TXT", "a");
    p.folder.write("b.txt", "b");
    const RunPlan plan = p.plan({kLower});
    EXPECT_EQ(plan.outcome.status, RunOutcome::Status::Completed);
    EXPECT_EQ(plan.outcome.kept, 1);
    EXPECT_TRUE(p.prompter.records.empty()); // a preview asks nothing
    // Two files of the run to one name: the first takes it, the second keeps its own.
    const PlannedFile& first = p.file(plan, U"A.txt");
    const PlannedFile& second = p.file(plan, U"a.TXT");
    EXPECT_EQ(first.action, PlanAction::Rename);
    EXPECT_EQ(first.newName(), U"a.txt");
    EXPECT_EQ(first.marks, kMarkCollision);
    EXPECT_EQ(second.action, PlanAction::Keep);
    EXPECT_EQ(second.newName(), U"a.TXT");
    EXPECT_EQ(second.marks, kMarkCollision);
    // b.txt keeps its name: nothing holds it.
    EXPECT_EQ(p.file(plan, U"b.txt").action, PlanAction::Unchanged);
    EXPECT_EQ(p.folder.names(), (std::vector<std::string>{"A.txt", "a.TXT", "b.txt"}));
}

TEST(RunPlan, MarksANameTakenOutsideTheRunAndWhatAnOverwriteReplaces) {
    Planner p;
    p.folder.write("x.t", "x");
    p.folder.write("y.t", "y");
    p.folder.write("same.jpg", "outside the masks");
    p.settings.masks = U"*.t";
    p.session.autoMode = true; // "over" from the command line
    p.session.answerForAll = true;
    p.session.overwriteAnswer = true;
    const RunPlan plan = p.plan({U"RegExp     [Name]: ^.*$|same", U"Replace    [Ext ]: t|jpg"});
    const PlannedFile& x = p.file(plan, U"x.t");
    const PlannedFile& y = p.file(plan, U"y.t");
    // x replaces the file that was there before the run; y would replace x, which the run has
    // just put there: a collision, and y keeps its name.
    EXPECT_EQ(x.marks, kMarkTakenOutside | kMarkOverwrite | kMarkCollision);
    EXPECT_EQ(x.newName(), U"same.jpg");
    EXPECT_EQ(y.marks, kMarkCollision);
    EXPECT_EQ(y.action, PlanAction::Fail);
    EXPECT_EQ(y.error, EEXIST);
    EXPECT_EQ(y.newName(), U"y.t");
    ASSERT_EQ(plan.outcome.failures.size(), 1u);
    EXPECT_EQ(plan.outcome.failures[0].wanted, p.folder.path() + U"same.jpg");
    ASSERT_EQ(plan.folders[0].overwrites.size(), 1u);
    EXPECT_EQ(plan.folders[0].overwrites[0].name, U"same.jpg");
    EXPECT_EQ(p.folder.read("same.jpg"), "outside the masks");
}

// Each folder of a plan sees what the folders before it would have done: a name an earlier
// folder's file takes in the common target is taken for a later one.
TEST(RunPlan, LaterFoldersSeeWhatEarlierFoldersDo) {
    Planner p;
    MemoryFolder second(p.folder.fs, U"/second/");
    MemoryFolder target(p.folder.fs, U"/target/");
    p.folder.write("a.txt", "first");
    second.write("a.txt", "second");
    p.settings.singleFolder = false;
    p.settings.folderList = {p.folder.path(), second.path()};
    p.settings.intoTarget = true;
    p.settings.dir2 = target.path();
    const RunPlan plan = p.plan({U"RegUp      [Name]: "});
    ASSERT_EQ(plan.folders.size(), 2u);
    EXPECT_EQ(p.file(plan, U"a.txt", 0).action, PlanAction::Rename);
    EXPECT_EQ(p.folder.read("a.txt"), "first");
    const PlannedFile& later = p.file(plan, U"a.txt", 1);
    EXPECT_EQ(later.action, PlanAction::Keep);
    EXPECT_EQ(later.marks, kMarkTakenOutside);
    EXPECT_TRUE(target.names().empty());

    // "Overwrite" for all: the name an earlier folder's file took is not replaced either.
    p.session.autoMode = true;
    p.session.answerForAll = true;
    p.session.overwriteAnswer = true;
    const RunPlan over = p.plan({U"RegUp      [Name]: "});
    const PlannedFile& refused = p.file(over, U"a.txt", 1);
    EXPECT_EQ(refused.action, PlanAction::Fail);
    EXPECT_EQ(refused.error, EEXIST);
    EXPECT_EQ(refused.marks, kMarkTakenOutside | kMarkCollision);
    EXPECT_TRUE(over.folders[1].overwrites.empty());
}

// Between a plan and its run: what a file changed, a name taken or a file added makes untrue.
TEST(RunPlan, WhatChangedSinceThePlanIsFoundBeforeAnythingMoves) {
    Planner p;
    p.folder.write("a.txt", "a");
    p.folder.write("b.txt", "b");
    p.folder.write("c.log", "outside the masks");
    p.settings.masks = U"*.txt";
    const RunPlan plan = p.plan({U"RegUp      [Name]: "}, PlanOptions{true, true, nullptr});
    RunEnvironment env{p.prompter, p.folder.fs,         p.progress,
                       U"/data/",  U"/data/vantor.log", SortContext{p.folder.fs, {}}};
    EXPECT_TRUE(FindPlanObstacles(plan, p.folder.fs).empty());
    EXPECT_TRUE(FindFilesAddedSincePlan(plan, p.session, p.settings, env).empty());

    // Files outside the masks come and go unseen; a file the run would take now is found.
    p.folder.write("d.log", "outside");
    p.folder.write("e.txt", "e");
    p.folder.write("0.txt", "0");
    EXPECT_TRUE(FindPlanObstacles(plan, p.folder.fs).empty());
    EXPECT_EQ(FindFilesAddedSincePlan(plan, p.session, p.settings, env),
              (std::vector<Text>{p.folder.path() + U"0.txt", p.folder.path() + U"e.txt"}));

    // A file of the plan grown, a name the plan gives taken.
    p.folder.write("b.txt", "bigger");
    p.folder.write("A.txt", "taken");
    const std::vector<PlanObstacle> obstacles = FindPlanObstacles(plan, p.folder.fs);
    ASSERT_EQ(obstacles.size(), 2u);
    EXPECT_EQ(obstacles[0].kind, PlanObstacle::Kind::SourceChanged);
    EXPECT_EQ(obstacles[0].path, p.folder.path() + U"b.txt");
    EXPECT_EQ(obstacles[1].kind, PlanObstacle::Kind::NameTaken);
    EXPECT_EQ(obstacles[1].path, p.folder.path() + U"A.txt");
}

TEST(RunPlan, ACancelledPlanStops) {
    Planner p;
    p.folder.write("a.t");
    std::atomic<bool> cancel{true};
    PlanOptions options;
    options.cancel = &cancel;
    const RunPlan plan = p.plan({kLower}, options);
    EXPECT_EQ(plan.outcome.status, RunOutcome::Status::Stopped);
    EXPECT_TRUE(plan.folders.empty());
}

// A folder large enough for its sort keys to be made by several threads is in the same order
// as one sorted by a single collation of all its names: letter case, Cyrillic, punctuation,
// digits and names that differ only in case, in a shuffled listing.
TEST(RunPlan, ALargeFolderIsInTheOrderOfTheCollation) {
    Planner p;
    const std::vector<std::string> kinds = {"File%05u.TXT", "file%05u.txt", "\xd0\x81\xd0\xbb %u",
                                            "_x%u",         "a-%u.b",       "\xd1\x91 %u.jpg"};
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < 36000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, kinds[i % kinds.size()].c_str(),
                      (i * 2654435761U) % 100000U);
        names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string& name : names) {
        p.folder.write(name);
    }
    const RunPlan plan = p.plan({kLower});
    ASSERT_EQ(plan.folders.size(), 1U);
    std::vector<Text> planned;
    for (const PlannedFile& f : plan.folders[0].files) {
        Text name;
        f.onDisk.appendTo(name);
        planned.push_back(std::move(name));
    }
    std::vector<Text> expected;
    for (const std::string& name : names) {
        expected.push_back(fromUtf8Lossless(name));
    }
    Collation::instance().sort(expected);
    ASSERT_EQ(planned.size(), expected.size());
    EXPECT_TRUE(planned == expected);
}

// Names that share a long start, differ only in case or accents, or are the start of one
// another: their keys agree far beyond the start and still part in the collation's order.
TEST(RunPlan, NamesWithALongSharedStartAreInTheOrderOfTheCollation) {
    const std::vector<std::vector<Text>> folders = {
        {U"report-2023-final-version-a.txt", U"report-2023-final-version-b.txt",
         U"report-2023-final-version-A.txt", U"Report-2023-final-version-a.txt",
         U"report-2023-final-version.txt", U"report-2023-final-version-a",
         U"report-2023-final-version-ab.txt", U"report-2023-final-versi\u00f3n-a.txt",
         U"report-2023-final-version-a.TXT", U"report-2023-final-version-a.txt.bak"},
        {U"IMG_20230101_1", U"IMG_20230101_10", U"IMG_20230101_100000000000",
         U"IMG_20230101_100000000001", U"IMG_20230101_99999999999", U"img_20230101_1",
         U"IMG_20230101_1.jpg", U"IMG_20230101_1 .jpg"},
    };
    for (const std::vector<Text>& names : folders) {
        Planner p;
        for (const Text& name : names) {
            p.folder.write(toUtf8Lossless(name));
        }
        const RunPlan plan = p.plan({kLower});
        ASSERT_EQ(plan.folders.size(), 1U);
        std::vector<Text> planned;
        for (const PlannedFile& f : plan.folders[0].files) {
            planned.push_back(f.onDisk.text());
        }
        std::vector<Text> expected = names;
        Collation::instance().sort(expected);
        EXPECT_EQ(planned, expected) << toUtf8Lossless(names.front());
    }
}

} // namespace
} // namespace vantor
