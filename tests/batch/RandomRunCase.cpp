#include "RandomRunCase.h"

#include <algorithm>
#include <set>

namespace vantor::test {

namespace {

const Text kRoot = U"/case/";

class Generator {
public:
    explicit Generator(std::uint32_t seed) : m_random(seed) {}

    RandomRunCase make();

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    template <class T> const T& oneOf(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(pick(0, static_cast<int>(items.size()) - 1))];
    }

    int folderSize();
    Text randomName();
    void fillFolder(RandomRunCase& c, const Text& folder, int files);
    std::vector<Text> scriptLines(int files);
    Text scriptLine(int files);
    void chooseSettings(RandomRunCase& c);
    void chooseAnswers(RandomRunCase& c);

    std::mt19937 m_random;
    std::set<Text> m_used; // the names of the folder being filled
};

int Generator::folderSize() {
    const int kind = pick(1, 100);
    if (kind <= 60) {
        return pick(1, 12);
    }
    if (kind <= 92) {
        return pick(13, 60);
    }
    return pick(100, 300);
}

// A name from a small set of stems, numbers and extensions, so that names share prefixes,
// differ in case only and are what other files of the run become. A few are long, have
// Latin-1 letters, or letters beyond Latin-1 (which the plan holds in other forms).
Text Generator::randomName() {
    static const std::vector<Text> stems = {
        U"a",  U"b",    U"A", U"B",  U"ab", U"aB",
        U"x",  U"same", U"n", U"N",  U"zz", U"a1",
        U"n1", U"é",    U"É", U"жж", U"ЖЖ", U"a_name_long_enough_for_the_heap"};
    static const std::vector<Text> extensions = {U".t", U".t", U".txt", U".TXT",
                                                 U"",   U".T", U".jpg"};
    switch (pick(0, 5)) {
    case 0:
    case 1:
        return U"n" + toText(pick(1, 40)) + U".t";
    case 2:
        return oneOf(stems) + oneOf(extensions);
    case 3:
        // Names like the temporary ones, the free variants, and a name that ends in a dot.
        return oneOf(std::vector<Text>{U"_tmp_out_a.t", U"_tmp_out_n1.t", U"a (1).t", U"n1 (1).t",
                                       U"x.", U"same (1).t", U"same_1.t", U"a(1).t"});
    default:
        return oneOf(stems) + toText(pick(0, 12)) + oneOf(extensions);
    }
}

void Generator::fillFolder(RandomRunCase& c, const Text& folder, int files) {
    m_used.clear();
    c.entries.emplace_back(folder, std::string());
    for (int i = 0; i < files; ++i) {
        Text name = randomName();
        if (files > 40 && chance(70)) {
            name = U"n" + toText(i + 1) + U".t"; // a long renumbering
        }
        if (!m_used.insert(name).second) {
            continue;
        }
        if (chance(4)) {
            c.entries.emplace_back(folder + name + U"/", std::string()); // a subfolder
        } else {
            c.entries.emplace_back(folder + name,
                                   std::string(static_cast<std::size_t>(pick(0, 3)), 'x') +
                                       toUtf8Lossless(folder + name));
        }
    }
}

Text Generator::scriptLine(int files) {
    const Text count = toText(std::max(files, 1));
    switch (pick(0, 17)) {
    case 14:
        return U"OnNameExis [Name]: n%cnt%";
    case 15:
        return U"OnNameExis [Name]: %name%_%count%";
    case 16:
        // Asked for every file; the answers may end the run.
        return U"Input      [Var ]: value|v|0";
    case 17:
        return U"Add        [Name]: %$v%";
    case 0:
        return U"RegUp      [Name]: ";
    case 1:
        return U"RegDown    [All ]: ";
    case 2:
        return U"Counter123 [Name]: 1|%fcount%|1|n%count%";
    case 3:
        return U"Counter123 [Name]: " + count + U"|1|1|n%count%";
    case 4:
        return U"Counter123 [Name]: 2|%fcount%|1|n%count%";
    case 5:
        return U"Replace    [Name]: a|b";
    case 6:
        return U"OnNameExis [Name]: %name%(%cnt%)";
    case 7:
        return U"RegExp     [Name]: ^.*$|same";
    case 8:
        return U"Add        [Name]: %name%1";
    case 9:
        return U"RegExp     [Name]: ^(.)(.*)$|$2$1";
    case 10:
        return U"Delete     [Name]: 1|1";
    case 11:
        return U"RegExp     [Name]: ^n(\\d)$|n1$1";
    case 12:
        return U"RegExp     [All ]: ^" + randomName() + U"$|%stop%.%now%";
    default:
        return U"OnNameExis [Name]: same_%cnt%";
    }
}

std::vector<Text> Generator::scriptLines(int files) {
    if (chance(12)) {
        // A swap of the names a and b.
        return {U"RegExp     [Name]: ^a$|zz", U"RegExp     [Name]: ^b$|a",
                U"RegExp     [Name]: ^zz$|b"};
    }
    std::vector<Text> lines;
    const int count = pick(1, 3);
    for (int i = 0; i < count; ++i) {
        lines.push_back(scriptLine(files));
    }
    return lines;
}

void Generator::chooseSettings(RandomRunCase& c) {
    static const std::vector<Text> masks = {U"*.*", U"*.*", U"*.t", U"*.t, *.", U"*.txt,*.T"};
    c.settings.masks = oneOf(masks);
    c.settings.move = !chance(20);
    const int folders = chance(20) ? pick(2, 3) : 1;
    int largest = 0;
    for (int k = 0; k < folders; ++k) {
        const Text folder = kRoot + U"d" + toText(k + 1) + U"/";
        const int files = folderSize();
        largest = std::max(largest, files);
        fillFolder(c, folder, files);
        c.folders.push_back(folder);
        c.settings.folderList.push_back(folder);
    }
    if (folders > 1 && chance(20)) {
        c.settings.folderList.back() = c.settings.folderList.front(); // a folder listed twice
    }
    c.settings.singleFolder = folders == 1;
    c.settings.dir1 = c.settings.folderList.front();
    if (chance(20) || !c.settings.move) {
        c.settings.intoTarget = chance(50);
        if (folders > 1 && chance(30)) {
            c.settings.dir2 = c.settings.folderList.back(); // the target is a folder of the run
        } else {
            const Text target = kRoot + U"t/";
            c.settings.dir2 = target;
            fillFolder(c, target, pick(0, 8));
            c.folders.push_back(target);
        }
    }
    c.sortMode = oneOf(std::vector<int>{0, 0, 1, 5});
    c.script = scriptLines(largest);
}

void Generator::chooseAnswers(RandomRunCase& c) {
    c.autoMode = chance(40);
    c.overwriteAll = chance(30);
    static const std::vector<ConflictAnswer> answers = {
        ConflictAnswer::Keep,      ConflictAnswer::Keep,    ConflictAnswer::Overwrite,
        ConflictAnswer::Overwrite, ConflictAnswer::KeepAll, ConflictAnswer::OverwriteAll};
    for (int i = 0; i < 2000; ++i) {
        c.answers.push_back(chance(97)
                                ? (i % 2 == 0 ? ConflictAnswer::Keep : ConflictAnswer::Overwrite)
                                : oneOf(answers));
    }
    static const std::vector<Text> values = {U"a", U"b", U"n1", U"same", U""};
    for (int i = 0; i < 2000; ++i) {
        if (chance(1)) {
            c.inputs.emplace_back(); // cancelled
        } else {
            c.inputs.emplace_back(oneOf(values));
        }
    }
}

RandomRunCase Generator::make() {
    RandomRunCase c;
    chooseSettings(c);
    chooseAnswers(c);
    return c;
}

} // namespace

void RandomRunCase::build(InMemoryFileSystem& fs) const {
    fs.createFolders(U"/data/");
    for (const auto& [path, content] : entries) {
        if (path.back() == U'/') {
            fs.createFolders(path);
        } else {
            fs.putFile(path, content);
        }
    }
}

std::string RandomRunCase::describe() const {
    std::string out = "script:";
    for (const Text& line : script) {
        out += "\n  " + toUtf8Lossless(line);
    }
    out += "\nmasks " + toUtf8Lossless(settings.masks) + (settings.move ? ", move" : ", copy") +
           (settings.intoTarget ? ", into the target" : "") + ", sort " + std::to_string(sortMode) +
           (autoMode ? ", automatic" : "") + (overwriteAll ? ", overwrite all" : "") + "\nentries:";
    for (const auto& [path, content] : entries) {
        out += " " + toUtf8Lossless(path);
    }
    return out;
}

RandomRunCase MakeRandomRunCase(std::uint32_t seed) {
    return Generator(seed).make();
}

} // namespace vantor::test
