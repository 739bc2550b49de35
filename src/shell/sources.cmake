target_sources(korvalt_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Paths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LanguageFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Database.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Schema.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Cycle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Game.cpp
)
target_sources(korvalt_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MainKorvalt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorvaltApplication.cpp
)
