#!/usr/bin/env bash
# Installs what the build, the tests and the program need on a Debian 12 machine.
# Idempotent and quiet: when every package is there it does nothing.
set -euo pipefail

# Usage: setup.sh [program|suite|side]: without a group, everything.
#   program  what the program, its build without the tests (the run command's) and the demo need;
#   suite    the program's and what the suite, the benchmarks and the format check add;
#   side     what only the Win32 check (mingw-w64, GoogleTest's sources, Wine) and the fuzzers
#            (clang and its runtime) need, which the test command installs beside the main build.
# The program's: the build, Qt with the browser engine's helper process, the stand-in server's HTTP
# library, the archiver, X11 and XTest; for the demo without a display, Xvfb, xdotool (its clicks
# and keys), ImageMagick (its screenshots) and the fonts its windows are drawn in.
program_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-webengine-dev qt6-multimedia-dev
    libgl-dev libqt6webenginecore6-bin libcpp-httplib-dev 7zip
    libx11-dev libxtst-dev
    xvfb xdotool imagemagick fonts-dejavu-core fonts-liberation2
)
# The suite's own: GoogleTest and GoogleMock, Google Benchmark (the INI benchmark, built only where
# it is found), strace (the timing loop's benchmark), clang-format, xauth (xvfb-run), and the X
# tools and Qt's other platform plugins for looking into a test's display.
suite_packages=(
    "${program_packages[@]}"
    libgtest-dev libgmock-dev libbenchmark-dev strace clang-format
    xauth x11-utils qt6-qpa-plugins
)
side_packages=(g++-mingw-w64-x86-64 googletest clang libclang-rt-14-dev)

# Installed without the packages they recommend: Wine runs the Win32 backends' tests only, and its
# recommendations (fonts, sound, graphics, 32-bit Wine) would more than double the install.
side_bare_packages=(wine64)

packages=()
bare_packages=()
case "${1:-all}" in
program) packages=("${program_packages[@]}") ;;
suite) packages=("${suite_packages[@]}") ;;
side)
    packages=("${side_packages[@]}")
    bare_packages=("${side_bare_packages[@]}")
    ;;
all)
    packages=("${suite_packages[@]}" "${side_packages[@]}")
    bare_packages=("${side_bare_packages[@]}")
    ;;
*)
    echo "usage: $0 [program|suite|side]" >&2
    exit 2
    ;;
esac

missing_of() {
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            echo "$p"
        fi
    done
}
mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_bare < <(missing_of "${bare_packages[@]+"${bare_packages[@]}"}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_bare[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]} ${missing_bare[*]}"
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
if [ ${#missing_bare[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing_bare[@]}" >/dev/null
fi
