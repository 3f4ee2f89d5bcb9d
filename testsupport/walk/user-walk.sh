#!/usr/bin/env bash
# The walk of a new user through the installed product, on a virtual
# display without a window manager, driven by keys as a user types them:
#
#   start (Enter on the start-up dialog), File > New on the Projects tab,
#   the VB6 platform, the orders fixture's project file typed into the
#   driver's parameters dialog, the project window with every collection
#   expanded and closed by its File > Close (the program goes on);
#   File > New on the Searches tab without the wizard: replace "Customer"
#   with "Client", Start, Save Replacements (the VB files change), Undo
#   Replacements (every VB file is byte for byte as before), Print to the
#   PDF File printer (a PDF lands where the user typed), File > Close; the
#   options, the problem log, a new object filter and
#   a new substitution list, each opened and closed; File > Exit. Then
#   start again, on the Searches tab: the project and the search are still
#   stored, and the program ends as asked.
#
# Every start ends with exit status 0, and nothing of the walk needs the
# user's own registry or files (a registry, home and data store of its own).
#
# usage: user-walk.sh <build folder>
# Exit status 0 when the walk went through, 1 with a message where it did
# not, 77 (skipped) without Xvfb or xdotool.
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "user-walk: $tool is not installed (./kx installs xvfb and xdotool): skipped"
    exit 77
  fi
done

work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "user-walk: $*" >&2
  for w in $(xdotool search --name "." 2>/dev/null); do
    echo "  window $w: $(xdotool getwindowname "$w" 2>/dev/null)" >&2
  done
  if [ -n "$program_pid" ] && ! kill -0 "$program_pid" 2>/dev/null; then
    local status=0
    wait "$program_pid" || status=$?
    echo "  the program has ended, with status $status" >&2
  fi
  [ -f "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
  exit 1
}

# A user of our own: registry, home, settings and data.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export KESTRIX_REGISTRY="$work/registry" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
mkdir -p "$HOME" "$KESTRIX_REGISTRY" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# The orders fixture, copied: the walk writes nothing in the tree.
cp -r "$source_dir/drivers/vb/tests/fixtures/orders" "$work/orders"
vbp="$work/orders/OrdersApp/OrdersApp.vbp"

# Registered as ./kx run registers them.
for name in zkcom10 kxplat_script kxdrv40 kxlib40 kxcom40d kxvbide kxvb6040 kxvb5040 kxsq7040 kxsq6540 kxaccess; do
  lib="$build/bin/lib$name.so"
  [ -e "$lib" ] || continue
  case "$(nm -D --defined-only "$lib" 2>/dev/null)" in
    *" DllRegisterServer"*) ;;
    *) continue ;;
  esac
  "$build/bin/regsvr" "$lib" >/dev/null || fail "registering $name failed"
done
"$build/bin/kxinstall" add "{A8F7C0F9-4C08-4B7C-BB31-9B456DF2A0A4}" Kestrix Kestrix 3 "$build/bin/libkxlib40.so" >/dev/null \
  || fail "registering the product failed"

# A display of our own: Xvfb chooses a free number and tells it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended"

