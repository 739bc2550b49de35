# The complex test run: the run and its data in the core, the window in the gui.
target_sources(korvalt_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TestSetup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RunState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TradePlan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ComplexRun.cpp
)
target_sources(korvalt_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TestRunIcons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestWindowGrids.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TestWindowTrade.cpp
)
