step "clang-format"
# An unpacked source tarball has no git: there every C++ file outside build/ is checked.
if [ "$(git -C "$lv_root" rev-parse --show-toplevel 2>/dev/null)" = "$lv_root" ]; then
  git ls-files -z '*.cpp' '*.h'
else
  find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 -r clang-format --dry-run -Werror
