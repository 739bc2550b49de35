target_sources(korvalt_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ComplexRow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MineCycle.cpp
)
# target_sources(korvalt_gui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/...)
