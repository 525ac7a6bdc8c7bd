#!/usr/bin/env bash
# The speed and memory of a run against plain C loops and the other renamers, on tmpfs and on
# the disk, and what a dry run and a long script cost.
#   bench/rename_bench.sh [N ...]                     (default: 10000 100000 1000000)
# Environment:
#   BUILD_DIR    the build to measure (default: build; a Release build is what counts)
#   FILESYSTEMS  "tmpfs disk" (default both): /dev/shm, and a folder under the build folder
#   JOBS         "lower shift reverse" (default all):
#                  lower    File0000001.TXT ... lower-cased (no name is another's new name)
#                  shift    f0000001.txt ... numbered one up (one chain through every file)
#                  reverse  f0000001.txt ... numbered backwards (N/2 swaps)
#                and, at 4,000 and 100,000 files on tmpfs, every file wanting the name
#                "same.txt", made unique by onnameexis (the program alone)
#   REPEAT       timed runs of each tool up to 100,000 files, the median is shown (default 5;
#                one run above)
#   DROP_CACHES  1 (default): on tmpfs, before each timed run, the kernel's unused name and
#                inode caches are emptied (sync; echo 2 >/proc/sys/vm/drop_caches, where the
#                bench may write it), so that no tool starts from what the run before it left
#                (the negative entries of the names it removed); 0: never
#   TIMEOUT      seconds a run may take before it counts as "timeout" (default 600)
# Compared where installed (a missing one is skipped): perl rename and mmv, the Debian packages
# "rename" and "mmv" (apt-get install rename mmv). strace counts the renames of one run at
# 100,000 files. Every result is checked: the files must end under the names the job gives them.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
vantor="$build/vantor"
loop2="$build/bench/rename_loop"
loop1="$build/bench/rename_once"
for tool in "$vantor" "$loop2" "$loop1"; do
    [ -x "$tool" ] || { echo "build first (scripts/build.sh): $tool is missing" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
filesystems="${FILESYSTEMS:-tmpfs disk}"
jobs="${JOBS:-lower shift reverse}"
repeat="${REPEAT:-5}"
drop="${DROP_CACHES:-1}"
[ -w /proc/sys/vm/drop_caches ] || drop=0
limit="${TIMEOUT:-600}"
have() { command -v "$1" >/dev/null 2>&1; }
perl_rename=""
if have file-rename; then perl_rename=file-rename; elif have rename && rename --version 2>&1 | grep -q File::Rename; then perl_rename=rename; fi
have mmv && mmv_tool=mmv || mmv_tool=""
have strace && strace_tool=strace || strace_tool=""

scratch="$(mktemp -d)"
roots=()
cleanup() { rm -rf "$scratch" "${roots[@]}"; }
trap cleanup EXIT
home="$scratch/home"
mkdir -p "$home"
printf '[Main]\r\nScriptVer=2.0\r\n' >"$home/Vantor.ini"

root_for() { # filesystem -> a fresh folder on it
    local base
    if [ "$1" = tmpfs ]; then base=/dev/shm; else base="$(cd "$build" && pwd)/bench-data"; mkdir -p "$base"; fi
    mktemp -d "$base/vantor-bench-XXXXXX"
}

names_for() { # job count -> the names, one a line
    if [ "$1" = lower ]; then seq -f 'File%07.0f.TXT' 1 "$2"; else seq -f 'f%07.0f.txt' 1 "$2"; fi
}

make_files() { # folder job count
    rm -rf "$1"
    mkdir -p "$1"
    (cd "$1" && names_for "$2" "$3" | xargs touch)
    sync
}

vantor_lines() { # job count -> the script as --line arguments
    case "$1" in
    lower) printf '%s\n' --line 'RegDown    [All ]: ' ;;
    shift) printf '%s\n' --line 'Counter123 [Name]: 2||7|f%count%' ;;
    reverse) printf '%s\n' --line "Counter123 [Name]: $2|1|7|f%count%" ;;
    same) printf '%s\n' --line 'Add        [Name]: same' --line 'OnNameExis [Name]: same_%cnt%' ;;
    plain) printf '%s\n' --line 'Counter123 [Name]: 1||7|same_%count%' ;;
    esac
}

