# Shared build rules: one library per folder, one test binary per test folder.

set(TVX_WARNINGS -Wall -Wextra -Werror $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)

if(TVX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(TVX_FUZZ)
    # Coverage for libFuzzer in every library; the fuzz targets add the fuzzer's own main.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(TVX_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# tvx_library(<target> [DEPS targets...] [SYSTEM libs...])
# Compiles every .cpp of the calling folder (not its sub-folders that have their own CMakeLists).
function(tvx_library target)
    cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(${target} STATIC ${sources})
        target_compile_options(${target} PRIVATE ${TVX_WARNINGS})
        target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_SYSTEM})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_DEPS} ${ARG_SYSTEM})
    endif()
endfunction()

# tvx_test(<target> LIBS targets...)
# Compiles every .cpp of the calling test folder into one binary registered with CTest.
function(tvx_test target)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_options(${target} PRIVATE ${TVX_WARNINGS})
    target_compile_definitions(${target} PRIVATE
        TVX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TVX_BINARY_DIR="${CMAKE_BINARY_DIR}")
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    # The loopback switch: no test reaches an HTTP host but 127.0.0.1 and ::1.
    gtest_discover_tests(${target}
        PROPERTIES LABELS ${target} TIMEOUT 120 ENVIRONMENT "TAVRENOLIX_HTTP_LOOPBACK_ONLY=1"
        DISCOVERY_TIMEOUT 60)
endfunction()
