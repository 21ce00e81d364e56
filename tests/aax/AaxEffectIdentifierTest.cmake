# Checks the effect identifier formed from a maker's host, for a table of
# hosts; with -D HOST=... it forms the identifier of that host alone.
cmake_minimum_required(VERSION 3.22)

include("${CMAKE_CURRENT_LIST_DIR}/../../builds/AaxEffectIdentifier.cmake")

if(DEFINED HOST)
    halvorek_aax_effect_identifier("${HOST}" "Halvorek" identifier)
    message(STATUS "${HOST}: ${identifier}")
    return()
endif()

set(cases
    "quelt-audio.example|example.quelt-audio.Halvorek"
    "www.quelt-audio.example|example.quelt-audio.www.Halvorek"
    "localhost|localhost.Halvorek"
    "quelt-audio.example:8443|example.quelt-audio.Halvorek"
    ".a..b.|b.a.Halvorek"
    "127.0.0.1:9|1.0.0.127.Halvorek"
    "|Halvorek")

set(failures 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 host)
    list(GET parts 1 expected)
    halvorek_aax_effect_identifier("${host}" "Halvorek" identifier)
    if(NOT identifier STREQUAL expected)
        message(SEND_ERROR "\"${host}\" gave \"${identifier}\", not \"${expected}\"")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} identifiers were wrong")
endif()
