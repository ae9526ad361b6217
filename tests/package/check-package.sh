#!/usr/bin/env bash
# Builds the Debian package from this build tree with CPack, unpacks it into a scratch root with dpkg -x
# and checks what it installs: both programs start from there (--version, and zuv-cli on the sample
# report), the desktop entry passes desktop-file-validate, and icons, manual pages, samples and the user
# guide with its pictures are where the desktop expects them.
#
#   check-package.sh BUILD_DIR VERSION
set -euo pipefail
build=${1:?build folder}
version=${2:?project version}
work=$(mktemp -d "${TMPDIR:-/tmp}/zuv-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/out/zuv_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one zuv_*.deb, found: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

[ "$(dpkg-deb -f "$deb" Package)" = zuv ] || fail "package name is not zuv"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6printsupport6 libxml2 libc6 qt6-qpa-plugins qt6-translations-l10n \
              fonts-liberation2; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed"
done

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/zuv usr/bin/zuv-cli usr/share/applications/zuv.desktop \
         usr/share/man/man1/zuv-cli.1.gz usr/share/man/man1/zuv.1.gz \
         usr/share/doc/zuv/copyright usr/share/doc/zuv/changelog.gz \
         usr/share/doc/zuv/examples/minta.xml usr/share/doc/zuv/examples/minta.txt; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
# The user guide, readable in a browser: every picture it shows lies beside it.
guide=$root/usr/share/doc/zuv/kezikonyv/kezikonyv.html
[ -f "$guide" ] || fail "the package lacks the user guide /usr/share/doc/zuv/kezikonyv/kezikonyv.html"
grep -q '<title>ZUV felhasználói kézikönyv</title>' "$guide" || fail "the user guide lacks its title"
pictures=0
for picture in $(grep -o '<img src="[^"]*"' "$guide" | sed 's/<img src="//; s/"$//'); do
  [ -f "$(dirname "$guide")/$picture" ] || fail "the user guide shows $picture, which the package lacks"
  pictures=$((pictures + 1))
done
[ "$pictures" -gt 0 ] || fail "the user guide shows no picture"
echo "user guide: $guide with its $pictures pictures"
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/zuv.png"
  [ -f "$icon" ] || fail "the package lacks the ${size}x${size} icon"
  # The PNG header's width and height (big-endian, bytes 16 to 23).
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$icon")
  [ $(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4)) -eq "$size" ] &&
    [ $(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4)) -eq "$size" ] || fail "$icon is not ${size}x${size}"
done
# The package depends on qt6-translations-l10n instead of carrying a copy.
[ ! -e "$root/usr/share/zuv" ] || fail "the package carries /usr/share/zuv"

# Started from the scratch root with no display at all: --version must answer without opening a window.
run() { env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$@"; }
# The version as the programs show it: major "." minor and release run together (1.0.0.0 shows 1.00).
IFS=. read -r major minor release _ <<<"$version"
shown="$major.$minor$release"
for program in zuv-cli zuv; do
  out=$(run "$root/usr/bin/$program" --version) || fail "$program --version failed"
  [ "$out" = "$shown" ] || fail "$program --version printed '$out', not '$shown'"
done
help=$(run "$root/usr/bin/zuv" --help) || fail "zuv --help failed"
[[ "$help" == *"zuv [FÁJL]"* ]] || fail "zuv --help lacks the usage line"
run "$root/usr/bin/zuv-cli" check "$root/usr/share/doc/zuv/examples/minta.xml" >/dev/null ||
  fail "zuv-cli check fails on the packaged sample report"

desktop-file-validate "$root/usr/share/applications/zuv.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=zuv %f' "$root/usr/share/applications/zuv.desktop" || fail "the desktop entry lacks Exec=zuv %f"
if grep -q '^MimeType=.*\(application\|text\)/xml' "$root/usr/share/applications/zuv.desktop"; then
  fail "the desktop entry claims generic XML files"
fi
# The manual page carries the help text (troff escapes its hyphens).
page=$(zcat "$root/usr/share/man/man1/zuv-cli.1.gz")
for text in 'zuv\-cli listing [\-\-force] [\-\-decimal\-separator C] BEMENET [KIMENET]' 'Kilépési kód:'; do
  [[ "$page" == *"$text"* ]] || fail "the manual page of zuv-cli lacks: $text"
done
echo "package checks passed"
