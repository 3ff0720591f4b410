#!/usr/bin/env bash
# Lays out an engine folder around the stand-in programs: cli/<backend>, models, ffmpeg, temppath,
# the voice gallery voicelist (rendered beside the programs by the build) and the version file
# whose presence marks the engine installed.
# Usage: install-engine.sh <folder with vesk_cli and vesk_server> <engine folder>
set -euo pipefail
bin="$1"
dest="$2"
for backend in cpu cuda; do
  mkdir -p "$dest/cli/$backend"
  install -m 0755 "$bin/vesk_cli" "$bin/vesk_server" "$dest/cli/$backend/"
done
mkdir -p "$dest/models" "$dest/ffmpeg" "$dest/temppath"
# The stand-in's model files name what it really runs on.
printf 'pocketsphinx=/usr/share/pocketsphinx/model/en-us\n' > "$dest/models/asr_q8_0.gguf"
for m in aligner_q8_0.gguf vad sep_q8_0.gguf tts2_q8_0.gguf; do
  printf 'standin=1\n' > "$dest/models/$m"
done
for tool in ffmpeg ffprobe; do
  ln -sf "$(command -v "$tool")" "$dest/ffmpeg/$tool"
done
if [ -f "$bin/voicelist/voicelist.json" ]; then
  rm -rf "$dest/voicelist"
  cp -r "$bin/voicelist" "$dest/voicelist"
fi
# Pack code as decimal text, no line end.
[ -f "$dest/veskversion.ini" ] && [ "$dest/veskversion.ini" -nt "$bin/vesk_cli" ] || printf '1000' > "$dest/veskversion.ini"
touch "$dest/veskversion.ini"
