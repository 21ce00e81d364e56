#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and the
# machine does not have yet. Sourced by build.sh and test.sh.
set -euo pipefail

halvorek_packages=(
    cmake g++ make pkg-config git
    fst-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libcurl4-gnutls-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxext-dev libxcursor-dev libxcomposite-dev
    libasound2-dev
    fonts-dejavu-core
    fonts-ipaexfont-gothic
    xvfb xauth
)

halvorek_install_missing() {
    local missing=()
    local package
    for package in "${halvorek_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

halvorek_jobs() {
    nproc 2>/dev/null || echo 2
}
