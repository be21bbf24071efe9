#!/usr/bin/env bash
# The layer check passes on a tree whose includes point downwards and fails on one that
# includes upwards or into the other program.
set -euo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/radclone/core" "$tmp/radclone/sheet" "$tmp/radcloneadj/link" "$tmp/platform"
echo '#include "platform/A.h"' >"$tmp/radclone/core/Down.h"
echo '#include "radclone/core/Down.h"' >"$tmp/radclone/sheet/Sheet.h"
touch "$tmp/platform/A.h"
"$check" "$tmp" || { echo "a downward include was refused"; exit 1; }
echo '#include "radclone/sheet/Sheet.h"' >>"$tmp/radclone/core/Down.h"
if "$check" "$tmp" >/dev/null; then echo "an upward include passed"; exit 1; fi
sed -i '$d' "$tmp/radclone/core/Down.h"
echo '#include "radclone/core/Down.h"' >"$tmp/radcloneadj/link/Link.h"
if "$check" "$tmp" >/dev/null; then echo "radcloneadj reaching into radclone passed"; exit 1; fi
echo "ok"
