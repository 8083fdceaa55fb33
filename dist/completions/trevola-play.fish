# fish completion for trevola-play, TREVOLA without a window.
complete -c trevola-play -s h -l help -d 'Print the usage'
complete -c trevola-play -l version -d 'Print the version number'
complete -c trevola-play -l seed -x -d 'Seconds since midnight for the random colours'
complete -c trevola-play -l dir -x -a '(__fish_complete_directories)' -d "The program's current directory"
complete -c trevola-play -l screen -r -F -d 'Write the screen at the end'
complete -c trevola-play -l record -x -k -a '(__trevola_files .trvj)' -d 'Record the session into a journal'
complete -c trevola-play -l journal -x -k -a '(__trevola_files .trvj)' -d 'Replay a session journal'
complete -c trevola-play -l until -x -d 'Stop the replay at this moment (ms or M:SS[.mmm])'
complete -c trevola-play -l gif -x -k -a '(__trevola_files .gif)' -d 'Write a time-lapse GIF'
complete -c trevola-play -l every -x -d 'A time-lapse frame each MS of session time'
complete -c trevola-play -l scale -x -a '(seq 1 16)' -d 'Each time-lapse pixel as K x K'
complete -c trevola-play -l fps -x -d "The time-lapse's frames a second"
complete -c trevola-play -l force -d 'Let --screen and --gif replace files'
