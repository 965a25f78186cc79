# Every target of the project builds warning-free with GCC 12 and clang 14. Warnings become
# errors only when asked (LINKRAKE_WERROR, as ./test.sh does): another compiler or another set
# of flags may warn of new things, and a user's or a packager's build must not fail on them.
add_compile_options(-Wall -Wextra)
if(LINKRAKE_WERROR)
  add_compile_options(-Werror)
endif()
