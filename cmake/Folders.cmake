# Every folder of src/ with a CMakeLists.txt is an object library named after its path (elements/lines is
# elements_lines), so that no self-registering creator can be dropped by the linker.

function(paginax_add_folder library libraries)
    cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/src OUTPUT_VARIABLE folder)
    string(REPLACE / _ target ${folder})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)

    add_library(${target} OBJECT ${sources} ${PROJECT_BINARY_DIR}/empty.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
    target_precompile_headers(${target} REUSE_FROM standard_headers)
    target_link_libraries(${target} PRIVATE ${libraries})
    target_sources(${library} PRIVATE $<TARGET_OBJECTS:${target}>)
    target_link_libraries(${library} PRIVATE ${libraries})

    set_property(GLOBAL APPEND PROPERTY folders_of_${library} ${folder})
    set_property(GLOBAL PROPERTY libraries_of_${folder} ${libraries})
    set(folder ${folder} PARENT_SCOPE)
endfunction()

# paginax_platform_folder([LIBRARIES target...]): a folder of the platform library.
function(paginax_platform_folder)
    cmake_parse_arguments(arg "" "" LIBRARIES ${ARGN})
    paginax_add_folder(paginax_platform "${arg_LIBRARIES}")
endfunction()

# paginax_folder([USES folder...] [TESTS_NEED_ALL] [LIBRARIES target...]): a folder of the analysis library.
# Its test program links the folder and those it USES, directly or not; with TESTS_NEED_ALL, the whole analysis.
function(paginax_folder)
    cmake_parse_arguments(arg TESTS_NEED_ALL "" "USES;LIBRARIES" ${ARGN})
    paginax_add_folder(paginax "${arg_LIBRARIES}")
    set_property(GLOBAL PROPERTY uses_of_${folder} ${arg_USES})
    set_property(GLOBAL PROPERTY tests_need_all_${folder} ${arg_TESTS_NEED_ALL})
endfunction()

# The analysis folders that the test program of a folder links.
function(paginax_tested_folders folder result)
    get_property(all GLOBAL PROPERTY folders_of_paginax)
    get_property(need_all GLOBAL PROPERTY tests_need_all_${folder})
    set(found)
    if(need_all)
        set(found ${all})
        list(REMOVE_ITEM found utility)
    elseif(folder IN_LIST all)
        set(pending ${folder} toolset)
        while(pending)
            list(POP_FRONT pending next)
            if(next IN_LIST all AND NOT next IN_LIST found)
                list(APPEND found ${next})
                get_property(uses GLOBAL PROPERTY uses_of_${next})
                list(APPEND pending ${uses})
            endif()
        endwhile()
    endif()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

# paginax_always_optimise(LEVEL pattern...): for sources that touch every pixel of every page that a test looks at.
# They go without the precompiled header, since one made at another level of optimisation crashes the compiler.
function(paginax_always_optimise level)
    if(NOT PAGINAX_SANITIZE)
        file(GLOB_RECURSE sources ${ARGN})
        set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS ${level} SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()
