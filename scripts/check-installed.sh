#!/usr/bin/env bash
# Runs an installed or unpacked program the way a user would, with an empty home folder and no
# VANTOR_HOME, and fails unless: --version names VERSION, --help speaks English under an English
# locale (the shipped language file was found beside the program) and Russian under a Russian
# one, a dry run over a folder renames nothing, a real run renames, --undo restores, and the
# first stored-script run starts from the sample scripts shipped beside the program; given a
# photograph taken by a Nikon camera, the program reads its make through the media module it
# finds in its own library folder.
#   check-installed.sh PROGRAM VERSION [NIKON_PHOTO]
set -euo pipefail
program="$1"
version="$2"
photo="${3:-}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/files"
run() { env -i HOME="$work/home" PATH=/usr/bin:/bin LANG="$1" "${@:2}"; }
fail() { echo "check-installed.sh: $program: $*" >&2; exit 1; }
expect_names() {
    local names
    names="$(cd "$work/files" && ls | tr '\n' ' ')"
    [ "$names" = "$1" ] || fail "$2: the folder holds '$names', not '$1'"
}

out="$(run en_US.UTF-8 "$program" --version)"
[ "$out" = "vantor $version" ] || fail "--version gave '$out'"

out="$(run en_US.UTF-8 "$program" --help)"
grep -q '^Usage:$' <<<"$out" || fail "--help is not in English under en_US: $(head -1 <<<"$out")"
grep -q -- '--dry-run  *show "old -> new" and rename nothing' <<<"$out" ||
    fail "--help in English lacks the dry run"
out="$(run ru_RU.UTF-8 "$program" --help)"
grep -q '^Запуск:$' <<<"$out" || fail "--help is not in Russian under ru_RU: $(head -1 <<<"$out")"

touch "$work/files/a.txt" "$work/files/b.jpg"
line='RegUp      [Name]: '
out="$(run en_US.UTF-8 "$program" --line "$line" --dry-run m skip "$work/files")"
[ "$out" = "$work/files/a.txt -> $work/files/A.txt
$work/files/b.jpg -> $work/files/B.jpg" ] || fail "the dry run printed: $out"
expect_names "a.txt b.jpg " "after the dry run"

run en_US.UTF-8 "$program" --line "$line" m skip "$work/files" || fail "the run failed"
expect_names "A.txt B.jpg " "after the run"
[ -f "$work/home/.local/state/vantor/vantor.log" ] || fail "the run left no undo log"

run en_US.UTF-8 "$program" --undo || fail "the undo failed"
expect_names "a.txt b.jpg " "after the undo"

# The first run of a stored script finds no Vantor.ini and starts from the shipped samples.
touch "$work/files/C.TXT"
run en_US.UTF-8 "$program" 1 m skip "$work/files" || fail "sample script 1 failed"
expect_names "a.txt b.jpg c.txt " "after sample script 1 (lower case)"
sample="$(dirname "$program")/../share/vantor/samples/Vantor.ini"
[ ! -f "$sample" ] || cmp -s "$sample" "$work/home/.config/vantor/Vantor.ini" ||
    fail "the first start did not copy the sample scripts beside the program"

checked="--version, --help in English and Russian, dry run, run, undo, samples"
if [ -n "$photo" ]; then
    mkdir "$work/photos"
    cp "$photo" "$work/photos/a.jpg"
    out="$(run en_US.UTF-8 "$program" --line 'PhotoMeta  [Name]: %make%' --dry-run m skip \
        "$work/photos" 2>"$work/err")"
    [ "$out" = "$work/photos/a.jpg -> $work/photos/Nikon.jpg" ] ||
        fail "the photo's make was not read: $out $(cat "$work/err")"
    checked="$checked, a photo read through the media module"
fi
echo "$program: $checked: passed"
