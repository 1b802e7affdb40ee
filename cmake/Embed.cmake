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

# Compresses every file of DIR matching GLOB with Brotli (quality 11) into the build
# folder at build time and embeds the compressed copies; their table paths carry the
# ".br" suffix ("srd-5e.json.br"). Without the brotli program nothing is embedded and
# the table is empty.
function(velmora_embed_brotli TARGET DIR GLOB NAME)
  file(GLOB files CONFIGURE_DEPENDS "${DIR}/${GLOB}")
  set(outdir "${CMAKE_BINARY_DIR}/embedded/${NAME}")
  set(outs "")
  if(files)
    find_program(VELMORA_BROTLI_PROGRAM brotli)
    if(NOT VELMORA_BROTLI_PROGRAM)
      message(WARNING "brotli not found (Debian package brotli): ${NAME} are not embedded")
      set(files "")
    endif()
  endif()
  foreach(f IN LISTS files)
    get_filename_component(fname "${f}" NAME)
    set(out "${outdir}/${fname}.br")
    add_custom_command(OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${outdir}"
      COMMAND "${VELMORA_BROTLI_PROGRAM}" -q 11 -w 24 -n -f -o "${out}" "${f}"
      DEPENDS "${f}"
      COMMENT "Compressing ${fname}"
      VERBATIM)
    list(APPEND outs "${out}")
  endforeach()
  if(outs)
    target_sources(${TARGET} PRIVATE ${outs})
  endif()
  velmora_embed(${TARGET} ${NAME} "${outdir}" ${outs})
endfunction()
