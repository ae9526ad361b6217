# Shared settings of the Windows scripts (sourced, not run).
# The dependency cache lives outside the repository; ZUV_WINDOWS_DEPS moves it.
ZUV_WINDOWS_DEPS=${ZUV_WINDOWS_DEPS:-$HOME/.cache/zuv-windows-deps}
ZUV_WINDOWS_PREFIX=$ZUV_WINDOWS_DEPS/prefix
ZUV_WINDOWS_BUILD=${ZUV_WINDOWS_BUILD:-build-windows}
ZUV_TOOLCHAIN=$PWD/cmake/mingw-w64-x86_64.cmake
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-$ZUV_WINDOWS_DEPS/wine}

sudo_cmd() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

install_windows_packages() {
  # fonts-wine: Wine's own faces, among them the bitmap "MS Sans Serif" that every Windows has; wixl and
  # msitools: the MSI and a look at its tables; osslsigncode and openssl: the Authenticode signatures
  # (and the test's throwaway certificate).
  local packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 fonts-wine unzip zip dpkg-dev
                  googletest xvfb xdotool imagemagick x11-utils wixl msitools fonts-liberation2 osslsigncode
                  openssl) missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd apt-get update -qq
  sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The folder of the MinGW compiler's runtime DLLs.
mingw_gcc_dir() {
  dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)"
}

# The MinGW runtime DLLs every program needs.
mingw_runtime_dlls() {
  local gccdir
  gccdir=$(mingw_gcc_dir)
  echo "$gccdir/libstdc++-6.dll" "$gccdir/libgcc_s_seh-1.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll
}

# Wine: Debian's wine64 package installs the 64-bit loader outside PATH.
WINE=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# The Wine prefix is made once, alone, before any Windows program runs: Wine creates a missing prefix
# lazily, and programs started side by side on one that does not exist yet race to create it (one may die
# with "wine: chdir to /tmp/wine-.../server-...: No such file or directory").
wine_prefix_ready() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Wine prefix: created in $WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" DISPLAY= "$WINE" wineboot --init >/dev/null 2>&1 || true
  fi
  "$WINESERVER" -w || true
  [ -f "$WINEPREFIX/system.reg" ] || { echo "the Wine prefix $WINEPREFIX could not be created" >&2; return 1; }
}

# DLLs of the build's programs are found through WINEPATH: the dependency cache and the MinGW runtime.
wine_path_for_build() {
  export WINEPATH="Z:$ZUV_WINDOWS_PREFIX/bin;Z:$(mingw_gcc_dir);Z:/usr/x86_64-w64-mingw32/lib"
}

# The project's version, from the top CMakeLists.txt.
project_version() {
  sed -n 's/^project(ZUV VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt
}

# The publisher of the programs and the installer, from the top CMakeLists.txt.
project_publisher() {
  sed -n 's/^set(ZUV_PUBLISHER "\(.*\)")$/\1/p' CMakeLists.txt
}

# upgrade_below VERSION: the first version after VERSION as Windows Installer compares them (by the first
# three fields only): 1.2.3.4 gives 1.2.4.
upgrade_below() {
  local major minor patch
  IFS=. read -r major minor patch _ <<<"$1"
  echo "$major.${minor:-0}.$(( ${patch:-0} + 1 ))"
}

