#!/usr/bin/env bash
# Checks the Debian packages that scripts/package.sh made in PACKAGE_DIR (default
# build-package/): lintian reports no error; the dependencies come from dpkg-shlibdeps, and
# vantor-cli's name no Qt library; the program links none of the media libraries, which only its
# module in the private library folder does; the desktop entry and the AppStream file validate and name the
# version; each package, unpacked into a temporary root, runs from there in English and Russian,
# dry, for real and undone (scripts/check-installed.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${PACKAGE_DIR:-build-package}"
version="$(sed -n 's/^project(vantor VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
arch="$(dpkg --print-architecture)"
fail() { echo "check-package.sh: $*" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for package in vantor vantor-cli; do
    deb="$dir/${package}_${version}_${arch}.deb"
    [ -f "$deb" ] || fail "$deb is missing (scripts/package.sh makes it)"

    # Errors fail; warnings and notes are printed for the record.
    status=0
    report="$(lintian --fail-on error --display-level '>=info' "$deb" 2>&1)" || status=$?
    report="$(grep -v 'running with root privileges' <<<"$report" || true)"
    echo "lintian: $(basename "$deb"): ${report:-no errors, warnings or notes}"
    [ "$status" -eq 0 ] || fail "lintian found errors in $deb"

    [ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "$deb: section is not utils"
    [ "$(dpkg-deb -f "$deb" Priority)" = optional ] || fail "$deb: priority is not optional"
    depends="$(dpkg-deb -f "$deb" Depends)"
    for library in libc6 libicu72 libpcre2-32-0 libjpeg62-turbo libstdc++6 libtag1v5 libexiv2-27 \
        libheif1 libmediainfo0v5; do
        grep -q "$library" <<<"$depends" || fail "$deb does not depend on $library: $depends"
    done
    if [ "$package" = vantor ]; then
        grep -q libqt6widgets6 <<<"$depends" || fail "$deb does not depend on Qt: $depends"
    elif grep -q libqt6 <<<"$depends"; then
        fail "$deb depends on Qt: $depends"
    fi

    root="$work/$package"
    dpkg-deb -x "$deb" "$root"
    [ -f "$root/usr/share/doc/$package/copyright" ] || fail "$deb has no copyright file"
    if [ "$package" = vantor ]; then
        desktop-file-validate "$root/usr/share/applications/vantor.desktop"
        appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml
        grep -q "<release version=\"$version\"" "$root"/usr/share/metainfo/*.metainfo.xml ||
            fail "the AppStream file has no release entry for $version"
        for size in 16 24 32 48 64 128 256; do
            icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/vantor.png"
            # A PNG's width and height are the two big-endian words after its signature.
            [ "$(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ')" = " $size $size" ] ||
                fail "$icon is not $size pixels"
        done
    else
        [ ! -e "$root/usr/share/applications" ] || fail "$deb installs a menu entry"
    fi
    zcat "$root/usr/share/doc/$package/changelog.gz" | head -1 | grep -q "($version)" ||
        fail "the changelog's last entry is not $version"
    module="$root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/vantor/vantor-media.so"
    [ -f "$module" ] || fail "$deb has no media module at ${module#"$root"}"
    for library in libtag libexiv2 libheif libmediainfo; do
        readelf -d "$root/usr/bin/vantor" | grep -q "NEEDED.*$library" &&
            fail "$deb: the program links $library (only its media module should)"
        readelf -d "$module" | grep -q "NEEDED.*$library" ||
            fail "$deb: the media module does not link $library"
    done
    scripts/check-installed.sh "$root/usr/bin/vantor" "$version" tests/fixtures/media/photo.jpg
done
echo "check-package.sh: vantor and vantor-cli $version checked"
