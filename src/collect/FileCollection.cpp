#include "collect/FileCollection.h"

#include "collect/Collation.h"
#include "platform/DataFolder.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "storage/MessageTable.h"

#include <utility>

namespace vantor {

namespace {

constexpr std::size_t kMaxStarRuns = 30;
constexpr int kPumpInterval = 256;

bool isAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

char32_t otherAsciiCase(char32_t c) {
    if (c >= U'a' && c <= U'z') {
        return c - U'a' + U'A';
    }
    if (c >= U'A' && c <= U'Z') {
        return c - U'A' + U'a';
    }
    return c;
}

} // namespace

// One compiled mask: every element but a star stands for exactly one character of the name.
struct MaskMatcher::Compiled {
    enum class Kind : std::uint8_t { Literal, Any, Set, Star };
    struct Element {
        Kind kind;
        bool negate = false;
        char32_t ch = 0;              // Literal: the character (an ASCII letter in lower case)
        std::uint32_t firstRange = 0; // Set: its ranges in `ranges`
        std::uint32_t rangeCount = 0;
    };
    struct Range {
        char32_t low;
        char32_t high;
    };

    std::vector<Element> elements;
    std::vector<Range> ranges;
    bool matchesAll = false; // only stars

    static Compiled parse(TextView mask);
    bool matchOne(const Element& e, char32_t c) const;
    bool matches(TextView name) const;
};

InvalidMaskError::InvalidMaskError(TextView mask, std::size_t position)
    : m_message(formatMessage(U"'%s' is an invalid mask at (%d)",
                              {mask, static_cast<unsigned long>(position)})),
      m_what(toUtf8Lossless(m_message)) {}

MaskMatcher::Compiled MaskMatcher::Compiled::parse(TextView mask) {
    Compiled out;
    std::size_t starRuns = 0;
    std::size_t i = 0;
    const std::size_t n = mask.size();
    while (i < n) {
        const char32_t c = mask[i];
        if (c == U'*') {
            const bool continuesRun = i > 0 && mask[i - 1] == U'*';
            if (!continuesRun && ++starRuns > kMaxStarRuns) {
                throw InvalidMaskError(Text(mask), i + 1);
            }
            if (out.elements.empty() || out.elements.back().kind != Kind::Star) {
                out.elements.push_back({Kind::Star});
            }
            ++i;
            // "*?" is the same as "*".
            if (i < n && mask[i] == U'?') {
                ++i;
            }
        } else if (c == U'?') {
            out.elements.push_back({Kind::Any});
            ++i;
        } else if (c == U'[') {
            const std::size_t open = i;
            Element set{Kind::Set};
            set.firstRange = static_cast<std::uint32_t>(out.ranges.size());
            std::size_t j = i + 1;
            if (j < n && mask[j] == U'!') {
                set.negate = true;
                ++j;
            }
            bool closed = false;
            while (j < n) {
                const char32_t s = mask[j];
                if (s == U']') {
                    if (set.rangeCount == 0) {
                        throw InvalidMaskError(Text(mask), j + 1); // empty set
                    }
                    closed = true;
                    ++j;
                    break;
                }
                if (s == U'-' && set.rangeCount == 0) {
                    throw InvalidMaskError(Text(mask), j + 1); // a range without a start
                }
                if (j + 2 < n && mask[j + 1] == U'-' && mask[j + 2] != U']') {
                    out.ranges.push_back({s, mask[j + 2]});
                    j += 3;
                } else {
                    out.ranges.push_back({s, s});
                    ++j;
                }
                ++set.rangeCount;
            }
            if (!closed) {
                throw InvalidMaskError(Text(mask), open + 1);
            }
            out.elements.push_back(set);
            i = j;
        } else {
            Element literal{Kind::Literal};
            literal.ch = isAsciiLetter(c) ? asciiLower(c) : c;
            out.elements.push_back(literal);
            ++i;
        }
    }
    out.matchesAll = !out.elements.empty() && out.elements.size() == 1 &&
                     out.elements.front().kind == Kind::Star;
    return out;
}

bool MaskMatcher::Compiled::matchOne(const Element& e, char32_t c) const {
    switch (e.kind) {
    case Kind::Any:
        return true;
    case Kind::Literal:
        return (isAsciiLetter(c) ? asciiLower(c) : c) == e.ch;
    case Kind::Set: {
        const char32_t other = otherAsciiCase(c);
        bool in = false;
        for (std::uint32_t r = e.firstRange; r < e.firstRange + e.rangeCount && !in; ++r) {
            const Range& range = ranges[r];
            in = (c >= range.low && c <= range.high) || (other >= range.low && other <= range.high);
        }
        return in != e.negate;
    }
    case Kind::Star:
        break;
    }
    return false;
}

bool MaskMatcher::Compiled::matches(TextView name) const {
    if (matchesAll) {
        return true;
    }
    // Every element but a star takes exactly one character, so going back to the last star
    // and letting it take one more character is enough (no deeper backtracking).
    const std::size_t m = elements.size();
    std::size_t p = 0;
    std::size_t s = 0;
    std::size_t starElement = m; // none yet
    std::size_t starName = 0;
    while (s < name.size()) {
        if (p < m && elements[p].kind == Kind::Star) {
            starElement = p++;
            starName = s;
        } else if (p < m && matchOne(elements[p], name[s])) {
            ++p;
            ++s;
        } else if (starElement != m) {
            p = starElement + 1;
            s = ++starName;
        } else {
            return false;
        }
    }
    while (p < m && elements[p].kind == Kind::Star) {
        ++p;
    }
    return p == m;
}

MaskMatcher::MaskMatcher(const std::vector<Text>& masks) {
    m_masks.reserve(masks.size());
    for (const Text& mask : masks) {
        m_masks.push_back(Compiled::parse(mask));
    }
}

MaskMatcher::~MaskMatcher() = default;
MaskMatcher::MaskMatcher(MaskMatcher&&) noexcept = default;
MaskMatcher& MaskMatcher::operator=(MaskMatcher&&) noexcept = default;

bool MaskMatcher::matches(TextView name) const {
    for (const Compiled& mask : m_masks) {
        if (mask.matches(name)) {
            return true;
        }
    }
    return false;
}

bool MatchesMask(TextView name, TextView mask) {
    return MaskMatcher::Compiled::parse(mask).matches(name);
}

std::vector<Text> MaskListFromText(TextView maskText) {
    std::vector<Text> masks;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= maskText.size(); ++i) {
        if (i == maskText.size() || maskText[i] == U',' || maskText[i] == U'\n' ||
            maskText[i] == U'\r') {
            Text mask = trim(maskText.substr(start, i - start));
            if (!mask.empty()) {
                masks.push_back(std::move(mask));
            }
            start = i + 1;
        }
    }
    return masks;
}