# The newest visible window whose name matches (a regular expression), within 15 s.
window() {
  local found=""
  for _ in $(seq 150); do
    found="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)"
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
# The program's only visible window (the start-up dialog comes alone),
# within 15 s.
first_window() {
  local found=""
  for _ in $(seq 150); do
    found="$(xdotool search --onlyvisible --classname kxmain40 2>/dev/null | tail -1 || true)"
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
# Waits until no visible window matches, within 15 s.
gone() {
  for _ in $(seq 150); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
# Keys to a window, as typed: the window takes the focus first.
keys() {
  local w="$1"
  shift
  xdotool windowfocus --sync "$w" 2>/dev/null || fail "the window $w is gone before its keys $*"
  sleep 0.3
  local k
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.2
  done
  sleep 0.5
}
type_text() {
  xdotool type --delay 20 "$1"
  sleep 0.3
}
start() {
  (cd "$work" && exec "$build/bin/kxmain40") >"$work/program.log" 2>&1 &
  program_pid=$!
}
# A message box of the program (titled with its name) over the workspace,
# within 15 s.
message_box() {
  local found=""
  for _ in $(seq 150); do
    found="$(xdotool search --onlyvisible --name "^Kestrix" 2>/dev/null | grep -vx "$ws" | tail -1 || true)"
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
# The window goes within 15 s and the program goes on.
closed() {
  gone "$1" || fail "$2 left its window open"
  kill -0 "$program_pid" 2>/dev/null || fail "$2 ended the program"
}
# The VB files of the copy that differ from the fixture's.
changed_files() {
  local f
  (cd "$source_dir/drivers/vb/tests/fixtures/orders" && find . -type f) | while read -r f; do
    cmp -s "$source_dir/drivers/vb/tests/fixtures/orders/$f" "$work/orders/$f" || echo "$f"
  done
}
# The program ends by itself within 15 s, with exit status 0.
ended() {
  local status=0
  for _ in $(seq 150); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "$1: the program did not end"
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "$1: the program ended with status $status"
}

workspace_name="Kestrix 4.0 \\(SR-1\\)"

# --- First start: a new project over the orders fixture.
start
splash="$(first_window)" || fail "no start-up dialog"
sleep 1
keys "$splash" Return
ws="$(window "$workspace_name")" || fail "no workspace window after Start"
keys "$ws" alt+f n
new_project="$(window "^New Project$")" || fail "File > New opened no New Project dialog"
# The platforms are listed by their descriptions in the order of their
# names: Visual Basic 6 (MSVB60) is the last.
keys "$new_project" End Return
parameters="$(window "VB6 Project Parameters")" || fail "no VB6 parameters dialog (is MSVB60 the first platform?)"
type_text "$vbp"
keys "$parameters" Return
project_window="$(window "OrdersApp")" || fail "no project window for the new project"
# Every collection expanded: the tree's root and then each node with "*".
keys "$project_window" Home asterisk
keys "$project_window" alt+f c
closed "OrdersApp" "File > Close of the project window"

# --- A search over it: replace "Customer" with "Client".
keys "$ws" alt+v s
keys "$ws" alt+f n
new_search="$(window "^New Search$")" || fail "File > New on the Searches tab opened no New Search dialog"
# The first way: a search without the wizard.
keys "$new_search" Home Return
search_window="$(window "^Search: ")" || fail "no search window for the new search"
# Find What has the focus: Shift+Tab goes up to the operation, which
# becomes Replace and gives the focus back to Find What; Tab goes down to
# Replace With.
keys "$search_window" shift+Tab Down
type_text "Customer"
keys "$search_window" Tab
type_text "Client"
# Start; the run ends when the project's file takes the cache it filled.
project_file="$(find "$HOME" -name 'OrdersApp*.kxp' | head -1)"
[ -n "$project_file" ] || fail "the new project was not stored"
before="$(stat -c %Y.%s "$project_file")"
keys "$search_window" alt+f t
for _ in $(seq 600); do [ "$(stat -c %Y.%s "$project_file")" != "$before" ] && break; sleep 0.1; done
[ "$(stat -c %Y.%s "$project_file")" != "$before" ] || fail "the search did not end within 60 s"
sleep 1
[ -z "$(changed_files)" ] || fail "the search changed files before any replacement was saved"

# Save Replacements: Enter starts it; then the report's OK.
keys "$search_window" ctrl+r
replace="$(window "^Save Replacements$")" || fail "Save Replacements opened no dialog"
keys "$replace" Return
gone "^Save Replacements$" || fail "the Save Replacements dialog stayed open"
report="$(message_box)" || fail "no report after saving the replacements"
keys "$report" Return
changed="$(changed_files)"
[ -n "$changed" ] || fail "saving the replacements changed no VB file"
grep -q "Client order" "$work/orders/OrdersApp/modOrders.bas" || fail "modOrders.bas has no replacement: $(diff "$source_dir/drivers/vb/tests/fixtures/orders/OrdersApp/modOrders.bas" "$work/orders/OrdersApp/modOrders.bas")"

# Undo Replacements: every file is as it was.
keys "$search_window" ctrl+u
undo="$(window "^Undo Replacements$")" || fail "Undo Replacements opened no dialog"
keys "$undo" Return
gone "^Undo Replacements$" || fail "the Undo Replacements dialog stayed open"
report="$(message_box)" || fail "no report after undoing the replacements"
keys "$report" Return
changed="$(changed_files)"
[ -z "$changed" ] || fail "after the undo these files differ from the originals: $changed"
# The replacements saved the search; it holds the hits.
stored_search="$(find "$HOME" -name '*.kxs' | head -1)"
[ -n "$stored_search" ] || fail "the search was not stored"
grep -a -q "ORDERS_TABLE" "$stored_search" || fail "the stored search holds no reference of Customer"

# Print to PDF File: the setup's Print, the file name typed in.
keys "$search_window" ctrl+p
setup="$(window "^Print Setup")" || fail "File > Print opened no print setup"
keys "$setup" alt+p
save_as="$(window "Save|PDF")" || fail "printing to PDF File asked for no file name"
keys "$save_as" ctrl+a
type_text "$work/Search1.pdf"
keys "$save_as" Return
for _ in $(seq 150); do [ -s "$work/Search1.pdf" ] && break; sleep 0.1; done
[ "$(head -c 4 "$work/Search1.pdf" 2>/dev/null)" = "%PDF" ] || fail "no PDF at $work/Search1.pdf"

# File > Close of the search window, the search saved.
keys "$search_window" alt+f c
closed "^Search: " "File > Close of the search window"

# --- The other windows a user meets, each opened and closed.
keys "$ws" alt+t o
options="$(window "^Options$")" || fail "Tools > Options opened no window"
keys "$options" Escape
closed "^Options$" "Escape in the options"
keys "$ws" shift+F1
problem_log="$(window "^Problem Log$")" || fail "Shift+F1 opened no problem log"
keys "$problem_log" Escape
closed "^Problem Log$" "Escape in the problem log"
keys "$ws" alt+v o
keys "$ws" alt+f n
object_filter="$(window "^Object Filter")" || fail "File > New on the Object Filters tab opened no window"
keys "$object_filter" alt+f c
prompt="$(message_box)" || fail "File > Close of the new object filter asked nothing"
keys "$prompt" n
closed "^Object Filter" "File > Close of the object filter"
keys "$ws" alt+v u
keys "$ws" alt+f n
substitution="$(window "^Substitution List")" || fail "File > New on the Substitution Lists tab opened no window"
keys "$substitution" alt+f c
prompt="$(message_box)" || fail "File > Close of the new substitution list asked nothing"
keys "$prompt" n
closed "^Substitution List" "File > Close of the substitution list"

keys "$ws" alt+f x
ended "first start"

stored="$(find "$HOME" -name 'OrdersApp*.kxp' | head -1)"
[ -n "$stored" ] || fail "the new project was not stored"
grep -a -q "OrdersApp.vbp" "$stored" || fail "the stored project has no parameters"

# --- Second start: the workspace opens over what the first start left;
# its Searches tab is shown, and the program ends with status 0.
start
splash="$(first_window)" || fail "no start-up dialog at the second start"
sleep 1
keys "$splash" Return
ws="$(window "$workspace_name")" || fail "no workspace window at the second start"
keys "$ws" alt+v s
keys "$ws" alt+f x
ended "second start"
[ -f "$stored" ] && grep -a -q "OrdersApp.vbp" "$stored" || fail "the project is gone after the second start"
[ -f "$stored_search" ] || fail "the search is gone after the second start"
echo "user-walk: the walk went through"
