#!/usr/bin/env bash
# Runs a command with a private X server (Xvfb, Mesa software OpenGL) and
# SDL's silent audio driver, unless the caller chose its own.
set -euo pipefail
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-x11}

# -noreset: by default the server resets whenever its last client leaves,
# and a client that connects in that moment is dropped ("x11 not
# available"); between short-lived clients such as xdotool that is often.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r display <"$fifo"
export DISPLAY=":$display"
"$@"
