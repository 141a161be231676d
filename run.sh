#!/usr/bin/env bash
# Installs what is missing, builds, makes and registers a demo company database when none is
# registered, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target zelmor fundor
data="${XDG_DATA_HOME:-$HOME/.local/share}/Zelmor"
(umask 077 && mkdir -p "$data")
demo="$data/Demo.db"
if ! "$BUILD/tools/fundor/Fundor" registered | grep -q .; then
  [ -f "$demo" ] || "$BUILD/tools/fundor/Fundor" demo "$demo"
  "$BUILD/tools/fundor/Fundor" register Demo "$demo"
  echo "Pierwsze logowanie: wybierz użytkownika AD i ustal hasło administratora."
fi
exec "$BUILD/src/app/zelmor" "$@"
