# The installed package: find_package(Paginax) gives paginax::paginax and paginax::platform.

include(CMakePackageConfigHelpers)

set(package_directory ${CMAKE_INSTALL_LIBDIR}/cmake/Paginax)
install(TARGETS paginax paginax_platform EXPORT Paginax)
install(DIRECTORY include/paginax TYPE INCLUDE)
install(EXPORT Paginax NAMESPACE paginax:: FILE PaginaxConfig.cmake DESTINATION ${package_directory})
write_basic_package_version_file(PaginaxConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PaginaxConfigVersion.cmake DESTINATION ${package_directory})
