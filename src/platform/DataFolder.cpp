#include "platform/DataFolder.h"

#include "platform/FileSystem.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#ifndef VANTOR_SHARE_DIR
#define VANTOR_SHARE_DIR "/usr/local/share/vantor"
#endif

namespace vantor {

namespace {

std::optional<Text> env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') {
        return std::nullopt;
    }
    return fromUtf8Lossless(value);
}

} // namespace

Text homeFolder() {
    if (auto home = env("HOME")) {
        return withTrailingSlash(*home);
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return withTrailingSlash(fromUtf8Lossless(pw->pw_dir));
    }
    return U"/"_t;
}

Text executableFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return {};
    }
    Text path = fromUtf8Lossless(std::string_view(buffer, static_cast<std::size_t>(n)));
    const auto slash = path.find_last_of(U'/');
    if (slash == Text::npos) {
        return {};
    }
    return path.substr(0, slash + 1);
}

DataFolder::DataFolder(const Text& dataFolder, const Text& stateFolder, const Text& shareFolder)
    : m_data(withTrailingSlash(dataFolder)), m_state(withTrailingSlash(stateFolder)),
      m_share(withTrailingSlash(shareFolder)) {}

Text installedShareFolder(const Text& executableFolder, FileSystem& fs) {
    if (!executableFolder.empty()) {
        Text relocated = parentFolder(withoutFinalSlashes(executableFolder)) + U"share/vantor/";
        if (fs.isFolder(relocated)) {
            return relocated;
        }
    }
    return withTrailingSlash(fromUtf8Lossless(VANTOR_SHARE_DIR));
}

DataFolder DataFolder::fromEnvironment(const Text& executableFolder, FileSystem& fs) {
    const Text share = installedShareFolder(executableFolder, fs);
    if (auto home = env("VANTOR_HOME")) {
        return DataFolder(*home, *home, share);
    }
    if (!executableFolder.empty()) {
        const Text folder = withTrailingSlash(executableFolder);
        if (fs.isFile(folder + U"Vantor.ini")) {
            return DataFolder(folder, folder, share);
        }
    }
    const Text config = env("XDG_CONFIG_HOME").value_or(homeFolder() + U".config");
    const Text state = env("XDG_STATE_HOME").value_or(homeFolder() + U".local/state");
    return DataFolder(withTrailingSlash(config) + U"vantor", withTrailingSlash(state) + U"vantor",
                      share);
}

std::optional<Text> DataFolder::shippedFile(TextView name, FileSystem& fs) const {
    if (Text own = dataFile(name); fs.isFile(own)) {
        return own;
    }
    // A program run from its build folder finds the files copied beside it.
    if (const Text beside = executableFolder(); !beside.empty()) {
        if (Text built = beside + Text(name); fs.isFile(built)) {
            return built;
        }
    }
    if (Text installed = m_share + Text(name); fs.isFile(installed)) {
        return installed;
    }
    return std::nullopt;
}

bool DataFolder::ensureFolders(FileSystem& fs) const {
    return static_cast<bool>(fs.createFolders(m_data)) &&
           static_cast<bool>(fs.createFolders(m_state));
}

} // namespace vantor
