# The game's data next to the executable: scenes, config, art, fonts, and the synthesised sounds.
set(BLOOM_FONT_SRC /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf)
file(GLOB_RECURSE BLOOM_DATA_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/scenes/*.json ${CMAKE_SOURCE_DIR}/config/*.json
  ${CMAKE_SOURCE_DIR}/assets/Resources/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/data.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/scenes ${CMAKE_BINARY_DIR}/assets/Resources
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/scenes ${CMAKE_BINARY_DIR}/scenes
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/config ${CMAKE_BINARY_DIR}/config
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets/Resources ${CMAKE_BINARY_DIR}/assets/Resources
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assets/fonts
  COMMAND ${CMAKE_COMMAND} -E copy ${BLOOM_FONT_SRC} ${CMAKE_BINARY_DIR}/assets/fonts/Quicksand-Bold.ttf
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/data.stamp
  DEPENDS ${BLOOM_DATA_FILES}
  COMMENT "Copying scenes, config, art and fonts")
add_custom_target(bloom_data ALL DEPENDS ${CMAKE_BINARY_DIR}/data.stamp)
if(TARGET bloom_sounds)
  add_dependencies(bloom_data bloom_sounds)
endif()
