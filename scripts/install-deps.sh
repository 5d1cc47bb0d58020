#!/usr/bin/env bash
# Installs the Debian packages a make target needs, skipping those already
# present. Runs apt-get as root, or through sudo. Unversioned package names
# only, so that the list holds on the next Debian release too.
#
#   install-deps.sh          everything: the demo's packages, the tests and
#                            benchmarks, and clang with its fuzzer runtime
#   install-deps.sh --demo   only what the library, the host and the sandbox need
set -euo pipefail

demo_packages=(
  build-essential cmake pkg-config
  liblua5.1-0-dev libexpat1-dev
)
test_packages=(
  binutils
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
)

case "${1:-}" in
  --demo) packages=("${demo_packages[@]}") ;;
  "") packages=("${demo_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [--demo]" >&2
    exit 2
    ;;
esac

missing=()
for pkg in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
