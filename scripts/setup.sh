#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds into build/ (or $BUILD_DIR): everything, or only the
# targets named in $BUILD_TARGETS.
#   LUMIVUE_PARTS=all (default)  the server, the viewer, the tests and benchmarks
#   LUMIVUE_PARTS=programs       the server and the viewer alone: no test tools,
#                                no browser; a new build folder leaves the tests out
set -euo pipefail
cd "$(dirname "$0")/.."
parts=${LUMIVUE_PARTS:-all}

# The packages a backend alone needs are named in its folder
# (src/platform/*/debian-packages): "build:" and "tests:" lines.
backend_packages() {
  local list
  for list in src/platform/*/debian-packages; do
    [ -e "$list" ] && sed -n "s/^$1:[[:space:]]*//p" "$list"
  done
  return 0
}

# The server and the viewer (Xlib: the device window outliving its X display;
# Boost: the viewer's web bridge), and the backends.
packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev libfreetype-dev fonts-dejavu-core libsdl2-dev libpng-dev
  libx11-dev libxcb1-dev libxcb-shm0-dev libxcb-damage0-dev libxcb-xtest0-dev libxcb-xfixes0-dev libxcb-keysyms1-dev
  x11proto-dev libboost-dev
)
read -ra backend <<<"$(backend_packages build | tr '\n' ' ')"
packages+=("${backend[@]}")
case "$parts" in
  programs) parts_args=() ;;
  all)
    # Tests, benchmarks, the format check, fuzzing, and what the end-to-end
    # tests start: Xvfb, Node and Chromium for the browser page, and what the
    # backends' tests start.
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang-format clang libclang-rt-14-dev xvfb nodejs chromium)
    read -ra backend <<<"$(backend_packages tests | tr '\n' ' ')"
    packages+=("${backend[@]}")
    parts_args=(-DLUMIVUE_TESTS=ON)
    ;;
  *) echo "LUMIVUE_PARTS must be all or programs" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser test installs its DevTools client with npm: Debian's nodejs
# comes without it, other builds of Node (NodeSource's) bring their own.
[ "$parts" = programs ] || command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

build_dir=${BUILD_DIR:-build}
# A build folder that already has the tests keeps them (their packages are
# there); a new one for the programs alone leaves them out.
[ "$parts" = programs ] && [ ! -f "$build_dir/CMakeCache.txt" ] && parts_args=(-DLUMIVUE_TESTS=OFF)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} "${parts_args[@]}" ${CMAKE_ARGS:-}
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build_dir" "${targets[@]}"
