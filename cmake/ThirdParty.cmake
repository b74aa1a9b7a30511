# Third-party libraries built from the sources that scripts/setup.sh fetched.

set(JSONCPP_DIR "${THIRD_PARTY_SRC}/jsoncpp")
if(NOT EXISTS "${JSONCPP_DIR}/src/lib_json/json_value.cpp")
    message(FATAL_ERROR "jsoncpp sources missing in ${JSONCPP_DIR}; run scripts/setup.sh")
endif()
add_library(jsoncpp STATIC
    ${JSONCPP_DIR}/src/lib_json/json_reader.cpp
    ${JSONCPP_DIR}/src/lib_json/json_value.cpp
    ${JSONCPP_DIR}/src/lib_json/json_writer.cpp)
target_include_directories(jsoncpp SYSTEM PUBLIC ${JSONCPP_DIR}/include)
target_compile_options(jsoncpp PRIVATE -w)

set(PUGIXML_DIR "${THIRD_PARTY_SRC}/pugixml")
if(NOT EXISTS "${PUGIXML_DIR}/src/pugixml.cpp")
    message(FATAL_ERROR "pugixml sources missing in ${PUGIXML_DIR}; run scripts/setup.sh")
endif()
add_library(pugixml STATIC ${PUGIXML_DIR}/src/pugixml.cpp)
target_include_directories(pugixml SYSTEM PUBLIC ${PUGIXML_DIR}/src)
target_compile_definitions(pugixml PUBLIC PUGIXML_WCHAR_MODE)
target_compile_options(pugixml PRIVATE -w)

set(KISSFFT_DIR "${THIRD_PARTY_SRC}/kissfft")
if(NOT EXISTS "${KISSFFT_DIR}/kiss_fftr.c")
    message(FATAL_ERROR "kissfft sources missing in ${KISSFFT_DIR}; run scripts/setup.sh")
endif()
add_library(kissfft STATIC ${KISSFFT_DIR}/kiss_fft.c ${KISSFFT_DIR}/kiss_fftr.c)
target_include_directories(kissfft SYSTEM PUBLIC ${KISSFFT_DIR})
target_compile_definitions(kissfft PUBLIC kiss_fft_scalar=float)
target_compile_options(kissfft PRIVATE -w)

add_library(gtest STATIC
    ${GOOGLETEST_SRC}/googletest/src/gtest-all.cc
    ${GOOGLETEST_SRC}/googlemock/src/gmock-all.cc)
target_include_directories(gtest SYSTEM PUBLIC
    ${GOOGLETEST_SRC}/googletest/include ${GOOGLETEST_SRC}/googlemock/include)
target_include_directories(gtest PRIVATE ${GOOGLETEST_SRC}/googletest ${GOOGLETEST_SRC}/googlemock)
target_compile_options(gtest PRIVATE -w)
add_library(gtest_main STATIC ${GOOGLETEST_SRC}/googletest/src/gtest_main.cc)
target_link_libraries(gtest_main PUBLIC gtest)
target_compile_options(gtest_main PRIVATE -w)

include(GoogleTest)
# One GoogleTest executable per layer; the tests are listed when CTest runs, under Wine.
# SERIAL: the tests drive the shared display (real input, screen pixels) and run alone.
# LOCK: a resource the tests hold while they run; tests of another executable holding it wait.
function(add_project_test name)
    cmake_parse_arguments(T "SERIAL" "LOCK" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} test_main)
    target_compile_options(${name} PRIVATE ${PROJECT_WARNINGS})
    set(_props TIMEOUT 300)
    if(T_SERIAL)
        list(APPEND _props RUN_SERIAL TRUE)
    endif()
    if(T_LOCK)
        list(APPEND _props RESOURCE_LOCK ${T_LOCK})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
        WORKING_DIRECTORY $<TARGET_FILE_DIR:${name}> PROPERTIES ${_props})
endfunction()
