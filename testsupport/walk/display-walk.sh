#!/usr/bin/env bash
# The walk of a new user's first right-click and of the display going away,
# on a virtual display without a window manager:
#
#   start, File > New on the Projects tab over the orders fixture (VB6), the
#   project window closed: the new row is the chosen one, and a right-click
#   on it offers Search, whose accelerator makes the one-project search and
#   opens its window; that window closed, the display ends under the running
#   workspace: the program ends by itself with exit status 1, not a crash,
#   and the project it stored is still whole.
#
# usage: display-walk.sh <build folder>
# Exit status 0 when the walk went through, 1 with a message where it did
# not, 77 (skipped) without Xvfb or xdotool.
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"

walk_name=display-walk
# shellcheck source=walk-lib.sh
source "$here/walk-lib.sh"
walk_require Xvfb xdotool
# shellcheck disable=SC2119  # the user in work
walk_user

cp -r "$source_dir/drivers/vb/tests/fixtures/orders" "$work/orders"
vbp="$work/orders/OrdersApp/OrdersApp.vbp"

walk_register zkcom10 kxplat_script kxdrv40 kxlib40 kxcom40d kxvbide kxvb6040 kxvb5040
walk_display

start_workspace "start"
new_project End "VB6 Project Parameters" "$vbp" "OrdersApp"
project_file="$(find "$HOME" -name 'OrdersApp*.kxp' | head -1)"
[ -n "$project_file" ] || fail "the new project was not stored"

# --- The first right-click: on the new row (the list's first), Search.
walk_context="right-click"
# The projects list's first row: below the menu bar, the toolbar, the tabs
# and the list's headings, at the left of the list.
xdotool mousemove --window "$ws" 60 124 click 3
sleep 1
shot menu
xdotool key s
search_window="$(window "^Search: ")" || fail "Search in the row's context menu opened no search window"
shot search
keys "$search_window" alt+f c
question="$(message_box)" || fail "closing the new search asked nothing"
keys "$question" alt+n
closed "^Search: " "File > Close of the search window"

# --- The display goes away under the running workspace.
walk_context="display gone"
cp "$project_file" "$work/project-before"
kill -9 "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
status=0
for _ in $(seq 150); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end when its display went away"
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 1 ] || fail "the program ended with status $status when its display went away (1 expected)"
cmp -s "$project_file" "$work/project-before" || fail "the stored project changed when the display went away"
echo "$walk_name: went through"
