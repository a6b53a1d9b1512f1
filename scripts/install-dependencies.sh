#!/usr/bin/env bash
# Installs every Debian package that building and testing Savu needs.
set -euo pipefail
cd "$(dirname "$0")"

export DEBIAN_FRONTEND=noninteractive
apt-get update
xargs apt-get install -y --no-install-recommends < debian-packages.txt
