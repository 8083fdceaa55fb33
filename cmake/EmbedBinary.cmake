# embed_binary(<out.cpp> <symbol> <file>): writes a C++ source defining
# `const unsigned char <symbol>[]` and `<symbol>_size` from the bytes of <file>.
function(embed_binary out symbol file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" len)
  math(EXPR bytes "${len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
  file(WRITE "${out}.tmp"
    "// Generated from ${file}; do not edit.\n#include <cstddef>\n"
    "extern const unsigned char ${symbol}[] = {${body}};\n"
    "extern const std::size_t ${symbol}_size = ${bytes};\n")
  file(COPY_FILE "${out}.tmp" "${out}" ONLY_IF_DIFFERENT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
endfunction()
