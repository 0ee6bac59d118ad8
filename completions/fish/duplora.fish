# fish completion for duplora

complete -c duplora -s h -l help -d 'print the usage and exit'
complete -c duplora -s V -l version -d 'print the version and exit'
complete -c duplora -o platform -x -a 'xcb wayland offscreen minimal' -d 'the window system plug-in'
complete -c duplora -o display -x -d 'the X display'
