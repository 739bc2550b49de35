target_sources(korvalt_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ComplexRow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MineCycle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Catalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ComplexGrid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ComplexNames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ComplexStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PriceRows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReferenceData.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Money.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Rates.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Economics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Prices.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Sunlight.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MineYield.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Details.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SectorPicker.cpp
)
# target_sources(korvalt_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)
target_sources(korvalt_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Selsector.cpp
)
# The planner window, its panes and its report.
target_sources(korvalt_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ComplexReport.cpp)
target_sources(korvalt_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Calc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CalcSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CalcCommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CalcReport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CataloguePane.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ComplexGridPane.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EconomicsPane.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DetailsPane.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PricesPane.cpp
)
