#include "metadata/IsoBoxCheck.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <utility>

namespace vantor {

namespace {

// A header box larger than this is not checked (no camera writes one).
constexpr std::uint64_t kMostHeaderBytes = std::uint64_t{64} << 20;
// The top-level boxes looked at; a fragmented file may hold thousands of fragments, of which a
// reader at its lowest speed looks at the first.
constexpr int kMostTopLevelBoxes = 256;
constexpr int kMostDepth = 16;

struct Box {
    std::string type;
    std::size_t headerSize = 0;
    std::uint64_t size = 0; // the whole box, header included
};

std::uint32_t be32(std::string_view bytes, std::size_t at) {
    if (at + 4 > bytes.size()) {
        return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The box whose header starts `bytes` (16 bytes at least where a 64-bit size follows); `room`
// is what is left of its parent (a size of 0 runs to the parent's end).
std::optional<Box> boxAt(std::string_view bytes, std::uint64_t room) {
    if (bytes.size() < 8 || room < 8) {
        return std::nullopt;
    }
    Box box;
    box.type = std::string(bytes.substr(4, 4));
    box.size = be32(bytes, 0);
    box.headerSize = 8;
    if (box.size == 1) {
        if (bytes.size() < 16) {
            return std::nullopt;
        }
        box.size = std::uint64_t{be32(bytes, 8)} << 32 | be32(bytes, 12);
        box.headerSize = 16;
    } else if (box.size == 0) {
        box.size = room;
    }
    if (box.size < box.headerSize) {
        return std::nullopt;
    }
    return box;
}

bool isContainer(std::string_view type) {
    static constexpr std::array<std::string_view, 17> kContainers = {
        "moov", "trak", "mdia", "minf", "stbl", "edts", "dinf", "udta", "mvex",
        "moof", "traf", "mfra", "tref", "sinf", "schi", "meta", "iprp"};
    for (const std::string_view c : kContainers) {
        if (type == c) {
            return true;
        }
    }
    return false;
}

// The highest version of a table box that the formats define: the layout of its entries, and
// so where its count is and what it counts, depends on the version.
std::uint32_t highestVersion(std::string_view type) {
    static constexpr std::array<std::string_view, 8> kTwoVersions = {
        "ctts", "stsd", "elst", "subs", "sbgp", "trun", "tfra", "saio"};
    if (type == "sgpd") {
        return 2;
    }
    for (const std::string_view t : kTwoVersions) {
        if (type == t) {
            return 1;
        }
    }
    return 0;
}

// Whether the table of a full box (`payload` after its header, version and flags first) holds
// the entries it counts; true for a box without a table.
bool tableFits(std::string_view type, std::string_view payload) {
    if (payload.size() < 4) {
        return true; // no count to trust
    }
    const std::uint32_t version = static_cast<unsigned char>(payload[0]);
    const std::uint32_t flags = be32(payload, 0) & 0xffffff;
    const std::uint64_t size = payload.size();
    // The count at `at` (from the version on), then entries of `entry` bytes each.
    const auto fits = [&](std::size_t at, std::uint64_t entry) {
        if (at + 4 > size) {
            return false;
        }
        return std::uint64_t{be32(payload, at)} * entry <= size - at - 4;
    };
    if (type == "stts" || type == "ctts" || type == "co64" || type == "stsh") {
        return fits(4, 8);
    }
    if (type == "stss" || type == "stps" || type == "stco") {
        return fits(4, 4);
    }
    if (type == "stsc") {
        return fits(4, 12);
    }
    if (type == "stsd" || type == "dref" || type == "keys") {
        return fits(4, 8); // each entry is a box of 8 bytes at least
    }
    if (type == "elst") {
        return fits(4, version == 1 ? 20 : 12);
    }
    if (type == "subs") {
        return fits(4, 6);
    }
    if (type == "stsz") {
        return be32(payload, 4) != 0 || fits(8, 4);
    }
    if (type == "stz2") {
        if (size < 12) {
            return false;
        }
        const std::uint64_t bits = static_cast<unsigned char>(payload[7]);
        return (std::uint64_t{be32(payload, 8)} * bits + 7) / 8 <= size - 12;
    }
    if (type == "sbgp") {
        // The grouping type (and in version 1 its parameter) comes before the count.
        return fits(version == 1 ? 12 : 8, 8);
    }
    if (type == "sgpd") {
        // The grouping type, a default length (version 1 on) and a default description (version
        // 2 on) come before the count; no entry is shorter than a byte.
        return fits(8 + (version >= 1 ? 4 : 0) + (version >= 2 ? 4 : 0), 1);
    }
    if (type == "trun") {
        // The count, an optional data offset and first sample's flags, then the entries.
        const std::size_t table = 8 + ((flags & 0x1) != 0 ? 4 : 0) + ((flags & 0x4) != 0 ? 4 : 0);
        const std::uint64_t entry = 4 * std::uint64_t(std::popcount(flags & 0xf00));
        return table <= size && std::uint64_t{be32(payload, 4)} * entry <= size - table;
    }
    if (type == "padb") {
        return size >= 8 && (std::uint64_t{be32(payload, 4)} + 1) / 2 <= size - 8;
    }
    if (type == "tfra") {
        if (size < 16) {
            return false;
        }
        const std::uint32_t lengths = be32(payload, 8);
        const std::uint64_t entry = (version == 1 ? 16 : 8) + ((lengths >> 4) & 3) + 1 +
                                    ((lengths >> 2) & 3) + 1 + (lengths & 3) + 1;
        return fits(12, entry);
    }
    if (type == "saiz") {
        const std::size_t at = 4 + ((flags & 0x1) != 0 ? 8 : 0);
        if (at + 5 > size) {
            return false;
        }
        return static_cast<unsigned char>(payload[at]) != 0 || fits(at + 1, 1);
    }
    if (type == "saio") {
        return fits(4 + ((flags & 0x1) != 0 ? 8 : 0), version == 1 ? 8 : 4);
    }
    return true;
}

bool isTable(std::string_view type) {
    static constexpr std::array<std::string_view, 22> kTables = {
        "stts", "ctts", "co64", "stss", "stps", "stco", "stsc", "stsd", "dref", "keys", "elst",
        "subs", "stsz", "stz2", "sbgp", "sgpd", "trun", "tfra", "saiz", "saio", "padb", "stsh"};
    for (const std::string_view t : kTables) {
        if (type == t) {
            return true;
        }
    }
    return false;
}

// The header's damage, checked in this order: a box shorter than its own header, a table that
// claims more entries than its box holds.
struct Damage {
    std::string shortBox;
    std::string overrunTable;
    std::string longBox = {};
    bool noDescription = false;
    std::string unknownVersion = {};
    // Damage that ends the walk: nothing after it can be trusted.
    bool worse() const {
        return !shortBox.empty() || !overrunTable.empty() || !longBox.empty() || noDescription;
    }
    bool any() const { return worse() || !unknownVersion.empty(); }
};

// Whether the header starting `bytes` gives a size smaller than the header itself (0 as a
// 64-bit size included); false when the header is not whole.
bool sizeBelowHeader(std::string_view bytes) {
    if (bytes.size() < 8) {
        return false;
    }
    const std::uint32_t size = be32(bytes, 0);
    if (size == 1) {
        return bytes.size() >= 16 && (std::uint64_t{be32(bytes, 8)} << 32 | be32(bytes, 12)) < 16;
    }
    return size != 0 && size < 8;
}

// `boxes`: the payload of a box of type `parent` (the whole of a top-level box for none). `cut`:
// the bytes are cut short by the end of the file, so their last box may run past them.
Damage damageIn(std::string_view boxes, std::string_view parent, int depth, bool cut) {
    std::size_t at = 0;
    bool described = false;
    std::string oddVersion;
    while (at + 8 <= boxes.size()) {
        const auto box = boxAt(boxes.substr(at), boxes.size() - at);
        if (!box) {
            if (sizeBelowHeader(boxes.substr(at))) {
                return {.shortBox = std::string(boxes.substr(at + 4, 4)), .overrunTable = {}};
            }
            return {};
        }
        const std::size_t end =
            static_cast<std::size_t>(std::min<std::uint64_t>(box->size, boxes.size() - at));
        std::string_view payload = boxes.substr(at + box->headerSize, end - box->headerSize);
        described = described || box->type == "stsd";
        if (isTable(box->type)) {
            if (!tableFits(box->type, payload)) {
                return {.shortBox = {}, .overrunTable = box->type};
            }
            // Told only when nothing worse is found: the layout of such a table is not known,
            // so its count was checked as if it were of a known version.
            if (!payload.empty() &&
                static_cast<unsigned char>(payload[0]) > highestVersion(box->type) &&
                oddVersion.empty()) {
                oddVersion = box->type;
            }
        } else if (isContainer(box->type) && depth < kMostDepth) {
            // ISO's meta box has a version and flags before its children; QuickTime's has none
            // (its first child, the handler, follows at once).
            if (box->type == "meta" && payload.substr(4, 4) != "hdlr") {
                payload = payload.substr(std::min<std::size_t>(4, payload.size()));
            }
            Damage inner = damageIn(payload, box->type, depth + 1, cut);
            if (inner.worse()) {
                return inner;
            }
            if (oddVersion.empty()) {
                oddVersion = std::move(inner.unknownVersion);
            }
        }
        if (box->size > boxes.size() - at) {
            if (cut) {
                return {};
            }
            return {.shortBox = {}, .overrunTable = {}, .longBox = std::string(parent)};
        }
        at += static_cast<std::size_t>(box->size);
    }
    // Every stream of a track is read through its sample description: a sample table without
    // one describes nothing (MediaInfo reads through a null pointer on such a table).
    if (parent == "stbl" && !described && !cut) {
        return {.shortBox = {}, .overrunTable = {}, .longBox = {}, .noDescription = true};
    }
    return {.shortBox = {},
            .overrunTable = {},
            .longBox = {},
            .noDescription = false,
            .unknownVersion = std::move(oddVersion)};
}

} // namespace

IsoHeader CheckIsoHeader(ByteSource& source) {
    IsoHeader header;
    std::uint64_t at = 0;
    for (int i = 0; i < kMostTopLevelBoxes && at + 8 <= source.size(); ++i) {
        auto head = source.read(at, 16);
        if (!head) {
            break;
        }
        const auto box = boxAt(head->all(), source.size() - at);
        if (!box) {
            break;
        }
        if (box->type == "moov" && box->size > source.size() - at) {
            // A movie box cut short, or one whose size is damaged: its tables cannot be whole.
            header.overrunTable = box->type;
            header.movieEnd = 0;
            return header;
        }
        if (isContainer(box->type) && box->size <= kMostHeaderBytes) {
            auto whole = source.read(at, static_cast<std::size_t>(box->size));
            if (!whole) {
                break;
            }
            const bool cut = whole->size() < box->size;
            if (Damage damage = damageIn(whole->all(), {}, 0, cut); damage.any()) {
                header.shortBox = std::move(damage.shortBox);
                header.longBox = std::move(damage.longBox);
                header.overrunTable = std::move(damage.overrunTable);
                header.noDescription = damage.noDescription;
                header.unknownVersion = std::move(damage.unknownVersion);
                header.movieEnd = 0;
                return header;
            }
            if (box->type == "moov") {
                // A fragmented file's movie box announces its fragments (mvex); their samples
                // follow in the boxes after it.
                const bool fragmented = whole->all().find("mvex") != std::string_view::npos;
                header.movieEnd = fragmented || header.movieEnd != 0 ? 0 : at + box->size;
            }
        } else if (box->type == "moof" || box->type == "sidx") {
            header.movieEnd = 0;
        }
        if (box->size > source.size() - at) {
            break;
        }
        at += box->size;
    }
    if (header.movieEnd > source.size()) {
        header.movieEnd = 0;
    }
    return header;
}

} // namespace vantor
