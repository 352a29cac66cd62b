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
        target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets ${ARG_UI_LINKS})
        pb_warnings(${name}_ui)
    endif()
endfunction()
