#!/usr/bin/env bash
# The layers, as includes: which folders may not name which headers. The build
# already keeps game headers out of the platform's reach (its own include root);
# this check states every rule in one place and also covers what the compiler
# cannot see, such as a game model naming a drawing header.
#
#   scripts/check-includes.sh [ROOT]    ROOT holds src/ and tests/ (default: this repository)
#
# Exits 1 with one line per include that breaks a rule, naming the file, the line
# and the include.
set -euo pipefail

root="${1:-$(dirname "$0")/..}"
root="$(cd "$root" && pwd)"

# The game's top-level folders under src/ (the game layer, brisolen_game). Every
# folder of src/ is either platform/ or one of these.
GAME="framework services core assets consts database game splash levelSelector results store rings utils"
game_prefixes=""
for folder in $GAME; do game_prefixes+=" $folder/"; done
DRAWING="platform/display/ platform/render/ platform/draw/"

# folder (from ROOT) | include prefixes its files may not name
RULES=(
  "src/platform            |$game_prefixes"
  "tests/platform          |$game_prefixes"
  "src/game/model          |$DRAWING"
  "src/levelSelector/model |$DRAWING"
  "src/results/model       |$DRAWING"
  "src/splash/model        |$DRAWING"
  "src/store/model         |$DRAWING"
)

failures=0
fail() {
  echo "check-includes: $*" >&2
  failures=$((failures + 1))
}

# A folder of src/ that no rule knows would slip past the platform's rule.
if [[ -d "$root/src" ]]; then
  for dir in "$root"/src/*/; do
    folder="$(basename "$dir")"
    [[ "$folder" == platform || " $GAME " == *" $folder "* ]] && continue
    fail "src/$folder/ is in no layer: add it to GAME in scripts/check-includes.sh"
  done
fi

checked=0
for rule in "${RULES[@]}"; do
  folder="$(echo "${rule%%|*}" | xargs)"
  read -r -a forbidden <<<"${rule#*|}"
  [[ -d "$root/$folder" ]] || continue
  # The top folder (src/ or tests/) is the root the includes are written from.
  top="${folder%%/*}"
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    [[ "${rest#*:}" =~ \"([^\"]*)\" ]] || continue
    include="${BASH_REMATCH[1]}"
    name="$include"
    # An include written from the file's own folder is checked under its full name.
    if [[ -e "$root/${file%/*}/$include" ]]; then
      name="$(realpath -m --relative-to="$root/$top" "$root/${file%/*}/$include")"
    fi
    checked=$((checked + 1))
    for prefix in "${forbidden[@]}"; do
      [[ "$name" == "$prefix"* ]] || continue
      fail "$file:$line includes \"$include\": $folder/ may not include $prefix"
    done
  done < <(cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
    --include='*.h' --include='*.hpp' --include='*.cpp' "$folder" || true)
done

if ((failures > 0)); then
  echo "check-includes: $failures include(s) break the layers (the rules are in scripts/check-includes.sh)" >&2
  exit 1
fi
echo "check-includes: $checked includes checked, none breaks the layers"
