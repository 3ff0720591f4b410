#!/usr/bin/env bash
# Renders the stand-in engine's voice gallery with espeak-ng: voicelist.json and its 16 kHz mono
# samples in paths/. The JSON is UTF-8 without a byte-order mark, as the application reads it.
# Usage: make-voicelist.sh <gallery folder>
set -euo pipefail
dest="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/paths"
chmod 0755 "$work"

# file, espeak-ng voice, language id of the application's table, title, transcript
voices=(
  "en_us_male.wav|en-us|en|美式英语男声|Hello and welcome. This is a short sample of my speaking voice."
  "en_us_female.wav|en-us+f3|en|美式英语女声|Good morning. I can read your subtitles aloud in a clear voice."
  "en_gb_male.wav|en-gb|en|英式英语男声|Thank you for listening. Every word of this sample is spoken slowly."
  "zh_cn_male.wav|cmn|zh-cn|普通话男声|你好，欢迎使用音色库，这是一段普通话示例。"
)

json='['
sep=''
for entry in "${voices[@]}"; do
  IFS='|' read -r file voice lang title text <<<"$entry"
  espeak-ng -v "$voice" -s 130 -w "$work/raw.wav" "$text"
  ffmpeg -loglevel error -y -i "$work/raw.wav" -ar 16000 -ac 1 -c:a pcm_s16le "$work/paths/$file"
  json+="$sep"$'\n'"    {"$'\n'"        \"title\": \"$title\","$'\n'"        \"content\": \"$text\","
  json+=$'\n'"        \"lang\": \"$lang\","$'\n'"        \"wavpath16k\": \"$file\""$'\n'"    }"
  sep=','
done
json+=$'\n'']'
rm -f "$work/raw.wav"
printf '%s\n' "$json" > "$work/voicelist.json"

rm -rf "$dest.tmp"
mkdir -p "$(dirname "$dest")"
mv "$work" "$dest.tmp"
trap - EXIT
rm -rf "$dest"
mv "$dest.tmp" "$dest"
