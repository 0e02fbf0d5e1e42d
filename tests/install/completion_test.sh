#!/usr/bin/env bash
# The bash completion of museums, sourced and asked as bash asks it: each
# case the words typed (the cursor at the end of the last) and the replies
# expected, sorted and joined by '|'. bash splits "--option=value" at the
# '=' (COMP_WORDBREAKS), so those cases come split and whole.
set -uo pipefail
script=$(realpath "${1:?usage: completion_test.sh COMPLETION-SCRIPT}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" && touch katalog.txt "old katalog.txt" poisk.dat && mkdir old
# shellcheck source=/dev/null
source "$script"

passed=0 failed=0
expect() {
  local expected=$1 got
  shift
  COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMPREPLY=()
  _museums
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd'|')
  if [ "$got" = "$expected" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $(printf '[%s]' "$@"): expected '$expected', got '$got'"
  fi
}

all_long="--check|--export=|--from-code=|--help|--html=|--ignore-case|--import=|--names-code=|--queries=|--report=|--to-code=|--version"
expect "--report=" museums --re
expect "--check" museums --ch
expect "$all_long" museums --
expect "$all_long|-f|-h|-i|-o|-q|-t" museums -
expect "cp1251|cp866|koi8-r|utf-8" museums --from-code =
expect "cp1251|cp866" museums --from-code = c
expect "--from-code=cp1251|--from-code=cp866" museums --from-code=c
expect "cp1251|cp866|koi8-r|utf-8" museums -f ""
expect "--names-code=" museums --na
expect "utf-8" museums --names-code = u
expect "--names=utf-8" museums --names=u
expect "cp866|utf-8" museums -t ""
expect "utf-8" museums --to u
expect "cp866|utf-8" museums katalog.txt --to-code = ""
expect "csv|json|xlsx" museums --export =
expect "--exp=json" museums --exp=j
expect "--exp=xlsx" museums --exp=x
expect "--import=csv|--import=xlsx" museums --import=
expect "csv|xlsx" museums --import ""
expect "--ignore-case" museums --ig
expect "--ignore-case|--import=" museums --i
expect "" museums --i=
expect "--im=csv|--im=xlsx" museums --im=
expect "katalog.txt" museums -i k
expect "katalog.txt" museums k
expect "katalog.txt" museums --check k
expect "old|old katalog.txt" museums -o old
expect "poisk.dat" museums --queries = p
expect "poisk.dat" museums -q p
expect "katalog.txt" museums -- k
expect "" museums -- -
expect "" museums --bogus=x
expect "" museums --help=x
expect "--help|--html=" museums --h
expect "katalog.txt" museums --html k
expect "--html=katalog.txt" museums --html=k

echo "completion: $passed passed, $failed failed"
[ "$failed" = 0 ]
