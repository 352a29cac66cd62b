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

# The layers, lowest first: platform < core < {prep, results} < rally < app. A library sees the
# headers of its own folder and, through the libraries it links, those of the layers below it,
# and nothing else: its include path is a folder of the build tree holding one link, named after
# the subsystem, to the subsystem's source folder. A header of a higher or sibling layer is then
# not found at all. (tests/layers checks the include lines themselves, header by header.)
function(pb_layer_includes target scope folder)
    set(_view ${PROJECT_BINARY_DIR}/layers/${folder})
    file(MAKE_DIRECTORY ${_view})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${_view}/${folder} SYMBOLIC RESULT _linked)
    if(NOT _linked EQUAL 0)
        message(FATAL_ERROR "Cannot link ${_view}/${folder}: ${_linked}")
    endif()
    target_include_directories(${target} ${scope} ${_view})
endfunction()

# One static library per subsystem folder: its sources are every .cpp directly in the folder.
# A ui/ folder below it becomes a second library that may link Widgets; logic libraries never do.
# LINKS names the libraries of the layers below (and the Qt modules) the logic uses.
function(pb_subsystem_library name)
    cmake_parse_arguments(ARG "" "" "LINKS;UI_LINKS" ${ARGN})
    get_filename_component(_folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                     ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    list(FILTER _src INCLUDE REGEX "\\.(cpp|qrc)$")
    if(_src)
        file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                         ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
        add_library(${name} STATIC ${_all})
        pb_rescan_moc_on_new_files(${name} "${_all}")
        pb_layer_includes(${name} PUBLIC ${_folder})
        target_link_libraries(${name} PUBLIC ${ARG_LINKS})
        pb_warnings(${name})
        pb_precompile(${name})
        pb_batch(${name})
    else()
        # A subsystem whose logic has not been written yet: headers only.
        add_library(${name} INTERFACE)
        pb_layer_includes(${name} INTERFACE ${_folder})
        target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    endif()
    file(GLOB _ui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h
                                    ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)
    if(_ui)
        add_library(${name}_ui STATIC ${_ui})
        pb_rescan_moc_on_new_files(${name}_ui "${_ui}")
        target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets ${ARG_UI_LINKS})
        pb_warnings(${name}_ui)
        pb_precompile(${name}_ui WIDGETS)
        pb_batch(${name}_ui)
    endif()
endfunction()
