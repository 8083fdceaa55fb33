# fish completion for trevola, the editor in a window.
complete -c trevola -f
# The FILE to open: strips or an album.
complete -c trevola -k -a '(__trevola_files .trv .pix)'
complete -c trevola -s h -l help -d 'Print the usage'
complete -c trevola -l version -d 'Print the version number'
complete -c trevola -l menu -d 'Work in ~/TREVOLA (or FILE\'s folder), as the desktop menu starts it'
complete -c trevola -l no-journal -d 'Keep no journal of this session'
complete -c trevola -l resume -x -k -a '(__trevola_files .trvj)' -d 'Resume the newest session, session N or FILE'
complete -c trevola -l at -x -d 'With --resume: go on from this moment (ms or M:SS[.mmm])'
complete -c trevola -l sessions -d 'List the kept sessions'
complete -c trevola -l history -x -k -a '(__trevola_files .trvj)' -d 'Open the history window on a session'
