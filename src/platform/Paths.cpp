#include "platform/Paths.h"

#include <vector>

namespace vantor {

Text withTrailingSlash(TextView folder) {
    Text out(folder);
    if (!out.empty() && out.back() != U'/') {
        out.push_back(U'/');
    }
    return out;
}

Text withoutFinalSlash(TextView path) {
    if (!path.empty() && path.back() == U'/') {
        path.remove_suffix(1);
    }
    return Text(path);
}

Text withoutFinalSlashes(TextView path) {
    while (path.size() > 1 && path.back() == U'/') {
        path.remove_suffix(1);
    }
    return Text(path);
}

Text withoutFinalDot(TextView name) {
    if (!name.empty() && name.back() == U'.') {
        name.remove_suffix(1);
    }
    return Text(name);
}

Text lastComponent(TextView path) {
    const auto slash = path.find_last_of(U'/');
    return Text(slash == TextView::npos ? path : path.substr(slash + 1));
}

Text parentFolder(TextView path) {
    const auto slash = path.find_last_of(U'/');
    return slash == TextView::npos ? Text() : Text(path.substr(0, slash + 1));
}

Text parentPath(TextView path) {
    const auto slash = path.find_last_of(U'/');
    if (slash == TextView::npos) {
        return {};
    }
    return slash == 0 ? Text(U"/") : Text(path.substr(0, slash));
}

Text lexicallyNormal(TextView path) {
    const bool absolute = !path.empty() && path.front() == U'/';
    std::vector<Text> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find(U'/', at);
        if (end == TextView::npos) {
            end = path.size();
        }
        const TextView part = path.substr(at, end - at);
        if (part == U"..") {
            if (!parts.empty() && parts.back() != U"..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.emplace_back(part);
            }
        } else if (!part.empty() && part != U".") {
            parts.emplace_back(part);
        }
        at = end + 1;
    }
    Text out = absolute ? Text(U"/") : Text();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += parts[i];
        if (i + 1 < parts.size()) {
            out.push_back(U'/');
        }
    }
    return out.empty() && !path.empty() ? Text(U".") : out;
}

} // namespace vantor
