#!/usr/bin/env bash
# Runs every test: installs what is missing, then runs each step of scripts/test.d in order.
set -euo pipefail
lv_root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$lv_root"
source scripts/deps.sh
lv_install_missing
lv_generate_locales

jobs=$(nproc)
step() { printf '\n== %s\n' "$*"; }

for part in scripts/test.d/*.sh; do
  cd "$lv_root"
  source "$part"
done
step "all tests passed"
