#include "cli/PlanFile.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <stdexcept>
#include <unordered_set>

namespace vantor {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kFormat = 1;
constexpr const char* kActions[] = {"unchanged", "rename", "copy", "keep", "fail"};

// A plan file that is not one: the reason.
struct Broken : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- writing ---------------------------------------------------------------------------------

bool hasRawBytes(TextView text) {
    for (char32_t c : text) {
        if (isRawByte(c)) {
            return true;
        }
    }
    return false;
}

Json textJson(TextView text) {
    if (!hasRawBytes(text)) {
        return toUtf8Lossless(text);
    }
    std::string hex;
    char buffer[4];
    for (const char byte : toUtf8Lossless(text)) {
        std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned char>(byte));
        hex += buffer;
    }
    return Json{{"bytes", hex}};
}

const char* placeWord(PlanPlace place) {
    return place == PlanPlace::Target ? "target" : "folder";
}

Json fileJson(const PlannedFile& file) {
    return Json{{"name", textJson(file.onDisk.text())},
                {"dot_added", file.dotAdded},
                {"inode", file.inode},
                {"size", file.size()},
                {"mtime_s", file.modified().seconds},
                {"mtime_ns", file.modified().nanoseconds},
                {"result", textJson(file.result.text())},
                {"new_name", textJson(file.newName().text())},
                {"place", placeWord(file.place)},
                {"action", kActions[static_cast<int>(file.action)]},
                {"marks", file.marks},
                {"error", file.error}};
}

Json folderJson(const FolderPlan& plan) {
    Json folder{{"folder", textJson(plan.folder)}, {"target", textJson(plan.target)}};
    Json& files = folder["files"] = Json::array();
    for (const PlannedFile& file : plan.files) {
        files.push_back(fileJson(file));
    }
    Json& copies = folder["copies"] = Json::array();
    for (const PlannedCopy& copy : plan.copies) {
        copies.push_back({{"file", copy.file}, {"name", textJson(copy.name.text())}});
    }
    Json& log = folder["log"] = Json::array();
    for (const PlannedLogLine& line : plan.log) {
        log.push_back(line.variant ? Json{{"file", line.file}, {"variant", line.variantName}}
                                   : Json{{"file", line.file}});
    }
    Json& variants = folder["variants"] = Json::array();
    for (const Text& name : plan.variantNames) {
        variants.push_back(textJson(name));
    }
    Json& failures = folder["failures"] = Json::array();
    for (const PlannedFailure& f : plan.failures) {
        failures.push_back({{"file", f.file},
                            {"wanted", textJson(f.wanted)},
                            {"error", f.error},
                            {"kept_as", textJson(f.keptAs)},
                            {"reason", textJson(f.reason)}});
    }
    Json& overwrites = folder["overwrites"] = Json::array();
    for (const PlannedOverwrite& o : plan.overwrites) {
        overwrites.push_back(
            {{"place", placeWord(o.place)}, {"name", textJson(o.name)}, {"inode", o.inode}});
    }
    return folder;
}

// ---- reading ---------------------------------------------------------------------------------

Text textFrom(const Json& value) {
    if (value.is_string()) {
        return fromUtf8Lossless(value.get<std::string>());
    }
    const std::string hex = value.at("bytes").get<std::string>();
    if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != hex.npos) {
        throw Broken("a name's bytes are not hexadecimal");
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return fromUtf8Lossless(bytes);
}

// A name inside a folder: one component, so that nothing outside the folder is reached.
Text nameFrom(const Json& value, bool mayBeEmpty = false) {
    Text name = textFrom(value);
    if (mayBeEmpty && name.empty()) {
        return name;
    }
    if (name.empty() || name == U"." || name == U".." || name.find(U'/') != Text::npos ||
        name.find(U'\0') != Text::npos) {
        throw Broken("the name \"" + toUtf8Lossless(name) + "\" is not one within its folder");
    }
    return name;
}

Text folderFrom(const Json& value) {
    Text folder = textFrom(value);
    if (folder.empty() || folder.back() != U'/' || folder.find(U'\0') != Text::npos) {
        throw Broken("\"" + toUtf8Lossless(folder) + "\" is not a folder ending in /");
    }
    return folder;
}

PlanPlace placeFrom(const Json& value) {
    const std::string word = value.get<std::string>();
    if (word != "folder" && word != "target") {
        throw Broken("a place is \"" + word + "\", not folder or target");
    }
    return word == "target" ? PlanPlace::Target : PlanPlace::Folder;
}

PlanAction actionFrom(const Json& value) {
    const std::string word = value.get<std::string>();
    for (int i = 0; i < static_cast<int>(std::size(kActions)); ++i) {
        if (word == kActions[i]) {
            return static_cast<PlanAction>(i);
        }
    }
    throw Broken("an action is \"" + word + "\"");
}

