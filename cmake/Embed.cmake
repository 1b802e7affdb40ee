# Compiles files into the binary with .incbin and generates a table of them:
#   const vm::embedded::File* velmora_embedded_<NAME>(std::size_t& count);
# Paths in the table are relative to BASE (e.g. "classes.json").
function(velmora_embed TARGET NAME BASE)
  set(files ${ARGN})
  list(SORT files)
  set(out "${CMAKE_BINARY_DIR}/embedded/${NAME}.cpp")
  set(body "#include \"core/embedded.h\"\n#include <cstddef>\n")
  set(table "")
  set(i 0)
  foreach(f IN LISTS files)
    file(RELATIVE_PATH rel "${BASE}" "${f}")
    string(APPEND body
      "__asm__(\".section .rodata\\n.balign 16\\n.global vm_emb_${NAME}_${i}\\nvm_emb_${NAME}_${i}:\\n.incbin \\\"${f}\\\"\\n.global vm_emb_${NAME}_${i}_end\\nvm_emb_${NAME}_${i}_end:\\n.byte 0\\n.previous\\n\");\n"
      "extern \"C\" const char vm_emb_${NAME}_${i}[];\nextern \"C\" const char vm_emb_${NAME}_${i}_end[];\n")
    string(APPEND table "  {\"${rel}\", std::string_view(vm_emb_${NAME}_${i}, std::size_t(vm_emb_${NAME}_${i}_end - vm_emb_${NAME}_${i}))},\n")
    math(EXPR i "${i} + 1")
  endforeach()
  if(i EQUAL 0)
    string(APPEND body "const vm::embedded::File* velmora_embedded_${NAME}(std::size_t& count) { count = 0; return nullptr; }\n")
  else()
    string(APPEND body "static const vm::embedded::File k_files[] = {\n${table}};\n"
      "const vm::embedded::File* velmora_embedded_${NAME}(std::size_t& count) { count = ${i}; return k_files; }\n")
  endif()
  file(CONFIGURE OUTPUT "${out}" CONTENT "${body}" @ONLY)
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${files}")
  target_sources(${TARGET} PRIVATE "${out}")
endfunction()

function(velmora_embed_dir TARGET DIR GLOB NAME)
  file(GLOB files CONFIGURE_DEPENDS "${DIR}/${GLOB}")
  velmora_embed(${TARGET} ${NAME} "${DIR}" ${files})
endfunction()
