# zip_holds DIR ZIP STEM FILE... - sourced by the zip tests: the zip ZIP,
# unpacked into DIR, holds one folder STEM with exactly the FILEs and
# every example of the sources (SRC) with its data; otherwise fail (the
# caller's) says what it holds instead.
zip_holds() {
  zh_dir=$1 zh_zip=$2 zh_stem=$3
  shift 3
  zh_got=$(cd "$zh_dir" && find . -type f | sort)
  zh_want=$( { printf '%s\n' "$@"; (cd "$src" && find examples -type f) ; } |
    sed "s|^|./$zh_stem/|" | sort)
  [ "$zh_got" = "$zh_want" ] || fail "$zh_zip holds
$zh_got
instead of
$zh_want"
}
