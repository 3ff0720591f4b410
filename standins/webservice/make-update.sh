#!/usr/bin/env bash
# The update the web service stand-in offers: the stand-in installer, signed with a release key
# made for this build. update-pub.pem is the key the application must be given to trust it.
# Usage: make-update.sh <standin-installer.sh> <output folder>
set -euo pipefail
installer="$1"
out="$2"
mkdir -p "$out/files"
[ -f "$out/update-key.pem" ] || openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$out/update-key.pem" 2>/dev/null
openssl pkey -in "$out/update-key.pem" -pubout -out "$out/update-pub.pem"
install -m 0755 "$installer" "$out/files/VeskAI-setup.sh"
openssl dgst -sha256 -sign "$out/update-key.pem" -out "$out/files/VeskAI-setup.sh.sig" "$out/files/VeskAI-setup.sh"
