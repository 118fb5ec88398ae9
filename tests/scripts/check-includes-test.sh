#!/usr/bin/env bash
# The include check on small scratch trees: a tree that keeps the layers passes,
# and each deliberately bad include fails it with the file, the line and the include
# named.
#
#   tests/scripts/check-includes-test.sh scripts/check-includes.sh
set -uo pipefail

check="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/brisolen-includes-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
failed=0

# A tree that keeps the layers: the platform names itself only, the model names
# events and storage, the view draws; each folder's README says what it may
# include, in the first sentence of its "May include:" paragraph.
good_tree() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree"
  cd "$scratch/tree" || exit 1
  mkdir -p src/platform/display src/platform/events src/game/model/metronome src/game/view tests/platform/app
  printf '#pragma once\n' >src/platform/display/Stage.h
  printf '#pragma once\n' >src/platform/display/Quad.h
  printf '#pragma once\n' >src/platform/events/Event.h
  printf '#pragma once\n' >src/game/model/metronome/Metronome.h
  printf '#include "platform/events/Event.h"\n#include "Quad.h"\n#include <vector>\n' >src/platform/display/Stage.cpp
  printf '#include "game/model/metronome/Metronome.h"\n#include "platform/events/Event.h"\n' \
    >src/game/model/metronome/Metronome.cpp
  printf '#include "platform/display/Quad.h"\n#include "game/model/metronome/Metronome.h"\n' >src/game/view/View.cpp
  printf '#include "platform/display/Stage.h"\n' >tests/platform/app/RuntimeTest.cpp
  printf '# platform/\n\nMay include: `platform/` only.\n' >src/platform/README.md
  printf '# game/\n\nThe game.\n\nMay include: `platform/display/`,\n`platform/events/`. Not `splash/`.\n' \
    >src/game/README.md
  cd - >/dev/null || exit 1
}

# expect NAME WANTED_EXIT [TEXT]: runs the check on the tree, TEXT must be in its output.
expect() {
  local name="$1" wanted="$2" text="${3:-}" output rc
  output="$(bash "$check" "$scratch/tree" 2>&1)"
  rc=$?
  if [[ "$rc" != "$wanted" ]]; then
    echo "FAIL $name: exit $rc, wanted $wanted"$'\n'"$output"
    failed=1
  elif [[ -n "$text" && "$output" != *"$text"* ]]; then
    echo "FAIL $name: output lacks <$text>"$'\n'"$output"
    failed=1
  else
    echo "ok   $name"
  fi
}

good_tree
expect "a tree that keeps the layers passes" 0 "none breaks the layers"

# name | file | include | what the failure names
bad_cases=(
  "platform names a game header|src/platform/display/Stage.cpp|game/model/metronome/Metronome.h|src/platform/display/Stage.cpp:4 includes \"game/model/metronome/Metronome.h\": src/platform/ may not include game/"
  "platform reaches a game header relatively|src/platform/display/Stage.cpp|../../game/model/metronome/Metronome.h|src/platform/display/Stage.cpp:4 includes \"../../game/model/metronome/Metronome.h\""
  "a platform test names a game header|tests/platform/app/RuntimeTest.cpp|store/StoreTestSupport.h|tests/platform/app/RuntimeTest.cpp:2 includes \"store/StoreTestSupport.h\": tests/platform/ may not include store/"
  "the model names a display header|src/game/model/metronome/Metronome.cpp|platform/display/Quad.h|src/game/model/metronome/Metronome.cpp:3 includes \"platform/display/Quad.h\": src/game/model/ may not include platform/display/"
  "the model names a render header|src/game/model/metronome/Metronome.h|platform/render/Painter.h|src/game/model/metronome/Metronome.h:2 includes \"platform/render/Painter.h\""
  "the model names a draw header|src/game/model/metronome/Metronome.cpp|  #  include \"platform/draw/VectorCanvas.h\"|Metronome.cpp:3 includes \"platform/draw/VectorCanvas.h\""
)
for entry in "${bad_cases[@]}"; do
  IFS='|' read -r name file include text <<<"$entry"
  good_tree
  if [[ "$include" == *'#'* ]]; then
    echo "$include" >>"$scratch/tree/$file"
  else
    echo "#include \"$include\"" >>"$scratch/tree/$file"
  fi
  expect "$name" 1 "$text"
done

good_tree
mkdir -p "$scratch/tree/src/newFolder"
expect "a src folder in no layer fails" 1 "src/newFolder/ is in no layer"

# What a README lets its folder include: only what the first sentence of its
# "May include:" paragraph names.
good_tree
echo '#include "splash/SplashView.h"' >>"$scratch/tree/src/game/view/View.cpp"
expect "a folder names what its README does not list" 1 \
  "src/game/view/View.cpp:3 includes \"splash/SplashView.h\": src/game/README.md does not let game/ include it"
good_tree
echo '#include "platform/storage/LocalStore.h"' >>"$scratch/tree/src/game/view/View.cpp"
expect "a README's list is the whole of what it allows" 1 "View.cpp:3 includes \"platform/storage/LocalStore.h\""
good_tree
rm "$scratch/tree/src/game/README.md"
expect "a folder without its README fails" 1 "src/game/README.md is missing"
good_tree
printf '# game/\n\nIt may include the platform.\n' >"$scratch/tree/src/game/README.md"
expect "a README without its may-include line fails" 1 "src/game/README.md has no \"May include:\" line"

exit "$failed"
