#!/usr/bin/env bash
# Builds everything and runs every test; window tests run offscreen.
source "$(dirname "$0")/scripts/setup.sh"
suite_install
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
suite_build "$SUITE_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_WERROR=$werror
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$SUITE_ROOT/build" --output-on-failure -j "$(nproc)"
