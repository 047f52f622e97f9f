# Sourced by run.sh and test.sh: installs what is missing, then configures
# and builds into build/. Extra CMake arguments may come in CMAKE_ARGS.
set -euo pipefail

SUITE_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev zlib1g-dev libpng-dev libgtest-dev libbenchmark-dev"

suite_missing_packages() {
  local missing=""
  for p in $SUITE_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  echo "$missing"
}

suite_install() {
  local missing
  missing=$(suite_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
  else
    echo "These packages are missing. Install them, then run this again:"
    echo "  sudo apt-get install$missing"
    exit 1
  fi
}

suite_build() {
  local dir="$1"; shift
  cmake -S "$SUITE_ROOT" -B "$dir" -G Ninja "$@" ${CMAKE_ARGS:-}
  cmake --build "$dir" -j "$(nproc)"
}

SUITE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
