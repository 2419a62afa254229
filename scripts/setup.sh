#!/usr/bin/env bash
# Installs the Debian packages the build needs that this machine lacks, then configures and
# builds. Usage: scripts/setup.sh [BUILD_DIR] [extra cmake options...]
# READINGMAP_EXTRA_PACKAGES names further packages a caller's build needs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true

packages=(
  cmake ninja-build g++ pkg-config
  libpcre2-dev libpugixml-dev libssl-dev nlohmann-json3-dev libzip-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  libcurl4-openssl-dev libsqlite3-dev libboost-dev tinyproxy
  libfreetype-dev fonts-wqy-microhei
  libsdl2-dev libsdl2-image-dev libsndfile1-dev
  libsdl2-ttf-dev libimgui-dev
  librsvg2-bin zlib1g-dev
)
read -r -a extra <<<"${READINGMAP_EXTRA_PACKAGES:-}"
packages+=("${extra[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
