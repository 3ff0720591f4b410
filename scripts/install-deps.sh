#!/usr/bin/env bash
# Installs every Debian package that building, running and testing VeskAI need.
# Idempotent: prints nothing and touches nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache lld pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-multimedia-dev qt6-svg-dev qt6-qpa-plugins libqt6svg6 libqt6multimedia6
  qt6-translations-l10n
  libqt6opengl6-dev libgl-dev libxkbcommon-dev
  libsqlite3-dev sqlite3 libssl-dev openssl libcurl4-openssl-dev libcpp-httplib-dev
  libbrotli-dev libzstd-dev zlib1g-dev
  libicu-dev libuchardet-dev libcld2-dev libmagic-dev libsndfile1-dev libsoxr-dev
  ffmpeg p7zip-full espeak-ng libespeak-ng-dev yt-dlp
  pocketsphinx libpocketsphinx-dev pocketsphinx-en-us libsphinxbase-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  fonts-noto-cjk fonts-noto-color-emoji xvfb xauth libbenchmark-dev procps
  clang-16 libclang-rt-16-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
