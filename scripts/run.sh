#!/usr/bin/env bash
# Starts Fernwerk on the current display; says so plainly when there is none.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "fernwerk: no display (DISPLAY is not set); run it inside an X session, e.g. xvfb-run make run" >&2
    exit 1
fi
exec "$1"
