# What the measuring scripts share, sourced by them once they run under their virtual X server:
# the build's data folder, a scratch folder and the game's process, both gone when the script
# ends, and the CPU time a process has spent. Needs $build and a name for the scratch folder.
data="$(pwd)/$build/data"
scratch=$(mktemp -d "/tmp/kestrion-$1-XXXXXX")
game=""
trap '[[ -n "$game" ]] && kill "$game" 2>/dev/null; rm -rf "$scratch"' EXIT
ticks=$(getconf CLK_TCK)

# utime + stime of the process and all its threads, in clock ticks.
cpu_ticks() {
    sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}
