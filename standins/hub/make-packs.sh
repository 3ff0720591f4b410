#!/usr/bin/env bash
# Packs the stand-in engine as the hub serves it: two password-protected 7z archives of the
# dataset veskai/engine-pack (the programs, and the models for the engine's "models" folder),
# and the pack list the web service stand-in answers getdownservice with.
# Usage: make-packs.sh <folder with vesk_cli and vesk_server> <install-engine.sh> <hub folder>
set -euo pipefail
bin="$1"
install_engine="$2"
hub="$3"
password="vesk-standin-pack"
dataset="veskai/engine-pack"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

bash "$install_engine" "$bin" "$work/service"
# The application writes the version file itself once the pack is installed.
rm -f "$work/service/veskversion.ini"
# Archives hold no links: the engine's ffmpeg folder gets small programs in their place.
for tool in ffmpeg ffprobe; do
  rm -f "$work/service/ffmpeg/$tool"
  printf '#!/bin/sh\nexec %s "$@"\n' "$(command -v "$tool")" > "$work/service/ffmpeg/$tool"
  chmod 0755 "$work/service/ffmpeg/$tool"
done
# Real model files are large; this one makes the download long enough to watch and to stop.
head -c $((4 * 1048576)) /dev/urandom > "$work/service/models/standin_weights.bin"

files="$hub/files/$dataset"
rm -rf "$files"
mkdir -p "$files/service" "$files/models"
(cd "$work/service" && 7z a -bd -mhe=on -mx=1 -p"$password" "$files/service/engine-core.7z" cli ffmpeg temppath voicelist >/dev/null)
(cd "$work/service/models" && 7z a -bd -mhe=on -mx=1 -p"$password" "$files/models/asr-small.7z" -- * >/dev/null)

sha() { sha256sum "$1" | cut -d' ' -f1; }
# The pack's size in kilobytes, as the service names it.
bytes=$(( $(stat -c %s "$files/service/engine-core.7z") + $(stat -c %s "$files/models/asr-small.7z") ))
cat > "$hub/packlist.json.tmp" <<JSON
{
    "servicecode": 1000,
    "modeldownlist": {
        "disksize": $(( (bytes + 1023) / 1024 ))
    },
    "list": [
        {
            "id": "$dataset",
            "filename": "service/engine-core.7z",
            "downtype": "dates",
            "tomove": false,
            "password": "$password",
            "topath": "",
            "sha256": "$(sha "$files/service/engine-core.7z")"
        },
        {
            "id": "$dataset",
            "filename": "models/asr-small.7z",
            "downtype": "dates",
            "tomove": false,
            "password": "$password",
            "topath": "models",
            "sha256": "$(sha "$files/models/asr-small.7z")"
        }
    ]
}
JSON
mv "$hub/packlist.json.tmp" "$hub/packlist.json"
