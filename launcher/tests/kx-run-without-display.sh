#!/usr/bin/env bash
# ./kx run without a display: it registers the built components and the
# product (in a private registry and home), prints its one line about the
# display and exits 2, without starting the program and without choosing a
# Qt platform.
#   kx-run-without-display.sh <source dir> <build dir>
set -uo pipefail
source_dir="$1"
build_dir="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export KESTRIX_REGISTRY="$scratch/registry" HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_RUNTIME_DIR="$scratch/runtime" KX_BUILD_DIR="$build_dir"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$scratch/tools"
# The build is there already (this test runs after it): a cmake that does
# nothing keeps ./kx run from building again under the test.
printf '#!/bin/sh\nexit 0\n' > "$scratch/tools/cmake"
chmod +x "$scratch/tools/cmake"
export PATH="$scratch/tools:$PATH"
output="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u KX_CMAKE_ARGS "$source_dir/kx" run 2>&1)"
status=$?
line="kx: no display: Kestrix is built and registered; start build/bin/kxmain40 in a desktop session"
if [ "$status" -ne 2 ]; then
  echo "expected exit 2, got $status"; echo "$output"; exit 1
fi
if ! grep -qxF "$line" <<<"$output"; then
  echo "the line is missing:"; echo "$output"; exit 1
fi
if [ "$(grep -c "no display" <<<"$output")" -ne 1 ]; then
  echo "the program was started:"; echo "$output"; exit 1
fi
# The product is registered with the installer stand-in.
if ! "$build_dir/bin/regsvr" --export HKEY_LOCAL_MACHINE | grep -qi "A8F7C0F9-4C08-4B7C-BB31-9B456DF2A0A4"; then
  echo "the product was not registered"; "$build_dir/bin/regsvr" --export HKEY_LOCAL_MACHINE; exit 1
fi
echo "kx run without a display: exit 2 with its line"
