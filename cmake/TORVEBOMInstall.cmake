# Installs every library made with torvebom_library and a namespaced CMake package.
include(CMakePackageConfigHelpers)
get_property(_torvebom_targets GLOBAL PROPERTY TORVEBOM_INSTALLED_TARGETS)
install(TARGETS ${_torvebom_targets} EXPORT TORVEBOMBaseTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT TORVEBOMBaseTargets NAMESPACE TORVEBOM::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/TORVEBOMBase)
# Packages that the installed targets name in their link interfaces (EXPAT::EXPAT,
# Threads::Threads, ...) are found again by the package before its targets are read.
set(TORVEBOM_PACKAGE_DEPENDENCIES "")
foreach(_target IN LISTS _torvebom_targets)
  get_target_property(_links ${_target} INTERFACE_LINK_LIBRARIES)
  foreach(_link IN LISTS _links)
    if(_link MATCHES "^([A-Za-z0-9_]+)::" AND NOT CMAKE_MATCH_1 STREQUAL "TORVEBOM")
      list(APPEND TORVEBOM_PACKAGE_DEPENDENCIES ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES TORVEBOM_PACKAGE_DEPENDENCIES)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TORVEBOMBaseConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TORVEBOMBaseConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/TORVEBOMBase)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TORVEBOMBaseConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TORVEBOMBaseConfig.cmake
  ${PROJECT_BINARY_DIR}/TORVEBOMBaseConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/TORVEBOMBase)
install(FILES ${PROJECT_SOURCE_DIR}/TORVEBOMBase.h ${PROJECT_SOURCE_DIR}/TORVEBOMExport.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/TORVEBOM)
