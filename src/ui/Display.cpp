#include "ui/Display.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantor {

namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool connectUnix(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.empty() || path.size() + offset >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return ok;
}

bool connectTcp(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    bool ok = false;
    for (addrinfo* a = found; a != nullptr && !ok; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0) {
            ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    return ok;
}

// "[host]:number[.screen]": the X server's socket.
bool x11Reachable(const std::string& display) {
    const auto colon = display.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string host = display.substr(0, colon);
    const std::string rest = display.substr(colon + 1);
    const std::string number = rest.substr(0, rest.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    if (host.size() > 5 && host.compare(0, 5, "unix/") == 0) {
        host.clear();
    }
    if (!host.empty() && host[0] == '/') {
        // A launchd-style socket path.
        return connectUnix(display, false);
    }
    if (host.empty() || host == "unix") {
        const std::string socket = "/tmp/.X11-unix/X" + number;
        return connectUnix(socket, false) || connectUnix(socket, true);
    }
    return connectTcp(host, 6000 + std::atoi(number.c_str()));
}

bool waylandReachable(const std::string& display) {
    if (!display.empty() && display[0] == '/') {
        return connectUnix(display, false);
    }
    const std::string runtime = env("XDG_RUNTIME_DIR");
    return !runtime.empty() && connectUnix(runtime + "/" + display, false);
}

} // namespace

std::string displayProblem() {
    const std::string platform = env("QT_QPA_PLATFORM");
    const std::string x11 = env("DISPLAY");
    const std::string wayland = env("WAYLAND_DISPLAY");
    const std::string_view name = std::string_view(platform).substr(0, platform.find(':'));
    const bool wantsX11 = name == "xcb";
    const bool wantsWayland = name.substr(0, 7) == "wayland";
    if (!platform.empty() && !wantsX11 && !wantsWayland) {
        return {};
    }
    if (!wantsX11 && !wayland.empty() && waylandReachable(wayland)) {
        return {};
    }
    if (!wantsWayland && !x11.empty() && x11Reachable(x11)) {
        return {};
    }
    if (x11.empty() && wayland.empty()) {
        return "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    return "cannot reach the display (DISPLAY=" + x11 + ", WAYLAND_DISPLAY=" + wayland + ")";
}

} // namespace vantor
