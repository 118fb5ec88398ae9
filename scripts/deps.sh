#!/usr/bin/env bash
# Installs the Debian packages the build needs; does nothing when all are present.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config git ccache
  libsdl2-dev libsdl2-ttf-dev
  libgles-dev libegl-dev libgl1-mesa-dri
  libcairo2-dev fonts-dejavu-core
  libstb-dev nlohmann-json3-dev libpugixml-dev
  libvorbis-dev libkissfft-dev
  libfluidsynth-dev musescore-general-soundfont-small
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q </dev/null
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" </dev/null
