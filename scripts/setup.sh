# Sourced by run.sh, test.sh, .ci/run and scripts/fuzz.sh: installs what is
# missing, then configures and builds. Extra CMake arguments may come in
# CMAKE_ARGS, the number of build jobs in SUITE_JOBS (default: every core).
set -euo pipefail

SUITE_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev zlib1g-dev libpng-dev libgtest-dev libbenchmark-dev"
# Only for .ci/run: the formatter that every C++ file is checked against.
SUITE_CI_PACKAGES="clang-format"
# Only for scripts/fuzz.sh: clang with libFuzzer and the sanitizer run times.
SUITE_FUZZ_PACKAGES="clang libclang-rt-dev"

suite_missing_packages() {
  local missing=""
  for p in $1; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  echo "$missing"
}

suite_install_packages() {
  local missing
  missing=$(suite_missing_packages "$1")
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

suite_install() { suite_install_packages "$SUITE_PACKAGES"; }
suite_install_ci() { suite_install_packages "$SUITE_CI_PACKAGES"; }
suite_install_fuzz() { suite_install_packages "$SUITE_FUZZ_PACKAGES"; }

suite_build() {
  local dir="$1"; shift
  cmake -S "$SUITE_ROOT" -B "$dir" -G Ninja "$@" ${CMAKE_ARGS:-}
  cmake --build "$dir" -j "${SUITE_JOBS:-$(nproc)}"
}

SUITE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
