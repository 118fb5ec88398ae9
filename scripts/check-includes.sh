#!/usr/bin/env bash
# The layers, as includes. The build already keeps game headers out of the
# platform's reach (its own include root); this check states the layers in one
# place and also covers what the compiler cannot see, such as a game model
# naming a drawing header. It holds:
# - the layers themselves: the game's folders of src/ (GAME below, which the
#   build reads too), and for some folders the headers they may not name (RULES);
# - each folder's README: the first sentence of its "May include:" paragraph
#   names, in backticks, the folders and headers of src/ that its files may
#   include besides their own folder's, and any other is a failure.
#
# It checks direct includes only: a header a file reaches through another header
# is that header's business, checked where it is included.
#
#   scripts/check-includes.sh [ROOT]    ROOT holds src/ and tests/ (default: this repository)
#
# Exits 1 with one line per include that breaks a rule, naming the file, the line
# and the include.
set -euo pipefail

root="${1:-$(dirname "$0")/..}"
root="$(cd "$root" && pwd)"

# The game's top-level folders under src/ (the game layer, brisolen_game): every
# folder of src/ is either platform/ or one of these. CMakeLists.txt reads this
# line for the game library's sources.
GAME="framework services core assets consts database game splash levelSelector results store rings utils"
game_prefixes=""
for folder in $GAME; do game_prefixes+=" $folder/"; done
DRAWING="platform/display/ platform/render/ platform/draw/"

# folder (from ROOT) | include prefixes its files may not name
RULES=(
  "src/platform            |$game_prefixes"
  "tests/platform          |$game_prefixes"
  # The renderer draws what display objects hand it, and each kind of object
  # says what it draws from (its render, its textures, its filter's draw): the
  # renderer names no kind of text, control or particles.
  "src/platform/render     |platform/text/ platform/ui/ platform/particles/"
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

# The include of a file as a name from src/ (or tests/): one written from the
# file's own folder is taken under its full name.
full_name() {
  local file="$1" include="$2" top="$3"
  if [[ -e "$root/${file%/*}/$include" ]]; then
    realpath -m --relative-to="$root/$top" "$root/${file%/*}/$include"
  else
    echo "$include"
  fi
}

# Every quoted include under a folder of ROOT, as "file:line:include".
includes_under() {
  (cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
    --include='*.h' --include='*.hpp' --include='*.cpp' "$1" || true) |
    while IFS= read -r hit; do
      local file="${hit%%:*}" rest="${hit#*:}"
      [[ "${rest#*:}" =~ \"([^\"]*)\" ]] || continue
      echo "$file:${rest%%:*}:${BASH_REMATCH[1]}"
    done
}

checked=0

# What each folder's README lets it include: the backticked names of the first
# sentence of its "May include:" paragraph.
if [[ -d "$root/src" ]]; then
  for dir in "$root"/src/*/; do
    folder="$(basename "$dir")"
    readme="src/$folder/README.md"
    if [[ ! -f "$root/$readme" ]]; then
      fail "$readme is missing: each folder of src/ says what it may include"
      continue
    fi
    sentence="$(awk '/^May include:/ { on = 1 } on && /^$/ { exit } on { printf "%s ", $0 }' "$root/$readme" |
      sed -E 's/^May include:[[:space:]]*//; s/\.([[:space:]]|$).*//')"
    if [[ -z "$sentence" ]]; then
      fail "$readme has no \"May include:\" line"
      continue
    fi
    allowed=("$folder/")
    while IFS= read -r name; do allowed+=("$name"); done < <(grep -o '`[^`]*`' <<<"$sentence" | tr -d '`')
    while IFS= read -r hit; do
      file="${hit%%:*}"
      rest="${hit#*:}"
      line="${rest%%:*}"
      include="${rest#*:}"
      name="$(full_name "$file" "$include" src)"
      checked=$((checked + 1))
      ok=0
      for prefix in "${allowed[@]}"; do [[ "$name" == "$prefix"* ]] && ok=1 && break; done
      ((ok)) || fail "$file:$line includes \"$include\": $readme does not let $folder/ include it"
    done < <(includes_under "src/$folder")
  done
fi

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
    include="${rest#*:}"
    name="$(full_name "$file" "$include" "$top")"
    checked=$((checked + 1))
    for prefix in "${forbidden[@]}"; do
      [[ "$name" == "$prefix"* ]] || continue
      fail "$file:$line includes \"$include\": $folder/ may not include $prefix"
    done
  done < <(includes_under "$folder")
done

if ((failures > 0)); then
  echo "check-includes: $failures fault(s) in the layers (the rules are in scripts/check-includes.sh and the READMEs)" >&2
  exit 1
fi
echo "check-includes: $checked includes checked, none breaks the layers"
