#!/usr/bin/env bash
# Checks that the project's C++ files are as clang-format writes them with .clang-format (made for
# clang-format 14, Debian 12's); fails naming every file that differs.
#
#   scripts/check-format.sh            every C++ file git tracks (*.cpp, *.h)
#   scripts/check-format.sh FILE...    only these
#
# Mend a file with: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
  echo "check-format: $clang_format is missing (Debian package clang-format)" >&2
  exit 1
fi
version=$("$clang_format" --version)
if [[ ! $version =~ version\ 14\. ]]; then
  echo "check-format: note: .clang-format is made for clang-format 14; this is: $version" >&2
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi

# One run over all files; each difference is reported as FILE:LINE:COLUMN: error: ...
status=0
report=$("$clang_format" --dry-run --Werror -- "${files[@]}" 2>&1) || status=$?
mapfile -t differ < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error: code should be clang-formatted' \
                        <<<"$report" | cut -d: -f1 | sort -u)
if [ $status -ne 0 ] && [ ${#differ[@]} -eq 0 ]; then
  echo "$report" >&2
  echo "check-format: $clang_format failed" >&2
  exit 1
fi

if [ ${#differ[@]} -gt 0 ]; then
  echo "check-format: ${#differ[@]} of ${#files[@]} files differ from clang-format:" >&2
  printf '  %s\n' "${differ[@]}" >&2
  echo "check-format: mend them with: clang-format -i FILE..." >&2
  exit 1
fi
echo "check-format: ${#files[@]} files as clang-format writes them"
