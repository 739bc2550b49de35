target_sources(korvalt_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DataStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Archive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LiveFileHold.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeptAside.cpp
)
target_sources(korvalt_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MainKorvalt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainMenus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainArchive.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowFactories.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Startup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KorvaltApplication.cpp
    ${CMAKE_CURRENT_LIST_DIR}/About.cpp
)

# The single-instance check meets the running program on a local socket.
target_link_libraries(korvalt_core PUBLIC Qt6::Network)
