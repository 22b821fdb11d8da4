#!/usr/bin/env bash
# Draws the emitters of an effects file into PNG strips of frames over their
# lives (build/tools/particle-gallery/td-particle-gallery under a private
# Xvfb with Mesa's software OpenGL), so effects are judged by looking at them.
#
#   scripts/particle-gallery.sh [options] EFFECTS_FILE OUTPUT_FOLDER
#       every emitter, or those named by --emitter; options as
#       td-particle-gallery --help prints them
#   scripts/particle-gallery.sh --docs
#       the strips of docs/particle-effects.md, from
#       docs/particle-gallery/gallery.ptc into docs/particle-gallery/
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
gallery=build/tools/particle-gallery/td-particle-gallery

if [ "${1:-}" != "--docs" ]; then
  exec scripts/with-display.sh "$gallery" "$@"
fi
if [ "${2:-}" != "--inside-display" ]; then
  exec scripts/with-display.sh "$0" --docs --inside-display
fi

# One strip per documented feature, each framed for what it shows: the
# emitter's start in the 128x128 frame, and for some a move or a turn.
docs=docs/particle-gallery
strip() { "$gallery" "$@" "$docs/gallery.ptc" "$docs"; }
strip --emitter basics/sparks --origin 64,100
strip --emitter motion/fountain --origin 64,112
strip --emitter motion/drag --emitter motion/speed-scale
strip --emitter motion/follow --origin 20,64 --move 88,0
strip --emitter rotation/align --origin 64,48
strip --emitter rotation/spin
strip --emitter shapes/line --origin 64,108
strip --emitter shapes/circle --emitter shapes/ring
strip --emitter shapes/rectangle --direction 20
strip --emitter look/variation --emitter look/frames-life --emitter look/frames-rate
strip --emitter timing/bursts
strip --emitter timing/snow-cold --emitter timing/snow-warm --origin 64,-4
