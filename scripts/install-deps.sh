#!/usr/bin/env bash
# Installs the Debian 12 packages MERO needs to build, run and test. Run as root.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config ccache
          qt6-base-dev qt6-image-formats-plugins
          libzip-dev libsodium-dev libcpp-httplib-dev libssl-dev
          libgtest-dev libgmock-dev libbenchmark-dev libjpeg62-turbo-dev libpcre2-dev
          xvfb xauth imagemagick fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
