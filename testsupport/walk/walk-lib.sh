# shellcheck shell=bash disable=SC2154  # walk_name and build are the walk's
# The helpers of the walks through the installed product (user-walk.sh,
# access-walk.sh), sourced by them: a user of the walk's own (registry,
# home, settings, data), the built components registered as ./kx run
# registers them, a virtual display without a window manager, and the steps
# a user takes there: find a window, type keys into it, wait for it to go,
# start the program and see it end.
#
# The walk sets, before it sources this file:
#   walk_name   its name, which heads every message
#   build       the build folder (absolute)
# and gets: work (a temporary folder, removed at the end with everything
# the walk started), program_pid, ws (the workspace window once found),
# search_window (the search window new_replace_search opened); walk_context,
# when set, heads the messages after the walk's name.
# Every failed step ends the walk through fail: exit status 1 with the
# message, the windows shown and the program's output. walk_require exits
# 77 (skipped) when a tool is missing.
#
# KX_WALK_SHOTS=<folder>: shot <name> saves the screen there (none are
# taken without it); the steps below take their shots.

walk_require() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$walk_name: $tool is not installed (./kx installs xvfb and xdotool): skipped"
      exit 77
    fi
  done
}

work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
ws=""
walk_cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap walk_cleanup EXIT

# What the walk is at (its messages name it), or empty.
walk_context=""
fail() {
  echo "$walk_name: ${walk_context:+$walk_context: }$*" >&2
  for w in $(xdotool search --name "." 2>/dev/null); do
    echo "  window $w: $(xdotool getwindowname "$w" 2>/dev/null)" >&2
  done
  shot "failure" || true
  if [ -n "$program_pid" ] && ! kill -0 "$program_pid" 2>/dev/null; then
    local status=0
    wait "$program_pid" || status=$?
    echo "  the program has ended, with status $status" >&2
  fi
  [ -f "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
  exit 1
}

# A user of our own: registry, home, settings and data, in the folder given
# (a new user each time), else in work.
walk_user() {
  local base="${1:-$work}"
  export HOME="$base/home" XDG_CONFIG_HOME="$base/home/.config" XDG_DATA_HOME="$base/home/.local/share"
  export KESTRIX_REGISTRY="$base/registry" XDG_RUNTIME_DIR="$base/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  mkdir -p "$HOME" "$KESTRIX_REGISTRY" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

# The named components (lib<name>.so of the build that carry registration
# entry points, dependencies first) and the product, registered as ./kx run
# registers them.
walk_register() {
  local name lib
  for name in "$@"; do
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
}

# A display of our own: Xvfb chooses a free number and tells it; its screen
# is kept in a file for the shots.
walk_display() {
  mkdir -p "$work/screen"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -fbdir "$work/screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended"
}

# The screen as KX_WALK_SHOTS/<number>-<context>-<name>.png, numbered in
# the order taken, when KX_WALK_SHOTS is set.
shots=0
shot() {
  [ -n "${KX_WALK_SHOTS:-}" ] || return 0
  mkdir -p "$KX_WALK_SHOTS"
  sleep 0.5
  shots=$((shots + 1))
  python3 "$(dirname "${BASH_SOURCE[0]}")/xwd2png.py" "$work/screen/Xvfb_screen0" \
    "$KX_WALK_SHOTS/$(printf %02d "$shots")-${walk_context:+$walk_context-}$1.png"
}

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

# The caption of the workspace window.
workspace_name="Kestrix 4.0 \\(SR-1\\)"

# Start, the start-up dialog's Enter, and the workspace window (ws).
start_workspace() {
  start
  local splash
  splash="$(first_window)" || fail "no start-up dialog at the $1"
  sleep 1
  keys "$splash" Return
  ws="$(window "$workspace_name")" || fail "no workspace window at the $1"
}

# File > New on the Projects tab: the platform chosen by the keys $1 in the
# New Project list, its parameters dialog (its caption the regular
# expression $2) given the file $3 as typed and OK; the project window
# (named $4) with every collection expanded, closed by its File > Close.
new_project() {
  keys "$ws" alt+f n
  local dialog parameters project_window
  dialog="$(window "^New Project$")" || fail "File > New opened no New Project dialog"
  # shellcheck disable=SC2086  # a list of keys
  keys "$dialog" $1
  shot new-project
  keys "$dialog" Return
  parameters="$(window "$2")" || fail "no parameters dialog \"$2\""
  type_text "$3"
  shot parameters
  keys "$parameters" Return
  gone "$2" || fail "OK left the parameters dialog open"
  project_window="$(window "$4")" || fail "no project window for the new project"
  # Every collection expanded: the tree's root and then each node with "*".
  keys "$project_window" Home asterisk
  # The whole tree in the shot: the window made taller first.
  [ -n "${KX_WALK_SHOTS:-}" ] && xdotool windowsize "$project_window" 420 760
  shot project
  keys "$project_window" alt+f c
  closed "$4" "File > Close of the project window"
}
# File > New on the Searches tab, without the wizard: a search replacing
# $1 with $2, its window in search_window.
new_replace_search() {
  keys "$ws" alt+v s
  keys "$ws" alt+f n
  local new_search
  new_search="$(window "^New Search$")" || fail "File > New on the Searches tab opened no New Search dialog"
  keys "$new_search" Home Return
  search_window="$(window "^Search: ")" || fail "no search window for the new search"
  # Find What has the focus: Shift+Tab goes up to the operation, which
  # becomes Replace and gives the focus back to Find What; Tab goes down to
  # Replace With.
  keys "$search_window" shift+Tab Down
  type_text "$1"
  keys "$search_window" Tab
  type_text "$2"
}
# Start in the search window; the run ends when the project's file ($1)
# takes the cache it filled, within 60 s.
run_search() {
  local before
  before="$(stat -c %Y.%s "$1")"
  keys "$search_window" alt+f t
  for _ in $(seq 600); do [ "$(stat -c %Y.%s "$1")" != "$before" ] && break; sleep 0.1; done
  [ "$(stat -c %Y.%s "$1")" != "$before" ] || fail "the search did not end within 60 s"
  sleep 1
}
# Save (the argument Save) or Undo Replacements of the search window: Enter
# starts it, then the report's OK; shot <$2> shows the report when given.
replacements() {
  local key=ctrl+r doing=saving dialog report
  [ "$1" = Undo ] && { key=ctrl+u; doing=undoing; }
  keys "$search_window" "$key"
  dialog="$(window "^$1 Replacements$")" || fail "$1 Replacements opened no dialog"
  keys "$dialog" Return
  gone "^$1 Replacements$" || fail "the $1 Replacements dialog stayed open"
  report="$(message_box)" || fail "no report after $doing the replacements"
  [ -n "${2:-}" ] && shot "$2"
  keys "$report" Return
}
# File > Print of the search window to the PDF File printer: the setup's
# Print, the file name ($1) typed in; the PDF is there within 15 s.
print_to_pdf() {
  keys "$search_window" ctrl+p
  local setup save_as
  setup="$(window "^Print Setup")" || fail "File > Print opened no print setup"
  keys "$setup" alt+p
  save_as="$(window "Save|PDF")" || fail "printing to PDF File asked for no file name"
  keys "$save_as" ctrl+a
  type_text "$1"
  keys "$save_as" Return
  for _ in $(seq 150); do [ -s "$1" ] && break; sleep 0.1; done
  [ "$(head -c 4 "$1" 2>/dev/null)" = "%PDF" ] || fail "no PDF at $1"
}
