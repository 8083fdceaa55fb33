# For TREVOLA's completions: the folders, and the files whose names end in one
# of the suffixes given (in any case), that start with the word being typed.
# A leading ~ is looked up in the home folder and kept as it was typed.
function __trevola_files
    set -l typed (commandline -ct)
    set -l home_typed (string match -r -- '^~(?=/|$)' $typed)
    set -l expanded (string replace -r -- '^~(?=/|$)' $HOME $typed)
    for path in $expanded*
        set -l shown $path
        if test -n "$home_typed"
            set shown '~'(string sub -s (math (string length -- $HOME) + 1) -- $path)
        end
        if test -d $path
            echo $shown/
            continue
        end
        for suffix in $argv
            if string match -qi -- "*$suffix" $path
                echo $shown
                break
            end
        end
    end
end
