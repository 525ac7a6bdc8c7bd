#include "models/MainWindowModel.h"

#include "fixtures/ScriptedPrompter.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <stdexcept>

namespace vantor {
namespace {

using test::PromptRecord;
using test::TempFolder;
using test::utf8;

// A prompter whose event pump can run something in the middle of a run.
class PumpingPrompter : public test::ScriptedPrompter {
public:
    std::function<void()> onPump;
    void pump() override {
        ScriptedPrompter::pump();
        if (onPump) {
            onPump();
        }
    }
};

class HiddenProgress : public ProgressSink {
public:
    void show(int) override { shown = true; }
    void setMaximum(int) override {}
    void setPosition(int) override {}
    void hide() override { shown = false; }
    bool shown = false;
};

struct MainWindowModelTest : ::testing::Test {
    Session session;
    PumpingPrompter prompter;
    PosixFileSystem fs;
    MainWindowModel model{session, prompter, fs};

    void folders(int count, int selected) {
        std::vector<Text> items;
        for (char32_t digit = U'0'; digit < U'0' + static_cast<char32_t>(count); ++digit) {
            items.push_back(U"/f" + Text(1, digit) + U"/");
        }
        model.folderList().assign(std::move(items), selected);
    }
    void lines(std::vector<Text> items, int selected) {
        session.script.lines = items;
        model.operatorList().assign(std::move(items), selected);
    }
};

// The named flags of the enabling as a string of 0 and 1.
std::string flags(std::initializer_list<bool> values) {
    std::string out;
    for (bool v : values) {
        out += v ? '1' : '0';
    }
    return out;
}

std::string folderButtons(const MainWindowEnabling& e) {
    return flags({e.addFolder, e.deleteFolder, e.moveFolderUp, e.moveFolderDown, e.clearFolders});
}

TEST_F(MainWindowModelTest, FolderButtonsFollowTheSourceAndTheSelection) {
    struct Case {
        FolderSource source;
        int count;
        int selected;
        const char* expected; // add, delete, up, down, clear
    };
    const auto single = FolderSource::SingleFolder;
    const auto list = FolderSource::FolderList;
    const Case cases[] = {
        {single, 3, 1, "00000"}, {single, 0, -1, "00000"}, {list, 0, -1, "10000"},
        {list, 3, -1, "10001"},  {list, 3, 0, "11011"},    {list, 3, 1, "11111"},
        {list, 3, 2, "11101"},   {list, 1, 0, "11001"},
    };
    for (const Case& c : cases) {
        model.setFolderSource(c.source);
        folders(c.count, c.selected);
        const MainWindowEnabling e = model.enabling();
        EXPECT_EQ(folderButtons(e), c.expected) << c.count << " " << c.selected;
        EXPECT_EQ(e.folderList, c.source == list);
        EXPECT_EQ(e.singleFolder, c.source == single);
    }
}

TEST_F(MainWindowModelTest, OperatorButtonsFollowTheLinesAndTheSelection) {
    struct Case {
        int count;
        int selected;
        const char* expected; // delete, up, down, clear, debugger
    };
    const Case cases[] = {
        {0, -1, "00000"}, {1, 0, "10011"}, {3, -1, "00011"},
        {3, 0, "10111"},  {3, 1, "11111"}, {3, 2, "11011"},
    };
    for (const Case& c : cases) {
        lines(std::vector<Text>(static_cast<std::size_t>(c.count), U"RegUp      [Name]: "),
              c.selected);
        const MainWindowEnabling e = model.enabling();
        EXPECT_EQ(flags({e.deleteOperator, e.moveOperatorUp, e.moveOperatorDown, e.clearOperators,
                         e.debugScript}),
                  c.expected)
            << c.count << " " << c.selected;
    }
}

TEST_F(MainWindowModelTest, ScriptButtonsFollowTheSelectionTheModifiedFlagAndTheExportState) {
    struct Case {
        bool script;
        bool modified;
        bool exportState;
        const char* expected; // add operator, delete, rename, save
    };
    const Case cases[] = {
        {false, false, false, "0000"}, {true, false, false, "1110"}, {true, true, false, "1111"},
        {true, false, true, "1001"},   {true, true, true, "1001"},   {false, false, true, "0001"},
    };
    session.script.names = {U"Upper"};
    for (const Case& c : cases) {
        session.script.selected = c.script ? 0 : -1;
        session.script.modified = c.modified;
        model.setExportState(c.exportState);
        const MainWindowEnabling e = model.enabling();
        EXPECT_EQ(flags({e.addOperator, e.deleteScript, e.renameScript, e.saveScript}), c.expected)
            << c.script << c.modified << c.exportState;
    }
}

TEST_F(MainWindowModelTest, FolderRenameModeTakesTheListAndSwitchesOffWhatPlaysNoPart) {
    const auto off = [](const MainWindowEnabling& e) {
        return flags({e.singleFolderChoice, e.targetChoice, e.targetFolder, e.masks, e.sortMode,
                      e.sortOptions});
    };
    model.setIntoTarget(true);
    model.selectSortMode(6);
    ASSERT_EQ(off(model.enabling()), "111111");

    model.setRenameFolders(true);
    EXPECT_EQ(model.folderSource(), FolderSource::FolderList);
    EXPECT_EQ(off(model.enabling()), "000000");
    EXPECT_TRUE(model.enabling().addFolder);

    // Unchecking chooses the folder list too.
    model.setFolderSource(FolderSource::SingleFolder);
    model.setRenameFolders(false);
    EXPECT_EQ(model.folderSource(), FolderSource::FolderList);
    EXPECT_EQ(off(model.enabling()), "111111");

    // Back on and off: the target folder and the options follow their own rules again.
    model.setIntoTarget(false);
    model.selectSortMode(2);
    model.setRenameFolders(true);
    model.setRenameFolders(false);
    EXPECT_EQ(off(model.enabling()), "110110");
    model.selectSortMode(8);
    EXPECT_TRUE(model.enabling().sortOptions);
    model.selectSortMode(3);
    EXPECT_FALSE(model.enabling().sortOptions);
    // The date taken, the last item, has no options.
    model.selectSortMode(9);
    EXPECT_FALSE(model.enabling().sortOptions);
}

TEST_F(MainWindowModelTest, StoredSettingsApplyInTheirOrderAndComeBack) {
    MainSettings stored;
    stored.dirTo = true;
    stored.renDirs = true;
    stored.dirMode = true; // wins over the folder list that RenDirs chooses
    stored.sortMode = 8;
    stored.sortNumst = 12; // no such Exif field
    model.applySettings(stored);
    EXPECT_EQ(model.folderSource(), FolderSource::SingleFolder);
    EXPECT_TRUE(model.renamesFolders());
    EXPECT_TRUE(model.intoTarget());
    EXPECT_EQ(session.sort.mode, 8);
    EXPECT_EQ(session.sort.SortNumst, 0);
    EXPECT_FALSE(model.enabling().sortOptions); // folder-rename mode is on

    stored.renDirs = false;
    stored.dirMode = false;
    stored.sortMode = 6;
    stored.sortNumst = 3; // the number mode starts dynamic
    model.applySettings(stored);
    MainSettings written;
    written.dirMode = true;
    model.storeSettings(written);
    EXPECT_FALSE(written.dirMode);
    EXPECT_TRUE(written.dirTo);
    EXPECT_FALSE(written.renDirs);
    EXPECT_EQ(written.sortNumst, -1);
    EXPECT_TRUE(model.enabling().sortOptions);
}

TEST_F(MainWindowModelTest, TheFolderListIsEditedOnlyWhileItIsTheSourceAndClearingAsksFirst) {
    folders(3, 1);
    model.deleteSelectedFolder();
    model.moveFolderUp();
    EXPECT_EQ(model.folderList().size(), 3);

    model.setFolderSource(FolderSource::FolderList);
    model.moveFolderUp();
    EXPECT_EQ(utf8(model.folderList().items()[0]), "/f1/");
    EXPECT_EQ(model.folderList().selected(), 0);
    model.moveFolderDown();
    model.moveFolderDown();
    EXPECT_EQ(model.folderList().selected(), 2);
    model.deleteSelectedFolder();
    EXPECT_EQ(model.folderList().size(), 2);
    EXPECT_EQ(model.folderList().selected(), 1);

    prompter.askAnswers = {false, true};
    model.clearFolderList();
    EXPECT_EQ(model.folderList().size(), 2);
    model.clearFolderList();
    EXPECT_TRUE(model.folderList().empty());
    ASSERT_EQ(prompter.records.size(), 2u);
    EXPECT_EQ(utf8(prompter.records[0].text), "Очистить список папок?");
    EXPECT_EQ(prompter.records[0].messageKind, MessageKind::Warning);
    EXPECT_EQ(prompter.records[0].buttons, QuestionButtons::OkCancel);
}

TEST_F(MainWindowModelTest, OperatorListEditsGoIntoTheScriptAndMarkItModified) {
    lines({U"a", U"b", U"c"}, 0);
    model.moveOperatorUp(); // nothing above the first line
    model.operatorList().assign({U"a", U"b", U"c"}, -1);
    model.deleteSelectedOperator(); // nothing selected
    model.moveOperatorDown();
    EXPECT_FALSE(session.script.modified);

    model.operatorList().assign({U"a", U"b", U"c"}, 0);
    model.moveOperatorDown();
    EXPECT_EQ(session.script.lines, (std::vector<Text>{U"b", U"a", U"c"}));
    EXPECT_TRUE(session.script.modified);

    session.script.modified = false;
    model.deleteSelectedOperator();
    EXPECT_EQ(session.script.lines, (std::vector<Text>{U"b", U"c"}));
    EXPECT_EQ(model.operatorList().selected(), 1);
    EXPECT_TRUE(session.script.modified);

    // A drag reordered the list in its control.
    session.script.modified = false;
    model.operatorList().assign({U"c", U"b"}, 0);
    model.operatorsReordered();
    EXPECT_EQ(session.script.lines, (std::vector<Text>{U"c", U"b"}));
    EXPECT_TRUE(session.script.modified);

    session.script.modified = false;
    prompter.askAnswers = {false, true};
    model.clearOperatorList();
    EXPECT_EQ(session.script.lines.size(), 2u);
    EXPECT_FALSE(session.script.modified);
    model.clearOperatorList();
    EXPECT_TRUE(session.script.lines.empty());
    EXPECT_TRUE(session.script.modified);
    ASSERT_EQ(prompter.records.size(), 2u);
    EXPECT_EQ(utf8(prompter.records[1].text), "Очистить список фильтров?");
}

TEST_F(MainWindowModelTest, AddedFoldersAreAppendedAndTheLastOfSeveralIsSelected) {
    TempFolder dir;
    dir.write("data/x/f.txt");
    dir.write("flat/f.txt");
    folders(1, 0);

    prompter.folderAnswers.push_back(dir.path() + U"data");
    prompter.askAnswers.push_back(true); // the nested folders too
    model.addFolder(U"");
    EXPECT_EQ(model.folderList().items(),
              (std::vector<Text>{U"/f0/", dir.path() + U"data/", dir.path() + U"data/x/"}));
    EXPECT_EQ(model.folderList().selected(), 2);

    // One folder: the selection stays; the dialog starts at the folder chosen last.
    model.folderList().assign(model.folderList().items(), 0);
    prompter.folderAnswers.push_back(dir.path() + U"flat");
    model.addFolder(U"/ignored/");
    EXPECT_EQ(model.folderList().size(), 4);
    EXPECT_EQ(model.folderList().selected(), 0);

    prompter.folderAnswers.push_back(std::nullopt);
    model.addFolder(U"");
    EXPECT_EQ(model.folderList().size(), 4);

    std::vector<Text> starts;
    for (const PromptRecord& r : prompter.records) {
        if (r.kind == PromptRecord::Kind::ChooseFolder) {
            starts.push_back(r.text);
        }
    }
    EXPECT_EQ(starts, (std::vector<Text>{U"", dir.path() + U"data", dir.path() + U"flat"}));
}

TEST_F(MainWindowModelTest, ASecondRunOrRollbackIsRefusedWhileOneGoesOn) {
    TempFolder files;
    TempFolder data;
    files.write("a.txt", "A");
    session.script.lines = {U"RegUp      [Name]: "};
    HiddenProgress progress;
    RunEnvironment env{prompter,           fs, progress, data.path(), data.path() + U"vantor.log",
                       SortContext{fs, {}}};
    RunSettings settings;
    settings.dir1 = files.path();

    int refused = 0;
    prompter.onPump = [&] {
        EXPECT_TRUE(model.busy());
        refused += model.runBatch(settings, env) ? 0 : 1;
        refused += model.rollBack(progress, env.logPath) ? 0 : 1;
    };
    const std::optional<RunOutcome> outcome = model.runBatch(settings, env);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->status, RunOutcome::Status::Completed);
    EXPECT_GE(refused, 2);
    EXPECT_FALSE(model.busy());
    EXPECT_EQ(model.runsStarted(), 1);
    EXPECT_EQ(files.names(), std::vector<std::string>{"A.txt"});
    EXPECT_TRUE(model.enabling().rollBack);

