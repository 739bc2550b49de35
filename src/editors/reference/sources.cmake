target_sources(korvalt_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RaceStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RankStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectorStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WareStore.cpp
)
target_sources(korvalt_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Races.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Ranks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sectors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Ware.cpp
)
