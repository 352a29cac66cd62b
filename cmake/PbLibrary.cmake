# With globbed sources, a header added later is not seen by AUTOMOC's incremental step: the step
# reruns only when a file it scanned before changes. When a target's list of sources changes, its
# autogen timestamp is removed at configure time, so the next build scans again and a new Q_OBJECT
# header gets its moc.
function(pb_rescan_moc_on_new_files target sources)
    set(_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
    set(_old "")
    if(EXISTS ${_list})
        file(READ ${_list} _old)
    endif()
    if(NOT _old STREQUAL "${sources}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
        file(WRITE ${_list} "${sources}")
    endif()
endfunction()

# One static library per subsystem folder: its sources are every .cpp directly in the folder.
# A ui/ folder below it becomes a second library that may link Widgets; logic libraries never do.
function(pb_subsystem_library name)
    cmake_parse_arguments(ARG "" "" "LINKS;UI_LINKS" ${ARGN})
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                     ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER _src INCLUDE REGEX "\\.(cpp|qrc)$")
    if(_src)
        file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                         ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
        add_library(${name} STATIC ${_all})
        pb_rescan_moc_on_new_files(${name} "${_all}")
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${ARG_LINKS})
        pb_warnings(${name})
    else()
        # A subsystem whose logic has not been written yet: headers only.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    endif()
    file(GLOB _ui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h
                                    ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)
    if(_ui)
        add_library(${name}_ui STATIC ${_ui})
        pb_rescan_moc_on_new_files(${name}_ui "${_ui}")
        target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets ${ARG_UI_LINKS})
        pb_warnings(${name}_ui)
    endif()
endfunction()
