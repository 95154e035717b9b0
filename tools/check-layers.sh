#!/usr/bin/env bash
# Fails when a file of src/ includes a header of a layer its own does not use, or climbs with
# "../": the layers' direction, checked on the text of every include rather than on what the
# include path happens to find. Fails too when a layer's CMakeLists.txt links other layers than
# the table below, or when the table allows a layer that no include uses: the build's edges, the
# check's and the code's are one set.
set -euo pipefail
cd "$(dirname "$0")/../src"

# What each layer includes: itself and the layers below it that it uses (its CMakeLists.txt links
# exactly these). Order: picture < codecs < files < pipeline < platform < window < app; cli sits on
# pipeline.
declare -A allowed=(
  [picture]="picture"
  [codecs]="picture codecs"
  [files]="picture codecs files"
  [pipeline]="picture codecs files pipeline"
  [platform]="picture codecs files platform"
  [window]="picture files pipeline platform window"
  [app]="files platform window app"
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
      echo "$file:$line: $layer/ includes \"$name\", which is not in a layer it uses"
      failed=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | sed 's#^\./##' | sort)

# The edges three ways: the layers each layer's files include, those its library links, and the
# table's, each without the layer itself.
sorted() { tr ' ' '\n' | grep -v "^$1\$" | grep . | sort -u | tr '\n' ' ' || true; }
for layer in "${!allowed[@]}"; do
  table=$(sorted "$layer" <<<"${allowed[$layer]}")
  included=$(find "$layer" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -exec \
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\)\/.*/\1/p' {} + |
    sorted "$layer" || true)
  linked=$(tr '\n' ' ' <"$layer/CMakeLists.txt" |
    grep -o "target_link_libraries(icondraw_$layer [^)]*)" | grep -o ' icondraw_[a-z_]*' |
    sed 's/ icondraw_//' | sorted "$layer" || true)
  if [[ $linked != "$table" ]]; then
    echo "$layer/CMakeLists.txt: links the layers ${linked:-(none) }where the table has ${table:-(none) }"
    failed=1
  fi
  if [[ $included != "$table" ]]; then
    echo "$layer/: includes the layers ${included:-(none) }where the table has ${table:-(none) }"
    failed=1
  fi
done

if [[ $failed -ne 0 ]]; then
  echo "check-layers: an include runs up the layers (order: picture < codecs < files < pipeline <"\
       "platform < window < app; cli sits on pipeline)"
  exit 1
fi
echo "check-layers: every include of src/ runs down the layers, along the edges the build links"
