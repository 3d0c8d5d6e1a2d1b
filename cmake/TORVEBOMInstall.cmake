# Installs every library made with torvebom_library and a namespaced CMake package.
include(CMakePackageConfigHelpers)
get_property(_torvebom_targets GLOBAL PROPERTY TORVEBOM_INSTALLED_TARGETS)
install(TARGETS ${_torvebom_targets} EXPORT TORVEBOMBaseTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT TORVEBOMBaseTargets NAMESPACE TORVEBOM::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/TORVEBOMBase)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TORVEBOMBaseConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TORVEBOMBaseConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/TORVEBOMBase)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TORVEBOMBaseConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TORVEBOMBaseConfig.cmake
  ${PROJECT_BINARY_DIR}/TORVEBOMBaseConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/TORVEBOMBase)
install(FILES ${PROJECT_SOURCE_DIR}/TORVEBOMBase.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/TORVEBOM)
