#!/usr/bin/env bash
# Builds the Debian packages into PACKAGE_DIR (default build-package/): vantor_VERSION_ARCH.deb,
# the program with its windows, and vantor-cli_VERSION_ARCH.deb, the program without them (no
# Qt). Each comes from a Release build for /usr made with Debian's hardening flags, under
# -Werror; cpack takes its dependencies from dpkg-shlibdeps.
#   PACKAGE_DIR  where the build folders and the packages go
#   JOBS         parallel build jobs (default: the number of cores)
#   VARIANTS     which packages to make (default: "vantor vantor-cli")
set -euo pipefail
cd "$(dirname "$0")/.."

out="$(mkdir -p "${PACKAGE_DIR:-build-package}" && cd "${PACKAGE_DIR:-build-package}" && pwd)"
jobs="${JOBS:-$(nproc)}"
variants="${VARIANTS:-vantor vantor-cli}"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

for variant in $variants; do
    case "$variant" in
        vantor) ui=ON ;;
        vantor-cli) ui=OFF ;;
        *) echo "package.sh: unknown variant '$variant'" >&2; exit 1 ;;
    esac
    build="$out/build-$variant"
    CXXFLAGS="$cxxflags" LDFLAGS="$ldflags" cmake -S . -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX=/usr \
        -DVANTOR_WERROR=ON \
        -DVANTOR_BUILD_UI="$ui" \
        -DVANTOR_BUILD_TESTS=OFF \
        -DVANTOR_BUILD_BENCH=OFF >/dev/null
    cmake --build "$build" -j "$jobs"
    (cd "$build" && LC_ALL=C.UTF-8 cpack -G DEB -B "$out" >/dev/null)
    rm -rf "$out/_CPack_Packages"
done
ls "$out"/*.deb