# The command of a tool for a job in a folder, or nothing when the tool cannot do the job.
command_for() { # tool job folder count
    local tool=$1 job=$2 dir=$3 n=$4
    case "$tool" in
    loop2) [ "$job" != same ] && [ "$job" != plain ] && echo "$loop2 '$dir' $job" ;;
    loop1) [ "$job" != same ] && [ "$job" != plain ] && echo "$loop1 '$dir' $job" ;;
    perl)
        [ -n "$perl_rename" ] || return 0
        case "$job" in
        lower) echo "cd '$dir' && ls -U | $perl_rename 'y/A-Z/a-z/'" ;;
        # Told the order in which each new name is free: it refuses to replace a file.
        shift) echo "cd '$dir' && ls -U | sort -r | $perl_rename 's/(\\d+)/sprintf(\"%07d\",\$1+1)/e'" ;;
        esac
        ;;
    mmv) [ -n "$mmv_tool" ] && [ "$job" = lower ] && echo "cd '$dir' && $mmv_tool '*' '#l1'" ;;
    vantor)
        local args=()
        mapfile -t args < <(vantor_lines "$job" "$n")
        printf 'VANTOR_HOME=%q %q' "$home" "$vantor"
        printf ' %q' "${args[@]}" m skip "$dir"
        echo
        ;;
    esac
    return 0
}

# Whether the folder holds what the job makes of `count` files; `first` is the inode that the
# first file had before.
check() { # job folder count first
    local job=$1 dir=$2 n=$3 first=$4
    [ "$(ls -U "$dir" | wc -l)" -eq "$n" ] || return 1
    case "$job" in
    lower) [ "$(ls -U "$dir" | grep -c '^file[0-9]*\.txt$')" -eq "$n" ] && [ "$(stat -c %i "$dir/file0000001.txt")" = "$first" ] ;;
    shift) [ "$(stat -c %i "$dir/$(printf 'f%07d.txt' 2)")" = "$first" ] && [ -e "$dir/$(printf 'f%07d.txt' $((n + 1)))" ] && [ ! -e "$dir/f0000001.txt" ] ;;
    reverse) [ "$(stat -c %i "$dir/$(printf 'f%07d.txt' "$n")")" = "$first" ] ;;
    same) [ -e "$dir/same.txt" ] && [ -e "$dir/same_$((n - 1)).txt" ] ;;
    plain) [ "$(stat -c %i "$dir/same_0000001.txt")" = "$first" ] ;;
    esac
}

