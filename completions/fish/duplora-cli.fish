# fish completion for duplora-cli

# The folders that complete the current token, without the "--dest=" before them.
function __duplora_cli_folders
    __fish_complete_directories (string replace -r -- '^--[^=]*=' '' (commandline -ct))
end

complete -c duplora-cli -s s -l source -r -F -d 'add a source entry (a folder is copied whole)'
complete -c duplora-cli -s S -l sources-from -r -F -d 'add each non-blank line of a text list file'
complete -c duplora-cli -s f -l files-in -x -a '(__duplora_cli_folders)' -d 'add every file of the tree below a folder'
complete -c duplora-cli -s e -l ext -x -d 'the extension for --files-in'
complete -c duplora-cli -s d -l dest -x -a '(__duplora_cli_folders)' -d 'add a destination folder'
complete -c duplora-cli -s t -l target-directory -x -a '(__duplora_cli_folders)' -d 'add a destination folder'
complete -c duplora-cli -s D -l dests-from -r -F -d 'add each line of a text list file as a destination folder'
complete -c duplora-cli -l dest-tree -x -a '(__duplora_cli_folders)' -d 'add a folder and every folder below it'
complete -c duplora-cli -l mkpath -d 'create destination folders that do not exist'
complete -c duplora-cli -s p -l preserve -x -d 'how many of each source\'s last folder names to keep'
complete -c duplora-cli -s r -l rename-duplicates -d 'clashing names get a number'
complete -c duplora-cli -s n -l dry-run -d 'print the plan, copy nothing'
complete -c duplora-cli -s 0 -l null -d 'list files and the printed plan use NUL instead of line ends'
complete -c duplora-cli -s j -l jobs -x -d 'copy up to N items at once'
complete -c duplora-cli -l fsync -d 'flush every copy to the device before it takes its place'
complete -c duplora-cli -l verify -d 'read every copy back and compare it with its source'
complete -c duplora-cli -s v -l verbose -d 'print SOURCE -> DESTINATION per copied item'
complete -c duplora-cli -s q -l quiet -d 'no warnings that are not item failures'
complete -c duplora-cli -l progress -d 'show progress on stderr'
complete -c duplora-cli -l no-progress -d 'show no progress'
complete -c duplora-cli -s h -l help -d 'print the usage and exit'
complete -c duplora-cli -s V -l version -d 'print the version and exit'
