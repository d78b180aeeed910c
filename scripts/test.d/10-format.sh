step "clang-format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
