# Shared settings for every target of the tree.
add_library(torvebom_warnings INTERFACE)
target_compile_options(torvebom_warnings INTERFACE -Wall -Wextra -Wpedantic
  $<$<BOOL:${TORVEBOM_WERROR}>:-Werror>)

# torvebom_no_undefined(<target>): a shared library must resolve every symbol it uses.
# Not in fuzz builds: clang links the sanitizer and libFuzzer runtimes into the fuzzer
# executables only, and the libraries take those symbols from there at load time.
function(torvebom_no_undefined target)
  if(NOT TORVEBOM_BUILD_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# torvebom_library(<target> <output name> <alias>): a shared library with hidden
# symbols, the tree root as its include root (installed under include/TORVEBOM).
function(torvebom_library target output alias)
  add_library(${target} SHARED)
  add_library(TORVEBOM::${alias} ALIAS ${target})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output}
    EXPORT_NAME ${alias} VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/TORVEBOM>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # A consumer of the installed package gets the language level with the target.
  target_compile_features(${target} PUBLIC cxx_std_17)
  target_link_libraries(${target} PRIVATE torvebom_warnings)
  # Exported functions are not meant to be replaced from outside, so calls between
  # them inside one source file may be inlined.
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  torvebom_no_undefined(${target})
  set_property(GLOBAL APPEND PROPERTY TORVEBOM_INSTALLED_TARGETS ${target})
endfunction()

# torvebom_folder(<target> <folder>): the folder's sources, those of its internal/
# included, join the target; its own headers are installed under its name, those of
# internal/ are used inside the library only.
function(torvebom_folder target folder)
  set(_dir ${PROJECT_SOURCE_DIR}/${folder})
  file(GLOB _sources CONFIGURE_DEPENDS ${_dir}/*.cpp ${_dir}/internal/*.cpp)
  file(GLOB _headers CONFIGURE_DEPENDS ${_dir}/*.h)
  target_sources(${target} PRIVATE ${_sources})
  install(FILES ${_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/TORVEBOM/${folder})
endfunction()
