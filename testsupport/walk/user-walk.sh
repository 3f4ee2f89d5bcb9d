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

walk_name=user-walk
# shellcheck source=walk-lib.sh
source "$here/walk-lib.sh"
walk_require Xvfb xdotool
# shellcheck disable=SC2119  # the user in work
walk_user

# The orders fixture, copied: the walk writes nothing in the tree.
cp -r "$source_dir/drivers/vb/tests/fixtures/orders" "$work/orders"
vbp="$work/orders/OrdersApp/OrdersApp.vbp"

walk_register zkcom10 kxplat_script kxdrv40 kxlib40 kxcom40d kxvbide kxvb6040 kxvb5040 kxsq7040 kxsq6540 kxaccess
walk_display

# The VB files of the copy that differ from the fixture's.
changed_files() {
  local f
  (cd "$source_dir/drivers/vb/tests/fixtures/orders" && find . -type f) | while read -r f; do
    cmp -s "$source_dir/drivers/vb/tests/fixtures/orders/$f" "$work/orders/$f" || echo "$f"
  done
}

# --- First start: a new project over the orders fixture.
start_workspace "first start"
# The platforms are listed by their descriptions in the order of their
# names: Visual Basic 6 (MSVB60) is the last.
new_project End "VB6 Project Parameters" "$vbp" "OrdersApp"

# --- A search over it: replace "Customer" with "Client".
new_replace_search "Customer" "Client"
project_file="$(find "$HOME" -name 'OrdersApp*.kxp' | head -1)"
[ -n "$project_file" ] || fail "the new project was not stored"
run_search "$project_file"
[ -z "$(changed_files)" ] || fail "the search changed files before any replacement was saved"

# Save Replacements: the VB files change.
replacements Save
changed="$(changed_files)"
[ -n "$changed" ] || fail "saving the replacements changed no VB file"
grep -q "Client order" "$work/orders/OrdersApp/modOrders.bas" || fail "modOrders.bas has no replacement: $(diff "$source_dir/drivers/vb/tests/fixtures/orders/OrdersApp/modOrders.bas" "$work/orders/OrdersApp/modOrders.bas")"

# Undo Replacements: every file is as it was.
replacements Undo
changed="$(changed_files)"
[ -z "$changed" ] || fail "after the undo these files differ from the originals: $changed"
# The replacements saved the search; it holds the hits.
stored_search="$(find "$HOME" -name '*.kxs' | head -1)"
[ -n "$stored_search" ] || fail "the search was not stored"
grep -a -q "ORDERS_TABLE" "$stored_search" || fail "the stored search holds no reference of Customer"

# Print to PDF File.
print_to_pdf "$work/Search1.pdf"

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
start_workspace "second start"
keys "$ws" alt+v s
keys "$ws" alt+f x
ended "second start"
[ -f "$stored" ] && grep -a -q "OrdersApp.vbp" "$stored" || fail "the project is gone after the second start"
[ -f "$stored_search" ] || fail "the search is gone after the second start"
echo "user-walk: the walk went through"
