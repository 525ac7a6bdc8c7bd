// The plan of a run as the command line shows it, run as a separate process: the dry run's marks
// and exit codes, a plan written with --plan-out and carried out by --apply, and --apply refusing
// a plan whose folder changed or a file that is no plan.

#include "fixtures/ProcessSupport.h"
#include "fixtures/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vantor {
namespace {

using test::TempFolder;
using Names = std::vector<std::string>;
using Result = test::ProcessResult;

struct Plans : ::testing::Test {
    TempFolder home;
    TempFolder dir;
    std::string planPath;
    void SetUp() override {
        home.write("Vantor.ini", "[Main]\r\nScriptVer=2.0\r\n");
        planPath = home.bytes() + "plan.json";
    }
    Result vantor(const std::vector<std::string>& args) {
        return test::runProgram(args, home.bytes(), {{"LANGUAGE", "en"}});
    }
};

// a and b swap their names, d wants c's; with a file whose name is not UTF-8.
const std::vector<std::string> kScript = {
    "--line", "Replace [Name]: a|x", "--line", "Replace [Name]: b|a",
    "--line", "Replace [Name]: x|b", "--line", "Replace [Name]: d|c",
    "--line", "RegUp [Ext]:"};

TEST_F(Plans, TheDryRunMarksEveryCollisionAndExitsAsTheRunWould) {
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    dir.write("b.dat", "outside the run");
    dir.write("d.txt", "d");
    dir.write("d.dat/inside", ""); // a folder holds d's new name
    dir.write("f1.txt", "1");
    dir.write("f2.txt", "2");
    dir.write("solo.txt", "s");
    const std::vector<std::string> script = {"--mask", "*.txt",
                                             "--line", "Replace [Name]: 2|1",
                                             "--line", "Replace [Ext]: txt|dat",
                                             "--line", "Replace [Name]: solo|solo"};
    const std::string d = dir.bytes();
    struct Case {
        const char* rule;
        std::string out;
        std::string summary;
    };
    const Case cases[] = {
        {"skip",
         d + "a.txt -> " + d + "a.dat\n" + d + "b.txt -> " + d + "b.dat  [taken, kept]\n" + d +
             "d.txt -> " + d + "d.dat  [taken, failed: File exists]\n" + d + "f1.txt -> " + d +
             "f1.dat  [collision]\n" + d + "f2.txt -> " + d + "f1.dat  [collision, kept]\n" + d +
             "solo.txt -> " + d + "solo.dat\n",
         "vantor: dry run: 6 files: 3 renamed, 2 kept, 1 failed; marked 2 collision, 2 taken\n"},
        // "over" replaces b.dat, which was there before the run, but not f1.dat, which f1 has
        // just taken: f2 collides and keeps its name.
        {"over",
         d + "a.txt -> " + d + "a.dat\n" + d + "b.txt -> " + d + "b.dat  [taken, overwrite]\n" + d +
             "d.txt -> " + d + "d.dat  [taken, failed: File exists]\n" + d + "f1.txt -> " + d +
             "f1.dat  [collision]\n" + d + "f2.txt -> " + d +
             "f1.dat  [collision, failed: File exists]\n" + d + "solo.txt -> " + d + "solo.dat\n",
         "vantor: dry run: 6 files: 4 renamed, 2 failed; marked 2 collision, 2 taken, 1 "
         "overwrite\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"-n"};
        args.insert(args.end(), script.begin(), script.end());
        args.insert(args.end(), {"m", c.rule, d});
        const Result r = vantor(args);
        EXPECT_EQ(r.exitCode, 2) << c.rule; // d.txt cannot get its name
        EXPECT_EQ(r.out, c.out) << c.rule;
        EXPECT_EQ(r.err, c.summary) << c.rule;
    }
    // Unchanged files are listed with --verbose only.
    Result r = vantor({"-n", "--line", "Replace [Name]: a|A", "m", "skip", d});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, d + "a.txt -> " + d + "A.txt\n");
    r = vantor({"-nv", "--line", "Replace [Name]: a|A", "m", "skip", d});
    EXPECT_NE(r.out.find(d + "solo.txt -> " + d + "solo.txt\n"), std::string::npos) << r.out;
    // A stopping script: exit 3, as the run.
    r = vantor({"-n", "--line", "RegExp [Name]: (|x", "m", "skip", d});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(dir.names(),
              (Names{"a.txt", "b.dat", "b.txt", "d.dat", "d.txt", "f1.txt", "f2.txt", "solo.txt"}));
}

TEST_F(Plans, APlanWrittenAndCarriedOutDoesWhatTheDryRunShowed) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "caf\xE9.txt"}) {
        dir.write(name, name);
    }
    std::vector<std::string> args{"--plan-out", planPath};
    args.insert(args.end(), kScript.begin(), kScript.end());
    args.insert(args.end(), {"m", "skip", dir.bytes()});
    Result r = vantor(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(dir.bytes() + "a.txt -> " + dir.bytes() + "b.TXT\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(dir.names(), (Names{"a.txt", "b.txt", "c.txt", "caf\xE9.txt", "d.txt"}));

    // Each source with its inode, size and modification time.
    const auto plan = nlohmann::json::parse(home.read("plan.json"));
    EXPECT_EQ(plan.at("mode"), "move");
    const auto& files = plan.at("folders").at(0).at("files");
    ASSERT_EQ(files.size(), 5u);
    for (const auto& file : files) {
        const std::string name = file.at("name").is_string() ? file.at("name").get<std::string>()
                                                             : std::string("caf\xE9.txt");
        struct stat st {};
        ASSERT_EQ(::lstat((dir.bytes() + name).c_str(), &st), 0) << name;
        EXPECT_EQ(file.at("inode").get<std::uint64_t>(), st.st_ino) << name;
        EXPECT_EQ(file.at("size").get<std::uint64_t>(), static_cast<std::uint64_t>(st.st_size));
        EXPECT_EQ(file.at("mtime_s").get<std::int64_t>(), st.st_mtim.tv_sec) << name;
        EXPECT_EQ(file.at("mtime_ns").get<std::int64_t>(), st.st_mtim.tv_nsec) << name;
    }
    // The name that is not UTF-8, by its bytes.
    EXPECT_EQ(
        std::count_if(files.begin(), files.end(),
                      [](const auto& file) {
                          return file.at("name") == nlohmann::json({{"bytes", "636166e92e747874"}});
                      }),
        1);

    // A file that has nothing to do with the plan may come meanwhile.
    dir.write("new.txt", "n");
    r = vantor({"--json", "--apply", planPath});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"a.TXT", "b.TXT", "c.TXT", "cbf\xE9.TXT", "d.txt", "new.txt"}));
    EXPECT_EQ(dir.read("a.TXT"), "b.txt");
    EXPECT_EQ(dir.read("b.TXT"), "a.txt");
    EXPECT_EQ(dir.read("d.txt"), "d.txt"); // kept: c.TXT was c's
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6) << r.out;
    EXPECT_NE(r.out.find("\"renamed\":4,\"unchanged\":0,\"kept\":1,\"failed\":0"),
              std::string::npos)
        << r.out;
    // It is undone like any run.
    r = vantor({"--undo"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir.names(), (Names{"a.txt", "b.txt", "c.txt", "caf\xE9.txt", "d.txt", "new.txt"}));
    EXPECT_EQ(dir.read("a.txt"), "a.txt");
}

