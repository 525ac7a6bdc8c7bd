#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, asking apt only for what is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang clang-format clang-tidy pkg-config python3
    libicu-dev libpcre2-dev libjpeg-dev
    libtag1-dev libexiv2-dev libheif-dev libmediainfo-dev nlohmann-json3-dev
    qt6-base-dev qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core xdotool imagemagick
    man-db groff-base zsh fish
    dpkg-dev lintian desktop-file-utils appstream librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