Text WithExtensionDot(TextView name) {
    Text out(name);
    if (out.find(U'.') == Text::npos) {
        out.push_back(U'.');
    }
    return out;
}

Text FolderOrHome(TextView folder) {
    return folder.empty() ? homeFolder() : withTrailingSlash(folder);
}

std::vector<Text> ScanFolder(TextView folder, bool foldersOnly, FileSystem& fs, Prompter* pump) {
    std::vector<Text> lines;
    int sincePump = 0;
    const auto entrySeen = [&]() {
        if (pump != nullptr && ++sincePump >= kPumpInterval) {
            sincePump = 0;
            pump->pump();
        }
    };
    const Text root = FolderOrHome(folder);
    if (!foldersOnly) {
        for (DirEntry& entry : fs.list(root, false)) {
            entrySeen();
            if (!entry.name.empty() && !entry.info.isFolder) {
                lines.push_back(std::move(entry.name));
            }
        }
    } else {
        // Breadth first over an explicit list, so that a deep tree cannot exhaust the stack;
        // the order is set by the sort below. Links are entries of their own and are not
        // followed, so a link cannot lead the walk in a circle.
        std::vector<Text> pending{root};
        for (std::size_t next = 0; next < pending.size(); ++next) {
            const Text current = pending[next];
            for (const DirEntry& entry : fs.list(current, false)) {
                entrySeen();
                if (entry.name.empty() || !entry.info.isFolder || entry.info.isSymlink) {
                    continue;
                }
                Text path = current + entry.name;
                pending.push_back(path + U'/');
                lines.push_back(std::move(path));
            }
        }
    }
    Collation::instance().sort(lines);
    return lines;
}

Text CleanFolderEdit(TextView text) {
    if (text.size() > 1 && text.front() == U'"' && text.back() == U'"') {
        return Text(text.substr(1, text.size() - 2));
    }
    return Text(text);
}

Text NearestExistingFolder(TextView start, FileSystem& fs) {
    Text folder(start);
    while (!folder.empty() && !fs.isFolder(folder)) {
        Text parent = parentPath(folder);
        if (parent == folder) {
            break;
        }
        folder = std::move(parent);
    }
    return folder;
}

AddFolderResult AddFolder(TextView lastChosen, TextView dir1Text, FileSystem& fs,
                          Prompter& prompter, const MessageTable& messages) {
    AddFolderResult result;
    result.lastChosen = Text(lastChosen);
    const Text start = NearestExistingFolder(lastChosen.empty() ? dir1Text : lastChosen, fs);
    const std::optional<Text> chosen =
        prompter.chooseFolder(messages.text(Message::ChooseFolder), start);
    if (!chosen) {
        return result;
    }
    result.cancelled = false;
    result.lastChosen = *chosen;
    const Text folder = FolderOrHome(*chosen);
    result.added.push_back(folder);

    bool hasSubfolder = false;
    for (const DirEntry& entry : fs.list(folder, false)) {
        if (entry.info.isFolder && !entry.info.isSymlink) {
            hasSubfolder = true;
            break;
        }
    }
    if (hasSubfolder &&
        prompter.ask(MessageKind::Question, messages.text(Message::AddNestedFolders),
                     QuestionButtons::OkCancel)) {
        for (Text& nested : ScanFolder(folder, true, fs, &prompter)) {
            nested.push_back(U'/');
            result.added.push_back(std::move(nested));
        }
    }
    return result;
}

} // namespace vantor