# make_msi STAGE VERSION MSI: the installer (packaging/windows/zuv.wxs) of the files in STAGE, the
# unpacked zip: zuv.exe with the Start menu shortcut, every other file as a component of its own (Debian's
# wixl reads WiX source). Fails unless the MSI holds every file of STAGE.
make_msi() {
  local stage=$1 version=$2 msi=$3 work f d id publisher below
  publisher=$(project_publisher)
  below=$(upgrade_below "$version")
  work=$(mktemp -d)
  if find "$stage" -mindepth 3 | grep -q . || find "$stage" -name '*[^A-Za-z0-9._+-]*' | grep -q .; then
    echo "make_msi: plain file names in folders one level deep only" >&2
    return 1
  fi
  component() {
    id=f_$(echo "$1" | tr -c 'A-Za-z0-9._\n' '_')
    echo "<Component Id=\"$id\" Guid=\"*\" Win64=\"yes\"><File Id=\"$id\" Source=\"\$(var.SourceDir)/$1\" KeyPath=\"yes\"/></Component>"
    echo "$id" >>"$work/ids"
  }
  : >"$work/ids"
  {
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Fragment><DirectoryRef Id="INSTALLDIR">'
    for f in $(cd "$stage" && find . -maxdepth 1 -type f ! -name zuv.exe -printf '%P\n' | sort); do component "$f"; done
    for d in $(cd "$stage" && find . -mindepth 1 -maxdepth 1 -type d -printf '%P\n' | sort); do
      echo "<Directory Id=\"d_$d\" Name=\"$d\">"
      for f in $(cd "$stage" && find "$d" -type f | sort); do component "$f"; done
      echo "</Directory>"
    done
    echo '</DirectoryRef><ComponentGroup Id="ZipFiles">'
    sed 's/.*/<ComponentRef Id="&"\/>/' "$work/ids"
    echo '</ComponentGroup></Fragment></Wix>'
  } >"$work/files.wxs"
  if [ -n "$(sort "$work/ids" | uniq -d)" ]; then
    echo "make_msi: two files map to one component" >&2
    return 1
  fi
  # wixl takes sources by relative names only: it runs where the stage, the icon and the sources meet.
  ln -s "$(cd "$stage" && pwd)" "$work/stage"
  cp packaging/windows/zuv.wxs src/gui/images/zuv.ico "$work/"
  rm -f "$msi"
  (cd "$work" && wixl -a x64 -D Version="$version" -D UpgradeBelow="$below" -D Publisher="$publisher" \
     -D SourceDir=stage -D Icon=zuv.ico -o zuv.msi zuv.wxs files.wxs)
  mv "$work/zuv.msi" "$msi"
  [ -n "${ZUV_KEEP_MSI_WORK:-}" ] || rm -rf "$work"
  local files in_msi
  files=$(find "$stage" -type f | wc -l)
  in_msi=$(msiinfo export "$msi" File | tail -n +4 | wc -l)
  if [ "$files" -ne "$in_msi" ]; then
    echo "make_msi: $msi holds $in_msi files, $stage $files" >&2
    return 1
  fi
  echo "$msi: $(stat -c %s "$msi") bytes, $in_msi files"
}

# The display resolution Wine gives its programs (LogPixels): 96, or 144 and 192 as Windows' 150 % and
# 200 % display scaling give. Programs started afterwards see it.
set_dpi() {
  "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  "$WINE" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
  "$WINESERVER" -w || true
}

