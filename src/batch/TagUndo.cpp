#include "batch/TagUndo.h"

#include "batch/RecordFields.h"
#include "metadata/TID3v2.h"

namespace vantor {

namespace {

constexpr std::uint64_t kBlockSize = 128;
constexpr std::size_t kHeaderSize = 10;
constexpr std::string_view kMagic = "VANTOR-TAGS\t1\n";

std::string regionsEntry(std::string line, const TagRegions& regions) {
    line += '\t' + std::to_string(regions.size) + '\t' + std::to_string(regions.v2.size()) + '\t' +
            std::to_string(regions.v1.size()) + '\n';
    line += regions.v2;
    line += regions.v1;
    line += '\n';
    return line;
}

// Reads the entries from `at` on; false when one is cut short or not an entry.
struct EntryReader {
    std::string_view bytes;
    std::size_t at = 0;

    // The next entry: its kind and fields, its regions; false at the end or on a damaged one.
    bool next(std::vector<std::string_view>& fields, TagRegions& regions) {
        const std::size_t nl = bytes.find('\n', at);
        if (nl == std::string_view::npos) {
            return false;
        }
        fields = splitFields(bytes.substr(at, nl - at));
        const std::size_t n = fields.size();
        if (n < 4 || (fields[0] != "BEFORE" && fields[0] != "AFTER")) {
            return false;
        }
        const auto size = parseNumberField(fields[n - 3]);
        const auto v2 = parseNumberField(fields[n - 2]);
        const auto v1 = parseNumberField(fields[n - 1]);
        if (!size || !v2 || !v1 || *v1 > kBlockSize || *v2 > bytes.size() ||
            nl + 1 + *v2 + *v1 + 1 > bytes.size() || bytes[nl + 1 + *v2 + *v1] != '\n') {
            return false;
        }
        regions.size = *size;
        regions.v2 = std::string(bytes.substr(nl + 1, *v2));
        regions.v1 = std::string(bytes.substr(nl + 1 + *v2, *v1));
        at = nl + 1 + *v2 + *v1 + 1;
        return true;
    }
};

std::vector<TagChange> readEntries(EntryReader& reader, bool& damaged) {
    std::vector<TagChange> changes;
    std::optional<TagChange> open;
    std::vector<std::string_view> fields;
    TagRegions regions;
    damaged = false;
    while (reader.at < reader.bytes.size()) {
        const std::size_t start = reader.at;
        if (!reader.next(fields, regions)) {
            reader.at = start;
            damaged = true;
            break;
        }
        if (fields[0] == "BEFORE" && fields.size() == 5) {
            open = TagChange{unescapeField(fields[1]), 0, std::move(regions), {}};
        } else if (fields[0] == "AFTER" && fields.size() == 5 && open) {
            const auto inode = parseNumberField(fields[1]);
            open->inode = inode.value_or(0);
            open->after = std::move(regions);
            changes.push_back(std::move(*open));
            open.reset();
        } else {
            damaged = true;
            break;
        }
    }
    return changes;
}

// The audio between the regions has the same length in both.
bool sameAudioLength(const TagRegions& a, const TagRegions& b) {
    return a.size - a.v2.size() - a.v1.size() == b.size - b.v2.size() - b.v1.size();
}

} // namespace

std::optional<TagRegions> ReadTagRegions(FileSystem& fs, const Text& path) {
    const auto size = fs.fileSize(path);
    if (!size) {
        return std::nullopt;
    }
    TagRegions regions;
    regions.size = *size;
    if (*size >= kHeaderSize) {
        const auto head = fs.readRange(path, 0, kHeaderSize);
        if (!head) {
            return std::nullopt;
        }
        if (head->compare(0, 3, "ID3") == 0) {
            const std::uint32_t length = TID3v2::tagSize(*head, *size);
            const auto v2 = fs.readRange(path, 0, length);
            if (!v2 || v2->size() != length) {
                return std::nullopt;
            }
            regions.v2 = *v2;
        }
    }
    if (*size >= kBlockSize + regions.v2.size()) {
        const auto tail = fs.readRange(path, *size - kBlockSize, kBlockSize);
        if (!tail) {
            return std::nullopt;
        }
        if (tail->compare(0, 3, "TAG") == 0) {
            regions.v1 = *tail;
        }
    }
    return regions;
}

std::string TagBeforeEntry(const Text& path, const TagRegions& regions) {
    std::string line = "BEFORE";
    appendField(line, path);
    return regionsEntry(std::move(line), regions);
}

std::string TagAfterEntry(std::uint64_t inode, const TagRegions& regions) {
    return regionsEntry("AFTER\t" + std::to_string(inode), regions);
}

std::vector<TagChange> ParseTagEntries(std::string_view bytes) {
    EntryReader reader{bytes, 0};
    bool damaged = false;
    return readEntries(reader, damaged);
}

std::string FormatTagFile(const std::vector<TagChange>& changes) {
    std::string out(kMagic);
    for (const TagChange& change : changes) {
        out += TagBeforeEntry(change.path, change.before);
        out += TagAfterEntry(change.inode, change.after);
    }
    out += "END\t" + std::to_string(changes.size()) + '\t' + hexHash(fnv1a(out)) + '\n';
    return out;
}

std::optional<std::vector<TagChange>> ParseTagFile(std::string_view bytes) {
    if (!bytes.starts_with(kMagic) || bytes.empty() || bytes.back() != '\n') {
        return std::nullopt;
    }
    EntryReader reader{bytes, kMagic.size()};
    bool damaged = false;
    std::vector<TagChange> changes = readEntries(reader, damaged);
    const std::string_view end = bytes.substr(reader.at);
    const std::vector<std::string_view> f = splitFields(end.substr(0, end.size() - 1));
    const auto count = f.size() == 3 && f[0] == "END" ? parseNumberField(f[1]) : std::nullopt;
    const auto hash = f.size() == 3 ? parseHexHash(f[2]) : std::nullopt;
    if (!count || !hash || *count != changes.size() || *hash != fnv1a(bytes.substr(0, reader.at)) ||
        end.find('\n') != end.size() - 1) {
        return std::nullopt;
    }
    return changes;
}

bool CarriesWrittenTags(FileSystem& fs, const Text& path, const TagChange& change) {
    const auto now = ReadTagRegions(fs, path);
    return now && *now == change.after;
}

TagRestore RestoreTags(FileSystem& fs, const Text& path, const TagChange& change) {
    const auto now = ReadTagRegions(fs, path);
    if (!now || !sameAudioLength(*now, change.after)) {
        return now && *now == change.before ? TagRestore::AsBefore : TagRestore::Changed;
    }
    const bool v1Back = now->v1 == change.before.v1;
    const bool v2Back = now->v2 == change.before.v2;
    if ((!v1Back && now->v1 != change.after.v1) || (!v2Back && now->v2 != change.after.v2)) {
        return TagRestore::Changed;
    }
    if (v1Back && v2Back) {
        return TagRestore::AsBefore;
    }
    if (!v1Back) {
        FsResult written;
        if (change.before.v1.empty()) {
            written = fs.truncate(path, now->size - kBlockSize);
        } else {
            written = fs.writeRange(path, now->v1.empty() ? now->size : now->size - kBlockSize,
                                    change.before.v1);
        }
        if (!written) {
            return TagRestore::Failed;
        }
    }
    if (!v2Back && !fs.replaceHead(path, now->v2.size(), change.before.v2)) {
        return TagRestore::Failed;
    }
    return TagRestore::Restored;
}

} // namespace vantor
