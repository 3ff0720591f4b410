#!/bin/sh
# Stand-in update installer: installs nothing, and writes the arguments it was started with, one
# a line, to the file VESK_STANDIN_INSTALLER_LOG names, so a test can see it ran and how.
if [ -n "${VESK_STANDIN_INSTALLER_LOG:-}" ]; then
  printf '%s\n' "$@" > "$VESK_STANDIN_INSTALLER_LOG.part"
  mv "$VESK_STANDIN_INSTALLER_LOG.part" "$VESK_STANDIN_INSTALLER_LOG"
fi
