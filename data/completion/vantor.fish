# fish completion for vantor
#
# vantor [options] N c|m skip|over FOLDER [TARGET]: the stored script numbers with their names,
# c or m, skip or over, then folders; the operator keywords after --line and --operators, the
# sort modes after --sort.

set -l __vantor_keywords RegDown RegUp Capitalize RegShablon PrintQuote Translite Russian Add \
    Delete Insert Replace Counter123 CounterABC OnNameExis PictSize MP3tag Input MpegAudio \
    MpegPlus Monkey OGGtag TwinVQtag WAV HTML JpegExif ChangeMP3 DelMP3tag AACtag WMAtag APEtag \
    RegExp UTF8 MusicTag PhotoMeta VideoMeta

# The settings file the program reads: in $VANTOR_HOME, beside the program (a portable copy), or
# in $XDG_CONFIG_HOME/vantor.
function __vantor_settings
    if test -n "$VANTOR_HOME"
        echo (string replace -r '/$' '' -- $VANTOR_HOME)/Vantor.ini
        return
    end
    set -l program (command -s vantor)
    if test -n "$program"; and test -f (dirname -- $program)/Vantor.ini
        echo (dirname -- $program)/Vantor.ini
        return
    end
    set -l config $XDG_CONFIG_HOME
    test -n "$config"; or set config $HOME/.config
    echo $config/vantor/Vantor.ini
end

# "N<tab>name" for every stored script, in the order of its number.
function __vantor_scripts
    set -l file (__vantor_settings)
    test -r "$file"; or return
    set -l section
    while read -l line
        set line (string replace -r '\r$' '' -- $line)
        if set -l found (string match -r -i '^\[script([0-9]+)\]' -- $line)
            set section $found[2]
        else if string match -q '[*' -- $line
            set section
        else if test -n "$section"; and set -l found (string match -r -i '^name=(.*)$' -- $line)
            printf '%s\t%s\n' $section $found[2]
        end
    end <$file | sort -n
end

# Which positional argument the word being completed is: 0 the script number, 1 c or m, 2 skip
# or over, 3 on folders ("folder" after --). The script number is left out when the script comes
# from --line or --script-file.
function __vantor_position
    set -l words (commandline -opc)
    set -e words[1]
    set -l count 0
    set -l from_options 0
    set -l value 0
    for word in $words
        if test $value = 1
            set value 0
            continue
        end
        switch $word
            case --
                echo folder
                return
            case --line --script-file
                set from_options 1
                set value 1
            case --mask --sort --sort-param --folders --script --files-from --plan-out --apply
                set value 1
            case '-*'
            case '*'
                set count (math $count + 1)
        end
    end
    math $count + $from_options
end

function __vantor_at
    set -l position (__vantor_position)
    switch $argv[1]
        case folder
            test "$position" = folder; or test "$position" -ge 3 2>/dev/null
        case '*'
            not __fish_seen_argument -l operators; and test "$position" = $argv[1]
    end
end

complete -c vantor -f
complete -c vantor -n '__vantor_at 0' -k -a '(__vantor_scripts)'
complete -c vantor -n '__vantor_at 1' -a c -d 'copy the files'
complete -c vantor -n '__vantor_at 1' -a m -d 'move the files'
complete -c vantor -n '__vantor_at 2' -a skip -d 'keep existing files'
complete -c vantor -n '__vantor_at 2' -a over -d 'write over existing files'
complete -c vantor -n '__vantor_at folder' -a '(__fish_complete_directories)'
complete -c vantor -n '__fish_seen_argument -l operators' -a "$__vantor_keywords"

complete -c vantor -l mask -x -d 'file masks separated by commas'
complete -c vantor -l sort -x -d 'sort order' \
    -a 'none name created modified accessed size number date exif taken'
complete -c vantor -l sort-param -x -d 'parameter of the sort order' \
    -a '-1 1 2 3 DDMMYYYY YYYY-MM-DD auto datetime original digitized make model copyright comment'
complete -c vantor -l folders -r -F -d 'a list of folders from a file'
complete -c vantor -l files-from -r -F -d 'rename exactly the files of a list'
complete -c vantor -s 0 -l null -d 'the lists are separated by zero bytes'
complete -c vantor -l nested -d 'add every nested folder'
complete -c vantor -l rename-folders -d 'rename the listed folders themselves'
complete -c vantor -l done -d 'say so when the run finished'
complete -c vantor -l script-file -r -F -d 'take the script from a script file'
complete -c vantor -l script -x -d 'the number of the script in that file'
complete -c vantor -l line -x -a "$__vantor_keywords" -d 'a line of the script'
complete -c vantor -l json -d 'one JSON object per file'
complete -c vantor -s q -l quiet -d 'print errors only'
complete -c vantor -s v -l verbose -d 'print every rename'
complete -c vantor -s n -l dry-run -d 'show old -> new and rename nothing'
complete -c vantor -l plan-out -r -F -d 'write the plan to a file, rename nothing'
complete -c vantor -l apply -r -F -d 'carry out a plan written by --plan-out'
complete -c vantor -l undo -d 'undo the newest run of the history, or run N'
complete -c vantor -l history -d 'the runs of the undo history'
complete -c vantor -l recover -d 'finish an interrupted run'
complete -c vantor -l operators -d 'the operators of a script line, or one in full'
complete -c vantor -l macros -d 'the template macros'
complete -c vantor -s h -l help -d 'show the help'
complete -c vantor -s V -l version -d 'show the version'
