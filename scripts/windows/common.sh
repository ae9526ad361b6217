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
  local packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64 unzip zip dpkg-dev
                  googletest xvfb xdotool imagemagick x11-utils) missing=()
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

# DLLs of the build's programs are found through WINEPATH: the dependency cache and the MinGW runtime.
wine_path_for_build() {
  export WINEPATH="Z:$ZUV_WINDOWS_PREFIX/bin;Z:$(mingw_gcc_dir);Z:/usr/x86_64-w64-mingw32/lib"
}

# The project's version, from the top CMakeLists.txt.
project_version() {
  sed -n 's/^project(ZUV VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt
}
