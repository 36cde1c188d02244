# Warnings for our own targets only; third-party headers come in as system includes.
function(lumivue_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual)
  if(LUMIVUE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
