#!/usr/bin/env bash
# The Windows check: builds the layers below the app (device/, controller/, sim/ with
# innersim.dll, platform/ without the database) with MinGW-w64 for 32- and 64-bit Windows,
# checks innersim.dll's export table, and runs the test programs under Wine. Installs what
# it needs. Qt, SOCI and Crypto++ have no Windows builds among Debian's packages, so the
# program itself is not built here.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${WINDOWS_BUILD_DIR:-$root/build-windows}
targets=(${WINDOWS_TARGETS:-i686 x86_64})

install_packages() {
  local packages=(cmake ninja-build binutils googletest
                  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386)
  local missing=() package status
  for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  # wine32 runs the 32-bit programs; it comes from the i386 architecture.
  dpkg --print-foreign-architectures | grep -qx i386 || "${sudo[@]}" dpkg --add-architecture i386
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The 68 names of the device library's table, sorted.
expected_exports() {
  grep -oE '^ *X\([A-Za-z0-9_]+' "$root/device/InnerDllFunctions.h" | sed 's/.*X(//' | sort
}

# innersim.dll must export the 68 functions by their plain names (a 32-bit __stdcall
# build would otherwise export Name@N), be built for its target, and need no DLL of the
# compiler's.
check_dll() {
  local target=$1 dll=$2 format
  local objdump=${target}-w64-mingw32-objdump
  format=$("$objdump" -f "$dll" | sed -n 's/.*file format //p')
  case $target in
    i686) [ "$format" = pei-i386 ] ;;
    x86_64) [ "$format" = pei-x86-64 ] ;;
  esac || { echo "$dll: file format $format, not for $target" >&2; return 1; }

  local exports
  exports=$("$objdump" -p "$dll" |
            awk '/\[Ordinal\/Name Pointer\] Table/ {table = 1; next}
                 table && /^\t\[ *[0-9]+\] / {print $3; next}
                 table {table = 0}' | sort)
  if [ "$exports" != "$(expected_exports)" ]; then
    echo "$dll: the export table is not the 68 plain names:" >&2
    diff <(expected_exports) <(echo "$exports") >&2 || true
    return 1
  fi

  local imports
  imports=$("$objdump" -p "$dll" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
  if echo "$imports" | grep -qE '^(libstdc|libgcc|libwinpthread)'; then
    echo "$dll: needs the compiler's DLLs: $imports" >&2
    return 1
  fi
  echo "$dll: $format, exports the $(echo "$exports" | wc -l) plain names; imports $(echo $imports)"
}

install_packages

# A throwaway Wine prefix, no display needed. Wine takes the Windows user locale and the
# ANSI code page from the Unix locale: en-US and 1252, which the tests that name a folder in
# code page 1252 need.
export WINEDEBUG=-all LC_ALL=C.UTF-8
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/vekinner-wine.XXXXXX")
export WINEPREFIX
cleanup() {
  wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wine wineboot --init >/dev/null 2>&1
wineserver -w

for target in "${targets[@]}"; do
  echo "== $target"
  cmake -S "$root" -B "$build/$target" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$target.cmake" \
        -DVEK_WINDOWS_LAYERS_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build/$target" --parallel
  check_dll "$target" "$build/$target/sim/export/innersim.dll"
  (cd "$build/$target" && ctest --output-on-failure --timeout 600)
done
