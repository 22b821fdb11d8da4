# One static library per layer:
#   core      - Core/ engine services (base, math, file, render, resource, sound, animation, lightwave)
#   framework - Framework/ and the shell-side folders of Core/ (App, Input, layer, widget, gui)
#   td        - Src/td/, the game
# Sources are collected per folder, so adding a file needs no edit here.
set(TD_FRAMEWORK_CORE_DIRS App Input layer widget gui)

file(GLOB_RECURSE TD_CORE_ALL CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Core/*.cpp)
set(TD_CORE_SOURCES "")
set(TD_FRAMEWORK_SOURCES "")
foreach(src IN LISTS TD_CORE_ALL)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/Core ${src})
  string(REGEX MATCH "^[^/]+" top "${rel}")
  if(top IN_LIST TD_FRAMEWORK_CORE_DIRS)
    list(APPEND TD_FRAMEWORK_SOURCES ${src})
  else()
    list(APPEND TD_CORE_SOURCES ${src})
  endif()
endforeach()
file(GLOB_RECURSE TD_FRAMEWORK_OWN CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Framework/*.cpp)
list(APPEND TD_FRAMEWORK_SOURCES ${TD_FRAMEWORK_OWN})
file(GLOB_RECURSE TD_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Src/td/*.cpp)
list(FILTER TD_GAME_SOURCES EXCLUDE REGEX "/main\\.cpp$")

# A library needs at least one source; an empty layer gets a stub.
set(TD_EMPTY_SOURCE ${CMAKE_BINARY_DIR}/empty.cpp)
file(WRITE ${TD_EMPTY_SOURCE} "// intentionally empty\n")

add_library(core STATIC ${TD_CORE_SOURCES} ${TD_EMPTY_SOURCE})
target_include_directories(core PUBLIC ${CMAKE_SOURCE_DIR}/Core ${CMAKE_SOURCE_DIR} ${UTF8CPP_INCLUDE_DIR} ${DEVIL_INCLUDE_DIR})
target_link_libraries(core PUBLIC PkgConfig::TINYXML2 PkgConfig::VORBISFILE SDL2::SDL2 OpenGL::GL ${DEVIL_IL_LIBRARY} PkgConfig::LIBPNG ZLIB::ZLIB Threads::Threads)

add_library(framework STATIC ${TD_FRAMEWORK_SOURCES} ${TD_EMPTY_SOURCE})
target_include_directories(framework PUBLIC ${CMAKE_SOURCE_DIR}/Framework)
# The shell finds the installed data folder relative to the executable.
set(TD_DATA_FOLDER_NAME kr-pv)
target_compile_definitions(framework PRIVATE
  TD_INSTALL_BINDIR="${CMAKE_INSTALL_BINDIR}"
  TD_INSTALL_DATADIR="${CMAKE_INSTALL_DATADIR}"
  TD_DATA_FOLDER_NAME="${TD_DATA_FOLDER_NAME}")
# The two engine layers call into each other (image containers ask the
# application for its scale, the shell drives the renderer): CMake repeats
# mutually dependent static libraries on the link line.
target_link_libraries(framework PUBLIC core)
target_link_libraries(core PUBLIC framework)

add_library(td STATIC ${TD_GAME_SOURCES} ${TD_EMPTY_SOURCE})
target_include_directories(td PUBLIC ${CMAKE_SOURCE_DIR}/Src)
target_link_libraries(td PUBLIC framework core)

add_executable(td-game ${CMAKE_SOURCE_DIR}/Src/td/main.cpp)
target_link_libraries(td-game PRIVATE td)

# The bundled data set is the resources folder, next to the executable.
add_custom_target(td-resources ALL
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/Resources ${CMAKE_BINARY_DIR}/Resources)
install(TARGETS td-game RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/${TD_DATA_FOLDER_NAME})
# Like other games of the desktop: a menu entry and the icon at the hicolor
# theme's sizes (drawn by scripts/make-icon.py into Resources/icons).
install(FILES ${CMAKE_SOURCE_DIR}/cmake/kr-pv.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/Resources/icons/kr-pv-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kr-pv.png)
endforeach()
