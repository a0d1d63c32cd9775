#!/usr/bin/env bash
# CI stage: each fuzz target for a minute on a copy of its seed corpus; a finding fails it.
# scripts/fuzz.sh SECONDS runs them longer.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/fuzz.sh 60
