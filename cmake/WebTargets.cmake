# The web build's programs, linked from the same modules as the desktop's:
# - chicane: the game for browsers (build/web: index.html, chicane.js, chicane.wasm, chicane.data);
# - chicane_node: the same game for Node.js, for headless races run from the command line.
# Both carry the content packed at /assets and /generated, where the modules look for it.
set(CHICANE_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is written")
# (SHELL: keeps CMake from merging the repeated option names.)
set(content
  "SHELL:--preload-file ${CHICANE_ASSET_DIR}@/assets"
  "SHELL:--preload-file ${CHICANE_GENERATED_DIR}/resources@/generated/resources"
  "SHELL:--exclude-file */.generated")
# The two DejaVu faces the game draws its text with, from the system's fonts as on desktops.
set(fontdir /usr/share/fonts/truetype/dejavu)
foreach(face DejaVuSans DejaVuSans-Bold)
  if(EXISTS ${fontdir}/${face}.ttf)
    list(APPEND content "SHELL:--preload-file ${fontdir}/${face}.ttf@${fontdir}/${face}.ttf")
  endif()
endforeach()
set(common -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sFORCE_FILESYSTEM=1
  ${CHICANE_WEB_EH})

add_executable(chicane src/main.cpp)
target_compile_options(chicane PRIVATE ${CHICANE_WARNINGS})
chicane_link(chicane ${CHICANE_ALL_MODULES})
add_dependencies(chicane chicane_generated_assets)
set_target_properties(chicane PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CHICANE_WEB_OUT}" SUFFIX ".js")
target_link_options(chicane PRIVATE ${common} ${content} -sENVIRONMENT=web -lidbfs.js -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency)
# The page and its script beside the program.
foreach(f index.html chicane-page.js)
  add_custom_command(TARGET chicane POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/${f}" "${CHICANE_WEB_OUT}/${f}")
endforeach()

add_executable(chicane_node src/main.cpp)
target_compile_options(chicane_node PRIVATE ${CHICANE_WARNINGS})
chicane_link(chicane_node ${CHICANE_ALL_MODULES})
add_dependencies(chicane_node chicane_generated_assets)
set_target_properties(chicane_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CHICANE_WEB_OUT}-node" SUFFIX ".js")
# Embedded rather than preloaded: Node.js would look for a separate package in its working folder.
string(REPLACE "--preload-file" "--embed-file" embedded "${content}")
target_link_options(chicane_node PRIVATE ${common} ${embedded} -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0
  -sEXIT_RUNTIME=1)
set_property(TARGET chicane_genassets APPEND PROPERTY LINK_OPTIONS ${CHICANE_WEB_TOOL_OPTIONS})
