#!/usr/bin/env bash
# Builds Tilmo and starts it on FILE, or on the bundled sample.
source "$(dirname "$0")/scripts/setup.sh"
suite_install
suite_build "$SUITE_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ $# -ge 1 ]; then
  file="$1"
else
  file="$SUITE_ROOT/build/sample.vram"
  "$SUITE_ROOT/build/tools/make_sample_vram" "$file"
fi
exec "$SUITE_ROOT/build/viewer/Tilmo" "$file"
