#include "platform/Paths.h"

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

} // namespace vantor
