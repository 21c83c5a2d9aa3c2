# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings are errors in the project's own code; third-party headers are included as system headers.
function(singalong_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference -Werror)
endfunction()