TEST_F(Plans, APlanOfCopiesAndAPlanOfARunThatWouldStop) {
    dir.write("a.txt", "a");
    TempFolder target;
    const std::string into = target.bytes() + "into";
    Result r =
        vantor({"--plan-out", planPath, "--line", "RegUp [Name]:", "c", "skip", dir.bytes(), into});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(target.exists("into"));
    r = vantor({"--apply", planPath});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(target.names("into"), (Names{"A.txt"}));
    EXPECT_EQ(dir.names(), (Names{"a.txt"}));

    ::unlink(planPath.c_str());
    r = vantor({"--plan-out", planPath, "--line", "RegExp [Name]: (|x", "m", "skip", dir.bytes()});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(
        r.err.find("vantor: no plan written to " + planPath + ": the run would not take place\n"),
        std::string::npos)
        << r.err;
    EXPECT_FALSE(home.exists("plan.json"));
}

TEST_F(Plans, ApplyRefusesAPlanWhoseFolderChanged) {
    struct Case {
        const char* what;
        void (*change)(const TempFolder& dir);
        std::string message; // the first line; "DIR" is the folder
    };
    const Case cases[] = {
        {"a source's content", [](const TempFolder& d) { d.write("a.txt", "other content"); },
         "vantor: changed since the plan: DIRa.txt"},
        {"a source replaced",
         [](const TempFolder& d) {
             ::unlink((d.bytes() + "a.txt").c_str());
             d.write("a.txt", "a");
         },
         "vantor: changed since the plan: DIRa.txt"},
        {"a source removed", [](const TempFolder& d) { ::unlink((d.bytes() + "b.txt").c_str()); },
         "vantor: gone since the plan: DIRb.txt"},
        {"a source renamed",
         [](const TempFolder& d) {
             ::rename((d.bytes() + "b.txt").c_str(), (d.bytes() + "q.txt").c_str());
         },
         "vantor: gone since the plan: DIRb.txt"},
        {"a new name taken", [](const TempFolder& d) { d.write("A.txt", "someone else's"); },
         "vantor: taken since the plan: DIRA.txt"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.write("a.txt", "a");
        folder.write("b.txt", "b");
        Result r = vantor(
            {"--plan-out", planPath, "--line", "RegUp [Name]:", "m", "skip", folder.bytes()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        c.change(folder);
        const Names before = folder.names();
        r = vantor({"--apply", planPath});
        EXPECT_EQ(r.exitCode, 1) << c.what;
        std::string message = c.message;
        message.replace(message.find("DIR"), 3, folder.bytes());
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), message) << c.what << "\n" << r.err;
        EXPECT_NE(r.err.find("vantor: the plan " + planPath + " is refused, nothing moved: "),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(folder.names(), before) << c.what;
    }
}

TEST_F(Plans, ApplyRefusesWhatIsNoPlan) {
    dir.write("a.txt", "a");
    ASSERT_EQ(vantor({"--plan-out", planPath, "--line", "RegUp [Name]:", "m", "skip", dir.bytes()})
                  .exitCode,
              0);
    const std::string plan = home.read("plan.json");
    const std::string name = "\"name\": \"a.txt\"";
    ASSERT_NE(plan.find(name), std::string::npos) << plan;
    auto withName = [&](const std::string& other) {
        std::string text = plan;
        text.replace(text.find(name), name.size(), "\"name\": \"" + other + "\"");
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        std::string reason; // the start of the reason
    };
    const Case cases[] = {
        {"not JSON", "hello", "it is not JSON, or it is cut short"},
        {"cut short", plan.substr(0, plan.size() / 2), "it is not JSON, or it is cut short"},
        {"another JSON", "{\"folders\": []}", "it is no plan of vantor"},
        {"a name with a slash", withName("../a.txt"), "the name \"../a.txt\" is not one"},
        {"a name that is ..", withName(".."), "the name \"..\" is not one"},
        {"a field missing", "{\"vantor_plan\": 1}", "a field of a plan is missing or wrong"},
    };
    for (const Case& c : cases) {
        home.write("broken.json", c.text);
        const Result r = vantor({"--apply", home.bytes() + "broken.json"});
        EXPECT_EQ(r.exitCode, 1) << c.what;
        const std::string start =
            "vantor: the plan " + home.bytes() + "broken.json is refused, nothing moved: ";
        EXPECT_EQ(r.err.rfind(start + c.reason, 0), 0u) << c.what << "\n" << r.err;
        EXPECT_EQ(dir.names(), (Names{"a.txt"})) << c.what;
    }
    EXPECT_EQ(vantor({"--apply", home.bytes() + "missing.json"}).exitCode, 1);
    const Result extra = vantor({"--apply", planPath, "m", "skip", dir.bytes()});
    EXPECT_EQ(extra.exitCode, 1);
    EXPECT_EQ(extra.err.rfind("vantor: --apply carries out the plan as it stands", 0), 0u)
        << extra.err;
    EXPECT_EQ(dir.names(), (Names{"a.txt"}));
}

} // namespace
} // namespace vantor
