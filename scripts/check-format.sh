#!/usr/bin/env bash
# The tracked C++ sources, each as clang-format writes it under the repository's
# .clang-format (the machines have clang-format 14).
#
#   scripts/check-format.sh [ROOT]    ROOT is a checkout (default: this repository)
#
# Exits 1 naming every file clang-format would change (`make format` rewrites
# them), 0 when none would change.
set -euo pipefail

root="${1:-$(dirname "$0")/..}"
cd "$root"

format="$(command -v clang-format-14 || command -v clang-format || true)"
if [[ -z "$format" ]]; then
  echo "check-format: no clang-format (scripts/deps.sh installs it)" >&2
  exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp')
else
  # A copy without its history: the same folders git tracks.
  mapfile -t files < <(find src tests tools bench fuzz \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) | sort)
fi

if ! "$format" --dry-run -Werror "${files[@]}"; then
  echo "check-format: the files above are not as clang-format writes them; \`make format\` rewrites them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files as clang-format writes them"
