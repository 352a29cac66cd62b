# Precompiled headers: the Qt and GoogleTest headers that nearly every file includes are parsed once
# per target instead of once per file. A target gets the set its layer may see: logic targets the
# Qt Core ones, form targets also the widget ones, test programs also GoogleTest. The platform
# layer and the stand-in game see no Qt and get none. PB_PCH=OFF builds without them, which is how
# to check that every file still includes what it uses.
option(PB_PCH "Precompile the common Qt and GoogleTest headers" ON)
# Unity builds of the subsystems' libraries: a few files compiled as one, so the headers they share
# are parsed once. The test command turns it on; an incremental build is quicker without it.
option(PB_UNITY "Compile the subsystems' libraries in batches of files" OFF)

set(PB_PCH_CORE
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject> <QString>
    <QStringList> <QTimer> <QVariant>
    <algorithm> <array> <chrono> <cstdint> <functional> <map> <memory> <optional> <string>
    <utility> <vector>)
set(PB_PCH_WIDGETS
    <QApplication> <QComboBox> <QLabel> <QLineEdit> <QPushButton> <QVBoxLayout> <QWidget>)
set(PB_PCH_TESTS <gmock/gmock.h> <gtest/gtest.h> <QTemporaryDir>)

# pb_batch(target): the library is compiled in batches when PB_UNITY is on.
function(pb_batch target)
    if(PB_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
endfunction()

# pb_precompile(target [WIDGETS] [TESTS])
function(pb_precompile target)
    if(NOT PB_PCH)
        return()
    endif()
    cmake_parse_arguments(ARG "WIDGETS;TESTS" "" "" ${ARGN})
    set(_headers ${PB_PCH_CORE})
    if(ARG_WIDGETS)
        list(APPEND _headers ${PB_PCH_WIDGETS})
    endif()
    if(ARG_TESTS)
        list(APPEND _headers ${PB_PCH_TESTS})
    endif()
    target_precompile_headers(${target} PRIVATE ${_headers})
endfunction()
