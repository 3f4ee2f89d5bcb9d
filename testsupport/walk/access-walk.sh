#!/usr/bin/env bash
# The walk of a new user through the installed product with the Access
# drivers, on a virtual display without a window manager, driven by keys as
# a user types them; once for the Access 97 driver (platform MSAC80) and
# once for the Access 2000 driver (MSAC90), each a new user of its own with
# the orders fixture made afresh for it by kxac_orders (its front end links
# to its back end by an absolute path):
#
#   start (Enter on the start-up dialog), File > New on the Projects tab,
#   the platform, the front end's path typed into the driver's parameters
#   dialog (the workgroup is the machine's default, as the stand-in
#   registers it), OK; the project window with every collection expanded,
#   closed by its File > Close; File > New on the Searches tab without the
#   wizard: replace "Customer" with "Client", Start; the results printed to
#   the PDF File printer, where "References Found" is the manifest's count
#   of the front end's hits; Save Replacements (the front end's kxaccdump
#   text changes, no "Customer" is left in it, the back end's stays);
#   Undo Replacements (both read as before); after the search and each of
#   these no lock file is left beside the databases (nothing of Access holds
#   them); File > Close of the search, the problem log opened and closed;
#   File > Exit, with exit status 0.
#
# usage: access-walk.sh <build folder>
# Exit status 0 when the walk went through, 1 with a message where it did
# not, 77 (skipped) without Xvfb, xdotool or pdftotext.
# KX_WALK_SHOTS=<folder> keeps the screen at each step there (walk-lib.sh).
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"

walk_name=access-walk
# shellcheck source=walk-lib.sh
source "$here/walk-lib.sh"
walk_require Xvfb xdotool pdftotext
for tool in kxac_orders kxaccdump kxmain40; do
  [ -x "$build/bin/$tool" ] || fail "$build/bin/$tool is not built"
done
walk_display

# The hits of a fixture file in a manifest: the sum of its lines' counts.
manifest_count() {
  awk -F'\t' -v file="$2" '!/^#/ && $1 == file { n += $6 } END { print n + 0 }' "$1"
}
# The canonical text of an Access file.
dump() {
  "$build/bin/kxaccdump" "$1" || fail "kxaccdump could not read $1"
}
# Nothing of Access holds the databases of the folder $1 after $2: no Jet
# lock file (<name>.ldb) is left beside them.
no_locks() {
  local left
  left="$(cd "$1" && find . -name '*.ldb' | sort | tr '\n' ' ')"
  [ -z "$left" ] || fail "after $2 the lock files $left are left: Access still holds the databases"
}
# How many times a text holds "customer", in any case.
customers() {
  { grep -o -i "customer" || true; } | wc -l
}

# walk_platform <platform> <keys to it in the New Project list> <caption
# of its parameters dialog> <manifest> [kxac_orders option]
walk_platform() {
  local platform="$1" choose="$2" caption="$3" manifest="$4" option="${5:-}"
  local base="$work/$platform"
  local orders="$base/orders"
  walk_context="$platform"
  walk_user "$base"
  walk_register zkcom10 kxplat_script kxdrv40 kxlib40 kxcom40d kxaccess kxac9040 kxac8040
  mkdir -p "$orders"
  # shellcheck disable=SC2086  # the option is one word or none
  "$build/bin/kxac_orders" $option "$orders" >"$base/orders.log" 2>&1 \
    || fail "kxac_orders did not make the fixture: $(cat "$base/orders.log")"
  local frontend="$orders/Frontend.mdb" backend="$orders/Backend.mdb"
  dump "$frontend" >"$base/frontend.before"
  dump "$backend" >"$base/backend.before"
  local expected
  expected="$(manifest_count "$manifest" Frontend.mdb)"
  [ "$expected" -gt 0 ] || fail "the manifest $manifest lists no hit of Frontend.mdb"

  # --- A new project over the front end; the file name has the focus in
  # the parameters dialog, the workgroup is filled in.
  start_workspace "start on $platform"
  shot workspace
  new_project "$choose" "^$caption$" "$frontend" "^Project: +Frontend$"
  no_locks "$orders" "File > Close of the project window"

  # --- A search over it: replace "Customer" with "Client".
  new_replace_search "Customer" "Client"
  local project_file
  project_file="$(find "$HOME" -name 'Frontend*.kxp' | head -1)"
  [ -n "$project_file" ] || fail "the new project was not stored"
  run_search "$project_file"
  shot searched
  no_locks "$orders" "the search"
  dump "$frontend" | cmp -s - "$base/frontend.before" || fail "the search changed the front end before any replacement was saved"

  # The results printed to a PDF: the count of the references found.
  print_to_pdf "$base/Search.pdf"
  local found
  found="$(pdftotext -layout "$base/Search.pdf" - | sed -n 's/^ *References Found  *\([0-9][0-9,]*\).*/\1/p' | head -1 | tr -d ,)"
  [ "$found" = "$expected" ] \
    || fail "the search found ${found:-no count of} references, the manifest lists $expected for Frontend.mdb"

  # Save Replacements: the front end changes, the back end does not.
  replacements Save saved
  shot saved-ok
  dump "$frontend" >"$base/frontend.saved"
  cmp -s "$base/frontend.saved" "$base/frontend.before" && fail "saving the replacements left the front end as it was"
  local left
  left="$(customers <"$base/frontend.saved")"
  [ "$left" -eq 0 ] || fail "the front end holds $left \"Customer\" after the replacements: $(grep -i customer "$base/frontend.saved")"
  grep -q -i "client" "$base/frontend.saved" || fail "the front end holds no \"Client\" after the replacements"
  dump "$backend" | cmp -s - "$base/backend.before" || fail "saving the replacements of the front end changed the back end"
  no_locks "$orders" "saving the replacements"

  # Undo Replacements: both files read as before.
  replacements Undo undone
  shot undone-ok
  dump "$frontend" >"$base/frontend.undone"
  cmp -s "$base/frontend.undone" "$base/frontend.before" \
    || fail "after the undo the front end differs from before: $(diff "$base/frontend.before" "$base/frontend.undone" | head -20)"
  dump "$backend" | cmp -s - "$base/backend.before" || fail "after the undo the back end differs from before"

  no_locks "$orders" "undoing the replacements"

  keys "$search_window" alt+f c
  closed "^Search: " "File > Close of the search window"
  shot closed
  # The problem log: what the walk met (its shot shows it).
  keys "$ws" shift+F1
  local problem_log
  problem_log="$(window "^Problem Log$")" || fail "Shift+F1 opened no problem log"
  shot problems
  keys "$problem_log" Escape
  closed "^Problem Log$" "Escape in the problem log"
  keys "$ws" alt+f x
  ended "File > Exit"
  walk_context=""
}

walk_platform MSAC80 "Home" "Access 97 Project Parameters" \
  "$source_dir/drivers/access/a97/tests/fixtures/manifest.txt" --access97
walk_platform MSAC90 "Home Down" "Access 2000 Project Parameters" \
  "$source_dir/drivers/access/tests/fixtures/orders/manifest.txt"
echo "access-walk: the walk went through"
