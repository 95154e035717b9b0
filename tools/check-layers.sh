#!/usr/bin/env bash
# Fails when a file of src/ includes a header of a higher layer, or climbs with "../": the
# layers' direction, checked on the text of every include rather than on what the include path
# happens to find.
set -euo pipefail
cd "$(dirname "$0")/../src"

# What each layer may include: itself and the layers below it.
declare -A allowed=(
  [picture]="picture"
  [codecs]="picture codecs"
  [files]="picture codecs files"
  [pipeline]="picture codecs files pipeline"
  [platform]="picture codecs files pipeline platform"
  [window]="picture codecs files pipeline platform window"
  [app]="picture codecs files pipeline platform window app"
  [cli]="picture codecs files pipeline cli"
)

failed=0
while IFS= read -r file; do
  layer=${file%%/*}
  if [[ -z ${allowed[$layer]+set} ]]; then
    echo "$file: $layer/ is not a layer"
    failed=1
    continue
  fi
  while IFS=: read -r line text; do
    name=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"$text")
    [[ -z $name ]] && continue
    target=${name%%/*}
    if [[ $name == *../* || $name == ../* || $name == ./* ]]; then
      echo "$file:$line: includes \"$name\" through a relative path"
      failed=1
    elif [[ $name != */* || " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "$file:$line: $layer/ includes \"$name\", which is not in a layer below it"
      failed=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | sed 's#^\./##' | sort)

if [[ $failed -ne 0 ]]; then
  echo "check-layers: an include runs up the layers (order: picture < codecs < files < pipeline <"\
       "platform < window < app; cli sits on pipeline)"
  exit 1
fi
echo "check-layers: every include of src/ runs down the layers"
