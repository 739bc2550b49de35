# The foundation below every subsystem: database access and schema, settings
# and language files, the game's rules, cycles and paths. Includes nothing above it.
target_sources(korvalt_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Paths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LanguageFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Database.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Schema.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Cycle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Game.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LayoutReset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileVersion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SafeWrite.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileAccess.cpp
)
