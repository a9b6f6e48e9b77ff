#!/usr/bin/env bash
# Installs the Debian 12 packages MERO needs to build, run and test. Run as root.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config ccache
          qt6-base-dev qt6-image-formats-plugins
          libzip-dev libsodium-dev libcpp-httplib-dev libssl-dev
          libgtest-dev libgmock-dev libbenchmark-dev libjpeg62-turbo-dev libpcre2-dev
          xvfb xauth imagemagick fonts-dejavu-core openbox xdotool hyperfine
          locales qt6-translations-l10n hicolor-icon-theme
          dpkg-dev file)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# Numbers, dates and letters are also tested under the Polish locale.
if ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
  sed -i 's/^# *\(pl_PL\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^pl_PL\.UTF-8 UTF-8' /etc/locale.gen || echo 'pl_PL.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen
fi