# The uninstall entries (product codes) of ZUV in the Wine prefix, one a line: the machine's and the
# user's.
installed_product_codes() {
  local hive
  for hive in HKLM HKCU; do
    { "$WINE" reg query "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null || true; } | tr -d '\r' |
      awk '/^HKEY_/ { key = $0; sub(/.*\\/, "", key) } /^ +DisplayName +REG_SZ +ZUV \(Kelvora\)$/ { print key }'
  done
}

# uninstall_entry CODE: the uninstall entry of the product, from whichever hive holds it.
uninstall_entry() {
  "$WINE" reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" 2>/dev/null ||
    "$WINE" reg query "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" 2>/dev/null
}

# check_uninstall_entry VERSION: the one uninstall entry of ZUV names the program, its version and
# publisher, and shows the program's icon.
check_uninstall_entry() {
  local code entry publisher
  publisher=$(project_publisher)
  code=$(installed_product_codes)
  [ "$(echo "$code" | grep -c .)" -eq 1 ] || { echo "not one uninstall entry of ZUV: $code" >&2; return 1; }
  entry=$(uninstall_entry "$code" | tr -d '\r')
  local want
  for want in "DisplayName +REG_SZ +ZUV \\(Kelvora\\)" "DisplayVersion +REG_SZ +$1" "Publisher +REG_SZ +$publisher"; do
    echo "$entry" | grep -Eq "^ +$want\$" || { echo "uninstall entry $code lacks $want:" >&2; echo "$entry" >&2; return 1; }
  done
  # Apps & features shows the icon Windows Installer keeps for the product (ARPPRODUCTICON).
  local icon
  icon=$({ "$WINE" reg query 'HKLM\Software\Classes\Installer\Products' /s || true
           "$WINE" reg query 'HKCU\Software\Microsoft\Installer\Products' /s || true; } 2>/dev/null | tr -d '\r' |
    awk '/^HKEY_/ { icon = ""; name = "" } /^ +ProductIcon +REG_SZ / { sub(/^ +ProductIcon +REG_SZ +/, ""); icon = $0 }
         /^ +ProductName +REG_SZ +ZUV \(Kelvora\)$/ { name = 1 } name && icon && !shown { print icon; shown = 1 }')
  [ -n "$icon" ] && cmp -s "$("$WINE" winepath -u "$icon" | tr -d '\r')" src/gui/images/zuv.ico ||
    { echo "the product's icon is not the program's: '$icon'" >&2; return 1; }
  echo "uninstall entry: ZUV (Kelvora) $1, publisher $publisher, the program's icon"
}

# sign_files FILE...: Authenticode signatures (Debian's osslsigncode, SHA-256) with the PKCS#12
# certificate ZUV_SIGN_CERT and its password ZUV_SIGN_PASSWORD, both given from outside (never in the
# repository, never printed), time-stamped by the RFC 3161 server ZUV_SIGN_TIMESTAMP (DigiCert's unless
# set; empty: none) where it answers, else signed without a time stamp, which it says. Without a
# certificate the files stay unsigned and it says so. The password reaches osslsigncode in a file of a
# folder only this user can read, never on a command line.
sign_files() {
  if [ -z "${ZUV_SIGN_CERT:-}" ]; then
    echo "not signed: no certificate given (ZUV_SIGN_CERT, a PKCS#12 file, and ZUV_SIGN_PASSWORD)"
    return 0
  fi
  [ -f "$ZUV_SIGN_CERT" ] || { echo "sign_files: ZUV_SIGN_CERT names no file: $ZUV_SIGN_CERT" >&2; return 1; }
  [ -n "${ZUV_SIGN_PASSWORD+set}" ] || { echo "sign_files: ZUV_SIGN_PASSWORD is not set" >&2; return 1; }
  local secret f ts=${ZUV_SIGN_TIMESTAMP-http://timestamp.digicert.com} stamped
  secret=$(umask 077 && mktemp -d)
  (umask 077 && printf '%s' "$ZUV_SIGN_PASSWORD" >"$secret/password")
  for f in "$@"; do
    local sign=(osslsigncode sign -pkcs12 "$ZUV_SIGN_CERT" -readpass "$secret/password" -h sha256
                -n "ZUV (Kelvora)" -in "$f" -out "$secret/signed")
    stamped=
    if [ -n "$ts" ] && timeout 120 "${sign[@]}" -ts "$ts" >"$secret/log" 2>&1; then
      stamped=1
    else
      rm -f "$secret/signed"
      if ! timeout 120 "${sign[@]}" >"$secret/log" 2>&1; then
        echo "sign_files: $f could not be signed:" >&2
        cat "$secret/log" >&2
        rm -rf "$secret"
        return 1
      fi
    fi
    mv "$secret/signed" "$f"
    if [ -n "$stamped" ]; then
      echo "signed: ${f##*/}, time-stamped by $ts"
    else
      echo "signed: ${f##*/}, without a time stamp (${ts:-no time-stamp server given}${ts:+ did not answer})"
    fi
  done
  rm -rf "$secret"
}

# verify_signature FILE CA [TSA_CA]: the file's Authenticode signature is whole and made by a certificate
# of CA; given TSA_CA, it also carries a time stamp of that time-stamping authority.
verify_signature() {
  local out
  if out=$(osslsigncode verify -in "$1" -CAfile "$2" ${3:+-TSA-CAfile "$3"} 2>&1) &&
     echo "$out" | grep -q '^Signature verification: ok' &&
     { [ -z "${3:-}" ] || echo "$out" | grep -q '^Timestamp Server Signature verification: ok'; }; then
    echo "signature verified: ${1##*/}${3:+, with its time stamp}"
  else
    echo "$out" >&2
    echo "the signature of $1 does not verify" >&2
    return 1
  fi
}
