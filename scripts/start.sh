#!/usr/bin/env bash
# Sets everything up and starts the quiz on the bundled locality list.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build
exec ./app/tavr2
