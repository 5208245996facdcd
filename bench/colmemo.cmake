# The color memo's painting benchmark.
add_executable(bench_colmemo ${CMAKE_CURRENT_LIST_DIR}/bench_colmemo.cpp)
target_link_libraries(bench_colmemo PRIVATE components platform benchmark::benchmark Qt6::Test)
