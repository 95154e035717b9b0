#!/usr/bin/env bash
# Fails when a C or C++ file of the repository differs from what the repository's .clang-format
# makes of it. Run `tools/check-format.sh --fix` to format them in place.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
[[ ${1:-} == --fix ]] && fix=1
differ=()
while IFS= read -r -d '' file; do
  if ! clang-format --style=file "$file" | cmp -s - "$file"; then
    differ+=("$file")
  fi
done < <(git ls-files -z -- '*.c' '*.cpp' '*.h')

if [[ ${#differ[@]} -eq 0 ]]; then
  echo "check-format: every C and C++ file is formatted with .clang-format"
  exit 0
fi
if [[ $fix -eq 1 ]]; then
  clang-format --style=file -i "${differ[@]}"
  echo "check-format: formatted ${#differ[@]} files"
  exit 0
fi
printf '%s\n' "${differ[@]}" | sed 's/^/not formatted: /'
echo "check-format: ${#differ[@]} files differ from .clang-format (tools/check-format.sh --fix)"
exit 1
