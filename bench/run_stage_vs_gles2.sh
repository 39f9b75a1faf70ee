#!/bin/sh
# The stage against the hand-written GL ES 2 program at full length, both ways: on EGL surfaceless
# (glFinish per frame) and in an SDL2 window under Xvfb. Run from the worktree root after building the
# release tree; extra arguments (--repeats=5, --sizes=...) go to both runs.
set -e
bench=${BENCH:-build/release/bench/stage_vs_gles2_bench}
"$bench" --side-by-side "$@"
xvfb-run -a -s "-screen 0 1024x768x24" "$bench" --side-by-side --window "$@"