PlannedFile fileFrom(const Json& value) {
    PlannedFile file;
    file.onDisk = nameFrom(value.at("name"));
    file.dotAdded = value.at("dot_added").get<bool>();
    file.inode = value.at("inode").get<std::uint64_t>();
    FileTime modified;
    modified.seconds = value.at("mtime_s").get<std::int64_t>();
    modified.nanoseconds = value.at("mtime_ns").get<std::int32_t>();
    file.setDetails(value.at("size").get<std::uint64_t>(), modified);
    file.result = nameFrom(value.at("result"), true);
    file.place = placeFrom(value.at("place"));
    file.action = actionFrom(value.at("action"));
    const int marks = value.at("marks").get<int>();
    if (marks < 0 || marks > 15) {
        throw Broken("a file's marks are " + std::to_string(marks));
    }
    file.marks = static_cast<std::uint8_t>(marks);
    file.error = value.at("error").get<int>();
    file.setNewName(nameFrom(value.at("new_name")));
    return file;
}

std::uint32_t indexFrom(const Json& value, std::size_t count, const char* what) {
    const auto index = value.get<std::uint32_t>();
    if (index >= count) {
        throw Broken(std::string("a ") + what + " number is past the end of its list");
    }
    return index;
}

void readFiles(const Json& folder, FolderPlan& plan) {
    std::unordered_set<Text> names;
    for (const Json& file : folder.at("files")) {
        plan.files.push_back(fileFrom(file));
        if (!names.insert(plan.files.back().onDisk.text()).second) {
            throw Broken("a file is listed twice");
        }
    }
    for (const Json& name : folder.at("variants")) {
        plan.variantNames.push_back(nameFrom(name));
    }
}

FolderPlan folderFrom(const Json& folder, bool move) {
    FolderPlan plan;
    plan.folder = folderFrom(folder.at("folder"));
    plan.target = folderFrom(folder.at("target"));
    plan.move = move;
    readFiles(folder, plan);
    const std::size_t n = plan.files.size();
    for (const Json& copy : folder.at("copies")) {
        plan.copies.push_back({indexFrom(copy.at("file"), n, "file"), nameFrom(copy.at("name"))});
    }
    for (const Json& line : folder.at("log")) {
        PlannedLogLine logLine{indexFrom(line.at("file"), n, "file")};
        if (line.contains("variant")) {
            logLine.variant = true;
            logLine.variantName =
                indexFrom(line.at("variant"), plan.variantNames.size(), "variant");
        }
        plan.log.push_back(logLine);
    }
    for (const Json& f : folder.at("failures")) {
        plan.failures.push_back({indexFrom(f.at("file"), n, "file"), textFrom(f.at("wanted")),
                                 f.at("error").get<int>(), textFrom(f.at("kept_as")),
                                 f.contains("reason") ? textFrom(f.at("reason")) : Text()});
    }
    for (const Json& o : folder.at("overwrites")) {
        plan.overwrites.push_back(
            {placeFrom(o.at("place")), nameFrom(o.at("name")), o.at("inode").get<std::uint64_t>()});
    }
    return plan;
}

PlanFile planFrom(const Json& top) {
    if (!top.is_object() || !top.contains("vantor_plan")) {
        throw Broken("it is no plan of vantor");
    }
    if (top.at("vantor_plan") != kFormat) {
        throw Broken("its format is not " + std::to_string(kFormat));
    }
    PlanFile file;
    const std::string mode = top.at("mode").get<std::string>();
    if (mode != "move" && mode != "copy") {
        throw Broken("its mode is \"" + mode + "\", not move or copy");
    }
    file.move = mode == "move";
    file.plan.outcome.status = RunOutcome::Status::Completed;
    file.plan.outcome.processed = top.at("processed").get<int>();
    file.plan.outcome.kept = top.at("kept").get<int>();
    for (const Json& folder : top.at("folders")) {
        file.plan.folders.push_back(folderFrom(folder, file.move));
    }
    return file;
}

} // namespace

std::string PlanFileText(const RunPlan& plan, bool move) {
    Json top{{"vantor_plan", kFormat},
             {"mode", move ? "move" : "copy"},
             {"processed", plan.outcome.processed},
             {"kept", plan.outcome.kept}};
    Json& folders = top["folders"] = Json::array();
    for (const FolderPlan& folder : plan.folders) {
        folders.push_back(folderJson(folder));
    }
    return top.dump(1) + "\n";
}

std::optional<PlanFile> ReadPlanFile(std::string_view bytes, Text& error) {
    try {
        return planFrom(Json::parse(bytes.begin(), bytes.end()));
    } catch (const Broken& broken) {
        error = fromUtf8Lossless(broken.what());
    } catch (const Json::parse_error& e) {
        error = U"it is not JSON, or it is cut short (" + fromUtf8Lossless(e.what()) + U")";
    } catch (const Json::exception& e) {
        error = U"a field of a plan is missing or wrong (" + fromUtf8Lossless(e.what()) + U")";
    } catch (const std::exception& e) {
        error = fromUtf8Lossless(e.what());
    }
    return std::nullopt;
}

} // namespace vantor
