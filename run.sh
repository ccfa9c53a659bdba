#!/usr/bin/env bash
# Installs what is missing, builds the two programs and their data (no tests,
# no benchmarks), and starts the viewer. ./test.sh builds everything.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$here/build" -DORVEL_BUILD_TESTS=OFF -DORVEL_BUILD_BENCHMARKS=OFF
exec "$here/build/bin/OrvelTervo" "$@"
