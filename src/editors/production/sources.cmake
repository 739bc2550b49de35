# target_sources(korvalt_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)
# target_sources(korvalt_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)
# Mines and solar power plant cycles editors.
target_sources(korvalt_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/NewKeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TypeNames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MineCatalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MineStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SolarStore.cpp
)
target_sources(korvalt_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Solar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Mines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MinesSave.cpp
)
# Factories editor and the sector list field.
target_sources(korvalt_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SectorList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FactoryStore.cpp
)
target_sources(korvalt_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SectorListField.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Fabs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FabsSave.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GridFit.cpp
)
