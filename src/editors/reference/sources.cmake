target_sources(korvalt_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RaceStore.cpp
)
target_sources(korvalt_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Races.cpp
)
