#!/usr/bin/env bash
# Cross-builds everything for aarch64 (the phones' CPUs) and runs every test under qemu-user.
# Usage: scripts/test-arm64.sh [BUILD_DIR] [extra cmake options...]
# Exits 0 when every test passed, non-zero when the build or a test failed, and 77 (after saying
# why) when this machine cannot run aarch64 programs at all: binfmt_misc is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-arm64}
shift || true
cannot_run=77

# The build machine's tools (the cross compiler, the emulator, the picture rasteriser and javac:
# generated files and Java classes are made here), then the target's libraries through multiarch:
# the -dev packages of scripts/setup.sh for arm64, and the arm64 JDK whose JVM the tests start.
build_packages=(
  cmake ninja-build pkg-config g++-aarch64-linux-gnu qemu-user-static
  librsvg2-bin openjdk-17-jdk-headless nlohmann-json3-dev fonts-wqy-microhei tinyproxy
)
target_packages=(
  libc6 libstdc++6 libpcre2-dev libpugixml-dev libssl-dev libzip-dev libgtest-dev libgmock-dev
  openjdk-17-jdk-headless libcurl4-openssl-dev libsqlite3-dev libboost-dev libfreetype-dev
  libsdl2-dev libsdl2-image-dev libsndfile1-dev libsdl2-ttf-dev libimgui-dev zlib1g-dev
)
read -r -a extra <<<"${READINGMAP_EXTRA_ARM64_PACKAGES:-}"
target_packages+=("${extra[@]}")

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

install_packages() {
  local wanted=("${build_packages[@]}") missing=()
  for p in "${target_packages[@]}"; do wanted+=("$p:arm64"); done
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "installing: ${missing[*]}"
  dpkg --print-foreign-architectures | grep -qx arm64 || $sudo_cmd dpkg --add-architecture arm64
  # Another installer may hold the package lock for a while: wait for it.
  $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 install -y -q \
    "${missing[@]}" >/dev/null
}

# Registers qemu-aarch64 with binfmt_misc when it is not yet (a container or a fresh boot may
# have neither the mount nor the entry), then proves an aarch64 program runs.
enable_binfmt() {
  local misc=/proc/sys/fs/binfmt_misc
  [ -e "$misc/register" ] || $sudo_cmd mount -t binfmt_misc binfmt_misc "$misc" 2>/dev/null || true
  if [ -e "$misc/register" ] && [ ! -e "$misc/qemu-aarch64" ]; then
    $sudo_cmd sh -c "cat /usr/lib/binfmt.d/qemu-aarch64.conf > $misc/register" 2>/dev/null || true
  fi
  if [ -e "$misc/qemu-aarch64" ] && grep -qx disabled "$misc/qemu-aarch64"; then
    $sudo_cmd sh -c "echo 1 > $misc/qemu-aarch64" 2>/dev/null || true
  fi
  local probe
  probe=$(mktemp -d)
  echo 'int main(void) { return 0; }' >"$probe/probe.c"
  aarch64-linux-gnu-gcc "$probe/probe.c" -o "$probe/probe"
  local ran=0
  "$probe/probe" 2>/dev/null || ran=$?
  rm -rf "$probe"
  return $ran
}

install_packages
if ! enable_binfmt; then
  cat >&2 <<'MESSAGE'
test-arm64: THIS MACHINE CANNOT RUN AARCH64 PROGRAMS: binfmt_misc has no qemu-aarch64 entry and
none could be registered here, so the arm64 build and tests did not run. To enable it (as root,
on the machine or the container's host): mount -t binfmt_misc binfmt_misc
/proc/sys/fs/binfmt_misc; cat /usr/lib/binfmt.d/qemu-aarch64.conf > /proc/sys/fs/binfmt_misc/register
(or: systemctl restart systemd-binfmt).
MESSAGE
  exit $cannot_run
fi

# With QEMU_LD_PREFIX set, the JVM tests hang; without it the arm64 libc from multiarch serves.
unset QEMU_LD_PREFIX
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DREADINGMAP_BENCH=OFF "$@" >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
