#!/usr/bin/env bash
# Installs everything Reelcraft needs to build, run and test on Debian 12.
# With --bench, also the music packages whose MIDI songs the beat benchmark renders.
# Idempotent: packages already present are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo_if_needed() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-webengine-dev qt6-svg-dev qt6-multimedia-dev qcoro-qt6-dev libgl-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
  libturbojpeg0-dev libspng-dev libdeflate-dev
  libicu-dev libeigen3-dev libfftw3-dev nlohmann-json3-dev
  chromium-headless-shell xvfb openbox locales dbus-daemon
  qt6-pdf-dev
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libseccomp-dev libxcb1-dev
  fluidsynth fluid-soundfont-gm libsmf-dev
)
if [[ ${1:-} == --bench ]]; then
  packages+=(mma playmidi)
fi

# One query for all packages keeps the check under a second when nothing is missing.
declare -A installed=()
while read -r package status; do
  [[ $status == "install ok installed" ]] && installed[$package]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
  [[ -n ${installed[$package]:-} ]] || missing+=("$package")
done
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo_if_needed apt-get update
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The number-formatting tests switch to a German locale the way Qt does for a German user.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo_if_needed sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | sudo_if_needed tee -a /etc/locale.gen >/dev/null
  sudo_if_needed locale-gen
fi

# esbuild and the browser modules come from the npm registry through the lock file.
if ! cmp -s package-lock.json node_modules/.installed-lock.json; then
  npm ci --no-audit --no-fund && cp package-lock.json node_modules/.installed-lock.json
fi

# Test-only npm tools: the official MCP client for the tool server's
# interoperability test, and the coding agents' real command-line programs whose
# argument parsers the agent tests check. A copy of the lock file in
# node_modules marks an install that matches it.
if ! cmp -s tests/npm/package-lock.json tests/npm/node_modules/.installed-lock.json; then
  (cd tests/npm && npm ci --no-audit --no-fund && cp package-lock.json node_modules/.installed-lock.json)
fi
