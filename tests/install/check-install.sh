#!/usr/bin/env bash
# Installs the build with `cmake --install --prefix` under two prefixes that differ from the
# configured one, moves the second tree after installing it, and checks that each program finds
# its shipped files and its media module beside itself (scripts/check-installed.sh).
#   check-install.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source_dir="$1"
build_dir="$2"
version="$3"

work="$(mktemp -d)"
# The manifest of a real install (what an uninstall removes) survives these ones.
manifest="$build_dir/install_manifest.txt"
if [ -f "$manifest" ]; then
    cp "$manifest" "$work/manifest"
    trap 'cp "$work/manifest" "$manifest"; rm -rf "$work"' EXIT
else
    trap 'rm -f "$manifest"; rm -rf "$work"' EXIT
fi

cmake --install "$build_dir" --prefix "$work/first" >/dev/null
cmake --install "$build_dir" --prefix "$work/second" >/dev/null
mv "$work/second" "$work/moved"

for prefix in "$work/first" "$work/moved"; do
    for file in share/vantor/lang/English.lng share/vantor/Vantor.cnt \
                share/vantor/samples/Vantor.ini share/man/man1/vantor.1.gz \
                share/bash-completion/completions/vantor; do
        [ -f "$prefix/$file" ] || { echo "check-install.sh: $file was not installed" >&2; exit 1; }
    done
    "$source_dir/scripts/check-installed.sh" "$prefix/bin/vantor" "$version" \
        "$source_dir/tests/fixtures/media/photo.jpg"
done
