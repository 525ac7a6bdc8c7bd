// Finds and loads the media module.

#include "metadata/MediaLibraries.h"

#include <cstdlib>
#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Defined only where the module's code is linked into the program itself (the tests).
extern "C" const vantor::MediaLibraries* vantor_media_libraries() __attribute__((weak));

namespace vantor {

namespace {

constexpr char kModuleFile[] = "vantor-media.so";
constexpr char kEntryPoint[] = "vantor_media_libraries";

// The folder of the running program, from the kernel's link to it (never the current folder
// or PATH); empty when it cannot be read.
std::string programFolder() {
    std::string path(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) {
        return {};
    }
    path.resize(static_cast<std::size_t>(n));
    return path.substr(0, path.find_last_of('/'));
}

// Where the module may be, in the order tried: the file VANTOR_MEDIA_MODULE names, alone when
// it is set; else the program's private library folder (installed) and the program's own folder
// (the build folder).
std::vector<std::string> candidates() {
    if (const char* file = std::getenv("VANTOR_MEDIA_MODULE"); file != nullptr && *file != '\0') {
        return {file};
    }
    const std::string folder = programFolder();
    if (folder.empty()) {
        return {};
    }
    return {folder + "/" VANTOR_MODULE_FOLDER "/" + kModuleFile, folder + "/" + kModuleFile};
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

LoadedMediaLibraries load() {
    LoadedMediaLibraries loaded;
    if (vantor_media_libraries != nullptr) {
        loaded.table = vantor_media_libraries();
        return loaded;
    }
    const std::vector<std::string> paths = candidates();
    if (paths.empty()) {
        loaded.error = U"the media module cannot be found: the program's folder is unknown";
        return loaded;
    }
    // The reason given is that of the first file that exists, else of the first place tried.
    std::string reason;
    bool reasonOfAFile = false;
    for (const std::string& path : paths) {
        const bool present = exists(path);
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        std::string failure;
        if (handle != nullptr) {
            using Entry = const MediaLibraries* (*)();
            // POSIX defines the conversion of dlsym's result to a function pointer.
            const auto entry = reinterpret_cast<Entry>(::dlsym(handle, kEntryPoint));
            const MediaLibraries* table = entry != nullptr ? entry() : nullptr;
            if (table != nullptr && table->version == kMediaLibrariesVersion) {
                loaded.table = table;
                return loaded;
            }
            failure = path + (entry == nullptr ? ": no entry point " + std::string(kEntryPoint)
                                               : ": a module of another version");
            // The module stays loaded: its libraries may not all unload cleanly.
        } else {
            const char* error = ::dlerror();
            failure = error != nullptr ? error : path + ": cannot be loaded";
        }
        if (reason.empty() || (present && !reasonOfAFile)) {
            reason = failure;
            reasonOfAFile = present;
        }
    }
    loaded.error = U"the media module cannot be loaded: " + fromUtf8Lossless(reason);
    return loaded;
}

} // namespace

const LoadedMediaLibraries& loadMediaLibraries() {
    static const LoadedMediaLibraries loaded = load();
    return loaded;
}

} // namespace vantor