    prompter.onPump = nullptr;
    const std::optional<RollbackOutcome> back = model.rollBack(progress, env.logPath);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(files.names(), std::vector<std::string>{"a.txt"});
    EXPECT_FALSE(model.enabling().rollBack);
}

TEST_F(MainWindowModelTest, AnErrorRaisedByTheRollbackKeepsItEnabled) {
    TempFolder data;
    const Text log = data.write("vantor.log", "/x/a.txt -> /x/b.txt\r\n");
    HiddenProgress progress;
    prompter.onPump = [] { throw std::runtime_error("the window went away"); };
    const std::optional<RollbackOutcome> outcome = model.rollBack(progress, log);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(utf8(outcome->error), "the window went away");
    EXPECT_TRUE(outcome->rollbackEnabled);
    EXPECT_TRUE(model.enabling().rollBack);
    EXPECT_FALSE(progress.shown);
    EXPECT_FALSE(model.busy());
}

TEST(RollbackFailureText, ListsTheFirstTwentyWithTheirReasons) {
    const MessageTable messages;
    EXPECT_EQ(utf8(RollbackFailureText(
                  {{U"/d/b.txt", U"/d/a.txt", ENOENT, {}}, {U"/d/d.txt", U"/d/c.txt", EACCES, {}}},
                  messages)),
              "Файлы, которые не удалось переименовать (2):\n"
              "/d/b.txt → /d/a.txt: No such file or directory\n"
              "/d/d.txt → /d/c.txt: Permission denied\n");

    const std::vector<RunFailure> many(21, RunFailure{U"/d/x", U"/d/y", ENOENT, {}});
    const std::string text = utf8(RollbackFailureText(many, messages));
    EXPECT_EQ(text.rfind("Файлы, которые не удалось переименовать (21):\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 4), "…\n");
    std::size_t shown = 0;
    for (std::size_t at = text.find(" → "); at != std::string::npos;
         at = text.find(" → ", at + 1)) {
        ++shown;
    }
    EXPECT_EQ(shown, 20u);
}

} // namespace
} // namespace vantor
