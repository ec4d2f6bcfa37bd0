#!/usr/bin/env bash
# Runs a test program under a virtual X server of its own.  The server picks
# a free display number itself and writes it to a pipe once it takes
# clients (-displayfd), so test programs running at the same time never
# share a server or race for a number, and nothing waits for a set time.
# SDL is held to X11, so a server that cannot be reached is an error rather
# than another video driver.  The server keeps running as it is when its
# last client leaves (-noreset): the tests' X clients come and go (the
# program between two cases, xdotool and ImageMagick at each question), and
# a server resetting itself meanwhile refuses a client that comes then
# ("Can't open display") and drops the windows a client was asking about.
set -uo pipefail

folder=$(mktemp -d)
mkfifo "$folder/display"
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$folder"' EXIT

# the number comes once the server is ready; end of file if it died first
number=""
read -r number < "$folder/display"
if [ -z "$number" ]; then
  echo "xvfb_test: the X server did not start:" >&2
  cat "$folder/xvfb.log" >&2
  exit 1
fi

# the server's process id for a test that stops it a while, as a loaded host
# stalls it
XVFB_PID=$server DISPLAY=":$number" SDL_VIDEODRIVER=x11 "$@"
status=$?
# a failed test shows what the server said and whether it still runs: a
# program that lost its display tells which side broke the connection
if [ "$status" -ne 0 ]; then
  kill -0 "$server" 2>/dev/null || echo "xvfb_test: the X server is no longer running" >&2
  if [ -s "$folder/xvfb.log" ]; then
    echo "xvfb_test: the X server said:" >&2
    cat "$folder/xvfb.log" >&2
  fi
fi
exit "$status"
