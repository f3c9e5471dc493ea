# Google Benchmark programs: every effect's cost, the processor, memory and the editor's idle cost
# (scripts/bench.sh runs them and writes the report).

if(BRAIDMIX_BUILD_BENCHMARKS)
    add_subdirectory(bench)
endif()
