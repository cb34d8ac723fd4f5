#!/bin/sh
# Runs one Windows test program under Wine in a throwaway prefix of the build tree, passing its exit status through.
#
# Usage: wine_run.sh PROGRAM.exe [ARGUMENTS...]
# The prefix is $TINTWELL_WINEPREFIX, or "wineprefix" beside the program. It
# is booted once (about 15 s) and reused; runs that share it take turns, and
# the run that started the prefix's wineserver stops it at the end. Without a
# DISPLAY the run gets its own virtual X server.
set -u

if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM.exe [ARGUMENTS...]" >&2
    exit 2
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${TINTWELL_WINE_XVFB:-}" ]; then
    export TINTWELL_WINE_XVFB=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

program=$1
shift
prefix=${TINTWELL_WINEPREFIX:-$(cd "$(dirname "$program")" && pwd)/wineprefix}
mkdir -p "$prefix" || exit 1
prefix=$(cd "$prefix" && pwd)

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer questions while booting.
export WINEDLLOVERRIDES="mscoree,mshtml="

# The directory where Wine keeps the socket of the prefix's wineserver.
server_dir() {
    dev=$(stat -c %d "$prefix") && ino=$(stat -c %i "$prefix") &&
        printf '/tmp/.wine-%s/server-%x-%x\n' "$(id -u)" "$dev" "$ino"
}

# One run at a time per prefix: boot, the program, and the shutdown.
exec 9>"$prefix.lock"
flock 9

if [ ! -f "$prefix/.tintwell-booted" ]; then
    wineboot -i >/dev/null 2>&1 && wineserver -w && touch "$prefix/.tintwell-booted" || {
        echo "$0: could not boot the Wine prefix $prefix" >&2
        exit 1
    }
fi

started_server=1
if [ -S "$(server_dir)/socket" ]; then
    started_server=0
fi

wine "$program" "$@"
status=$?

if [ "$started_server" = 1 ]; then
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
fi
exit "$status"
