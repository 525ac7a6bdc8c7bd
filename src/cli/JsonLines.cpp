#include "cli/JsonLines.h"

#include <cstdio>
#include <cstring>

namespace vantor {

std::string JsonString(TextView text) {
    std::string out = "\"";
    char buffer[8];
    for (char32_t c : text) {
        if (c == U'"') {
            out += "\\\"";
        } else if (const char* escape = backslashEscape(c)) {
            out += escape;
        } else if (c < 0x20 || c == 0x7F || isRawByte(c)) {
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
            out += buffer;
        } else {
            out += toUtf8Lossless(TextView(&c, 1));
        }
    }
    out += "\"";
    return out;
}

const char* StatusWord(RunEvent::Kind kind) {
    switch (kind) {
    case RunEvent::Kind::Renamed:
        return "renamed";
    case RunEvent::Kind::Unchanged:
        return "unchanged";
    case RunEvent::Kind::Kept:
        return "kept";
    case RunEvent::Kind::Failed:
        return "failed";
    case RunEvent::Kind::Copied:
        return "copied";
    }
    return "failed";
}

std::string ErrnoName(int error) {
    if (const char* name = ::strerrorname_np(error)) {
        return name;
    }
    return "E" + std::to_string(error);
}

std::string JsonFileLine(const RunEvent& event, bool dryRun, const std::string& extra) {
    std::string line = "{\"old\":" + JsonString(event.oldPath) +
                       ",\"new\":" + JsonString(event.newPath) + ",\"status\":\"" +
                       StatusWord(event.kind) + "\"";
    if (dryRun) {
        line += ",\"dry_run\":true";
    }
    if (event.kind == RunEvent::Kind::Failed && !event.reason.empty()) {
        line += ",\"error\":" + JsonString(event.reason);
    } else if (event.error != 0) {
        line += ",\"error\":" + JsonString(fromUtf8Lossless(std::strerror(event.error)));
    }
    if (event.error != 0) {
        line += ",\"errno\":\"" + ErrnoName(event.error) + "\"";
    }
    if (!event.warning.empty()) {
        line += ",\"warning\":" + JsonString(event.warning);
    }
    return line + extra + "}";
}

} // namespace vantor
