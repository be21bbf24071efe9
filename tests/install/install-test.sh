#!/usr/bin/env bash
# An installed radclone-cli finds the overlay and the initial images in <prefix>/share/radclone,
# from any working directory. Usage: install-test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/radclone bin/radclone-cli bin/radiosim bin/radcloneadj share/radcloneadj/Const.ini share/radcloneadj/adjhelp/index.html share/radclone/RADCLONE.OVL share/radclone/Initial_Lmr.cln \
         share/radclone/Initial_Pmr.cln share/applications/radclone.desktop \
         share/icons/hicolor/scalable/apps/radclone.svg share/mime/packages/radclone.xml; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
cd /
"$prefix/bin/radclone-cli" check "$prefix/share/radclone/Initial_Lmr.cln"
grep -q "^MimeType=application/x-radclone-clone;" "$prefix/share/applications/radclone.desktop"
grep -q '<glob pattern="\*.cln"/>' "$prefix/share/mime/packages/radclone.xml"
"$prefix/bin/radclone" --version | grep -q "^radclone "
"$prefix/bin/radclone-cli" sheet '[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0' >/dev/null
echo ok