first_inode() { # job folder
    if [ "$1" = lower ]; then stat -c %i "$2/File0000001.TXT"; else stat -c %i "$2/f0000001.txt"; fi
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The kernel's caches of unused names and inodes emptied before a run on tmpfs (see DROP_CACHES).
settle() { # folder
    if [ "$drop" = 1 ] && [[ "$1" == /dev/shm/* ]]; then
        sync
        echo 2 >/proc/sys/vm/drop_caches
    fi
}

# One timed run: prints "seconds maxRSS-KB user-seconds system-seconds", or "timeout"/"failed".
timed_run() { # command job folder count
    local first start end status=0
    first=$(first_inode "$2" "$3")
    settle "$3"
    start=$(date +%s.%N)
    timeout "$limit" /usr/bin/time -f '%M %U %S' -o "$scratch/rss" bash -c "$1" >/dev/null 2>"$scratch/err" || status=$?
    end=$(date +%s.%N)
    if [ "$status" -eq 124 ]; then echo timeout; return; fi
    if ! check "$2" "$3" "$4" "$first"; then echo failed; return; fi
    echo "$(echo "$end - $start" | bc -l) $(tail -n 1 "$scratch/rss")"
}

declare -A seconds rss
tools="loop2 loop1 perl mmv vantor"
label() {
    case "$1" in
    loop2) echo "C loop, 2 renames + stat" ;; loop1) echo "C loop, 1 rename" ;;
    perl) echo "perl rename" ;; mmv) echo "mmv" ;; vantor) echo "vantor" ;;
    esac
}

ratio() { # a b -> a/b with two decimals, or "-"
    if [[ "$1" =~ ^[0-9.]+$ && "$2" =~ ^[0-9.]+$ ]] && [ "$(echo "$2 > 0" | bc)" = 1 ]; then
        printf '%.2f' "$(echo "$1 / $2" | bc -l)"
    else
        echo -
    fi
}

echo "vantor benchmark: build $build ($(grep -m1 CMAKE_BUILD_TYPE: "$build/CMakeCache.txt" 2>/dev/null | cut -d= -f2)), $(nproc) cores, $(uname -r), $(date -u +%F)"
echo "perl rename: ${perl_rename:-not installed}; mmv: ${mmv_tool:-not installed}; strace: ${strace_tool:-not installed}"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); caches emptied before each run on tmpfs: $([ "$drop" = 1 ] && echo yes || echo no)"
for fs in $filesystems; do
    root="$(root_for "$fs")"
    roots+=("$root")
    for n in "${sizes[@]}"; do
        runs=$repeat
        [ "$n" -gt 100000 ] && runs=1
        for job in $jobs; do
            printf '\n%s, %d files, %s (median of %d)\n' "$fs" "$n" "$job" "$runs"
            printf '  %-26s %10s %9s %9s %8s %8s %10s\n' tool seconds "÷2-loop" "÷1-loop" "user s" "sys s" "max RSS MB"
            # The runs of the tools take turns (one of each, then the next round), so a load
            # that changes while the script runs weighs on every tool alike; each round starts
            # one tool further on, so that no tool always follows the same one.
            declare -A times=() mems=() users=() systems=() outcomes=()
            read -ra order <<<"$tools"
            for ((r = 0; r < runs; ++r)); do
                for ((t = 0; t < ${#order[@]}; ++t)); do
                    tool=${order[$(((t + r) % ${#order[@]}))]}
                    cmd="$(command_for "$tool" "$job" "$root/d" "$n")"
                    if [ -z "$cmd" ] || [ -n "${outcomes[$tool]:-}" ]; then continue; fi
                    make_files "$root/d" "$job" "$n"
                    result="$(timed_run "$cmd" "$job" "$root/d" "$n")"
                    if [ "$result" = timeout ] || [ "$result" = failed ]; then
                        outcomes[$tool]=$result
                        continue
                    fi
                    read -r took mem user system <<<"$result"
                    times[$tool]+="$took " mems[$tool]+="$mem " users[$tool]+="$user " systems[$tool]+="$system "
                done
            done
            for tool in $tools; do
                key="$fs/$n/$job/$tool"
                if [ -n "${outcomes[$tool]:-}" ]; then
                    seconds[$key]=${outcomes[$tool]}
                    printf '  %-26s %10s\n' "$(label "$tool")" "${outcomes[$tool]}"
                    continue
                fi
                [ -n "${times[$tool]:-}" ] || continue
                seconds[$key]=$(printf '%s\n' ${times[$tool]} | median)
                rss[$key]=$(printf '%s\n' ${mems[$tool]} | sort -n | tail -n 1)
                printf '  %-26s %10.3f %9s %9s %8.2f %8.2f %10.1f\n' "$(label "$tool")" "${seconds[$key]}" \
                    "$(ratio "${seconds[$key]}" "${seconds[$fs/$n/$job/loop2]:-}")" \
                    "$(ratio "${seconds[$key]}" "${seconds[$fs/$n/$job/loop1]:-}")" \
                    "$(printf '%s\n' ${users[$tool]} | median)" "$(printf '%s\n' ${systems[$tool]} | median)" \
                    "$(echo "${rss[$key]} / 1024" | bc -l)"
            done
        done
    done
    rm -rf "$root/d"
done

# Every file wants one name: onnameexis finds each a free number.
root="$(root_for tmpfs)"
roots+=("$root")
printf '\nevery file named "same.txt", made unique by onnameexis, tmpfs, against a plain run\n'
printf '(every file to same_0000001.txt, same_0000002.txt, ... by a counter) of as many files\n'
for n in 4000 100000; do
    make_files "$root/d" plain "$n"
    plain="$(timed_run "$(command_for vantor plain "$root/d" "$n")" plain "$root/d" "$n")"
    make_files "$root/d" same "$n"
    result="$(timed_run "$(command_for vantor same "$root/d" "$n")" same "$root/d" "$n")"
    if [ "$result" = timeout ] || [ "$result" = failed ]; then
        printf '  %6d files: %s\n' "$n" "$result"
        continue
    fi
    read -r took mem _ <<<"$result"
    plain="${plain%% *}"
    printf '  %6d files: %.3f s, %.1f us a file, max RSS %.1f MB; the plain run %s s: ÷ %s\n' \
        "$n" "$took" "$(echo "$took * 1000000 / $n" | bc -l)" \
        "$(echo "$mem / 1024" | bc -l)" "$(printf '%.3f' "$plain")" "$(ratio "$took" "$plain")"
done
rm -rf "$root/d"

# Renames and stats a file of the program's run, counted by strace in one run of 100,000 files.
if [ -n "$strace_tool" ]; then
    root="$(root_for tmpfs)"
    roots+=("$root")
    printf '\nsystem calls a file, one run of 100000 files on tmpfs (strace -c -f)\n'
    for job in $jobs; do
        make_files "$root/d" "$job" 100000
        cmd="$(command_for vantor "$job" "$root/d" 100000)"
        timeout "$limit" strace -f -c -o "$scratch/strace" bash -c "$cmd" >/dev/null 2>&1 || { echo "  $job: timeout"; continue; }
        awk -v job="$job" -v n=100000 '
            $NF ~ /^(rename|renameat|renameat2)$/ { renames += $4 }
            $NF ~ /^(link|linkat)$/ { links += $4 }
            $NF ~ /^(stat|lstat|newfstatat|statx|fstatat64)$/ { stats += $4 }
            END { printf "  %-8s renames %.3f  links %.3f  stats %.3f\n", job, renames / n, links / n, stats / n }' \
            "$scratch/strace"
    done
    rm -rf "$root/d"
fi

# The dry run against the real run, and the cost of a six-line script in the dry run.
root="$(root_for tmpfs)"
roots+=("$root")
dry_n=100000
printf '\ndry run of %d files on tmpfs against the real run, taking turns (median of %d)\n' "$dry_n" "$repeat"
time_of() { # command -> seconds (median of $repeat runs)
    local r start end
    for ((r = 0; r < repeat; ++r)); do
        settle "$root/d"
        start=$(date +%s.%N)
        bash -c "$1" >/dev/null 2>&1
        end=$(date +%s.%N)
        echo "$end - $start" | bc -l
    done | median
}
dry_times=() real_times=() real_outcome=""
for ((r = 0; r < repeat; ++r)); do
    make_files "$root/d" lower "$dry_n"
    dry_times+=("$(repeat=1 time_of "VANTOR_HOME='$home' '$vantor' --dry-run --line 'RegDown    [All ]: ' m skip '$root/d'")")
    result="$(timed_run "$(command_for vantor lower "$root/d" "$dry_n")" lower "$root/d" "$dry_n")"
    if [ "$result" = timeout ] || [ "$result" = failed ]; then real_outcome=$result; break; fi
    real_times+=("${result%% *}")
done
dry="$(printf '%s\n' "${dry_times[@]}" | median)"
real="${real_outcome:-$(printf '%s\n' "${real_times[@]}" | median)}"
[[ "$real" =~ ^[0-9.]+$ ]] && real="$(printf '%.3f' "$real")"
printf '  dry run %.3f s; the real run %s s; dry ÷ real %s\n' "$dry" "$real" "$(ratio "$dry" "$real")"

rm -rf "$root/d"
mkdir -p "$root/d"
(cd "$root/d" && seq -f 'Photo_%07.0f.JPG' 1 "$dry_n" | xargs touch)
one="$(time_of "VANTOR_HOME='$home' '$vantor' --dry-run --line 'RegDown    [All ]: ' m skip '$root/d'")"
six="$(time_of "VANTOR_HOME='$home' '$vantor' --dry-run --line 'RegDown    [All ]: ' \
    --line 'Replace    [Name]: _| ' --line 'Add        [Name]: %name% %dir%' \
    --line 'Counter123 [Name]: 1||6|%name% %count%' --line 'RegExp     [Name]: ^(\\w+) (\\d+)|\$2 \$1' \
    --line 'Capitalize [Name]: |1' m skip '$root/d'")"
printf '  six-line script (case, replace, add with a template, counter, regular expression with\n'
printf '  groups, capitalisation) %.3f s, one line %.3f s: %.2f us a file more\n' "$six" "$one" \
    "$(echo "($six - $one) * 1000000 / $dry_n" | bc -l)"
